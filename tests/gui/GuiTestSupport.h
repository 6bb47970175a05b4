// A graphics manager on the null device (800 x 600) and a GUI manager of
// their own for each GUI test, plus small glyphs to build trees from.
#pragma once

#include "graphics/GraphicsManager.h"
#include "gui/GUIManager.h"
#include "gui/Widget.h"
#include "gui/Window.h"
#include "platform/d3d9/D3D9Config.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        d3d9::ResetConfig();
        d3d9::Config().forceNullBackend = true;
        graphics = std::make_unique<zuGraphicsManager>();
        ASSERT_TRUE(graphics->Initialize(nullptr, nullptr, nullptr, false));
        gui = std::make_unique<GUIManager>();
    }
    void TearDown() override {
        gui.reset();
        graphics.reset();
        d3d9::ResetConfig();
    }
    // One frame of the GUI and of the layers that host its windows.
    void Frame(float seconds = 0.0f) {
        gui->Update(seconds);
        graphics->Update(seconds);
    }
    void MoveMouse(float dx, float dy) {
        guiMsgMouse m;
        m.Clear();
        m.SetMotion(dx, dy, 0);
        gui->OnMouseInput(m);
    }
    void Button(int button, bool down) {
        guiMsgMouse m;
        m.Clear();
        m.SetButton(button, down);
        gui->OnMouseInput(m);
    }

    std::unique_ptr<zuGraphicsManager> graphics;
    std::unique_ptr<GUIManager> gui;
};

// A plain widget that records what reaches it.
class ProbeWidget : public guiWidget {
public:
    explicit ProbeWidget(const std::string& name, std::vector<std::string>* log = nullptr) : guiWidget(name), log(log) {}
    ProbeWidget(const guiVector& position, const guiVector& size) {
        SetPosition(position);
        SetSize(size);
    }
    void OnFocusGained() override {
        Note("gained " + GetName());
        guiWidget::OnFocusGained();
    }
    void OnFocusLost() override {
        Note("lost " + GetName());
        guiWidget::OnFocusLost();
    }
    bool OnMouseDown(int button, const gui::MouseData& data) override {
        Note("down " + GetName());
        return handleDown ? true : guiWidget::OnMouseDown(button, data);
    }
    bool OnMouseEnter() override {
        Note("enter " + GetName());
        return true;
    }
    bool OnMouseLeave() override {
        Note("leave " + GetName());
        return true;
    }
    void Note(const std::string& what) {
        if (log) log->push_back(what);
    }
    std::vector<std::string>* log = nullptr;
    bool handleDown = false;
};

// A plain glyph (the base is abstract only for its hit test).
class PlainGlyph : public guiGlyph {
public:
    explicit PlainGlyph(const std::string& name = "") { SetName(name); }
    bool HitTest(const guiPoint&, guiGlyph**) override { return false; }
};
