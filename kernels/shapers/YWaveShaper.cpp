/*
 * Turns a shape type, a threshold and flags into a matching per-sample function and block kernel,
 * and derives the scales that both read from the record. Configure picks the operations and ends
 * in TakeThreshold for the scales. The processing methods store the settings an operation reads in
 * the record before they call it, taking the per-sample function for per-sample ramps and a kernel
 * otherwise. Antialiasing memory belongs to the caller's channel states: pending notes become
 * memory before antialiased work starts, and plain blocks leave a new note at their end.
 */
#include "kernels/shapers/YWaveShaper.h"

#include "kernels/YKernels.h"
#include "kernels/shapers/YSaturationAntialiasing.h"
#include "kernels/shapers/detail/YShaperMath.h"
#include "platform/primitives/YVec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{

using namespace YShaperMath;

// Ignores the state, which is in the signature so that plain and antialiased operations fit one
// table.
template <int32_t F, int32_t V>
float PlainSample(const YWaveShaper& s, YShaperChannelState&, float x)
{
    return MixWithTerm(x, Shape<F, V>(s, x), s.m_mix, s.m_evenHarmonics);
}

template <int32_t F>
float AntialiasedSample(const YWaveShaper& s, YShaperChannelState& state, float x)
{
    // The quotient updates the state through references, so a channel's samples must arrive in
    // order.
    const double y = AntialiasedQuotient<F>(x, state.m_u, state.m_f, state.m_y);
    return MixWithTerm(x, static_cast<float>(y) * s.m_outputGain, s.m_mix, s.m_evenHarmonics);
}

float IdentitySample(const YWaveShaper&, YShaperChannelState&, float x)
{
    return x;
}

// The mix is not applied: dry and shaped samples are equal here, so any mix would give the same
// result.
void CopyKernel(const YWaveShaper* s, YShaperChannelState*, const float* input, float* output, int32_t frames)
{
    if (frames <= 0)
        return;
    // An in-place block without gain needs no copy, and memcpy does not allow overlapping blocks.
    if (s->m_applyInputGain)
        YVec::MultiplyConstant(input, s->m_inputGain, output, frames);
    else if (input != output)
        std::memcpy(output, input, sizeof(float) * static_cast<size_t>(frames));
    if (s->m_clampOutput)
        YKernels::Clamp(output, output, frames, -1.0f, 1.0f);
}

#define Y_SHAPER_ROW(F)                                                                                          \
    {                                                                                                            \
        &PlainSample<F, kPlain>, &PlainSample<F, kFolded>, &PlainSample<F, kThreshold>,                          \
            &PlainSample<F, kThresholdFolded>, &AntialiasedSample<F>                                             \
    }

// Indexed by family, then variant, so the rows must follow the order of the Family enumerators.
constexpr YWaveShaper::ProcessSampleFunction kSampleFunctions[kFamilyCount][kVariantCount] = {
    Y_SHAPER_ROW(kSine),  Y_SHAPER_ROW(kCubic),           Y_SHAPER_ROW(kParabola),  Y_SHAPER_ROW(kRational),
    Y_SHAPER_ROW(kTanh), Y_SHAPER_ROW(kRationalTangent), Y_SHAPER_ROW(kArctangent)};

#undef Y_SHAPER_ROW

// Inner and outer curve scales of types 0..8: pi/2 and 2/pi, the cubic's peak position and its
// reciprocal, 1 and 1/2, 1 and 1, pi and 1/pi, 3 and 1/3, 2 pi and 1/(2 pi); the folders take those
// of the curve they fold.
constexpr float kScaleA[9] = {1.5707964f, 1.1941919f, 1.0f, 1.0f, 3.1415927f, 3.0f, 6.2831855f, 1.1941919f, 6.2831855f};
constexpr float kScaleB[9] = {0.63661975f, 0.83738637f, 0.5f,        1.0f,       0.31830987f,
                              0.33333334f, 0.15915494f, 0.83738637f, 0.15915494f};

using RestartFunction = void (*)(float x, YShaperChannelState& state);
constexpr RestartFunction kRestartFunctions[kFamilyCount] = {
    &RestartAntialiasing<kSine>, &RestartAntialiasing<kCubic>,           &RestartAntialiasing<kParabola>,
    &RestartAntialiasing<kRational>, &RestartAntialiasing<kTanh>, &RestartAntialiasing<kRationalTangent>,
    &RestartAntialiasing<kArctangent>};

constexpr const char* kShapeNames[YWaveShaper::kShapeCount] = {"Soft 1", "Soft 2", "Soft 3",   "Soft 4",   "Clip 1",
                                                                "Clip 2", "Clip 3", "Folder 1", "Folder 2", "Disabled"};

} // namespace

const char* YWaveShaper::ShapeName(int32_t type) noexcept
{
    return type >= 0 && type < kShapeCount ? kShapeNames[type] : nullptr;
}

YWaveShaper::YWaveShaper() noexcept
{
    // The initial type of -1 differs from 0, so this call cannot return early and reaches
    // Configure, which replaces the null operation pointers.
    Setup(0, 0.0, true, false);
}

void YWaveShaper::Configure(int32_t type, double threshold, bool normalize, bool antialiased) noexcept
{
    // Must stay the same limit as in Setup, which compares against it to decide whether this
    // method can be skipped.
    const bool thresholdActive = threshold > 1e-8;
    // The operations depend on the shape, the antialiasing and whether a threshold is in force: a
    // threshold that moves within its range keeps them, and only the scales are taken again.
    const bool chosen = type == m_type && antialiased == m_antialiased && thresholdActive == m_thresholdActive;
    // The comparison above needed the old members, so they are overwritten only from here on.
    m_type = type;
    m_antialiased = antialiased;
    m_normalize = normalize;
    m_thresholdActive = thresholdActive;
    m_keptFamily = !antialiased && type >= 0 && type < 7 ? FamilyOf(type) : -1;

    // The unsigned comparison catches negative types too: -1 becomes 4294967295.
    if (static_cast<uint32_t>(type) > 8u)
    {
        m_processSample = &IdentitySample;
        m_kernel = &CopyKernel;
        m_pairKernel = nullptr;
    }
    else if (!chosen)
    {
        const bool folder = type >= 7 && !antialiased;
        // Type 8 with a threshold of 0.25, for example, takes family 6 and variant 3, the
        // arctangent folded above a threshold.
        m_processSample = kSampleFunctions[FamilyOf(type)][VariantOf(antialiased, thresholdActive, folder)];
        m_kernel = YKernels::SelectShaperKernel(antialiased, thresholdActive, folder, type);
        // A pair kernel takes no channel state, so an antialiased shape cannot use one.
        m_pairKernel = antialiased ? nullptr : YKernels::SelectShaperPairKernel(thresholdActive, folder, type);
    }
    // Comes last because it reads the type, normalisation, antialiasing and threshold flag stored
    // above.
    TakeThreshold(threshold);
}

void YWaveShaper::TakeThreshold(double threshold) noexcept
{
    m_threshold = static_cast<float>(threshold);
    if (m_thresholdActive)
    {
        // A threshold at 1 would divide by a vanishing 1 - threshold.
        const float q = threshold >= 0.9999999999 ? 1.0f : static_cast<float>(1.0 / (1.0 - threshold));
        // At a threshold of 0.25 these are about 1.3333 and 0.75: the distance above the
        // threshold, 0..0.75, is stretched to 0..1 for the curve and the result shrunk back.
        m_scaleA = q;
        m_scaleB = static_cast<float>(1.0 - threshold);
        // The bound limits the fold argument near full threshold: 0.999999 would give about
        // 1000000 and takes 100000.
        m_foldScale = std::min(100000.0f, q);
    }
    else
    {
        m_scaleA = 1.0f;
        m_scaleB = 1.0f;
        m_foldScale = 1.0f;
    }

    // Reset first, because only one of gain and level is replaced below: a normalised shape keeps
    // level 1, the others keep gain 1.
    m_endValue = 1.0f;
    m_outputGain = 1.0f;
    m_level = 1.0f;
    // The identity keeps its unit values.
    if (static_cast<uint32_t>(m_type) > 8u)
        return;

    m_scaleA *= kScaleA[m_type];
    m_scaleB *= kScaleB[m_type];
    m_endValue = CurveOf(FamilyOf(m_type), 1.0f - m_threshold, m_scaleA, m_scaleB);
    if (m_normalize)
    {
        // For the parabola at threshold 0.25 the end value is 0.375, so the gain is 1 / 0.625 =
        // 1.6 and full scale comes out at 1.
        m_outputGain = 1.0f / (m_endValue + m_threshold);
        // The antialiased quotient averages the unit curve, which lacks the outer scale. The
        // parabola at threshold 0 gets 2 * 0.5 = 1.
        if (m_antialiased)
            m_outputGain *= m_scaleB;
    }
    else
    {
        m_level = m_endValue;
    }
}

void YWaveShaper::CatchUpAntialiasing(YShaperChannelState& state) noexcept
{
    if (state.m_lastFamily < 0 || state.m_lastFamily >= kFamilyCount)
        return;
    kRestartFunctions[state.m_lastFamily](state.m_lastInput, state);
    // Clearing the note keeps the next call from overwriting live memory with this old input.
    state.m_lastFamily = -1;
}

void YWaveShaper::ProcessChannelsGenerally(YShaperChannelState* states, const float* const* inputs,
                                           float* const* outputs, int32_t frames, int32_t channels,
                                           bool perSampleRamps, double mixStart, double mixStep, double gainStart,
                                           double gainStep, double evenStart, double evenStep) noexcept
{
    // An empty block leaves the note pending for the next one that has samples.
    if (m_antialiased && frames >= 1)
        for (int32_t c = 0; c < channels; ++c)
            CatchUpAntialiasing(states[c]);
    if (perSampleRamps)
    {
        if (frames < 1 || channels < 1)
            return;
        for (int32_t c = 0; c < channels; ++c)
        {
            const float* in = inputs[c];
            float* out = outputs[c];
            // Each channel restarts the ramps, so all channels get the same values. They
            // accumulate in double and are rounded per sample.
            double mix = mixStart;
            double even = evenStart;
            double gain = gainStart;
            float x = 0.0f;
            for (int32_t i = 0; i < frames; ++i)
            {
                // The operation reads the mix from the record. Start 0 and step 0.25 over four
                // frames use 0, 0.25, 0.5 and 0.75, and 0.75 stays stored.
                m_mix = static_cast<float>(mix);
                mix += mixStep;
                m_evenHarmonics = static_cast<float>(even);
                even += evenStep;
                x = static_cast<float>(gain) * in[i];
                const float y = m_processSample(*this, states[c], x);
                out[i] = m_clampOutput ? YShaperMath::ClampUnit(y) : y;
                gain += gainStep;
            }
            KeepAntialiasingCurrent(states[c], x);
        }
        return;
    }

    m_mix = static_cast<float>(mixStart);
    m_evenHarmonics = static_cast<float>(evenStart);
    if (frames < 1)
        return;
    int32_t c = 0;
    // A pair kernel applies one constant gain, so a ramping gain rules it out. With four channels
    // the first two go together and the loop continues from channel 2.
    if (channels >= 2 && m_pairKernel != nullptr && std::fabs(gainStep) < 1e-10 &&
        PairApart(inputs[0], outputs[0], inputs[1], outputs[1], frames))
    {
        ProcessPair(states, inputs[0], inputs[1], outputs[0], outputs[1], frames, gainStart);
        c = 2;
    }
    for (; c < channels; ++c)
    {
        const float* in = inputs[c];
        float* out = outputs[c];
        float last;
        if (std::fabs(gainStep) >= 1e-10)
        {
            YKernels::MultiplyByRamp(out, in, frames, gainStart, gainStep);
            // Read between scaling and shaping: the kernel works in place and overwrites the
            // scaled input.
            last = out[frames - 1];
            m_kernel(this, &states[c], out, out, frames);
        }
        else if (std::fabs(gainStart - 1.0) >= 1e-10)
        {
            // The kernel scales each sample as it reads it, as a scaled copy would hold it.
            m_inputGain = static_cast<float>(gainStart);
            // Taken before the kernel runs, since input and output may be the same block.
            last = in[frames - 1] * m_inputGain;
            // Set only around the call, because ProcessOneChannel runs the same kernels without an
            // input gain.
            m_applyInputGain = true;
            m_kernel(this, &states[c], in, out, frames);
            m_applyInputGain = false;
        }
        else
        {
            last = in[frames - 1];
            m_kernel(this, &states[c], in, out, frames);
        }
        KeepAntialiasingCurrent(states[c], last);
    }
}

void YWaveShaper::ProcessOneChannel(YShaperChannelState& state, const float* input, float* output, int32_t frames,
                                    double mixStart, double mixStep) noexcept
{
    if (m_antialiased && frames >= 1)
        CatchUpAntialiasing(state);
    // Smaller steps count as constant: over 1000 frames they would move the mix by less than 1e-7.
    if (std::fabs(mixStep) >= 1e-10)
    {
        double mix = mixStart;
        for (int32_t i = 0; i < frames; ++i)
        {
            m_mix = static_cast<float>(mix);
            mix += mixStep;
            const float y = m_processSample(*this, state, input[i]);
            output[i] = m_clampOutput ? YShaperMath::ClampUnit(y) : y;
        }
        if (frames > 0)
            KeepAntialiasingCurrent(state, input[frames - 1]);
        return;
    }
    m_mix = static_cast<float>(mixStart);
    // Saved before an in-place kernel can overwrite it; the 0 for an empty block is never noted.
    const float last = frames > 0 ? input[frames - 1] : 0.0f;
    m_kernel(this, &state, input, output, frames);
    if (frames > 0)
        KeepAntialiasingCurrent(state, last);
}
