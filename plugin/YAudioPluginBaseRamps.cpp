#include "plugin/YAudioPluginBase.h"

#include "parameters/base/YParameterModulation.h"
#include "parameters/classes/YParameterDouble.h"
#include "plugin/YSharedParameterState.h"
#include "plugin/automation/YAutomationRamp.h"

#include <algorithm>

namespace
{

/// Samples the modulation generator renders at a time (1 KB of stack).
constexpr int32_t kGeneratorPiece = 256;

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
        // The generator renders in short pieces into a block on the stack: nothing of the
        // calling thread's own is needed, and the generator runs on from piece to piece.
        float scratch[kGeneratorPiece];
        for (int32_t done = 0; done < n; done += kGeneratorPiece)
            modulation->ApplyBlock(out + done, scratch, std::min(kGeneratorPiece, n - done), gate);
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
