#include "tests/hosts/editor/YProductEditorTestBench.h"

#include "graphics/image/YGUIImages.h"
#include "graphics/image/YNamedImage.h"

#include <climits>
#include <cstdlib>
#include <string>

// The product's editor as a user meets it, painted in software on the headless desktop at each
// display size (50, 100, 150 and 200 %) and written as PNGs into BRV_TEST_PNG_DIR, named
// editor-<percent>-<state>.png: defaults, each "Style" bank, bypassed, the second comparison slot
// and a knob held mid-drag showing its value. A few pixels decide: the background's colour at
// every size and, at 200 % (the design image's own pixels), every knob's and switch's frame at its
// value.

namespace
{

using namespace YVst3;
using W = YHeadlessWindows;

/// A control of the description: its place on the design image and its image series.
struct Control
{
    const char* name;
    int32_t x, y;
    const char* image;
    int32_t frames;
};

constexpr Control kKnobs[] = {{"Gain", 40, 232, "KNOBA", 128},   {"Mojo", 240, 250, "KNOBB", 128},
                              {"Leveller", 448, 232, "KNOBA", 128}, {"Seer", 640, 262, "KNOBC", 128},
                              {"8", 820, 250, "KNOBB", 128},     {"Squash", 960, 250, "KNOBB", 128},
                              {"Time", 1100, 262, "KNOBC", 128}, {"Ratio", 1220, 262, "KNOBC", 128},
                              {"Mix", 1160, 440, "KNOBC", 128},  {"Output", 1400, 232, "KNOBA", 128}};
constexpr Control kStyle{"Style", 126, 446, "BRUSGE", 3};
constexpr Control kSlotB{"b", 968, 18, "B", 2};
constexpr Control kPower{"bypass", 1420, 16, "SWITCH", 2};
constexpr Control kPowerLamp{"bypass lamp", 1530, 26, "LEDPWR", 2};

bool Near(YColor a, YColor b, int tolerance)
{
    return std::abs(a.Red() - b.Red()) <= tolerance && std::abs(a.Green() - b.Green()) <= tolerance &&
           std::abs(a.Blue() - b.Blue()) <= tolerance;
}

class YProductEditorPicturesTest : public YProductEditorTestBench, public testing::WithParamInterface<int32_t>
{
public:
    void SetUp() override
    {
        YProductEditorTestBench::SetUp();
        MakeVst3();
        ASSERT_NE(host, nullptr);
        m_view = OpenView();
        ASSERT_NE(m_view, nullptr);
        // The host gives the view its size: the design image (1600 x 640) is 800 x 320 at 100 %.
        ViewRect size{0, 0, 8 * GetParam(), 16 * GetParam() / 5};
        m_view->onSize(&size);
        ASSERT_EQ(Window().GetWidth(), size.right);
        ASSERT_EQ(Window().GetHeight(), size.bottom);
    }
    void TearDown() override
    {
        if (m_view != nullptr)
            CloseView(m_view);
        YProductEditorTestBench::TearDown();
    }

    void Picture(const std::string& state)
    {
        Paint();
        SavePng("editor-" + std::to_string(GetParam()) + "-" + state);
    }
    static YBitmap& Image(const char* name)
    {
        YNamedImage* entry = YGUIImages::Table().Find(YString(name).Ref());
        EXPECT_NE(entry, nullptr) << name;
        return entry->GetBitmap();
    }
    YColor WindowPixel(int32_t x, int32_t y)
    {
        const YBitmap& b = YWin32WindowSystem::FindWindowData(&Window())->backBuffer;
        return b.GetPixels()[y * b.GetWidth() + x];
    }
    /// The background's colour where no control lies, at every size: the design image's pixel
    /// in a plain area (checked plain here, so a scaled read of it has one answer).
    void ExpectBackground()
    {
        const YBitmap& design = Image("plugin");
        for (const YPoint p : {YPoint{700, 600}, YPoint{1300, 600}, YPoint{760, 120}})
        {
            const YColor want = design.GetPixels()[p.y * design.GetWidth() + p.x];
            for (int32_t dy = -6; dy <= 6; ++dy)
                for (int32_t dx = -6; dx <= 6; ++dx)
                    ASSERT_TRUE(Near(design.GetPixels()[(p.y + dy) * design.GetWidth() + p.x + dx], want, 2))
                        << "the design image is not plain around " << p.x << "," << p.y;
            const YPoint at = At(p.x, p.y);
            EXPECT_TRUE(Near(WindowPixel(at.x, at.y), want, 3))
                << GetParam() << " % at " << p.x << "," << p.y << ": " << std::hex << WindowPixel(at.x, at.y).Value()
                << " for " << want.Value();
        }
    }
    /// How many of a frame's opaque pixels (outside the middle band, where a knob writes its
    /// value) the window does not show at a control's place moved by (dx, dy), and how many
    /// were compared.
    std::pair<int32_t, int32_t> Misses(const Control& c, int32_t frame, int32_t dx, int32_t dy)
    {
        const YBitmap& series = Image(c.image);
        const int32_t w = series.GetWidth(), h = series.GetHeight() / c.frames;
        int32_t misses = 0, count = 0;
        for (int32_t y = 0; y < h; ++y)
        {
            if (y > h * 3 / 10 && y < h * 7 / 10)
                continue;
            for (int32_t x = 0; x < w; ++x)
            {
                const YColor want = series.GetPixels()[(frame * h + y) * w + x];
                if (want.Alpha() != 255)
                    continue;
                ++count;
                misses += Near(WindowPixel(c.x + x + dx, c.y + y + dy), want, 3) ? 0 : 1;
            }
        }
        return {misses, count};
    }
    /// The frame of a control's image series that the window shows at 200 % (the design image's
    /// own pixels), or -1 when none matches 98 % of its pixels. The control's frame may sit a few
    /// pixels inside its place (the knob's border): the place is found with the frame the value
    /// asks for, then every frame is tried there.
    int32_t ShownFrame(const Control& c, int32_t expected)
    {
        int32_t bestX = 0, bestY = 0, fewest = INT32_MAX;
        for (int32_t dy = -5; dy <= 5; ++dy)
            for (int32_t dx = -5; dx <= 5; ++dx)
                if (const int32_t misses = Misses(c, expected, dx, dy).first; misses < fewest)
                {
                    fewest = misses;
                    bestX = dx;
                    bestY = dy;
                }
        int32_t best = -1;
        fewest = INT32_MAX;
        int32_t compared = 0;
        for (int32_t f = 0; f < c.frames; ++f)
            if (const auto [misses, count] = Misses(c, f, bestX, bestY); misses < fewest)
            {
                fewest = misses;
                compared = count;
                best = f;
            }
        return compared > 0 && fewest * 50 <= compared ? best : -1;
    }
    /// The frame a control's value selects.
    static int32_t FrameOf(double value, int32_t frames) { return static_cast<int32_t>(value * (frames - 1) + 0.5); }
    /// The host value of the parameter under a design point, through the view's parameter finder.
    double HostValueAt(int32_t designX, int32_t designY)
    {
        IParameterFinder* finder = nullptr;
        m_view->queryInterface(reinterpret_cast<const char*>(kIParameterFinderId.bytes),
                               reinterpret_cast<void**>(&finder));
        EXPECT_NE(finder, nullptr);
        ParamID id = 0;
        const YPoint at = At(designX, designY);
        EXPECT_EQ(finder->findParameter(at.x, at.y, id), kResultOk);
        finder->release();
        return host->controller->getParamNormalized(id);
    }
    void ExpectKnobsAtTheirValues(const char* state)
    {
        if (GetParam() != 200)
            return;
        for (const Control& knob : kKnobs)
        {
            const Control& k = knob;
            const double value = HostValueAt(k.x + 60, k.y + 60);
            const int32_t expected = FrameOf(value, k.frames);
            EXPECT_NEAR(ShownFrame(k, expected), expected, 1) << state << ": " << k.name << " at " << value;
        }
    }

    IPlugView* m_view = nullptr;
};

TEST_P(YProductEditorPicturesTest, TheEditorInTheStatesAUserMeets)
{
    Picture("defaults");
    ExpectBackground();
    ExpectKnobsAtTheirValues("defaults");
    if (GetParam() == 200)
    {
        EXPECT_EQ(ShownFrame(kStyle, 0), 0);
        EXPECT_EQ(ShownFrame(kPower, 0), 0);
        EXPECT_EQ(ShownFrame(kPowerLamp, 0), 0);
    }

    // Each "Style" bank, one click each, and back to the first.
    const char* banks[] = {"american", "german"};
    for (int32_t bank = 1; bank <= 2; ++bank)
    {
        Click(At(274, 470));
        Picture(std::string("style-") + banks[bank - 1]);
        ExpectBackground();
        if (GetParam() == 200)
        {
            EXPECT_EQ(ShownFrame(kStyle, bank), bank) << banks[bank - 1];
        }
    }
    Click(At(274, 470));
    Paint();
    if (GetParam() == 200)
    {
        EXPECT_EQ(ShownFrame(kStyle, 0), 0) << "the third click returns to the first bank";
    }

    // Bypassed: the bypass switch and its lamp show their second frames.
    Click(At(1468, 40));
    ASSERT_EQ(host->controller->getParamNormalized(YAudioPluginVST3Adapter::kBypassId), 1.0);
    Picture("bypassed");
    ExpectBackground();
    if (GetParam() == 200)
    {
        EXPECT_EQ(ShownFrame(kPower, 1), 1);
        EXPECT_EQ(ShownFrame(kPowerLamp, 1), 1);
    }
    Click(At(1468, 40));
    ASSERT_EQ(host->controller->getParamNormalized(YAudioPluginVST3Adapter::kBypassId), 0.0);

    // The second comparison slot, with an edit in it.
    Click(At(990, 40));
    DragUp(At(1020, 310), 30);
    Picture("slot-b");
    ExpectKnobsAtTheirValues("slot B");
    if (GetParam() == 200)
    {
        EXPECT_EQ(ShownFrame(kSlotB, 1), 1);
    }
    Click(At(942, 40));
    Paint();
    ExpectKnobsAtTheirValues("slot A again");

    // A knob held mid-drag shows its value inside.
    const YPoint at = At(1020, 310);
    const uint64_t before = Sum({At(980, 290).x, At(980, 290).y, At(1060, 330).x, At(1060, 330).y});
    Mouse(W::WM_LBUTTONDOWN, at);
    for (int32_t d = 5; d <= 40; d += 5)
        Mouse(W::WM_MOUSEMOVE, {at.x, at.y - d});
    Picture("dragging-squash");
    EXPECT_NE(Sum({At(980, 290).x, At(980, 290).y, At(1060, 330).x, At(1060, 330).y}), before);
    ExpectKnobsAtTheirValues("dragging");
    Mouse(W::WM_LBUTTONUP, {at.x, at.y - 40});
}

INSTANTIATE_TEST_SUITE_P(Sizes, YProductEditorPicturesTest, testing::Values(50, 100, 150, 200),
                         [](const testing::TestParamInfo<int32_t>& info) {
                             return std::to_string(info.param) + "Percent";
                         });

} // namespace
