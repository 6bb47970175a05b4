// The input manager: device controls bound to numbered actions per player,
// read every frame, and the bindings file's elements.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TiXmlElement;

// One input device as one flat list of controls.
class zuDevice {
public:
    enum { TYPE_NONE = 0, TYPE_MOUSE = 1, TYPE_KEYBOARD = 2, TYPE_JOYSTICK = 3, TYPE_GAMEPAD = 4 };
    enum { CONTROL_NONE = 0, CONTROL_BUTTON = 1, CONTROL_RELAXIS = 2, CONTROL_ABSAXIS = 3 };

    virtual ~zuDevice();
    virtual void Poll() = 0;
    virtual bool GetControlValue(int control, int& value, bool previous) = 0;
    virtual bool GetControlValueByName(const std::string& name, int& value, bool previous) = 0;
    virtual int GetControlKind(int control) = 0;
    virtual int GetControlKindByName(const std::string& name) = 0;
    virtual int GetControlCount() = 0;
    virtual bool GetControlName(int control, std::string& name) = 0;
    virtual int FindControlByCode(int code) = 0;
    virtual int FindControl(const std::string& name) = 0;
    virtual int GetButtonControl(int button) = 0;

    // The first control whose current and previous values differ, or -1.
    int GetChangedControl();

    std::string m_Name = "Unknown device";
    int32_t m_Type = TYPE_NONE;
};

struct InputBindingList {
    std::vector<int32_t> devices;
    std::vector<int32_t> controls;
    std::vector<int32_t> ranges;
};

struct InputPlayerBindings {
    InputBindingList actions[64];
};

// What the first changed control of the last poll was (see CaptureInput).
struct InputCapture {
    std::string deviceName;
    int deviceIndex = -1;
    std::string controlName;
    int controlIndex = -1;
    int value = -1;
};

class zuInputMgr {
public:
    // Bindings are kept for at most this many players (the game binds player 0).
    static constexpr int kMaxPlayers = 4;

    zuInputMgr();
    virtual ~zuInputMgr();
    virtual bool Initialize();
    virtual void UpdateDevices();
    virtual void ReadBindings(const TiXmlElement* element);
    virtual void WriteBindings(TiXmlElement* element);

    static zuInputMgr* GetInstance() { return s_Instance; }

    // False for an action, device, control or player out of range.
    bool AddBinding(int action, int device, int control, int range, int player);
    void RemoveBinding(int action, int position, int player);
    void ClearBindings();
    void SetMaxBindingsPerAction(int maximum);
    int GetActionValue(int action, int* kind, int player);
    std::string GetBindingName(int action, int position, int player);
    std::string GetDeviceName(int device);
    int FindDeviceByType(int type);
    int FindControl(int device, const std::string& name);
    int FindControlByCode(int device, int code);
    int GetButtonControl(int device, int button);
    // The first device with a control whose value changed since the previous
    // poll, and its first such control; false (record untouched) when none did.
    bool CaptureInput(InputCapture& info);

    int GetDeviceCount() const { return static_cast<int>(m_Devices.size()); }
    zuDevice* GetDevice(int index) const {
        return index >= 0 && index < GetDeviceCount() ? m_Devices[index] : nullptr;
    }
    int GetBindingCount(int action, int player) const;

protected:
    std::vector<zuDevice*> m_Devices;
    std::vector<InputPlayerBindings*> m_Players;
    int32_t m_MaxBindingsPerAction = 4;

private:
    static inline zuInputMgr* s_Instance = nullptr;
};
