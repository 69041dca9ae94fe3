#include "tests/hosts/editor/YProductEditorTestBench.h"

#include "graphics/image/YGUIImages.h"
#include "graphics/image/YNamedImage.h"
#include "gui/dialogs/YEditDialog.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/menus/YMenu.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YValueControl.h"
#include "hosts/YHostText.h"
#include "platform/text/YUtf8.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

// The product's editor in a VST3 host, as shipped and as a user drives it: the view's life in the
// host's window, sizes both ways without echoes, the run loop of the frame, the controls' edits
// with their gestures, host automation on the controls, the parameter finder and the host's
// context menu.

namespace
{

using namespace YVst3;
using W = YHeadlessWindows;

// The virtual key codes of Return and Escape.
constexpr int32_t kEnterKey = 13, kEscapeKey = 27;

/// A component handler that records the edits and also offers the host's context menus
/// (IComponentHandler3), whose items it keeps.
class MenuHandler : public YVst3Host::Handler, public IComponentHandler3, public IContextMenu
{
public:
    tresult queryInterface(const TUID iid, void** obj) override
    {
        if (kIComponentHandler3Id.Is(iid))
        {
            *obj = static_cast<IComponentHandler3*>(this);
            return kResultOk;
        }
        return YVst3Host::Handler::queryInterface(iid, obj);
    }
    uint32_t addRef() override { return 2; }
    uint32_t release() override { return 1; }
    IContextMenu* createContextMenu(IPlugView*, const ParamID* id) override
    {
        menuFor = id ? static_cast<int32_t>(*id) : -1;
        items.clear();
        return static_cast<IContextMenu*>(this);
    }
    int32_t getItemCount() override { return static_cast<int32_t>(items.size()); }
    tresult getItem(int32_t, ContextMenuItem&, IContextMenuTarget**) override { return kNotImplemented; }
    tresult addItem(const ContextMenuItem& item, IContextMenuTarget* target) override
    {
        items.push_back(item);
        target->addRef();
        targets.push_back(target);
        return kResultOk;
    }
    tresult removeItem(const ContextMenuItem&, IContextMenuTarget*) override { return kNotImplemented; }
    tresult popup(int32_t x, int32_t y) override
    {
        popups.push_back({x, y});
        return kResultOk;
    }
    ~MenuHandler()
    {
        for (IContextMenuTarget* target : targets)
            target->release();
    }

    int32_t menuFor = -2;
    std::vector<ContextMenuItem> items;
    std::vector<IContextMenuTarget*> targets;
    std::vector<YPoint> popups;
};

// The calls of the handler for one id, as "begin", "perform", "end".
std::vector<std::string> CallsFor(const YVst3Host::Handler& handler, int32_t id)
{
    std::vector<std::string> out;
    for (const auto& call : handler.Calls())
        if (static_cast<int32_t>(call.id) == id && call.what != "restart")
            out.push_back(call.what);
    return out;
}

// Begin first, end last, a perform between.
void ExpectGesture(const std::vector<std::string>& calls, const char* what)
{
    ASSERT_GE(calls.size(), 3u) << what;
    EXPECT_EQ(calls.front(), "begin") << what;
    EXPECT_EQ(calls.back(), "end") << what;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "perform"), calls.end()) << what;
}

std::u16string Name(const ContextMenuItem& item)
{
    return std::u16string(item.name);
}

class YVst3EditorViewTest : public YProductEditorTestBench
{
public:
    void SetUp() override
    {
        YProductEditorTestBench::SetUp();
        MakeVst3();
        ASSERT_NE(host, nullptr);
        ASSERT_EQ(host->controller->setComponentHandler(&handler), kResultOk);
    }
    void TearDown() override
    {
        if (host)
            host->controller->setComponentHandler(nullptr);
        YProductEditorTestBench::TearDown();
    }
    /// The host's run loop ticks and the display updates run, as the host's idle would.
    void Tick()
    {
        if (frame.timer)
            frame.timer->onTimer();
        plugin->IdleUpdate();
        YHeadlessDesktop::Pump();
    }

    MenuHandler handler;
};

TEST_F(YVst3EditorViewTest, OnlyTheEditorHasAViewAndItEmbedsInX11Windows)
{
    EXPECT_EQ(host->controller->createView("help"), nullptr);
    EXPECT_EQ(host->controller->createView(nullptr), nullptr);
    IPlugView* view = host->controller->createView("editor");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported("HWND"), kResultFalse);
    EXPECT_EQ(view->isPlatformTypeSupported(nullptr), kResultFalse);
    IParameterFinder* finder = nullptr;
    EXPECT_EQ(view->queryInterface(reinterpret_cast<const char*>(kIParameterFinderId.bytes),
                                   reinterpret_cast<void**>(&finder)),
              kResultOk);
    ASSERT_NE(finder, nullptr);
    finder->release();
    EXPECT_EQ(view->canResize(), kResultTrue);
    view->release();
}

TEST_F(YVst3EditorViewTest, OpensInTheHostsWindowClosesAndReopensWithTheFramesRunLoop)
{
    IPlugView* view = host->controller->createView("editor");
    ASSERT_NE(view, nullptr);
    // The size before attaching builds the editor: the design image at half its pixels.
    ViewRect size{};
    EXPECT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.left, 0);
    EXPECT_EQ(size.top, 0);
    EXPECT_EQ(size.right, 800);
    EXPECT_EQ(size.bottom, 320);
    ASSERT_NE(plugin->m_mainWindow, nullptr);
    EXPECT_FALSE(plugin->m_mainWindow->HasNativeWindow());

    view->setFrame(&frame);
    ASSERT_EQ(view->attached(hostWindow, "X11EmbedWindowID"), kResultOk);
    EXPECT_TRUE(plugin->IsEditorOpen());
    EXPECT_TRUE(plugin->m_mainWindow->HasNativeWindow());
    EXPECT_TRUE(Window().HasFlag(YControlFlag::Embedded)) << "inside the host's window";
    EXPECT_NE(frame.timer, nullptr) << "the frame's run loop drives the GUI tick";
    EXPECT_TRUE(plugin->GetInterface()->IsTimerWithHost());
    EXPECT_TRUE(frame.resizes.empty()) << "opening asks the host for no size";

    CloseView(view);
    EXPECT_FALSE(plugin->IsEditorOpen());
    EXPECT_FALSE(plugin->m_mainWindow->HasNativeWindow());
    EXPECT_EQ(frame.timer, nullptr) << "unregistered before removed returns";

    // The window and its controls stay for the next view.
    YPluginEditor* const kept = plugin->m_mainWindow;
    IPlugView* again = OpenView();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(plugin->m_mainWindow, kept);
    EXPECT_TRUE(plugin->m_mainWindow->HasNativeWindow());
    CloseView(again);
}

TEST_F(YVst3EditorViewTest, SizesReachTheHostOnceAndTheHostsResizeDoesNotEcho)
{
    IPlugView* view = OpenView();
    ASSERT_NE(view, nullptr);
    // The host resizes: the window follows, nothing goes back to the host.
    ViewRect bigger{0, 0, 1000, 400};
    EXPECT_EQ(view->onSize(&bigger), kResultFalse);
    EXPECT_EQ(Window().GetWidth(), 1000);
    EXPECT_EQ(Window().GetHeight(), 400);
    EXPECT_TRUE(frame.resizes.empty());

    // The editor resizes itself: the host is asked once, and its onSize inside the request
    // makes no second request.
    Window().SetSize(900, 360);
    ASSERT_EQ(frame.resizes.size(), 1u);
    EXPECT_EQ(frame.resizes[0].right, 900);
    EXPECT_EQ(frame.resizes[0].bottom, 360);
    Window().SetSize(900, 360);
    EXPECT_EQ(frame.resizes.size(), 1u) << "the same size again sends nothing";

    // Below the minimum the constraint raises the size; above it keeps it.
    ViewRect tiny{10, 20, 30, 40};
    EXPECT_EQ(view->checkSizeConstraint(&tiny), kResultOk);
    EXPECT_EQ(tiny.right - tiny.left, Window().GetMinimumWidth());
    EXPECT_EQ(tiny.bottom - tiny.top, Window().GetMinimumHeight());
    ViewRect large{0, 0, 1200, 480};
    EXPECT_EQ(view->checkSizeConstraint(&large), kResultOk);
    EXPECT_EQ(large.right, 1200);
    EXPECT_EQ(large.bottom, 480);
    CloseView(view);
}

TEST_F(YVst3EditorViewTest, FindParameterAnswersEachKnobsHostId)
{
    IPlugView* view = OpenView();
    ASSERT_NE(view, nullptr);
    IParameterFinder* finder = nullptr;
    view->queryInterface(reinterpret_cast<const char*>(kIParameterFinderId.bytes), reinterpret_cast<void**>(&finder));
    ASSERT_NE(finder, nullptr);
    // Knob centres on the design image and the parameters the background names there.
    const struct
    {
        int32_t x, y;
        const char16_t* title;
    } knobs[] = {{110, 302, u"Gain"},      {300, 310, u"Mojo"},   {518, 302, u"Leveller"}, {690, 312, u"Seer"},
                 {1020, 310, u"Squash"},   {1150, 312, u"Time"},  {1270, 312, u"Ratio"},   {1210, 490, u"Mix"},
                 {1470, 302, u"Output"}};
    for (const auto& knob : knobs)
    {
        const YPoint at = At(knob.x, knob.y);
        ParamID id = 9999;
        ASSERT_EQ(finder->findParameter(at.x, at.y, id), kResultOk) << knob.x;
        ParameterInfo info{};
        bool found = false;
        for (int32_t i = 0; i < host->controller->getParameterCount(); ++i)
            if (host->controller->getParameterInfo(i, info) == kResultOk && info.id == id)
            {
                found = true;
                break;
            }
        ASSERT_TRUE(found);
        EXPECT_TRUE(Names(info.title, knob.title)) << std::string(info.title, info.title + 20);
    }
    // The background and a meter are bound to no host parameter.
    ParamID id = 9999;
    const YPoint empty = At(700, 600);
    EXPECT_EQ(finder->findParameter(empty.x, empty.y, id), kResultFalse);
    const YPoint meter = At(100, 548);
    EXPECT_EQ(finder->findParameter(meter.x, meter.y, id), kResultFalse);
    finder->release();
    CloseView(view);
}

TEST_F(YVst3EditorViewTest, ControlsEditWithGesturesAndFollowHostAutomation)
{
    IPlugView* view = OpenView();
    ASSERT_NE(view, nullptr);
    const int32_t squash = IdOf(u"Squash"), gt = IdOf(u"GT"), style = IdOf(u"Style");
    ASSERT_GE(squash, 0);
    ASSERT_GE(gt, 0);
    ASSERT_GE(style, 0);
    Paint();
    SavePng("product_editor_100");

    // A drag up on "Squash" raises it, inside one gesture of the host.
    const double squashBefore = host->controller->getParamNormalized(squash);
    DragUp(At(1020, 310), 40);
    EXPECT_GT(host->controller->getParamNormalized(squash), squashBefore + 0.05);
    ExpectGesture(CallsFor(handler, squash), "Squash");

    // A click on "GT" switches the gate off (its default is on), another back on; each click is
    // an edit with its gesture.
    const double gtBefore = host->controller->getParamNormalized(gt);
    Click(At(720, 174));
    EXPECT_NE(host->controller->getParamNormalized(gt), gtBefore);
    ExpectGesture(CallsFor(handler, gt), "GT");
    Click(At(720, 174));
    EXPECT_EQ(host->controller->getParamNormalized(gt), gtBefore);

    // A click on a segment of "Style" chooses it.
    handler.Clear();
    Click(At(274, 470));
    EXPECT_EQ(host->controller->getParamNormalized(style), 1.0);
    ExpectGesture(CallsFor(handler, style), "Style");
    Click(At(216, 470));
    EXPECT_EQ(host->controller->getParamNormalized(style), 0.5);
    Paint();
    SavePng("product_editor_edited");

    // The host moves "Squash": the knob shows it at the next tick.
    const YRect knob{At(960, 250).x, At(960, 250).y, At(1080, 370).x - 1, At(1080, 370).y - 1};
    Paint();
    const uint64_t shown = Sum(knob);
    host->controller->setParamNormalized(squash, 0.0);
    host->Start();
    YVst3Host::Changes changes;
    changes.Add(static_cast<ParamID>(squash), {{0, 0.0}});
    host->Process(64, 0.0f, &changes);
    Tick();
    Paint();
    EXPECT_NE(Sum(knob), shown) << "the knob follows the host's value";
    SavePng("product_editor_automated");
    CloseView(view);
}

TEST_F(YVst3EditorViewTest, AClickOnAStyleSegmentChoosesTheSegmentClicked)
{
    IPlugView* view = OpenView();
    ASSERT_NE(view, nullptr);
    const int32_t style = IdOf(u"Style");
    ASSERT_GE(style, 0);
    // The switch's segments on the design image ("BRUSGE" at 126, 446): British, American and
    // German, each 56 wide, lit in the frame of its position and dark in the others.
    const int32_t segmentX[] = {158, 216, 274};
    const auto lit = [&](int32_t segment) {
        const YPoint at = At(segmentX[segment], 484);
        const YBitmap& b = Paint();
        const uint32_t rgb = b.GetPixels()[at.y * b.GetWidth() + at.x].Value() & 0xFFFFFFu;
        return rgb == 0x888888u;
    };
    const auto expectShown = [&](int32_t chosen, const char* what) {
        EXPECT_EQ(host->controller->getParamNormalized(style), chosen / 2.0) << what;
        for (int32_t segment = 0; segment < 3; ++segment)
            EXPECT_EQ(lit(segment), segment == chosen) << what << ", segment " << segment;
    };
    expectShown(0, "British at first");
    const struct
    {
        int32_t segment;
        const char* what;
    } clicks[] = {{2, "German"}, {2, "German again"}, {1, "American"}, {0, "British"}, {2, "German after British"}};
    for (const auto& click : clicks)
    {
        // At the segment's left and right ends as at its middle.
        for (const int32_t dx : {-26, 0, 26})
        {
            Click(At(segmentX[click.segment] + dx, 470));
            expectShown(click.segment, click.what);
        }
    }
    Paint();
    SavePng("product_editor_style_german");
    // A double click on the chosen segment keeps it.
    const YPoint american = At(216, 470);
    Click(american);
    Mouse(W::WM_LBUTTONDOWN, american);
    Mouse(W::WM_LBUTTONUP, american);
    expectShown(1, "a double click on American");
    CloseView(view);
}

TEST_F(YVst3EditorViewTest, ValuesTypedWithTheirUnitsReachTheKnobs)
{
    IPlugView* view = OpenView();
    ASSERT_NE(view, nullptr);
    // The knob whose place on the design image holds the point.
    const auto knobAt = [&](int32_t x, int32_t y) -> YValueControl* {
        for (const YControlPlacement& p : Window().GetPlacements())
            if (p.rect.left <= x && x <= p.rect.right && p.rect.top <= y && y <= p.rect.bottom)
                if (auto* control = dynamic_cast<YValueControl*>(p.control))
                    return control;
        return nullptr;
    };
    const struct
    {
        const char16_t* name;
        int32_t x, y;
        const char* shown;  // the entry's text as it opens
        const char* typed;  // replaced by this, then Return
        const char* result; // the knob's parameter's text afterwards; null: refused
        double position = NAN; // the host's normalised value afterwards, exactly; NaN: not fixed
    } entries[] = {
        {u"Output", 1470, 302, "0.00 dB", "-3.5 dB", "-3.50 dB"},
        {u"Output", 1470, 302, "-3.50 dB", "-3,5 dB", "-3.50 dB"},
        {u"Output", 1470, 302, "-3.50 dB", "-6", "-6.00 dB", 18.0 / 48.0},
        {u"Output", 1470, 302, "-6.00 dB", "quiet", nullptr},
        // "nan" names no value: refused as a word is; an infinity is the end it points to.
        {u"Output", 1470, 302, "-6.00 dB", "nan", nullptr},
        {u"Output", 1470, 302, "-6.00 dB", "inf", "+24.00 dB", 1.0},
        {u"Output", 1470, 302, "+24.00 dB", "-inf", "-24.00 dB", 0.0},
        {u"Mojo", 300, 310, nullptr, "40%", "40.0%"},
        // A percent names its position exactly.
        {u"Mojo", 300, 310, "40.0%", "70 %", "70.0%", 0.7},
        {u"Mojo", 300, 310, "70.0%", "nan", nullptr},
        {u"Mojo", 300, 310, "70.0%", "inf", "100.0%", 1.0},
        {u"Seer", 690, 312, nullptr, "20 %", "20.0%", 0.2},
        {u"Seer", 690, 312, "20.0%", "100%", "100.0%", 1.0},
        {u"Gain", 880, 310, nullptr, "2 dB", "+2.00 dB", 42.0 / 80.0},
    };
    IParameterFinder* finder = nullptr;
    view->queryInterface(reinterpret_cast<const char*>(kIParameterFinderId.bytes), reinterpret_cast<void**>(&finder));
    ASSERT_NE(finder, nullptr);
    for (const auto& e : entries)
    {
        SCOPED_TRACE(std::string(e.typed));
        YValueControl* const knob = knobAt(e.x, e.y);
        ASSERT_NE(knob, nullptr);
        // The host parameter of the knob under the pointer.
        ParamID found = 9999;
        const YPoint at = At(e.x, e.y);
        ASSERT_EQ(finder->findParameter(at.x, at.y, found), kResultOk);
        const auto id = static_cast<int32_t>(found);
        EXPECT_GE(IdOf(e.name), 0);
        const double before = host->controller->getParamNormalized(id);
        // A double click opens the entry with the knob's text.
        YMillisecondClock::SetTestTime(YMillisecondClock::Now() + 1000);
        Click(At(e.x, e.y));
        Click(At(e.x, e.y));
        YEditDialog* const entry = knob->GetTextDialog();
        ASSERT_NE(entry, nullptr);
        if (e.shown != nullptr)
        {
            EXPECT_EQ(YUtf8::Encode(entry->GetEdit()->GetText().ToStdU16()), e.shown);
        }
        // The release of the double click leaves the keys with the editor: a click on the entry's
        // window (its corner, away from the field) hands them to it.
        const W::HWND handle = desktop->Handle(*entry);
        if (W::GetFocus() != handle)
        {
            YMillisecondClock::SetTestTime(YMillisecondClock::Now() + 1000);
            desktop->Mouse(*entry, W::WM_LBUTTONDOWN, 2, 2);
            desktop->Mouse(*entry, W::WM_LBUTTONUP, 2, 2);
        }
        // The keys: the opened text is selected, the typed one replaces it, Return confirms.
        for (const char* c = e.typed; *c != 0; ++c)
            W::InjectChar(handle, static_cast<char16_t>(*c));
        YHeadlessDesktop::Pump();
        EXPECT_EQ(YUtf8::Encode(entry->GetEdit()->GetText().ToStdU16()), e.typed);
        desktop->Press(*entry, kEnterKey);
        // OK has the value check the text, then closes the entry: the close runs on the next
        // round of the queue.
        YHeadlessDesktop::Pump();
        YHeadlessDesktop::Pump();
        if (e.result == nullptr)
        {
            // Refused: the entry stays open with the text, the value as it was; Escape leaves.
            EXPECT_TRUE(W::IsWindowVisible(handle));
            EXPECT_EQ(host->controller->getParamNormalized(id), before);
            desktop->Press(*entry, kEscapeKey);
            YHeadlessDesktop::Pump();
            YHeadlessDesktop::Pump();
        }
        else
        {
            EXPECT_FALSE(W::IsWindowVisible(handle)) << "Return closes the entry";
            String128 text{};
            host->controller->getParamStringByValue(static_cast<ParamID>(id), host->controller->getParamNormalized(id), text);
            EXPECT_EQ(YUtf8::Encode(std::u16string(text)), e.result);
            if (!std::isnan(e.position))
            {
                EXPECT_EQ(host->controller->getParamNormalized(id), e.position);
            }
        }
        EXPECT_FALSE(W::IsWindowVisible(handle));
    }
    finder->release();
    Paint();
    SavePng("product_editor_typed_values");
    CloseView(view);
}

TEST_F(YVst3EditorViewTest, ASizeBeyondTheScreenKeepsTheDesignsAspectAndStaysTheUsersChoice)
{
    // A 1280 x 1024 screen whose work area leaves 40 rows for a panel.
    W::MonitorSetting screen;
    screen.rect = {0, 0, 1280, 1024};
    screen.work = {0, 0, 1280, 984};
    screen.primary = true;
    W::SetMonitors({screen});
    IPlugView* view = OpenView();
    ASSERT_NE(view, nullptr);
    // "200%" in the settings menu of a right click on the background asks 1600 x 640.
    const auto previous = YModalResponder::Set([](YControl& modal) {
        auto* menu = dynamic_cast<YMenu*>(&modal);
        if (menu == nullptr)
            return -1;
        for (int32_t i = 0; i < menu->GetItemCount(); ++i)
            if (menu->GetItem(i).GetName() == YString("200%"))
                return i;
        return -1;
    });
    const YPoint background = At(700, 600);
    Mouse(W::WM_RBUTTONDOWN, background);
    Mouse(W::WM_RBUTTONUP, background);
    YModalResponder::Set(previous);
    // The screen holds it at the design's aspect (1600 x 640): 1280 x 512, the whole editor at
    // 0.8 of the design image, no band below it.
    EXPECT_EQ(Window().GetWidth(), 1280);
    EXPECT_EQ(Window().GetHeight(), 512);
    ASSERT_FALSE(frame.resizes.empty());
    EXPECT_EQ(frame.resizes.back().right - frame.resizes.back().left, 1280);
    EXPECT_EQ(frame.resizes.back().bottom - frame.resizes.back().top, 512);
    EXPECT_DOUBLE_EQ(Window().GetDisplayScale(), 0.8);
    const YBitmap& picture = Paint();
    SavePng("product_editor_200_on_1280");
    // The design image's bottom row is the window's: its colour at the bottom left corner.
    YNamedImage* design = YGUIImages::Table().Find(YString("plugin").Ref());
    ASSERT_NE(design, nullptr);
    const YBitmap& plugin640 = design->GetBitmap();
    const YColor corner = plugin640.GetPixels()[(plugin640.GetHeight() - 4) * plugin640.GetWidth() + 4];
    const YColor shown = picture.GetPixels()[(picture.GetHeight() - 3) * picture.GetWidth() + 3];
    EXPECT_NEAR(shown.Red(), corner.Red(), 3);
    EXPECT_NEAR(shown.Green(), corner.Green(), 3);
    EXPECT_NEAR(shown.Blue(), corner.Blue(), 3);
    // The size the user chose stays the stored one.
    EXPECT_EQ(plugin->m_editorWidth, 1600);
    EXPECT_EQ(plugin->m_editorHeight, 640);

    // Reopened on a screen that holds it, the editor asks the chosen size.
    CloseView(view);
    screen.rect = {0, 0, 2560, 1440};
    screen.work = {0, 0, 2560, 1400};
    W::SetMonitors({screen});
    view = OpenView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Window().GetWidth(), 1600);
    EXPECT_EQ(Window().GetHeight(), 640);
    CloseView(view);
}

TEST_F(YVst3EditorViewTest, ARightClickOnAKnobOpensTheHostsMenuWithTheCoresEntries)
{
    IPlugView* view = OpenView();
    ASSERT_NE(view, nullptr);
    const int32_t squash = IdOf(u"Squash");
    const YPoint at = At(1020, 310);
    // The host automates "Squash" away from its default (0.3 in the module chain).
    host->Start();
    YVst3Host::Changes changes;
    changes.Add(static_cast<ParamID>(squash), {{0, 0.9}});
    host->Process(64, 0.0f, &changes);
    ASSERT_NEAR(host->controller->getParamNormalized(squash), 0.9, 1e-6);
    Mouse(W::WM_RBUTTONDOWN, at);
    Mouse(W::WM_RBUTTONUP, at);
    ASSERT_EQ(handler.menuFor, squash);
    ASSERT_GE(handler.items.size(), 1u);
    EXPECT_EQ(Name(handler.items[0]), u"Default value");
    EXPECT_EQ(handler.items[0].tag, 1);
    EXPECT_EQ(handler.items[0].flags, 0);
    if (handler.items.size() > 1)
    {
        EXPECT_EQ(Name(handler.items[1]), u"Help");
        EXPECT_EQ(handler.items[1].tag, 4);
    }
    ASSERT_EQ(handler.popups.size(), 1u);
    EXPECT_EQ(handler.popups[0].x, at.x);
    EXPECT_EQ(handler.popups[0].y, at.y);

    // Choosing "Default value" resets the knob as the user's edit.
    handler.Clear();
    handler.targets[0]->executeMenuItem(1);
    host->Process(64);
    EXPECT_NEAR(host->controller->getParamNormalized(squash), 0.3, 1e-6);
    const std::vector<std::string> calls = CallsFor(handler, squash);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "begin");
    EXPECT_EQ(calls.back(), "end");
    CloseView(view);
}

TEST_F(YVst3EditorViewTest, TheImagesRegisterOncePerProcess)
{
    IPlugView* view = OpenView();
    ASSERT_NE(view, nullptr);
    const int32_t count = YGUIImages::Table().Count();
    CloseView(view);
    // Another instance's editor registers nothing again.
    YVst3::IAudioProcessor* processor = YVST3DispatchCreateInstance(nullptr, "Brenvatica", "Dynamics");
    ASSERT_NE(processor, nullptr);
    {
        YVst3TestHost other(processor);
        IPlugView* second = other.controller->createView("editor");
        ASSERT_NE(second, nullptr);
        ViewRect size{};
        second->getSize(&size);
        EXPECT_EQ(size.right, 800);
        EXPECT_EQ(YGUIImages::Table().Count(), count);
        second->release();
    }
}

} // namespace

namespace
{

TEST_F(YVst3EditorViewTest, TheImagesDecodeInTheirFrameGeometryAndEveryControlLiesOnTheBackground)
{
    IPlugView* view = OpenView();
    ASSERT_NE(view, nullptr);
    // Name, frame count and the frame's size in design pixels.
    const struct
    {
        const char* name;
        int32_t frames, width, height;
    } expected[] = {{"A", 2, 44, 44},          {"B", 2, 44, 44},      {"BRUSGE", 3, 180, 48}, {"copy", 2, 60, 44},
                    {"GT", 2, 96, 48},         {"KNOBA", 128, 140, 140}, {"KNOBB", 128, 120, 120},
                    {"KNOBC", 128, 100, 100},  {"L", 2, 44, 44},      {"LED", 2, 24, 24},     {"LEDPWR", 2, 28, 28},
                    {"metrA", 33, 200, 16},    {"metrB", 33, 200, 16}, {"plugin", 1, 1600, 640},
                    {"R", 2, 44, 44},          {"redo", 2, 44, 44},   {"SWITCH", 2, 96, 48},  {"undo", 2, 44, 44}};
    for (const auto& image : expected)
    {
        YNamedImage* entry = YGUIImages::Table().Find(YString(image.name).Ref());
        ASSERT_NE(entry, nullptr) << image.name;
        YBitmap& bitmap = entry->GetBitmap();
        EXPECT_EQ(bitmap.GetWidth(), image.width) << image.name;
        EXPECT_EQ(bitmap.GetHeight(), image.frames * image.height) << image.name;
        // Drawn pictures: no frame is blank.
        for (int32_t f = 0; f < image.frames; ++f)
        {
            uint32_t alpha = 0;
            for (int32_t y = f * image.height; y < (f + 1) * image.height; ++y)
                for (int32_t x = 0; x < image.width; ++x)
                    alpha = std::max<uint32_t>(alpha, bitmap.GetPixels()[y * image.width + x].Alpha());
            EXPECT_EQ(alpha, 255u) << image.name << " frame " << f;
        }
    }
    const YSize design = Window().GetDesignSize();
    EXPECT_EQ(design.width, 1600);
    EXPECT_EQ(design.height, 640);
    EXPECT_GE(Window().GetPlacements().Count(), 30);
    for (const YControlPlacement& p : Window().GetPlacements())
    {
        EXPECT_GE(p.rect.left, 0) << YHostText::Latin1(p.control->GetName());
        EXPECT_GE(p.rect.top, 0) << YHostText::Latin1(p.control->GetName());
        EXPECT_LT(p.rect.right, design.width) << YHostText::Latin1(p.control->GetName());
        EXPECT_LT(p.rect.bottom, design.height) << YHostText::Latin1(p.control->GetName());
    }
    CloseView(view);
}

} // namespace

namespace
{

TEST_F(YVst3EditorViewTest, TheTopBarsButtonsCompareUndoRedoAndBypass)
{
    IPlugView* view = OpenView();
    ASSERT_NE(view, nullptr);
    const int32_t squash = IdOf(u"Squash");
    const double start = host->controller->getParamNormalized(squash);

    // "b" switches to the second comparison slot, an edit there, "a" back to the first, whose
    // value is the one before the edit.
    Click(At(990, 40));
    DragUp(At(1020, 310), 20);
    const double edited = host->controller->getParamNormalized(squash);
    EXPECT_GT(edited, start);
    Click(At(942, 40));
    EXPECT_NEAR(host->controller->getParamNormalized(squash), start, 1e-6);

    // Undo takes the last edit back, redo brings it again.
    const double before = host->controller->getParamNormalized(squash);
    DragUp(At(1020, 310), 20);
    const double again = host->controller->getParamNormalized(squash);
    EXPECT_GT(again, before);
    Click(At(1122, 40));
    EXPECT_NEAR(host->controller->getParamNormalized(squash), before, 1e-6);
    Click(At(1170, 40));
    EXPECT_NEAR(host->controller->getParamNormalized(squash), again, 1e-6);

    // The preset arrows step through the user's preset files in natural order, wrapping: each
    // file sets every macro control, and the host hears the knobs' new values.
    const std::filesystem::path folder = m_root / "home/Documents/Ostrevane/Brenvatica";
    std::filesystem::create_directories(folder);
    for (const auto& [name, value] : {std::pair{"Take 2", "0.25"}, std::pair{"Take 10", "0.75"}})
    {
        std::string macros;
        for (int32_t k = 0; k < 21; ++k)
            macros.append(" ").append(std::to_string(k)).append("=\"").append(value).append("\"");
        std::ofstream(folder / (std::string(name) + ".preset")) << "<?xml version=\"1.0\"?>\n<preset" << macros << "/>\n";
    }
    Click(At(876, 40));
    EXPECT_NEAR(host->controller->getParamNormalized(squash), 0.25, 1e-6) << "the first file, \"Take 2\"";
    Click(At(876, 40));
    EXPECT_NEAR(host->controller->getParamNormalized(squash), 0.75, 1e-6);
    Click(At(420, 40));
    EXPECT_NEAR(host->controller->getParamNormalized(squash), 0.25, 1e-6) << "back one";
    Click(At(420, 40));
    EXPECT_NEAR(host->controller->getParamNormalized(squash), 0.75, 1e-6) << "wrapping to the last";

    // The bypass switch bypasses the plug-in and the host hears of it; another click ends it.
    handler.Clear();
    Click(At(1468, 40));
    EXPECT_EQ(host->controller->getParamNormalized(YAudioPluginVST3Adapter::kBypassId), 1.0);
    Click(At(1468, 40));
    EXPECT_EQ(host->controller->getParamNormalized(YAudioPluginVST3Adapter::kBypassId), 0.0);
    CloseView(view);
}

} // namespace
