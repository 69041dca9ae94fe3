#include "graphics/drawer/YBlendMode.h"
#include "graphics/raster/YBitmap.h"
#include "gui/controls/YControl.h"
#include "gui/windows/YWindows.h"
#include "tests/gui/detail/YTestWindowSystem.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace
{

constexpr int32_t kWidth = 1000;
constexpr int32_t kHeight = 700;
constexpr int32_t kColumns = 20;
constexpr int32_t kRows = 15; // 300 image controls

/// A control that shows an image: its background is the window's, its content the image alpha
/// blended over the control's area.
class ImageControl : public YControl
{
public:
    ImageControl(YControl* parent, const YBitmap& image) : YControl(parent, YString("image")), m_image(image) {}
    bool PaintBackground(YDrawer&) override { return true; }
    void Paint(YDrawer& drawer) override
    {
        const YRect dest{0, 0, drawer.GetWidth() - 1, drawer.GetHeight() - 1};
        drawer.BitBlt(dest, m_image, YPoint{}, 255, static_cast<int32_t>(YBlendMode::AlphaBlend));
    }

private:
    const YBitmap& m_image;
};

/// The window's own look: one fill of its area.
class PanelControl : public YControl
{
public:
    PanelControl() : YControl(nullptr, YString("window")) {}
    void Paint(YDrawer& drawer) override
    {
        YRect all{0, 0, drawer.GetWidth() - 1, drawer.GetHeight() - 1};
        drawer.FillRectangle(all, YColor(0xFF303840), static_cast<int32_t>(YBlendMode::Copy));
    }
};

void Place(YControl& control, int32_t x, int32_t y, int32_t width, int32_t height)
{
    control.SetPosition(x, y);
    control.SetSize(width, height);
    control.SetWindowPosition(x, y);
    control.SetVisibleRect({0, 0, width - 1, height - 1});
}

/// A realized 1000 x 700 window of 300 image controls of 50 x 46 pixels on the test window system.
struct Window
{
    explicit Window(bool fullRepaint)
    {
        windows = std::make_unique<YWindows>();
        YWindows::SetInstance(windows.get());
        system = new YTestWindowSystem;
        windows->SetWindowSystem(system);
        image.SetSize(YSize{50, 46});
        std::mt19937 random(7);
        for (int32_t i = 0; i < 50 * 46; ++i)
            image.GetPixels()[i] = YColor(static_cast<uint32_t>(random()) | 0x80000000u);
        Place(root, 0, 0, kWidth, kHeight);
        for (int32_t row = 0; row < kRows; ++row)
        {
            for (int32_t column = 0; column < kColumns; ++column)
            {
                auto* control = new ImageControl(&root, image);
                Place(*control, column * 50, row * 46 + 5, 50, 46);
                controls.push_back(control);
            }
        }
        system->Realize(root, fullRepaint);
        windows->AddWindow(root);
    }
    ~Window() { YWindows::SetInstance(nullptr); }

    std::unique_ptr<YWindows> windows;
    YTestWindowSystem* system = nullptr;
    YBitmap image;
    PanelControl root;
    std::vector<ImageControl*> controls;
};

// One full software repaint of the window, as a GDI window's paint request runs it: invalidate,
// flush to the window system, and the dispatch that paints the whole tree into the back buffer.
void BM_FullRepaint1000x700With300Images(benchmark::State& state)
{
    Window window(true);
    for (auto _ : state)
    {
        window.root.Invalidate();
        window.root.FlushPaint();
        window.root.PerformPaintDispatch();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FullRepaint1000x700With300Images)->Unit(benchmark::kMillisecond);

// InvalidateRect of a small rectangle on controls of a window in partial mode: every call adds a
// new rectangle to a control's pending one and merges it into the window's dirty rectangle
// (after each pass over the 300 controls the dispatch's propagation resets the pending ones,
// outside the timing).
void BM_InvalidateRectNew(benchmark::State& state)
{
    Window window(false);
    size_t next = 0;
    for (auto _ : state)
    {
        window.controls[next]->InvalidateRect({3, 4, 20, 18});
        if (++next == window.controls.size())
        {
            state.PauseTiming();
            next = 0;
            window.root.PropagatePaintRegion(nullptr);
            window.root.FlushPaint();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_InvalidateRectNew);

// InvalidateRect of a rectangle that the control's pending rectangle already holds: the paint
// target answers at once.
void BM_InvalidateRectAlreadyPending(benchmark::State& state)
{
    Window window(false);
    window.controls[0]->InvalidateRect({3, 4, 20, 18});
    for (auto _ : state)
        window.controls[0]->InvalidateRect({5, 6, 10, 10});
}
BENCHMARK(BM_InvalidateRectAlreadyPending);

} // namespace
