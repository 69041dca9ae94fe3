#pragma once

#include "kernels/shapers/YSaturationAntialiasing.h"
#include "kernels/shapers/YShaperBlockKernel.h"

#include <cmath>
#include <cstdint>

/// The antialiasing memory of one shaper channel: the previous scaled input u, the previous
/// antiderivative value and the previous quotient. Zero-filled at creation; only the antialiased
/// shapes read or write it. A block of a shape that may antialias but does not leaves its last
/// input and shape family instead (family -1: nothing left), and the memory is computed from them
/// when an antialiased block first needs it.
struct YShaperChannelState
{
    double m_u = 0.0;
    double m_f = 0.0;
    double m_y = 0.0;
    float m_lastInput = 0.0f;
    int32_t m_lastFamily = -1;
};

/// A memoryless saturation stage: one of nine curves applied to the magnitude of each sample, a
/// threshold below which samples pass linearly, an even-harmonic term, a dry/wet mix and, for the
/// seven clipping shapes, first-order antiderivative antialiasing.
///
/// Shape types (the shape-name table, ShapeName): 0 "Soft 1" (sine), 1 "Soft 2" (cubic), 2 "Soft 3"
/// (parabola), 3 "Soft 4" (rational), 4 "Clip 1" (tanh), 5 "Clip 2" (rational tangent), 6 "Clip 3"
/// (arctangent), 7 "Folder 1" (the cubic, folded), 8 "Folder 2" (the arctangent, folded); 9, any
/// larger and any negative type is "Disabled" (identity). Types 0 to 6 hold their output magnitude
/// from |x| = 1 on; the folders reflect the input back into 0..1 with period 2.
///
/// The record holds settings only; the owner keeps one YShaperChannelState per channel and passes
/// it to every call, so one record serves any number of channels. Setup chooses the per-sample
/// operation and the block kernel (YKernels::SelectShaperKernel) together, so no block tests the
/// configuration per sample. Owners may store m_mix and m_evenHarmonics directly between calls.
class YWaveShaper
{
public:
    /// Per-sample operation chosen by Setup.
    using ProcessSampleFunction = float (*)(const YWaveShaper& shaper, YShaperChannelState& state, float x);

    /// Number of named shapes, "Disabled" included.
    static constexpr int32_t kShapeCount = 10;
    /// The identity shape.
    static constexpr int32_t kDisabled = 9;

    /// The name of a shape type ("Soft 1" .. "Disabled"), or nullptr outside 0..9.
    static const char* ShapeName(int32_t type) noexcept;

    /// A record set up with shape 0, threshold 0, normalised and without antialiasing.
    YWaveShaper() noexcept;

    /// Configures the shape (see the class comment), the linear threshold (owners pass a square of
    /// one of their parameters, 0..1), normalisation (the curve ends at magnitude 1; every owner
    /// passes true) and the antialiasing request. Antialiasing is in force when requested, allowed
    /// by GetSaturationAntialiasing(), the threshold is at most 1e-8 and the type is 0..6. Returns at
    /// once when nothing changed (threshold within 1e-10). Never allocates, never waits.
    void Setup(int32_t type, double threshold, bool normalize, bool antialias) noexcept
    {
        const bool antialiased = antialias && threshold <= 1e-8 && type < 7 && GetSaturationAntialiasing();
        if (type == m_type && antialiased == m_antialiased && normalize == m_normalize)
        {
            if (std::fabs(m_threshold - static_cast<float>(threshold)) < 1e-10f)
                return;
            // A threshold that stays in force (or out of it) keeps the operations: only what it
            // scales is taken again, as Configure would take it.
            if ((threshold > 1e-8) == m_thresholdActive)
            {
                TakeThreshold(threshold);
                return;
            }
        }
        Configure(type, threshold, normalize, antialiased);
    }

    /// Shapes one sample with the current m_mix and m_evenHarmonics; the antialiased shapes read and
    /// update the state. Audio thread; never allocates, never waits.
    float ProcessSample(YShaperChannelState& state, float x) const noexcept
    {
        if (m_antialiased && state.m_lastFamily >= 0)
            CatchUpAntialiasing(state);
        return m_processSample(*this, state, x);
    }

    /// Input gain, then shaping, for every channel: outputs[c] from inputs[c] (the same or disjoint
    /// blocks). With perSampleRamps the mix, the gain and the even-harmonic weight move per sample
    /// from their starts by their steps (the record keeps the last sample's mix and weight); otherwise
    /// the mix and the weight are the starts; a ramping gain scales the block before the block
    /// kernel shapes it in place, a constant one the block kernel applies as it reads. Returns the
    /// largest magnitude written when the block clamped (m_clampOutput) a stereo pair in the pair
    /// kernel's one pass, which measured it; otherwise -1 (not measured). Audio thread; never
    /// allocates, never waits.
    float ProcessChannels(YShaperChannelState* states, const float* const* inputs, float* const* outputs,
                          int32_t frames, int32_t channels, bool perSampleRamps, double mixStart, double mixStep,
                          double gainStart, double gainStep, double evenStart, double evenStep) noexcept
    {
        // The common block, a stereo pair of a plain shape with constant settings, is one kernel
        // call expanded where it is asked for; every other block takes the general road.
        if (channels == 2 && !perSampleRamps && !m_antialiased && m_pairKernel != nullptr && frames >= 1 &&
            std::fabs(gainStep) < 1e-10 && PairApart(inputs[0], outputs[0], inputs[1], outputs[1], frames))
        {
            m_mix = static_cast<float>(mixStart);
            m_evenHarmonics = static_cast<float>(evenStart);
            const float peak = ProcessPair(states, inputs[0], inputs[1], outputs[0], outputs[1], frames, gainStart);
            return m_clampOutput ? peak : -1.0f;
        }
        ProcessChannelsGenerally(states, inputs, outputs, frames, channels, perSampleRamps, mixStart, mixStep,
                                 gainStart, gainStep, evenStart, evenStep);
        return -1.0f;
    }

    /// Shapes one channel with a dry/wet ramp (per sample when the step is 1e-10 or more, else
    /// through the block kernel) and no input gain; the even-harmonic weight is the stored one.
    /// Audio thread; never allocates, never waits.
    void ProcessOneChannel(YShaperChannelState& state, const float* input, float* output, int32_t frames,
                           double mixStart, double mixStep) noexcept;

    /// After a block shaped without antialiasing by a shape that may antialias: notes the block's
    /// last input (a NaN leaves the previous note), from which CatchUpAntialiasing computes the
    /// memory as the antialiased form would have left it, so that antialiasing resumes without a
    /// step. Nothing for the other configurations. Audio thread; never allocates, never waits.
    void KeepAntialiasingCurrent(YShaperChannelState& state, float lastInput) const noexcept
    {
        // Only the shapes that may antialias carry the memory; the antialiased forms keep it
        // themselves. The memory (an antiderivative and a curve value, a sine or a logarithm for
        // some shapes) is computed only when antialiasing resumes, from the last input noted here:
        // the same values as computing it after every block, since each such computation replaces
        // the whole memory and a NaN input leaves it as it was.
        if (m_keptFamily >= 0 && !std::isnan(lastInput))
        {
            state.m_lastInput = lastInput;
            state.m_lastFamily = m_keptFamily;
        }
    }

    /// Computes the memory from the input a plain block noted, if one is noted; every antialiased
    /// call does it before it reads the memory. Audio thread; never allocates, never waits.
    static void CatchUpAntialiasing(YShaperChannelState& state) noexcept;

    /// Dry/wet amount: 1 fully shaped, 0 dry.
    float m_mix = 1.0f;
    /// Magnitude below which samples pass linearly.
    float m_threshold = 0.0f;
    /// Weight of the even-harmonic term.
    float m_evenHarmonics = 0.0f;
    /// The configured shape type; -1 before the first set-up.
    int32_t m_type = -1;
    /// Antiderivative antialiasing is in force.
    bool m_antialiased = true;
    /// The curve is scaled to end at magnitude 1.
    bool m_normalize = true;
    /// The threshold lies above 1e-8, so the shape passes the samples below it linearly.
    bool m_thresholdActive = false;
    /// The curve's value at the end of its range, v(1 - threshold).
    float m_endValue = 0.0f;
    /// Factor of every shaped magnitude (with antialiasing it carries the curve's output scale).
    float m_outputGain = 0.0f;
    /// Output magnitude of the clipping shapes from |x| = 1 on.
    float m_level = 0.0f;
    /// Inner (input) and outer (output) scale of the curve.
    float m_scaleA = 0.0f;
    float m_scaleB = 0.0f;
    /// Maps the distance above the threshold onto the folding range.
    float m_foldScale = 0.0f;
    /// Owners set it: every sample ProcessChannels and ProcessOneChannel write is held to
    /// [-1, 1] as the Clamp slot holds it (NaN as 0), in the pass that shapes it.
    bool m_clampOutput = false;
    /// Set by ProcessChannels while a block kernel runs: the constant input gain the kernels apply
    /// to every sample they read (when m_applyInputGain), so that no pass of its own scales it.
    float m_inputGain = 1.0f;
    bool m_applyInputGain = false;
    /// The per-sample operation of the configuration.
    ProcessSampleFunction m_processSample = nullptr;
    /// The block kernel of the configuration.
    YShaperBlockKernel m_kernel = nullptr;
    /// The configuration's block kernel on two channels, where the instruction level has one.
    YShaperPairKernel m_pairKernel = nullptr;

private:
    /// Whether two channels' blocks of frames samples share no sample across the channels (each
    /// output may be its own input).
    static bool PairApart(const float* input0, const float* output0, const float* input1, const float* output1,
                          int32_t frames) noexcept
    {
        const auto apart = [frames](const float* a, const float* b) {
            const auto x = reinterpret_cast<std::uintptr_t>(a);
            const auto y = reinterpret_cast<std::uintptr_t>(b);
            const std::uintptr_t bytes = static_cast<std::uintptr_t>(frames) * sizeof(float);
            return x >= y + bytes || y >= x + bytes;
        };
        if (input0 == output0 && input1 == output1)
            return apart(output0, output1);
        return apart(input0, output1) && apart(output0, input1) && apart(output0, output1);
    }

    /// A stereo pair with a constant gain in one kernel call, each channel as on its own: the pair
    /// kernel applies the gain as it reads. The pair kernel's peak.
    float ProcessPair(YShaperChannelState* states, const float* input0, const float* input1, float* output0,
                      float* output1, int32_t frames, double gainStart) noexcept
    {
        const bool scaled = std::fabs(gainStart - 1.0) >= 1e-10;
        if (scaled)
            m_inputGain = static_cast<float>(gainStart);
        const float last0 = scaled ? input0[frames - 1] * m_inputGain : input0[frames - 1];
        const float last1 = scaled ? input1[frames - 1] * m_inputGain : input1[frames - 1];
        m_applyInputGain = scaled;
        const float peak = m_pairKernel(this, input0, input1, output0, output1, frames);
        m_applyInputGain = false;
        KeepAntialiasingCurrent(states[0], last0);
        KeepAntialiasingCurrent(states[1], last1);
        return peak;
    }

    /// ProcessChannels for every block the expanded road does not take.
    void ProcessChannelsGenerally(YShaperChannelState* states, const float* const* inputs, float* const* outputs,
                                  int32_t frames, int32_t channels, bool perSampleRamps, double mixStart,
                                  double mixStep, double gainStart, double gainStep, double evenStart,
                                  double evenStep) noexcept;

    /// Setup's work once something changed; antialiased is the antialiasing in force.
    void Configure(int32_t type, double threshold, bool normalize, bool antialiased) noexcept;
    /// The threshold and what follows from it for the configured shape, normalisation and
    /// antialiasing: the scales, the fold scale, the curve's end value, the output gain and the level.
    void TakeThreshold(double threshold) noexcept;

    /// The shape family a plain block notes for KeepAntialiasingCurrent: that of a shape that may
    /// antialias but does not, else -1 (nothing to note).
    int32_t m_keptFamily = -1;
};
