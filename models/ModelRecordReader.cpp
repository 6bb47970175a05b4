#include "models/ModelRecordReader.h"

#include "framework/FileIO.h"
#include "models/format/QM_ObjectList.h"
#include "models/format/QM_Scene.h"
#include "models/format/qmFile.h"
#include "platform/win32/Win32.h"

#include <memory>

QMObjectList* zuReadModelObjectList(const std::string& fileName, const char* erroneousText) {
    qmFile file;
    if (!file.Open(fileName.c_str(), qmFile::MODE_BINARY)) return nullptr;
    if (zuFileIO* service = zuFileIO::GetInstance()) service->RecordFile(fileName);
    if (!file.ReadBinaryHeader()) return nullptr;
    std::unique_ptr<QM_Scene> scene;
    std::unique_ptr<QMObjectList> objects;
    // Every pass reads four bytes, so a damaged file ends the loop.
    while (file.BytesLeft() > 0) {
        int32_t id = 0;
        if (!file.ReadInt32(id)) return nullptr;
        if (id == 1) {
            if (scene) {
                OutputDebugStringA("Scene already generated\n");
                return nullptr;
            }
            scene = std::make_unique<QM_Scene>();
            if (!scene->Read(&file)) {
                OutputDebugStringA("ERROR READING QM_SCENE\n");
                return nullptr;
            }
        } else if (id == 18) {
            if (objects) {
                OutputDebugStringA("Object List already generated\n");
                return nullptr;
            }
            objects = std::make_unique<QMObjectList>();
            if (!objects->Read(&file)) {
                OutputDebugStringA("ERROR READING QMOBJECTLIST\n");
                return nullptr;
            }
        } else {
            OutputDebugStringA(erroneousText);
        }
    }
    return objects.release();
}
