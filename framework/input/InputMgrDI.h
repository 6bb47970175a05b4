// The input manager and devices on the platform's input devices.
#pragma once

#include "framework/input/InputMgr.h"
#include "platform/dinput/DInput.h"

// One enumerated DirectInput object, with the fields Create needs to build the data format.
struct DeviceControl {
    std::string name;
    DWORD objectType = 0;
    // Byte offset of this control in the device state buffers, assigned in Create.
    int32_t offset = 0;
    DWORD objectFlags = 0;
    // Type bits from DIDFT_GETTYPE, used to tell relative axes, absolute axes and buttons apart.
    uint8_t kindBits = 0;
    GUID typeGuid{};
    // 1 for X, 2 for Y, 3 for the Z axis of a mouse, otherwise 0.
    int32_t code = 0;
};

class zuDeviceDI : public zuDevice {
public:
    zuDeviceDI() = default;
    ~zuDeviceDI() override;
    zuDeviceDI(const zuDeviceDI&) = delete;
    zuDeviceDI& operator=(const zuDeviceDI&) = delete;

    bool Create(IDirectInput8A* input, const DIDEVICEINSTANCEA* instance);
    BOOL AddControl(const DIDEVICEOBJECTINSTANCEA* object);
    void SetCooperativeLevel(HWND window);

    void Poll() override;
    bool GetControlValue(int control, int& value, bool previous) override;
    bool GetControlValueByName(const std::string& name, int& value, bool previous) override;
    int GetControlKind(int control) override;
    int GetControlKindByName(const std::string& name) override;
    int GetControlCount() override;
    bool GetControlName(int control, std::string& name) override;
    int FindControlByCode(int code) override;
    int FindControl(const std::string& name) override;
    int GetButtonControl(int button) override;

    const GUID& GetProductGuid() const { return m_Product; }
    int32_t GetStateSize() const { return m_StateSize; }
    // Null for an out-of-range index.
    const DeviceControl* GetControl(int index) const {
        return index >= 0 && index < static_cast<int>(m_Controls.size()) ? m_Controls[index] : nullptr;
    }

private:
    // Owned; axes first, then buttons and POVs, in enumeration order.
    std::vector<DeviceControl*> m_Controls;
    IDirectInputDevice8A* m_Device = nullptr;
    // Bytes per state buffer, always a multiple of 4.
    int32_t m_StateSize = 0;
    // The two buffers trade places on every Poll; both stay null for a device with no controls.
    uint8_t* m_Current = nullptr;
    uint8_t* m_Previous = nullptr;
    bool m_Keyboard = false;
    GUID m_Product{};
    int32_t m_AxisCount = 0;
    int32_t m_ButtonCount = 0;
    // Consecutive good reads, from 0 to 2; reset to 0 when a read fails.
    int32_t m_ValidPolls = 0;
};

class zuInputMgrDI : public zuInputMgr {
public:
    zuInputMgrDI() = default;
    ~zuInputMgrDI() override;

    bool Initialize() override;
    void AddDevice(const DIDEVICEINSTANCEA* instance);
    void SetWindow(HWND window);

private:
    IDirectInput8A* m_Input = nullptr;
};
