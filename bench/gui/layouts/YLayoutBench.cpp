#include "gui/controls/YControl.h"
#include "gui/layouts/YGridLayout.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/layouts/YStackLayout.h"
#include "tests/gui/detail/YFixedMinimalControl.h"
#include "tests/gui/detail/YTestWindowSystem.h"

#include <benchmark/benchmark.h>

#include <memory>

// Sizing and arranging a window of 1000 controls: a top row of 10 panels, each panel a vertical
// stack of boxes (even panels) or a grid of seven columns with fixed and ratio columns and
// children spanning columns and rows (odd panels), and a client control under the row.

namespace
{

constexpr int32_t kPanels = 10;
constexpr int32_t kBoxesPerPanel = 98;

using Box = YFixedMinimalControl;

struct Window
{
    Window()
    {
        root = std::make_unique<YControl>();
        auto* row = new YSideLayout(*root, YSideLayout::kTop);
        row->SetLayoutSpace(2);
        for (int32_t p = 0; p < kPanels; ++p)
        {
            auto* panel = new YControl(root.get(), YString("panel"));
            panel->SetLayoutRatio(100 + p, 100);
            row->AddControl(*panel);
            YLayout* layout;
            if (p % 2 == 0)
            {
                layout = new YStackLayout(*panel, YStackLayout::kVertical);
                layout->SetLayoutSpace(1);
            }
            else
            {
                auto* grid = new YGridLayout(*panel, 7);
                grid->SetLayoutSpace(2);
                grid->SetVerticalFill(p % 4 == 1);
                layout = grid;
            }
            for (int32_t b = 0; b < kBoxesPerPanel; ++b)
            {
                auto* box = new Box(panel, 20 + b % 7, 4 + b % 3);
                box->SetLayoutRatio(b % 4 == 0 ? 0 : 100, b % 5 == 0 ? 0 : 100 + b);
                layout->AddControl(*box);
                if (p % 2 == 1 && b % 11 == 3)
                    layout->SetSpan(*box, 2, true);
                if (p % 2 == 1 && b % 13 == 5)
                    YGridLayout::SetRowSpan(*box, 2);
            }
        }
        auto* client = new Box(root.get(), 200, 100);
        root->SetClientControl(client);
        // 1 root + 10 panels + 980 boxes + 1 client + 8 free boxes = 1000 controls.
        for (int32_t i = 0; i < 8; ++i)
            new Box(root.get(), 10, 10);
        root->ComputeMinimalSize();
        system.Realize(*root, true);
    }
    YTestWindowSystem system;
    std::unique_ptr<YControl> root;
};

void BM_ComputeMinimalSize1000(benchmark::State& state)
{
    Window window;
    for (auto _ : state)
    {
        window.root->ComputeMinimalSize();
        benchmark::DoNotOptimize(window.root->GetMinimalWidth());
    }
}
BENCHMARK(BM_ComputeMinimalSize1000)->Unit(benchmark::kMicrosecond);

void BM_Arrange1000(benchmark::State& state)
{
    Window window;
    int32_t flip = 0;
    for (auto _ : state)
    {
        // Alternate two window sizes so that every arrangement moves the controls.
        flip ^= 1;
        window.root->OnSystemResize(3000 + flip * 40, 2000 + flip * 30);
        benchmark::DoNotOptimize(window.root->GetChild(1)->GetWidth());
    }
}
BENCHMARK(BM_Arrange1000)->Unit(benchmark::kMicrosecond);

} // namespace
