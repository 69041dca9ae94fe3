#include "gui/controls/YControl.h"

#include "gui/captions/YCaption.h"
#include "gui/controls/YControlEvent.h"
#include "gui/controls/YControlListener.h"
#include "gui/shared/controls/YInformationViewer.h"
#include "gui/shared/controls/YTextViewer.h"
#include "gui/standard/YLabel.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/menus/YMenu.h"
#include "tests/gui/detail/YHeadlessDesktop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A control explains itself: its help text, its ancestors' or its children's entries, reached by
// F1, Control+H and the right click's one-entry menu, shown in the information dialog "Help".

namespace
{

using W = YHeadlessWindows;

const std::string kTagSets =
    "<tagset name=\"name\"><l1><cred></tagset><tagset name=\"shortcut\"><p><cgreen></tagset>"
    "<tagset name=\"shortcutnop\"><cgreen></tagset><tagset name=\"control\"><cgreen></tagset>"
    "<tagset name=\"value\"><cgreen></tagset><tagset name=\"reference\"><cred><i></tagset>"
    "<tagset name=\"symbol\"><cgreen></tagset><tagset name=\"example\"><i></tagset>"
    "<tagset name=\"range\"><cgreen></tagset><tagset name=\"module\"><b><cred></tagset>";
const std::string kF1Tail =
    "<p/><p><i><cgreen>Move mouse cursor on a control and press F1 to get detailed info about it. If the F1 key is "
    "captured by another application, try using Ctrl+F1 or Ctrl+H.</cgreen></i>";

std::string Text(const YString& s)
{
    std::string out;
    for (char16_t c : s.ToStdU16())
        out.push_back(static_cast<char>(c));
    return out;
}

std::string Markup(YControl& control)
{
    return Text(YControl::BuildHelpMarkup(nullptr, 0, &control));
}

/// What the modal windows showed: menus' rows, dialogs' titles, and whether a dialog's message
/// was styled text. Menus are answered with menuAnswer, dialogs closed.
struct Seen
{
    std::vector<std::string> menuRows;
    std::vector<std::string> titles;
    int32_t styled = 0;
    int32_t menuAnswer = 0;
};

class YControlHelpTest : public ::testing::Test
{
protected:
    YControlHelpTest()
    {
        // A window of 300 x 200 at (100, 100): two buttons and a panel holding a knob.
        left = new YProbeControl(&window, "left");
        YHeadlessDesktop::Place(*left, 10, 10, 80, 40);
        right = new YProbeControl(&window, "right");
        YHeadlessDesktop::Place(*right, 100, 10, 80, 40);
        panel = new YProbeControl(&window, "panel");
        YHeadlessDesktop::Place(*panel, 10, 100, 200, 80);
        knob = new YProbeControl(panel, "knob");
        YHeadlessDesktop::Place(*knob, 5, 5, 50, 30);
        YHeadlessDesktop::Open(window, 100, 100, 300, 200);
        m_previous = YModalResponder::Set([this](YControl& modal) {
            if (auto* menu = dynamic_cast<YMenu*>(&modal))
            {
                for (int32_t i = 0; i < menu->GetItemCount(); ++i)
                    seen.menuRows.push_back(Text(menu->GetItem(i).GetName()) + "|" +
                                            Text(menu->GetItem(i).GetDescription()));
                return seen.menuAnswer;
            }
            if (auto* help = dynamic_cast<YInformationViewer*>(&modal))
            {
                seen.titles.push_back(Text(help->GetTitle()));
                const YSharedCaption message = help->GetViewer()->GetLabel()->GetCaption(nullptr, YSize{0, 0});
                if (message && (message->GetContentFlags() & YCaption::kStml) != 0 &&
                    message->GetStmlDocument() != nullptr)
                    ++seen.styled;
            }
            return -1;
        });
    }
    ~YControlHelpTest() override { YModalResponder::Set(std::move(m_previous)); }

    void RightClick(int32_t x, int32_t y)
    {
        // A while after the last one: presses within 100 ms of a closing menu belong to it.
        m_now += 1000;
        YMillisecondClock::SetTestTime(m_now);
        desktop.Mouse(window, W::WM_RBUTTONDOWN, x, y);
        desktop.Mouse(window, W::WM_RBUTTONUP, x, y);
    }
    /// A key pressed with the mouse at a point of the window.
    void KeyAt(int32_t key, int32_t x, int32_t y)
    {
        W::SetCursorPos(100 + x, 100 + y);
        desktop.Press(window, key);
    }

    YHeadlessDesktop desktop;
    YProbeControl window{nullptr, "Main"};
    YProbeControl* left = nullptr;
    YProbeControl* right = nullptr;
    YProbeControl* panel = nullptr;
    YProbeControl* knob = nullptr;
    Seen seen;
    YModalResponder::Function m_previous;
    uint32_t m_now = 2000000;
};

TEST_F(YControlHelpTest, AHelpTextAloneIsShownWithoutTheF1Sentence)
{
    left->SetHelp(YString("Saves the preset."));
    EXPECT_EQ(Markup(*left), kTagSets + "<p><s/>Saves the preset.");
}

TEST_F(YControlHelpTest, AControlThatUsesItsParentsHelpShowsThePanelsText)
{
    panel->SetHelp(YString("The compressor."));
    knob->SetFlag(YControlFlag::UseParentHelp, true);
    // The panel's entry of its knob is empty, so the panel's own help has no entries either.
    EXPECT_EQ(Markup(*knob), kTagSets + "<p><s/>The compressor.");
    EXPECT_EQ(Markup(*panel), kTagSets + "<p><s/>The compressor.");
}

TEST_F(YControlHelpTest, ChildrensEntriesAreFollowedByTheF1Sentence)
{
    // The window has no text of its own: its visible children's entries in order, a hidden
    // child's and one without an entry left out, a child's children standing in for it when
    // it gives its children's entries; a tool-bar element's text first.
    left->SetHelp(YString("Left."));
    right->SetHelp(YString("Right."));
    panel->SetHelp(YString("Panel."));
    knob->SetHelp(YString("Knob."));
    YControlListener element;
    element.help = YString("Tool.");
    window.AddListener(&element);
    EXPECT_EQ(Markup(window), kTagSets + "<p><s/><left>Tool.<p><s/><left>Left.<p><s/><left>Right.<p><s/><left>Panel." +
                                  kF1Tail);
    right->SetVisible(false);
    panel->SetFlag(YControlFlag::HelpWithChildren, true);
    left->SetFlag(YControlFlag::HelpEntry, false);
    element.showsHelp = false;
    EXPECT_EQ(Markup(window), kTagSets + "<p><s/><left>Knob." + kF1Tail);
    window.SetFlag(YControlFlag::ToolBarHelp, false);
    element.showsHelp = true;
    EXPECT_EQ(Markup(window), kTagSets + "<p><s/><left>Knob." + kF1Tail);
}

TEST_F(YControlHelpTest, NothingIsShownWithoutATextOrEntries)
{
    EXPECT_EQ(Markup(window), "");
    YControl::ShowHelp(nullptr, 0, &window);
    YControl::ShowHelp(nullptr, 0, nullptr);
    EXPECT_TRUE(seen.titles.empty());
}

TEST_F(YControlHelpTest, F1AndControlHShowTheHelpOfTheControlUnderTheMouse)
{
    window.SetFlag(YControlFlag::F1Help, true);
    knob->SetHelp(YString("Knob."));
    KeyAt(112, 20, 110); // over the knob (panel (10, 100) + knob (5, 5))
    ASSERT_EQ(seen.titles, (std::vector<std::string>{"Help"}));
    EXPECT_EQ(seen.styled, 1);
    // Control+H over the window's empty area asks for the window's help: it has no text, and its
    // children give no entries (the knob's is the panel's child's), so nothing is shown.
    W::SetKeyState(0x11, true);
    KeyAt(72, 250, 20);
    W::SetKeyState(0x11, false);
    EXPECT_EQ(seen.titles.size(), 1u);
    // H alone is no help key; F1 over a transparent knob shows the panel below it.
    KeyAt(72, 20, 110);
    EXPECT_EQ(seen.titles.size(), 1u);
    knob->SetFlag(YControlFlag::Transparent, true);
    panel->SetHelp(YString("Panel."));
    KeyAt(112, 20, 110);
    EXPECT_EQ(seen.titles.size(), 2u);
    // Without F1 help the key does nothing.
    window.SetFlag(YControlFlag::F1Help, false);
    KeyAt(112, 20, 110);
    EXPECT_EQ(seen.titles.size(), 2u);
}

TEST_F(YControlHelpTest, ARightClickOffersTheHelpMenuUnlessTheControlUsesTheClick)
{
    left->SetHelp(YString("Left."));
    RightClick(20, 20);
    EXPECT_EQ(seen.menuRows, (std::vector<std::string>{"Help|Displays information about the control."}));
    EXPECT_EQ(seen.titles, (std::vector<std::string>{"Help"}));
    // Cancelled, the menu shows nothing.
    seen.menuAnswer = -1;
    RightClick(20, 20);
    EXPECT_EQ(seen.menuRows.size(), 2u);
    EXPECT_EQ(seen.titles.size(), 1u);
    // A control whose right click has a handler keeps its click: no menu.
    struct Handler : YEventListener
    {
        void OnClick(YControlEventArgs&) { ++clicks; }
        int32_t clicks = 0;
    } handler;
    left->GetEvent(YControl::kRightClick).AddListener(&handler, &Handler::OnClick);
    RightClick(20, 20);
    EXPECT_EQ(seen.menuRows.size(), 2u);
    EXPECT_EQ(handler.clicks, 1);
    // Nor does a control without help text, or the window itself.
    window.SetHelp(YString("Main."));
    RightClick(150, 30);
    RightClick(250, 20);
    EXPECT_EQ(seen.menuRows.size(), 2u);
}

} // namespace
