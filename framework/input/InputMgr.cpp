/*
 * Keeps per-player bindings from device controls to numbered actions and turns them into one value
 * per action each frame. A binding is the entry at one position across three parallel vectors:
 * device index, control index and range. Each player holds one such list per action. Every add,
 * removal and trim touches all three vectors together, so positions stay aligned. Devices live in
 * m_Devices and are polled by UpdateDevices, after which GetActionValue and CaptureInput compare
 * current and previous control values. ReadBindings and WriteBindings move bindings to and from
 * XML device/control elements, with ReadBindings checking each entry before handing it to
 * AddBinding.
 */
#include "framework/input/InputMgr.h"

#include "framework/FileIO.h"
#include "framework/Log.h"

#include <tinyxml.h>

#include <string>

namespace {

// Number of action slots per player; it must equal the size of InputPlayerBindings::actions,
// because every index check here uses it.
const int kActions = 64;

// Removes position 0 from all three vectors at once; callers only reach it while the list is
// non-empty.
void DropOldest(InputBindingList& list) {
    list.devices.erase(list.devices.begin());
    list.controls.erase(list.controls.begin());
    list.ranges.erase(list.ranges.begin());
}

}  // namespace

zuDevice::~zuDevice() = default;

// Controls are compared in index order, so the lowest-indexed changed control wins; the result is
// -1 when none changed or the device has no controls.
int zuDevice::GetChangedControl() {
    const int count = GetControlCount();
    for (int i = 0; i < count; ++i) {
        int now = 0, before = 0;
        GetControlValue(i, now, false);
        GetControlValue(i, before, true);
        if (now != before) return i;
    }
    return -1;
}

// The most recently constructed manager becomes the one GetInstance returns.
zuInputMgr::zuInputMgr() { s_Instance = this; }

// The instance is cleared only if it still points here, so destroying an older manager does not
// hide a newer one. Devices and player blocks are owned and deleted here.
zuInputMgr::~zuInputMgr() {
    if (s_Instance == this) s_Instance = nullptr;
    for (zuDevice* device : m_Devices) delete device;
    m_Devices.clear();
    ClearBindings();
}

bool zuInputMgr::Initialize() { return true; }

void zuInputMgr::UpdateDevices() {
    for (zuDevice* device : m_Devices) device->Poll();
}

// The control may be -1, and the range is not checked. A player beyond the current slots is
// accepted up to kMaxPlayers.
bool zuInputMgr::AddBinding(int action, int device, int control, int range, int player) {
    if (player < 0 || player >= kMaxPlayers || device < 0 || device >= GetDeviceCount() || control < -1 || action < 0 || action >= kActions)
        return false;
    while (player >= static_cast<int>(m_Players.size())) m_Players.push_back(new InputPlayerBindings);
    // Player blocks are created on demand up to the given player, so binding player 2 first also
    // creates empty blocks for players 0 and 1.
    InputBindingList& list = m_Players[player]->actions[action];
    list.devices.push_back(device);
    list.controls.push_back(control);
    list.ranges.push_back(range);
    // With a positive limit the oldest bindings go first: with a limit of 4, a fifth binding
    // removes the one at position 0. A limit of zero or below disables trimming.
    if (m_MaxBindingsPerAction > 0)
        while (static_cast<int>(list.devices.size()) > m_MaxBindingsPerAction) DropOldest(list);
    return true;
}

// Bad indexes are ignored silently; later bindings shift down one position.
void zuInputMgr::RemoveBinding(int action, int position, int player) {
    if (action < 0 || action >= kActions || player < 0 || player >= static_cast<int>(m_Players.size())) return;
    InputBindingList& list = m_Players[player]->actions[action];
    if (position < 0 || position >= static_cast<int>(list.devices.size())) return;
    list.devices.erase(list.devices.begin() + position);
    list.controls.erase(list.controls.begin() + position);
    list.ranges.erase(list.ranges.begin() + position);
}

// After this, GetBindingCount and GetActionValue give 0 for every player until AddBinding
// recreates the blocks.
void zuInputMgr::ClearBindings() {
    for (InputPlayerBindings* player : m_Players) delete player;
    m_Players.clear();
}

// Only a lower limit trims existing lists, oldest first: going from 4 to 2 drops positions 0 and 1
// of a four-entry list. A limit of zero or below empties every list and then stops AddBinding from
// trimming.
void zuInputMgr::SetMaxBindingsPerAction(int maximum) {
    if (maximum < m_MaxBindingsPerAction) {
        const int keep = maximum < 0 ? 0 : maximum;
        for (InputPlayerBindings* player : m_Players)
            for (InputBindingList& list : player->actions)
                while (static_cast<int>(list.devices.size()) > keep) DropOldest(list);
    }
    m_MaxBindingsPerAction = maximum;
}

// Each binding's raw value becomes a magnitude according to its range. The binding with the
// largest magnitude wins, and its signed value is returned.
int zuInputMgr::GetActionValue(int action, int* kind, int player) {
    if (action < 0 || action >= kActions || player < 0 || player >= static_cast<int>(m_Players.size())) return 0;
    const InputBindingList& list = m_Players[player]->actions[action];
    int result = 0;
    size_t winner = 0;
    for (size_t i = 0; i < list.devices.size(); ++i) {
        zuDevice* device = GetDevice(list.devices[i]);
        int v = 0;
        if (device) device->GetControlValue(list.controls[i], v, false);
        int m = 0;
        // Range 0 takes any direction. Range 1 only takes positive values. Range 2 takes negative
        // values, so an axis at -500 gives magnitude 500 and returns -500. A button pressed at
        // 32768 under range 2 returns -32768, so a button can drive the negative half. A positive
        // axis under range 2 keeps magnitude 0.
        switch (list.ranges[i]) {
        case 0: m = v < 0 ? -v : v; break;
        case 1: m = v > 0 ? v : 0; break;
        case 2:
            if (v < 0) {
                m = -v;
            } else if (device && device->GetControlKind(list.controls[i]) == zuDevice::CONTROL_BUTTON) {
                m = v;
                v = -v;
            }
            break;
        default: break;
        }
        // Strictly greater, so a zero magnitude never wins and the earlier binding wins ties; the
        // result stays 0 when nothing is active.
        if (m > (result < 0 ? -result : result)) {
            result = v;
            winner = i;
        }
    }
    // When no binding won, winner is still 0, so the first binding's kind is reported. kind is
    // left untouched for an empty list or a null pointer.
    if (kind && !list.devices.empty()) {
        zuDevice* device = GetDevice(list.devices[winner]);
        *kind = device ? device->GetControlKind(list.controls[winner]) : 0;
    }
    return result;
}

// An empty string covers bad indexes, a missing device and a control the device cannot name.
std::string zuInputMgr::GetBindingName(int action, int position, int player) {
    if (action < 0 || action >= kActions || player < 0 || player >= static_cast<int>(m_Players.size()))
        return std::string();
    const InputBindingList& list = m_Players[player]->actions[action];
    if (position < 0 || position >= static_cast<int>(list.devices.size())) return std::string();
    zuDevice* device = GetDevice(list.devices[position]);
    std::string name;
    if (!device || !device->GetControlName(list.controls[position], name)) return std::string();
    return name;
}

std::string zuInputMgr::GetDeviceName(int device) {
    zuDevice* d = GetDevice(device);
    return d ? d->m_Name : std::string();
}

// The first device index with a matching type, or -1.
int zuInputMgr::FindDeviceByType(int type) {
    for (int i = 0; i < GetDeviceCount(); ++i)
        if (m_Devices[i]->m_Type == type) return i;
    return -1;
}

int zuInputMgr::FindControl(int device, const std::string& name) {
    zuDevice* d = GetDevice(device);
    return d ? d->FindControl(name) : -1;
}

int zuInputMgr::FindControlByCode(int device, int code) {
    zuDevice* d = GetDevice(device);
    return d ? d->FindControlByCode(code) : -1;
}

int zuInputMgr::GetButtonControl(int device, int button) {
    zuDevice* d = GetDevice(device);
    return d ? d->GetButtonControl(button) : -1;
}

// Devices are checked in index order, so an earlier device wins over a later one that also
// changed.
bool zuInputMgr::CaptureInput(InputCapture& info) {
    for (int i = 0; i < GetDeviceCount(); ++i) {
        zuDevice* device = m_Devices[i];
        const int control = device->GetChangedControl();
        if (control < 0) continue;
        info.deviceIndex = i;
        info.deviceName = device->m_Name;
        info.controlIndex = control;
        // The name and value are reset first, so a failed lookup leaves them empty and 0 rather
        // than stale.
        info.controlName.clear();
        device->GetControlName(control, info.controlName);
        info.value = 0;
        device->GetControlValue(control, info.value, false);
        return true;
    }
    return false;
}

int zuInputMgr::GetBindingCount(int action, int player) const {
    if (action < 0 || action >= kActions || player < 0 || player >= static_cast<int>(m_Players.size())) return 0;
    return static_cast<int>(m_Players[player]->actions[action].devices.size());
}

// Each device element names a device by its index; its controls are checked against that device's
// control count.
void zuInputMgr::ReadBindings(const TiXmlElement* element) {
    if (!element) return;
    // The first binding dropped for each reason is named; the others are
    // counted, so a damaged file gives a few lines, not one per binding.
    int droppedRange = 0, droppedPlayer = 0;
    for (const TiXmlElement* device = element->FirstChildElement("device"); device;
         device = device->NextSiblingElement("device")) {
        int index = -1;
        // A missing index stays -1, GetDevice then yields null and controls is 0, so every control
        // under that element fails the first check.
        zuFileIO::ReadIntChild("index", device, index);
        zuDevice* owner = GetDevice(index);
        const int controls = owner ? owner->GetControlCount() : 0;
        for (const TiXmlElement* control = device->FirstChildElement("control"); control;
             control = control->NextSiblingElement("control")) {
            int code = -1, action = -1, range = 0, player = 0;
            zuFileIO::ReadIntChild("code", control, code);
            zuFileIO::ReadIntChild("action", control, action);
            zuFileIO::ReadIntChild("range", control, range);
            zuFileIO::ReadIntChild("player", control, player);
            // A binding the game cannot use is named in the log, with the
            // number that is out of range; a control the device does not
            // have is one of them.
            if (action < 0 || action >= kActions || code < 0 || code >= controls || range < 0 || range > 2 ||
                !owner) {
                if (droppedRange++ == 0)
                    g_Log.Log("zuInputMgr::ReadBindings - Binding dropped: action %d (0 to %d), device %d (0 to %d), "
                              "control %d (0 to %d), range %d (0 to 2) in data/controls.xml.",
                              action, kActions - 1, index, GetDeviceCount() - 1, code, controls - 1, range);
                continue;
            }
            // The player is checked after the other fields, so a binding bad in both is counted
            // only in droppedRange.
            if (player < 0 || player >= kMaxPlayers) {
                if (droppedPlayer++ == 0)
                    g_Log.Log("zuInputMgr::ReadBindings - Binding of action %d for player %d dropped: players run "
                              "from 0 to %d.",
                              action, player, kMaxPlayers - 1);
                continue;
            }
            // AddBinding's own per-action limit still applies, so when more bindings are read for
            // one action than the limit allows, only the last ones read remain.
            AddBinding(action, index, code, range, player);
        }
    }
    // The total is logged only when more than one binding was dropped; one bad range and one bad
    // player give two named lines plus a total of 2.
    if (droppedRange + droppedPlayer > 1)
        g_Log.Log("zuInputMgr::ReadBindings - %d bindings of data/controls.xml were dropped in all.",
                  droppedRange + droppedPlayer);
}

// Bindings are written player by player, action by action, in position order. Control elements are
// only appended; elements already under the given element are left in place.
void zuInputMgr::WriteBindings(TiXmlElement* element) {
    if (!element) return;
    for (size_t p = 0; p < m_Players.size(); ++p) {
        for (int action = 0; action < kActions; ++action) {
            const InputBindingList& list = m_Players[p]->actions[action];
            for (size_t i = 0; i < list.devices.size(); ++i) {
                TiXmlElement* deviceElement = nullptr;
                // For each binding, this searches device elements linearly for one whose index
                // child matches, so all controls of a device share one element.
                for (TiXmlElement* e = element->FirstChildElement("device"); e; e = e->NextSiblingElement("device")) {
                    int index = -1;
                    if (zuFileIO::ReadIntChild("index", e, index) && index == list.devices[i]) {
                        deviceElement = e;
                        break;
                    }
                }
                // A new device element gets its index and name; ReadBindings reads only the index.
                if (!deviceElement) {
                    deviceElement = zuFileIO::AddElement(element, "device");
                    zuFileIO::WriteIntElement(deviceElement, "index", list.devices[i]);
                    zuFileIO::AddTextElement(deviceElement, "name", GetDeviceName(list.devices[i]));
                }
                TiXmlElement* control = zuFileIO::AddElement(deviceElement, "control");
                zuFileIO::WriteIntElement(control, "code", list.controls[i]);
                std::string name;
                // The name stays empty when the device index no longer resolves.
                if (zuDevice* device = GetDevice(list.devices[i])) device->GetControlName(list.controls[i], name);
                zuFileIO::AddTextElement(control, "name", name);
                zuFileIO::WriteIntElement(control, "action", action);
                zuFileIO::WriteIntElement(control, "range", list.ranges[i]);
                // The player number is the position of the block in m_Players.
                zuFileIO::WriteIntElement(control, "player", static_cast<int>(p));
            }
        }
    }
}
