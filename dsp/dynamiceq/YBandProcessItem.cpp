/*
 * Turns a band's settings into the filter designs, threshold, detector filters and flags that a
 * processing pass reads. Three alternative set-ups fill the item: one for normal processing and
 * two for listening. Each calls ClearSettings first, so whatever a set-up does not switch on stays
 * off. Designs live in a store that only grows, and m_designCount says how many of them are in
 * use.
 */
#include "dsp/dynamiceq/YBandProcessItem.h"

#include "dsp/eq/YLevelBand.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr double kLog10Of20 = 1.3010299956639813;
constexpr double kLog10Of20000 = 4.301029995663981;

// The detector's compensation of the depth: a filtered detector hears less of the signal than the
// whole spectrum, the more so the narrower the band and the further its shelf reaches.
double Compensation(int32_t type, double detectorFrequency, double detectorQ)
{
    // The shelf lines meet 1 at one end of the audible range. A low shelf gives about 1.9 at 20 Hz
    // and 1.0 at 20000 Hz, a high shelf 1.0 at 20 Hz and 2.35 at 20000 Hz. For peaks the Q floor
    // of 0.25 keeps the factor from falling below 1.
    switch (type)
    {
    case kBandPeak:
    case kBandPeakAnalog:
        return 2.0 * std::sqrt(std::max(detectorQ, 0.25));
    case kBandLowShelfHO:
    case kBandLowShelf:
    case kBandLowSlope:
        return -0.3 * std::log10(detectorFrequency) + 2.290308998699194;
    case kBandHighShelfHO:
    case kBandHighShelf:
    case kBandHighSlope:
        return 0.45 * std::log10(detectorFrequency) + 0.4145365019512084;
    default:
        return 1.0;
    }
}

// A detector band-pass corner: 10^x Hz, kept below half the sample rate.
double Corner(double x, double sampleRate)
{
    // At 44100 Hz the cap is 22005.9 Hz, so a higher corner cannot reach half the sample rate.
    return std::min(std::pow(10.0, x), 0.499 * sampleRate);
}

} // namespace

YBandProcessItem::YBandProcessItem()
{
    // One design must exist from the start, because the set-ups write to m_designs[0].
    m_designs.SetCount(1);
}

// Resets switches and scalars only. The band designs, their count, the link grid and the gain
// shape curve keep their old contents, so they mean something only after a set-up has filled them
// or set their flag.
void YBandProcessItem::ClearSettings() noexcept
{
    m_perChannelDesigns = 0;
    m_channelOn[0] = 1;
    m_channelOn[1] = 1;
    m_mode = 0;
    m_shape = 0;
    m_detectorDesign.Clear(0);
    m_band = nullptr;
    m_staticGain = 0.0;
    m_depth = 0.0;
    m_range = 0.0;
    m_threshold = 0.0f;
    m_levelGain = 1.0f;
    m_levelGainOn = 0;
    m_transientWindow = kTransientWindow;
    m_transientOn = 0;
    m_transientAmount = 0.0f;
    m_linkChannels = 1.0;
    m_detectorDelay = 0;
    m_linkGridOn = 0;
    m_static = 0;
    m_inputMeasurement = 0;
    m_sideChain = 0;
    m_dynamic = 0;
    m_highPassOn = 0;
    m_lowPassOn = 0;
    m_gainShapeOn = 0;
}

void YBandProcessItem::SetDesignCount(int32_t count)
{
    // Designs beyond the count stay as spares, so that the count moves without allocating.
    count = std::max(count, 1);
    // Only ever appends: going from 6 to 2 keeps 6 stored designs, and going back to 6 constructs
    // none.
    while (m_designs.Count() < count)
        m_designs.Add(YBandDesign());
    m_designCount = count;
}

void YBandProcessItem::Reserve(int32_t channelCount)
{
    const int32_t channels = std::max(channelCount, 1);
    const int32_t used = m_designCount;
    SetDesignCount(channels);
    // The larger count was needed only to create the designs; the number in use must not change
    // here.
    m_designCount = used;
    for (YBandDesign& design : m_designs)
        design.Reserve(YBandDesign::kMaxSections);
    m_detectorDesign.Reserve(YBandDesign::kMaxIsolatingSections);
    const int32_t grid = std::max(channels, 2);
    if (m_linkGrid.RowCount() != grid || m_linkGrid.Row(0).Count() != grid)
        m_linkGrid.Resize(grid, grid);
}

void YBandProcessItem::Setup(YLevelBandDynamics& dynamics, int32_t type, double staticGain, double depth,
                             double designGain, const double* channelGains, double frequency, int32_t channelCount,
                             double sampleRate, double q, double width, double order, bool left, bool right,
                             double detectorFrequency, double detectorQ, double detectorWidth)
{
    // Limits the caller's own settings, and must come first because everything below reads them.
    dynamics.LimitToRanges();
    ClearSettings();
    const int32_t shape = YLevelBand::ShapeOf(type);
    const bool hasGain = !YLevelBand::IsGainless(shape);
    m_sampleRate = sampleRate;
    m_mode = dynamics.m_mode;
    m_shape = dynamics.m_shape;
    m_staticGain = staticGain;
    m_linkChannels = dynamics.m_linkChannels;
    m_linkGridOn = dynamics.m_linkGridEnabled;
    if (m_linkGridOn != 0)
        m_linkGrid.Assign(dynamics.m_linkGrid);
    m_channelOn[0] = left ? 1 : 0;
    m_channelOn[1] = right ? 1 : 0;
    // Channels can share one design only while they are fully linked; a link grid or a link other
    // than 1 can give them different gains.
    m_perChannelDesigns = m_linkGridOn != 0 || std::fabs(m_linkChannels - 1.0) >= 1e-10 ? 1 : 0;
    m_detectorDelay = static_cast<int32_t>(dynamics.m_detectorDelay * sampleRate);
    m_band = dynamics.m_band;
    const double d = hasGain ? depth : 0.0;
    m_depth = d;
    // Keeps the depth as given, while m_depth is multiplied by the detector factors further down.
    m_range = d;
    m_dynamic = hasGain && std::fabs(d) >= 1e-4 ? 1 : 0;
    const float t = static_cast<float>(dynamics.m_threshold);
    // The threshold is stored in the domain of the detector shape. For t = 0.1, shape 0 stores
    // 0.01, shape 1 stores 0.1 and the others store ln 0.01, about -4.6. The clamp keeps the
    // logarithm finite at t = 0 and always below zero.
    switch (m_shape)
    {
    case 0:
        m_threshold = t * t;
        break;
    case 1:
        m_threshold = std::fabs(t);
        break;
    default:
        m_threshold = std::log(std::clamp(t * t, 1e-10f, 0.99999f));
        break;
    }
    m_inputMeasurement = dynamics.m_inputMeasurement;
    m_sideChain = dynamics.m_sideChain;

    const int32_t channels = std::max(channelCount, 1);
    SetDesignCount(m_perChannelDesigns != 0 ? channels : 1);
    // A dynamic item starts from the gain its channels last reached; any other item ignores the
    // channel gains and designs with its static gain.
    m_designs[0].Design(shape, m_dynamic != 0 ? designGain : staticGain, frequency, sampleRate, q, width, order);
    // Channel 0 already has designGain, so channelGains is read from index 1 and must reach
    // m_designCount entries.
    for (int32_t k = 1; k < m_designCount; ++k)
    {
        if (m_dynamic != 0 && channelGains != nullptr)
            m_designs[k].Design(shape, channelGains[k], frequency, sampleRate, q, width, order);
        else
            m_designs[k] = m_designs[0];
    }
    // The rest concerns the detector, which an item without moving gain does not use; its flags
    // stay cleared.
    if (m_dynamic == 0)
        return;

    if (std::fabs(dynamics.m_levelGain) >= 1e-10)
    {
        m_levelGainOn = 1;
        m_levelGain = static_cast<float>(std::pow(10.0, dynamics.m_levelGain / 20.0));
    }
    if (m_mode != kDetectorEntireSpectrum)
    {
        m_detectorDesign.DesignIsolating(shape, 0.0, detectorFrequency, sampleRate, detectorQ, detectorWidth, order,
                                         false);
        // With a peak at Q 1 the factor is 2, so a depth of -6 becomes -12 while m_range stays -6.
        if (m_mode == kDetectorFilteredCompensated)
            m_depth *= Compensation(type, detectorFrequency, detectorQ);
    }
    if (dynamics.m_bandPassEnabled != 0)
    {
        // Corners are held as log10 of Hz. A high-pass at 20 Hz or below, or a low-pass at 20000
        // Hz or above, is left out and does not change the depth.
        if (dynamics.m_highPass - 1e-10 > kLog10Of20)
        {
            m_highPassOn = 1;
            m_highPass.Set(YBiquadFilter::kHighPass, 0.0, Corner(dynamics.m_highPass, sampleRate), sampleRate,
                           EqBand::WidthToQ(dynamics.m_highPassWidth));
            // The same line as for high shelves, applied to the exponent directly: a corner of 3
            // (1000 Hz) gives about 1.76. It multiplies with any factor already applied.
            m_depth *= 0.45 * dynamics.m_highPass + 0.4145365019512084;
        }
        if (dynamics.m_lowPass < kLog10Of20000 - 1e-10)
        {
            m_lowPassOn = 1;
            m_lowPass.Set(YBiquadFilter::kLowPass, 0.0, Corner(dynamics.m_lowPass, sampleRate), sampleRate,
                          EqBand::WidthToQ(dynamics.m_lowPassWidth));
            m_depth *= -0.3 * dynamics.m_lowPass + 2.290308998699194;
        }
    }
    m_transientAmount = static_cast<float>(dynamics.m_transient);
    m_transientOn = m_transientAmount >= 1e-8f ? 1 : 0;
    m_gainShapeOn = dynamics.m_gainShapeEnabled;
    if (m_gainShapeOn != 0)
    {
        const double shift = dynamics.m_gainShapeShift;
        const double scale = dynamics.m_gainShapeScale;
        // Shift and scale are applied to a copy, so the points in the settings are not moved; with
        // shift 0 and scale 1 the curve is built straight from the settings.
        if (std::fabs(shift) >= 1e-10 || std::fabs(scale - 1.0) >= 1e-10)
        {
            dynamics.m_gainShape.BumpVersion();
            m_gainShapeCopy = dynamics.m_gainShape;
            m_gainShapeCopy.Move(0.0, shift, true);
            m_gainShapeCopy.Scale(scale, true);
            m_gainShapeCurve.Build(m_gainShapeCopy, true, true);
        }
        else
        {
            m_gainShapeCurve.Build(dynamics.m_gainShape, true, false);
        }
    }
}

void YBandProcessItem::SetupBandListen(const YLevelBandDynamics& dynamics, const YLevelBand* band, int32_t type,
                                       double gainDb, double frequency, double sampleRate, double q, double width,
                                       double order)
{
    ClearSettings();
    m_sampleRate = sampleRate;
    m_staticGain = gainDb;
    m_static = 1;
    m_sideChain = dynamics.m_sideChain;
    // The graph's one-band curves find the listened band's item by this reference.
    m_band = band;
    SetDesignCount(1);
    // The complementary flag makes a low-pass or high-pass band play what it removes. m_dynamic
    // stays 0, so the gain is fixed.
    m_designs[0].DesignIsolating(YLevelBand::ShapeOf(type), gainDb, frequency, sampleRate, q, width, order, true);
    m_detectorDesign = m_designs[0];
}

// Takes a designer shape directly, not a band type, and designs the plain filter. Unlike
// SetupBandListen it leaves m_static at 0 and m_band null.
void YBandProcessItem::SetupBandPassListen(bool sideChain, int32_t shape, double gainDb, double frequency,
                                           double sampleRate, double q, double width, double order)
{
    ClearSettings();
    m_sampleRate = sampleRate;
    m_staticGain = gainDb;
    m_sideChain = sideChain ? 1 : 0;
    SetDesignCount(1);
    m_designs[0].Design(shape, gainDb, frequency, sampleRate, q, width, order);
    m_detectorDesign = m_designs[0];
}
