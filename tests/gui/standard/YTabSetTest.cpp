#include "gui/standard/YTabSet.h"

#include "gui/description/YGuiTypeRegistry.h"
#include "gui/menus/YMenu.h"
#include "gui/menus/YMenuItem.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YRepeaterButton.h"
#include "runtime/events/YFilteredEvent.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

// The tab set in a painted window, driven by injected clicks and keys: which tab each input
// selects, which page shows, how many change events it posts, where the tabs lie in the fitting
// and the scrolling form, a tab switched off dimmed, a page torn out into its own window and put
// back, keys handed to the page's shortcuts, and the selection kept in the window state.

namespace
{

using S = YStandardTestStyle;
constexpr int32_t kMetricDefLayoutSpace = 4;

/// A page that fills the area under the strip.
YControl* Page(YControl& parent, const char* name)
{
    auto* page = new YControl(&parent, YString(name));
    page->SetMinimalClientSize(60, 40);
    return page;
}

class YTabSetTest : public ::testing::Test
{
protected:
    /// Tab decorations of 6 pixels on each side, without overlap, and the default layout gap of 1
    /// beside the scroll buttons.
    YTabSetTest()
    {
        w.style.SetMetric(kMetricDefLayoutSpace, 1);
        w.style.SetMetric(YTabSet::kMetricLeftSize, 6);
        w.style.SetMetric(YTabSet::kMetricRightSize, 6);
        w.style.SetMetric(YTabSet::kMetricOverlapSize, 0);
    }
    /// A tab set of the form, its tabs named by the texts, each with a page below it.
    void Build(bool fitAll, const std::vector<const char*>& names, int32_t width = 300)
    {
        tabs = new YTabSet(&w.window, YString("tabs"), fitAll);
        tabs->GetEvent(YControl::kChange).AddListener(&changes, &YEventCounter::On);
        for (const char* name : names)
        {
            pages.push_back(Page(w.window, name));
            tabs->AddItem(MakeSharedCaption(YString(name), 25), pages.back());
            YStandardWindow::Place(*pages.back(), 10, 50, width, 100);
        }
        YStandardWindow::Place(*tabs, 10, 10, width, 30);
        w.Open(width + 20, 170);
    }
    /// The window x and y of a point inside a tab.
    YPoint InTab(int32_t position)
    {
        const YRect r = tabs->GetButtonRect(position);
        return {tabs->GetWindowX() + (r.left + r.right) / 2, tabs->GetWindowY() + (r.top + r.bottom) / 2};
    }
    void ClickTab(int32_t position)
    {
        const YPoint p = InTab(position);
        w.Wait(1000);
        w.Click(p.x, p.y);
        w.Wait(1000);
    }
    std::vector<bool> Shown() const
    {
        std::vector<bool> shown;
        for (const YControl* page : pages)
            shown.push_back(page->IsVisible());
        return shown;
    }

    /// The owner's byte of a tab's switch, kept beyond the window.
    int8_t enableByte = 0;
    YStandardWindow w;
    YEventCounter changes;
    YTabSet* tabs = nullptr;
    std::vector<YControl*> pages;
};

} // namespace

TEST_F(YTabSetTest, ClicksAndArrowsSelectTabsShowTheirPagesAndPostOneChangeEach)
{
    Build(true, {"One", "Two", "Three"});
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
    struct Step
    {
        const char* input;
        int32_t tab;
        int32_t selected;
        int32_t changes;
    };
    const Step steps[] = {
        {"click", 1, 1, 1}, {"click", 2, 2, 2}, {"right", -1, 2, 2}, {"left", -1, 1, 3},
        {"left", -1, 0, 4}, {"left", -1, 0, 4}, {"click", 0, 0, 4}, {"right", -1, 1, 5},
    };
    for (const Step& s : steps)
    {
        if (std::string(s.input) == "click")
            ClickTab(s.tab);
        else
            w.Press(std::string(s.input) == "left" ? YStandardWindow::kLeft : YStandardWindow::kRight);
        EXPECT_EQ(tabs->GetSelected(), s.selected) << s.input << " " << s.tab;
        EXPECT_EQ(changes.count, s.changes) << s.input << " " << s.tab;
        for (int32_t p = 0; p < 3; ++p)
            EXPECT_EQ(pages[p]->IsVisible(), p == s.selected) << s.input << " " << s.tab;
    }
    // The selected tab is painted in the selected shape over the whole height, the others not.
    w.Paint();
    w.SavePng("tab-set-fitting");
    const YPoint second = InTab(1), first = InTab(0);
    EXPECT_EQ(w.Pixel(second.x, tabs->GetWindowY() + 1), S::kSelectedTabColour & 0xFFFFFFu);
    EXPECT_EQ(w.Pixel(first.x, tabs->GetWindowY() + 1), S::kTabColour & 0xFFFFFFu);
}

TEST_F(YTabSetTest, TheFittingFormHandsTheFreeWidthOutFromTheFirstTab)
{
    Build(true, {"A", "B", "C", "D"});
    EXPECT_FALSE(tabs->GetLeftButton()->IsVisible());
    EXPECT_FALSE(tabs->GetRightButton()->IsVisible());
    const YRect strip = tabs->GetStripRect();
    const int32_t e = 12, s = 12;
    int32_t sum = 0;
    for (int32_t p = 0; p < 4; ++p)
        sum += s + tabs->GetItem(p).width;
    // Size the strip so that 10 pixels are left over: 2, 2, 3, 3.
    tabs->SetSize(tabs->GetWidth() + (sum + 10) - (strip.right - strip.left), tabs->GetHeight());
    tabs->Arrange();
    const std::vector<int32_t> expected{2, 2, 3, 3};
    int32_t left = tabs->GetStripRect().left;
    for (int32_t p = 0; p < 4; ++p)
    {
        const YRect r = tabs->GetButtonRect(p);
        EXPECT_EQ(r.left, left) << p;
        EXPECT_EQ(r.right - r.left, e + tabs->GetItem(p).width + expected[p]) << p;
        left = r.right - (e - s);
    }
    EXPECT_EQ(tabs->GetButtonRect(3).right, tabs->GetStripRect().right + (e - s));
}

TEST_F(YTabSetTest, TheScrollingFormKeepsTheSelectedTabInViewAndItsButtonsScroll)
{
    Build(false, {"First tab", "Second tab", "Third tab", "Fourth tab", "Fifth tab", "Sixth tab"}, 200);
    EXPECT_TRUE(tabs->GetLeftButton()->IsVisible());
    EXPECT_TRUE(tabs->GetRightButton()->IsVisible());
    EXPECT_FALSE(tabs->GetLeftButton()->IsEnabled());
    EXPECT_TRUE(tabs->GetRightButton()->IsEnabled());
    EXPECT_EQ(tabs->GetScrollOffset(), 0);
    const YRect strip = tabs->GetStripRect();
    // Selecting a tab right of the strip brings its right edge to the strip's right edge.
    for (int32_t p : {3, 5})
    {
        tabs->SelectPosition(p, true);
        const YRect r = tabs->GetButtonRect(p);
        EXPECT_EQ(r.right, strip.right) << p;
    }
    EXPECT_TRUE(tabs->GetLeftButton()->IsEnabled());
    EXPECT_FALSE(tabs->GetRightButton()->IsEnabled());
    // Back to a tab left of the strip: its left edge comes to the strip's left edge.
    tabs->SelectPosition(1, true);
    EXPECT_EQ(tabs->GetButtonRect(1).left, strip.left);
    EXPECT_EQ(changes.count, 0); // posted, run by the queue
    YHeadlessDesktop::Pump();
    EXPECT_EQ(changes.count, 3);
    // The left arrow scrolls back one tab at a time to the start.
    const YRect left = tabs->GetLeftButton()->GetControlRect();
    (void)left;
    YControlEventArgs none;
    for (int32_t i = 0; i < 4; ++i)
        tabs->GetLeftButton()->GetClickEvent().ExecuteImmediately(none);
    EXPECT_EQ(tabs->GetScrollOffset(), 0);
    w.Paint();
    w.SavePng("tab-set-scrolling");
    // Growing the strip takes back the offset so that the last tab ends at its right edge.
    tabs->SelectPosition(5, false);
    EXPECT_GT(tabs->GetScrollOffset(), 0);
    tabs->SetSize(2000, tabs->GetHeight());
    tabs->Arrange();
    tabs->ScrollToItem(5);
    EXPECT_EQ(tabs->GetScrollOffset(), 0);
}

TEST_F(YTabSetTest, ATabSwitchedOffIsDimmedAndADoubleClickOrItsButtonSwitchesIt)
{
    Build(true, {"Drive", "Tone"});
    int8_t& enabled = enableByte;
    tabs->GetItem(1).enableValue = &enabled;
    YEventCounter enableChanges;
    tabs->enableChangedEvent.AddListener(&enableChanges, &YEventCounter::On);
    w.window.Realize();
    ASSERT_NE(tabs->GetItem(1).enableButton, nullptr);
    EXPECT_TRUE(tabs->GetItem(1).enableButton->IsVisible());
    EXPECT_FALSE(tabs->GetItem(1).enableButton->IsSwitched());
    EXPECT_EQ(tabs->GetItem(1).dimmedCaption->GetTextOpacity(), 80);
    EXPECT_EQ(tabs->GetItem(1).dimmedCaption->GetImageOpacity(), 80);
    EXPECT_EQ(tabs->GetItem(1).caption->GetTextOpacity(), 255);
    // The dimmed caption paints fainter than the same tab switched on.
    const YRect r = tabs->GetButtonRect(1);
    const YRect area{tabs->GetWindowX() + r.left, tabs->GetWindowY() + r.top, tabs->GetWindowX() + r.right - 30,
                     tabs->GetWindowY() + r.bottom};
    const auto darkest = [&] {
        int32_t least = 255 * 3;
        for (int32_t y = area.top; y <= area.bottom; ++y)
            for (int32_t x = area.left; x <= area.right; ++x)
            {
                const uint32_t c = w.Pixel(x, y);
                least = std::min<int32_t>(least, int32_t((c >> 16) & 255) + int32_t((c >> 8) & 255) + int32_t(c & 255));
            }
        return least;
    };
    w.Paint();
    w.SavePng("tab-set-dimmed");
    const int32_t dimmed = darkest();
    // A double click on the tab switches it on and tells it once.
    const YPoint p = InTab(1);
    w.Wait(1000);
    w.Click(p.x - 20, p.y);
    w.Click(p.x - 20, p.y);
    YHeadlessDesktop::Pump();
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(enableChanges.count, 1);
    w.Paint();
    w.SavePng("tab-set-switched-on");
    EXPECT_LT(darkest(), dimmed);
    // Its enable button switches it off again.
    w.Wait(1000);
    tabs->GetItem(1).enableButton->Click(YPoint{0, 0});
    YHeadlessDesktop::Pump();
    EXPECT_EQ(enabled, 0);
    EXPECT_EQ(enableChanges.count, 2);
    // A double click on a tab without a switch selects it like a click.
    const YPoint q = InTab(0);
    w.Click(q.x, q.y);
    w.Click(q.x, q.y);
    EXPECT_EQ(tabs->GetSelected(), 0);
}

TEST(YTabSet, AWindowSizedToItsContentOrRefittedFollowsTheSelectedPage)
{
    struct Window : YTabSetTest
    {
        void TestBody() override {}
        using YTabSetTest::Build, YTabSetTest::ClickTab, YTabSetTest::w, YTabSetTest::pages, YTabSetTest::tabs;
    };
    // The second page is 100 pixels wider than the first; the window measures its shown pages.
    struct Case
    {
        bool sizesToContent;
        bool refit;
        int32_t minimalGrowth;
        int32_t widthGrowth;
    };
    for (const Case c : {Case{true, false, 100, 100}, Case{false, true, 100, 0}, Case{false, false, 0, 0}})
    {
        SCOPED_TRACE(testing::Message() << "sizes to content " << c.sizesToContent << ", refit " << c.refit);
        Window t;
        YControl& window = t.w.window;
        t.Build(true, {"One", "Two"});
        YStandardWindow::Place(*t.pages[1], 10, 50, 400, 100);
        t.tabs->refitWindowOnChange = c.refit;
        window.SetFlag(YControlFlag::IncludePositionedChildren, true);
        window.SetFlag(YControlFlag::AutoDetectMinimalWidth, true);
        window.SetFlag(YControlFlag::AutoSize, c.sizesToContent);
        window.SetFlag(YControlFlag::WidthFollowsMinimal, c.sizesToContent);
        window.ComputeMinimalSize();
        const int32_t minimal = window.GetMinimalWidth(), width = window.GetWidth();
        t.ClickTab(1);
        ASSERT_EQ(t.tabs->GetSelected(), 1);
        EXPECT_EQ(window.GetMinimalWidth() - minimal, c.minimalGrowth);
        EXPECT_EQ(window.GetWidth() - width, c.widthGrowth);
        t.ClickTab(0);
        EXPECT_EQ(window.GetMinimalWidth(), minimal) << "back to the narrow page";
    }
}

TEST(YTabSet, AWindowSizedToItsContentShrinksBackToASmallerPageInBothDirections)
{
    struct Window : YTabSetTest
    {
        void TestBody() override {}
        using YTabSetTest::Build, YTabSetTest::ClickTab, YTabSetTest::w, YTabSetTest::pages, YTabSetTest::tabs;
    };
    // Only the width follows the content; the taller second page grows the window's height, and
    // going back to the first page finds the window's size anew, so the height shrinks too.
    Window t;
    YControl& window = t.w.window;
    t.Build(true, {"One", "Two"});
    YStandardWindow::Place(*t.pages[1], 10, 50, 400, 200);
    window.SetFlag(YControlFlag::IncludePositionedChildren, true);
    window.SetFlag(YControlFlag::AutoDetectMinimalWidth, true);
    window.SetFlag(YControlFlag::AutoDetectMinimalHeight, true);
    window.SetFlag(YControlFlag::AutoSize, true);
    window.SetFlag(YControlFlag::WidthFollowsMinimal, true);
    window.ComputeMinimalSize();
    const int32_t width = window.GetWidth(), minimalHeight = window.GetMinimalHeight();
    ASSERT_GT(window.GetHeight(), minimalHeight) << "opened taller than its content";
    t.ClickTab(1);
    EXPECT_EQ(window.GetWidth() - width, 100);
    EXPECT_EQ(window.GetHeight(), minimalHeight + 100);
    t.ClickTab(0);
    EXPECT_EQ(window.GetWidth(), width);
    EXPECT_EQ(window.GetHeight(), minimalHeight) << "the first page's height, not the taller page's";
    // Once the shown window is realized its size is settled: an ordinary layout keeps the height.
    window.SetSize(width, minimalHeight + 30);
    window.ComputeMinimalSize();
    EXPECT_EQ(window.GetHeight(), minimalHeight + 30);
}

TEST_F(YTabSetTest, APageTornOutFloatsInItsOwnWindowAndComesBack)
{
    Build(true, {"One", "Two"});
    tabs->popUpTabs = true;
    // Control and a click on the second tab tears its page out; the selection stays.
    YStandardWindow::Hold(YStandardWindow::kControlKey, true);
    ClickTab(1);
    YStandardWindow::Hold(YStandardWindow::kControlKey, false);
    EXPECT_TRUE(tabs->GetItem(1).placement.IsFloating());
    EXPECT_TRUE(pages[1]->IsRoot());
    EXPECT_EQ(tabs->GetSelected(), 0);
    // Selecting it raises its window instead.
    ClickTab(1);
    EXPECT_EQ(tabs->GetSelected(), 0);
    EXPECT_TRUE(pages[1]->IsRoot());
    // Control and a click again puts it back where it was; then a click shows it in place.
    YStandardWindow::Hold(YStandardWindow::kControlKey, true);
    ClickTab(1);
    YStandardWindow::Hold(YStandardWindow::kControlKey, false);
    EXPECT_FALSE(tabs->GetItem(1).placement.IsFloating());
    EXPECT_EQ(pages[1]->GetParent(), &w.window);
    EXPECT_FALSE(pages[1]->IsVisible());
    ClickTab(1);
    EXPECT_EQ(tabs->GetSelected(), 1);
    EXPECT_TRUE(pages[1]->IsVisible());
    // Without pop-up tabs nothing tears out.
    tabs->popUpTabs = false;
    EXPECT_FALSE(tabs->PopUpTab(0));
}

TEST_F(YTabSetTest, KeysGoToTheSelectedPagesShortcutsWithTheTabSetAsSender)
{
    struct Keys : YEventListener
    {
        void OnKey(YFilteredEventArgs& args) { senders.push_back(reinterpret_cast<YControl*>(args.word1)); }
        std::vector<YControl*> senders;
    } keys;
    Build(true, {"One", "Two"});
    using Shortcut = YFilteredEventHandler<YFilteredEventArgs>;
    pages[1]->GetShortcutEvent().AddHandler(Shortcut::Make('S', 0x10, false, 0, 1, 0, &keys, &Keys::OnKey));
    ClickTab(0);
    YStandardWindow::Hold(YStandardWindow::kControlKey, true);
    w.Press('S');
    EXPECT_TRUE(keys.senders.empty()); // the page is not the selected one
    YStandardWindow::Hold(YStandardWindow::kControlKey, false);
    ClickTab(1);
    YStandardWindow::Hold(YStandardWindow::kControlKey, true);
    w.Press('S');
    YStandardWindow::Hold(YStandardWindow::kControlKey, false);
    EXPECT_EQ(keys.senders, (std::vector<YControl*>{tabs}));
    pages[1]->GetShortcutEvent().RemoveHandlersOf(&keys);
}

TEST_F(YTabSetTest, AKeyUpIsThePagesOnlyWhenABindingTakesItsWholeModifierByte)
{
    // The tab set's own handling records the key-ups its page's shortcuts left to it.
    struct RecordingTabSet : YTabSet
    {
        using YTabSet::YTabSet;
        int32_t OnEvent(YControlEvent& event) override
        {
            if (event.kind == YControlEvent::kKeyUp && event.code == 'S')
                ++keyUps;
            return YTabSet::OnEvent(event);
        }
        int keyUps = 0;
    };
    auto* recording = new RecordingTabSet(&w.window, YString("tabs"), true);
    tabs = recording;
    for (const char* name : {"One", "Two"})
    {
        pages.push_back(Page(w.window, name));
        tabs->AddItem(MakeSharedCaption(YString(name), 25), pages.back());
        YStandardWindow::Place(*pages.back(), 10, 50, 300, 100);
    }
    YStandardWindow::Place(*tabs, 10, 10, 300, 30);
    w.Open(320, 170);
    struct Keys : YEventListener
    {
        void OnKey(YFilteredEventArgs&) {}
    } keys;
    using Shortcut = YFilteredEventHandler<YFilteredEventArgs>;
    pages[1]->GetShortcutEvent().AddHandler(Shortcut::Make('S', 0x10, false, 0, 1, 0, &keys, &Keys::OnKey));
    ClickTab(1);
    ASSERT_EQ(tabs->GetSelected(), 1);
    constexpr int32_t kLeftButton = 0x01;
    const struct
    {
        bool leftButtonHeld;
        int keyUpsLeftToTheTabSet;
    } cases[] = {{false, 0}, {true, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.leftButtonHeld ? "left button held" : "no button");
        recording->keyUps = 0;
        YStandardWindow::Hold(YStandardWindow::kControlKey, true);
        YStandardWindow::Hold(kLeftButton, c.leftButtonHeld);
        w.Key('S', false);
        YStandardWindow::Hold(kLeftButton, false);
        YStandardWindow::Hold(YStandardWindow::kControlKey, false);
        EXPECT_EQ(recording->keyUps, c.keyUpsLeftToTheTabSet);
    }
    pages[1]->GetShortcutEvent().RemoveHandlersOf(&keys);
}

TEST_F(YTabSetTest, TheWindowStateKeepsTheSelectionHeldToTheTabs)
{
    Build(true, {"One", "Two", "Three"});
    tabs->SelectPosition(1, false);
    YXMLNode stored;
    ASSERT_TRUE(tabs->StoreWindowState(stored));
    ASSERT_TRUE(stored.HasAttribute(YHashedName(YString("selected"))));
    EXPECT_EQ(stored.GetAttribute().GetInt(), 1);
    struct Case
    {
        YVariant value;
        int32_t selected;
    };
    const Case cases[] = {{YVariant(7), 2}, {YVariant(-3), 0}, {YVariant(1), 1},
                          {YVariant(std::numeric_limits<double>::quiet_NaN()), 0}, {YVariant(1e300), 0}};
    // Stored numbers that no int holds read as -2^31: the first tab.
    for (const Case& c : cases)
    {
        YXMLNode state;
        state.SetAttribute(YHashedName(YString("selected")), c.value);
        tabs->LoadWindowState(state);
        EXPECT_EQ(tabs->GetSelected(), c.selected) << c.selected;
        for (int32_t p = 0; p < 3; ++p)
            EXPECT_EQ(pages[p]->IsVisible(), p == c.selected);
    }
    YHeadlessDesktop::Pump();
    EXPECT_EQ(changes.count, 0);
    // A tab set without tabs ignores a stored selection.
    YTabSet empty(nullptr, YString("empty"), true);
    YXMLNode state;
    state.SetAttribute(YHashedName(YString("selected")), YVariant(2));
    empty.LoadWindowState(state);
    EXPECT_EQ(empty.GetSelected(), 0);
}

TEST_F(YTabSetTest, TheScrollingFormsMenuListsTheTabsInDisplayOrder)
{
    Build(false, {"One", "Two", "Three"});
    YArray<int32_t> order;
    for (int32_t index : {2, 0, 1})
        order.Add(index);
    tabs->SetOrder(order);
    tabs->ShowContextMenu();
    YMenu* const menu = tabs->GetContextMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetItemCount(), 3);
    const char* names[] = {"Three", "One", "Two"};
    for (int32_t p = 0; p < 3; ++p)
    {
        EXPECT_EQ(YStandardWindow::Narrow(menu->GetItem(p).GetName()), names[p]);
        EXPECT_EQ(menu->GetItem(p).GetValue(), uint64_t(p));
    }
    // Closing it without a choice changes nothing; choosing a row selects it and posts one change.
    menu->CloseChain(YMenu::kCancelled);
    YHeadlessDesktop::Pump();
    EXPECT_EQ(changes.count, 0);
    tabs->ShowContextMenu();
    tabs->GetContextMenu()->SetSelected(2, false);
    tabs->GetContextMenu()->ExecuteSelected();
    YHeadlessDesktop::Pump(); // the menu's close event
    YHeadlessDesktop::Pump(); // the change it posts
    EXPECT_EQ(tabs->GetSelected(), 2);
    EXPECT_TRUE(pages[1]->IsVisible()); // display position 2 shows item 1
    EXPECT_EQ(changes.count, 1);
}

TEST(YTabSet, ADescriptionAddsOneTabPerItemAndFitsThemUnlessTold)
{
    for (const char* fit : {"", " fitallbuttons=\"0\""})
    {
        SCOPED_TRACE(fit);
        YStandardWindow w;
        w.style.SetMetric(YTabSet::kMetricLeftSize, 6);
        w.style.SetMetric(YTabSet::kMetricRightSize, 6);
        w.style.SetMetric(YTabSet::kMetricOverlapSize, 0);
        w.style.SetMetric(kMetricDefLayoutSpace, 1);
        YXMLNode root;
        YStandardWindow::Parse(root, std::string("<gui><tabset id=\"t\"") + fit +
                                         "><items><item text=\"A\"/><item text=\"B\" size=\"4\"/><item text=\"C\"/>"
                                         "</items></tabset></gui>");
        YGuiTypeRegistry::EnsureShared().CreateChildren(w.window, root, false);
        auto* tabs = dynamic_cast<YTabSet*>(w.window.GetChild(0));
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->GetItemCount(), 3);
        EXPECT_EQ(YStandardWindow::Narrow(tabs->GetItem(1).caption.GetText()), "B");
        YStandardWindow::Place(*tabs, 0, 0, 400, 30);
        w.Open(400, 40);
        const bool fitting = std::string(fit).empty();
        EXPECT_EQ(tabs->fitAllButtons, fitting);
        EXPECT_EQ(tabs->GetLeftButton()->IsVisible(), !fitting);
        EXPECT_FALSE(tabs->GetLeftButton()->IsEnabled() && !fitting);
        if (fitting)
        {
            EXPECT_EQ(tabs->GetButtonRect(0).left, tabs->GetStripRect().left);
            EXPECT_EQ(tabs->GetButtonRect(2).right, tabs->GetStripRect().right);
        }
    }
}
