#include "editor/analyzers/YTunerControl.h"

#include "editor/analyzers/YTunerSettingsWindow.h"
#include "foundation/format/YValueTexts.h"
#include "gui/standard/YValueControl.h"
#include "presets/YPresetManager.h"
#include "tests/presets/PresetTestSupport.h"

#include "analyzers/tuner/YPolyTuner.h"
#include "analyzers/tuner/YTuner.h"
#include "tests/editor/analyzers/detail/YAnalyzerTapHost.h"
#include "tests/support/YTestPng.h"
#include "tests/gui/standard/detail/YStandardWindow.h"
#include "tests/support/YLockCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

// The tuner's display, the tuner fed by a host's blocks through the plug-in's analysis tap: the
// note view of single sines, the string view of a chord, "Disabled" after a click.

namespace
{

struct Bench
{
    YAnalyzerTapHost host{true};
    YStandardWindow w;
    YTunerControl* control = nullptr;

    Bench()
    {
        control = new YTunerControl(&w.window, YString("Tuner"), host.tuner->PolyTuner(), *host.tuner);
        YStandardWindow::Place(*control, 0, 0, 400, 160);
        w.Open(400, 160);
        // The control's settings reach the detectors as the rate's set-up does.
        host.tuner->SetSampleRate(48000.0);
    }
    // Columns of the lower half's middle row painted in a colour near c.
    std::pair<int32_t, int32_t> Extent(uint32_t c, int32_t row)
    {
        int32_t first = -1, last = -1;
        for (int32_t x = 0; x < 400; ++x)
        {
            const uint32_t p = w.Pixel(x, row);
            const auto near = [](uint32_t a, uint32_t b) {
                for (int s = 0; s < 24; s += 8)
                    if (std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)) > 12)
                        return false;
                return true;
            };
            if (near(p, c))
                last = x, first = first < 0 ? x : first;
        }
        return {first, last};
    }
};

// Partials 1 to 6 of a plucked string at the frequency.
std::function<float(int64_t)> Pluck(const std::vector<double>& frequencies, double amplitude)
{
    return [=](int64_t t) {
        double x = 0;
        for (double f : frequencies)
            for (int h = 1; h <= 6; ++h)
                x += amplitude / h * std::sin(2.0 * M_PI * h * f * static_cast<double>(t) / 48000.0);
        return static_cast<float>(x);
    };
}

double NoteFrequency(int32_t note, double cents)
{
    return 440.0 * std::pow(2.0, (note - 69 + cents / 100.0) / 12.0);
}

} // namespace

// Sines of a table: the tuner names their notes and the bar of the lower half runs from the centre
// by the deviation, in the flat, in-tune or sharp colour.
TEST(YTunerControl, NoteViewShowsNoteCentsAndFrequencyOfSines)
{
    struct Case
    {
        double hz;
        const char* note;
    };
    const Case cases[] = {{440.0, "A4"}, {445.0, "A4"}, {261.63, "C4"}, {430.0, "A4"}, {98.0, "G2"}};
    // Per case, the columns of the frequency's light text in the top half's right third.
    std::vector<int32_t> frequencyInk;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hz);
        Bench b;
        b.control->Settings().polyTunerEnabled = false;
        b.host.Play(90, YAnalyzerTapHost::Sine(0.5, c.hz), YAnalyzerTapHost::Sine(0.0, 1.0));
        double f = 0, d = 0;
        YString note;
        ASSERT_TRUE(b.host.tuner->GetNote(f, d, note));
        EXPECT_EQ(YStandardWindow::Narrow(note), c.note);
        EXPECT_NEAR(f, c.hz, 0.5);
        // The deviation from the note's equal-tempered pitch, in semitones.
        const double b12 = 12.0 * std::log2(c.hz / 440.0) + 69.0;
        EXPECT_NEAR(d, b12 - std::round(b12), 0.01);
        b.w.Paint();
        b.w.SavePng("tuner-note-" + std::string(c.note) + "-" + std::to_string(static_cast<int32_t>(c.hz)));
        const YRect inner = b.control->GetClientRect();
        const int32_t w = inner.right - inner.left + 1, cx = (inner.left + inner.right) / 2;
        const int32_t l = std::max(b.control->ScaleLength(5), 1);
        const int32_t o = static_cast<int32_t>(std::nearbyint((w - 2 * l) * d));
        // The cents in the left third and the frequency in the right third of the top half, in
        // the light style colour, each inside its third.
        const int32_t t = w / 3, mid = (inner.top + inner.bottom) / 2;
        const auto inkColumns = [&](int32_t from, int32_t to) {
            int32_t columns = 0, first = -1, last = -1;
            for (int32_t px = from; px <= to; ++px)
                for (int32_t py = inner.top; py < mid; ++py)
                {
                    const uint32_t p = b.w.Pixel(px, py);
                    if (((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200)
                    {
                        ++columns, last = px, first = first < 0 ? px : first;
                        break;
                    }
                }
            return std::make_tuple(columns, first, last);
        };
        const auto [centsColumns, centsFirst, centsLast] = inkColumns(inner.left, inner.left + t);
        EXPECT_GT(centsColumns, 5) << "the cents";
        EXPECT_GT(centsFirst, inner.left);
        const auto [hzColumns, hzFirst, hzLast] = inkColumns(inner.right - t, inner.right);
        EXPECT_GT(hzColumns, 20) << "the frequency";
        EXPECT_GT(hzFirst, inner.right - t);
        EXPECT_LT(hzLast, inner.right);
        frequencyInk.push_back(hzLast - hzFirst);
        // Near the bottom, below the note text.
        const int32_t row = inner.bottom - 3;
        const uint32_t colour = d < -0.02 ? 0x7F4040u : d <= 0.02 ? 0x3F7F4Bu : 0x3F647Fu;
        if (o == 0)
            continue;
        const auto [first, last] = b.Extent(colour, row);
        ASSERT_GE(first, 0) << "the bar";
        if (o > 0)
        {
            EXPECT_NEAR(first, cx + l, 1);
            EXPECT_NEAR(last, cx + l + o, 1);
        }
        else
        {
            EXPECT_NEAR(last, cx - l, 1);
            EXPECT_NEAR(first, cx - l + o, 1);
        }
    }
    // Every frequency fills most of its third, narrowed where it is long.
    for (int32_t ink : frequencyInk)
        EXPECT_GT(ink, 400 / 3 / 2);
}

// A chord of the six strings, each a little off: the string view, a band per string, each sharp
// string's bar right of the centre and each flat one's left of it.
TEST(YTunerControl, StringViewShowsTheStringsOfAChord)
{
    Bench b;
    const int32_t notes[] = {40, 45, 50, 55, 59, 64};
    const double cents[] = {10, -10, 10, -10, 10, -10};
    std::vector<double> frequencies;
    for (int32_t i = 0; i < 6; ++i)
        frequencies.push_back(NoteFrequency(notes[i], cents[i]));
    b.host.Play(300, Pluck(frequencies, 0.08), YAnalyzerTapHost::Sine(0.0, 1.0));
    const YPolyTuner::Reading poly = b.host.tuner->PolyTuner().GetReading();
    int32_t detected = 0;
    for (int32_t k = 1; k <= 6; ++k)
        detected += poly.detected[k] ? 1 : 0;
    ASSERT_GE(detected, 5);
    b.w.Paint();
    b.w.SavePng("tuner-strings");
    const YRect inner = b.control->GetClientRect();
    const int32_t h = (inner.bottom - inner.top + 1) / 6;
    for (int32_t k = 1; k <= 6; ++k)
    {
        if (!poly.detected[k])
            continue;
        SCOPED_TRACE(k);
        // Slot 1 has the lowest band.
        const int32_t row = inner.bottom - (k - 1) * h - h / 2;
        const uint32_t colour = IndexColor(k, 128, 128).Value() & 0xFFFFFFu;
        const auto [first, last] = b.Extent(colour, row);
        ASSERT_GE(first, 0);
        const int32_t cx = (inner.left + inner.right) / 2;
        if (poly.shown[k] > 0.01)
        {
            EXPECT_GT(last, cx + 20) << "sharp: right of the centre";
        }
        else if (poly.shown[k] < -0.01)
        {
            EXPECT_LT(first, cx - 20) << "flat: left of the centre";
        }
    }
}

// A host's audio thread plays a six-string chord, 10 cents sharp, that sounds and stops in turns
// while the GUI thread paints nonstop and, now and then, sets the tuners up again as the accuracy
// box does. Each paint draws from one reading, which comes whole through the sequence counter: the
// writer makes it odd before its first store and even again after its last (a release), and the
// reader keeps its copy only when the counter was even and unchanged around it (every value is
// released and acquired, so the second look follows the copy), so a copy that overlapped a
// publication is taken again; all values are atomics, so no access races. The set-up keeps the
// feed out through a lock that the feed only tries, so a rebuild never runs under a block.
// Bounded by count: each turn lasts at least 48 blocks and until the GUI thread has read it (the
// chord's strings, then none), whatever a loaded machine interleaves; the time only guards a
// build many times slower than usual.
TEST(YTunerControl, PaintsWholeReadingsWhileBlocksRun)
{
    Bench b;
    const int32_t notes[] = {40, 45, 50, 55, 59, 64};
    std::vector<double> frequencies;
    for (int32_t note : notes)
        frequencies.push_back(NoteFrequency(note, 10.0));
    const std::function<float(int64_t)> chord = Pluck(frequencies, 0.08);
    b.host.plugin->m_mainWindow = &b.host.editor;
    b.host.plugin->SetEditorOpen(true);

    // Turns of chord (even) and silence (odd); the audio thread moves on, the GUI thread tells
    // which turn its reading showed.
    constexpr int32_t kTurns = 8;
    constexpr int32_t kTurnBlocks = 48;
    constexpr int32_t kPaints = 24;
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    std::atomic<int32_t> turn{0}, turnRead{-1};
    std::atomic<int64_t> blocks{0}, blockingCalls{0};
    std::thread audio([&] {
        std::vector<float> in[2] = {std::vector<float>(512), std::vector<float>(512)};
        std::vector<float> out[2] = {std::vector<float>(512), std::vector<float>(512)};
        int64_t t = 0;
        int32_t played = 0;
        while (turn.load() < kTurns && std::chrono::steady_clock::now() < guard)
        {
            const int32_t now = turn.load();
            if (played >= kTurnBlocks && turnRead.load() == now)
            {
                turn.store(now + 1);
                played = 0;
                continue;
            }
            const bool sounding = now % 2 == 0;
            for (int32_t i = 0; i < 512; ++i, ++t)
                in[0][static_cast<std::size_t>(i)] = in[1][static_cast<std::size_t>(i)] = sounding ? chord(t) : 0.0f;
            float* inputs[2] = {in[0].data(), in[1].data()};
            float* outputs[2] = {out[0].data(), out[1].data()};
            const YLockCounter locks;
            b.host.adapter.ProcessAudio(inputs, outputs, 512);
            blockingCalls += locks.BlockingCalls();
            ++blocks;
            ++played;
        }
    });
    int32_t counts[9] = {};
    int32_t paints = 0;
    while ((turn.load() < kTurns || paints < kPaints) && std::chrono::steady_clock::now() < guard)
    {
        const int32_t now = turn.load();
        const YPolyTuner::Reading reading = b.host.tuner->PolyTuner().GetReading();
        int32_t found = 0;
        for (bool d : reading.detected)
            found += d ? 1 : 0;
        ++counts[found];
        // The chord's turn is read once five strings show; the silence's once none does.
        if (now % 2 == 0 ? found >= 5 : found == 0)
            turnRead.store(now);
        b.w.Paint();
        if (++paints % 64 == 0)
            b.host.tuner->SetSampleRate(48000.0);
    }
    audio.join();

    EXPECT_EQ(turn.load(), kTurns) << "every turn was read";
    EXPECT_GE(blocks.load(), kTurns * kTurnBlocks);
    EXPECT_GE(paints, kPaints);
    EXPECT_EQ(blockingCalls.load(), 0) << "the audio thread never makes a lock call that can wait";
    EXPECT_GT(counts[0], 0);
    EXPECT_GT(counts[5] + counts[6], 0) << "the chord was seen";
    // The picture still follows the audio: a steady chord shows the string view.
    b.host.Play(200, chord, YAnalyzerTapHost::Sine(0.0, 1.0));
    b.w.Paint();
    b.w.SavePng("tuner-strings-after-stress");
    const YPolyTuner::Reading last = b.host.tuner->PolyTuner().GetReading();
    int32_t found = 0;
    for (bool d : last.detected)
        found += d ? 1 : 0;
    EXPECT_GE(found, 5);
}

// A click switches the tuner off: "Disabled", no repaint from the editor's update and no detection
// of the host's blocks.
TEST(YTunerControl, AClickSwitchesDetectionOff)
{
    Bench b;
    b.w.Click(200, 80);
    EXPECT_FALSE(b.control->Settings().tunerEnabled);
    EXPECT_FALSE(b.host.tuner->IsEnabled());
    b.w.Paint();
    b.w.SavePng("tuner-disabled");
    const YRect text = b.w.Differing(YRect{0, 0, 399, 159}, b.w.Pixel(2, 2));
    EXPECT_FALSE(text.IsEmpty()) << "the word";
    EXPECT_LT(text.right - text.left, 200);
    // Switched off, host blocks of a sine reach no detector; a second click lets them in again.
    double f = 0, d = 0;
    YString note;
    b.host.Play(90, YAnalyzerTapHost::Sine(0.5, 440.0), YAnalyzerTapHost::Sine(0.0, 1.0));
    EXPECT_FALSE(b.host.tuner->GetNote(f, d, note));
    b.w.Click(200, 80);
    EXPECT_TRUE(b.control->Settings().tunerEnabled);
    b.host.Play(90, YAnalyzerTapHost::Sine(0.5, 440.0), YAnalyzerTapHost::Sine(0.0, 1.0));
    ASSERT_TRUE(b.host.tuner->GetNote(f, d, note));
    EXPECT_NEAR(f, 440.0, 0.5);
    // Hue by index: 255, 208, 161, ... at saturation and value 128.
    for (int32_t i = 0; i < 8; ++i)
    {
        YColor expected;
        expected.FromHSV(static_cast<uint8_t>(255 - i * 47 % 256), 128, 128);
        EXPECT_EQ(IndexColor(i, 128, 128).Value() & 0xFFFFFFu, expected.Value() & 0xFFFFFFu) << i;
    }
}

namespace
{

/// The tuner display with a user data folder of its own, where the settings window's presets go.
class YTunerSettingsWindowTest : public PresetFilesTest
{
protected:
    // Made before the scratch drive is put in place: the window's style reads the system's font.
    Bench b;
};

// The control named id at any depth below parent, or null.
YControl* Find(YControl& parent, const YString& id)
{
    for (int32_t i = 0; i < parent.GetChildCount(); ++i)
    {
        YControl& child = *parent.GetChild(i);
        if (child.GetName() == id)
            return &child;
        if (YControl* found = Find(child, id))
            return found;
    }
    return nullptr;
}

YControl& Child(YControl& window, const char* id)
{
    YControl* const found = Find(window, YString(id));
    EXPECT_NE(found, nullptr) << id;
    return *found;
}

// Lays the settings window out at 360 x 520 in the test style, paints it and writes it as name.png.
void SaveWindowPng(YStandardWindow& w, YControl& window, const std::string& name)
{
    window.SetStyle(&w.style);
    window.SetSize(360, 520);
    YHeadlessDesktop::Pump();
    window.Relayout();
    window.RepaintNow();
    YHeadlessDesktop::Pump();
    SaveTestPng(YWin32WindowSystem::FindWindowData(&window)->backBuffer, name);
}

YValue& ValueOf(YControl& window, const char* id)
{
    return *dynamic_cast<YValueControl&>(Child(window, id)).GetValue();
}

} // namespace

// A right click opens the settings window, which is kept after it closes; a stored base frequency
// beyond its range is clamped when the window is built, an unused string slot reads "Off" and one
// step up gives note 0; the notes reach the polyphonic tuner's strings.
TEST_F(YTunerSettingsWindowTest, RightClickOpensTheWindowWhichClampsTheRecord)
{
    b.control->Settings().baseFrequency = 500.0;
    b.control->Settings().notes[0] = -1;
    EXPECT_EQ(b.control->GetSettingsWindow(), nullptr);
    b.w.RightClick(200, 80);
    YTunerSettingsWindow* const window = b.control->GetSettingsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_EQ(b.control->Settings().baseFrequency, 480.0);
    EXPECT_EQ(YStandardWindow::Narrow(ValueOf(*window, "BaseFrequency").GetDisplayText()), "480.00 Hz");
    EXPECT_EQ(YStandardWindow::Narrow(ValueOf(*window, "Note1").GetDisplayText()), "Off");
    EXPECT_EQ(YStandardWindow::Narrow(ValueOf(*window, "Note2").GetDisplayText()),
              "40 (" + YStandardWindow::Narrow(NoteNumberToText(40)) + ")");
    YValue& first = ValueOf(*window, "Note1");
    ASSERT_TRUE(first.Step(1, 0));
    EXPECT_EQ(b.control->Settings().notes[0], 0);
    SaveWindowPng(b.w, *window, "tuner-settings-window");

    window->CloseWindowNow();
    EXPECT_FALSE(window->IsWindowVisible());
    // A while later the pointer comes back over the control and clicks again.
    b.w.Wait(1000);
    b.w.Move(200, 80);
    b.w.RightClick(200, 80);
    EXPECT_EQ(b.control->GetSettingsWindow(), window) << "the window is kept";
    EXPECT_TRUE(window->IsWindowVisible()) << "and shown again";
}

// A preset keeps the whole record; loading one with "HighAccuracy" off sets the monophonic tuner up
// again with the longer analysis, though the check box's own handler never ran.
TEST_F(YTunerSettingsWindowTest, PresetsKeepTheRecordAndLoadingOneSetsTheTunerUp)
{
    b.w.RightClick(200, 80);
    YTunerSettingsWindow* const window = b.control->GetSettingsWindow();
    ASSERT_NE(window, nullptr);
    const int32_t shortLength = b.host.tuner->GetLength();
    YTunerSettings& s = b.control->Settings();
    s.highAccuracy = false;
    s.notes[7] = 69;
    ASSERT_TRUE(window->GetPresetManager().AddPreset(YString("Long")));
    s.highAccuracy = true;
    s.notes[7] = -1;
    ASSERT_TRUE(window->GetPresetManager().StepPreset(1));
    EXPECT_FALSE(s.highAccuracy);
    EXPECT_EQ(s.notes[7], 69);
    EXPECT_GT(b.host.tuner->GetLength(), shortLength) << "set up for the longer analysis";
    EXPECT_EQ(b.host.tuner->GetLength(), 16384);
}
