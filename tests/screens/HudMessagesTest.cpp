// The HUD's message list: the five newest on top, bounded texts, and one
// message leaving every five seconds once the list is quiet.
#include "gui/layout/ListBox.h"
#include "tests/screens/HudOverSite.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class HudMessages : public HudOverSite {
protected:
    // Returns null when the HUD has no "MessageList" child, which each test asserts against.
    guiListBox* List() {
        guiListBox* list = nullptr;
        hud->FindChild("MessageList", &list);
        return list;
    }
};

TEST_F(HudMessages, SixMessagesInAFrameLeaveTheFiveNewestFirst) {
    guiListBox* list = List();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->IsVisible()) << "hidden until the first message";
    // Six messages against a limit of five: the first is pushed out and the list holds the newest
    // first, so index 0 is "Message 6" and index 4 is "Message 2".
    for (int i = 1; i <= 6; ++i) EXPECT_TRUE(hud->AddMessage("Message %d", i));
    EXPECT_TRUE(list->IsVisible());
    ASSERT_EQ(list->GetItemCount(), 5);
    ASSERT_EQ(hud->GetMessages().size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(hud->GetMessages()[size_t(i)], "Message " + std::to_string(6 - i));

    // 1023 characters fit; 1024 and an empty text do not.
    const std::string longest(1023, 'm');
    EXPECT_TRUE(hud->AddMessage("%s", longest.c_str()));
    EXPECT_EQ(hud->GetMessages().front(), longest);
    // Neither rejected text changes the newest message or the item count.
    EXPECT_FALSE(hud->AddMessage("%s", std::string(1024, 'm').c_str()));
    EXPECT_FALSE(hud->AddMessage("%s", ""));
    EXPECT_EQ(hud->GetMessages().front(), longest);
    EXPECT_EQ(list->GetItemCount(), 5);
}

TEST_F(HudMessages, OneMessageAgesOutEveryFiveSecondsAndTheListHidesWhenEmpty) {
    guiListBox* list = List();
    ASSERT_NE(list, nullptr);
    hud->AddMessage("first");
    hud->AddMessage("second");
    // 4.0 then 1.5 seconds, 5.5 in all, still leaves both messages; the removal shows only on the
    // following 0.02-second step.
    hud->AgeMessages(4.0f);
    hud->AgeMessages(1.5f);
    EXPECT_EQ(hud->GetMessages().size(), 2u) << "five seconds have only just passed";
    hud->AgeMessages(0.02f);
    ASSERT_EQ(hud->GetMessages().size(), 1u);
    EXPECT_EQ(hud->GetMessages().front(), "second") << "the oldest goes first";
    EXPECT_EQ(list->GetItemCount(), 1);
    EXPECT_TRUE(list->IsVisible());
    // A new message restarts the wait.
    hud->AgeMessages(4.0f);
    // "third" arrives after 4 seconds and restarts the wait, so 4.02 seconds later both messages
    // remain.
    hud->AddMessage("third");
    hud->AgeMessages(4.0f);
    hud->AgeMessages(0.02f);
    EXPECT_EQ(hud->GetMessages().size(), 2u);
    // Each frame of 5.5 plus 0.02 seconds removes one message, so two frames empty the list and
    // hide it.
    for (int frame = 0; frame < 2; ++frame) {
        hud->AgeMessages(5.5f);
        hud->AgeMessages(0.02f);
    }
    EXPECT_TRUE(hud->GetMessages().empty());
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_FALSE(list->IsVisible());
}

}  // namespace
