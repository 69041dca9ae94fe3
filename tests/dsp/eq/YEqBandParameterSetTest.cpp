/*
 * Checks the parameters that expose the bands of a side-chain filter's equalizer to outside
 * control. Setting a parameter writes the field of its band, marks the equalizer for recomputation
 * and posts a change notification through the global event queue. A band has both a plain field
 * and a remembered one that the filter design reads, and the cases follow which call touches
 * which. Names, ranges, text conversion and construction over dirty memory are covered too.
 */
#include "dsp/eq/YEqBandParameterSet.h"

#include "dsp/dynamics/YSideChainFilter.h"
#include "dsp/eq/YEqGraph.h"
#include "runtime/events/YEventQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

namespace
{

// The side-chain filter's equalizer: six bands with their parameters.
struct Equalizer
{
    // Init and Setup come first, and the recompute mark is cleared last, so a mark seen later was
    // set by the test's own calls.
    Equalizer()
    {
        filter.Init();
        filter.Setup(48000.0);
        filter.m_eq.m_recompute = 0;
    }
    // Takes the band number as shown in the parameter names, starting at 1, while the vector
    // starts at 0: Band(4) belongs to m_bands[3].
    YEqBandParameters& Band(int n) { return *filter.m_eq.m_parameters.m_bands[static_cast<std::size_t>(n - 1)]; }
    YSideChainFilter filter;
};

} // namespace

TEST(YEqBandParameterSetTest, OneRecordPerBandWithNamesRangesAndDefaults)
{
    Equalizer e;
    ASSERT_EQ(e.filter.m_eq.m_parameters.m_bands.size(), 6u);
    YEqBandParameters& b3 = e.Band(3);
    // The long name carries the band number and the short one leaves it out.
    EXPECT_EQ(b3.frequency.GetName(false), YString("Frequency 3"));
    EXPECT_EQ(b3.frequency.GetName(true), YString("Frequency"));
    EXPECT_EQ(b3.harmonicsSemitones.GetName(false), YString("Harmonics semitones 3"));
    // The defaults are spaced 3/7 apart on the logarithmic frequency axis: band 1 sits 3/7 above
    // the lower end and band 6 sits 18/7 above it.
    EXPECT_NEAR(e.Band(1).frequency.Value().GetDefault(), YEqGraph::kMinX + 3.0 / 7.0, 1e-12);
    EXPECT_NEAR(e.Band(6).frequency.Value().GetDefault(), YEqGraph::kMinX + 18.0 / 7.0, 1e-12);
    EXPECT_EQ(b3.frequency.Value().GetMin(), YEqGraph::kMinX);
    EXPECT_EQ(b3.frequency.Value().GetMax(), YEqGraph::kMaxX);
    EXPECT_NEAR(b3.frequency.Value().GetInc(), 0.00075, 1e-15);
    EXPECT_EQ(b3.gain.Value().GetMin(), -24.0);
    EXPECT_EQ(b3.gain.Value().GetMax(), 24.0);
    EXPECT_EQ(b3.q.Value().GetDefault(), EqBand::kDefaultWidth);
    EXPECT_NEAR(b3.harmonics.Value().GetInc(), 0.00025, 1e-15);
    EXPECT_EQ(b3.harmonicsSemitones.Value().GetMin(), 1.0);
    EXPECT_EQ(b3.harmonicsSemitones.Value().GetMax(), 48.0);
    EXPECT_EQ(b3.harmonicsSemitones.Value().GetDefault(), 12.0);
}

TEST(YEqBandParameterSetTest, ParametersShowAndWriteTheirBands)
{
    Equalizer e;
    EqBand& band = *e.filter.m_eq.m_bands[3];
    YEqBandParameters& p = e.Band(4);
    EXPECT_EQ(p.frequency.Value().Get(), band.m_x);
    EXPECT_TRUE(p.enable.IsOn());
    // The normalized range 0 to 1 covers -24 to 24 dB, so 1.0 writes 24 to the plain field and
    // sets the mark.
    p.gain.SetNormalized(1.0);
    EXPECT_EQ(band.m_y, 24.0);
    EXPECT_EQ(e.filter.m_eq.m_recompute.load(), 1);
    e.filter.m_eq.m_recompute = 0;
    // OnChanged takes a normalized position as well, and 0.0 becomes -24. This path reaches the
    // remembered field, without which the new gain would not arrive in the design.
    p.gain.OnChanged(0.0);
    EXPECT_EQ(band.m_rememberedY, -24.0) << "the design reads the applied field";
    EXPECT_EQ(e.filter.m_eq.m_recompute.load(), 1);
}

TEST(YEqBandParameterSetTest, SyncingTheAppliedValueRefreshesEveryBand)
{
    Equalizer e;
    EqBand& second = *e.filter.m_eq.m_bands[1];
    EqBand& fifth = *e.filter.m_eq.m_bands[4];
    // These direct writes bypass the parameters, so the remembered copies are stale until a sync
    // runs.
    second.m_x = 2.0;
    fifth.m_y = -5.0;
    fifth.m_width = 0.25;
    fifth.m_dynamicGain = 3.0;
    // The call is made on the frequency of band 2, yet the gain and width of band 5 are refreshed
    // too. The dynamic gain keeps its old remembered value.
    e.Band(2).frequency.SyncApplied();
    EXPECT_EQ(second.m_rememberedX, 2.0);
    EXPECT_EQ(fifth.m_rememberedY, -5.0);
    EXPECT_EQ(fifth.m_rememberedWidth, 0.25);
    EXPECT_EQ(fifth.m_rememberedDynamicGain, 0.0) << "only frequency, gain and width";
    EXPECT_EQ(e.filter.m_eq.m_recompute.load(), 1);
}

TEST(YEqBandParameterSetTest, TypeAndEnablePositions)
{
    Equalizer e;
    EqBand& band = *e.filter.m_eq.m_bands[1];
    YEqBandParameters& p = e.Band(2);
    // Positions map to the whole types 0 to 9. Both 0.95 and 1.0 give 9, so the upper end does not
    // run past the last type.
    for (const auto& c : {std::pair{0.95, 9}, std::pair{1.0, 9}, std::pair{0.0, 0}, std::pair{0.25, 2}})
    {
        p.type.SetNormalized(c.first);
        EXPECT_EQ(band.m_type, c.second) << c.first;
    }
    YEqBandParameters& first = e.Band(1);
    EqBand& firstBand = *e.filter.m_eq.m_bands[0];
    // The switch turns on from 0.5 upwards, and the result tells whether the state changed.
    EXPECT_TRUE(first.enable.SetNormalized(0.5));
    EXPECT_EQ(firstBand.m_enabled, 1);
    EXPECT_TRUE(first.enable.SetNormalized(0.49));
    EXPECT_EQ(firstBand.m_enabled, 0);
    // The mark is cleared first because the two switches above have already set it.
    e.filter.m_eq.m_recompute = 0;
    EXPECT_FALSE(first.enable.SetNormalized(0.2)) << "the same state twice is no change";
    EXPECT_EQ(e.filter.m_eq.m_recompute.load(), 1) << "but still marks the equalizer";
}

TEST(YEqBandParameterSetTest, TheWidthShowsAndTakesTheQualityFactor)
{
    Equalizer e;
    EqBandWidthParameter& q = e.Band(1).q;
    // Width 0 is the narrowest band and shows as the highest quality factor, 20. Width 1 shows as
    // 0.05.
    EXPECT_EQ(q.FormatNormalized(0.0), YString("20.00"));
    EXPECT_EQ(q.FormatNormalized(1.0), YString("0.05"));
    EXPECT_NEAR(q.ParseNormalized(YString("0.71")), std::pow((0.71 - 20.0) / 19.95, 4.0), 1e-12);
    EXPECT_EQ(q.ParseNormalized(YString("20")), 0.0);
    // A quality factor above 20 is the narrowest band, not its mirror image below 20.
    EXPECT_EQ(q.ParseNormalized(YString("100")), 0.0);
    // Unlimited, the fourth-power law would turn 100 into about 259, far outside the normalized
    // range, and 25 into 0.0039.
    EXPECT_EQ(q.ParseNormalized(YString("25")), 0.0);
}

namespace
{

// Counts the notifications delivered and keeps the address of the parameter named by the latest
// one. The address serves for comparison and is not read through.
struct ChangeCounter : YEventListener
{
    void OnChange(YEqChangeArgs& args)
    {
        ++count;
        last = args.parameter;
    }
    int count = 0;
    const void* last = nullptr;
};

} // namespace

TEST(YEqBandParameterSetTest, ABurstOfChangesPostsOneNotification)
{
    Equalizer e;
    ChangeCounter counter;
    // The listener has to be in place before the first change, as changes made without one are not
    // queued.
    e.filter.m_eq.m_onChanged.AddListener(&counter, &ChangeCounter::OnChange);
    YEqBandParameters& p = e.Band(2);
    p.gain.SetNormalized(0.75);
    p.gain.SetNormalized(0.25);
    // While the first notification waits, this change adds none and does not replace its argument,
    // so the listener is told of the gain and not of the type.
    p.type.SetNormalized(0.5);
    EXPECT_EQ(e.filter.m_eq.m_onChanged.GetPendingCount(), 1) << "not posted again while one is pending";
    // Running the queue delivers the pending notification and allows a new one, which is why the
    // later q change arrives as the second.
    YEventQueue::GetGlobal().Run();
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(counter.last, &p.gain);
    p.q.SetNormalized(0.1);
    YEventQueue::GetGlobal().Run();
    EXPECT_EQ(counter.count, 2);
    EXPECT_EQ(counter.last, &p.q);
}

TEST(YEqBandParameterSetTest, TypeDefaultsToTheFirstNameWhateverTheMemoryHeldBefore)
{
    // Built over storage holding a stale pattern, as a reused heap block may.
    alignas(YEqBandChoiceParameter) unsigned char storage[sizeof(YEqBandChoiceParameter)];
    // A member that the constructor forgot to set would keep this pattern and show up as a value
    // other than 0.
    std::fill(std::begin(storage), std::end(storage), static_cast<unsigned char>(0x5A));
    // The object is built in the local array, so it must not be deleted. Its destructor is called
    // by hand at the end.
    auto* type = new (storage) YEqBandChoiceParameter();
    EXPECT_EQ(type->Value().Get(), 0);
    // Moving away from the first name gives the Reset something to undo, so the check after it
    // tests the stored default and not just the initial value.
    type->SetNormalized(1.0);
    type->Value().Reset();
    EXPECT_EQ(type->Value().Get(), 0);
    EXPECT_TRUE(type->Value().IsDefault());
    type->~YEqBandChoiceParameter();
}
