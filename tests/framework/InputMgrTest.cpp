// Bindings, action values and the bindings file; the devices on the
// platform's input layer driven by pushed SDL events.
#include "framework/input/InputMgrDI.h"
#include "platform/dinput/DInput.h"
#include "tests/framework/FrameworkTestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A device whose controls are set by the test: buttons first, then axes.
class FakeDevice : public zuDevice {
public:
    // One control of the fake device. Its name is used by the name lookups, its kind is returned
    // by GetControlKind, and its value is returned by GetControlValue. Tests write value directly
    // between calls to change what a binding reads.
    struct Control {
        std::string name;
        int kind;
        int value;
    };
    // The name goes into the base class's m_Name. The round-trip test expects "Pad" to be written
    // as this device's name in the bindings file.
    explicit FakeDevice(std::string name, std::vector<Control> controls) : controls(std::move(controls)) {
        m_Name = std::move(name);
    }
    void Poll() override {}
    // An index outside the list fails with false and leaves v as it was. The boolean argument is
    // ignored, so the fake reports the same value whichever reading is asked for.
    bool GetControlValue(int c, int& v, bool) override {
        if (c < 0 || c >= static_cast<int>(controls.size())) return false;
        v = controls[c].value;
        return true;
    }
    // Both name lookups go through FindControl, which gives -1 for an unknown name. An unknown
    // name therefore fails exactly like an out-of-range index: false for the value, kind 0.
    bool GetControlValueByName(const std::string& n, int& v, bool p) override { return GetControlValue(FindControl(n), v, p); }
    int GetControlKind(int c) override { return c < 0 || c >= static_cast<int>(controls.size()) ? 0 : controls[c].kind; }
    int GetControlKindByName(const std::string& n) override { return GetControlKind(FindControl(n)); }
    int GetControlCount() override { return static_cast<int>(controls.size()); }
    bool GetControlName(int c, std::string& n) override {
        if (c < 0 || c >= static_cast<int>(controls.size())) return false;
        n = controls[c].name;
        return true;
    }
    // The fake keeps no control codes and no button mapping, so these two lookups report -1 for
    // every argument.
    int FindControlByCode(int) override { return -1; }
    int FindControl(const std::string& n) override {
        for (size_t i = 0; i < controls.size(); ++i)
            if (controls[i].name == n) return static_cast<int>(i);
        return -1;
    }
    int GetButtonControl(int) override { return -1; }
    std::vector<Control> controls;
};

// Add appends to the base class's device list, so device indices follow the order of the Add
// calls: the first device added is device 0.
class TestInputMgr : public zuInputMgr {
public:
    FakeDevice* Add(FakeDevice* d) {
        m_Devices.push_back(d);
        return d;
    }
    // Number of per-player binding tables the manager has created. Tests use it to see how far a
    // binding for a high player index grew the list.
    size_t PlayerTables() const { return m_Players.size(); }
};

// Device 0 is "Keys" with buttons A and B. Device 1 is "Pad" with button Fire and axes Stick and
// Other. Kind 1 stands for a button and 3 for an axis, which is what the kind out-parameter
// reports in ValueByRangeKind. pad is kept so tests can set control values.
struct Bindings : ::testing::Test {
    TestInputMgr mgr;
    FakeDevice* pad = nullptr;
    void SetUp() override {
        mgr.Add(new FakeDevice("Keys", {{"A", 1, 0}, {"B", 1, 0}}));
        pad = mgr.Add(new FakeDevice("Pad", {{"Fire", 1, 0}, {"Stick", 3, 0}, {"Other", 3, 0}}));
    }
};

// Each case binds action 3 to one Pad control with a range kind and reads the action. A held
// button (32768) reads -32768 under range 2 and +32768 under ranges 1 and 0. An axis at -500 reads
// 0 under range 1 (positive half only), -500 under range 2, and -500 under range 0. At 700, ranges
// 2 and 7 both read 0.
TEST_F(Bindings, ValueByRangeKind) {
    struct Case {
        int control, value, range, expected;
    } cases[] = {
        // A held button: kind 2 reports it negative, kinds 1 and 0 positive.
        {0, 32768, 2, -32768}, {0, 32768, 1, 32768}, {0, 32768, 0, 32768}, {0, 0, 2, 0},
        // An axis at -500.
        {1, -500, 1, 0}, {1, -500, 2, -500}, {1, -500, 0, -500},
        {1, 700, 1, 700}, {1, 700, 2, 0}, {1, 700, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.control << " " << c.value << " " << c.range);
        // Bindings are cleared each round, so only this case's binding contributes to action 3.
        mgr.ClearBindings();
        pad->controls[c.control].value = c.value;
        // The arguments are action, device, control, range and player, as the refusal tests below
        // also show.
        ASSERT_TRUE(mgr.AddBinding(3, 1, c.control, c.range, 0));
        int kind = -1;
        EXPECT_EQ(mgr.GetActionValue(3, &kind, 0), c.expected);
        // The out-parameter receives the kind of the bound control, not the range kind.
        EXPECT_EQ(kind, c.control == 0 ? 1 : 3);
    }
}

// With several bindings on one action, the value of largest magnitude wins. On a tie (400 against
// -400) the earlier binding is kept; -401 beats 400.
TEST_F(Bindings, EqualMagnitudesKeepTheEarlierBinding) {
    pad->controls[1].value = 400;
    pad->controls[2].value = -400;
    mgr.AddBinding(5, 1, 1, 0, 0);
    mgr.AddBinding(5, 1, 2, 0, 0);
    EXPECT_EQ(mgr.GetActionValue(5, nullptr, 0), 400);
    pad->controls[2].value = -401;
    EXPECT_EQ(mgr.GetActionValue(5, nullptr, 0), -401);
}

// Refused: action 64 or -1, device 2 (only devices 0 and 1 exist), control -2, and player -1.
// Control -1 is accepted.
TEST_F(Bindings, RefusalsPlayersAndTheCap) {
    EXPECT_FALSE(mgr.AddBinding(64, 0, 0, 0, 0));
    EXPECT_FALSE(mgr.AddBinding(-1, 0, 0, 0, 0));
    EXPECT_FALSE(mgr.AddBinding(1, 2, 0, 0, 0));
    EXPECT_FALSE(mgr.AddBinding(1, 0, -2, 0, 0));
    EXPECT_FALSE(mgr.AddBinding(1, 0, 0, 0, -1));
    // A binding for player 2 makes tables for players 0 to 2, so player 1 exists with no bindings.
    EXPECT_TRUE(mgr.AddBinding(1, 0, -1, 0, 2));  // creates tables 0, 1 and 2
    EXPECT_EQ(mgr.GetBindingCount(1, 1), 0);
    EXPECT_EQ(mgr.GetBindingCount(1, 2), 1);

    // With the maximum 4, a fifth binding removes the first.
    for (int control = 0; control < 2; ++control) mgr.AddBinding(7, 0, control, 0, 0);
    // Five bindings go to action 7 for player 0: A and B on Keys, then Fire, Stick and Other on
    // Pad. With the cap of 4 the earliest (A) is dropped, leaving B at index 0 and Other at index
    // 3. Index 4 is past the end and gives an empty name.
    for (int control = 0; control < 3; ++control) mgr.AddBinding(7, 1, control, 0, 0);
    ASSERT_EQ(mgr.GetBindingCount(7, 0), 4);
    EXPECT_EQ(mgr.GetBindingName(7, 0, 0), "B");
    EXPECT_EQ(mgr.GetBindingName(7, 3, 0), "Other");
    EXPECT_EQ(mgr.GetBindingName(7, 4, 0), "");

    // Lowering the cap trims existing bindings from the front, so a cap of 1 keeps only the
    // latest, Other. A cap of 0 removes every binding and afterwards imposes no limit, so six
    // bindings of the same control are all kept.
    mgr.SetMaxBindingsPerAction(1);
    EXPECT_EQ(mgr.GetBindingCount(7, 0), 1);
    EXPECT_EQ(mgr.GetBindingName(7, 0, 0), "Other");
    mgr.SetMaxBindingsPerAction(0);
    EXPECT_EQ(mgr.GetBindingCount(7, 0), 0);
    for (int i = 0; i < 6; ++i) mgr.AddBinding(7, 0, 0, 0, 0);
    EXPECT_EQ(mgr.GetBindingCount(7, 0), 6);  // no limit any more

    // With six bindings, valid indices are 0 to 5; index 6 removes nothing.
    mgr.RemoveBinding(7, 6, 0);
    EXPECT_EQ(mgr.GetBindingCount(7, 0), 6);
    mgr.RemoveBinding(7, 0, 0);
    EXPECT_EQ(mgr.GetBindingCount(7, 0), 5);
}

// Pad (device index 1) carries the first binding added and is written first, before Keys. Each
// device element holds its index, its name, and control elements with name and range.
TEST_F(Bindings, FileRoundTripKeepsDeviceOrderOfFirstUse) {
    mgr.AddBinding(2, 1, 2, 1, 0);
    mgr.AddBinding(4, 0, 1, 2, 0);
    mgr.AddBinding(4, 1, 0, 0, 1);
    TiXmlElement root("controls");
    mgr.WriteBindings(&root);

    const TiXmlElement* first = root.FirstChildElement("device");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->FirstChildElement("index")->GetText(), "1");
    EXPECT_STREQ(first->FirstChildElement("name")->GetText(), "Pad");
    const TiXmlElement* control = first->FirstChildElement("control");
    EXPECT_STREQ(control->FirstChildElement("name")->GetText(), "Other");
    EXPECT_STREQ(control->FirstChildElement("range")->GetText(), "1");
    EXPECT_STREQ(first->NextSiblingElement("device")->FirstChildElement("index")->GetText(), "0");

    // Through a file and back.
    TiXmlDocument doc;
    // The tree is printed to text and parsed back, as a file would be. It is read into a fresh
    // manager with the same two devices and written again. The two printouts must match byte for
    // byte, including player 1's binding, so nothing is reordered or lost.
    doc.InsertEndChild(root);
    TiXmlPrinter printer;
    doc.Accept(&printer);
    TiXmlDocument reread;
    reread.Parse(printer.CStr());
    TestInputMgr other;
    other.Add(new FakeDevice("Keys", {{"A", 1, 0}, {"B", 1, 0}}));
    other.Add(new FakeDevice("Pad", {{"Fire", 1, 0}, {"Stick", 3, 0}, {"Other", 3, 0}}));
    other.ReadBindings(reread.FirstChildElement("controls"));
    EXPECT_EQ(other.GetBindingName(2, 0, 0), "Other");
    EXPECT_EQ(other.GetBindingName(4, 0, 0), "B");
    EXPECT_EQ(other.GetBindingName(4, 0, 1), "Fire");
    TiXmlElement again("controls");
    other.WriteBindings(&again);
    TiXmlPrinter p1, p2;
    root.Accept(&p1);
    again.Accept(&p2);
    EXPECT_EQ(std::string(p1.CStr()), std::string(p2.CStr()));
}

// A control element with a name but no code is skipped, as is code -1. Code 2 on Pad becomes a
// binding to Other. The second device element has index 9, which no device has, so its binding for
// action 4 is dropped.
TEST_F(Bindings, ReadSkipsIncompleteControlsAndMissingDevices) {
    TiXmlDocument doc;
    doc.Parse(
        "<controls><device><index>1</index><name>Pad</name>"
        "<control><name>x</name><action>3</action></control>"
        "<control><code>-1</code><action>3</action></control>"
        "<control><code>2</code><action>3</action></control></device>"
        "<device><index>9</index><control><code>0</code><action>4</action></control></device></controls>");
    mgr.ReadBindings(doc.FirstChildElement("controls"));
    EXPECT_EQ(mgr.GetBindingCount(3, 0), 1);
    EXPECT_EQ(mgr.GetBindingName(3, 0, 0), "Other");
    EXPECT_EQ(mgr.GetBindingCount(4, 0), 0);
}

// Players 100000, 2000000000, 4 and -1 are all dropped; only player 3's binding (Keys control 1,
// "B") survives. The log names the first dropped binding and reports the total, 4, in one closing
// line.
TEST_F(Bindings, ReadDropsPlayersBeyondTheCapWithALogLineAndACount) {
    TiXmlDocument doc;
    doc.Parse(
        "<controls><device><index>0</index>"
        "<control><code>0</code><action>1</action><player>100000</player></control>"
        "<control><code>0</code><action>2</action><player>2000000000</player></control>"
        "<control><code>0</code><action>3</action><player>4</player></control>"
        "<control><code>0</code><action>5</action><player>-1</player></control>"
        "<control><code>1</code><action>6</action><player>3</player></control></device></controls>");
    LogCapture log;
    mgr.ReadBindings(doc.FirstChildElement("controls"));
    // Only the kept player-3 binding creates tables (indices 0 to 3), which equals kMaxPlayers.
    // Dropped players do not grow the list.
    EXPECT_EQ(mgr.PlayerTables(), size_t(zuInputMgr::kMaxPlayers));  // made for player 3 alone
    EXPECT_EQ(mgr.GetBindingName(6, 0, 3), "B");
    for (int action : {1, 2, 3, 5}) EXPECT_EQ(mgr.GetBindingCount(action, 0), 0) << action;
    // The first is named, the others counted.
    EXPECT_NE(log.Text().find("for player 100000 dropped"), std::string::npos) << log.Text();
    EXPECT_EQ(log.Text().find("for player 2000000000 dropped"), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("4 bindings of data/controls.xml were dropped in all."), std::string::npos)
        << log.Text();
    // AddBinding refuses the same player limit that ReadBindings applies.
    EXPECT_FALSE(mgr.AddBinding(1, 0, 0, 0, zuInputMgr::kMaxPlayers));
}

// --- the devices of the platform's input layer -------------------------------

void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }

// Each test starts from a reset platform input state and a freshly initialized manager. TearDown
// clears the lost flag and resets again, so one test's simulated input loss does not reach the
// next.
struct Devices : ::testing::Test {
    zuInputMgrDI mgr;
    void SetUp() override {
        dinput::ResetState();
        ASSERT_TRUE(mgr.Initialize());
        mgr.SetWindow(nullptr);
    }
    void TearDown() override {
        dinput::SetInputLost(false);
        dinput::ResetState();
    }
    // Finds the device by type and casts it to the platform device class, which exposes the
    // control layout and product GUID.
    zuDeviceDI* Get(int type) { return static_cast<zuDeviceDI*>(mgr.GetDevice(mgr.FindDeviceByType(type))); }
};

// The expected mouse layout is six controls at byte offsets 0, 4, 8, 12, 13 and 14, in a 16-byte
// state. Codes 1 to 3 give controls 0 to 2, and button 0 gives control 3. Button 3 and index 6
// (past the last control) are reported as absent: -1 and CONTROL_NONE.
TEST_F(Devices, MouseLayoutAndLookups) {
    zuDeviceDI* mouse = Get(zuDevice::TYPE_MOUSE);
    ASSERT_NE(mouse, nullptr);
    ASSERT_EQ(mouse->GetControlCount(), 6);
    const int offsets[] = {0, 4, 8, 12, 13, 14};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(mouse->GetControl(i)->offset, offsets[i]);
    for (int code = 1; code <= 3; ++code) EXPECT_EQ(mouse->FindControlByCode(code), code - 1);
    EXPECT_EQ(mouse->GetStateSize(), 16);
    EXPECT_EQ(mouse->GetButtonControl(0), 3);
    EXPECT_EQ(mouse->GetButtonControl(3), -1);
    EXPECT_EQ(mouse->GetControlKind(0), zuDevice::CONTROL_RELAXIS);
    EXPECT_EQ(mouse->GetControlKind(3), zuDevice::CONTROL_BUTTON);
    EXPECT_EQ(mouse->GetControlKind(6), zuDevice::CONTROL_NONE);

    // Looking up "w" finds the control named "W", so name lookup ignores case. A device index of
    // 99 gives -1 instead of failing elsewhere.
    const int keyboard = mgr.FindDeviceByType(zuDevice::TYPE_KEYBOARD);
    const int w = mgr.FindControl(keyboard, "w");
    ASSERT_GE(w, 0);
    std::string name;
    mgr.GetDevice(keyboard)->GetControlName(w, name);
    EXPECT_EQ(name, "W");
    EXPECT_EQ(mgr.FindControl(99, "w"), -1);

    // The same product again adds nothing.
    const int count = mgr.GetDeviceCount();
    // An instance carrying the mouse's product GUID is recognised as a duplicate, and the device
    // count stays the same.
    DIDEVICEINSTANCEA again{};
    again.guidProduct = mouse->GetProductGuid();
    mgr.AddDevice(&again);
    EXPECT_EQ(mgr.GetDeviceCount(), count);
}

// A poll during input loss resets the device. After that, a relative axis reads 0 after one good
// poll and the motion (7) after the second. Asking for the other reading with the third argument
// true gives 0.
TEST_F(Devices, RelativeAxesNeedTwoPollsAndLossClearsEverything) {
    zuDeviceDI* mouse = Get(zuDevice::TYPE_MOUSE);
    ASSERT_NE(mouse, nullptr);
    dinput::SetInputLost(true);
    mouse->Poll();  // clears the snapshots and the count of good polls
    dinput::SetInputLost(false);

    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = 7;
    Push(e);
    mouse->Poll();
    int value = -1;
    ASSERT_TRUE(mouse->GetControlValue(0, value, false));
    EXPECT_EQ(value, 0);  // one good poll only
    Push(e);
    mouse->Poll();
    mouse->GetControlValue(0, value, false);
    EXPECT_EQ(value, 7);
    mouse->GetControlValue(0, value, true);
    EXPECT_EQ(value, 0);

    // A button pressed since the last poll is the changed control.
    e = SDL_Event{};
    // The left-button press is pushed as an SDL event and picked up by UpdateDevices. CaptureInput
    // then reports the mouse, control 3 and the pressed value 32768.
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    Push(e);
    mgr.UpdateDevices();
    InputCapture info;
    ASSERT_TRUE(mgr.CaptureInput(info));
    EXPECT_EQ(info.deviceIndex, mgr.FindDeviceByType(zuDevice::TYPE_MOUSE));
    EXPECT_EQ(info.controlIndex, 3);
    EXPECT_EQ(info.value, 32768);

    // A second loss zeroes the button in both readings, though it was pressed before.
    dinput::SetInputLost(true);
    mouse->Poll();
    mouse->GetControlValue(3, value, false);
    EXPECT_EQ(value, 0);
    mouse->GetControlValue(3, value, true);
    EXPECT_EQ(value, 0);
}

}  // namespace
