// Render-state blocks: settings, texture layers, the pass tables, and reading
// blocks from XML and from the init-data registry.
#include "graphics/RenderState.h"

#include "framework/FileIO.h"
#include "framework/InitMgr.h"
#include "framework/LexicalCast.h"
#include "framework/Log.h"
#include "framework/Timer.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Texture.h"

#include <tinyxml.h>

#include <algorithm>

namespace {

// Includes nest no deeper than this, even without a cycle.
constexpr size_t kMaxIncludeDepth = 32;

// Gives one reference back. When a manager exists it goes through the manager's ReleaseTexture,
// otherwise through the texture's own Release. A null texture does nothing.
void ReleaseLayerTexture(zuTexture* texture) {
    if (!texture) return;
    if (zuGraphicsManager* manager = zuGraphicsManager::GetInstance()) manager->ReleaseTexture(texture);
    else texture->Release();
}

// Returns null for an empty name or when there is no manager. Otherwise it returns what
// CreateTextureFromFile gives, and every caller in this file balances that reference with
// ReleaseLayerTexture.
zuTexture* LoadTexture(const std::string& name, bool mipmaps, int textureKind) {
    if (name.empty()) return nullptr;
    zuGraphicsManager* manager = zuGraphicsManager::GetInstance();
    return manager ? manager->CreateTextureFromFile(name.c_str(), mipmaps, textureKind) : nullptr;
}

// Missing and Read let a caller tell an absent setting from a present one. Unreadable marks a
// child whose text is present but does not convert, so reading can stop at the first bad value.
enum class ValueRead { Missing, Read, Unreadable };

// A setting is a child element holding its value as text: a missing child
// leaves the value alone, an empty one reads as zero.
template <class T>
ValueRead ReadSetting(const TiXmlElement* parent, const char* name, T& value) {
    const TiXmlElement* child = zuFileIO::FindChildElement(parent, name);
    if (!child) return ValueRead::Missing;
    const std::string text = zuFileIO::GetStringValue(child);
    // An empty element such as <ZTest></ZTest> sets the value to false, or to 0 for a number, and
    // counts as read.
    if (text.empty()) {
        value = T{};
        return ValueRead::Read;
    }
    return zu::TryLexicalCast(text, value) ? ValueRead::Read : ValueRead::Unreadable;
}

// One flag for the whole process, shared by every block. ApplyFirstPass reads it to keep specular
// off.
bool g_LowVisualEffects = false;

}  // namespace

void zuRenderState::SetLowVisualEffects(bool low) { g_LowVisualEffects = low; }
bool zuRenderState::GetLowVisualEffects() { return g_LowVisualEffects; }

// Specular power starts at 0, so specular stays off until a power above zero is set. The animation
// clock starts now, so the first AdvanceAnimation only counts the time since construction.
zuRenderState::zuRenderState() {
    material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    material.Specular = {1.0f, 1.0f, 1.0f, 1.0f};
    material.Emissive = {0.0f, 0.0f, 0.0f, 0.0f};
    material.Power = 0.0f;
    lastAnimationTime = zuTimer(zuTimerCommand::GetAbsoluteTime);
}

// The members start from their defaults with no layers, so the ClearTextures inside CopyFrom finds
// nothing to release.
zuRenderState::zuRenderState(const zuRenderState& other) { CopyFrom(other); }

zuRenderState& zuRenderState::operator=(const zuRenderState& other) {
    CopyFrom(other);
    return *this;
}

zuRenderState::~zuRenderState() { ClearTextures(); }

void zuRenderState::CopyFrom(const zuRenderState& other) {
    // Without this guard, ClearTextures would delete the very layers the loop below is about to
    // copy.
    if (&other == this) return;
    ClearTextures();
    alphaRef = other.alphaRef;
    alphaBlend = other.alphaBlend;
    sortAlpha = other.sortAlpha;
    vertexColorAmbient = other.vertexColorAmbient;
    lighting = other.lighting;
    blendMode = other.blendMode;
    fillMode = other.fillMode;
    backFaceCull = other.backFaceCull;
    ZTest = other.ZTest;
    ZWrite = other.ZWrite;
    zFunc = other.zFunc;
    noTransparentQueue = other.noTransparentQueue;
    animated = other.animated;
    currentFrame = other.currentFrame;
    rate = other.rate;
    direction = other.direction;
    looping = other.looping;
    frameTimeAccumulator = other.frameTimeAccumulator;
    lastAnimationTime = other.lastAnimationTime;
    passCount = other.passCount;
    passFirstLayer = other.passFirstLayer;
    passLayerCount = other.passLayerCount;
    material = other.material;
    // Each layer is copied into a new object with its own AddRef. Either block can then be
    // destroyed or cleared without touching the other's textures.
    layers.reserve(other.layers.size());
    for (const zuTextureLayer* layer : other.layers) {
        auto* copy = new zuTextureLayer(*layer);
        if (copy->texture) copy->texture->AddRef();
        layers.push_back(copy);
    }
}

zuTexture* zuRenderState::AddTextureFromFile(const std::string& name, bool mipmaps, int keepFilters, int kind,
                                             int texCoordIndex, bool clampU, bool clampV, int textureKind) {
    // The load hands out one reference and AddTexture takes a second one for the layer. The
    // release below returns the first, so the layer ends up holding exactly one.
    zuTexture* texture = LoadTexture(name, mipmaps, textureKind);
    if (!texture) return nullptr;
    AddTexture(texture, keepFilters, kind, texCoordIndex, clampU, clampV);
    // The layer keeps its own reference; the one the cache handed out goes back.
    ReleaseLayerTexture(texture);
    // The returned pointer stays alive through the layer's reference, not through one held by the
    // caller.
    return texture;
}

void zuRenderState::AddTexture(zuTexture* texture, int keepFilters, int kind, int texCoordIndex, bool clampU,
                               bool clampV) {
    auto* layer = new zuTextureLayer;
    layer->texture = texture;
    layer->kind = kind;
    layer->texCoordIndex = texCoordIndex;
    layer->keepFilters = keepFilters;
    layer->clampU = clampU;
    layer->clampV = clampV;
    if (texture) texture->AddRef();
    layers.push_back(layer);
    // The passes are recomputed on every append, so the tables always cover all the layers. Adding
    // n layers recomputes n times.
    ComputePasses();
}

// Each layer takes its new reference before the old one is released. If a layer already holds this
// same texture, its count cannot reach zero in between. With no layers, the texture is loaded,
// released at once, and the result is still true.
bool zuRenderState::ReplaceTexture(const std::string& name) {
    zuTexture* texture = LoadTexture(name, true, 1);
    if (!texture) return false;
    for (zuTextureLayer* layer : layers) {
        texture->AddRef();
        ReleaseLayerTexture(layer->texture);
        layer->texture = texture;
    }
    ReleaseLayerTexture(texture);
    return true;
}

bool zuRenderState::SetTextureFromFile(const std::string& name) {
    if (layers.empty()) return false;
    zuTexture* texture = LoadTexture(name, true, 1);
    if (!texture) return false;
    texture->AddRef();
    // The new texture is held before the old one is released, for the same reason as in
    // ReplaceTexture.
    ReleaseLayerTexture(layers[0]->texture);
    layers[0]->texture = texture;
    ReleaseLayerTexture(texture);
    return true;
}

// This releases and deletes every layer but leaves the pass tables as they were. Apply's layer
// loop is also bounded by GetTextureCount.
void zuRenderState::ClearTextures() {
    for (zuTextureLayer* layer : layers) {
        ReleaseLayerTexture(layer->texture);
        delete layer;
    }
    layers.clear();
}

zuTexture* zuRenderState::GetLayerTexture(int index) const {
    const zuTextureLayer* layer = GetLayer(index);
    return layer ? layer->texture : nullptr;
}

const zuTextureLayer* zuRenderState::GetLayer(int index) const {
    // A negative or past-the-end index gives null.
    if (index < 0 || index >= static_cast<int>(layers.size())) return nullptr;
    return layers[static_cast<size_t>(index)];
}

void zuRenderState::SetLayerFilters(int index, int keepFilters) {
    if (index >= 0 && index < static_cast<int>(layers.size())) layers[static_cast<size_t>(index)]->keepFilters = keepFilters;
}

// Splits the layers into passes of at most `stages` texture stages. Kinds 0 to 3 take one stage
// each. A kind 4 with a kind 6 two layers later counts as a mixed triple. Any other layer takes no
// stage here. For example, with 2 stages and four kind-0 layers, the result is passFirstLayer
// [0,2], passLayerCount [2,2] and passCount 2.
void zuRenderState::ComputePasses() {
    zuGraphicsManager* manager = zuGraphicsManager::GetInstance();
    // Without a manager, one stage and no temporary register are assumed.
    const int stages = manager ? static_cast<int>(manager->GetMaxSimultaneousTextures()) : 1;
    const bool tempArgument = manager && manager->SupportsTempArgument();
    passFirstLayer.assign(1, 0);
    passLayerCount.clear();
    passCount = 1;
    int used = 0;
    const int count = static_cast<int>(layers.size());
    for (int i = 0; i < count; ++i) {
        const int kind = layers[static_cast<size_t>(i)]->kind;
        if (kind >= 0 && kind <= 3) {
            if (used + 1 > stages) {
                ++passCount;
                passLayerCount.push_back(used);
                passFirstLayer.push_back(i);
                used = 1;
            } else {
                ++used;
            }
        } else if (kind == 4 && i + 2 < count && layers[static_cast<size_t>(i + 2)]->kind == 6) {
            // With the temporary register, the whole triple fits in one pass when three stages are
            // free. For example, with 4 stages and layers [4,5,6], the result is one pass of 3
            // layers. Without the register, the same layers give passes [0] and [1,2].
            if (tempArgument && stages - used >= 3) {
                used += 3;
                if (used == stages) {
                    ++passCount;
                    passLayerCount.push_back(used);
                    passFirstLayer.push_back(i + 3);
                    used = 0;
                }
            } else {
                // The first texture ends this pass; the second and the mask
                // are blended over it in the next.
                ++passCount;
                passLayerCount.push_back(used + 1);
                passFirstLayer.push_back(i + 1);
                used = 2;
            }
        }
    }
    // used is 0 at the end only when there are no layers, or when a triple filled the stages
    // exactly. In that case the empty trailing pass is dropped.
    if (used > 0) passLayerCount.push_back(used);
    else if (passCount > 1) --passCount;
}

bool zuRenderState::ReadXml(const TiXmlElement* element) {
    if (!element) return false;
    // Each image becomes a kind-0, mipmapped, two-dimensional layer. An image that does not load
    // is skipped without a message. Images are added even if a setting later fails.
    for (const TiXmlElement* image = element->FirstChildElement("image"); image;
         image = image->NextSiblingElement("image")) {
        AddTextureFromFile(zuFileIO::GetStringValue(image), true, 0, 0, 0, false, false, 1);
    }
    const char* failed = nullptr;
    // Once a setting has failed, every later flag and animation read does nothing, so those
    // settings keep their earlier values.
    auto flag = [&](const char* name, bool& target) {
        if (failed) return;
        if (ReadSetting(element, name, target) == ValueRead::Unreadable) failed = name;
    };
    // A setting is written only when its text converts. Any animation setting that is present
    // turns animation on.
    auto animation = [&](const char* name, auto& value) {
        if (failed) return false;
        switch (ReadSetting(element, name, value)) {
        case ValueRead::Missing: return false;
        case ValueRead::Unreadable: failed = name; return false;
        case ValueRead::Read: animated = true; return true;
        }
        return false;
    };
    flag("ZTest", ZTest);
    flag("ZWrite", ZWrite);
    // Reading into a temporary means rate changes only when the text converts.
    float readRate = rate;
    if (animation("rate", readRate)) rate = readRate;
    int value = 0;
    // A direction of -1 means backwards (1), and any other number means forwards. For looping, 0
    // stays 0 and any other number becomes 1. An empty element reads as 0, giving forwards and no
    // looping.
    if (animation("direction", value)) direction = value == -1 ? 1 : 0;
    if (animation("looping", value)) looping = value == 0 ? 0 : 1;
    flag("sortAlpha", sortAlpha);
    flag("alphaBlend", alphaBlend);
    if (!failed) {
        // The blend mode is matched as text, so it can never fail. Text other than "Add" or
        // "Normal" leaves the mode unchanged.
        if (const TiXmlElement* mode = zuFileIO::FindChildElement(element, "blendMode")) {
            const std::string text = zuFileIO::GetStringValue(mode);
            if (text == "Add") blendMode = 1;
            else if (text == "Normal") blendMode = 0;
        }
    }
    flag("backFaceCull", backFaceCull);
    flag("lighting", lighting);
    // Returns false, but the images and the settings read so far stay in the block.
    if (failed) {
        g_Log.Log("RenderState: the value of '%s' is not readable; the settings after it were not read.", failed);
        return false;
    }
    return true;
}

bool zuRenderState::LoadFromInitData(const std::string& uniqueID) {
    // The public overload starts with an empty chain of entries being loaded.
    std::vector<std::string> loading;
    return LoadFromInitData(uniqueID, loading);
}

bool zuRenderState::LoadFromInitData(const std::string& uniqueID, std::vector<std::string>& loading) {
    zuInitMgr* registry = zuInitMgr::GetInstance();
    // With no registry or no entry, the result is false and the block is unchanged.
    zuInitData* entry = registry ? registry->GetInitData("RenderState", uniqueID) : nullptr;
    if (!entry) return false;
    // An entry that includes itself, directly or through others, would never
    // finish loading: such an include is skipped.
    if (std::find(loading.begin(), loading.end(), uniqueID) != loading.end()) {
        g_Log.Log("RenderState '%s' is included in a cycle; the include is skipped.", uniqueID.c_str());
        return false;
    }
    if (loading.size() >= kMaxIncludeDepth) {
        g_Log.Log("RenderState '%s' is included too deeply; the include is skipped.", uniqueID.c_str());
        return false;
    }
    loading.push_back(uniqueID);
    // The includes load into this same block before its own data. Its own settings therefore
    // override theirs, and its images follow theirs in layer order. The chain holds only the
    // entries currently loading, so two siblings may include the same entry without it counting as
    // a cycle. The results of the includes are ignored.
    for (const std::string& include : entry->includes) LoadFromInitData(include, loading);
    loading.pop_back();
    // ReadXml's result is ignored. The method returns true for any entry that was found and not
    // skipped.
    ReadXml(entry->data);
    return true;
}
