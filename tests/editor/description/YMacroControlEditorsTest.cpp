#include "editor/description/YMacroControlEditors.h"

#include "analyzers/YAnalyzerSection.h"
#include "analyzers/tuner/YTuner.h"
#include "editor/analyzers/YTunerControl.h"
#include "editor/graphs/YGraphEditor.h"
#include "gui/shared/description/YDescriptionOrderControl.h"
#include "gui/standard/YXYPad.h"
#include "modulation/links/YParameterLink.h"
#include "foundation/core/YGlobalRandom.h"
#include "foundation/core/YTryLock.h"
#include "runtime/events/YEventListener.h"

#include "tests/editor/detail/YEditorBench.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

// The editor bound to the macro controls, driven as a user and a host drive it: controls moved
// by the mouse move their macro controls (the host sees the gesture), host changes move the
// controls, and the macro controls' switches, the advanced-controls switch, the bypass and the
// title enable buttons enable, disable and hide the controls (read from the pixels).

namespace
{

using B = YEditorBench;

/// The disabled knob strip's one colour.
constexpr uint32_t kDim = 0xFF505050u;

// Knobs of macro controls 1, 2, 4 and 5 at design x 0, 100, 300, 400 (shown 20 pixels wide at
// half their x); macro control 3 is the title enable switch of 4 at 200; the bypass command at
// 700; a bank selector (macro control 6), a meter (7), a trigger button (8) and an analyzer.
const char* const kControls = R"(
    <control target="1" pos="0,0" image="strip" imagedisabled="dim" count="10" hideonbypass="1"/>
    <control target="2" pos="100,0" image="strip" imagedisabled="dim" count="10"/>
    <control target="3" type="switch" pos="200,0" image="strip" count="10"/>
    <control target="4" pos="300,0" image="strip" imagedisabled="dim" count="10"/>
    <control target="5" pos="400,0" image="strip" imagedisabled="dim" count="10"/>
    <control target="bypass" pos="700,0" image="button" count="2"/>
    <control target="a" pos="500,0" image="button" count="2"/>
    <control target="b" pos="600,0" image="button" count="2"/>
    <control target="6" type="menu" pos="0,200" size="200,40" arrowwidth="40"/>
    <control target="7" type="meter" pos="300,200" size="100,80" color1="FF0000FF" color2="00000000"/>
    <control target="8" type="switch" pos="500,200" image="strip" count="10"/>
    <control type="analyzer" source="1" pos="600,200" size="150,100"/>
    <control target="undo" pos="700,300" image="button" count="2"/>
    <control target="9,10" type="lock" pos="700,100" image="button"/>
    <control target="10" pos="500,100" image="strip" count="10" followprevctrl="1"/>
    <control target="11" type="order" pos="0,300" size="200,40"/>
    <control target="12" type="order" pos="200,300" size="200,40"/>
    <control target="13" type="order" pos="400,300" size="200,40"/>)";

class YMacroControlEditorsTest : public YEditorBench
{
protected:
    void SetUp() override
    {
        YEditorBench::SetUp();
        AddImage("dim", YDescriptionBench::Draw(40, 400, [](int32_t, int32_t) { return kDim; }));
        host = &MakeHost("", std::string("<GUI0 Background=\"bg\">") + kControls + "</GUI0>");
        // The test's own macro controls: 2 advanced, 3 the title enable button of group "G"
        // (4 named in it, 5 named in another), 6 a bank selector, 7 a meter, 8 a trigger.
        Macro(1).m_guiAdvanced = true;
        Macro(2).m_guiEditorMode = 17;
        Macro(2).m_group = YString("G#a");
        Macro(2).m_name = YString("Title");
        Macro(3).m_group = YString("g");
        Macro(3).m_name = YString("Inside");
        Macro(4).m_group = YString("Other");
        Macro(4).m_name = YString("Outside");
        Macro(5).SetMode(YMultiParameter::kBanks);
        Macro(5).m_bankCount = 3;
        Macro(5).m_bankNames.SetCount(3);
        Macro(5).m_bankNames[0] = YString("Soft");
        Macro(5).m_bankNames[1] = YString("Mid");
        Macro(5).m_bankNames[2] = YString("Hot");
        Macro(7).SetMode(YMultiParameter::kTrigger);
        Macro(0).m_info = YString("Drive amount");
        Macro(9).m_info = YString("Follower");
        Macro(10).m_info = YString(" Low#FF0000FF ;Mid;High<b>Order help</b>");
        Macro(11).m_info = YString("A*2;B*3");
        Macro(12).m_info = YString("A;B*3");
        host->SetMacro(2, 1.0);
        window = Open(*host);
        ASSERT_NE(window, nullptr);
        host->adapter.Take();
    }

    YMultiParameter& Macro(int32_t i) { return host->Macro(i); }

    /// What the knob at design x shows: 'E' a frame (enabled), 'D' the dim strip, 'H' the
    /// background (hidden).
    char Shown(int32_t designX)
    {
        Paint(*window);
        const uint32_t p = Pixel(*window, designX / 2 + 10, 10);
        if (p == kDim)
            return 'D';
        for (int32_t i = 0; i < 10; ++i)
            if (p == FrameColour(i))
                return 'E';
        return 'H';
    }
    std::string Knobs() { return {Shown(0), Shown(100), Shown(300), Shown(400)}; }
    std::vector<std::string> Calls() { return host->adapter.Take(); }

    YProductHost* host = nullptr;
    YPluginEditorWindow* window = nullptr;
};

bool Contains(const std::vector<std::string>& calls, const std::string& prefix)
{
    for (const std::string& c : calls)
        if (c.rfind(prefix, 0) == 0)
            return true;
    return false;
}

/// A posted event that, delivered while the plug-in's processing lock is held (a turn of the
/// global queue inside a change that holds it), runs one block of noise on a thread of its own, as
/// a host's audio thread calls it, and counts the samples of that block that were not silent.
class BlockInsideTheLocks : public YEventListener
{
public:
    BlockInsideTheLocks(YProductHost& host, const std::vector<float>& noise) : m_host(host), m_noise(noise)
    {
        event.AddListener(this, &BlockInsideTheLocks::OnEvent);
    }
    void OnEvent(const YPluginEventArgs&)
    {
        std::thread audio([&] {
            // Seen from the audio thread, as a block finds it.
            if (YTryLock(m_host.plugin->GetProcessingLock()).Held())
                return;
            ++blocks;
            m_host.Run(m_noise, static_cast<int32_t>(m_noise.size()));
            for (const std::vector<float>* channel : {&m_host.outLeft, &m_host.outRight})
                loud += std::count_if(channel->begin(), channel->end(), [](float x) { return x != 0.0f; });
        });
        audio.join();
    }
    YAudioPluginBase::PluginEvent event;
    int32_t blocks = 0;
    int64_t loud = 0;

private:
    YProductHost& m_host;
    const std::vector<float>& m_noise;
};

} // namespace

TEST_F(YMacroControlEditorsTest, ADraggedKnobMovesItsMacroControlInsideOneHostGesture)
{
    const double before = Macro(0).GetValue();
    const std::string index = std::to_string(host->HostIndex(0));
    Mouse(*window, W::WM_LBUTTONDOWN, 10, 10);
    Mouse(*window, W::WM_MOUSEMOVE, 10, 0);
    Mouse(*window, W::WM_MOUSEMOVE, 10, -40);
    Mouse(*window, W::WM_LBUTTONUP, 10, -40);
    EXPECT_GT(Macro(0).GetValue(), before + 0.05);
    const std::vector<std::string> calls = Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), "begin " + index);
    EXPECT_TRUE(Contains(calls, "value " + index + " "));
    EXPECT_EQ(calls.back(), "end " + index);
}

TEST_F(YMacroControlEditorsTest, HostChangesMoveTheControls)
{
    host->SetMacro(0, 0.0);
    YHeadlessDesktop::Pump();
    Paint(*window);
    EXPECT_EQ(Pixel(*window, 10, 10), FrameColour(0));
    host->SetMacro(0, 1.0);
    YHeadlessDesktop::Pump();
    Paint(*window);
    EXPECT_EQ(Pixel(*window, 10, 10), FrameColour(9));
}

TEST_F(YMacroControlEditorsTest, EnablingAndHidingFollowTheSwitchesBypassAndTitleButtons)
{
    struct Case
    {
        const char* what;
        std::function<void()> act;
        const char* knobs; // macro controls 1, 2, 4, 5
    };
    const Case cases[] = {
        {"as built", [] {}, "EHEE"},
        {"Enabled of 5 off", [&] { Macro(4).Enabled().SetNormalized(0); }, "EHED"},
        {"Visible of 5 off", [&] { Macro(4).Visible().SetNormalized(0); }, "EHEH"},
        {"both back on",
         [&] {
             Macro(4).Enabled().SetNormalized(1);
             Macro(4).Visible().SetNormalized(1);
         },
         "EHEE"},
        {"advanced controls shown",
         [&] {
             host->product->m_advancedControls = true;
             window->UpdateEditorControls();
         },
         "EEEE"},
        {"the title button clicked off", [&] { Click(*window, 110, 10); }, "EEDE"},
        {"the host turns it on", [&] { host->SetMacro(2, 1.0); }, "EEEE"},
        {"the bypass command clicked on", [&] { Click(*window, 360, 5); }, "HEEE"},
        {"the bypass clicked off", [&] { Click(*window, 360, 5); }, "EEEE"},
        {"advanced controls hidden",
         [&] {
             host->product->m_advancedControls = false;
             window->UpdateEditorControls();
         },
         "EHEE"},
    };
    for (const Case& c : cases)
    {
        c.act();
        YHeadlessDesktop::Pump();
        EXPECT_EQ(Knobs(), c.knobs) << c.what;
    }
    EXPECT_TRUE(host->product->m_bypass.IsOn() == false);
}

TEST_F(YMacroControlEditorsTest, TheBankSelectorPicksABankAndFollowsTheHost)
{
    host->SetMacro(5, 1.0);
    YHeadlessDesktop::Pump();
    YValueCaptionList& list = window->GetMacroEditors().GetListValue(Macro(5));
    EXPECT_EQ(list.GetDisplayText().ToStdU16(), u"Hot");
    // The left arrow zone steps to the previous bank, inside a gesture of its own.
    const std::string index = std::to_string(host->HostIndex(5));
    Click(*window, 2, 110);
    EXPECT_NEAR(Macro(5).GetValue(), 0.5, 1e-9);
    EXPECT_EQ(list.GetDisplayText().ToStdU16(), u"Mid");
    Calls();
    Click(*window, 2, 110);
    EXPECT_EQ(Macro(5).GetValue(), 0.0);
    EXPECT_EQ(list.GetDisplayText().ToStdU16(), u"Soft");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"begin " + index, "value " + index + " 0.000000", "end " + index}));
}

TEST_F(YMacroControlEditorsTest, TheUndoCommandTakesTheDragBack)
{
    const double before = Macro(0).GetValue();
    Mouse(*window, W::WM_LBUTTONDOWN, 10, 10);
    Mouse(*window, W::WM_MOUSEMOVE, 10, -40);
    Mouse(*window, W::WM_LBUTTONUP, 10, -40);
    ASSERT_GT(Macro(0).GetValue(), before + 0.05);
    Click(*window, 360, 155);
    YHeadlessDesktop::Pump();
    EXPECT_NEAR(Macro(0).GetValue(), before, 1e-9);
}

TEST_F(YMacroControlEditorsTest, ATriggerButtonPressesItsMacroControl)
{
    const std::string index = std::to_string(host->HostIndex(7));
    Click(*window, 260, 110);
    const std::vector<std::string> calls = Calls();
    EXPECT_EQ(calls.front(), "begin " + index);
    EXPECT_TRUE(Contains(calls, "value " + index + " 1.000000"));
    EXPECT_EQ(calls.back(), "end " + index);
}

// A randomizing trigger without a switch time fires at once under the block locks while audio
// flows: the blocks fade out first, so a block that comes meanwhile gives silence rather than its
// dry input, and the blocks fade in again after the press.
TEST_F(YMacroControlEditorsTest, ARandomizingTriggerSilencesABlockThatMeetsItsLocks)
{
    Macro(7).m_randomizer = true;
    ASSERT_TRUE(Macro(7).PressesUnderLocks());
    const std::vector<float> noise = Noise(256, 0.25);
    // The host's audio thread plays.
    std::thread([&] { host->Run(noise, 256); }).join();
    ASSERT_TRUE(host->plugin->IsAudioFlowing());
    BlockInsideTheLocks inside(*host, noise);
    // The press runs the global queue under the locks.
    inside.event.PostEvent(YPluginEventArgs());
    Click(*window, 260, 110);
    ASSERT_GT(inside.blocks, 0);
    EXPECT_EQ(inside.loud, 0) << "a block that met the press passed its input dry";
    bool sounds = false;
    for (int32_t b = 0; b < 8 && !sounds; ++b)
    {
        std::thread([&] { host->Run(noise, 256); }).join();
        sounds = std::any_of(host->outLeft.begin(), host->outLeft.end(), [](float x) { return x != 0.0f; });
    }
    EXPECT_TRUE(sounds) << "the blocks after the press sound again";
}

TEST_F(YMacroControlEditorsTest, TheLockSwitchKeepsItsMacroControlsThroughAPreset)
{
    YXMLNode preset;
    preset.SetAttribute(YXMLAttributeKey(YString("9")), YVariant(YString("0.2500000000")));
    preset.SetAttribute(YXMLAttributeKey(YString("10")), YVariant(YString("0.7500000000")));
    host->SetMacro(8, 0.5);
    host->SetMacro(9, 0.5);
    Click(*window, 360, 55); // the lock on
    for (const int32_t i : {8, 9})
        Macro(i).LoadValue(preset, nullptr, true);
    EXPECT_EQ(Macro(8).GetValue(), 0.5);
    EXPECT_EQ(Macro(9).GetValue(), 0.5);
    Click(*window, 360, 55); // and off
    for (const int32_t i : {8, 9})
        Macro(i).LoadValue(preset, nullptr, true);
    EXPECT_NEAR(Macro(8).GetValue(), 0.25, 1e-9);
    EXPECT_NEAR(Macro(9).GetValue(), 0.75, 1e-9);
}

TEST_F(YMacroControlEditorsTest, TheMeterDrawsTheValueHistoryAndTheAnalyzerIsFed)
{
    // The meter's 50 x 40 pixels at (150, 100): the newest value in the right column.
    const uint32_t red = 0xFFFF0000u;
    host->SetMacro(6, 1.0);
    YHeadlessDesktop::Pump();
    Paint(*window);
    EXPECT_EQ(Pixel(*window, 199, 100), red);
    EXPECT_NE(Pixel(*window, 199, 139), red);
    host->SetMacro(6, 0.0);
    YHeadlessDesktop::Pump();
    Paint(*window);
    EXPECT_EQ(Pixel(*window, 199, 139), red);
    EXPECT_EQ(Pixel(*window, 198, 100), red);
    // A transparent "color2" leaves the background behind the line.
    EXPECT_EQ(Pixel(*window, 199, 120), kLeft);
    SavePng(*window, "macro-controls");

    // The analyzer's view sits at (300, 100) and its slot is fed by the blocks.
    YAnalyzerSection* const section = host->product->m_analyzerSection;
    ASSERT_NE(section, nullptr);
    EXPECT_NE(section->GetAnalyzer(0), nullptr);
    EXPECT_TRUE(section->IsActive());
    bool placed = false;
    for (const YControlPlacement& p : window->GetPlacements())
        placed |= dynamic_cast<YGraphEditor*>(p.control) != nullptr && p.control->GetX() == 300 && p.control->GetY() == 100;
    EXPECT_TRUE(placed);
    host->Run(Sine(4096, 0.5, 48.0));
}

TEST_F(YMacroControlEditorsTest, ControlsShowTheirMacroControlsHelpButFollowersDoNot)
{
    YControl* const first = window->GetPlacements()[0].control;
    EXPECT_NE(first->GetHelp().FindNoCase(YString("Drive amount"), 0), -1);
    // The follower knob of macro control 10 at design (500, 100).
    YControl* follower = nullptr;
    for (const YControlPlacement& p : window->GetPlacements())
        if (p.rect.left == 500 && p.rect.top == 100)
            follower = p.control;
    ASSERT_NE(follower, nullptr);
    EXPECT_TRUE(follower->GetHelp().IsEmpty());
}

TEST_F(YMacroControlEditorsTest, OrderControlsTakeTheirItemsFromTheInfoText)
{
    std::vector<YDescriptionOrderControl*> orders;
    for (const YControlPlacement& p : window->GetPlacements())
        if (auto* order = dynamic_cast<YDescriptionOrderControl*>(p.control))
            orders.push_back(order);
    ASSERT_EQ(orders.size(), 3u);
    const auto caption = [](YOrderControl& o, int32_t i) { return o.GetItem(i).caption.GetText().ToStdU16(); };
    const auto hue = [](int32_t i) {
        YColor c;
        c.FromHSV(static_cast<uint8_t>((i * 47) ^ 255), 128, 128);
        return c.Value();
    };
    YOrderControl& first = *orders[0];
    ASSERT_EQ(first.GetItemCount(), 3);
    EXPECT_EQ(caption(first, 0), u"Low");
    EXPECT_EQ(first.GetItem(0).colour.Value(), 0xFFFF0000u);
    EXPECT_EQ(caption(first, 1), u"Mid");
    EXPECT_EQ(first.GetItem(1).colour.Value(), hue(1));
    EXPECT_EQ(caption(first, 2), u"High");
    EXPECT_EQ(first.GetItem(2).colour.Value(), hue(2));
    EXPECT_EQ(first.GetModel().GetCount(), 3);
    EXPECT_EQ(first.switches, (std::vector<YParameter*>{nullptr, nullptr, nullptr}));
    // "A*2;B*3" binds both items; "A;B*3" binds none.
    EXPECT_EQ(caption(*orders[1], 0), u"A");
    EXPECT_EQ(orders[1]->switches, (std::vector<YParameter*>{&Macro(1).Value(), &Macro(2).Value()}));
    EXPECT_EQ(orders[2]->switches, (std::vector<YParameter*>{nullptr, nullptr}));
}

TEST_F(YMacroControlEditorsTest, AStepListHasOneItemPerStepAndFollowsTheValue)
{
    struct Case
    {
        int32_t macro, steps, items;
    };
    for (const Case c : {Case{13, 1, 2}, Case{14, 5, 5}})
    {
        YMultiParameter& m = Macro(c.macro);
        m.StepCount().Value().Reference().Set(c.steps);
        YValueCaptionList& list = window->GetMacroEditors().GetListValue(m);
        ASSERT_EQ(list.GetEntryCount(), c.items) << c.steps;
        for (int32_t i = 0; i < c.items; ++i)
            EXPECT_EQ(list.GetStepText(i).ToStdU16(), m.GetValueText(double(i) / (c.items - 1)).ToStdU16());
    }
    // A host value moves the item: 0.75 of five steps is the fourth.
    host->SetMacro(14, 0.75);
    host->Run(std::vector<float>(512, 0.0f));
    YHeadlessDesktop::Pump();
    YValueCaptionList& list = window->GetMacroEditors().GetListValue(Macro(14));
    EXPECT_EQ(list.GetDisplayText().ToStdU16(), Macro(14).GetValueText(0.75).ToStdU16());
}

TEST_F(YMacroControlEditorsTest, TheAAndBButtonsSwitchTheComparisonSlots)
{
    const auto hostSets = [&](double v) {
        host->SetMacro(0, v);
        host->Run(std::vector<float>(512, 0.0f));
        YHeadlessDesktop::Pump();
    };
    hostSets(0.2);
    Click(*window, 310, 5); // "b": the first switch shows the same settings in both slots
    EXPECT_NEAR(Macro(0).GetValue(), 0.2, 1e-9);
    hostSets(0.8);
    Click(*window, 260, 5); // "a"
    EXPECT_NEAR(Macro(0).GetValue(), 0.2, 1e-9);
    Click(*window, 310, 5); // "b"
    EXPECT_NEAR(Macro(0).GetValue(), 0.8, 1e-9);
    // The buttons show which slot is active.
    Paint(*window);
    EXPECT_EQ(Pixel(*window, 260, 5), 0xFF101010u);
    EXPECT_EQ(Pixel(*window, 310, 5), 0xFFF0F0F0u);
}

// An XY pad over a Banks macro control with "XYPad4Banks" shows one point per bank labelled with
// the bank names (letters for unnamed banks) and weighs them with "XYRatioPower"; a drag of the
// pad is one host gesture of each of its two macro controls, and a host change of the Y macro
// control moves the pad's point.
TEST(YMacroControlEditorsPadTest, AnXYPadShowsTheBanksAndMovesBothMacroControls)
{
    struct Bench : YEditorBench
    {
        void TestBody() override {}
    } bench;
    bench.SetUp();
    YProductHost& host = bench.MakeHost(
        "", R"(<GUI0 Background="bg"><control target="14" target2="15" type="xypad" pos="100,40" size="300,300"
                 image="button" handlesize="20,20" colorbg="FFFFFFFF" paintlines="1"/></GUI0>)");
    YMultiParameter& x = host.Macro(13);
    YMultiParameter& y = host.Macro(14);
    x.SetMode(YMultiParameter::kBanks);
    x.m_bankCount = 5;
    x.m_xyPad4Banks = true;
    x.m_xyRatioPower = 2.0;
    x.m_bankNames.SetCount(5);
    x.m_bankNames[0] = YString("Soft");
    x.m_bankNames[2] = YString("Hot");
    y.SetMode(YMultiParameter::kNormal);
    host.SetMacro(13, 0.5);
    host.SetMacro(14, 0.5);
    YPluginEditorWindow* window = bench.Open(host);
    ASSERT_NE(window, nullptr);
    host.adapter.Take();

    YXYPad* pad = nullptr;
    for (int32_t i = 0; i < window->GetChildCount() && pad == nullptr; ++i)
        pad = dynamic_cast<YXYPad*>(window->GetChild(i));
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->GetCornerCount(), 5);
    EXPECT_EQ(pad->GetWeightExponent(), 2.0);
    std::vector<std::string> labels;
    for (const YSharedCaption& caption : pad->cornerCaptions)
        labels.push_back(YStandardWindow::Narrow(caption->GetText()));
    EXPECT_EQ(labels, (std::vector<std::string>{"Soft", "B", "Hot", "D", "E"}));
    x.m_xyRatioPower = 4.0;
    EXPECT_EQ(pad->GetWeightExponent(), 4.0) << "the pad follows the setting";

    const YBitmap& picture = YEditorBench::Paint(*window);
    YEditorBench::SavePng(*window, "editor-xypad-banks");
    // The labels are painted inside the pad: text pixels differ from the white pad.
    const YRect padRect{pad->GetWindowX(), pad->GetWindowY(), pad->GetWindowX() + pad->GetWidth() - 1,
                        pad->GetWindowY() + pad->GetHeight() - 1};
    int32_t dark = 0;
    for (int32_t py = padRect.top; py <= padRect.bottom; ++py)
        for (int32_t px = padRect.left; px <= padRect.right; ++px)
            dark += (picture.GetPixels()[py * picture.GetWidth() + px].Value() & 0xFFu) < 0x40u ? 1 : 0;
    EXPECT_GT(dark, 40);

    // A drag from the middle: both macro controls move inside their own host gestures.
    const int32_t cx = (padRect.left + padRect.right) / 2, cy = (padRect.top + padRect.bottom) / 2;
    bench.Mouse(*window, B::W::WM_LBUTTONDOWN, cx, cy);
    bench.Mouse(*window, B::W::WM_MOUSEMOVE, cx + 30, cy - 30);
    bench.Mouse(*window, B::W::WM_MOUSEMOVE, cx + 60, cy - 60);
    bench.Mouse(*window, B::W::WM_LBUTTONUP, cx + 60, cy - 60);
    EXPECT_GT(x.GetValue(), 0.55);
    EXPECT_GT(y.GetValue(), 0.55);
    const std::vector<std::string> calls = host.adapter.Take();
    for (int32_t macro : {13, 14})
    {
        const std::string index = std::to_string(host.HostIndex(macro));
        EXPECT_TRUE(Contains(calls, "begin " + index)) << macro;
        EXPECT_TRUE(Contains(calls, "value " + index + " ")) << macro;
        EXPECT_TRUE(Contains(calls, "end " + index)) << macro;
    }

    // The host moves Y down: the point follows.
    double before = 0, after = 0, px = 0;
    pad->GetPointPosition(px, before);
    host.SetMacro(14, 0.0);
    YHeadlessDesktop::Pump();
    YEditorBench::Paint(*window);
    pad->GetPointPosition(px, after);
    EXPECT_GT(after, before + 20) << "Y grows upwards";
    bench.TearDown();
}

// A randomizing trigger without a switch time fires at once when its button is pressed: its
// link target takes a new value, the host hears neither the trigger nor the target (the
// plug-in reports no automation meanwhile), and the undo command brings the target back.
TEST_F(YMacroControlEditorsTest, AnInstantRandomTriggerCanBeUndone)
{
    YMultiParameter& trigger = Macro(7);
    trigger.m_randomizer = true;
    int32_t target = -1;
    for (int32_t t = 0; t < host->product->GetLinkTargetCount() && target < 0; ++t)
    {
        YParameter* p = host->product->GetLinkTarget(t);
        if (p != nullptr && host->product->GetParameterIndex(p) >= 0 && p != &Macro(0).Value() &&
            host->HostIndex(7) != host->product->GetParameterIndex(p))
            target = t;
    }
    ASSERT_GE(target, 0);
    YParameter& parameter = *host->product->GetLinkTarget(target);
    auto link = std::make_unique<YParameterLink>(host->product);
    link->SetTarget(target);
    link->SetValue(0.0);
    link->SetMaxValue(1.0);
    trigger.AddLink(std::move(link));
    trigger.BindLinks();
    host->Run(std::vector<float>(256, 0.1f), 256);
    Calls();

    const double before = parameter.GetNormalized();
    YRandom48::SetState(777);
    Click(*window, 260, 110);
    YHeadlessDesktop::Pump();
    const double drawn = parameter.GetNormalized();
    EXPECT_NE(drawn, before) << "the link drew a value at once";
    EXPECT_EQ(trigger.GetValue(), 0.0);
    const std::vector<std::string> calls = Calls();
    const std::string targetIndex = std::to_string(host->product->GetParameterIndex(&parameter));
    EXPECT_FALSE(Contains(calls, "value " + std::to_string(host->HostIndex(7)) + " ")) << "no automation of the trigger";
    EXPECT_FALSE(Contains(calls, "value " + targetIndex + " ")) << "no automation while the trigger fires";

    // Later edits are reported again.
    host->SetMacro(0, 0.0);
    YHeadlessDesktop::Pump();
    Calls();
    Mouse(*window, W::WM_LBUTTONDOWN, 10, 10);
    Mouse(*window, W::WM_MOUSEMOVE, 10, -40);
    Mouse(*window, W::WM_LBUTTONUP, 10, -40);
    EXPECT_TRUE(Contains(Calls(), "value " + std::to_string(host->HostIndex(0)) + " "));

    // Undo takes the drag back, then the trigger's random values.
    Click(*window, 360, 155);
    YHeadlessDesktop::Pump();
    EXPECT_NEAR(parameter.GetNormalized(), drawn, 1e-9);
    Click(*window, 360, 155);
    YHeadlessDesktop::Pump();
    EXPECT_NEAR(parameter.GetNormalized(), before, 1e-9);
}

// A "tuner" element: a tuner in its source's slot, set up for the plug-in's rate, shown by a
// display at the element's place that shares its settings (the element's notes, the string view
// off); a click on the display switches detection off and the pixels change; a second tuner of
// the same source shows the slot's tuner. Fed by the host's blocks.
TEST(YMacroControlEditorsTunerTest, ATunerElementFillsItsSlotAndShowsItsDisplay)
{
    struct Bench : YEditorBench
    {
        void TestBody() override {}
    } bench;
    bench.SetUp();
    YProductHost& host = bench.MakeHost("", R"(<GUI0 Background="bg">
        <control type="tuner" source="2" pos="100,100" size="400,160" notes="-1,45,50" polytuner="0"/>
        <control type="tuner" source="2" pos="100,300" size="200,80"/></GUI0>)");
    YPluginEditorWindow* window = bench.Open(host);
    ASSERT_NE(window, nullptr);
    YAnalyzerSection* const section = host.product->m_analyzerSection;
    ASSERT_NE(section, nullptr);
    YTuner* const tuner = section->GetTuner(1);
    ASSERT_NE(tuner, nullptr);
    EXPECT_EQ(section->GetTuner(0), nullptr);
    EXPECT_TRUE(section->IsActive());
    EXPECT_EQ(tuner->GetSampleRate(), YProductHost::kRate) << "set up for the plug-in's rate";

    std::vector<YTunerControl*> displays;
    for (int32_t i = 0; i < window->GetChildCount(); ++i)
        if (auto* d = dynamic_cast<YTunerControl*>(window->GetChild(i)))
            displays.push_back(d);
    ASSERT_EQ(displays.size(), 2u);
    EXPECT_EQ(&tuner->Settings(), &displays[1]->Settings()) << "the last display's record is the tuner's";
    EXPECT_EQ(displays[0]->Settings().notes[1], -1);
    EXPECT_EQ(displays[0]->Settings().notes[2], 45);
    EXPECT_EQ(displays[0]->Settings().notes[3], 50);
    EXPECT_EQ(displays[0]->Settings().notes[4], 55) << "the rest keep the standard tuning";
    EXPECT_EQ(displays[0]->GetControlType(), YControl::kTypeNoBackground);
    // Placed at half its background pixels, as every control.
    EXPECT_EQ(displays[0]->GetX(), 50);
    EXPECT_EQ(displays[0]->GetY(), 50);
    EXPECT_EQ(displays[0]->GetWidth(), 200);
    EXPECT_EQ(displays[0]->GetHeight(), 80);

    host.Run(Sine(4096, 0.5, 220.0));
    YHeadlessDesktop::Pump();
    YEditorBench::Paint(*window);
    YEditorBench::SavePng(*window, "editor-tuner");
    const auto differing = [&] {
        int32_t n = 0;
        for (int32_t y = 50; y < 130; ++y)
            for (int32_t x = 50; x < 250; ++x)
                n += YEditorBench::Pixel(*window, x, y) != YEditorBench::kLeft ? 1 : 0;
        return n;
    };
    const int32_t on = differing();
    EXPECT_GT(on, 0) << "the display paints over the background";

    // The second display shares the slot's tuner: a click on it switches that tuner off.
    ASSERT_TRUE(displays[1]->Settings().tunerEnabled);
    bench.Click(*window, 70, 170);
    EXPECT_FALSE(tuner->IsEnabled());
    bench.TearDown();
}
