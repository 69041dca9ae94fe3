/*
 * Turns one block of input into the signal that one band's plug-in will process. SplitBand first
 * works out a gain ramp from the band gain, the input gain and the dry/wet mix, then takes the
 * branch for the crossover type, which filters and scales the buses into bandInputs. Latency
 * alignment and the band's panorama follow in place on that result. The call moves on the
 * remembered gain and pan as well as the filter and delay states, so it belongs once to each band
 * and block: a repeat would lose the ramps and run the filters ahead.
 */
#include "plugins/multiband/YAudioPluginMB.h"

#include "kernels/YKernels.h"
#include "platform/primitives/YVec.h"
#include "plugin/engine/YChannelTable.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr double kDecibelToLn = 0.11512925464970228;
constexpr double kTolerance = 1e-10;

using YChannelTable::Channel;

/// A band's gain ramp: start a, step d per sample.
struct GainRamp
{
    // The start value and step are floats, while the tolerance is far finer than float spacing
    // near 1, so in effect only a start of exactly 1 counts as unity.
    float a = 1.0f;
    float d = 0.0f;

    /// dst = src x ramp (a copy, or nothing in place, when the ramp is unity).
    void Apply(const float* src, float* dst, int32_t frames) const noexcept
    {
        // Mind the argument order: the ramp kernel takes the destination first, the YVec calls the
        // source first.
        if (std::fabs(d) >= kTolerance)
            YKernels::MultiplyByRamp(dst, src, frames, a, d);
        else if (std::fabs(a - 1.0f) >= kTolerance)
            YVec::MultiplyConstant(src, a, dst, frames);
        else if (src != dst)
            YVec::Copy(src, dst, frames);
    }
};

} // namespace

// frames has to be above zero, because the gain and pan steps divide by it. levels is used by the
// level crossover alone and may be null, in which case that type applies just the gain.
void YAudioPluginMB::SplitBand(const YMBBlockGains& gains, int32_t band, float** inputs, float** bandInputs,
                               int32_t frames, const float* levels)
{
    const size_t b = static_cast<size_t>(band);
    const int32_t stride = m_busStride;
    const int32_t channels = std::min(std::max(m_activeChannelCount, 1), m_scratchChannels);
    const int32_t inputBuses = std::max(m_inputBusCount, 1);
    const int32_t active = std::min(m_bandCount, GetBandPluginCount());
    const int32_t type = m_crossoverType;

    // 1 to 3: the band's gain ramp with the input gain and, where it affects it, the dry/wet.
    double g0 = 0.0, g1 = 0.0;
    {
        // The stored value is in decibels and ends the block equal to the current one, so the next
        // block starts where this one stopped. A move from -6 dB to 0 dB ramps the factor from
        // about 0.501 to 1.
        double& previous = m_previous.bandGain[b];
        const double current = m_bandGainParameters[b]->GetApplied();
        if (std::fabs(current - previous) >= kTolerance)
        {
            g0 = std::exp(kDecibelToLn * previous);
            g1 = std::exp(kDecibelToLn * current);
            previous = current;
        }
        else
        {
            g0 = g1 = std::exp(kDecibelToLn * current);
        }
    }
    float i0 = static_cast<float>(gains.inputGainStart);
    float i1 = static_cast<float>(gains.inputGainEnd);
    // In series the input gain belongs to the first band alone; applying it again in later bands
    // would multiply it once per band.
    if (type == kSerial && band > 0)
        i0 = i1 = 1.0f;
    // Three ways to mix, shown for band gain 2, input gain 0.25 and wet 0.5. Without dry/wet: 2 *
    // 0.25 = 0.5. With the input gain on both parts: 0.25 * (0.5 + 2 * 0.5) = 0.375. With the
    // input gain on the wet part alone: 0.5 + 2 * 0.5 * 0.25 = 0.75.
    double start = 0.0, end = 0.0;
    const bool dryWet = (m_mbFlags & kHasDryWet) != 0 && m_dryWetAffectsInputGain;
    if (!dryWet)
    {
        start = g0 * i0;
        end = g1 * i1;
    }
    else if (!m_mbDryWetAffectsInputGain)
    {
        start = i0 * ((1.0 - gains.wetStart) + g0 * gains.wetStart);
        end = i1 * ((1.0 - gains.wetEnd) + g1 * gains.wetEnd);
    }
    else
    {
        start = (1.0 - gains.wetStart) + g0 * gains.wetStart * i0;
        end = (1.0 - gains.wetEnd) + g1 * gains.wetEnd * i1;
    }
    GainRamp ramp;
    ramp.a = static_cast<float>(start);
    // The mix is computed at both ends of the block and joined by a straight line, so the samples
    // between do not follow the decibel curve exactly.
    ramp.d = static_cast<float>((end - start) / frames);

    // Visits each channel of the first buses and skips a pair when either pointer is null, so an
    // unconnected bus costs nothing.
    const auto allBuses = [&](int32_t buses, auto&& work) {
        for (int32_t k = 0; k < buses; ++k)
            for (int32_t c = 0; c < channels; ++c)
            {
                const float* in = Channel(inputs, k, stride, c);
                float* out = Channel(bandInputs, k, stride, c);
                if (in && out)
                    work(k, c, in, out);
            }
    };
    // Copies the finished main bus, gain and filter included, so it has to run after bus 0 is
    // done.
    const auto copyMainToOtherBuses = [&] {
        for (int32_t k = 1; k < inputBuses; ++k)
            for (int32_t c = 0; c < channels; ++c)
                YVec::Copy(Channel(bandInputs, 0, stride, c), Channel(bandInputs, k, stride, c), frames);
    };

    if (type == kSerial)
    {
        // With three input buses and one output bus, this branch writes bus 0 only.
        allBuses(std::min(inputBuses, std::max(m_outputBusCount, 1)),
                 [&](int32_t, int32_t, const float* in, float* out) { ramp.Apply(in, out, frames); });
    }
    else if (type == kParallel || active <= 1)
    {
        allBuses(inputBuses, [&](int32_t, int32_t, const float* in, float* out) { ramp.Apply(in, out, frames); });
    }
    else if (type >= kAnalogLP && type <= kHybrid && m_linearPhase)
    {
        // Fetched once per call, so that every channel of the block is filtered with the same
        // kernel set.
        YLinearPhaseCrossover& kernels = m_linearPhase->Current();
        const auto convolve = [&](int32_t k, int32_t c, float* x) {
            const size_t slot = static_cast<size_t>(k * stride + c);
            // Convolver states are laid out by bus stride, then by band. A slot or band without a
            // state keeps its scaled but unfiltered signal.
            if (slot >= m_linearPhaseStates.size())
                return;
            std::vector<YFFTConvolverState>& states = m_linearPhaseStates[slot];
            if (b < states.size() && band < kernels.BandCount())
                kernels.Kernel(band).Process(states[b], x, x, frames);
        };
        const int32_t buses = m_sideChainSplit ? inputBuses : 1;
        allBuses(buses, [&](int32_t k, int32_t c, const float* in, float* out) {
            ramp.Apply(in, out, frames);
            if (k == 0 || m_filterSideChain)
                convolve(k, c, out);
        });
        if (!m_sideChainSplit)
            copyMainToOtherBuses();
    }
    else if (type == kLevel)
    {
        allBuses(inputBuses, [&](int32_t k, int32_t, const float* in, float* out) {
            ramp.Apply(in, out, frames);
            if ((k == 0 || m_filterSideChain) && levels)
                m_levelCrossover.ApplyBand(band, out, out, frames, levels);
        });
    }
    else if (type == kPanorama || type == kMidSide)
    {
        allBuses(inputBuses, [&](int32_t, int32_t, const float* in, float* out) { ramp.Apply(in, out, frames); });
        for (int32_t k = 0; k < inputBuses; ++k)
        {
            // An unfiltered side chain still carries the band gain applied above, but is not
            // divided among the bands.
            if (k > 0 && !m_filterSideChain)
                continue;
            if (channels == 1)
            {
                // One channel is a centred signal: the band takes its share of it.
                float* mono = Channel(bandInputs, k, stride, 0);
                m_panoramaCrossover.ApplyBandMono(band, mono, mono, frames);
                continue;
            }
            // Only the first two channels have a stereo position. The others are shared out
            // evenly: with 4 active bands each takes 0.25, which sums to the whole at equal unity
            // gains. active is at least 2 here, because smaller counts took an earlier branch.
            float* left = Channel(bandInputs, k, stride, 0);
            float* right = Channel(bandInputs, k, stride, 1);
            m_panoramaCrossover.ApplyBand(band, left, right, left, right, frames);
            for (int32_t c = 2; c < channels; ++c)
                YVec::MultiplyConstant(Channel(bandInputs, k, stride, c), 1.0f / static_cast<float>(active), frames);
        }
    }
    else if (type == kSpectrum || type == kTonalTransient)
    {
        for (int32_t k = 0; k < inputBuses; ++k)
        {
            // A splitter handles all channels of one bus together and serves every band, so it is
            // given the plain input; the band's own gain follows on its output below.
            float** in = inputs + static_cast<std::ptrdiff_t>(k) * stride;
            float** out = bandInputs + static_cast<std::ptrdiff_t>(k) * stride;
            const size_t splitter = static_cast<size_t>(k);
            auto& splitters = m_spectral.Current().splitters;
            if ((k == 0 || m_filterSideChain) && splitter < splitters.size())
                splitters[splitter]->ProcessBand(band, in, out, frames);
            else
                for (int32_t c = 0; c < channels; ++c)
                    YVec::Copy(in[c], out[c], frames);
        }
        allBuses(inputBuses, [&](int32_t, int32_t, const float*, float* out) {
            if (std::fabs(ramp.d) >= kTolerance || std::fabs(ramp.a - 1.0f) >= kTolerance)
                ramp.Apply(out, out, frames);
        });
    }
    else
    {
        // Analog: the band's IIR chain, then the gain.
        const int32_t buses = m_sideChainSplit ? inputBuses : 1;
        // Here the gain comes after the filter, unlike the linear-phase branch, so a gain ramp
        // does not pass through the recursive chain.
        allBuses(buses, [&](int32_t k, int32_t c, const float* in, float* out) {
            const size_t slot = static_cast<size_t>(k * stride + c);
            if ((k == 0 || m_filterSideChain) && slot < m_analogCrossoverStates.size())
                m_analogCrossover.ProcessBand(*m_analogCrossoverStates[slot], band, in, out, frames);
            else
                YVec::Copy(in, out, frames);
            ramp.Apply(out, out, frames);
        });
        if (!m_sideChainSplit)
            copyMainToOtherBuses();
    }

    // Latency alignment: every band leaves the split as late as the latest band.
    if (type != kSerial && (m_mbOptions & kLatencyCompensation) && band < m_bandAlignDelays.BandCount())
        for (int32_t k = 0; k < inputBuses; ++k)
            for (int32_t c = 0; c < channels; ++c)
            {
                const int32_t line = k * channels + c;
                if (line < m_bandAlignDelays.LineCount(band))
                    m_bandAlignDelays.Line(band, line).ProcessInPlace(Channel(bandInputs, k, stride, c), frames);
            }

    // Band panorama, stereo only.
    if (channels == 2 && m_activeChannelCount == 2)
    {
        // The check on m_activeChannelCount keeps out wider layouts whose channels were cut to two
        // by the scratch size. The remembered pan is stored before any wet scaling.
        double& previous = m_previous.bandPan[b];
        const double current = m_bandPanoramaParameters[b]->GetApplied();
        double p0 = previous;
        double dp = 0.0;
        if (std::fabs(current - previous) >= kTolerance)
        {
            dp = (current - previous) / frames;
            previous = current;
        }
        if ((m_mbFlags & kHasDryWet) && m_dryWetAffectsInputPan)
        {
            // Start and step both use the wet value at the block's start. A pan moving from 0 to
            // 0.5 over 500 frames at wet 0.4 steps by 0.0004 and ends near 0.2.
            p0 *= gains.wetStart;
            dp *= gains.wetStart;
        }
        // A centred pan that is not moving leaves the samples as they are.
        if (std::fabs(p0) >= kTolerance || std::fabs(dp) >= kTolerance)
            for (int32_t k = 0; k < inputBuses; ++k)
            {
                float* left = Channel(bandInputs, k, stride, 0);
                float* right = Channel(bandInputs, k, stride, 1);
                if (std::fabs(dp) < kTolerance)
                    YKernels::Balance(left, right, left, right, frames, 1.0f, static_cast<float>(p0), 0, nullptr);
                else
                    YKernels::BalanceRamped(left, right, left, right, frames, 1.0f, 0.0f, static_cast<float>(p0),
                                            static_cast<float>(dp), 0, nullptr);
            }
    }
}
