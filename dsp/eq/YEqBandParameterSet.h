#pragma once

#include "dsp/eq/YEqBandParameter.h"
#include "foundation/text/YString.h"
#include "parameters/classes/YParameterChoice.h"
#include "parameters/classes/YParameterDouble.h"
#include "parameters/classes/YParameterSwitch.h"

#include <cstdint>
#include <memory>
#include <vector>

class YEqGraph;

/// A plain real-valued band parameter over min..max with its own storage and a number format
/// (empty: the value's own).
class YEqBandDoubleParameter : public YEqBandParameter<YParameterDouble>
{
public:
    YEqBandDoubleParameter(double min, double max, const YString& format);
};

/// The band width parameter: its value is the width 0..1, but it shows and accepts the quality
/// factor 20 - 19.95 x width^(1/4).
class EqBandWidthParameter : public YEqBandDoubleParameter
{
public:
    EqBandWidthParameter();

    /// The quality factor of the width at a normalised position, with two decimals.
    YString FormatNormalized(double normalized) const override;
    /// The normalised position of the width of a typed quality factor.
    double ParseNormalized(const YString& text) const override;
};

/// The band's on/off switch.
class YEqBandSwitchParameter : public YParameterSwitch
{
public:
    bool SetNormalized(double normalized) override;
    YEqGraph* m_equalizer = nullptr;
};

/// The band's filter type, one of the ten names (or of the list given), the first by default; the
/// index lives in the value's own field, which exists before the value reads its default from it.
class YEqBandChoiceParameter : public YParameterChoice
{
public:
    YEqBandChoiceParameter();
    /// count type names (not owned).
    YEqBandChoiceParameter(const char* const* items, int32_t count);
    bool SetNormalized(double normalized) override;
    YEqGraph* m_equalizer = nullptr;
};

/// The host-visible parameters of one band, in this order: "Enable", "Frequency", "Gain", "Q",
/// "Type", "Harmonics" and "Harmonics semitones".
class YEqBandParameters
{
public:
    YEqBandParameters();

    YEqBandSwitchParameter enable;
    YEqBandDoubleParameter frequency;
    YEqBandDoubleParameter gain;
    EqBandWidthParameter q;
    YEqBandChoiceParameter type;
    YEqBandDoubleParameter harmonics;
    YEqBandDoubleParameter harmonicsSemitones;
};

/// One parameter record per band of an equalizer. Changes arrive on the host or GUI thread: they
/// write the band field, and the equalizer's recompute flag makes the audio thread rebuild its
/// stages before their next use.
class YEqBandParameterSet
{
public:
    /// Makes one record per band of the equalizer: names (full name the parameter name, a blank and
    /// the band number; short name the name alone), ranges and defaults.
    void Create(YEqGraph& equalizer, const YString& prefix);

    /// A band parameter's full name: the label, a blank and the band number.
    static YString NumberedName(const char* label, const YString& number);

    /// Binds every record to the fields of its band and marks each value changed, so that the
    /// parameters show the bands' current values.
    void Bind();

    YEqGraph* m_equalizer = nullptr;
    YString m_prefix;
    std::vector<std::unique_ptr<YEqBandParameters>> m_bands;
};
