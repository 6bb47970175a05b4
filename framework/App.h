// The base class of the program's one application object.
#pragma once

#include "framework/Singleton.h"
#include "platform/win32/Win32.h"

#include <functional>
#include <string>
#include <vector>

class zuWorld;

class zuApp : public zuSingleton<zuApp> {
public:
    // The levels rise with the numbers 0 to 3, which the range checks in the setters rely on.
    enum PIXELSHADER_EFFECTS { PS_NONE = 0, PS_11 = 1, PS_14 = 2, PS_20 = 3 };
    enum VERTEXSHADER_EFFECTS { VS_NONE = 0, VS_11 = 1, VS_14 = 2, VS_20 = 3 };

    zuApp(std::string name, std::string windowClassName);
    virtual ~zuApp();

    // The base version ignores the command line and returns true.
    virtual bool Init(const char* commandLine);
    virtual bool Update();
    virtual bool Render();
    virtual bool KeyEvent(unsigned char key, bool isKeyDown, bool shift, bool alt, bool ctrl);
    virtual bool MouseEvent(int kind, int buttonState, int axisValue, int reserved);
    virtual bool Shutdown();
    virtual void SetMessageText(const char* text);
    virtual void Reserved(int);
    virtual void DetectShaderSupport();

    static zuApp* GetInstance() { return GetSingleton(); }

    // Both names come back as modifiable references, so a caller can change them in place.
    std::string& GetName() { return m_Name; }
    std::string& GetWindowClassName() { return m_WindowClassName; }
    void SetHInstance(HINSTANCE instance) { m_Instance = instance; }
    HINSTANCE GetHInstance() const { return m_Instance; }
    void SetHWnd(HWND window) { m_Window = window; }
    HWND GetHWnd() const { return m_Window; }
    // The world pointer is only stored; the default destructor does not delete it.
    void SetWorld(zuWorld* world) { m_World = world; }
    zuWorld* GetWorld() const { return m_World; }
    bool IsEditorMode() const { return m_EditorMode; }
    // The application's flag set; nothing in the game sets a bit of it.
    enum : unsigned { APPFLAG_SKIP_PLACEMENT_TESTS = 1u << 1 };
    unsigned GetAppFlags() const { return m_AppFlags; }
    // Replaces the whole flag set rather than adding bits.
    void SetAppFlags(unsigned flags) { m_AppFlags = flags; }

    bool IsInactive() const { return m_Inactive; }
    void SetInactive(bool inactive);
    // Only one activation callback is kept: a new one replaces the old, and SetInactive calls it.
    void SetActivationCallback(std::function<void(bool)> callback);
    // Handlers accumulate and none is ever removed; several may share one message id.
    void RegisterMessageHandler(std::function<void(WPARAM, LPARAM)> callback, UINT messageId);

    // Registered handlers for the message, else the default window procedure.
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Levels 0 (none) to 3 (2.0); others are ignored.
    void SetPixelShaderLevel(int level) {
        if (level >= PS_NONE && level <= PS_20) m_PixelShaderLevel = static_cast<PIXELSHADER_EFFECTS>(level);
    }
    void SetVertexShaderLevel(int level) {
        if (level >= VS_NONE && level <= VS_20) m_VertexShaderLevel = static_cast<VERTEXSHADER_EFFECTS>(level);
    }

    // Public, and both start at none until a level is set.
    PIXELSHADER_EFFECTS m_PixelShaderLevel = PS_NONE;
    VERTEXSHADER_EFFECTS m_VertexShaderLevel = VS_NONE;

protected:
    struct MessageHandler {
        std::function<void(WPARAM, LPARAM)> callback;
        UINT message;
    };

    zuWorld* m_World = nullptr;
    std::string m_Name;
    std::string m_WindowClassName;
    HINSTANCE m_Instance = nullptr;
    HWND m_Window = nullptr;
    // Starts false and changes through SetInactive, which also informs the callback.
    bool m_Inactive = false;
    std::function<void(bool)> m_ActivationCallback;
    std::vector<MessageHandler> m_MessageHandlers;
    // This class has no setter for it, so only a derived class can turn editor mode on.
    bool m_EditorMode = false;
    unsigned m_AppFlags = 0;
};
