/*
 * Implements devices and the manager on DirectInput 8. Initialize creates the DirectInput object
 * and offers each attached device to AddDevice, which skips repeated products and builds a
 * zuDeviceDI through Create. Create enumerates axes first, then buttons and POVs, and lays them
 * out in a custom data format with 4 bytes per axis and 1 per button. It also allocates two state
 * buffers of that size. Poll swaps the buffers and reads fresh state into the current one, so
 * GetControlValue can report current or previous values, and relative axes as their change.
 * SetWindow applies each device's cooperative level for a window and polls it once.
 */
#include "framework/input/InputMgrDI.h"

#include <strings.h>

#include <cstring>
#include <string>

namespace {

// Runs once per enumerated object and passes AddControl's answer back, which keeps the enumeration
// going.
BOOL AddControlCallback(const DIDEVICEOBJECTINSTANCEA* object, void* context) {
    return static_cast<zuDeviceDI*>(context)->AddControl(object);
}

// Always continues, so every attached device is offered to AddDevice.
BOOL AddDeviceCallback(const DIDEVICEINSTANCEA* instance, void* context) {
    static_cast<zuInputMgrDI*>(context)->AddDevice(instance);
    return DIENUM_CONTINUE;
}

}  // namespace

// The device is unacquired before it is released; controls and both buffers are owned here.
zuDeviceDI::~zuDeviceDI() {
    if (m_Device) {
        m_Device->Unacquire();
        m_Device->Release();
        m_Device = nullptr;
    }
    for (DeviceControl* control : m_Controls) delete control;
    delete[] m_Current;
    delete[] m_Previous;
}

bool zuDeviceDI::Create(IDirectInput8A* input, const DIDEVICEINSTANCEA* instance) {
    if (!input || !instance) return false;
    // On failure the pointer is cleared and Create returns false, after which AddDevice deletes
    // the object.
    if (input->CreateDevice(instance->guidInstance, &m_Device, nullptr) != DI_OK) {
        m_Device = nullptr;
        return false;
    }
    m_Keyboard = (instance->dwDevType & 0xF) == 3;
    DIDEVCAPS caps{};
    caps.dwSize = sizeof(caps);
    m_Device->GetCapabilities(&caps);
    // The type comes from the device capabilities; types not listed keep TYPE_NONE.
    switch (GET_DIDEVICE_TYPE(caps.dwDevType)) {
    case DI8DEVTYPE_MOUSE: m_Type = TYPE_MOUSE; break;
    case DI8DEVTYPE_KEYBOARD: m_Type = TYPE_KEYBOARD; break;
    case DI8DEVTYPE_GAMEPAD: m_Type = TYPE_GAMEPAD; break;
    case DI8DEVTYPE_JOYSTICK:
    case DI8DEVTYPE_DRIVING:
    case DI8DEVTYPE_FLIGHT: m_Type = TYPE_JOYSTICK; break;
    default: break;
    }
    OutputDebugStringA((std::string("INPUT: Adding device - ") + instance->tszInstanceName + "\n").c_str());
    OutputDebugStringA((" Axes: " + std::to_string(caps.dwAxes) + "\n").c_str());
    OutputDebugStringA((" Buttons: " + std::to_string(caps.dwButtons) + "\n").c_str());

    // Axes are enumerated before buttons, so controls [0, m_AxisCount) are axes and the rest are
    // buttons or POVs. GetControlValue and GetButtonControl depend on that order.
    m_Device->EnumObjects(AddControlCallback, this, DIDFT_AXIS);
    m_Device->EnumObjects(AddControlCallback, this, DIDFT_BUTTON | DIDFT_POV);
    // A device with neither axes nor buttons succeeds without buffers or a data format; its Poll
    // returns at once and its values read as 0.
    if (m_AxisCount == 0 && m_ButtonCount == 0) return true;

    // The size is rounded up to a multiple of 4: 10 buttons and 3 axes need 22 bytes, and (22 + 3)
    // & ~3 gives 24.
    m_StateSize = (m_ButtonCount + 4 * m_AxisCount + 3) & ~3;
    m_Current = new uint8_t[m_StateSize]();
    m_Previous = new uint8_t[m_StateSize]();

    std::vector<DIOBJECTDATAFORMAT> objects(m_Controls.size());
    int32_t offset = 0;
    // Offsets follow control order: with 3 axes, the axes sit at 0, 4 and 8 and the buttons at 12,
    // 13 and so on.
    for (size_t i = 0; i < m_Controls.size(); ++i) {
        DeviceControl* c = m_Controls[i];
        c->offset = offset;
        objects[i] = {&c->typeGuid, static_cast<DWORD>(offset), c->objectType, c->objectFlags};
        offset += (c->kindBits & DIDFT_AXIS) ? 4 : 1;
    }
    DIDATAFORMAT format{24, 16, 0, static_cast<DWORD>(m_StateSize), static_cast<DWORD>(objects.size()), objects.data()};
    // Name and product are stored only after the format is accepted.
    if (m_Device->SetDataFormat(&format) != DI_OK) return false;
    m_Name = instance->tszInstanceName;
    m_Product = instance->guidProduct;
    return true;
}

BOOL zuDeviceDI::AddControl(const DIDEVICEOBJECTINSTANCEA* object) {
    if (!object) return DIENUM_CONTINUE;
    const uint8_t kind = DIDFT_GETTYPE(object->dwType);
    if (kind & DIDFT_AXIS) ++m_AxisCount;
    else if (kind & (DIDFT_BUTTON | DIDFT_POV)) ++m_ButtonCount;
    // Absolute axes get the range -32768 to 32768, matching the 32768 a pressed button reports.
    if (kind & DIDFT_ABSAXIS) {
        DIPROPRANGE range{};
        range.diph.dwSize = sizeof(range);
        range.diph.dwHeaderSize = sizeof(DIPROPHEADER);
        range.diph.dwObj = object->dwType;
        range.diph.dwHow = DIPH_BYID;
        range.lMin = -32768;
        range.lMax = 32768;
        m_Device->SetProperty(DIPROP_RANGE, &range.diph);
    }
    auto* control = new DeviceControl;
    control->name = object->tszName;
    control->objectType = object->dwType;
    control->objectFlags = object->dwFlags;
    control->kindBits = kind;
    control->typeGuid = object->guidType;
    // Codes 1 and 2 mark the X and Y axes, and 3 marks Z only on a mouse, since m_Type is already
    // set before enumeration. Other controls keep code 0, which is what FindControlByCode
    // searches.
    if (object->guidType == GUID_XAxis) control->code = 1;
    else if (object->guidType == GUID_YAxis) control->code = 2;
    else if (object->guidType == GUID_ZAxis && m_Type == TYPE_MOUSE) control->code = 3;
    m_Controls.push_back(control);
    return DIENUM_CONTINUE;
}

void zuDeviceDI::SetCooperativeLevel(HWND window) {
    if (!m_Device) return;
    // Both modes are foreground; keyboards are non-exclusive and all other devices exclusive.
    m_Device->SetCooperativeLevel(window, DISCL_FOREGROUND | (m_Keyboard ? DISCL_NONEXCLUSIVE : DISCL_EXCLUSIVE));
}

// The swap comes first, so the previous buffer holds the last poll. A failed read tries Acquire
// once. If that also fails, both buffers are zeroed and the poll count reset, so no relative delta
// is taken against zeroed data.
void zuDeviceDI::Poll() {
    if (!m_Device || !m_Current) return;
    std::swap(m_Current, m_Previous);
    m_Device->Poll();
    if (m_Device->GetDeviceState(static_cast<DWORD>(m_StateSize), m_Current) != DI_OK) {
        bool read = false;
        if (m_Device->Acquire() == DI_OK) {
            m_Device->Poll();
            read = m_Device->GetDeviceState(static_cast<DWORD>(m_StateSize), m_Current) == DI_OK;
        }
        if (!read) {
            std::memset(m_Current, 0, m_StateSize);
            std::memset(m_Previous, 0, m_StateSize);
            m_ValidPolls = 0;
            return;
        }
    }
    // The count stops at 2; relative axes report change only after two consecutive good reads.
    if (m_ValidPolls < 2) ++m_ValidPolls;
}

namespace {
// Assembles a signed 32-bit value from four little-endian bytes.
int32_t ReadInt32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}
}  // namespace

bool zuDeviceDI::GetControlValue(int control, int& value, bool previous) {
    if (control < 0 || control >= static_cast<int>(m_Controls.size())) return false;
    value = 0;
    if (!m_Current) return true;
    const uint8_t* state = previous ? m_Previous : m_Current;
    const DeviceControl* c = m_Controls[control];
    // Controls at or past m_AxisCount are buttons or POVs: the high bit of their byte gives 32768,
    // otherwise 0.
    if (control >= m_AxisCount) {
        value = (state[c->offset] & 0x80) ? 32768 : 0;
    } else if (c->kindBits & DIDFT_RELAXIS) {
        // A relative axis reports the change from the previous buffer, and stays 0 until two good
        // polls in a row.
        if (m_ValidPolls == 2) value = ReadInt32(state + c->offset) - ReadInt32(m_Previous + c->offset);
    } else {
        value = ReadInt32(state + c->offset);
    }
    return true;
}

bool zuDeviceDI::GetControlValueByName(const std::string& name, int& value, bool previous) {
    const int control = FindControl(name);
    if (control < 0) return false;
    return GetControlValue(control, value, previous);
}

// Anything without an axis bit, POVs included, reports as a button.
int zuDeviceDI::GetControlKind(int control) {
    if (control < 0 || control >= static_cast<int>(m_Controls.size())) return CONTROL_NONE;
    const uint8_t bits = m_Controls[control]->kindBits;
    if (bits & DIDFT_RELAXIS) return CONTROL_RELAXIS;
    if (bits & DIDFT_ABSAXIS) return CONTROL_ABSAXIS;
    return CONTROL_BUTTON;
}

int zuDeviceDI::GetControlKindByName(const std::string& name) { return GetControlKind(FindControl(name)); }

int zuDeviceDI::GetControlCount() { return static_cast<int>(m_Controls.size()); }

bool zuDeviceDI::GetControlName(int control, std::string& name) {
    if (control < 0 || control >= static_cast<int>(m_Controls.size())) return false;
    name = m_Controls[control]->name;
    return true;
}

int zuDeviceDI::FindControlByCode(int code) {
    for (size_t i = 0; i < m_Controls.size(); ++i)
        if (m_Controls[i]->code == code) return static_cast<int>(i);
    return -1;
}

// Names are compared without regard to case; the first match wins.
int zuDeviceDI::FindControl(const std::string& name) {
    for (size_t i = 0; i < m_Controls.size(); ++i)
        if (strcasecmp(m_Controls[i]->name.c_str(), name.c_str()) == 0) return static_cast<int>(i);
    return -1;
}

// Button numbers map to control indexes after the axes: with 3 axes, button 0 is control 3.
int zuDeviceDI::GetButtonControl(int button) {
    if (m_ButtonCount > 0 && button >= 0 && button < m_ButtonCount) return m_AxisCount + button;
    return -1;
}

// Devices are deleted before the DirectInput object is released. Clearing the list leaves the base
// destructor nothing to delete again.
zuInputMgrDI::~zuInputMgrDI() {
    for (zuDevice* device : m_Devices) delete device;
    m_Devices.clear();
    if (m_Input) {
        m_Input->Release();
        m_Input = nullptr;
    }
}

bool zuInputMgrDI::Initialize() {
    zuInputMgr::Initialize();
    if (DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8A,
                           reinterpret_cast<void**>(&m_Input), nullptr) != DI_OK) {
        m_Input = nullptr;
        return false;
    }
    m_Input->EnumDevices(DI8DEVCLASS_ALL, AddDeviceCallback, this, DIEDFL_ATTACHEDONLY);
    return true;
}

// Only the first device of each product GUID is kept, so a second identical controller is skipped.
void zuInputMgrDI::AddDevice(const DIDEVICEINSTANCEA* instance) {
    if (!instance) return;
    for (zuDevice* device : m_Devices)
        if (static_cast<zuDeviceDI*>(device)->GetProductGuid() == instance->guidProduct) return;
    auto* device = new zuDeviceDI;
    if (device->Create(m_Input, instance)) m_Devices.push_back(device);
    else delete device;
}

// Each device is polled once right after its cooperative level is set.
void zuInputMgrDI::SetWindow(HWND window) {
    for (zuDevice* device : m_Devices) {
        auto* di = static_cast<zuDeviceDI*>(device);
        di->SetCooperativeLevel(window);
        di->Poll();
    }
}
