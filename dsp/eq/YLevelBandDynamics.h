#pragma once

#include "dsp/eq/YLinkGrid.h"
#include "generators/envelopes/YEnvelope.h"

#include <cstdint>

class YLevelBand;
struct YStoreContext;

/// Detector modes of a level-dependent band ("Dynamics.Mode").
enum YBandDetectorMode : int32_t
{
    kDetectorFilteredCompensated = 0,
    kDetectorFiltered = 1,
    kDetectorEntireSpectrum = 2,
};

/// Level laws of a level-dependent band ("Dynamics.Shape").
enum YBandLevelShape : int32_t
{
    kLevelLinear = 0,
    kLevelSquared = 1,
    kLevelLogarithmic = 2,
};

/// The level-dependent gain record of an equalizer band: the settings of the band's own detector
/// (times, detector filters, channel linking, side chain) and of the gain the detected level
/// applies. The depth itself is the band's dynamic gain (EqBand::m_dynamicGain, its working copy
/// EqBand::m_rememberedDynamicGain). Times are seconds, frequencies decimal logarithms of Hz.
class YLevelBandDynamics
{
public:
    /// Longest detector delay, RMS window and peak hold in seconds: the ranges of their band
    /// parameters, and what the detector buffers are sized for.
    static constexpr double kMaxDetectorDelay = 1.0;
    static constexpr double kMaxRmsLength = 1.0;
    static constexpr double kMaxPeakHold = 1.0;
    static constexpr double kMaxAttack = 1.0;
    static constexpr double kMaxRelease = 10.0;

    /// Reset with the default detector width; the gain shape spans 0..1 in both directions.
    YLevelBandDynamics();

    /// Puts every field to its reset value, with the given width for both detector filters; the
    /// link grid becomes 2 x 2 of 1.0 and the gain shape the straight line from 0 to 1.
    void Reset(double width);

    /// Brings values that may come from a document into the ranges the signal path is built for:
    /// times into 0..their maximum (a NaN to its reset value), widths into 0..1, mode and shape into
    /// their lists. Loading calls it, and so does every item set-up, so that no stored value can size
    /// a buffer beyond what set-up provides.
    void LimitToRanges() noexcept;

    /// Saves the record as "Dynamics.*" attributes of the band's element (only values that differ
    /// from their defaults; the mode and shape by name), with the gain shape in a child
    /// "DynamicGainShape" and the link grid cells as "LinkGrid" keys, both only while their switch
    /// is on; or loads it, absent keys taking their defaults, and limits it to its ranges.
    /// defaultWidth is the detector filters' default width; depth is the band's dynamic gain in dB
    /// ("Dynamics.Depth"). Main thread; allocates.
    void Store(const YStoreContext& context, double defaultWidth, double& depth);

    /// value within low..high; a NaN is fallback.
    static double Limit(double value, double low, double high, double fallback) noexcept;

    /// The stored key of the link grid cell (row, column): "LinkGrid" followed by both numbers
    /// without separator while both are below 10, else joined by '_', so no two cells share a key.
    static YString LinkGridKey(int32_t row, int32_t column);

    /// The stored names of the modes and of the level laws, in index order.
    static const char* const s_modeNames[3];
    static const char* const s_shapeNames[3];

    uint8_t m_enabled = 1;
    /// The owning band; set by the item builder before it builds the band's items.
    const YLevelBand* m_band = nullptr;
    double m_attack = 0.0;
    double m_release = 0.0;
    double m_rmsLength = 0.002;
    double m_peakHold = 0.002;
    double m_threshold = 0.0;
    /// Level gain in dB.
    double m_levelGain = 0.0;
    double m_linkChannels = 1.0;
    double m_detectorDelay = 0.0;
    double m_transient = 0.0;
    YLinkGrid m_linkGrid;
    uint8_t m_linkGridEnabled = 0;
    int32_t m_mode = kDetectorFilteredCompensated;
    int32_t m_shape = kLevelSquared;
    uint8_t m_inputMeasurement = 0;
    uint8_t m_sideChain = 0;
    double m_highPass = 1.3010299956639813;
    double m_highPassWidth = 0.8746168546108438;
    double m_lowPass = 4.301029995663981;
    double m_lowPassWidth = 0.8746168546108438;
    uint8_t m_bandPassEnabled = 0;
    /// "DynamicGainShape": maps the detected level (0..1) to the share of the depth.
    YEnvelope m_gainShape;
    uint8_t m_gainShapeEnabled = 0;
    double m_gainShapeShift = 0.0;
    double m_gainShapeScale = 1.0;
    /// Every harmonic's detector listens at the fundamental.
    uint8_t m_harmonicsByFundamental = 0;
};
