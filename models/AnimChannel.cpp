/*
 * Gives active clips and channels their ownership and persistence. An active animation deletes its
 * triggers, and a channel deletes its active animations. Clock times are saved as seconds elapsed
 * before a caller-given now and rebuilt against the now given at load, so a clip resumes at the
 * same point of its playback.
 */
#include "models/AnimChannel.h"

#include "framework/FileIO.h"
#include "models/SkeletalAnim.h"

zuActiveAnim::~zuActiveAnim() {
    for (zuAnimTrigger* t : triggers) delete t;
}

void zuActiveAnim::Load(const TiXmlElement* element, float now) {
    zuFileIO::ReadFloatChild("fadeStart", element, fadeStart);
    zuFileIO::ReadFloatChild("fadeFinal", element, fadeFinal);
    zuFileIO::ReadFloatChild("fadeCurrent", element, fadeCurrent);
    zuFileIO::ReadFloatChild("fadeTime", element, fadeTime);
    float elapsed = 0.0f;
    // Example: a saved elapsed time of 2 loaded at now 10 gives a start time of 8.
    if (zuFileIO::ReadFloatChild("elapsedTime", element, elapsed)) startTime = now - elapsed;
    if (zuFileIO::ReadFloatChild("elapsedFadeTime", element, elapsed)) fadeStartTime = now - elapsed;
    bool loops = false;
    zuFileIO::ReadBoolChild("looping", element, loops);
    looping = loops ? 1 : 0;
}

void zuActiveAnim::Save(TiXmlElement* element, float now) const {
    zuFileIO::WriteFloatElement(element, "fadeStart", fadeStart);
    zuFileIO::WriteFloatElement(element, "fadeFinal", fadeFinal);
    zuFileIO::WriteFloatElement(element, "fadeCurrent", fadeCurrent);
    zuFileIO::WriteFloatElement(element, "fadeTime", fadeTime);
    zuFileIO::WriteFloatElement(element, "elapsedTime", now - startTime);
    zuFileIO::WriteFloatElement(element, "elapsedFadeTime", now - fadeStartTime);
    zuFileIO::WriteBoolElement(element, "looping", looping != 0);
}

zuAnimChannel::~zuAnimChannel() {
    for (zuActiveAnim* a : anims) delete a;
}

// Returns the first animation whose clip has that name, skipping any without a clip, and null when
// none matches.
zuActiveAnim* zuAnimChannel::FindAnimation(const std::string& clipName) const {
    for (zuActiveAnim* a : anims)
        if (a->clip && a->clip->GetName() == clipName) return a;
    return nullptr;
}
