// A null-device graphics manager in a fresh working folder, a fake clock and
// small model files written for the runtime tests.
#pragma once

#include "framework/Timer.h"
#include "graphics/GraphicsManager.h"
#include "models/ClipClock.h"
#include "models/ModelManager.h"
#include "models/format/QM_Animation.h"
#include "models/format/QM_GeoObject.h"
#include "models/format/QM_Material.h"
#include "models/format/QM_Model.h"
#include "models/format/QM_Primitive.h"
#include "models/format/QM_Scene.h"
#include "models/format/QM_Skeleton.h"
#include "models/format/qmFile.h"
#include "platform/d3d9/D3D9Config.h"
#include "platform/win32/Win32.h"
#include "tests/common/TestSupport.h"
#include "tests/models/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class Runtime : public ::testing::Test {
protected:
    // Graphics start on a null device with no window. The application clock then reads the ticks
    // member at 1000 ticks per second, and the timer and clip clock start from zero.
    void SetUp() override {
        d3d9::ResetConfig();
        graphics = std::make_unique<zuGraphicsManager>();
        ASSERT_TRUE(graphics->Initialize(nullptr, nullptr, nullptr, false));
        win32::SetClockOverride([this] { return ticks; }, 1000);
        zuTimerForget();
        zuTimer(zuTimerCommand::Reset);
        zuClipClock::Reset();
    }
    // Undoes SetUp in reverse order: loaded models are released before the graphics manager goes,
    // then the clock override is removed and the device config reset.
    void TearDown() override {
        zuModelManager::GetInstance()->ReleaseAll();
        graphics.reset();
        win32::ClearClockOverride();
        zuTimerForget();
        d3d9::ResetConfig();
    }
    // Moves the application clock and the clips' clock to the given seconds.
    void At(double seconds) {
        // Rounds to the nearest millisecond for non-negative times, so 1.2345 s gives 1234.5 +
        // 0.5, truncated to 1235. The clip clock is reset and advanced by the same 1.235 s, so
        // both clocks agree instead of accumulating.
        ticks = int64_t(seconds * 1000.0 + 0.5);
        zuClipClock::Reset();
        zuClipClock::Advance(float(ticks) / 1000.0f);
    }

    TempDir dir;
    // Declared after dir so the folder exists before the working directory moves into it. Members
    // are destroyed in reverse order, so the old directory is restored before the folder is
    // removed.
    ScopedWorkingDir cwd{dir.Path()};
    MessageCapture messages;
    std::unique_ptr<zuGraphicsManager> graphics;
    int64_t ticks = 0;
};

// A model file assembled in memory.
class TestModelFile {
public:
    TestModelFile() : model("test") {
        model.SetScene(new QM_Scene);
        model.SetMaterials(new QM_MaterialList);
        model.SetObjects(new QMObjectList);
        // The object list is written at version 2.
        model.GetObjects()->m_Version = 2;
    }
    QM_Material* Material(uint32_t diffuse = 0xFF808080u) {
        auto* m = new QM_Material;
        m->SetName("mat");
        m->m_ClassName = std::string("Standard") + '\0';
        // Diffuse and ambient take the same colour. The returned pointer stays valid while the
        // model's material list holds it.
        m->m_Diffuse = m->m_Ambient = diffuse;
        model.GetMaterials()->Add(m);
        return m;
    }
    // A geometry object of separate triangles (three positions each), all
    // facing +Y, with the given material ids.
    QM_GeoObject* Geo(const char* name, const std::vector<float>& positions, int32_t material,
                      const std::vector<int32_t>& ids = {}) {
        auto* geo = new QM_GeoObject;
        geo->SetName(name);
        geo->m_NodeTM.SetName(name);
        // Only the diagonal is set, so the transform has unit scale and default translation.
        geo->m_NodeTM.m_TM[0][0] = geo->m_NodeTM.m_TM[1][1] = geo->m_NodeTM.m_TM[2][2] = 1.0f;
        QM_Mesh& mesh = geo->m_Mesh;
        // Every three floats make a vertex and every three vertices a face. Eighteen floats give 6
        // vertices and 2 faces; leftover vertices that do not fill a face get no face.
        const int32_t v = int32_t(positions.size() / 3);
        mesh.m_NumVertices = v;
        mesh.m_NumFaces = v / 3;
        mesh.m_MaterialRef = material;
        mesh.m_Vertices = positions;
        for (int32_t f = 0; f < v / 3; ++f) {
            // A face is four ints: three consecutive vertex indices, then its material id. ids
            // needs one entry per face when it is not empty.
            mesh.m_Faces.insert(mesh.m_Faces.end(), {f * 3, f * 3 + 1, f * 3 + 2, ids.empty() ? 0 : ids[size_t(f)]});
            // Each face adds four +Y normals, so the normal list holds four normals per face.
            for (int k = 0; k < 4; ++k) mesh.m_Normals.insert(mesh.m_Normals.end(), {0.0f, 1.0f, 0.0f});
        }
        model.GetObjects()->Add(geo);
        return geo;
    }
    void Add(QM_Object* record) { model.GetObjects()->Add(record); }
    bool Write(const std::string& path) {
        qmFile file;
        // The model is written only if the file could be created.
        return file.Create(path.c_str(), qmFile::MODE_BINARY) && model.WriteModelFile(&file);
    }
    QM_Model model;
};

// Positions of n separate small triangles side by side along X.
inline std::vector<float> Triangles(int n, float y = 0.0f) {
    std::vector<float> p;
    for (int i = 0; i < n; ++i) {
        const float x = float(i) * 2.0f;
        // Triangles start 2 units apart along X, so none share a vertex. n = 2 gives (0,y,0),
        // (1,y,0), (0,y,1), then (2,y,0), (3,y,0), (2,y,1).
        p.insert(p.end(), {x, y, 0.0f, x + 1.0f, y, 0.0f, x, y, 1.0f});
    }
    return p;
}
