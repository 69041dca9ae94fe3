#pragma once

#include "foundation/text/YString.h"
#include "parameters/base/YParameterBase.h"
#include "parameters/classes/YParameterBool.h"
#include "parameters/classes/YParameterChoice.h"
#include "parameters/classes/YParameterDouble.h"
#include "parameters/classes/YParameterSwitch.h"

#include <cstdint>

class YParameterOwner;

/// The definition steps the compressor module's parameter groups share: range, default and value
/// first, then names (which register the parameter with its owner), then the attributes.
namespace YCompressorParameterSetup
{

/// Attribute choices of one definition.
enum Attribute : uint32_t
{
    kInterpolated = 0x1, ///< host automation ramps inside the block
    kNoUpdate = 0x2,     ///< a change does not mark the module for its parameter update
    kImmediate = 0x4,    ///< host values apply at once
    kNotAutomatable = 0x8
};

/// base followed by the unit number in decimal, without separator ("Attack" and 3: "Attack3").
inline YString NumberedId(const char* base, int32_t number)
{
    YString digits;
    digits.FromInteger(number, 10, 0, u' ');
    YString id(base);
    id.Append(digits);
    return id;
}

/// A panel name: prefix followed by the unit number ("Follower " and 2: "Follower 2").
inline YString NumberedName(const char* prefix, int32_t number)
{
    return NumberedId(prefix, number);
}

/// A value reference with its own storage, starting at value (the provisional values of
/// construction).
inline YValueReference<double> Own(double value)
{
    return YValueReference<double>(value);
}

/// Applies the attribute choices to a defined parameter.
inline void ApplyAttributes(YParameter& parameter, uint32_t attributes)
{
    if (attributes & kInterpolated)
        parameter.SetFlag(YParameterBase::kFine, true);
    if (attributes & kNoUpdate)
        parameter.SetFlag(YParameterBase::kMarksOwner, false);
    if (attributes & kImmediate)
        parameter.SetFlag(YParameterBase::kImmediate, true);
    if (attributes & kNotAutomatable)
        parameter.SetFlag(YParameterBase::kHostVisible, false);
}

/// A real-valued parameter over min..max with its default as value.
inline void DefineDouble(YParameterDouble& parameter, YParameterOwner* owner, double min, double max,
                         double defaultValue, const YString& name, const YString& id, uint32_t attributes = 0)
{
    parameter.Value().SetMinMax(min, max);
    parameter.Value().SetDefault(defaultValue);
    parameter.Value().Reference().Set(defaultValue);
    parameter.Init(owner, name, id, YString());
    ApplyAttributes(parameter, attributes);
}

/// A gain in decibels over min..max dB: as DefineDouble, shown as a signed decibel value.
inline void DefineDecibels(YParameterDouble& parameter, YParameterOwner* owner, double min, double max,
                           double defaultValue, const YString& name, const YString& id, uint32_t attributes = 0)
{
    parameter.Value().SetFormat(YString(YValueDouble::kDecibelFormat));
    DefineDouble(parameter, owner, min, max, defaultValue, name, id, attributes);
}

/// An on/off switch with its default.
inline void DefineBool(YParameterBool& parameter, YParameterOwner* owner, bool defaultValue, const YString& name,
                       const YString& id, uint32_t attributes = 0)
{
    parameter.Init(owner, name, id, YString(), defaultValue, 0, 0);
    ApplyAttributes(parameter, attributes);
}

/// A list parameter with its default index.
inline void DefineChoice(YParameterChoice& parameter, YParameterOwner* owner, int32_t defaultIndex,
                         const YString& name, const YString& id, uint32_t attributes = 0)
{
    parameter.Init(owner, name, id, YString(), defaultIndex);
    ApplyAttributes(parameter, attributes);
}

/// A panel switch: with an enable value it is published and switches the panel's unit; nested
/// panels extend the current top-level panel path instead of starting one.
inline void DefinePanel(YParameterSwitch& panel, YParameterOwner* owner, const YString& name, const YString& id,
                        bool enabled, bool topLevel)
{
    panel.Init(owner, name, id, YString(), false, enabled);
    const uint8_t flags2 = panel.GetFlags2();
    panel.SetFlags2(static_cast<uint8_t>(topLevel ? (flags2 | YParameter::kTopLevel) : (flags2 & ~YParameter::kTopLevel)));
}

/// A header panel: it titles the parameters after it and is never published.
inline void DefineHeaderPanel(YParameterSwitch& panel, YParameterOwner* owner, const YString& name, const YString& id)
{
    panel.InitMarker(owner, name, id, YString(), false);
    panel.SetFlags2(static_cast<uint8_t>(panel.GetFlags2() | YParameter::kTopLevel));
}

} // namespace YCompressorParameterSetup
