#pragma once

#include "dsp/dynamiceq/YBandChannelState.h"
#include "dsp/dynamiceq/YLevelBandDynamicsEqualizer.h"
#include "parameters/classes/YParameterDouble.h"
#include "parameters/classes/YParameterPercents.h"
#include "plugin/engine/YSetupAsideSlot.h"

#include <cstdint>
#include <memory>
#include <vector>

class YAudioPlugin;
class YAudioPluginBase;
class YParameterOwner;

/// The level-dependent band equalizer as the multi-follower compressor module embeds it: five
/// bands with their parameters, the high-pass and low-pass side filters, its own dry/wet and shift,
/// and one channel state per channel, which it sizes and prepares itself so that Process never
/// allocates.
///
/// The module holds one for its whole life and drives it in this order: Attach while it defines
/// its parameters (the module names the dry/wet and shift parameters, Attach creates the band
/// and side-filter parameters), SetupChannels at every channel or rate change, and in every block
/// in which the equalizer runs: when the response-dirty flag (m_recompute) is set, clear it and
/// Rebuild, then Process. The stored settings are the module's "Eq" element (SerializeGraph), and
/// the band parameters enter the module's list through AddBandParameters.
class YCompressorEqualizer : public YLevelBandDynamicsEqualizer
{
public:
    /// The module's band count.
    static constexpr int32_t kBandCount = 5;

    /// Not attached: no bands, no channel states; dry/wet 0..1 at 1, shift -24..24 semitones at 0,
    /// the side filters' values at their "Off" ends and slopes "HP 12" and "LP 12".
    YCompressorEqualizer();
    ~YCompressorEqualizer() override;

    /// Joins the module: its event lock becomes the equalizer's lock (read again at every
    /// rebuild), dryWetFactor the module's dry/wet factor (its copy of "Depth"; null is 1). With
    /// group set, the equalizer also gets its five bands and defines its parameters in the group:
    /// the band parameters (listed behind the module's own), then the side filters' "High-pass",
    /// "High-pass type", "Low-pass" and "Low-pass type" with the id suffix. Main thread; allocates.
    void Attach(YAudioPlugin* module, const double* dryWetFactor, YParameterOwner* group, const YString& suffix);

    /// The equalizer's set-up for the channel count and rate, then ResizeChannelStates. Allocates.
    void SetupChannels(int32_t channelCount, double sampleRate);
    /// Exactly n channel states (new ones empty), each returned to silence; states prepared aside
    /// for n channels at the set-up's rate come in one swap. Allocates when it grows.
    void ResizeChannelStates(int32_t n);
    /// Before a set-up, apart from the blocks: n channel states with the room of the last set-up's
    /// at rate, which ResizeChannelStates takes in one swap when n and its rate are these. Any
    /// thread but the audio thread; allocates.
    void PrepareChannelStatesAside(int32_t n, double rate);
    /// After the set-up let go of the locks: frees the states it gave up, or those it did not take.
    void ReleaseChannelStatesAside();
    /// Sizes the channel states as ResizeChannelStates does, but keeps their running values and
    /// only attaches the rebuilt items' settings. Allocates only when the items outgrow them.
    void PrepareChannelStates(int32_t n);
    /// Releases every channel state and frees the list.
    void ClearChannelStates();

    /// Rebuilds the side filters and the band items with the overall amount (the module's dry/wet
    /// factor x the equalizer's dry/wet) and the frequency scale 2^(shift / 12), under the module's
    /// event lock; nothing while there are no channels. Audio thread at the start of a block (never
    /// allocates when the bands need no more than the last rebuild), or the painting thread.
    void Rebuild() override;

    /// Processes one block in place: the equalizer's pass over buffers with the side chain
    /// (sideChains may be null: detectors that listen to it hear the input). Needs SetupChannels for
    /// at least channelCount channels. Audio thread; never allocates; waits only for the lock.
    void Process(float* const* buffers, const float* const* sideChains, int32_t n, int32_t channelCount);

    /// Registers the band parameters with the module, band by band under their group names. Main
    /// thread, while the module builds its parameter list.
    void AddBandParameters(YAudioPluginBase& plugin);

    int32_t ChannelStateCount() const noexcept { return m_channelStates.Count(); }

    /// "Dry/Wet" (0..1) and "Shift" (semitones); the module names and registers them.
    YParameterPercents m_dryWet;
    YParameterDouble m_shift;

private:
    YAudioPlugin* m_module = nullptr;
    const double* m_moduleDryWet = nullptr;
    YBandChannelStateList m_channelStates;
    /// Channel states made apart from the blocks for a rate, or those the set-up gave up.
    struct StatesAside
    {
        std::vector<std::unique_ptr<YBandChannelState>> states;
        double rate = 0.0;
    };
    YSetupAsideSlot<StatesAside> m_statesAside;
};
