/*
 * Measures the side-chain equalizer by running sines through it and comparing the levels with band
 * heights, Butterworth values and the magnitude computed from the designed coefficients. An edit
 * changes band or filter fields and then sets m_recompute; Update redesigns from them, and
 * TakeDesign comes before ProcessChannel runs the block. The design belongs to the equalizer,
 * while filter histories live in a separate channel object. Later tests go through the whole
 * YSideChainFilter, whose Process does the due rebuild itself, and cover storage, an unusable rate
 * and a lock held by another thread.
 */
#include "dsp/dynamics/YSideChainEqGraph.h"
#include "dsp/dynamics/YSideChainFilter.h"

#include "foundation/core/YCriticalSection.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <thread>
#include <vector>

namespace
{

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 48000.0;

// A side-chain filter whose only stage is the equalizer, prepared at 48 kHz.
struct EqFilter
{
    EqFilter()
    {
        filter.Init();
        // Switched on before Setup, so that Setup already sees the equalizer enabled.
        filter.m_eqEnabled = true;
        filter.Setup(kRate);
    }
    YSideChainEqGraph& Eq() { return filter.m_eq; }
    EqBand& Band(int k) { return *filter.m_eq.m_bands[static_cast<std::size_t>(k)]; }
    YSideChainFilter filter;
};

// Gain in dB of one channel of the equalizer on a sine of the given frequency (a whole number of
// periods per half second), measured as the RMS of the second half second (after settling).
double ResponseDb(YSideChainEqGraph& eq, double frequency, int32_t channelIndex = 0)
{
    const int32_t n = static_cast<int32_t>(kRate);
    std::vector<float> x(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        x[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(2.0 * kPi * frequency * i / kRate));
    // The exchange claims a pending edit and clears it in one step, so several measurements after
    // one edit redesign only once.
    if (eq.m_recompute.exchange(0) != 0)
        eq.Update();
    // Needed between Update and ProcessChannel; it also runs when nothing was rebuilt.
    eq.TakeDesign();
    // A fresh channel has no history, so one measurement cannot leak into the next.
    YSideChainEqChannel channel;
    eq.ProcessChannel(channelIndex, channel, x.data(), x.data(), n);
    double sum = 0.0;
    for (int32_t i = n / 2; i < n; ++i)
        sum += static_cast<double>(x[static_cast<std::size_t>(i)]) * x[static_cast<std::size_t>(i)];
    // A unit sine has a mean square of 1/2, so the factor 2 puts unity gain at 0 dB. An output
    // amplitude of 4 has a mean square of 8, which gives 10 * log10(16) = 12.04 dB.
    return 10.0 * std::log10(sum / (n / 2) * 2.0);
}

// The magnitude in dB of the current stages and cascades at a frequency, from their coefficients.
double DesignedDb(const YSideChainEqGraph& eq, double frequency)
{
    const double w = 2.0 * kPi * frequency / kRate;
    auto sectionDb = [&](const YBiquadFilter& s) {
        // H(z) = (b0 + b1/z + b2/z^2) / (1 - fb1/z - fb2/z^2) at z = e^(jw).
        const double nr = s.m_b0 + s.m_b1 * std::cos(w) + s.m_b2 * std::cos(2 * w);
        const double ni = -s.m_b1 * std::sin(w) - s.m_b2 * std::sin(2 * w);
        // The feedback coefficients are added in the recursion, so they are subtracted in the
        // denominator.
        const double dr = 1.0 - s.m_fb1 * std::cos(w) - s.m_fb2 * std::cos(2 * w);
        // Positive because the minus of the denominator meets the minus of the sine in e^(-jw).
        const double di = s.m_fb1 * std::sin(w) + s.m_fb2 * std::sin(2 * w);
        // Both terms are squared magnitudes, hence 10 and not 20 times the logarithm.
        return 10.0 * std::log10((nr * nr + ni * ni) / (dr * dr + di * di));
    };
    // Sections in series multiply their gains, so their decibels add. The sum therefore describes
    // serial operation only, not bands in parallel.
    double db = 0.0;
    for (int32_t i = 0; i < eq.StageCount(); ++i)
        db += sectionDb(eq.Stages()[i].filter);
    if (eq.m_highPassOn != 0)
        for (int32_t i = 0; i < eq.m_highPassCount; ++i)
            db += sectionDb(eq.m_highPass[i]);
    if (eq.m_lowPassOn != 0)
        for (int32_t i = 0; i < eq.m_lowPassCount; ++i)
            db += sectionDb(eq.m_lowPass[i]);
    return db;
}

} // namespace

TEST(YSideChainEqGraphTest, PeakBandBoostsItsCentreAndLeavesTheRest)
{
    EqFilter f;
    EqBand& band = f.Band(3);
    // A band's height is in dB and its m_x is the base-10 logarithm of its frequency, so an m_x of
    // 3 means 1000 Hz.
    band.m_y = 12.0;
    band.Remember();
    // The request is set after the band is fully edited, so the rebuild reads the finished values.
    f.Eq().m_recompute = 1;
    const double centre = std::pow(10.0, band.m_x);
    EXPECT_NEAR(ResponseDb(f.Eq(), centre), 12.0, 0.05);
    EXPECT_NEAR(ResponseDb(f.Eq(), 40.0), 0.0, 0.1);
    EXPECT_NEAR(ResponseDb(f.Eq(), 18000.0), 0.0, 0.1);
    for (double hz : {500.0, 800.0, 2000.0})
        EXPECT_NEAR(ResponseDb(f.Eq(), hz), DesignedDb(f.Eq(), hz), 0.05) << hz;
    // Band 3 is the only band that makes a stage by default, which is why tests that need an empty
    // equalizer switch it off.
    EXPECT_EQ(f.Eq().StageCount(), 1);
}

TEST(YSideChainEqGraphTest, ShelvesAndCutoffCascadesAtKnownFrequencies)
{
    EqFilter f;
    f.Band(3).m_enabled = 0;
    EqBand& low = f.Band(0);
    low.m_enabled = 1;
    low.m_y = -6.0;
    low.Remember();
    f.Eq().m_recompute = 1;
    EXPECT_NEAR(ResponseDb(f.Eq(), 20.0), -6.0, 0.2) << "a low shelf at 53.7 Hz";
    EXPECT_NEAR(ResponseDb(f.Eq(), 5000.0), 0.0, 0.05);

    low.m_enabled = 0;
    // Cutoff frequencies are logarithms as well: 3.0 is 1000 Hz.
    f.filter.m_eqHighPassFrequency = 3.0;
    f.filter.m_eqHighPassSlope = 3; // "HP 24": fourth-order Butterworth
    f.Eq().m_recompute = 1;
    // A Butterworth filter passes half the power at its corner whatever its order: 10 * log10(1/2)
    // = -3.01 dB.
    EXPECT_NEAR(ResponseDb(f.Eq(), 1000.0), -3.01, 0.05);
    EXPECT_NEAR(ResponseDb(f.Eq(), 8000.0), 0.0, 0.05);
    // At a quarter of the corner a fourth-order Butterworth passes 1 / (1 + 4^8) = 1/65537 of the
    // power, which is -48.2 dB.
    EXPECT_NEAR(ResponseDb(f.Eq(), 250.0), -48.2, 0.5) << "24 dB per octave, two octaves down";
    for (double hz : {100.0, 500.0, 2000.0})
        EXPECT_NEAR(ResponseDb(f.Eq(), hz), DesignedDb(f.Eq(), hz), 0.05) << hz;

    // Slope 0 turns the high-pass off, so the low-pass is measured by itself.
    f.filter.m_eqHighPassSlope = 0;
    f.filter.m_eqLowPassFrequency = std::log10(2000.0);
    f.filter.m_eqLowPassSlope = 2; // "LP 12"
    f.Eq().m_recompute = 1;
    EXPECT_NEAR(ResponseDb(f.Eq(), 2000.0), -3.01, 0.05);
    EXPECT_NEAR(ResponseDb(f.Eq(), 100.0), 0.0, 0.05);
    EXPECT_NEAR(ResponseDb(f.Eq(), 8000.0), DesignedDb(f.Eq(), 8000.0), 0.05);
    // The ideal second-order value at four times the corner is 10 * log10(1/257) = -24.1 dB, just
    // under this bound.
    EXPECT_LT(ResponseDb(f.Eq(), 8000.0), -24.0) << "at least 12 dB per octave two octaves up";
}

TEST(YSideChainEqGraphTest, NothingToRunCopiesOrLeavesTheBlock)
{
    EqFilter f;
    f.Band(3).m_enabled = 0;
    f.Eq().Update();
    f.Eq().TakeDesign();
    ASSERT_EQ(f.Eq().StageCount(), 0);
    // The destination starts at 9 so that a block left unwritten would fail the comparison.
    std::vector<float> src = {0.5f, -0.25f, 1.0f}, dst(3, 9.0f);
    YSideChainEqChannel channel;
    f.Eq().ProcessChannel(0, channel, src.data(), dst.data(), 3);
    EXPECT_EQ(dst, src);
    // With source and destination the same there is nothing to copy, and the samples must stay as
    // they are.
    f.Eq().ProcessChannel(0, channel, src.data(), src.data(), 3);
    EXPECT_EQ(src, (std::vector<float>{0.5f, -0.25f, 1.0f}));
}

TEST(YSideChainEqGraphTest, ChannelSwitchesInSerialAndParallelOperation)
{
    EqFilter f;
    EqBand& band = f.Band(3);
    band.m_y = 12.0;
    // Clearing m_left takes the band off channel index 0, while index 1 still runs it.
    band.m_left = 0;
    band.Remember();
    f.Eq().m_recompute = 1;
    const double centre = std::pow(10.0, band.m_x);
    EXPECT_NEAR(ResponseDb(f.Eq(), centre, 0), 0.0, 0.01) << "the even channel skips the band";
    EXPECT_NEAR(ResponseDb(f.Eq(), centre, 1), 12.0, 0.05);

    // Two bands in parallel, summed plainly: the skipping band contributes the input itself.
    f.Eq().m_parallel = 1;
    f.Eq().m_combinationMode = 2;
    EqBand& other = f.Band(4);
    other.m_enabled = 1;
    // At a height of 0 dB this band passes its input unchanged, so on channel 0 both parallel
    // paths carry the plain input.
    other.m_y = 0.0;
    other.Remember();
    f.Eq().m_recompute = 1;
    // Two equal paths sum to twice the input, 6.02 dB. Mode 1 below averages them instead, (1 + 1)
    // / 2 = 1, which is 0 dB.
    EXPECT_NEAR(ResponseDb(f.Eq(), 100.0, 0), 20.0 * std::log10(2.0), 0.05);
    f.Eq().m_combinationMode = 1;
    f.Eq().m_recompute = 1;
    EXPECT_NEAR(ResponseDb(f.Eq(), 100.0, 0), 0.0, 0.05) << "the averaged sum";
}

TEST(YSideChainEqGraphTest, StatesFollowTheStageCount)
{
    EqFilter f;
    EqBand& band = f.Band(3);
    band.m_type = YBiquadFilter::kLowPass;
    band.m_order = 3;
    f.Eq().Update();
    f.Eq().TakeDesign();
    // A low-pass band makes several stages: an order value of 3 gives four here, and 4 gives five
    // below.
    ASSERT_EQ(f.Eq().StageCount(), 4);
    YSideChainEqChannel channel;
    std::vector<float> x(64, 0.5f);
    // The channel's states are sized while processing, from the stage count of the design in use.
    f.Eq().ProcessChannel(0, channel, x.data(), x.data(), 64);
    EXPECT_EQ(channel.bandStates.Count(), 4);
    EXPECT_EQ(channel.bandStates.Capacity(), 4);
    band.m_order = 4;
    f.Eq().Update();
    f.Eq().TakeDesign();
    f.Eq().ProcessChannel(0, channel, x.data(), x.data(), 64);
    EXPECT_EQ(channel.bandStates.Count(), 5);
    // The fifth state no longer fits the capacity of 4, which grows to 8.
    EXPECT_EQ(channel.bandStates.Capacity(), 8);
    // Clears the histories but keeps the states, so all five can still be indexed afterwards.
    YSideChainEqGraph::ResetChannel(channel);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(channel.bandStates[i].m_y1, 0.0);
}

TEST(YSideChainEqGraphTest, StoredGraphRoundTripsThroughTheSideChainFilter)
{
    EqFilter a;
    a.Band(1).m_enabled = 1;
    a.Band(1).m_y = -4.0;
    a.Band(3).m_x = 3.5;
    a.filter.m_eqHighPassFrequency = 2.0;
    a.filter.m_eqHighPassSlope = 5;
    a.filter.m_eqLowPassSlope = 0;
    a.Eq().m_bandSolo = 1;
    a.Eq().m_areas.m_items.push_back(std::make_unique<YGraphArea>());
    a.Eq().m_areas.m_items.back()->m_name = YString("Low end");
    YXMLNode node;
    // kSave writes the fields into the node; a context made with 0 reads them back.
    a.filter.Serialize(YStoreContext{YStoreContext::kSave, &node}, true);
    YXMLNode* eqNode = node.FindSubItem(YString::FromLiteral("SideChainEq").Ref());
    ASSERT_NE(eqNode, nullptr);
    // Slopes are stored as text rather than as their index: 5 becomes "HP 48" and 0 becomes "Off".
    // A cutoff that is off also writes no frequency.
    EXPECT_EQ(eqNode->GetAttributeString(YXMLAttributeKey::FromLiteral("HighPassType"), YString()), YString("HP 48"));
    EXPECT_EQ(eqNode->GetAttributeString(YXMLAttributeKey::FromLiteral("LowPassType"), YString()), YString("Off"));
    EXPECT_FALSE(eqNode->HasAttribute(YXMLAttributeKey::FromLiteral("LowPassF")));

    EqFilter b;
    b.filter.Serialize(YStoreContext{0, &node}, true);
    EXPECT_TRUE(b.filter.m_eqEnabled);
    EXPECT_EQ(b.Band(1).m_enabled, 1);
    EXPECT_EQ(b.Band(1).m_y, -4.0);
    // Loading must set the remembered height along with m_y, although Remember was never called on
    // the saved band.
    EXPECT_EQ(b.Band(1).m_rememberedY, -4.0);
    EXPECT_EQ(b.Band(3).m_x, 3.5);
    EXPECT_EQ(b.filter.m_eqHighPassFrequency, 2.0);
    EXPECT_EQ(b.filter.m_eqHighPassSlope, 5);
    EXPECT_EQ(b.filter.m_eqLowPassSlope, 0);
    EXPECT_EQ(b.Eq().m_bandSolo, 1);
    ASSERT_EQ(b.Eq().m_areas.m_items.size(), 1u);
    EXPECT_EQ(b.Eq().m_areas.m_items[0]->m_name, YString("Low end"));
}

TEST(YSideChainEqGraphTest, SlopeTextsLoadIgnoringCase)
{
    struct Case
    {
        const char* text;
        int32_t slope;
    };
    // Text that names no slope, such as "HP 99", gives 2 instead of keeping the slope set before.
    const Case cases[] = {{"hp 24", 3}, {"HP 72", 7}, {"off", 0}, {"HP 99", 2}, {"", 2}};
    for (const Case& c : cases)
    {
        EqFilter f;
        // 6 is none of the expected results, so a load that did nothing would fail each case.
        f.filter.m_eqHighPassSlope = 6;
        YXMLNode node;
        node.SetAttribute(YXMLAttributeKey::FromLiteral("HighPassType"), YVariant(YString(c.text)));
        f.Eq().SerializeGraph(YStoreContext{0, &node});
        EXPECT_EQ(f.filter.m_eqHighPassSlope, c.slope) << c.text;
    }
    EqFilter f;
    f.filter.m_eqLowPassSlope = 6;
    YXMLNode empty;
    f.Eq().SerializeGraph(YStoreContext{0, &empty});
    EXPECT_EQ(f.filter.m_eqLowPassSlope, 6) << "an absent type keeps the slope";
    EXPECT_EQ(f.filter.m_eqLowPassFrequency, YEqGraph::kMaxX);
    // This includes band 3, which is on by default and must be switched off by the load.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(f.Band(k).m_enabled, 0) << "bands the document does not mention stay off";
}

TEST(YSideChainEqGraphTest, SideChainFilterRunsTheEqualizerAsItsFourthStage)
{
    EqFilter f;
    EXPECT_TRUE(f.filter.IsActive());
    f.Band(3).m_y = 12.0;
    f.Band(3).Remember();
    f.Eq().m_recompute = 1;
    const double centre = std::pow(10.0, f.Band(3).m_x);
    const int32_t n = 48000;
    std::vector<float> x(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        x[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(2.0 * kPi * centre * i / kRate));
    YSideChainChannel channel{};
    // There is no Update or TakeDesign here: Process has to notice the pending request, rebuild
    // and clear it.
    f.filter.Process(channel, x.data(), x.data(), n, true);
    ASSERT_NE(channel.eqState, nullptr);
    EXPECT_EQ(f.Eq().m_recompute.load(), 0);
    float peak = 0.0f;
    for (int32_t i = n / 2; i < n; ++i)
        peak = std::max(peak, std::fabs(x[static_cast<std::size_t>(i)]));
    // The input has an amplitude of 1, so the peak is the gain itself: 12 dB is a factor of about
    // 3.98.
    EXPECT_NEAR(20.0 * std::log10(peak), 12.0, 0.05);
    YSideChainFilter::ResetChannel(channel);
    EXPECT_NE(channel.eqState, nullptr) << "the record stays";
    EXPECT_EQ(channel.eqState->bandStates[0].m_y1, 0.0);
}

TEST(YSideChainEqGraphTest, SetupBelowOneHertzLeavesTheEqualizerAsItWas)
{
    // A rate below 1 designs nothing: the equalizer keeps its rate, so a band moved afterwards is
    // still rebuilt and heard, exactly as on a filter that never saw that rate.
    EqFilter tried;
    EqFilter plain;
    tried.filter.Setup(0.5);
    // Setup with 0.5 must leave the 48 kHz rate from the constructor in place.
    EXPECT_EQ(tried.Eq().m_sampleRate, kRate);
    for (EqFilter* f : {&tried, &plain})
    {
        EqBand& band = f->Band(3);
        band.m_y = 9.0;
        band.Remember();
        f->Eq().m_recompute = 1;
    }
    const double centre = std::pow(10.0, plain.Band(3).m_x);
    const int32_t n = 4800;
    std::vector<float> a(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        a[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(2.0 * kPi * centre * i / kRate));
    std::vector<float> b = a;
    YSideChainChannel ca;
    YSideChainChannel cb;
    tried.filter.Process(ca, a.data(), a.data(), n, true);
    plain.filter.Process(cb, b.data(), b.data(), n, true);
    // Both filters do the same arithmetic on the same samples, so the outputs must match exactly
    // and not just closely.
    EXPECT_EQ(a, b);
    // Equal outputs could both be unfiltered, so this also shows that the moved band is heard.
    EXPECT_NEAR(ResponseDb(tried.Eq(), centre), 9.0, 0.05);
}

// While another thread holds the equalizer's lock, a block neither waits for it nor rebuilds: the
// detector signal keeps the filtering the block already ran (not an unfiltered pass) and the due
// rebuild stays due; the first block after the lock is free rebuilds and follows the edit.
TEST(YSideChainEqGraphTest, BlocksOnlyTryTheEqualizersLock)
{
    EqFilter f;
    YCriticalSection lock;
    f.Eq().m_lock = &lock;
    EqBand& band = f.Band(3);
    const double centre = std::pow(10.0, band.m_x);
    const int32_t n = 48000;
    std::vector<float> sine(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        sine[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(2.0 * kPi * centre * i / kRate));
    // The level in dB of the second half of one block run through the filter.
    YSideChainChannel channel{};
    // Each call filters a new copy of the sine in place but shares one channel, so histories carry
    // over from block to block and the first half of each block lets them settle.
    auto blockDb = [&] {
        std::vector<float> x = sine;
        f.filter.Process(channel, x.data(), x.data(), n, true);
        float peak = 0.0f;
        for (int32_t i = n / 2; i < n; ++i)
            peak = std::max(peak, std::fabs(x[static_cast<std::size_t>(i)]));
        return 20.0 * std::log10(peak);
    };
    band.m_y = 12.0;
    band.Remember();
    f.Eq().m_recompute = 1;
    EXPECT_NEAR(blockDb(), 12.0, 0.05);

    // Two promises order the threads: held tells the test that the lock is taken before it runs a
    // block, and done keeps it taken until the checks are finished.
    std::promise<void> held, done;
    std::thread holder([&] {
        lock.Lock(true, YLock::kExclusive);
        held.set_value();
        done.get_future().wait();
        lock.Leave();
    });
    held.get_future().wait();
    band.m_y = -12.0;
    band.Remember();
    f.Eq().m_recompute = 1;
    EXPECT_NEAR(blockDb(), 12.0, 0.05) << "the busy equalizer keeps the design it ran";
    EXPECT_EQ(f.Eq().m_recompute.load(), 1) << "the rebuild stays due";
    done.set_value();
    // join returns only after Leave has run, so the next block is sure to find the lock free.
    holder.join();

    EXPECT_NEAR(blockDb(), -12.0, 0.1);
    EXPECT_EQ(f.Eq().m_recompute.load(), 0);
}
