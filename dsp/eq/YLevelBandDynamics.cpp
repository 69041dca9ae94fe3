/*
 * Keeps the dynamics record of a band: its defaults, its stored form and its permitted ranges.
 * Store runs through one sequence of keys in both directions, leaving out values at their defaults
 * on a save. Two switches, for the gain shape and the link grid, decide whether their groups are
 * visited at all. A load ends by limiting the caller's depth and then the whole record through
 * LimitToRanges, which can also run by itself on a live record and then writes only values that
 * are out of range.
 */
#include "dsp/eq/YLevelBandDynamics.h"

#include "foundation/containers/YVariant.h"
#include "foundation/core/YStringSwitch.h"
#include "runtime/xml/YStoreContext.h"

#include <algorithm>
#include <cmath>

// Both name tables are indexed by the stored enum value and searched by the switches below, so
// reordering them would change what existing documents load as.
const char* const YLevelBandDynamics::s_modeNames[3] = {"Filtered compensated", "Filtered", "Entire spectrum"};
const char* const YLevelBandDynamics::s_shapeNames[3] = {"Linear", "Squared", "Logarithmic"};

namespace
{

const YStringSwitch<3> kModeSwitch(YLevelBandDynamics::s_modeNames);
const YStringSwitch<3> kShapeSwitch(YLevelBandDynamics::s_shapeNames);

// Reset and LimitToRanges spell out the same two numbers, so a change here has to be made there as
// well.
constexpr double kLog20 = 1.3010299956639813;
constexpr double kLog20000 = 4.301029995663981;

YXMLAttributeKey Key(const char* name)
{
    return YXMLAttributeKey::FromLiteral(name);
}

// One double key: written when it differs from its default by 1e-10 or more, absent loads the default.
void StoreDouble(YXMLNode& node, bool save, const char* name, double& value, double defaultValue)
{
    if (save)
    {
        if (std::fabs(value - defaultValue) >= 1e-10)
            node.SetAttribute(Key(name), YVariant(value));
        return;
    }
    value = node.HasAttribute(Key(name)) ? node.GetAttribute().GetDouble() : defaultValue;
}

// One switch key, 0/1.
void StoreFlag(YXMLNode& node, bool save, const char* name, uint8_t& value, uint8_t defaultValue)
{
    if (save)
    {
        // Compares on or off, not the raw bytes, so a value of 2 counts as equal to a default of
        // 1.
        if ((value != 0) != (defaultValue != 0))
            node.SetAttribute(Key(name), YVariant(static_cast<int8_t>(value != 0 ? 1 : 0)));
        return;
    }
    value = node.HasAttribute(Key(name)) ? (node.GetAttribute().GetBool() ? 1 : 0) : defaultValue;
}

} // namespace

// With the range -24 to 24 and fallback 0, a value of 30 gives 24, -30 gives -24 and a NaN gives
// 0. Infinities go to the nearer end like other large values.
double YLevelBandDynamics::Limit(double value, double low, double high, double fallback) noexcept
{
    // Written so that a NaN takes the fallback.
    if (!(value >= low))
        return value != value ? fallback : low;
    return std::min(value, high);
}

YString YLevelBandDynamics::LinkGridKey(int32_t row, int32_t column)
{
    YString key("LinkGrid");
    YString number;
    number.FromInteger(row, 10, 1, u' ');
    key.Append(number.Ref());
    // The separator keeps keys unique once an index has two digits: row 1, column 10 gives
    // "LinkGrid1_10" and row 11, column 0 gives "LinkGrid11_0", which would both read
    // "LinkGrid110" without it. Smaller indexes stay compact, as in "LinkGrid01".
    if (row >= 10 || column >= 10)
        key.Append(YString::FromLiteral("_").Ref());
    number.FromInteger(column, 10, 1, u' ');
    key.Append(number.Ref());
    return key;
}

// The depth is the caller's variable, read on a save and overwritten on a load. The default width
// decides whether the two filter widths are written and what they load as when absent, so a save
// and its later load must be given the same one.
void YLevelBandDynamics::Store(const YStoreContext& context, double defaultWidth, double& depth)
{
    if (context.m_node == nullptr)
        return;
    YXMLNode& node = *context.m_node;
    const bool save = context.IsSaving();
    StoreFlag(node, save, "Dynamics.Enabled", m_enabled, 1);
    StoreDouble(node, save, "Dynamics.Depth", depth, 0.0);
    StoreDouble(node, save, "Dynamics.Attack", m_attack, 0.0);
    StoreDouble(node, save, "Dynamics.Release", m_release, 0.0);
    StoreDouble(node, save, "Dynamics.RMSLength", m_rmsLength, 0.002);
    StoreDouble(node, save, "Dynamics.PeakHold", m_peakHold, 0.002);
    StoreDouble(node, save, "Dynamics.Threshold", m_threshold, 0.0);
    StoreDouble(node, save, "Dynamics.LevelGain", m_levelGain, 0.0);
    StoreDouble(node, save, "Dynamics.LinkChannels", m_linkChannels, 1.0);
    StoreDouble(node, save, "Dynamics.DetectorDelay", m_detectorDelay, 0.0);
    StoreDouble(node, save, "Dynamics.Transient", m_transient, 0.0);
    const YXMLAttributeKey modeKey = Key("Dynamics.Mode");
    const YXMLAttributeKey shapeKey = Key("Dynamics.Shape");
    if (save)
    {
        // The clamp keeps an index outside the list from reading past the name table: a mode of 7
        // would be written under the last name.
        if (m_mode != kDetectorFilteredCompensated)
            node.SetAttribute(modeKey, YVariant(YString(s_modeNames[std::clamp(m_mode, 0, 2)])));
        // Linear is the shape left out, although Reset chooses squared. A freshly reset record
        // therefore writes its shape, and an absent key loads as linear.
        if (m_shape != kLevelLinear)
            node.SetAttribute(shapeKey, YVariant(YString(s_shapeNames[std::clamp(m_shape, 0, 2)])));
    }
    else
    {
        m_mode = kDetectorFilteredCompensated;
        if (node.HasAttribute(modeKey))
        {
            const YString text = node.GetAttribute().GetString();
            m_mode = text.Length() == 0 ? kDetectorFilteredCompensated : std::max(kModeSwitch.Find(text.Ref()), 0);
        }
        m_shape = kLevelLinear;
        if (node.HasAttribute(shapeKey))
        {
            // An empty or unknown name is the squared law, the law of a reset record.
            const int32_t found = kShapeSwitch.Find(node.GetAttribute().GetString().Ref());
            m_shape = found < 0 ? kLevelSquared : found;
        }
    }
    StoreFlag(node, save, "Dynamics.InputMeasurement", m_inputMeasurement, 0);
    StoreFlag(node, save, "Dynamics.SideChain", m_sideChain, 0);
    StoreFlag(node, save, "Dynamics.BandPassEnabled", m_bandPassEnabled, 0);
    StoreDouble(node, save, "Dynamics.HighPass", m_highPass, kLog20);
    StoreDouble(node, save, "Dynamics.HighPassQ", m_highPassWidth, defaultWidth);
    StoreDouble(node, save, "Dynamics.LowPass", m_lowPass, kLog20000);
    StoreDouble(node, save, "Dynamics.LowPassQ", m_lowPassWidth, defaultWidth);
    // This switch must be handled before its group, because a load tests the value just read.
    // While it is off, shift, scale and curve are neither written nor read, and a load leaves what
    // the record already holds.
    StoreFlag(node, save, "Dynamics.GainShapeEnabled", m_gainShapeEnabled, 0);
    if (m_gainShapeEnabled != 0)
    {
        StoreDouble(node, save, "Dynamics.GainShapeShift", m_gainShapeShift, 0.0);
        StoreDouble(node, save, "Dynamics.GainShapeScale", m_gainShapeScale, 1.0);
        YXMLNode* shape = node.GetOrAddSubItem(YString::FromLiteral("DynamicGainShape"));
        m_gainShape.Store(context.Nested(shape), true);
        // A loaded curve without points is replaced by the one Reset uses, with the version moved
        // first for the same reason as there.
        if (!save && m_gainShape.PointCount() == 0)
        {
            m_gainShape.BumpVersion();
            m_gainShape.Reset(0.0, 1.0);
        }
    }
    StoreFlag(node, save, "Dynamics.LinkGridEnabled", m_linkGridEnabled, 0);
    if (m_linkGridEnabled != 0)
    {
        // The grid's dimensions are not stored: the loops follow its current size, so a load fills
        // only the cells the grid already has, and it must be sized before.
        for (int32_t r = 0; r < m_linkGrid.RowCount(); ++r)
        {
            YLinkGridRow& row = m_linkGrid.Row(r);
            for (int32_t c = 0; c < row.Count(); ++c)
            {
                const YXMLAttributeKey key(LinkGridKey(r, c));
                if (save)
                {
                    // The floats next to 1 are about 6e-8 or more away, far above this tolerance,
                    // so in effect every cell that is not exactly 1 is written.
                    if (std::fabs(static_cast<double>(row[c] - 1.0f)) >= 1e-10)
                        node.SetAttribute(key, YVariant(row[c]));
                }
                else
                    row[c] = node.HasAttribute(key) ? node.GetAttribute().GetFloat() : 1.0f;
            }
        }
    }
    StoreFlag(node, save, "Dynamics.HarmonicsByFundamental", m_harmonicsByFundamental, 0);
    if (!save)
    {
        // Depth shares the band gain's range; a NaN is no depth.
        depth = Limit(depth, -24.0, 24.0, 0.0);
        LimitToRanges();
    }
}

YLevelBandDynamics::YLevelBandDynamics()
{
    // The same width is the fallback for both filter widths in LimitToRanges.
    Reset(0.8746168546108438);
}

// Puts every setting back, including those a load skips while their switch is off. It also clears
// m_band, so code that needs the pointer must set it again afterwards.
void YLevelBandDynamics::Reset(double width)
{
    m_enabled = 1;
    m_band = nullptr;
    m_attack = 0.0;
    m_release = 0.0;
    m_rmsLength = 0.002;
    m_peakHold = 0.002;
    m_threshold = 0.0;
    m_levelGain = 0.0;
    m_linkChannels = 1.0;
    m_detectorDelay = 0.0;
    m_transient = 0.0;
    m_linkGridEnabled = 0;
    m_mode = kDetectorFilteredCompensated;
    m_shape = kLevelSquared;
    m_inputMeasurement = 0;
    m_sideChain = 0;
    m_highPass = 1.3010299956639813;
    m_highPassWidth = width;
    m_lowPass = 4.301029995663981;
    m_lowPassWidth = width;
    m_bandPassEnabled = 0;
    // The curve's users rebuild when the version moves: advance it before the points change.
    m_gainShape.BumpVersion();
    m_gainShape.Reset(0.0, 1.0);
    m_gainShapeEnabled = 0;
    m_gainShapeShift = 0.0;
    m_gainShapeScale = 1.0;
    m_harmonicsByFundamental = 0;
    // Any other grid size is given up here; filling after the resize makes kept and new cells
    // alike hold 1.
    m_linkGrid.Resize(2, 2);
    m_linkGrid.Fill(1.0f);
}

void YLevelBandDynamics::LimitToRanges() noexcept
{
    // The audio thread's rebuild runs this while the editor reads the values (their parameters'
    // values): a value in its range is left unwritten.
    const auto hold = [](double& value, double low, double high, double fallback) noexcept {
        const double limited = Limit(value, low, high, fallback);
        // A NaN equals nothing, so the test holds for it and the fallback is written; a value
        // already in range compares equal to its limited copy and is not touched.
        if (!(limited == value))
            value = limited;
    };
    hold(m_attack, 0.0, kMaxAttack, 0.0);
    hold(m_release, 0.0, kMaxRelease, 0.0);
    hold(m_rmsLength, 0.0, kMaxRmsLength, 0.002);
    hold(m_peakHold, 0.0, kMaxPeakHold, 0.002);
    hold(m_detectorDelay, 0.0, kMaxDetectorDelay, 0.0);
    hold(m_transient, 0.0, 1.0, 0.0);
    hold(m_linkChannels, 0.0, 1.0, 1.0);
    // The fallback is a fixed number because this method does not know the default width that was
    // given to Store or Reset.
    hold(m_highPassWidth, 0.0, 1.0, 0.8746168546108438);
    hold(m_lowPassWidth, 0.0, 1.0, 0.8746168546108438);
    // Both edges share one range but fall back to opposite ends: a NaN high-pass goes to the
    // bottom and a NaN low-pass to the top, so neither narrows the band.
    hold(m_highPass, 1.3010299956639813, 4.301029995663981, 1.3010299956639813);
    hold(m_lowPass, 1.3010299956639813, 4.301029995663981, 4.301029995663981);
    hold(m_threshold, 0.0, 1.0, 0.0);
    hold(m_levelGain, -24.0, 24.0, 0.0);
    // The gain shape is defined over 0..1 both ways: a shift beyond a whole span or a scale beyond
    // ten times leaves no curve worth drawing, and a NaN would reach every evaluated point.
    hold(m_gainShapeShift, -1.0, 1.0, 0.0);
    // Negative scales are allowed, down to -10; only a NaN returns to 1.
    hold(m_gainShapeScale, -10.0, 10.0, 1.0);
    // Cells follow the same rule as the values above, in float: 1.5 becomes 1, -0.2 becomes 0, a
    // NaN becomes 1, and a cell within 0 to 1 is not written.
    for (int32_t r = 0; r < m_linkGrid.RowCount(); ++r)
        for (float& cell : m_linkGrid.Row(r))
            if (!(cell >= 0.0f && cell <= 1.0f))
                cell = !(cell >= 0.0f) ? (cell != cell ? 1.0f : 0.0f) : 1.0f;
    // An index outside its list goes back to the value Reset gives, not to the nearest end as the
    // numbers do.
    if (m_mode < kDetectorFilteredCompensated || m_mode > kDetectorEntireSpectrum)
        m_mode = kDetectorFilteredCompensated;
    if (m_shape < kLevelLinear || m_shape > kLevelLogarithmic)
        m_shape = kLevelSquared;
}
