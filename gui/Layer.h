// The scene object that hosts one top-level window among the graphics
// manager's top-level objects: its update runs the window's traversal, its
// render draws the window, its render order puts it in front or behind.
#pragma once

#include "gui/Coord.h"
#include "world/3DObject.h"

#include <string>

class guiWindow;

class guiLayer : public zu3DObject {
public:
    // Builds its own window (alignment 9) at the position and size, both axes
    // in the mode.
    guiLayer(const std::string& name, float x, float y, float width, float height, int32_t mode);
    // Hosts an existing window.
    explicit guiLayer(guiWindow* window);
    // The layer holds the window's reference: the window goes with it.
    ~guiLayer() override;

    void Render(uint8_t flag) override;
    void Update(float seconds) override;
    void InitDeviceObjects() override;
    void InvalidateDeviceObjects() override;
    void RestoreDeviceObjects() override;

    guiWindow* GetWindow() const { return m_Window; }

private:
    guiWindow* m_Window = nullptr;
};
