#pragma once

#include "dsp/dynamics/YEnvelopeFollower.h"
#include "dsp/dynamiceq/YBandChannelState.h"
#include "dsp/dynamiceq/YBandList.h"
#include "dsp/dynamiceq/YBandProcessItem.h"
#include "dsp/dynamiceq/YHighPassFrequencyParameter.h"
#include "dsp/dynamiceq/YLevelBandParameterList.h"
#include "dsp/dynamiceq/YLowPassFrequencyParameter.h"
#include "dsp/eq/YEqGraph.h"
#include "foundation/containers/YAlignedBuffer.h"
#include "foundation/containers/YSmallArray.h"

#include <atomic>
#include <cstdint>

class YLevelBand;
class YParameterOwner;

/// One level follower per processing item whose shape has a gain.
using YBandFollowerList = YBandList<YEnvelopeFollower>;

/// Per processing item the band gain in dB that processing last reached on every channel.
class YChannelGainArrays
{
public:
    /// Gives itemCount arrays of channelCount gains each, all 0. Allocates when it grows.
    void Resize(int32_t itemCount, int32_t channelCount);
    int32_t Count() const noexcept { return m_arrays.Count(); }
    YSmallArray<double, 2>& operator[](int32_t i) noexcept { return m_arrays[i]; }
    const YSmallArray<double, 2>& operator[](int32_t i) const noexcept { return m_arrays[i]; }

private:
    YSmallArray<YSmallArray<double, 2>, 10> m_arrays;
};

/// The level-dependent band equalizer: the equalizer model's bands (YLevelBand) become a flat list
/// of processing items whose gains can follow the level of a detector of their own.
///
/// Calling order: SetupChannels at every channel-count or rate change; the owner keeps one
/// YBandChannelState per channel and passes each to ResetState after set-up; when the response-
/// dirty flag (m_recompute) is found set, it is cleared, Rebuild runs and every channel state goes
/// through ApplyDetectorSettings; then ProcessBands runs blocks. SetupChannels, ResetState,
/// Rebuild and ApplyDetectorSettings may allocate (only when items, designs or detector buffers
/// grow); ProcessBands never allocates. Rebuild and ProcessBands hold the owner's lock (m_lock).
class YLevelBandDynamicsEqualizer : public YEqGraph
{
public:
    /// Frames of one processing pass; blocks are worked through in passes of this length.
    static constexpr int32_t kPassFrames = 512;

    YLevelBandDynamicsEqualizer();
    ~YLevelBandDynamicsEqualizer() override;

    /// Stores the channel count and rate, gives every band an N x N link grid (N = max(channels,
    /// 2); added cells 1.0), refreshes the working copies, sizes the pass buffers for the channel
    /// count and sets the response-dirty flag. Allocates.
    void SetupChannels(int32_t channelCount, double sampleRate);

    /// Rebuilds the side filters and the processing items from the bands' working copies (or the
    /// one listen item), under the lock; nothing below a sample rate of 1. May allocate.
    void Rebuild() override;

    /// Appends the items of one band with the overall amount: its fundamental and harmonics, or
    /// its one listen item. Returns whether the band has a level-dependent depth. Rebuild only.
    bool BuildBandItems(YLevelBand& band, double amount);

    /// Returns a channel state to silence and sizes it for the current items (filter memories,
    /// detector states with their followers, delay lines and windows). Clears the processed flag.
    /// May allocate.
    void ResetState(YBandChannelState& state);

    /// Sizes a channel state for the current items and attaches the followers' prepared
    /// coefficients, keeping the running values of what did not change. May allocate.
    void ApplyDetectorSettings(YBandChannelState& state);

    /// The room a channel state's reservation makes: entries for items processing items, detector
    /// windows of rms and hold seconds and a detector delay of delay seconds.
    struct ChannelRoom
    {
        int32_t items = 1;
        double rms = 0.0;
        double hold = 0.0;
        double delay = 0.0;
    };
    /// The room the last reservation of a channel state made (ResetState's); the defaults before
    /// any. Any thread.
    ChannelRoom LastChannelRoom() const noexcept;
    /// Makes room in state for room at rate as ResetState's reservation does, the detectors'
    /// transient windows set up for rate. Reads no member of an equalizer: any thread, on a state
    /// no block uses. Allocates.
    static void ReserveChannelFor(YBandChannelState& state, const ChannelRoom& room, double rate);

    /// Processes one block: side filters, then every built item in order. inputs and outputs may be
    /// the same buffers; sideChains is read only by items that measure the side chain (without
    /// it they hear the input). Channels beyond the prepared channel states or the set-up channel count pass
    /// unchanged. Audio thread; never allocates; waits only for the lock.
    void ProcessBands(YBandChannelStateList& states, const float* const* inputs, const float* const* sideChains,
                      float* const* outputs, int32_t n, int32_t channelCount);

    /// The detector source limited by the item's detector band-pass: src itself when both sections
    /// are off, else the detector scratch (valid until the next call). n is at most kPassFrames.
    /// Audio thread; never allocates, never waits.
    const float* FilterDetectorBand(YBandProcessItem& item, YBandDetectorState& state, const float* src,
                                    int32_t n) noexcept;

    /// Turns detector power into the item's dynamic gain in dB in place: delay, transient detection,
    /// follower, level gain, level law, gain shape, depth and range. Returns the pass's extreme gain
    /// (lowest for a cut, highest for a boost). n is at most kPassFrames.
    /// Audio thread; never allocates, never waits.
    float ProcessDetector(YBandDetectorState& state, float* buffer, int32_t n, int32_t itemIndex) noexcept;

    /// The response in dB that channel's designs of the built items and the side filters give at
    /// 10^log10Frequency Hz: -200 dB at or above half the sample rate, never below -200 dB. The
    /// caller holds the lock. Never allocates.
    double ResponseDb(int32_t channel, double log10Frequency) const;

    /// The display's copy: per built item of a band that is not muted (for a band's own curve,
    /// while the band is on, only its items) the design of the channel, and the side filters for
    /// the sum curve; items combine in series. The caller holds the lock.
    void CopyResponse(EqResponseCopy& copy, int32_t channel, const EqBand* band) const override;
    /// The seventeen parameters of the band's set.
    YParameter* BandParameter(int32_t band, int32_t k) noexcept override;
    /// Every type but "LowSlope" and "HighSlope" has a width.
    bool BandHasWidth(const EqBand& band) const noexcept override;
    /// The types up to "HighSlope" have a dynamic gain while their dynamics record is on.
    bool BandHasDynamicGain(const EqBand& band) const noexcept override;

    /// Creates the high-pass side filter's "High-pass" (id "High-pass" + suffix) and "High-pass
    /// type" ("HPType" + suffix) parameters in the group and points the cutoff at them; again, it
    /// names them anew. Main thread.
    void CreateHighPass(YParameterOwner* group, const YString& suffix);
    /// As CreateHighPass for "Low-pass" ("Low-pass" + suffix) and "Low-pass type" ("LPType" + suffix).
    void CreateLowPass(YParameterOwner* group, const YString& suffix);

    /// The seventeen parameters of every band, bound to the bands by CreateBands.
    YLevelBandParameterList m_bandParameters;
    /// The side filters: cut-offs in decades, "Off" at 20 Hz and at 20 kHz; slopes 0 "Off" to 11.
    YHighPassFrequencyParameter m_highPassParameter;
    YEqBandChoiceParameter m_highPassTypeParameter;
    YLowPassFrequencyParameter m_lowPassParameter;
    YEqBandChoiceParameter m_lowPassTypeParameter;

    YBandProcessItemList m_items;
    /// The most items the bands' settings can build: every band's fundamental, and its enabled
    /// harmonics while its harmonics depth is not 0. The set-up makes room for this many; a
    /// rebuild that would build more builds what fits and sets m_roomWanted. Any thread.
    int32_t ItemsWanted() const noexcept;
    /// Items the set-up made room for (SetupChannels).
    int32_t m_itemRoom = 0;
    /// While a rebuild builds a band: the bands after it, whose fundamentals keep their places
    /// in the room ahead of this band's harmonics.
    int32_t m_bandsAfter = 0;
    /// A rebuild found the bands asking for more items than the set-up made room for: the owner
    /// asks for a set-up (and clears it). Set on the audio thread; never allocates.
    std::atomic<uint8_t> m_roomWanted{0};
    /// The room of the last channel reservation (LastChannelRoom), written by the set-up's thread.
    std::atomic<int32_t> m_lastRoomItems{1};
    std::atomic<double> m_lastRoomRms{0.0};
    std::atomic<double> m_lastRoomHold{0.0};
    std::atomic<double> m_lastRoomDelay{0.0};
    YBandFollowerList m_followers;
    YChannelGainArrays m_channelGains;
    /// Set after every processed block; cleared by ResetState.
    uint8_t m_processed = 0;
    /// Some built band measures its input: the pass keeps a copy of the input before filtering in place.
    uint8_t m_inputCopy = 0;
    /// Gain-curve shaping amount (-1..1); 0 leaves the gains as they are.
    float m_gainShaping = 0.0f;

protected:
    /// Level bands (YLevelBand), reset by YLevelBand::Reset; the layout's shelves are "LowShelfHO"
    /// and "HighShelfHO".
    std::unique_ptr<EqBand> NewBand() const override;
    void ResetBand(EqBand& band) const override;
    int32_t ShelfType(bool high) const noexcept override;
    /// The band parameter list as well as the model's own.
    void BindParameters() override;

private:
    // Sizes a state's entries for the built items; with silence every memory starts from zero and
    // the state gets room for the most items (ReserveChannel).
    void PrepareChannel(YBandChannelState& state, bool silence);
    // Room in a channel state for ItemCapacity() items of the most sections each, with detector
    // windows and delay lines for the longest times the bands now ask for. Set-up; allocates.
    void ReserveChannel(YBandChannelState& state);
    // The items the set-up made room for (m_itemRoom, at least one).
    int32_t ItemCapacity() const noexcept;
    // One pass of at most kPassFrames frames from frame offset on.
    void ProcessPass(YBandChannelStateList& states, const float* const* inputs, const float* const* sideChains,
                     float* const* outputs, int32_t offset, int32_t n, int32_t channelCount);
    void ProcessDynamicItem(YBandChannelStateList& states, int32_t itemIndex, const float* const* inputs,
                            const float* const* sideChains, float* const* outputs, int32_t n, int32_t channelCount,
                            bool firstPass);
    float* WorkBuffer(int32_t index) noexcept { return m_work.Data() + static_cast<std::size_t>(index) * kPassFrames; }

    // Pass buffers: the input copies and detector signals of every channel, then the gain, factor,
    // transient and detector scratch buffers, kPassFrames floats each.
    YAlignedBuffer<float> m_work;
    int32_t m_workChannels = 0;
    // Per-channel pointers of one pass.
    YSmallArray<const float*, 8> m_inputs;
    YSmallArray<const float*, 8> m_sides;
    YSmallArray<float*, 8> m_outputs;
    YSmallArray<YBandSectionStates*, 8> m_sectionStates;
    // The side filters' values, which the cutoffs read.
    double m_highPassValue = kMinX;
    double m_lowPassValue = kMaxX;
    int32_t m_highPassSlopeValue = 2;
    int32_t m_lowPassSlopeValue = 2;
};
