#include "bench/gui/detail/YBuiltInStyle.h"
#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/raster/YBitmap.h"
#include "gui/controls/YControlDrawer.h"
#include "gui/standard/YScrollBar.h"
#include "gui/standard/YTreeControl.h"
#include "gui/styles/textured/YTexturedStyle.h"
#include "gui/windows/YWin32WindowSystem.h"
#include "gui/windows/YWindows.h"
#include "platform/windows/YHeadlessWindows.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

// A tree of 100,001 items (a root, 10,000 branches of 9 leaves each) with 10,000 of them open
// (the root and every branch but the last), so that 99,992 rows are listed: rebuilding the row
// list walks the listed items once; painting, through the built-in style, touches only the rows
// in view, wherever the view stands.

namespace
{

using W = YHeadlessWindows;

constexpr int32_t kWidth = 300, kHeight = 400, kBranches = 10000, kLeaves = 9;

/// A tree that counts the rows it paints.
class CountedTree : public YTreeControl
{
public:
    using YTreeControl::YTreeControl;
    void PaintItem(YDrawer& drawer, const YRect& rect, const YRect& area, int32_t index) override
    {
        ++painted;
        YTreeControl::PaintItem(drawer, rect, area, index);
    }
    int64_t painted = 0;
};

/// The tree in a window of the built-in style, 300 x 400, with check boxes, scrolled to its middle.
struct Tree
{
    Tree()
    {
        StartBenchFonts();
        W::Reset();
        system = new YWin32WindowSystem;
        windows.SetWindowSystem(system);
        YWindows::SetInstance(&windows);
        style = LoadBuiltInStyle();
        window.SetStyle(style.get());
        window.SetControlType(YTexturedStyle::kWindow);
        window.SetSize(kWidth, kHeight);
        system->CreateSystemWindow(&window, YString("Window"), false, YPoint{10, 10}, YSize{kWidth, kHeight}, false);
        system->RealizeWindow(&window);
        tree = new CountedTree(&window, YString("tree"));
        tree->SetItemChecks(true);
        YTreeItem* const root = tree->CreateRoot();
        root->Caption().SetText(YString("Root"));
        for (int32_t b = 0; b < kBranches; ++b)
        {
            YTreeItem* const branch = root->AddChild();
            branch->Caption().SetText(YString(("Branch " + std::to_string(b)).c_str()));
            branch->SetOpen(b + 1 < kBranches);
            branch->SetCheckState(b % 3 == 0 ? 1 : 0);
            for (int32_t l = 0; l < kLeaves; ++l)
                branch->AddChild()->Caption().SetText(YString(("Leaf " + std::to_string(l)).c_str()));
        }
        tree->SetPosition(0, 0);
        tree->SetSize(kWidth, kHeight);
        tree->Arrange();
        tree->SelectRow(tree->GetRowCount() / 2, false);
        image.SetSize(YSize{kWidth, kHeight});
    }
    ~Tree()
    {
        window.SetStyle(nullptr);
        YWindows::SetInstance(nullptr);
    }

    YWindows windows;
    YWin32WindowSystem* system = nullptr;
    std::unique_ptr<YTexturedStyle> style;
    YControl window;
    CountedTree* tree = nullptr;
    YBitmap image;
};

void BM_TreeRebuildRows(benchmark::State& state)
{
    Tree t;
    for (auto _ : state)
    {
        t.tree->RebuildRows();
        benchmark::DoNotOptimize(t.tree->GetRowCount());
    }
    state.counters["rows"] = static_cast<double>(t.tree->GetRowCount());
}
BENCHMARK(BM_TreeRebuildRows)->Unit(benchmark::kMicrosecond);

void BM_TreePaint(benchmark::State& state)
{
    Tree t;
    YDrawerToYBitmap target(&t.image);
    YStyle* const variant = t.style->GetStyleForWindow(&t.window);
    for (auto _ : state)
    {
        YControlDrawer drawer(target, *t.tree, variant);
        drawer.SetClipRect({0, 0, kWidth - 1, kHeight - 1});
        t.tree->Paint(drawer);
        benchmark::ClobberMemory();
    }
    state.counters["rows"] = static_cast<double>(t.tree->GetRowCount());
    // Rows painted by one paint: those in view, whatever the count.
    state.counters["painted"] = static_cast<double>(t.tree->painted) / static_cast<double>(state.iterations());
    state.counters["position"] = static_cast<double>(t.tree->GetScrollBar().GetPosition());
}
BENCHMARK(BM_TreePaint)->Unit(benchmark::kMicrosecond);

} // namespace
