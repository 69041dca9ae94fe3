#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/raster/YBitmap.h"
#include "gui/controls/YControlDrawer.h"
#include "gui/standard/YListBoxForm.h"
#include "gui/standard/YTextListItem.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

// A list box's paint and hit test work from the row height alone: they cost the same for a
// thousand rows and for a hundred thousand, wherever the view stands.

namespace
{

constexpr int32_t kWidth = 300, kHeight = 400, kRowHeight = 20;

/// A text row that counts how often the list paints it.
class CountedRow : public YTextListItem
{
public:
    explicit CountedRow(int64_t& painted) : m_painted(painted) {}
    bool Paint(YListBox&, YDrawer&, const YRect&, uint8_t, int32_t) override
    {
        ++m_painted;
        return false;
    }

private:
    int64_t& m_painted;
};

/// A list box of count text rows, 300 x 400 (twenty rows in view), scrolled to its middle.
struct List
{
    explicit List(int32_t count) : list(nullptr, YString("list"))
    {
        for (int32_t i = 0; i < count; ++i)
        {
            auto* row = new CountedRow(painted);
            row->Caption().SetText(YString(("Row " + std::to_string(i)).c_str()));
            list.Rows().Add(row);
        }
        list.SetItemHeight(kRowHeight, true);
        list.SetPosition(0, 0);
        list.SetSize(kWidth, kHeight);
        list.Arrange();
        list.EnsureVisible(count / 2);
        image.SetSize(YSize{kWidth, kHeight});
    }

    int64_t painted = 0;
    YListBoxForm list;
    YBitmap image;
};

void BM_ListBoxPaint(benchmark::State& state)
{
    List l(static_cast<int32_t>(state.range(0)));
    YDrawerToYBitmap target(&l.image);
    for (auto _ : state)
    {
        YControlDrawer drawer(target, l.list, nullptr);
        drawer.SetClipRect({0, 0, kWidth - 1, kHeight - 1});
        l.list.Paint(drawer);
        benchmark::ClobberMemory();
    }
    state.counters["rows"] = static_cast<double>(state.range(0));
    // Rows painted by one paint: those in view, whatever the count.
    state.counters["painted"] = static_cast<double>(l.painted) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ListBoxPaint)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_ListBoxHitTest(benchmark::State& state)
{
    List l(static_cast<int32_t>(state.range(0)));
    std::mt19937 random(3);
    YPoint points[256];
    for (YPoint& p : points)
        p = {static_cast<int32_t>(random() % kWidth), static_cast<int32_t>(random() % kHeight)};
    size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(l.list.HitTestItem(points[next]));
        next = (next + 1) & 255;
    }
}
BENCHMARK(BM_ListBoxHitTest)->Arg(1000)->Arg(100000);

} // namespace
