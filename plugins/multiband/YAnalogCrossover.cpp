/*
 * Splits one channel into frequency bands with cascades of biquad sections and keeps every
 * filter's running state outside the design. Design chooses the sections per crossover point;
 * ProcessBand then combines them into one band's signal, taking filter states and a scratch buffer
 * from the caller's state object. That scratch links the bands: from one band to the next it
 * carries the high-passed remainder (modes 0 and 1) or the all-pass history (modes 2 and up), so a
 * skipped or reordered band would feed the later ones stale samples.
 */
#include "plugins/multiband/YAnalogCrossover.h"

#include "foundation/core/YException.h"
#include "kernels/YKernels.h"
#include "platform/primitives/YVec.h"

#include <algorithm>

namespace
{

// Q of the sections of a Butterworth filter of order 2n, rows n = 1..5, in decreasing order:
// Q_k = 1 / (2 sin((2k - 1) pi / (4n))).
constexpr double kButterworthQ[5][5] = {{0.7071067812},
                                        {1.3065629649, 0.5411961001},
                                        {1.9318516526, 0.7071067812, 0.5176380902},
                                        {2.5629154477, 0.8999762231, 0.6013448869, 0.5097955791},
                                        {3.1962266107, 1.1013446323, 0.7071067812, 0.5611631188, 0.5062325629}};

// Position of the all-pass record of a band: after the 2 (N - 1) high- and low-pass applications.
constexpr int32_t kAllPassRecord = YAnalogCrossoverState::kRecordsPerBand - 1;

} // namespace

// Indices outside the table answer 0.7071067812, the Q of a single second-order Butterworth
// section, instead of reading past it.
double YAnalogCrossover::ButterworthQ(int32_t sections, int32_t k) noexcept
{
    if (sections < 1 || sections > 5 || k < 0 || k >= sections)
        return 0.7071067812;
    return kButterworthQ[sections - 1][k];
}

void YAnalogCrossover::Design(int32_t bands, const double* frequencies, double sampleRate, int32_t mode)
{
    if (bands < 1 || bands > kMaxBands)
        throw YException("Invalid band count.");
    if (mode < 0 || mode >= kModeCount)
        throw YException("Invalid crossover mode.");
    // Both checks come before the first write, so a Design that throws leaves the previous one
    // whole.
    m_bands = bands;
    m_mode = mode;
    // N bands have N - 1 points: one band runs no pass here and never reads frequencies. Running
    // states are not touched, so a redesign with the same band count goes on from them.
    for (int32_t j = 0; j + 1 < bands; ++j)
    {
        const double f = frequencies[j];
        Cascade& hp = m_highPass[j];
        Cascade& lp = m_lowPass[j];
        Cascade& ap = m_allPass[j];
        if (mode <= 1)
        {
            const bool bilinear = mode == 0;
            hp.sections[0].Set(bilinear ? YBiquadFilter::kHighPass6Bilinear : YBiquadFilter::kHighPass6Zero, 0.0, f,
                               sampleRate, 0.5);
            lp.sections[0].Set(bilinear ? YBiquadFilter::kLowPass6Bilinear : YBiquadFilter::kLowPass6Zero, 0.0, f,
                               sampleRate, 0.5);
            hp.count = 1;
            lp.count = 1;
            // The 6 dB modes need no phase correction, because their bands already add up to the
            // input.
            ap.count = 0;
        }
        else if (mode == 2)
        {
            hp.sections[0].Set(YBiquadFilter::kHighPass, 0.0, f, sampleRate, 0.5);
            lp.sections[0].Set(YBiquadFilter::kLowPass, 0.0, f, sampleRate, 0.5);
            ap.sections[0].Set(YBiquadFilter::kAllPassFirstOrder, 0.0, f, sampleRate, 0.5);
            hp.count = 1;
            lp.count = 1;
            ap.count = 1;
        }
        else
        {
            // Each section is second order and the chain runs twice, so mode 5 gives n = 3, order
            // 6 per pass and 12 in all, which is 72 dB per octave.
            const int32_t n = mode - 2;
            for (int32_t k = 0; k < n; ++k)
            {
                const double q = ButterworthQ(n, k);
                hp.sections[k].Set(YBiquadFilter::kHighPass, 0.0, f, sampleRate, q);
                lp.sections[k].Set(YBiquadFilter::kLowPass, 0.0, f, sampleRate, q);
                ap.sections[k].Set(YBiquadFilter::kAllPass, 0.0, f, sampleRate, q);
            }
            hp.count = n;
            lp.count = n;
            ap.count = n;
        }
    }
}

void YAnalogCrossover::Apply(Cascade& cascade, YAnalogCrossoverState::Record& record, const float* src, float* dst,
                             int32_t frames)
{
    // An empty cascade passes the signal through and leaves the record as it is.
    if (cascade.count <= 0)
    {
        if (src != dst)
            YVec::Copy(src, dst, frames);
        return;
    }
    YKernels::ProcessBiquadCascade(cascade.sections.data(), record.sections.data(), cascade.count, src, dst, frames, 0);
}

void YAnalogCrossover::RunChain(YAnalogCrossoverState& state, int32_t band, const float* input, float* output,
                                int32_t frames)
{
    // One pass through HP_{b-1} (b >= 1) and LP_b .. LP_{N-2}; twice each in the Linkwitz-Riley modes.
    const int32_t repeats = m_mode >= 3 ? 2 : 1;
    // Only the first application reads the input; the later ones filter output in place. Each
    // takes the next position, since two passes of one cascade need separate states. With six
    // bands in the doubled modes, band 1 uses positions 0 to 9, clear of the all-pass record at
    // 11.
    const float* src = input;
    int32_t position = 0;
    if (band >= 1)
        for (int32_t r = 0; r < repeats; ++r, ++position)
        {
            Apply(m_highPass[band - 1], state.At(band, position), src, output, frames);
            src = output;
        }
    for (int32_t j = band; j + 1 < m_bands; ++j)
        for (int32_t r = 0; r < repeats; ++r, ++position)
        {
            Apply(m_lowPass[j], state.At(band, position), src, output, frames);
            src = output;
        }
    // Reached with src still at the input only for the single band of a one-band design, which has
    // no filter to run.
    if (src != output)
        YVec::Copy(src, output, frames);
    if (m_mode == 2 && (band & 1) != 0)
        YKernels::Negate(output, frames);
}

void YAnalogCrossover::ProcessBand(YAnalogCrossoverState& state, int32_t band, const float* input, float* output,
                                   int32_t frames)
{
    if (frames <= 0 || band < 0 || band >= m_bands)
        return;
    // A changed band count gives the record positions other filters, so old states must not
    // survive it.
    state.Prepare(m_bands);
    if (m_bands < 2)
    {
        if (input != output)
            YVec::Copy(input, output, frames);
        return;
    }
    if (m_mode <= 1)
    {
        if (band == 0)
        {
            Apply(m_lowPass[0], state.At(0, 0), input, output, frames);
            return;
        }
        // With three bands, band 1 leaves HP_0 of the input in scratch and outputs LP_1 of it;
        // band 2 then replaces scratch with HP_1 of that remainder and outputs it unchanged. Band
        // 1 reads input again after band 0 has run, so output must not overwrite input.
        float* const scratch = state.Scratch(frames);
        Apply(m_highPass[band - 1], state.At(band, 0), band == 1 ? input : scratch, scratch, frames);
        if (band + 1 < m_bands)
            Apply(m_lowPass[band], state.At(band, 1), scratch, output, frames);
        else
            YVec::Copy(scratch, output, frames);
        return;
    }
    const float* source = input;
    if (band >= 2)
    {
        // Each band from 2 up adds one all-pass to the shared history: band 2 applies AP_0 to the
        // input, band 3 applies AP_1 to that result. RunChain writes only to output, so scratch
        // stays intact for the next band.
        float* const scratch = state.Scratch(frames);
        Apply(m_allPass[band - 2], state.At(band, kAllPassRecord), band == 2 ? input : scratch, scratch, frames);
        source = scratch;
    }
    RunChain(state, band, source, output, frames);
}

void YAnalogCrossover::RenderBandForDesign(YAnalogCrossoverState& state, int32_t band, const float* input,
                                           float* output, int32_t frames)
{
    if (frames <= 0 || band < 0 || band >= m_bands)
        return;
    state.Prepare(m_bands);
    RunChain(state, band, input, output, frames);
}

void YAnalogCrossover::ProcessAllPasses(YAnalogCrossoverState& state, float* samples, int32_t frames)
{
    if (frames <= 0 || m_bands < 2 || m_mode <= 1)
        return;
    state.Prepare(m_bands);
    // Point j borrows record 0 of band j, which ProcessBand also uses, so sharing one state
    // between both calls would mix their histories.
    for (int32_t j = 0; j + 1 < m_bands; ++j)
        Apply(m_allPass[j], state.At(j, 0), samples, samples, frames);
}
