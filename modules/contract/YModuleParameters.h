#pragma once

#include "foundation/text/YString.h"
#include "parameters/classes/YParameterDouble.h"
#include "parameters/classes/detail/YGainRamp.h"
#include "parameters/values/detail/YValueMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

class YAudioPlugin;
class YParameter;

/// The steps every effect module takes when it defines a parameter: the names and the help text,
/// the range and default of a real value (the increments by the range rule), and whether a change
/// makes the core run the module's UpdateParameters before the next block.
namespace YModuleParameters
{
/// The help paragraph of a parameter: its name in name tags, then the text.
YString Help(const char* name, const char* text);
/// The help paragraph of a parameter from the GUI text dictionary's entry under key.
YString SharedHelp(const char* key);

/// Names a real-valued parameter (key, name, help), gives it the range min..max, the default and
/// an optional display format, sets value and applied value to the default and the update trigger.
void InitDouble(YParameterDouble& parameter, YAudioPlugin& owner, const char* key, const char* name,
                const YString& help, double min, double max, double value, const char* format, bool update);

/// Sets or clears the update trigger: while it is set, a change marks the owner changed, so the
/// block engine runs UpdateParameters before the next block.
void SetUpdateTrigger(YParameter& parameter, bool update);

/// The linear ramp of a parameter's applied value across a block of frames, from the value the
/// last block ended with (its ramp start): when the two differ by 1e-10 or more, start := the ramp
/// start, step := (applied - start) / frames, the ramp start takes the applied value and the
/// result is true; otherwise start := applied, step := 0 and the result is false. Expanded where
/// it is used: the modules take it at every block. Audio thread; never allocates, never waits.
inline bool TakeRamp(YParameterDouble& parameter, int32_t frames, double& start, double& step) noexcept
{
    const double value = parameter.GetApplied();
    const double last = parameter.GetRampStart();
    if (std::fabs(value - last) >= 1e-10 && frames > 0)
    {
        start = last;
        step = (value - last) / frames;
        parameter.SetRampStart(value);
        return true;
    }
    start = value;
    step = 0.0;
    return false;
}

/// One modulated parameter's share of RampFromLastBlock.
void RampModulatedFromLastBlock(YParameterDouble& parameter, double& lastValue) noexcept;

/// Whether an update of module serves its state road: the update that reaches it from outside its
/// own block (its parent's, or the state road's caller's). A parent's block updates its modules and
/// then each module's own block updates it again; that second update's road ramps in the module's
/// own block, so the state road's bookkeeping runs once per block.
/// Audio thread; never allocates, never waits.
bool IsStateRoadUpdate(YAudioPlugin& module) noexcept;

/// A road's bookkeeping before a block: every parameter of the list that has a modulation object
/// runs through the block from lastValues[k], the value its last block ended on (its applied value
/// before the first, lastValues[k] NaN), and lastValues[k] takes its applied value. On the state
/// road (stateRoadOf its module; null on the plug-in's own road) it runs only in an update that
/// serves that road (IsStateRoadUpdate). The roads take this at every block, mostly with nothing
/// modulated: then it costs a test per parameter. Audio thread; never allocates, never waits.
template <int32_t Count, typename... Parameters>
[[gnu::always_inline]] inline void RampFromLastBlock(YAudioPlugin* stateRoadOf, double (&lastValues)[Count],
                                                     Parameters&... parameters) noexcept
{
    static_assert(sizeof...(Parameters) == Count, "one last value per parameter");
    if (!(parameters.GetModulation() || ...)) [[likely]]
        return;
    if (stateRoadOf && !IsStateRoadUpdate(*stateRoadOf))
        return;
    double* last = lastValues;
    const auto one = [&last](YParameterDouble& parameter) {
        if (parameter.GetModulation())
            RampModulatedFromLastBlock(parameter, *last);
        ++last;
    };
    (one(parameters), ...);
}

/// Whether none of the parameters has a modulation object: then RampFromLastBlock has nothing
/// to do for them. Audio thread; never allocates, never waits.
template <class... Parameters>
bool AreUnmodulated(const Parameters&... parameters) noexcept
{
    return !(parameters.GetModulation() || ...);
}

/// Whether every write of what the tests below read from the parameters is counted at owner: each
/// belongs to owner and holds its applied value itself.
template <class... Parameters>
bool AreCountedAt(const YParameterOwner& owner, const Parameters&... parameters) noexcept
{
    return ((parameters.GetOwner() == &owner && parameters.Applied().IsLocal()) && ...);
}

/// Whether a parameter holds still over the next block: not modulated and its ramp at rest (the
/// channel operations apply it as a constant). These tests run for a module at every block, so
/// they are always expanded where they are used.
[[gnu::always_inline]] inline bool IsAtRest(const YParameterDouble& parameter) noexcept
{
    return !parameter.GetModulation() &&
           std::fabs(parameter.GetApplied() - parameter.GetRampStart()) < YValueMath::kTolerance;
}
/// Whether a resting decibel gain (or a resting gain applied squared) is applied as exactly 1 by
/// the channel operations, which apply gains in single precision.
[[gnu::always_inline]] inline bool IsUnityDecibels(const YParameterDouble& gain) noexcept
{
    return IsAtRest(gain) && static_cast<float>(YGainRamp::DecibelsToGain(gain.GetApplied())) == 1.0f;
}
/// Whether a resting decibel gain is what the channels' gain operations (ApplyGainParameter and
/// its kin, which test unity in double) take as unity, where they leave the channels as they are.
[[gnu::always_inline]] inline bool RestsAtUnityGain(const YParameterDouble& gain) noexcept
{
    return IsAtRest(gain) && std::fabs(YGainRamp::DecibelsToGain(gain.GetApplied()) - 1.0) < YValueMath::kTolerance;
}
[[gnu::always_inline]] inline bool IsUnitySquared(const YParameterDouble& gain) noexcept
{
    const double g = gain.GetApplied();
    return IsAtRest(gain) && static_cast<float>(g * g) == 1.0f;
}
/// Whether a resting pan parameter, held to [-1, 1], is within the channel operations' tolerance of
/// position.
[[gnu::always_inline]] inline bool IsPannedAt(const YParameterDouble& pan, double position) noexcept
{
    // Held to [-1, 1] as std::clamp holds it (a NaN stays), from a copy so nothing goes through memory.
    const double applied = pan.GetApplied();
    const double held = applied < -1.0 ? -1.0 : (1.0 < applied ? 1.0 : applied);
    return IsAtRest(pan) && std::fabs(held - position) < YValueMath::kTolerance;
}
} // namespace YModuleParameters
