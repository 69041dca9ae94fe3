#include "modulation/multiparameters/YMultiParameterScan.h"

#include "tests/modulation/detail/YTestSectionHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace
{

/// Macro controls of every kind bound to a scan, with Values moved past their SmoothedValues by
/// writes to the bound variable (as the roads that bypass the change event write them).
class YMultiParameterScanTest : public ::testing::Test
{
protected:
    void Make(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            list.push_back(std::make_unique<YMultiParameter>(&host));
            list.back()->SetIndex(i);
            list.back()->Prepare();
        }
        scan.Bind(list);
    }
    YMultiParameterScan::Result Scan() { return scan.Scan(list, host.GetMultiParameterKindChanges(), 0); }
    /// The answer asked of every macro control (none of the kinds here starts a transition).
    YMultiParameterScan::Result Expected()
    {
        YMultiParameterScan::Result result;
        for (const auto& multi : list)
        {
            result.moving = multi->NeedsProcessing() || result.moving;
            result.meter = result.meter || multi->IsMeter();
        }
        result.meter = result.meter || result.moving;
        return result;
    }

    YTestSectionHost host;
    YMultiParameterScan scan;
    YMultiParameterScan::List list;
};

TEST_F(YMultiParameterScanTest, TheBoundScanGivesEveryControlsOwnAnswer)
{
    // Lengths around the scan's steps of four; distances at and around the tolerance, NaN and
    // infinities; kinds changed between scans.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double tolerance = YMultiParameter::kTolerance;
    const double moves[] = {0.0, tolerance, tolerance * 0.999, -tolerance, 1e-9, -0.3, nan, inf, -inf};
    const int32_t kinds[] = {YMultiParameter::kNormal, YMultiParameter::kBanks, YMultiParameter::kMeter};
    std::mt19937 random(62);
    for (const int32_t count : {1, 3, 4, 5, 8, 21})
    {
        list.clear();
        Make(count);
        for (int32_t trial = 0; trial < 300; ++trial)
        {
            for (const auto& multi : list)
            {
                if (random() % 4 == 0)
                    multi->SetMode(kinds[random() % 3]);
                // Most controls rest; one in a few is moved.
                const double move = random() % 3 == 0 ? moves[random() % std::size(moves)] : 0.0;
                multi->Value().Value().Reference().Set(multi->GetSmoothedValue() + move);
            }
            const YMultiParameterScan::Result scanned = Scan();
            const YMultiParameterScan::Result expected = Expected();
            ASSERT_EQ(scanned.moving, expected.moving) << count << " trial " << trial;
            ASSERT_EQ(scanned.meter, expected.meter) << count << " trial " << trial;
            for (const auto& multi : list)
                multi->Value().Value().Reference().Set(multi->GetSmoothedValue());
        }
    }
}

TEST_F(YMultiParameterScanTest, OneMovedControlAnywhereInAProductSizedListIsFound)
{
    // A hundred controls at rest, then one at a time moved by twice the tolerance, half of it, or
    // NaN, as a gliding or a meter kind: only the gliding kind moved by twice the tolerance moves.
    Make(100);
    const double tolerance = YMultiParameter::kTolerance;
    ASSERT_FALSE(Scan().moving);
    for (size_t k = 0; k < list.size(); ++k)
        for (const int32_t kind : {YMultiParameter::kNormal, YMultiParameter::kMeter})
            for (const double move : {2.0 * tolerance, 0.5 * tolerance, std::numeric_limits<double>::quiet_NaN()})
            {
                YMultiParameter& multi = *list[k];
                multi.SetMode(kind);
                multi.Value().Value().Reference().Set(multi.GetSmoothedValue() + move);
                const YMultiParameterScan::Result scanned = Scan();
                const YMultiParameterScan::Result expected = Expected();
                ASSERT_EQ(scanned.moving, expected.moving) << k << " " << kind << " " << move;
                ASSERT_EQ(scanned.moving, kind == YMultiParameter::kNormal && move == 2.0 * tolerance) << k;
                ASSERT_EQ(scanned.meter, expected.meter) << k;
                multi.Value().Value().Reference().Set(multi.GetSmoothedValue());
                multi.SetMode(YMultiParameter::kNormal);
            }
    ASSERT_FALSE(Scan().moving);
}

TEST_F(YMultiParameterScanTest, ValuesLiveInTheScanAndAListItWasNotBoundToIsAskedInTurn)
{
    Make(3);
    list[1]->SetValue(0.25);
    EXPECT_DOUBLE_EQ(list[1]->GetValue(), 0.25);
    EXPECT_FALSE(Scan().moving);
    list[2]->Value().Value().Reference().Set(0.75);
    EXPECT_TRUE(Scan().moving);

    // A list of its own: every control is asked, the scan's table is left alone.
    YMultiParameterScan::List other;
    other.push_back(std::make_unique<YMultiParameter>(&host));
    other.back()->Prepare();
    other.back()->SetMode(YMultiParameter::kMeter);
    const YMultiParameterScan::Result asked = scan.Scan(other, host.GetMultiParameterKindChanges(), 0);
    EXPECT_FALSE(asked.moving);
    EXPECT_TRUE(asked.meter);
    EXPECT_TRUE(Scan().moving);
}

} // namespace
