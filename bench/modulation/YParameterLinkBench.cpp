/*
 * Times one parameter link as it applies a moving source value, in a plain, a shaped and an
 * expression variant. A minimal host supplies the single target and the lock, and answers the
 * other queries with empty results. All three variants share the same range set-up and loop, so
 * their difference from the plain run is the cost of the added stage.
 */
#include "foundation/core/YCriticalSection.h"
#include "modulation/links/YParameterLink.h"
#include "modulation/links/YParameterLinkHost.h"
#include "parameters/classes/YParameterDouble.h"

#include <benchmark/benchmark.h>

namespace
{
// One target parameter behind the link interface.
class BenchHost final : public YParameterLinkHost
{
public:
    int32_t GetLinkTargetCount() override { return 1; }
    // Index 0 is the one valid target, matching the count of 1 above; other indices give null.
    YParameter* GetLinkTarget(int32_t index) override { return index == 0 ? &m_target : nullptr; }
    YString GetLinkTargetName(int32_t) override { return YString::FromLiteral("Target"); }
    int32_t FindParameterByName(const YString&, YString*) override { return 0; }
    void ReportUnresolvedParameter(const YString&) override {}
    int32_t GetMultiParameterCount() override { return 0; }
    YMultiParameter* GetMultiParameter(int32_t) override { return nullptr; }
    double GetMultiParameterValue(int32_t) override { return 0.0; }
    bool AddMultiParameterDependent(int32_t, int32_t) override { return false; }
    YLock& GetLinkLock() override { return m_lock; }
    bool AreRangeParametersRequested() override { return false; }
    bool PublishLinkParameter(YParameter&) override { return false; }
    void ClearParameterReplacementLog() override {}
    void ShowParameterReplacementLog() override {}
    void NotifyLinkedParametersChanged() override {}

private:
    YParameterDouble m_target{YValueReference<double>(0.0), 0.0, 1.0};
    YCriticalSection m_lock;
};

enum class Kind
{
    Plain,
    Shaped,
    Expression
};

// Drives the target through one link with a moving source value, one update per iteration.
void LinkUpdates(benchmark::State& state, Kind kind)
{
    // Declared before the link, which is given its address, so the host is destroyed after it.
    BenchHost host;
    YParameterLink link(&host);
    link.SetFullRange(YParameterLink::kSymmetric);
    link.SetValue(0.5);
    link.SetRange(0.8);
    if (kind == Kind::Shaped)
    {
        link.Shape().Reset(0.0, 1.0);
        link.Shape().Point(0).c = 0.5;
        // Follows the point edit so that the rebuild sees the new value, and stays outside the
        // timed loop.
        link.RebuildShape();
        link.SetShapeEnabled(true);
    }
    if (kind == Kind::Expression)
    {
        link.SetExpression(YString("x*x*0.5+sin(x)*0.25"));
        link.SetExpressionEnabled(true);
        // Compiled once here, after the text is set, so the loop does not time this call.
        link.CompileExpression(false);
    }
    double w = 0.0;
    for (auto _ : state)
    {
        // Successive updates get different values: w climbs in steps of 0.001 and returns to 0
        // once it passes 1, after about 1000 updates.
        w += 0.001;
        if (w > 1.0)
            w = 0.0;
        benchmark::DoNotOptimize(link.ApplyMultiParameter(w, &link));
    }
    state.SetItemsProcessed(state.iterations());
}
} // namespace

BENCHMARK_CAPTURE(LinkUpdates, Plain, Kind::Plain);
BENCHMARK_CAPTURE(LinkUpdates, Shaped, Kind::Shaped);
BENCHMARK_CAPTURE(LinkUpdates, Expression, Kind::Expression);
