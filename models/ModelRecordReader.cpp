#include "models/ModelRecordReader.h"

#include "framework/FileIO.h"
#include "framework/Log.h"
#include "models/format/QM_ObjectList.h"
#include "models/format/QM_Scene.h"
#include "models/format/qmFile.h"
#include "platform/win32/Win32.h"

#include <memory>

QMObjectList* zuReadModelObjectList(const std::string& fileName, const char* erroneousText, std::string& reason) {
    qmFile file;
    if (!file.Open(fileName.c_str(), qmFile::MODE_BINARY)) {
        // The file service logs the name it could not open; only a missing
        // name is left to say.
        reason = fileName.empty() ? "no file is named" : "";
        return nullptr;
    }
    if (zuFileIO* service = zuFileIO::GetInstance()) service->RecordFile(fileName);
    if (!file.ReadBinaryHeader()) {
        reason = "it has no model file header";
        return nullptr;
    }
    // A record running past the end of the file is the cause of whatever
    // failed after it.
    auto fail = [&](const char* why) -> QMObjectList* {
        reason = file.IsCutShort() ? "it ends inside a record" : why;
        return nullptr;
    };
    std::unique_ptr<QM_Scene> scene;
    std::unique_ptr<QMObjectList> objects;
    // Every pass reads four bytes, so a damaged file ends the loop.
    while (file.BytesLeft() > 0) {
        int32_t id = 0;
        if (!file.ReadInt32(id)) return fail("it ends inside a record");
        if (id == 1) {
            if (scene) {
                OutputDebugStringA("Scene already generated\n");
                return fail("it holds a second scene");
            }
            scene = std::make_unique<QM_Scene>();
            if (!scene->Read(&file)) {
                OutputDebugStringA("ERROR READING QM_SCENE\n");
                return fail("its scene is damaged");
            }
        } else if (id == 18) {
            if (objects) {
                OutputDebugStringA("Object List already generated\n");
                return fail("it holds a second object list");
            }
            objects = std::make_unique<QMObjectList>();
            if (!objects->Read(&file)) {
                OutputDebugStringA("ERROR READING QMOBJECTLIST\n");
                return fail("its object list is damaged");
            }
        } else {
            OutputDebugStringA(erroneousText);
        }
    }
    if (!objects) return fail("it holds no object list");
    // The list read, but a record in it may have run off the end of the file.
    if (file.IsCutShort()) reason = "it ends inside a record";
    return objects.release();
}

void zuLogModelLoadFailure(const char* kind, const std::string& fileName, const std::string& reason) {
    if (!reason.empty()) g_Log.Log(0x102, "Unable to read %s '%s': %s.", kind, fileName.c_str(), reason.c_str());
}
