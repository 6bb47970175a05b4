/*
 * Checks the scene-object base through Probe, which appends a line to a caller-owned log at each
 * destructor, device hook and render call, so a test proves order by comparing the whole log. The
 * tests cover reference counts, the tree passes that visit each node before its children,
 * visibility during render, how positions and matrices reach children, and the class identifier.
 */
#include "graphics/GraphicsObject.h"
#include "world/3DObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class Probe : public zu3DObject {
public:
    // The log is borrowed and must outlive the probe, since the destructor writes to it.
    explicit Probe(std::vector<std::string>* log, std::string name = "") : m_Log(log) { SetName(name); }
    ~Probe() override { m_Log->push_back("deleted " + GetName()); }
    void InvalidateDeviceObjects() override { m_Log->push_back("invalidate " + GetName()); }
    void RestoreDeviceObjects() override { m_Log->push_back("restore " + GetName()); }
    void Render(uint8_t flag) override {
        m_Log->push_back("render " + GetName());
        zu3DObject::Render(flag);
    }

private:
    std::vector<std::string>* m_Log;
};

TEST(GraphicsObject, ReferenceCountsDeleteBelowOneAndIgnoreDamagedCounts) {
    std::vector<std::string> log;
    auto* p = new Probe(&log, "p");
    // A new probe's AddRef is expected to return 0, and one Release then deletes it, as the last
    // log line shows.
    EXPECT_EQ(p->AddRef(), 0);
    EXPECT_EQ(p->Release(), 0);
    EXPECT_EQ(log.back(), "deleted p");
    class Damaged : public zuGraphicsObject {
    public:
        Damaged() { m_RefCount = 10001; }
    } damaged;
    // A count of 10001 comes back from Release unchanged, and the stack object is not deleted.
    EXPECT_EQ(damaged.Release(), 10001);
}

TEST(SceneObject, PassesVisitNodesThenChildren) {
    std::vector<std::string> log;
    Probe root(&log, "root");
    auto* child = new Probe(&log, "child");
    root.AddChild(child);
    root.InitDeviceObjectsTree();
    log.clear();
    root.RestoreDeviceObjectsTree();  // still valid: no hooks
    EXPECT_TRUE(log.empty());
    root.InvalidateDeviceObjectsTree();
    root.InvalidateDeviceObjectsTree();  // the hook runs again
    root.RestoreDeviceObjectsTree();
    // Each pass logs the root before its child.
    EXPECT_EQ(log, (std::vector<std::string>{"invalidate root", "invalidate child", "invalidate root",
                                             "invalidate child", "restore root", "restore child"}));
    log.clear();
    root.SetVisible(false);
    root.Render(0);
    // A hidden root may log its own render or nothing, but its child must not be reached.
    EXPECT_TRUE(log.empty() || log == std::vector<std::string>{"render root"});
    root.SetVisible(true);
    child->SetVisible(false);
    log.clear();
    root.Render(0);
    EXPECT_EQ(log, (std::vector<std::string>{"render root", "render child"}));
}

TEST(SceneObject, TransformGoesToChildrenUnchanged) {
    std::vector<std::string> log;
    Probe root(&log, "root");
    auto* child = new Probe(&log, "child");
    root.AddChild(child);
    child->SetPosition(D3DXVECTOR3(1, 1, 1));
    root.SetPosition(D3DXVECTOR3(5, 6, 7));
    EXPECT_FLOAT_EQ(child->GetWorldMatrix()._41, 5.0f);  // the parent's matrix, not combined
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, 9, 9, 9);
    child->SetPosition(D3DXVECTOR3(0, 0, 0));
    root.SetMatrix(m);  // does not reach the children
    EXPECT_FLOAT_EQ(child->GetWorldMatrix()._41, 0.0f);
    Probe stranger(&log, "stranger");
    root.RemoveChild(&stranger);
    root.RemoveChildAndRelease(&stranger);
    // Removing an object that is not a child leaves the list at its one child.
    EXPECT_EQ(root.GetChildren().size(), 1u);
    uint8_t id[16];
    root.GetClassID(id);
    const uint8_t expected[16] = {0x41, 0x64, 0x56, 0x4F, 0x38, 0xA1, 0xD5, 0x11,
                                  0x9C, 0xF6, 0x00, 0x01, 0x02, 0x3E, 0x55, 0x10};
    EXPECT_EQ(0, std::memcmp(id, expected, 16));
}

}  // namespace
