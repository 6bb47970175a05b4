/*
 * Wraps one guiWindow as a scene object. The layer holds a reference on the window and points the
 * window back at itself. It forwards update, draw and the device-object calls down the window's
 * tree, and each does nothing once the window is null.
 */
#include "gui/Layer.h"

#include "graphics/GraphicsManager.h"
#include "gui/GUIManager.h"
#include "gui/Window.h"

guiLayer::guiLayer(const std::string& name, float x, float y, float width, float height, int32_t mode) {
    m_Name = name;
    m_Window = new guiWindow(name, guiVector(x, y, mode), guiVector(width, height, mode), ALIGN_LEFT | ALIGN_TOP);
    // The layer's own reference, released in the destructor.
    m_Window->AddRef();
    m_Window->SetGuiLayer(this);
    // A freshly made window gets its device objects at once; the hosting constructor does not do
    // this.
    m_Window->InitDeviceObjectsTree();
}

guiLayer::guiLayer(guiWindow* window) : m_Window(window) {
    if (m_Window) {
        m_Window->AddRef();
        m_Name = m_Window->GetName();
        m_Window->SetGuiLayer(this);
    }
}

guiLayer::~guiLayer() {
    // Its window loses the layer before the window goes, so the manager must
    // hear of the layer itself.
    if (GUIManager* manager = GUIManager::GetInstance()) manager->ForgetLayer(this);
    guiWindow* window = m_Window;
    // The member is cleared before the release, so anything the release reaches finds the layer
    // without a window.
    m_Window = nullptr;
    if (window) {
        window->SetGuiLayer(nullptr);
        window->Release();
    }
}

void guiLayer::Render(uint8_t flag) {
    if (!m_Window) return;
    if (zuGraphicsManager* graphics = zuGraphicsManager::GetInstance()) graphics->FlushTransparentQueue();
    // The world transform left by the last drawn object is reset to identity, so the window draws
    // without that offset.
    if (IDirect3DDevice9* device = zuGraphicsManager::GetDevice()) device->SetTransform(D3DTS_WORLD, &g_IdentityMatrix);
    m_Window->Draw(flag);
}

void guiLayer::Update(float seconds) {
    if (m_Window) {
        guiUpdateContext context;
        context.window = m_Window;
        context.frameTime = seconds;
        m_Window->UpdateTree(context);
    }
    zu3DObject::Update(seconds);
}

void guiLayer::InitDeviceObjects() {
    if (m_Window) m_Window->InitDeviceObjectsTree();
}

void guiLayer::InvalidateDeviceObjects() {
    if (m_Window) m_Window->InvalidateDeviceObjectsTree();
}

void guiLayer::RestoreDeviceObjects() {
    if (m_Window) m_Window->RestoreDeviceObjectsTree();
}
