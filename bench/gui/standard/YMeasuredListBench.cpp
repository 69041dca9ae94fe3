#include "gui/standard/YListBoxForm.h"
#include "gui/standard/YListItem.h"
#include "gui/standard/YTextListItem.h"
#include "tests/gui/detail/YHeadlessDesktop.h"
#include "tests/gui/standard/detail/YStandardTestStyle.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

// A list box whose rows are measured by their captions (no fixed row height), with many rows:
// opening its window (the minimal size and the first layout) and resizing it. The rows are
// measured once, when they first show; a resize that keeps every caption on one line measures
// none again.

namespace
{

constexpr int32_t kWidth = 300, kHeight = 400;

/// A window of the headless desktop holding one list box of count text rows.
struct ListWindow
{
    explicit ListWindow(int32_t count)
    {
        style.SetMetric(YListBox::kMetricRowHeight, 14);
        window.SetStyle(&style);
        list = new YListBoxForm(&window, YString("List"));
        for (int32_t i = 0; i < count; ++i)
        {
            auto* row = new YTextListItem();
            row->Caption().SetText(YString(("Preset " + std::to_string(i)).c_str()));
            list->Rows().Add(row);
        }
        YHeadlessDesktop::Place(*list, 0, 0, kWidth, kHeight);
    }
    ~ListWindow() { window.SetStyle(nullptr); }
    void Open() { YHeadlessDesktop::Open(window, 100, 100, kWidth, kHeight); }

    YStandardTestStyle style;
    YControl window{nullptr, YString("Bench")};
    YListBoxForm* list = nullptr;
};

/// A desktop of its own with one list window.
struct MeasuredList
{
    explicit MeasuredList(int32_t count) : l(count) {}
    void Open() { l.Open(); }

    YHeadlessDesktop desktop;
    ListWindow l;
    YListBoxForm* list = l.list;
};

/// Opening the window of a list of state.range(0) rows as the first window of the process's
/// window system: its OpenGL context, the process's own context, the minimal size, the first
/// layout and the first paint.
void BM_MeasuredListOpen(benchmark::State& state)
{
    const auto count = static_cast<int32_t>(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        auto l = std::make_unique<MeasuredList>(count);
        state.ResumeTiming();
        l->Open();
        benchmark::DoNotOptimize(l->list->GetRowHeight());
        state.PauseTiming();
        l.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(count);
}
BENCHMARK(BM_MeasuredListOpen)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

/// Opening the window of a list of state.range(0) rows while the window system is running and
/// has shown a window before, as a host opens an editor again: the window's context, the list's
/// minimal size and first layout, the first paint.
void BM_MeasuredListOpenAgain(benchmark::State& state)
{
    const auto count = static_cast<int32_t>(state.range(0));
    YHeadlessDesktop desktop;
    {
        ListWindow first(10);
        first.Open();
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        auto l = std::make_unique<ListWindow>(count);
        state.ResumeTiming();
        l->Open();
        benchmark::DoNotOptimize(l->list->GetRowHeight());
        state.PauseTiming();
        l.reset();
        YHeadlessDesktop::Pump();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(count);
}
BENCHMARK(BM_MeasuredListOpenAgain)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

/// The list's own share of opening: the minimal size and the first layout of state.range(0) new
/// rows in a window already open.
void BM_MeasuredListFirstLayout(benchmark::State& state)
{
    const auto count = static_cast<int32_t>(state.range(0));
    MeasuredList l(0);
    l.Open();
    for (auto _ : state)
    {
        state.PauseTiming();
        auto* rows = new YListItemArray(true);
        for (int32_t i = 0; i < count; ++i)
        {
            auto* row = new YTextListItem();
            row->Caption().SetText(YString(("Preset " + std::to_string(i)).c_str()));
            rows->Add(row);
        }
        l.list->SetModel(rows, true);
        state.ResumeTiming();
        l.list->ComputeMinimalSize();
        l.list->Arrange();
        benchmark::DoNotOptimize(l.list->GetRowHeight());
    }
    state.counters["rows"] = static_cast<double>(count);
}
BENCHMARK(BM_MeasuredListFirstLayout)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

/// One resize of the open list by 40 pixels either way and its layout.
void BM_MeasuredListResize(benchmark::State& state)
{
    const auto count = static_cast<int32_t>(state.range(0));
    MeasuredList l(count);
    l.Open();
    bool wide = false;
    for (auto _ : state)
    {
        wide = !wide;
        l.list->SetSize(kWidth + (wide ? 40 : 0), kHeight);
        l.list->Arrange();
        benchmark::DoNotOptimize(l.list->GetRowHeight());
    }
    state.counters["rows"] = static_cast<double>(count);
}
BENCHMARK(BM_MeasuredListResize)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
