/*
 * Checks how a graph of equalizer bands and two cutoff filters is turned into filter sections.
 * CreateBands places the default bands and Setup sets the sample rate. Update then rebuilds the
 * cutoffs from values reached through pointers, while AppendBandStages adds the sections of one
 * band to a shared list. Loading bands from XML and the posting of change notifications are
 * covered as well. Band positions and cutoffs are base-10 logarithms of a frequency in Hz.
 */
#include "dsp/eq/YEqGraph.h"

#include "runtime/events/YEventQueue.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// A graph ready for use together with the cutoff values it reads. The graph holds pointers to the
// members of this struct, so the struct has to stay in place and outlive its use. A test changes a
// cutoff by assigning the member and calling Update.
struct Graph
{
    explicit Graph(int32_t bands = 6, double rate = 48000.0)
    {
        // The band count has to be set before CreateBands, which builds that many bands and picks
        // their default layout from it.
        eq.m_bandCount = bands;
        eq.CreateBands();
        eq.m_highPassFrequency = &highPass;
        eq.m_lowPassFrequency = &lowPass;
        eq.m_highPassSlope = &highSlope;
        eq.m_lowPassSlope = &lowSlope;
        eq.Setup(1, rate);
    }
    YEqGraph eq;
    double highPass = YEqGraph::kMinX;
    double lowPass = YEqGraph::kMaxX;
    int32_t highSlope = 2;
    int32_t lowSlope = 2;
};

// Public stage appending for the band design cases.
class StageGraph : public YEqGraph
{
public:
    using YEqGraph::m_stageCount;
};

} // namespace

TEST(YEqGraphTest, SixBandsSpreadEvenlyWithTheMiddleOneOn)
{
    Graph g;
    ASSERT_EQ(g.eq.m_bands.size(), 6u);
    // The bands divide three decades from 20 Hz into sevenths. Index 3 gives 20 * 10^(12/7), which
    // is 1035.9 Hz.
    const double hz[6] = {53.7, 143.9, 386.1, 1035.9, 2779.0, 7455.2};
    for (int j = 0; j < 6; ++j)
    {
        const EqBand& b = *g.eq.m_bands[static_cast<std::size_t>(j)];
        EXPECT_NEAR(b.m_x, YEqGraph::kMinX + (j + 1) * 3.0 / 7.0, 1e-12) << j;
        EXPECT_NEAR(std::pow(10.0, b.m_x), hz[j], 0.1) << j;
        // The fourth band alone starts switched on. The outer two are a low shelf (2) and a high
        // shelf (3), with peaks (0) between them.
        EXPECT_EQ(b.m_enabled, j == 3 ? 1 : 0) << j;
        EXPECT_EQ(b.m_type, j == 0 ? 2 : j == 5 ? 3 : 0) << j;
        EXPECT_EQ(b.m_y, 0.0);
        EXPECT_EQ(b.m_width, EqBand::kDefaultWidth);
        EXPECT_EQ(b.m_rememberedX, b.m_x);
    }
}

TEST(YEqGraphTest, ThreeBandsAreShelvesAroundAPeak)
{
    Graph g(3);
    const EqBand& low = *g.eq.m_bands[0];
    const EqBand& mid = *g.eq.m_bands[1];
    const EqBand& high = *g.eq.m_bands[2];
    EXPECT_EQ(low.m_type, 2);
    // The shelves stand at 200 Hz and 10 kHz. The peak is halfway between them on the logarithmic
    // axis, at the square root of 200 * 10000, or 1414.2 Hz.
    EXPECT_EQ(low.m_x, 2.3010299956639813);
    EXPECT_EQ(low.m_y, -3.0);
    EXPECT_NEAR(std::pow(10.0, mid.m_x), 1414.2, 0.1);
    EXPECT_EQ(mid.m_y, 3.0);
    EXPECT_EQ(high.m_x, 4.0);
    for (const EqBand* b : {&low, &mid, &high})
    {
        EXPECT_EQ(b->m_width, 0.9);
        EXPECT_EQ(b->m_enabled, 0);
    }
}

TEST(YEqGraphTest, CutoffsRunOnlyInsideTheirFrequencyLimits)
{
    // The high-pass stays off at 20 Hz and runs at 21. The low-pass stays off at 20000 Hz and also
    // at half the sample rate: at 32 kHz it is off at 16000 but runs at 15968.
    struct Case
    {
        double rate;
        double highHz;
        double lowHz;
        bool highOn;
        bool lowOn;
    };
    const Case cases[] = {
        {48000.0, 20.0, 19999.0, false, true},
        {44100.0, 21.0, 20000.0, true, false},
        {32000.0, 1000.0, 16000.0, true, false},
        {32000.0, 15968.0, 15968.0, true, true},
    };
    for (const Case& c : cases)
    {
        Graph g(6, c.rate);
        g.highPass = std::log10(c.highHz);
        g.lowPass = std::log10(c.lowHz);
        // Assigning a cutoff has no effect by itself. Update reads the pointers again and decides
        // whether each filter runs.
        g.eq.Update();
        EXPECT_EQ(g.eq.m_highPassOn != 0, c.highOn) << c.highHz << " at " << c.rate;
        EXPECT_EQ(g.eq.m_lowPassOn != 0, c.lowOn) << c.lowHz << " at " << c.rate;
    }
}

TEST(YEqGraphTest, SlopeNumbersGiveButterworthSections)
{
    Graph g;
    g.highPass = 3.0;
    // Slope 1 is a single first-order section. From 2 upwards, slope n gives n - 1 second-order
    // sections, so 4 gives 3 and 11 gives 10.
    g.highSlope = 1;
    g.eq.Update();
    ASSERT_EQ(g.eq.m_highPassCount, 1);
    EXPECT_EQ(g.eq.m_highPass[0].m_type, YBiquadFilter::kHighPass6);

    g.highSlope = 2;
    g.eq.Update();
    ASSERT_EQ(g.eq.m_highPassCount, 1);
    EXPECT_EQ(g.eq.m_highPass[0].m_type, YBiquadFilter::kHighPass);
    EXPECT_EQ(g.eq.m_highPass[0].m_q, 0.7071067812);

    g.highSlope = 4;
    g.eq.Update();
    ASSERT_EQ(g.eq.m_highPassCount, 3);
    // For N sections the quality factors are 1 / (2 sin((2k + 1) * 90 / (2N) degrees)), sharpest
    // first. With N = 3 the angles are 15, 45 and 75 degrees, which gives 1.9319, 0.7071 and
    // 0.5176.
    EXPECT_NEAR(g.eq.m_highPass[0].m_q, 1.931852, 1e-6);
    EXPECT_NEAR(g.eq.m_highPass[1].m_q, 0.707107, 1e-6);
    EXPECT_NEAR(g.eq.m_highPass[2].m_q, 0.517638, 1e-6);

    g.highSlope = 11;
    g.eq.Update();
    EXPECT_EQ(g.eq.m_highPassCount, 10);
    g.highSlope = 0;
    g.eq.Update();
    EXPECT_EQ(g.eq.m_highPassOn, 0) << "slope 0 builds nothing";

    g.lowPass = 3.0;
    // Six sections start at 7.5 degrees, giving 3.8306, and end at 82.5 degrees, giving 0.5043.
    // The low-pass follows the same rule as the high-pass.
    g.lowSlope = 7;
    g.eq.Update();
    ASSERT_EQ(g.eq.m_lowPassCount, 6);
    EXPECT_EQ(g.eq.m_lowPass[0].m_type, YBiquadFilter::kLowPass);
    EXPECT_NEAR(g.eq.m_lowPass[0].m_q, 3.830649, 1e-6);
    EXPECT_NEAR(g.eq.m_lowPass[5].m_q, 0.504314, 1e-6);
}

TEST(YEqGraphTest, ListenModesHoldTheCutoffs)
{
    Graph g;
    g.highPass = 3.0;
    g.eq.m_listen = 1;
    g.eq.Update();
    EXPECT_EQ(g.eq.m_highPassOn, 0);
    // Listening is switched off again so that the solo state alone has to hold the cutoff back.
    g.eq.m_listen = 0;
    g.eq.m_bandSolo = 1;
    g.eq.m_editedBand = 2;
    g.eq.Update();
    EXPECT_EQ(g.eq.m_highPassOn, 0);
    // Solo counts only while a band is being edited. With the edited band at -1 the high-pass runs
    // again although m_bandSolo is still set.
    g.eq.m_editedBand = -1;
    g.eq.Update();
    EXPECT_EQ(g.eq.m_highPassOn, 1);
}

TEST(YEqGraphTest, BandStagesWithHarmonicsOrdersAndChannels)
{
    StageGraph eq;
    eq.m_bandCount = 1;
    eq.CreateBands();
    eq.Setup(1, 48000.0);
    EqBand& band = *eq.m_bands[0];
    band.m_type = YBiquadFilter::kPeak;
    band.m_x = std::log10(1000.0);
    band.m_y = 12.0;
    band.m_harmonicsDepth = 0.5;
    band.m_left = 0;
    // Index 0 stands for the first harmonic above the fundamental, so index 1 is the one at 4 kHz.
    // Leaving it out does not shift the others: 8 kHz still gets 1.5 dB.
    band.m_harmonicEnabled[1] = 0;
    // The sections are designed from the remembered position and gain, so the values assigned
    // above must be copied there before stages are appended.
    band.Remember();
    eq.AppendBandStages(band, 1.0);
    // 12, 6, 3 (off), 1.5, 0.75 ... dB at 1, 2, 4, 8, 16 kHz; 32 kHz lies above half the rate.
    ASSERT_EQ(eq.StageCount(), 4);
    const double hz[4] = {1000.0, 2000.0, 8000.0, 16000.0};
    const double db[4] = {12.0, 6.0, 1.5, 0.75};
    for (int k = 0; k < 4; ++k)
    {
        const EqStage& s = eq.Stages()[k];
        EXPECT_NEAR(s.filter.m_frequency, hz[k], 1e-9) << k;
        EXPECT_NEAR(s.filter.m_gain, db[k], 1e-12) << k;
        EXPECT_NEAR(s.filter.m_q, 0.7071067811865476, 1e-12);
        EXPECT_EQ(s.left, 0);
        EXPECT_EQ(s.right, 1);
        EXPECT_EQ(s.band, &band);
    }

    eq.m_stageCount = 0;
    band.m_harmonicEnabled[1] = 1;
    band.m_harmonicsLinear = 1;
    // The limit counts harmonics without the fundamental, so 3 gives four stages, at 1, 2, 3 and 4
    // kHz.
    band.m_harmonicsMaxCount = 3;
    // The second argument scales the gain: 12 dB becomes 6 for the fundamental, and the harmonics
    // halve from there to 3, 1.5 and 0.75.
    eq.AppendBandStages(band, 0.5);
    ASSERT_EQ(eq.StageCount(), 4);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_NEAR(eq.Stages()[k].filter.m_frequency, 1000.0 * (k + 1), 1e-9) << "integer multiples";
        EXPECT_NEAR(eq.Stages()[k].filter.m_gain, 6.0 * std::pow(0.5, k), 1e-12) << "depth scales the gain";
    }

    eq.m_stageCount = 0;
    band.m_type = YBiquadFilter::kLowPass;
    band.m_order = 2;
    eq.AppendBandStages(band, 1.0);
    EXPECT_EQ(eq.StageCount(), 3) << "order + 1 sections, no harmonics";
    // The order sets the number of sections, so a damaged stored value must not decide how many
    // are appended.
    band.m_order = 1000000;
    eq.m_stageCount = 0;
    eq.AppendBandStages(band, 1.0);
    EXPECT_EQ(eq.StageCount(), YEqGraph::kMaxOrder + 1) << "a stored order is bounded";

    eq.m_stageCount = 0;
    band.m_order = 0;
    // A position of 5 means 100 kHz. The section is held 1 Hz below half of the 48 kHz rate, hence
    // 23999.
    band.m_x = 5.0;
    band.Remember();
    eq.AppendBandStages(band, 1.0);
    EXPECT_EQ(eq.Stages()[0].filter.m_frequency, 23999.0) << "limited below half the rate";
}

TEST(YEqGraphTest, BandsRoundTripAndLoadClamped)
{
    Graph a;
    a.eq.m_bands[1]->m_x = 2.0;
    a.eq.m_bands[1]->m_y = 5.0;
    a.eq.m_bands[1]->m_enabled = 1;
    a.eq.m_bands[4]->m_type = 8;
    YXMLNode node;
    a.eq.StoreBands(YStoreContext{YStoreContext::kSave, &node});
    EXPECT_EQ(node.GetChildCount(), 6);

    Graph b;
    // The six elements are read into the bands that already exist, matched by their order.
    b.eq.StoreBands(YStoreContext{0, &node});
    for (std::size_t k = 0; k < 6; ++k)
    {
        EXPECT_EQ(b.eq.m_bands[k]->m_x, a.eq.m_bands[k]->m_x) << k;
        EXPECT_EQ(b.eq.m_bands[k]->m_y, a.eq.m_bands[k]->m_y) << k;
        EXPECT_EQ(b.eq.m_bands[k]->m_enabled, a.eq.m_bands[k]->m_enabled) << k;
        EXPECT_EQ(b.eq.m_bands[k]->m_type, a.eq.m_bands[k]->m_type) << k;
    }

    // This document holds fewer points than the graph has bands, and its positions and gains lie
    // outside their ranges.
    YXMLNode two;
    for (double x : {5.0, 1.0})
    {
        YXMLNode* p = new YXMLNode(&two, YString("point"));
        p->SetAttribute(YXMLAttributeKey::FromLiteral("X"), YVariant(x));
        p->SetAttribute(YXMLAttributeKey::FromLiteral("Y"), YVariant(30.0));
    }
    Graph c;
    // Switching every band on first shows that the load is what turns off the four bands without
    // an element. The two loaded ones have no enabled attribute and come out on.
    for (auto& band : c.eq.m_bands)
        band->m_enabled = 1;
    c.eq.StoreBands(YStoreContext{0, &two});
    // Position 5 is lowered to the top of the axis, position 1 is raised to the bottom, and the
    // gain of 30 is cut to 24 dB.
    EXPECT_EQ(c.eq.m_bands[0]->m_x, YEqGraph::kMaxX);
    EXPECT_EQ(c.eq.m_bands[1]->m_x, YEqGraph::kMinX);
    EXPECT_EQ(c.eq.m_bands[0]->m_y, 24.0);
    EXPECT_EQ(c.eq.m_bands[0]->m_enabled, 1);
    for (std::size_t k = 2; k < 6; ++k)
        EXPECT_EQ(c.eq.m_bands[k]->m_enabled, 0) << k;
}

namespace
{

struct ChangeCounter : YEventListener
{
    void OnChange(YEqChangeArgs& args)
    {
        ++count;
        last = args.parameter;
    }
    int count = 0;
    // Starts at an address that no notification carries, so a delivered null pointer can be told
    // apart from no delivery at all.
    const void* last = reinterpret_cast<const void*>(1);
};

} // namespace

TEST(YEqGraphTest, UpdatesPostOneChangeWhileOneIsPending)
{
    Graph g;
    g.eq.Update();
    EXPECT_EQ(g.eq.m_onChanged.GetPendingCount(), 0) << "nothing is posted without a handler";
    ChangeCounter counter;
    g.eq.m_onChanged.AddListener(&counter, &ChangeCounter::OnChange);
    g.eq.Update();
    // The second Update finds a notification still waiting and adds none, so the listener runs
    // once for both.
    g.eq.Update();
    EXPECT_EQ(g.eq.m_onChanged.GetPendingCount(), 1);
    YEventQueue::GetGlobal().Run();
    EXPECT_EQ(counter.count, 1);
    // Update names no parameter and passes null, while PostChanged passes on the pointer it is
    // given.
    EXPECT_EQ(counter.last, nullptr);
    g.eq.PostChanged(&g);
    YEventQueue::GetGlobal().Run();
    EXPECT_EQ(counter.count, 2);
    EXPECT_EQ(counter.last, &g);
}
