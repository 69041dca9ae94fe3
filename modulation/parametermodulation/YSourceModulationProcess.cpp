/*
 * Turns the settings and the registry's source values into the parameter's offset, for one
 * position in GetValue or for a block in ProcessBlock. On both roads a group starts from its first
 * entry, further entries are joined to that value, the groups are added up, and the sum passes the
 * output curve and then the depth. Drift is added last, so the depth does not scale it. GetValue
 * takes a fresh drift draw per call, while blocks continue the smooth wander kept in m_drift.
 * SetMaxBlock must have been called here and on the registry, or ProcessBlock gives zeros.
 */
#include "modulation/parametermodulation/YModulationSourceRegistry.h"
#include "modulation/parametermodulation/YSourceModulation.h"

#include "foundation/core/YGlobalRandom.h"

#include <algorithm>
#include <cmath>

namespace
{

using Source = YModulationSourceRegistry::Source;

/// The running value o joined by the entry value b with amount a.
double Join(int32_t operation, double o, double b, double a) noexcept
{
    // Except for Add and Sub, the amount blends from the running value to the fully joined one.
    // With o 0.5, b 0.8 and a 0.5, Mul gives 0.45, Max 0.65, Min 0.5 and Add 0.9. An operation
    // outside the list acts as Mul.
    switch (operation)
    {
    case YModulationSource::kAdd:
        return o + a * b;
    case YModulationSource::kSub:
        return o - a * b;
    case YModulationSource::kMax:
        return o + a * (std::max(b, o) - o);
    case YModulationSource::kMin:
        return o + a * (std::min(b, o) - o);
    default:
        return o + a * (b * o - o);
    }
}

/// target[i] joined by b[i] with amount a.
void JoinBlock(int32_t operation, float* target, const float* b, float a, int32_t n) noexcept
{
    switch (operation)
    {
    case YModulationSource::kAdd:
        for (int32_t i = 0; i < n; ++i)
            target[i] += a * b[i];
        break;
    case YModulationSource::kSub:
        for (int32_t i = 0; i < n; ++i)
            target[i] -= a * b[i];
        break;
    case YModulationSource::kMax:
        for (int32_t i = 0; i < n; ++i)
            target[i] += a * (std::max(b[i], target[i]) - target[i]);
        break;
    case YModulationSource::kMin:
        for (int32_t i = 0; i < n; ++i)
            target[i] += a * (std::min(b[i], target[i]) - target[i]);
        break;
    default:
        for (int32_t i = 0; i < n; ++i)
            target[i] += a * (b[i] * target[i] - target[i]);
        break;
    }
}

/// target[i] joined by the constant b with amount a.
void JoinConstant(int32_t operation, float* target, float b, float a, int32_t n) noexcept
{
    switch (operation)
    {
    case YModulationSource::kAdd:
        for (int32_t i = 0; i < n; ++i)
            target[i] += a * b;
        break;
    case YModulationSource::kSub:
        for (int32_t i = 0; i < n; ++i)
            target[i] -= a * b;
        break;
    case YModulationSource::kMax:
        for (int32_t i = 0; i < n; ++i)
            target[i] += a * (std::max(b, target[i]) - target[i]);
        break;
    case YModulationSource::kMin:
        for (int32_t i = 0; i < n; ++i)
            target[i] += a * (std::min(b, target[i]) - target[i]);
        break;
    default:
    {
        // For the amounts 0..1 of later entries this equals the block form's o + a * (b * o - o)
        // with o taken out, so one factor serves all samples: b 0.5 and a 0.5 give 0.25 + 1 - 0.5
        // = 0.75.
        const float factor = b * a + 1.0f - std::fabs(a);
        for (int32_t i = 0; i < n; ++i)
            target[i] *= factor;
        break;
    }
    }
}

// A null object does not count as disabled. A disabled entry is skipped and leaves the running
// value alone; a null one joins as 0, so with Mul, amount 1 and neither invert nor curve it brings
// the group to 0.
bool Disabled(const Source* source) noexcept
{
    return source != nullptr && !source->IsEnabled();
}

} // namespace

void YSourceModulation::SetMaxBlock(int32_t maxBlock)
{
    const size_t size = static_cast<size_t>(std::max(maxBlock, 0));
    m_groupScratch.assign(size, 0.0f);
    m_sourceScratch.assign(size, 0.0f);
}

double YSourceModulation::TransformOutput(double v) noexcept
{
    if (!m_outputTransformationEnabled)
        return v;
    // Lock(false) gives up at once when the lock is busy. The block form shares m_lastOutput, so
    // either road repeats the value the other gave last.
    if (!m_lock.Lock(false))
        return m_lastOutput;
    // The method is noexcept: an exception leaving it would end the program, so it is caught here
    // and the lock is still released below.
    try
    {
        m_preparedOutput.Build(m_outputTransformation, false, false);
    }
    catch (...)
    {
        // A point of an unknown type: the curve stays as it was built last.
    }
    v = m_preparedOutput.Evaluate(v);
    m_lastOutput = static_cast<float>(v);
    m_lock.Unlock();
    return v;
}

void YSourceModulation::TransformOutputBlock(float* out, int32_t n) noexcept
{
    if (!m_outputTransformationEnabled || n <= 0)
        return;
    if (!m_lock.Lock(false))
    {
        std::fill_n(out, n, m_lastOutput);
        return;
    }
    try
    {
        m_preparedOutput.Build(m_outputTransformation, false, false);
    }
    catch (...)
    {
    }
    m_preparedOutput.Process(out, out, n);
    m_lastOutput = out[n - 1];
    m_lock.Unlock();
}

bool YSourceModulation::IsAnalogActive() const noexcept
{
    return m_registry.AnalogSettings().IsOn() && m_analogDrift.GetApplied() > 1e-8;
}

void YSourceModulation::SetAnalog(double amount)
{
    // The default is held to the range too, so a host never sees a default outside 0..1.
    m_analogDrift.SetBoth(amount);
    m_analogDrift.Value().SetDefault(m_analogDrift.Value().Get());
}

void YSourceModulation::RenderGenerator(float* out, int32_t n)
{
    // The result can be dropped, because a block too large for the set-up size has already been
    // filled with zeros.
    ProcessBlock(out, n);
}

double YSourceModulation::DrawDrift() noexcept
{
    const uint32_t draw = YGlobalRandom::Next();
    return draw == 0xFFFFFFFFu ? 0.0 : draw * (1.0 / 4294967296.0);
}

void YSourceModulation::AddDriftWander(float* out, int32_t n) noexcept
{
    const YAnalogSettings& analog = m_registry.AnalogSettings();
    DriftState& drift = m_drift;
    float* p = drift.points;
    if (!drift.seeded)
    {
        for (int32_t k = 0; k < 4; ++k)
            p[k] = static_cast<float>(DrawDrift());
        drift.phase = 0.0;
        drift.seeded = true;
    }
    // The wander is centred by taking 0.5 off, which leaves half the amplitude to each side: an
    // applied drift of 0.1 at scale 1 gives 0.2, so offsets of -0.1..0.1.
    const double amplitude = 2.0 * m_analogDrift.GetApplied() * analog.m_driftScale;
    // The phase advances by one per drawn point, at 2^(4 * speed) points a second: a speed of 0.5
    // gives 4, so at 44100 Hz a new point comes every 11025 samples.
    const double step = std::exp2(4.0 * analog.m_driftSpeed) / m_registry.GetSampleRate();
    // The phase is kept as it ended, even just past 1: the next sample then shifts in a new point,
    // so the wander is the same whatever the block sizes are.
    double t = drift.phase >= 0.0 && drift.phase < 2.0 ? drift.phase : 0.0;
    for (int32_t i = 0; i < n; ++i)
    {
        if (t >= 1.0)
        {
            t -= std::floor(t);
            p[0] = p[1];
            p[1] = p[2];
            p[2] = p[3];
            p[3] = static_cast<float>(DrawDrift());
        }
        // Catmull-Rom between p1 and p2: the wander passes every drawn point smoothly.
        const double p0 = p[0], p1 = p[1], p2 = p[2], p3 = p[3];
        const double y = p1 + 0.5 * t * (p2 - p0) + t * t * (p0 - 2.5 * p1 + 2.0 * p2 - 0.5 * p3) +
                         t * t * t * (1.5 * (p1 - p2) + 0.5 * (p3 - p0));
        // The curve can overshoot its points: 0, 1, 1, 0 give 1.125 at t 0.5. The clamp keeps the
        // offset within the amplitude.
        out[i] += static_cast<float>((std::clamp(y, 0.0, 1.0) - 0.5) * amplitude);
        t += step;
    }
    drift.phase = t;
}

// Each call draws drift anew, so two calls for one position differ while drift is active. With the
// modulation switched off or without groups, drift is all that remains.
double YSourceModulation::GetValue(int32_t position) noexcept
{
    double value = 0.0;
    // A used entry without a source silences the whole modulation, drift included.
    if (m_active && m_groupCount > 0 && !GetSourcesValue(position, value))
        return 0.0;
    if (IsAnalogActive())
        value += 2.0 * m_analogDrift.GetApplied() * m_registry.AnalogSettings().m_driftScale * (DrawDrift() - 0.5);
    return value;
}

bool YSourceModulation::GetSourcesValue(int32_t position, double& value) noexcept
{
    double sum = 0.0;
    for (int32_t g = 0; g < m_groupCount; ++g)
    {
        YModulationGroup& group = m_groups[g];
        YModulationSource& first = group.m_sources[0];
        if (first.m_sourceIndex < 0)
            return false;
        Source* source = m_registry.GetSource(first.m_sourceIndex);
        // A disabled first source drops the whole group, its other entries included; a disabled
        // later one drops only itself.
        if (Disabled(source))
            continue;
        double v = first.Transform(source != nullptr ? source->GetValue(position) : 0.0);
        // Spreads 0..1 over -1..1 before the amount applies: 0.25 becomes -0.5.
        if (group.m_upAndDown)
            v = 2.0 * v - 1.0;
        double o = v * first.Amount().GetApplied();
        for (int32_t e = 1; e < group.m_sourceCount; ++e)
        {
            YModulationSource& entry = group.m_sources[e];
            if (entry.m_sourceIndex < 0)
                return false;
            Source* other = m_registry.GetSource(entry.m_sourceIndex);
            if (Disabled(other))
                continue;
            const double b = entry.Transform(other != nullptr ? other->GetValue(position) : 0.0);
            o = Join(entry.m_operation, o, b, entry.Amount().GetApplied());
        }
        sum += o;
    }
    sum = TransformOutput(sum);
    value = sum * m_depth.GetApplied();
    return true;
}

double YSourceModulation::GetModulatedNormalized(double x, int32_t position) noexcept
{
    const double m = GetValue(position);
    double y;
    if (m_frequencyMode)
    {
        // The axis is logarithmic, f = 20 * 1000^x, and the constants below invert it. For x 0.5
        // and m 0.1, f is about 632 Hz, plus 1000 Hz gives 1632 Hz, and y is about 0.637. The
        // floor of 20 must come before the logarithm, since a negative offset can push f below
        // zero.
        double f = std::exp(x * 6.907755278982137 + 2.995732273553991);
        f = std::min(f + m * 10000.0, 20000.0);
        y = std::log(std::max(f, 20.0)) * 0.14476482730108395 - 0.4336766652213271;
    }
    else
        y = x + m;
    // Keeps the fraction, for slightly negative sums too: 1.25 becomes 0.25, -0.25 becomes 0.75,
    // and exactly 1 becomes 0.
    if (m_wrap)
        return y + 10.0 - std::floor(y + 10.0);
    return std::clamp(y, 0.0, 1.0);
}

bool YSourceModulation::ProcessGroup(int32_t g, float* target, int32_t n) noexcept
{
    YModulationGroup& group = m_groups[g];
    YModulationSource& first = group.m_sources[0];
    if (first.m_sourceIndex < 0)
        return false;
    Source* source = m_registry.GetSource(first.m_sourceIndex);
    if (Disabled(source))
    {
        std::fill_n(target, n, 0.0f);
        return true;
    }
    const float a = static_cast<float>(first.Amount().GetApplied());
    if (source == nullptr || source->IsConstantOverBlock(n))
    {
        double v = first.Transform(source != nullptr ? source->GetValue(n) : 0.0);
        if (group.m_upAndDown)
            v = 2.0 * v - 1.0;
        std::fill_n(target, n, static_cast<float>(v) * a);
    }
    else
    {
        // The block cannot be null here: the source object exists, so the index is valid, and
        // ProcessBlock has checked n against the registry's block size.
        first.TransformBlock(target, m_registry.GetSourceBlock(first.m_sourceIndex, n), n);
        // Does (2v - 1) * a in one pass: v 0.75 and a 0.5 give 0.75 - 0.5 = 0.25.
        if (group.m_upAndDown)
            for (int32_t i = 0; i < n; ++i)
                target[i] = target[i] * 2.0f * a - a;
        else if (std::fabs(a - 1.0f) >= 1e-10f)
            for (int32_t i = 0; i < n; ++i)
                target[i] *= a;
    }
    for (int32_t e = 1; e < group.m_sourceCount; ++e)
    {
        YModulationSource& entry = group.m_sources[e];
        if (entry.m_sourceIndex < 0)
            break;
        Source* other = m_registry.GetSource(entry.m_sourceIndex);
        if (Disabled(other))
            continue;
        const float amount = static_cast<float>(entry.Amount().GetApplied());
        if (other == nullptr || other->IsConstantOverBlock(n))
        {
            const double b = entry.Transform(other != nullptr ? other->GetValue(n) : 0.0);
            JoinConstant(entry.m_operation, target, static_cast<float>(b), amount, n);
            continue;
        }
        const float* block = m_registry.GetSourceBlock(entry.m_sourceIndex, n);
        // The registry's block is shared with other readers and must stay unchanged, so the
        // transformed values go to m_sourceScratch; m_groupScratch may already be the target. An
        // entry without invert and curve reads the shared block directly.
        if (entry.m_invert || entry.m_transformationEnabled)
        {
            entry.TransformBlock(m_sourceScratch.data(), block, n);
            block = m_sourceScratch.data();
        }
        JoinBlock(entry.m_operation, target, block, amount, n);
    }
    return true;
}

bool YSourceModulation::ProcessBlock(float* out, int32_t n) noexcept
{
    if (n <= 0)
        return true;
    // Both scratch blocks have one size, so this check covers m_sourceScratch as well.
    const bool fits = static_cast<size_t>(n) <= m_groupScratch.size() && n <= m_registry.GetMaxBlock();
    if (!fits || !m_active || m_groupCount <= 0)
    {
        std::fill_n(out, n, 0.0f);
        if (fits && IsAnalogActive())
            AddDriftWander(out, n);
        return fits;
    }
    for (int32_t g = 0; g < m_groupCount; ++g)
    {
        // Group 0 is written straight into out, later groups go through the scratch block and are
        // added. If one of them has no first source, the groups already summed are cleared again
        // and drift is left out, as in GetValue.
        float* target = g == 0 ? out : m_groupScratch.data();
        if (!ProcessGroup(g, target, n))
        {
            std::fill_n(out, n, 0.0f);
            return true;
        }
        if (g > 0)
            for (int32_t i = 0; i < n; ++i)
                out[i] += target[i];
    }
    TransformOutputBlock(out, n);
    const float depth = static_cast<float>(m_depth.GetApplied());
    for (int32_t i = 0; i < n; ++i)
        out[i] *= depth;
    if (IsAnalogActive())
        AddDriftWander(out, n);
    return true;
}

bool YSourceModulation::IsBlockConstant() const noexcept
{
    if (IsAnalogActive())
        return false;
    if (!m_active || m_groupCount < 1)
        return true;
    for (int32_t g = 0; g < m_groupCount; ++g)
    {
        const YModulationGroup& group = m_groups[g];
        // The value methods read entry 0 whatever the count says, so it is checked even in a group
        // with a count of 0.
        const int32_t used = std::max(group.m_sourceCount, 1);
        for (int32_t e = 0; e < used; ++e)
        {
            const YModulationSource& entry = group.m_sources[e];
            if (entry.m_sourceIndex < 0)
                return false;
            const Source* source = m_registry.GetSource(entry.m_sourceIndex);
            if (source != nullptr && !source->IsSteady() && source->IsEnabled())
                return false;
        }
    }
    return true;
}
