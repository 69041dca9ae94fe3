#include "tests/hosts/editor/YProductEditorTestBench.h"
#include "tests/support/YTestPng.h"

#include "graphics/image/YGUIImages.h"
#include "graphics/image/YNamedImage.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/menus/YMenu.h"
#include "gui/windows/YGPUSettings.h"
#include "platform/opengl/YWgl.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

// The product's editor as a user meets it, painted on the headless desktop at each display size
// (50, 100, 150 and 200 %), in software and on the system's OpenGL driver (Mesa's llvmpipe
// here), and written as PNGs into BRV_TEST_PNG_DIR: editor-<percent>-<state>.png in software,
// editor-<percent>-llvmpipe-<state>.png on OpenGL and editor-<percent>-difference-<state>.png,
// the two's difference amplified eight times (beneath the overlay that OpenGL blends over a window
// that may take the keyboard). The states: defaults, each "Style" bank, bypassed,
// the second comparison slot, a knob held mid-drag showing its value and the settings menu open.
// A few pixels decide: the background's colour at every size and, at 200 % (the design image's
// own pixels), every knob's and switch's frame at its value, with either drawer.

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

/// The drawers the editor paints with.
enum class Drawer
{
    kSoftware,
    kOpenGL
};

class YProductEditorPicturesTest : public YProductEditorTestBench,
                                   public testing::WithParamInterface<std::tuple<int32_t, Drawer>>
{
public:
    void SetUp() override
    {
        YProductEditorTestBench::SetUp();
        if (OnOpenGL() && !YWgl::LoadLibrary())
            GTEST_SKIP() << "No OpenGL driver here (" << YWgl::LastErrorText() << ")";
        Start(OnOpenGL());
        m_previousResponder = YModalResponder::Set([this](YControl& modal) { return TakeMenu(modal); });
    }
    void TearDown() override
    {
        YModalResponder::Set(m_previousResponder);
        if (m_view != nullptr)
            CloseView(m_view);
        m_view = nullptr;
        YProductEditorTestBench::TearDown();
    }

    int32_t Percent() const { return std::get<0>(GetParam()); }
    bool OnOpenGL() const { return std::get<1>(GetParam()) == Drawer::kOpenGL; }

    /// A new instance with its view attached and sized as the host sizes it, drawing with OpenGL
    /// or in software (the GPU setting its windows are made with: OpenGL keeps its frame in a
    /// frame buffer with 1, in the window's own surface with 2).
    void Start(bool openGL, int32_t enable = 1)
    {
        if (m_view != nullptr)
            CloseView(m_view);
        m_view = nullptr;
        host.reset();
        YGPUSettings::Get().enable = openGL ? enable : 0;
        MakeVst3();
        ASSERT_NE(host, nullptr);
        m_view = OpenView();
        ASSERT_NE(m_view, nullptr);
        ASSERT_EQ(YWin32WindowSystem::FindWindowData(&Window())->gl.HasContext(), openGL);
        // The host gives the view its size: the design image (1600 x 640) is 800 x 320 at 100 %.
        ViewRect size{0, 0, 8 * Percent(), 16 * Percent() / 5};
        m_view->onSize(&size);
        ASSERT_EQ(Window().GetWidth(), size.right);
        ASSERT_EQ(Window().GetHeight(), size.bottom);
        m_drawing = openGL;
        // A second on: presses right after a window hides (the last instance's) are swallowed.
        YMillisecondClock::SetTestTime(YMillisecondClock::Now() + 1000);
    }

    /// What a window shows: the pixels of its system window's surface, whichever drawer painted.
    static YBitmap Shot(YControl& window)
    {
        const W::HWND handle = YWin32WindowSystem::FindWindowData(&window)->window;
        const int32_t width = YGdi::WindowWidth(handle), height = YGdi::WindowHeight(handle);
        YBitmap out(YSize{width, height});
        if (const uint32_t* pixels = YGdi::WindowPixels(handle))
            for (int32_t i = 0; i < width * height; ++i)
                out.GetPixels()[i] = YColor(pixels[i] | 0xFF000000u);
        return out;
    }
    /// Writes a picture, opaque, as name.png into BRV_TEST_PNG_DIR when that is set.
    static void Save(const YBitmap& picture, const std::string& name)
    {
        if (TestPngPath(name + ".png").empty())
            return;
        YBitmap opaque = picture;
        for (int32_t i = 0; i < opaque.GetWidth() * opaque.GetHeight(); ++i)
            opaque.GetPixels()[i] = YColor(opaque.GetPixels()[i].Value() | 0xFF000000u);
        SaveTestPng(opaque, name);
    }
    /// Each channel's difference of two pictures of one size, times eight.
    static YBitmap Difference(const YBitmap& a, const YBitmap& b)
    {
        YBitmap out(YSize{a.GetWidth(), a.GetHeight()});
        const auto channel = [](int x, int y) { return std::min(255, 8 * std::abs(x - y)); };
        for (int32_t i = 0; i < a.GetWidth() * a.GetHeight(); ++i)
        {
            const YColor p = a.GetPixels()[i], q = b.GetPixels()[i];
            out.GetPixels()[i] = YColor(static_cast<uint32_t>(0xFF000000u | channel(p.Red(), q.Red()) << 16 |
                                                              channel(p.Green(), q.Green()) << 8 |
                                                              channel(p.Blue(), q.Blue())));
        }
        return out;
    }

    /// The window painted now; its picture is the one the checks read.
    const YBitmap& Paint()
    {
        YProductEditorTestBench::Paint();
        m_picture = Shot(Window());
        return m_picture;
    }
    /// A checksum of the last picture's pixels inside a window rectangle (inclusive).
    uint64_t Sum(YRect r) const
    {
        uint64_t sum = 0;
        for (int32_t y = std::max(0, r.top); y <= r.bottom && y < m_picture.GetHeight(); ++y)
            for (int32_t x = std::max(0, r.left); x <= r.right && x < m_picture.GetWidth(); ++x)
                sum = sum * 1099511628211ull + (m_picture.GetPixels()[y * m_picture.GetWidth() + x].Value() & 0xFFFFFFu);
        return sum;
    }

    /// The window painted now and its picture written: on OpenGL kept for the difference, and in
    /// software, when the OpenGL pictures were taken first, the difference written beside.
    void Picture(const std::string& state) { Keep(state, Paint()); }
    void Keep(const std::string& state, const YBitmap& picture)
    {
        const std::string size = "editor-" + std::to_string(Percent()) + "-";
        m_picture = picture;
        if (m_drawing)
        {
            Save(picture, size + "llvmpipe-" + state);
            m_openGL[state] = picture;
            if (!YWin32WindowSystem::FindWindowData(&Window())->Overlay(m_overlay))
                m_overlay = YColor(0);
            return;
        }
        Save(picture, size + state);
        const auto found = m_openGL.find(state);
        if (found == m_openGL.end())
            return;
        ASSERT_EQ(found->second.GetWidth(), picture.GetWidth());
        ASSERT_EQ(found->second.GetHeight(), picture.GetHeight());
        // The overlay OpenGL blends over the window is the same everywhere: the difference shows
        // what the drawers paint apart beneath it.
        YBitmap dimmed = picture;
        for (int32_t i = 0; i < dimmed.GetWidth() * dimmed.GetHeight(); ++i)
            dimmed.GetPixels()[i] = Blend(dimmed.GetPixels()[i], m_overlay);
        Save(Difference(dimmed, found->second), size + "difference-" + state);
    }

    /// The settings menu as it opens: the editor's picture and the menu's window over it at its
    /// place, on a canvas that holds both (grey around them); then the menu is closed with
    /// Escape.
    int32_t TakeMenu(YControl& modal)
    {
        if (dynamic_cast<YMenu*>(&modal) == nullptr || m_menuState.empty())
            return -1;
        modal.RepaintNow();
        YHeadlessDesktop::Pump();
        m_menuRows = dynamic_cast<YMenu&>(modal).GetItemCount();
        m_captionOffset = CaptionOffset(dynamic_cast<YMenu&>(modal), Shot(modal));
        W::RECT editor{}, menu{};
        W::GetWindowRect(YWin32WindowSystem::FindWindowData(&Window())->window, &editor);
        W::GetWindowRect(YWin32WindowSystem::FindWindowData(&modal)->window, &menu);
        const int32_t left = std::min(editor.left, menu.left), top = std::min(editor.top, menu.top);
        YBitmap picture(YSize{std::max(editor.right, menu.right) - left, std::max(editor.bottom, menu.bottom) - top});
        for (int32_t i = 0; i < picture.GetWidth() * picture.GetHeight(); ++i)
            picture.GetPixels()[i] = YColor(0x00303030u); // transparent: no window's, never dimmed
        const auto place = [&](const YBitmap& shot, const W::RECT& at) {
            for (int32_t y = 0; y < shot.GetHeight(); ++y)
                for (int32_t x = 0; x < shot.GetWidth(); ++x)
                    picture.GetPixels()[(at.top - top + y) * picture.GetWidth() + at.left - left + x] =
                        shot.GetPixels()[y * shot.GetWidth() + x];
        };
        place(Shot(Window()), editor);
        place(Shot(modal), menu);
        Keep(m_menuState, picture);
        m_menuState.clear();
        return -1;
    }
    /// How far, at most, the middle of a row's caption ink lies from the middle of its row (the
    /// ink: pixels darker than the row's ground, right of the icon cell).
    static double CaptionOffset(YMenu& menu, const YBitmap& shot)
    {
        double most = 0;
        for (int32_t i = 0; i < menu.GetItemCount(); ++i)
        {
            if (menu.GetItem(i).IsSeparator())
                continue;
            const YRect row = menu.GetItemRect(i);
            const auto light = [&](int32_t x, int32_t y) {
                const YColor p = shot.GetPixels()[y * shot.GetWidth() + x];
                return (p.Red() + p.Green() + p.Blue()) / 3;
            };
            const int32_t ground = light(row.right - 2, (row.top + row.bottom) / 2);
            int32_t top = row.bottom, bottom = row.top;
            for (int32_t y = row.top; y <= row.bottom; ++y)
                for (int32_t x = row.left + (row.right - row.left) / 5; x < row.right - 1; ++x)
                    if (light(x, y) + 80 < ground)
                    {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            if (top <= bottom)
                most = std::max(most, std::abs((top + bottom) / 2.0 - (row.top + row.bottom) / 2.0));
        }
        return most;
    }
    static YBitmap& Image(const char* name)
    {
        YNamedImage* entry = YGUIImages::Table().Find(YString(name).Ref());
        EXPECT_NE(entry, nullptr) << name;
        return entry->GetBitmap();
    }
    /// A design colour as the window shows it: on OpenGL the window's overlay colour is blended
    /// over every frame (the editor may take the keyboard); software paints no overlay.
    YColor Shown(YColor design)
    {
        YColor overlay;
        if (!m_drawing || !YWin32WindowSystem::FindWindowData(&Window())->Overlay(overlay))
            return design;
        return Blend(design, overlay);
    }
    /// A window's colour with another blended over it by that one's alpha (none over pixels of
    /// no window, alpha 0).
    static YColor Blend(YColor below, YColor over)
    {
        if (below.Alpha() == 0)
            return below;
        const auto mix = [&](int d, int o) {
            return static_cast<uint32_t>((o * over.Alpha() + d * (255 - over.Alpha()) + 127) / 255);
        };
        return YColor(0xFF000000u | mix(below.Red(), over.Red()) << 16 | mix(below.Green(), over.Green()) << 8 |
                      mix(below.Blue(), over.Blue()));
    }
    /// A pixel of the picture taken last.
    YColor WindowPixel(int32_t x, int32_t y)
    {
        if (x < 0 || y < 0 || x >= m_picture.GetWidth() || y >= m_picture.GetHeight())
            return YColor(0u);
        return m_picture.GetPixels()[y * m_picture.GetWidth() + x];
    }
    /// The background's colour where no control lies, at every size: the design image's pixel
    /// in a plain area (checked plain here, so a scaled read of it has one answer).
    void ExpectBackground()
    {
        const YBitmap& design = Image("plugin");
        for (const YPoint p : {YPoint{700, 600}, YPoint{1300, 600}, YPoint{760, 120}})
        {
            const YColor plain = design.GetPixels()[p.y * design.GetWidth() + p.x];
            for (int32_t dy = -6; dy <= 6; ++dy)
                for (int32_t dx = -6; dx <= 6; ++dx)
                    ASSERT_TRUE(Near(design.GetPixels()[(p.y + dy) * design.GetWidth() + p.x + dx], plain, 2))
                        << "the design image is not plain around " << p.x << "," << p.y;
            const YColor want = Shown(plain);
            const YPoint at = At(p.x, p.y);
            EXPECT_TRUE(Near(WindowPixel(at.x, at.y), want, 3))
                << Percent() << " % at " << p.x << "," << p.y << ": " << std::hex << WindowPixel(at.x, at.y).Value()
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
                const YColor design = series.GetPixels()[(frame * h + y) * w + x];
                if (design.Alpha() != 255)
                    continue;
                const YColor want = Shown(design);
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
        if (Percent() != 200)
            return;
        for (const Control& knob : kKnobs)
        {
            const Control& k = knob;
            const double value = HostValueAt(k.x + 60, k.y + 60);
            const int32_t expected = FrameOf(value, k.frames);
            EXPECT_NEAR(ShownFrame(k, expected), expected, 1) << state << ": " << k.name << " at " << value;
        }
    }

    /// How far (window pixels) the picture shows a control's frame from its design place at this
    /// size: the offset in -5..5 where the frame, area-averaged from the design image's pixels to
    /// the display scale, matches the picture best (over the window pixels the frame covers fully).
    YPoint ShownOffset(const Control& c, int32_t frame)
    {
        const YBitmap& series = Image(c.image);
        const double m = Window().GetDisplayScale();
        const int32_t w = series.GetWidth(), h = series.GetHeight() / c.frames;
        const int32_t ox = static_cast<int32_t>(std::nearbyint(c.x * m)), oy = static_cast<int32_t>(std::nearbyint(c.y * m));
        const int32_t sw = static_cast<int32_t>(w * m), sh = static_cast<int32_t>(h * m);
        // The expected colour of each fully covered window pixel (alpha 0: not compared).
        std::vector<YColor> want(static_cast<size_t>(sw * sh), YColor(0));
        for (int32_t y = 0; y < sh; ++y)
            for (int32_t x = 0; x < sw; ++x)
            {
                const double x0 = x / m, x1 = (x + 1) / m, y0 = y / m, y1 = (y + 1) / m;
                double r = 0, g = 0, b = 0, area = 0;
                bool opaque = true;
                for (int32_t sy = static_cast<int32_t>(y0); sy < y1 && sy < h && opaque; ++sy)
                    for (int32_t sx = static_cast<int32_t>(x0); sx < x1 && sx < w; ++sx)
                    {
                        const YColor p = series.GetPixels()[(frame * h + sy) * w + sx];
                        if (p.Alpha() != 255)
                        {
                            opaque = false;
                            break;
                        }
                        const double a = (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0)) *
                                         (std::min<double>(sy + 1, y1) - std::max<double>(sy, y0));
                        r += a * p.Red();
                        g += a * p.Green();
                        b += a * p.Blue();
                        area += a;
                    }
                // Outside the middle band, where a knob writes its value.
                if (opaque && area > 0 && (y < sh * 3 / 10 || y > sh * 7 / 10))
                    want[y * sw + x] = Shown(YColor(0xFF000000u | uint32_t(r / area + 0.5) << 16 |
                                                    uint32_t(g / area + 0.5) << 8 | uint32_t(b / area + 0.5)));
            }
        YPoint best{99, 99};
        int64_t fewest = INT64_MAX;
        for (int32_t dy = -5; dy <= 5; ++dy)
            for (int32_t dx = -5; dx <= 5; ++dx)
            {
                int64_t error = 0;
                for (int32_t y = 0; y < sh; ++y)
                    for (int32_t x = 0; x < sw; ++x)
                        if (const YColor e = want[y * sw + x]; e.Alpha() != 0)
                        {
                            const YColor p = WindowPixel(ox + x + dx, oy + y + dy);
                            error += std::abs(p.Red() - e.Red()) + std::abs(p.Green() - e.Green()) +
                                     std::abs(p.Blue() - e.Blue());
                        }
                if (error < fewest)
                {
                    fewest = error;
                    best = {dx, dy};
                }
            }
        return best;
    }
    /// Every knob and switch shows its frame on its design pixels times the display scale.
    void ExpectControlsOnTheirDesignPixels()
    {
        for (const Control& k : kKnobs)
        {
            const YPoint d = ShownOffset(k, FrameOf(HostValueAt(k.x + 60, k.y + 60), k.frames));
            EXPECT_EQ(d.x, 0) << Percent() << " %: " << k.name;
            EXPECT_EQ(d.y, 0) << Percent() << " %: " << k.name;
        }
        for (const Control* c : {&kStyle, &kPower, &kPowerLamp})
        {
            const YPoint d = ShownOffset(*c, 0);
            EXPECT_EQ(d.x, 0) << Percent() << " %: " << c->name;
            EXPECT_EQ(d.y, 0) << Percent() << " %: " << c->name;
        }
    }

    /// Every state in turn, its picture taken and its pixels checked.
    void WalkThroughTheStates();

    IPlugView* m_view = nullptr;
    bool m_drawing = false;
    YBitmap m_picture;
    std::map<std::string, YBitmap> m_openGL;
    /// The overlay colour of the OpenGL pictures (alpha 0: none).
    YColor m_overlay;
    /// The state the next settings menu is pictured as, and the rows it had.
    std::string m_menuState;
    int32_t m_menuRows = 0;
    double m_captionOffset = 0;
    YModalResponder::Function m_previousResponder;
};

void YProductEditorPicturesTest::WalkThroughTheStates()
{
    Picture("defaults");
    ExpectBackground();
    ExpectControlsOnTheirDesignPixels();
    // The oversampling choice is a row of the settings menu, not a control: the top bar shows no
    // box where the description names it.
    for (const YPoint p : {YPoint{1240, 24}, YPoint{1305, 40}, YPoint{1370, 56}})
    {
        const YPoint at = At(p.x, p.y);
        EXPECT_TRUE(Near(WindowPixel(at.x, at.y), Shown(YColor(0xFF1C1C1Cu)), 3))
            << Percent() << " % at " << p.x << "," << p.y << ": " << std::hex << WindowPixel(at.x, at.y).Value();
    }
    ExpectKnobsAtTheirValues("defaults");
    if (Percent() == 200)
    {
        EXPECT_EQ(ShownFrame(kStyle, 0), 0);
        EXPECT_EQ(ShownFrame(kPower, 0), 0);
        EXPECT_EQ(ShownFrame(kPowerLamp, 0), 0);
    }

    // Each "Style" bank, a click on its segment (British, American, German at 158, 216 and 274 of
    // the design), and back to the first.
    const char* banks[] = {"american", "german"};
    const int32_t segmentX[] = {158, 216, 274};
    for (int32_t bank = 1; bank <= 2; ++bank)
    {
        Click(At(segmentX[bank], 470));
        Picture(std::string("style-") + banks[bank - 1]);
        ExpectBackground();
        if (Percent() == 200)
        {
            EXPECT_EQ(ShownFrame(kStyle, bank), bank) << banks[bank - 1];
        }
    }
    Click(At(segmentX[0], 470));
    Paint();
    if (Percent() == 200)
    {
        EXPECT_EQ(ShownFrame(kStyle, 0), 0) << "a click on the first segment returns to the first bank";
    }

    // Bypassed: the bypass switch and its lamp show their second frames.
    Click(At(1468, 40));
    ASSERT_EQ(host->controller->getParamNormalized(YAudioPluginVST3Adapter::kBypassId), 1.0);
    Picture("bypassed");
    ExpectBackground();
    if (Percent() == 200)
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
    if (Percent() == 200)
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

    // The settings menu, opened by a right click on the background, pictured while it is open.
    Paint();
    m_menuState = "settings-menu";
    m_menuRows = 0;
    Mouse(W::WM_RBUTTONDOWN, At(700, 600));
    Mouse(W::WM_RBUTTONUP, At(700, 600));
    EXPECT_TRUE(m_menuState.empty()) << "the menu opened";
    EXPECT_GE(m_menuRows, 5) << "the editor's sizes at least";
    // Each caption in the middle of its row, as the row's icon (within a descender's height).
    EXPECT_LE(m_captionOffset, 3.0 * Percent() / 100) << Percent() << " %";
}

TEST_P(YProductEditorPicturesTest, TheEditorInTheStatesAUserMeets)
{
    WalkThroughTheStates();
    if (!OnOpenGL() || HasFatalFailure())
        return;
    // The same states once more in software, each written beside its difference.
    Start(false);
    WalkThroughTheStates();
}

TEST_P(YProductEditorPicturesTest, WhatTheGuiTimerRepaintsOfAChangeIsWhatAWholeRepaintShows)
{
    // The window keeps its picture and repaints what a knob's drag marked on the GUI timer's
    // tick; painting everything again afterwards must change no pixel.
    for (const int32_t enable : OnOpenGL() ? std::vector<int32_t>{1, 2} : std::vector<int32_t>{0})
    {
        SCOPED_TRACE(enable);
        Start(OnOpenGL(), enable);
        Paint();
        const YRect knob{At(980, 250).x, At(980, 250).y, At(1060, 330).x, At(1060, 330).y};
        const uint64_t before = Sum(knob);
        DragUp(At(1020, 310), 30);
        YMillisecondClock::SetTestTime(YMillisecondClock::Now() + YWindows::GetTimerPeriod());
        YHeadlessDesktop::Pump();
        const YBitmap ticked = Shot(Window());
        m_picture = ticked;
        EXPECT_NE(Sum(knob), before) << "the tick showed the knob's new frame";
        const YBitmap& whole = Paint();
        ASSERT_EQ(whole.GetWidth(), ticked.GetWidth());
        ASSERT_EQ(whole.GetHeight(), ticked.GetHeight());
        int32_t differing = 0;
        YPoint first{-1, -1};
        for (int32_t y = 0; y < whole.GetHeight(); ++y)
            for (int32_t x = 0; x < whole.GetWidth(); ++x)
                if (whole.GetPixels()[y * whole.GetWidth() + x].Value() != ticked.GetPixels()[y * whole.GetWidth() + x].Value() &&
                    differing++ == 0)
                    first = {x, y};
        EXPECT_EQ(differing, 0) << "the first at " << first.x << "," << first.y;
    }
}

TEST_P(YProductEditorPicturesTest, AHostWindowOfAnotherAspectShowsTheWholeEditorAndPaintsEveryPixel)
{
    // The design image is 1600 x 640: 8 x 3.2 pixels per percent.
    const struct
    {
        const char* name;
        int32_t width, height;
    } windows[] = {{"wider", std::min(12 * Percent(), 1900), 16 * Percent() / 5}, // within the 1920-pixel screen
                   {"taller", 8 * Percent(), 5 * Percent()}};
    const YBitmap& design = Image("plugin");
    const YColor corner(design.GetPixels()[(design.GetHeight() - 1) * design.GetWidth()].Value() | 0xFF000000u);
    for (const auto& w : windows)
    {
        ViewRect size{0, 0, w.width, w.height};
        m_view->onSize(&size);
        ASSERT_EQ(Window().GetWidth(), w.width);
        ASSERT_EQ(Window().GetHeight(), w.height);
        Picture(std::string("window-") + w.name);
        const double m = std::min(w.width / 1600.0, w.height / 640.0);
        EXPECT_DOUBLE_EQ(Window().GetDisplayScale(), m) << w.name;
        ExpectControlsOnTheirDesignPixels();
        // Beyond the editor's own pixels the window shows the design image's edge colour.
        const int32_t right = static_cast<int32_t>(std::nearbyint(1600 * m)), bottom = static_cast<int32_t>(std::nearbyint(640 * m));
        int32_t outside = 0, unpainted = 0;
        YPoint first{-1, -1};
        for (int32_t y = 0; y < w.height; ++y)
            for (int32_t x = 0; x < w.width; ++x)
                if (x >= right + 1 || y >= bottom + 1)
                {
                    ++outside;
                    // (OpenGL's overlay leaves the window's last column and row out.)
                    const YColor p = WindowPixel(x, y);
                    if (!Near(p, Shown(corner), 3) && !Near(p, corner, 3) && unpainted++ == 0)
                        first = {x, y};
                }
        EXPECT_GT(outside, 0) << w.name;
        EXPECT_EQ(unpainted, 0) << w.name << ": of " << outside << ", the first at " << first.x << "," << first.y
                                << ": " << std::hex << WindowPixel(first.x, first.y).Value() << " for "
                                << Shown(corner).Value();
        // The size the editor agrees to keeps its aspect.
        ViewRect asked{0, 0, w.width, w.height};
        EXPECT_EQ(m_view->checkSizeConstraint(&asked), kResultOk);
        EXPECT_NEAR(asked.bottom * 1600.0 / asked.right, 640.0, 1600.0 / asked.right) << w.name;
    }
}

// The preset name ("INIT" at the defaults) in its box of the top bar (design 450,18, 400 x 44):
// its four letters stand apart at every size, each a run of lit columns with unlit columns
// between, not one smear.
TEST_P(YProductEditorPicturesTest, ThePresetNameShowsItsLettersApart)
{
    const YBitmap& picture = Paint();
    Picture("preset-name");
    const double m = Percent() / 200.0;
    const auto at = [&](int32_t design) { return static_cast<int32_t>(std::lround(design * m)); };
    const YRect box{at(450), at(18), at(850) - 1, at(62) - 1};
    const auto light = [&](int32_t x, int32_t y) {
        const YColor p = picture.GetPixels()[y * picture.GetWidth() + x];
        return (p.Red() + p.Green() + p.Blue()) / 3;
    };
    const int32_t ground = light(box.left + 2, (box.top + box.bottom) / 2);
    // A column is lit where the text's white raises a pixel well above the box's dark ground.
    std::string columns;
    for (int32_t x = box.left; x <= box.right; ++x)
    {
        bool lit = false;
        for (int32_t y = box.top; y <= box.bottom && !lit; ++y)
            lit = light(x, y) > ground + 64;
        columns += lit ? '#' : '.';
    }
    int32_t runs = 0;
    for (std::size_t i = 0; i < columns.size(); ++i)
        runs += columns[i] == '#' && (i == 0 || columns[i - 1] == '.');
    const std::size_t first = columns.find('#'), last = columns.rfind('#');
    EXPECT_EQ(runs, 4) << Percent() << " %: " << (first == std::string::npos ? columns : columns.substr(first, last - first + 1));
}

INSTANTIATE_TEST_SUITE_P(Sizes, YProductEditorPicturesTest,
                         testing::Combine(testing::Values(50, 100, 150, 200),
                                          testing::Values(Drawer::kSoftware, Drawer::kOpenGL)),
                         [](const testing::TestParamInfo<std::tuple<int32_t, Drawer>>& info) {
                             return std::to_string(std::get<0>(info.param)) + "Percent" +
                                    (std::get<1>(info.param) == Drawer::kOpenGL ? "OnOpenGL" : "InSoftware");
                         });

} // namespace
