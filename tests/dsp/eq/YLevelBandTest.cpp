/*
 * Checks the values a new equalizer band starts with, which of them a reset restores, how band
 * types map to shape numbers, and how dynamics values outside their ranges are brought back in.
 * The tests write the public fields directly and then read them again, so they fix the stored
 * state and process no audio.
 */
#include "dsp/eq/YLevelBand.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

TEST(YLevelBandTest, NewBandHasTheDefaults)
{
    YLevelBand band;
    EXPECT_NEAR(EqBand::WidthToQ(band.m_width), 1.0 / std::sqrt(2.0), 1e-12);
    EXPECT_EQ(band.m_type, kBandPeak);
    EXPECT_EQ(band.m_order, 5);
    for (uint8_t on : band.m_harmonicEnabled)
        EXPECT_EQ(on, 1);
    EXPECT_EQ(band.m_dynamics.m_enabled, 1);
    EXPECT_EQ(band.m_dynamicGain, 0.0);
    EXPECT_EQ(band.m_dynamics.m_shape, kLevelSquared);
    EXPECT_EQ(band.m_dynamics.m_linkGrid.RowCount(), 2);
    EXPECT_EQ(band.m_dynamics.m_gainShape.PointCount(), 2);
}

TEST(YLevelBandTest, ResetKeepsPositionEnabledAndSelection)
{
    YLevelBand band;
    band.m_x = 3.1;
    band.m_y = -4.0;
    band.m_enabled = 0;
    band.m_selected = 1;
    // From here on the fields get values that differ from the defaults, such as order 2 against 5
    // and a 4 by 4 grid against 2 rows, so that a field the reset missed would show.
    band.m_type = kBandNotch;
    band.m_order = 2;
    band.m_width = 0.1;
    band.m_harmonicEnabled[4] = 0;
    band.m_dynamics.m_attack = 0.2;
    band.m_dynamics.m_linkGrid.Resize(4, 4);
    band.Reset();
    EXPECT_EQ(band.m_x, 3.1);
    EXPECT_EQ(band.m_y, -4.0);
    EXPECT_EQ(band.m_enabled, 0);
    EXPECT_EQ(band.m_selected, 1);
    EXPECT_EQ(band.m_type, kBandPeak);
    EXPECT_EQ(band.m_order, 5);
    EXPECT_EQ(band.m_width, EqBand::kDefaultWidth);
    EXPECT_EQ(band.m_harmonicEnabled[4], 1);
    EXPECT_EQ(band.m_dynamics.m_attack, 0.0);
    EXPECT_EQ(band.m_dynamics.m_linkGrid.RowCount(), 2);
    // Reset copies the kept position here; the test never sets this field itself.
    EXPECT_EQ(band.m_rememberedX, 3.1);
}

TEST(YLevelBandTest, TypesMapToTheirDesignerShapes)
{
    // The index is the band type. The order is not monotonic: type 5 gives shape 5, type 6 jumps
    // to 11 and type 8 goes back to 6, so a shape can't be computed from its type.
    const int32_t shapes[YLevelBand::kLevelTypeCount] = {0, 1, 2, 3, 4, 5, 11, 12, 6, 7, 15, 16, 13, 14, 17};
    for (int32_t type = 0; type < YLevelBand::kLevelTypeCount; ++type)
        EXPECT_EQ(YLevelBand::ShapeOf(type), shapes[type]) << YLevelBand::s_levelTypeNames[type];
    EXPECT_EQ(YLevelBand::ShapeOf(15), -1);
    EXPECT_EQ(YLevelBand::ShapeOf(-1), -1);
}

TEST(YLevelBandTest, DocumentValuesAreLimitedToTheirRanges)
{
    YLevelBandDynamics d;
    d.m_detectorDelay = -5.0;
    d.m_rmsLength = 50.0;
    // Comparisons with NaN are false, so a plain minimum and maximum check could let it through;
    // it has to end at a fixed 0.002.
    d.m_peakHold = NAN;
    d.m_release = 1e12;
    d.m_mode = 9;
    d.m_shape = -2;
    d.LimitToRanges();
    EXPECT_EQ(d.m_detectorDelay, 0.0);
    EXPECT_EQ(d.m_rmsLength, YLevelBandDynamics::kMaxRmsLength);
    EXPECT_EQ(d.m_peakHold, 0.002);
    EXPECT_EQ(d.m_release, YLevelBandDynamics::kMaxRelease);
    EXPECT_EQ(d.m_mode, kDetectorFilteredCompensated);
    EXPECT_EQ(d.m_shape, kLevelSquared);
}

} // namespace
