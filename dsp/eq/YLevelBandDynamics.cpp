#include "dsp/eq/YLevelBandDynamics.h"

#include <algorithm>

namespace
{

// Written so that a NaN takes the fallback.
double Limit(double value, double low, double high, double fallback) noexcept
{
    if (!(value >= low))
        return value != value ? fallback : low;
    return std::min(value, high);
}

} // namespace

YLevelBandDynamics::YLevelBandDynamics()
{
    Reset(0.8746168546108438);
}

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
    m_linkGrid.Resize(2, 2);
    m_linkGrid.Fill(1.0f);
}

void YLevelBandDynamics::LimitToRanges() noexcept
{
    m_attack = Limit(m_attack, 0.0, kMaxAttack, 0.0);
    m_release = Limit(m_release, 0.0, kMaxRelease, 0.0);
    m_rmsLength = Limit(m_rmsLength, 0.0, kMaxRmsLength, 0.002);
    m_peakHold = Limit(m_peakHold, 0.0, kMaxPeakHold, 0.002);
    m_detectorDelay = Limit(m_detectorDelay, 0.0, kMaxDetectorDelay, 0.0);
    m_transient = Limit(m_transient, 0.0, 1.0, 0.0);
    m_linkChannels = Limit(m_linkChannels, 0.0, 1.0, 1.0);
    m_highPassWidth = Limit(m_highPassWidth, 0.0, 1.0, 0.8746168546108438);
    m_lowPassWidth = Limit(m_lowPassWidth, 0.0, 1.0, 0.8746168546108438);
    m_highPass = Limit(m_highPass, 1.3010299956639813, 4.301029995663981, 1.3010299956639813);
    m_lowPass = Limit(m_lowPass, 1.3010299956639813, 4.301029995663981, 4.301029995663981);
    if (m_mode < kDetectorFilteredCompensated || m_mode > kDetectorEntireSpectrum)
        m_mode = kDetectorFilteredCompensated;
    if (m_shape < kLevelLinear || m_shape > kLevelLogarithmic)
        m_shape = kLevelSquared;
}
