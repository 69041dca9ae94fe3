/*
 * Runs a combo edit in a headless window and answers its pop-up list from a handler instead of a
 * user. The fixture builds the window, fills the list from parsed XML and gives the combo the
 * focus. A test then installs a handler, through Answer or directly with YModalResponder::Set,
 * before it sends the key or click that opens the list. The number the handler returns is the
 * chosen row, and what it saw of the list is kept for the checks that follow.
 */
#include "gui/standard/YComboEdit.h"

#include "foundation/core/YException.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/standard/YButton.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <string>

// The combo edit through its description, its button, the arrow keys and the list's answers: the
// texts offered, what a chosen row does to the text and caret, and what the user may still type.

namespace
{

using W = YHeadlessWindows;

// Fills a node owned by the caller, so that a test can still look at the node after the combo has
// read it.
void Parse(YXMLNode& node, const std::string& text)
{
    YMemoryStream stream;
    stream.Attach(text.data(), int64_t(text.size()));
    node.LoadXML(stream);
}

class YComboEditTest : public ::testing::Test
{
protected:
    YComboEditTest()
    {
        combo = new YComboEdit(&w.window, YString("Combo"), YString("typed text"));
        // Listening starts before the items are read, and the count is never reset, so a change
        // event from any earlier step shows in the later checks too.
        combo->GetEvent(YControl::kChange).AddListener(&counter, &Counter::OnChanged);
        YStandardWindow::Place(*combo, 10, 10, 200, 24);
        w.Open(300, 100);
        // The arrow keys and typed characters reach the combo through the window's focus.
        combo->SetFocus();
        YXMLNode node;
        Parse(node, R"(<comboedit><items><item text="first"/><item text="second"/><item text="third"/></items></comboedit>)");
        combo->ReadAttributes(node);
    }
    // The handler is shared by all tests and captures this fixture or a test's locals, so it must
    // be replaced before they are gone.
    ~YComboEditTest() override { YModalResponder::Set({}); }

    /// Answers the list with a row (-1: Escape) and records the rows it offered.
    void Answer(int32_t row)
    {
        YModalResponder::Set([this, row](YControl& window) {
            // Any window that asks gets the same row as its answer, but only a menu is recorded.
            // The texts are those of the last menu, while the opening count adds up until a test
            // resets it.
            if (auto* menu = dynamic_cast<YMenu*>(&window))
            {
                offered.clear();
                for (int32_t i = 0; i < menu->GetItemCount(); ++i)
                    offered.push_back(menu->GetItem(i).GetName().ToStdU16());
                ++opened;
            }
            return row;
        });
    }

    struct Counter : YEventListener
    {
        void OnChanged(YControlEventArgs&) { ++changes; }
        int32_t changes = 0;
    };

    YStandardWindow w;
    Counter counter;
    YComboEdit* combo = nullptr;
    std::vector<std::u16string> offered;
    int32_t opened = 0;
};

} // namespace

TEST_F(YComboEditTest, ArrowsAndTheButtonOpenTheListAndAChosenRowReplacesTheText)
{
    struct Case
    {
        const char* name;
        int32_t key;   // 0: the button
        int32_t row;
        const char16_t* text;
    };
    const Case cases[] = {
        {"down chooses the second", YStandardWindow::kDown, 1, u"second"},
        {"up chooses the first", YStandardWindow::kUp, 0, u"first"},
        {"escape keeps the text", YStandardWindow::kDown, -1, u"typed text"},
        {"the button chooses the third", 0, 2, u"third"},
    };
    for (const Case& k : cases)
    {
        combo->SetText(YString("typed text"));
        // Index 8 lies inside the ten characters of "typed text" but beyond the shorter rows:
        // choosing "second" lowers it to 6, "first" or "third" to 5, and Escape leaves 8.
        combo->SetCaretIndex(8);
        // The offered texts are not cleared here, so a count of exactly 1 is what proves they come
        // from this case and not from the one before.
        opened = 0;
        Answer(k.row);
        if (k.key != 0)
            w.Press(k.key);
        else
        {
            const YButton& button = combo->GetMenuButton();
            w.Wait(1000); // past the presses that belong to the last closing menu
            w.Click(button.GetWindowX() + 2, button.GetWindowY() + 2);
        }
        EXPECT_EQ(opened, 1) << k.name;
        ASSERT_EQ(offered.size(), 3u) << k.name;
        EXPECT_EQ(offered[1], u"second") << k.name;
        EXPECT_EQ(combo->GetText().ToStdU16(), k.text) << k.name;
        // The caret keeps its index, lowered to the new length; no change event.
        EXPECT_EQ(combo->GetCaretIndex(), std::min<int32_t>(8, int32_t(std::u16string(k.text).size()))) << k.name;
        EXPECT_EQ(counter.changes, 0) << k.name;
    }
}

TEST_F(YComboEditTest, SpaceTypesASpaceAndReadOnlyListsStillChoose)
{
    Answer(0);
    // Index 5 is just after "typed", so the new space lands beside the existing one and the result
    // has two.
    combo->SetCaretIndex(5);
    W::InjectChar(w.desktop.Handle(w.window), u' ');
    YHeadlessDesktop::Pump();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(combo->GetText().ToStdU16(), u"typed  text");
    combo->SetReadOnly(true);
    const YButton& button = combo->GetMenuButton();
    w.Click(button.GetWindowX() + 2, button.GetWindowY() + 2);
    EXPECT_EQ(combo->GetText().ToStdU16(), u"first");
}

TEST_F(YComboEditTest, ItemsComeFromTheDescriptionAndNeedTheirText)
{
    // The fixture already loaded three rows; a count of 0 shows that reading replaces the list and
    // does not append to it.
    YXMLNode empty;
    Parse(empty, "<comboedit><items/></comboedit>");
    combo->ReadAttributes(empty);
    EXPECT_EQ(combo->GetList().GetItemCount(), 0);
    YXMLNode none;
    Parse(none, "<comboedit/>");
    combo->ReadAttributes(none);
    // The parsed text had no such element, yet the node is expected to hold one after the read:
    // ReadAttributes may alter the node it is given.
    EXPECT_NE(none.FindSubItem(YString::FromLiteral("items")), nullptr);
    EXPECT_EQ(combo->GetList().GetItemCount(), 0);
    YXMLNode missing;
    Parse(missing, R"(<comboedit><items><item text="a"/><item/></items></comboedit>)");
    try
    {
        combo->ReadAttributes(missing);
        // FAIL returns from the test without throwing, so the catch below cannot swallow it.
        FAIL() << "no exception";
    }
    catch (const YException& failure)
    {
        EXPECT_EQ(failure.Message().ToStdU16(), u"Could not find required attribute (text).");
    }
    YString help;
    help = combo->GetHelpInfoText();
    EXPECT_NE(help.ToStdU16().find(u"Combo-edit"), std::u16string::npos);
    EXPECT_NE(help.ToStdU16().find(u"Ctrl+Tab"), std::u16string::npos);
}

TEST_F(YComboEditTest, TheListOpensAtThePointerInsideTheWorkAreaOfItsMonitor)
{
    W::MonitorSetting left, right;
    left.rect = {0, 0, 1920, 1080};
    // These rectangles exclude their right and bottom edges, so 1920 and 1040 become 1919 and 1039
    // in the cases. The work area ends 40 pixels above the monitor's bottom, which tells the two
    // limits apart.
    left.work = {0, 0, 1920, 1040};
    left.primary = true;
    right.rect = {1920, 0, 3200, 1024};
    right.work = {1920, 0, 3200, 1000};
    W::SetMonitors({left, right});
    struct Case
    {
        const char* name;
        YPoint pointer;
        bool atPointer;
        YRect work; // inclusive
    };
    // The corner pointers are 4 pixels from both edges of their work area, too close for a list
    // more than 10 pixels wide. On the first monitor the list must move left although the second
    // one continues to its right.
    const Case cases[] = {
        {"room below and right", {400, 300}, true, {0, 0, 1919, 1039}},
        {"lower right corner of the first monitor", {1915, 1035}, false, {0, 0, 1919, 1039}},
        {"on the second monitor", {2100, 200}, true, {1920, 0, 3199, 999}},
        {"lower right corner of the second monitor", {3195, 995}, false, {1920, 0, 3199, 999}},
    };
    for (const Case& k : cases)
    {
        // Starts inverted, with right below left, so the first assertion fails if the list never
        // opened.
        YRect shown{0, 0, -1, -1};
        YModalResponder::Set([&](YControl& window) {
            w.desktop.ws->GetSystemWindowRect(shown, &window);
            return -1;
        });
        // The pointer is placed first because the list opens there even when a key asks for it.
        W::SetCursorPos(k.pointer.x, k.pointer.y);
        w.Press(YStandardWindow::kDown);
        ASSERT_LE(shown.left, shown.right) << k.name;
        EXPECT_GT(shown.right - shown.left, 10) << k.name;
        if (k.atPointer)
        {
            EXPECT_EQ(shown.left, k.pointer.x) << k.name;
            EXPECT_EQ(shown.top, k.pointer.y) << k.name;
        }
        else
        {
            // Moved left and up by the excess: it ends on the work area's edges.
            EXPECT_EQ(shown.right, k.work.right) << k.name;
            EXPECT_EQ(shown.bottom, k.work.bottom) << k.name;
        }
        EXPECT_GE(shown.left, k.work.left) << k.name;
        EXPECT_GE(shown.top, k.work.top) << k.name;
        EXPECT_LE(shown.right, k.work.right) << k.name;
        EXPECT_LE(shown.bottom, k.work.bottom) << k.name;
        EXPECT_EQ(combo->GetText().ToStdU16(), u"typed text") << k.name;
    }
}
