#pragma once

#include "dsp/dynamiceq/YBandDesign.h"
#include "dsp/dynamiceq/YBandList.h"
#include "dsp/eq/YLinkGrid.h"
#include "foundation/containers/YSmallArray.h"
#include "generators/envelopes/YEnvelope.h"
#include "generators/envelopes/YEnvelopeCurve.h"
#include "kernels/filters/YBiquadFilter.h"

#include <cstdint>

class YLevelBand;
class YLevelBandDynamics;

/// One processing item of the level-dependent equalizer: a band's fundamental, one of its
/// harmonics, or a listen filter. It carries its static designs (one per channel when the channels
/// are processed apart), the detector's band-isolating design and band-pass sections, and what its
/// level detection needs. The equalizer's rebuild sets items up (allocating when designs grow); the
/// processing pass only reads them.
class YBandProcessItem
{
public:
    /// Transient detector window in seconds.
    static constexpr double kTransientWindow = 0.01;

    /// An empty static item: no designs, no band.
    YBandProcessItem();

    YBandProcessItem(const YBandProcessItem&) = delete;
    YBandProcessItem& operator=(const YBandProcessItem&) = delete;

    /// Sets the item up as one item of a band (fundamental or harmonic) of the given type. staticGain
    /// and depth are in dB; designGain is channel 0's design gain; channelGains, when given, holds
    /// one gain per channel for the per-channel designs of a dynamic item. The detector listens at
    /// (detectorFrequency, detectorQ, detectorWidth). Values of the record are brought to their
    /// ranges first. May allocate (designs, link grid, gain-shape curve).
    void Setup(YLevelBandDynamics& dynamics, int32_t type, double staticGain, double depth, double designGain,
               const double* channelGains, double frequency, int32_t channelCount, double sampleRate, double q,
               double width, double order, bool left, bool right, double detectorFrequency, double detectorQ,
               double detectorWidth);

    /// Sets the item up as the isolating filter of the listened band: what the band changes is heard
    /// at its gain. Static; one design. May allocate.
    void SetupBandListen(const YLevelBandDynamics& dynamics, const YLevelBand* band, int32_t type, double gainDb,
                         double frequency, double sampleRate, double q, double width, double order);

    /// Sets the item up as a plain design of the shape (the band-pass listen filter); the static
    /// switch is left to the caller. May allocate.
    void SetupBandPassListen(bool sideChain, int32_t shape, double gainDb, double frequency, double sampleRate,
                             double q, double width, double order);

    /// Makes room for channelCount per-channel designs and a channelCount x channelCount link grid
    /// (at least 2 x 2), each design and the detector design with room for the most sections any
    /// band asks for, so that setting the item up again never allocates (a gain shape aside).
    /// Set-up; allocates.
    void Reserve(int32_t channelCount);

    /// The design channel c runs: its own with per-channel designs, else the shared one.
    YBandDesign& DesignFor(int32_t c) noexcept
    {
        return m_perChannelDesigns != 0 && c >= 0 && c < m_designCount ? m_designs[c] : m_designs[0];
    }
    const YBandDesign& DesignFor(int32_t c) const noexcept
    {
        return m_perChannelDesigns != 0 && c >= 0 && c < m_designCount ? m_designs[c] : m_designs[0];
    }
    /// Designs in use: the channel count with per-channel designs, else 1.
    int32_t DesignCount() const noexcept { return m_designCount; }
    /// Whether channel c (by its parity) is switched on.
    bool IsChannelOn(int32_t c) const noexcept { return m_channelOn[c & 1] != 0; }
    /// Processed with its fixed design only.
    bool IsStatic() const noexcept { return m_static != 0 || m_dynamic == 0; }

    uint8_t m_perChannelDesigns = 0;
    /// The designs; those from DesignCount() on are spares that keep their storage.
    YSmallArray<YBandDesign, 1> m_designs;
    uint8_t m_channelOn[2] = {1, 1};
    /// YBandDetectorMode and YBandLevelShape.
    int32_t m_mode = 0;
    int32_t m_shape = 0;
    YBandDesign m_detectorDesign;
    const YLevelBand* m_band = nullptr;
    double m_staticGain = 0.0;
    /// Depth in dB with the detector compensation, and range in dB without it.
    double m_depth = 0.0;
    double m_range = 0.0;
    float m_threshold = 0.0f;
    float m_levelGain = 1.0f;
    uint8_t m_levelGainOn = 0;
    double m_transientWindow = kTransientWindow;
    uint8_t m_transientOn = 0;
    float m_transientAmount = 0.0f;
    double m_sampleRate = 0.0;
    double m_linkChannels = 1.0;
    /// Detector delay in samples.
    int32_t m_detectorDelay = 0;
    YLinkGrid m_linkGrid;
    uint8_t m_linkGridOn = 0;
    uint8_t m_static = 0;
    uint8_t m_inputMeasurement = 0;
    uint8_t m_sideChain = 0;
    uint8_t m_dynamic = 0;
    uint8_t m_highPassOn = 0;
    uint8_t m_lowPassOn = 0;
    YBiquadFilter m_highPass;
    YBiquadFilter m_lowPass;
    uint8_t m_gainShapeOn = 0;
    YEnvelopeCurve m_gainShapeCurve;

private:
    // Everything but the designs back to an item without dynamics.
    void ClearSettings() noexcept;
    // Sets the design count (new designs empty).
    void SetDesignCount(int32_t count);

    // The shifted and scaled gain shape the curve is built from.
    YEnvelope m_gainShapeCopy;
    int32_t m_designCount = 1;
};

/// The equalizer's processing items in processing order; the rebuild counts the items it built.
class YBandProcessItemList : public YBandList<YBandProcessItem>
{
public:
    /// Items built by the last rebuild: the ones the processing and the graph use.
    int32_t m_builtCount = 0;
};
