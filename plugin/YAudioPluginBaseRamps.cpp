#include "plugin/YAudioPluginBase.h"

#include "parameters/base/YParameterModulation.h"
#include "parameters/classes/YParameterDouble.h"
#include "plugin/YSharedParameterState.h"
#include "plugin/automation/YAutomationRamp.h"

#include <vector>

namespace
{

/// The curved normalised position of a number of the parameter's value.
double CurvedPosition(const YValueDouble& value, double number)
{
    const double span = value.GetMax() - value.GetMin();
    double fraction = span != 0.0 ? (number - value.GetMin()) / span : 0.0;
    fraction = fraction < 0.0 ? 0.0 : (fraction > 1.0 ? 1.0 : fraction);
    return value.CurveToNormalized(fraction);
}

} // namespace

void YAudioPluginBase::Parameter::FillBlock(const YParameterDouble& parameter, int32_t n, float* out)
{
    if (n <= 0)
        return;
    const YValueDouble& value = parameter.Value();
    const double s = CurvedPosition(value, parameter.GetRampStart());
    const double e = CurvedPosition(value, parameter.GetApplied());
    YAutomationRamp::FillNormalized(out, n, s, e, true);
    if (YParameterModulation* const modulation = parameter.GetModulation())
    {
        YParameterModulation::Gate gate;
        gate.run = YSharedParameterState::Get().modulationRun != 0;
        if (const auto* plugin = dynamic_cast<const YAudioPluginBase*>(parameter.GetOwner()))
        {
            gate.suspended = plugin->m_modulationSuspended;
            gate.level = plugin->m_modulationLevel;
        }
        // The generator's block; it grows only when a block is longer than every earlier one.
        thread_local std::vector<float> scratch;
        if (scratch.size() < static_cast<std::size_t>(n))
            scratch.resize(static_cast<std::size_t>(n));
        modulation->ApplyBlock(out, scratch.data(), n, gate);
    }
    value.CurveFromNormalizedFloats(out, n);
    YAutomationRamp::MapToRange(out, n, value.GetMin(), value.GetMax());
}

double YAudioPluginBase::Parameter::GetModulatedValue(const YParameterDouble& parameter, bool modulated, double m,
                                                      bool frequencyMode, bool wrap)
{
    if (!modulated)
        return parameter.GetApplied();
    const YValueDouble& value = parameter.Value();
    const double c = CurvedPosition(value, parameter.GetRampStart());
    const double moved = frequencyMode ? YAutomationRamp::ModulateFrequency(c, m) : c + m;
    const double folded = YAutomationRamp::Fold(moved, wrap);
    return value.GetMin() + (value.GetMax() - value.GetMin()) * value.CurveFromNormalized(folded);
}
