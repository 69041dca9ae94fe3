#include "modules/inputstage/YInputStageModule.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr double kTolerance = 1e-10;
/// Floor of the envelope detector's input.
constexpr float kEnvelopeFloor = 1e-15f;
/// Floor of the logarithm's input.
constexpr double kLogFloor = 1e-20;

/// The bases of "Exp" and "Log" by the "Base" index, and the reciprocals of their natural logarithms.
constexpr double kBases[3] = {2.0, 2.718281828459045, 10.0};
constexpr double kReciprocalLogs[3] = {1.4426950408889634, 1.0, 0.4342944819032518};

/// A mix amount over one block: from the previous value to the current one when it moved (the
/// parameter then takes the current value as its previous one), else steady.
struct MixRamp
{
    double start = 0.0;
    double step = 0.0;
    bool active = false;

    MixRamp(YParameterDouble& parameter, int32_t frames)
    {
        const double value = parameter.GetApplied();
        const double previous = parameter.GetRampStart();
        if (std::fabs(value - previous) >= kTolerance)
        {
            parameter.SetRampStart(value);
            start = previous;
            step = (value - previous) / frames;
            active = true;
        }
        else
        {
            start = value;
            active = std::fabs(value) >= kTolerance;
        }
    }
};

} // namespace

void YInputStageModule::ProcessRMS(float** channels, int32_t frames) noexcept
{
    const double c = m_rmsCoefficient;
    const double complement = m_rmsComplement;
    const double hold = m_rmsHoldCoefficient;
    const int32_t count = StateChannels();
    for (int32_t k = 0; k < count; ++k)
    {
        double m = m_rmsStates[static_cast<std::size_t>(k)];
        float* x = channels[k];
        for (int32_t i = 0; i < frames; ++i)
        {
            // q = x x x in single precision; m = max(h m, (1 - c) q + c m). A sample that is not
            // finite counts as silence, so the mean square never becomes infinite or NaN.
            const float sample = std::isfinite(x[i]) ? x[i] : 0.0f;
            const float q = sample * sample;
            const double held = hold * m;
            const double mean = complement * q + c * m;
            m = mean > held ? mean : held;
            x[i] = static_cast<float>(std::sqrt(m));
        }
        m_rmsStates[static_cast<std::size_t>(k)] = m;
    }
}

void YInputStageModule::ProcessEnvelope(float** channels, int32_t frames) noexcept
{
    const double attack = m_attackCoefficient;
    const double release = m_releaseCoefficient;
    const int32_t count = StateChannels();
    for (int32_t k = 0; k < count; ++k)
    {
        double envelope = m_envelopeStates[static_cast<std::size_t>(k)];
        float* x = channels[k];
        for (int32_t i = 0; i < frames; ++i)
        {
            // Samples below the floor (negative ones too) are raised to it; one that is not a
            // finite number is taken as the floor, so the level cannot latch at NaN or infinity.
            const float sample = x[i] >= kEnvelopeFloor && std::isfinite(x[i]) ? x[i] : kEnvelopeFloor;
            const double level = sample;
            envelope = level + (envelope - level) * (envelope >= level ? release : attack);
            x[i] = static_cast<float>(std::sqrt(envelope));
        }
        m_envelopeStates[static_cast<std::size_t>(k)] = envelope;
    }
}

void YInputStageModule::ProcessMath(float** channels, int32_t frames) noexcept
{
    const int32_t count = m_activeChannelCount;
    const MixRamp add(m_add, frames);
    if (add.active)
        for (int32_t k = 0; k < count; ++k)
        {
            float* x = channels[k];
            for (int32_t i = 0; i < frames; ++i)
                x[i] += static_cast<float>(add.start + i * add.step);
        }
    const int32_t baseIndex = std::clamp(m_base.Value().Get(), 0, 2);
    const MixRamp exponential(m_exp, frames);
    if (exponential.active)
    {
        const double base = kBases[baseIndex];
        for (int32_t k = 0; k < count; ++k)
        {
            float* x = channels[k];
            for (int32_t i = 0; i < frames; ++i)
            {
                // out = x + mix (b^x - x)
                const double sample = x[i];
                const double mix = exponential.start + i * exponential.step;
                x[i] = static_cast<float>(sample + mix * (std::pow(base, sample) - sample));
            }
        }
    }
    const MixRamp logarithm(m_log, frames);
    if (logarithm.active)
    {
        const double reciprocal = kReciprocalLogs[baseIndex];
        for (int32_t k = 0; k < count; ++k)
        {
            float* x = channels[k];
            for (int32_t i = 0; i < frames; ++i)
            {
                // out = x + mix (log_b(max(x, 1e-20)) - x)
                const double sample = x[i];
                const double mix = logarithm.start + i * logarithm.step;
                const double floored = sample > kLogFloor ? sample : kLogFloor;
                x[i] = static_cast<float>(sample + mix * (reciprocal * std::log(floored) - sample));
            }
        }
    }
}

void YInputStageModule::ProcessExpression(float** channels, int32_t frames) noexcept
{
    const YExpressionNode* tree = m_parsed.Current();
    if (!tree)
        return;
    const double p1 = m_parameter1.GetApplied();
    const double p2 = m_parameter2.GetApplied();
    const int32_t count = StateChannels();
    for (int32_t k = 0; k < count; ++k)
    {
        YExpression& variables = *m_variables[static_cast<std::size_t>(k)];
        double* v[kVariableCount];
        for (int32_t i = 0; i < kVariableCount; ++i)
            v[i] = &variables.GetEntry(i).m_value;
        *v[kP1] = p1;
        *v[kP2] = p2;
        float* x = channels[k];
        for (int32_t i = 0; i < frames; ++i)
        {
            *v[kX] = x[i];
            const double result = tree->Evaluate(variables);
            if (std::isfinite(result))
            {
                x[i] = std::clamp(static_cast<float>(result), -1.0f, 1.0f);
                *v[kX4] = *v[kX3];
                *v[kX3] = *v[kX2];
                *v[kX2] = *v[kX1];
                *v[kX1] = *v[kX];
                *v[kY4] = *v[kY3];
                *v[kY3] = *v[kY2];
                *v[kY2] = *v[kY1];
                *v[kY1] = result;
            }
            else
            {
                // A result that is not a finite number must not feed back: NaN gives silence,
                // an infinity its limit, and the history starts over from silence.
                x[i] = std::isnan(result) ? 0.0f : (result > 0.0 ? 1.0f : -1.0f);
                for (int32_t h = kX1; h <= kY4; ++h)
                    *v[h] = 0.0;
            }
            *v[kN] += 1.0;
        }
    }
}
