/*
 * Connects the editable parameters of an equalizer's bands to the fields that the filter design
 * reads. Create builds one record of named parameters per band, with values in their own storage,
 * and Bind later points those values at the band fields, so it has to follow both Create and the
 * making of the bands. From then on a write lands in the band itself, and MarkRebuild raises the
 * equalizer's recompute flag and posts its change event. Frequency, gain and width exist twice in
 * a band, as the edited value and as the remembered one the design takes; RememberBands copies the
 * first to the second.
 */
#include "dsp/eq/YEqBandParameterSet.h"

#include "dsp/eq/YEqGraph.h"
#include "foundation/format/YFormatter.h"

#include <algorithm>
#include <cmath>

namespace
{

YString Suffixed(const char* name, const YString& number)
{
    return YEqBandParameterSet::NumberedName(name, number);
}

} // namespace

void YEqBandChange::MarkRebuild(YEqGraph* equalizer, const void* parameter) noexcept
{
    if (equalizer == nullptr)
        return;
    // The release store pairs with the acquire load in RebuildIfDue: a rebuild that finds the flag
    // set also sees the band fields this thread wrote before it. A caller therefore writes its
    // value first and marks afterwards.
    equalizer->m_recompute.store(1, std::memory_order_release);
    equalizer->PostChanged(parameter);
}

void YEqBandChange::RememberBands(YEqGraph* equalizer) noexcept
{
    if (equalizer == nullptr)
        return;
    for (const std::unique_ptr<EqBand>& band : equalizer->m_bands)
    {
        // Type, order and harmonics have no remembered copy; AppendBandStages reads them straight
        // from the band.
        band->m_rememberedX = band->m_x;
        band->m_rememberedY = band->m_y;
        band->m_rememberedWidth = band->m_width;
    }
}

// The value starts at min, until Create sets a default and the same starting value.
YEqBandDoubleParameter::YEqBandDoubleParameter(double min, double max, const YString& format)
    : YEqBandParameter<YParameterDouble>(YValueReference<double>(min), min, max)
{
    if (format.Length() > 0)
        Value().SetFormat(format);
}

EqBandWidthParameter::EqBandWidthParameter() : YEqBandDoubleParameter(0.0, 1.0, YString()) {}

YString EqBandWidthParameter::FormatNormalized(double normalized) const
{
    const YValueDouble& v = Value();
    // With the range 0..1 the scaled result is the width itself. A width of 0.0016, whose fourth
    // root is 0.2, shows as 20 - 19.95 x 0.2 = 16.01; a wider band shows a smaller factor.
    const double width = v.GetMin() + (v.GetMax() - v.GetMin()) * v.CurveFromNormalized(normalized);
    return YFormatter(YString::FromLiteral("{0;.2}")).ArgDouble(EqBand::WidthToQ(width)).GetResult();
}

double EqBandWidthParameter::ParseNormalized(const YString& text) const
{
    return Value().ToNormalized(EqBand::QToWidth(text.ToDouble()));
}

bool YEqBandSwitchParameter::SetNormalized(double normalized)
{
    const bool changed = YParameterSwitch::SetNormalized(normalized);
    // OnChanged runs for a real change alone, whereas the rebuild mark below follows a repeated
    // write as well.
    if (changed)
        OnChanged(normalized);
    YEqBandChange::MarkRebuild(m_equalizer, this);
    return changed;
}

YEqBandChoiceParameter::YEqBandChoiceParameter()
    : YParameterChoice(YValueReference<int32_t>(0), EqBand::s_typeNames, EqBand::kTypeCount)
{
}

YEqBandChoiceParameter::YEqBandChoiceParameter(const char* const* items, int32_t count)
    : YParameterChoice(YValueReference<int32_t>(0), items, count)
{
}

bool YEqBandChoiceParameter::SetNormalized(double normalized)
{
    const bool changed = YParameterChoice::SetNormalized(normalized);
    // Once bound, the index is written straight into the band's m_type, which the design reads, so
    // the mark is what makes a new type take effect.
    YEqBandChange::MarkRebuild(m_equalizer, this);
    return changed;
}

// A negative harmonics depth flips the sign of the gain from one harmonic to the next. The spacing
// starts at 1 semitone, so within this range successive harmonics rise in frequency.
YEqBandParameters::YEqBandParameters()
    : frequency(YEqGraph::kMinX, YEqGraph::kMaxX, YString()),
      gain(YEqGraph::kMinY, YEqGraph::kMaxY, YString(YValueDouble::kDecibelFormat)),
      harmonics(-1.0, 1.0, YString()),
      harmonicsSemitones(1.0, 48.0, YString("{0.2}"))
{
}

YString YEqBandParameterSet::NumberedName(const char* label, const YString& number)
{
    YString text(label);
    text.Append(YString::FromLiteral(" ").Ref());
    text.Append(number.Ref());
    return text;
}

void YEqBandParameterSet::Create(YEqGraph& equalizer, const YString& prefix)
{
    m_equalizer = &equalizer;
    if (prefix.Length() > 0)
        m_prefix = prefix;
    // A negative band count makes no records. The records are appended to m_bands and Bind pairs
    // them with bands by index, so Create is to run once per set.
    const int32_t count = std::max(equalizer.m_bandCount, 0);
    for (int32_t n = 1; n <= count; ++n)
    {
        auto record = std::make_unique<YEqBandParameters>();
        YString number;
        number.FromInteger(n, 10, 1, u' ');
        auto name = [](YParameter& parameter, const char* text) {
            parameter.SetShortName(YString(text));
            parameter.SetFlag(YParameter::kShortName, true);
        };
        YEqBandParameters& r = *record;
        r.enable.Init(nullptr, Suffixed("Enable", number), Suffixed("Enable", number), YString(), false, false);
        name(r.enable, "Enable");
        // The bands are spread evenly in log frequency with a gap at both ends, as in CreateBands.
        // With 5 bands the step is 3 / 6 = 0.5, so band 1 gets 1.801 (about 63 Hz) and band 3 gets
        // 2.801 (about 632 Hz).
        const double frequency = YEqGraph::kMinX + n * (YEqGraph::kMaxX - YEqGraph::kMinX) / (count + 1);
        struct Real
        {
            YEqBandDoubleParameter* parameter;
            const char* text;
            double value;
        };
        // The "Q" entry takes a width, not a quality factor, because the parameter's value is the
        // width and only its text is converted.
        const Real reals[] = {{&r.frequency, "Frequency", frequency},
                              {&r.gain, "Gain", 0.0},
                              {&r.q, "Q", EqBand::kDefaultWidth},
                              {&r.harmonics, "Harmonics", 0.0},
                              {&r.harmonicsSemitones, "Harmonics semitones", 12.0}};
        for (const Real& real : reals)
        {
            real.parameter->Value().SetDefault(real.value);
            real.parameter->Value().Reference().Set(real.value);
            real.parameter->Init(nullptr, Suffixed(real.text, number), Suffixed(real.text, number), YString());
            name(*real.parameter, real.text);
            real.parameter->m_equalizer = &equalizer;
        }
        r.harmonics.Value().SetIncrements(0.00025, 0.0025);
        r.type.Init(nullptr, Suffixed("Type", number), Suffixed("Type", number), YString(), 0);
        name(r.type, "Type");
        r.enable.m_equalizer = &equalizer;
        r.type.m_equalizer = &equalizer;
        // The record sits on the heap, so pointers to its parameters, such as those BandParameter
        // returns, stay valid when the vector grows.
        m_bands.push_back(std::move(record));
    }
}

void YEqBandParameterSet::Bind()
{
    if (m_equalizer == nullptr)
        return;
    // The two lists are sized at different times; the smaller count keeps both indexes in range.
    const std::size_t count = std::min(m_bands.size(), m_equalizer->m_bands.size());
    for (std::size_t i = 0; i < count; ++i)
    {
        YEqBandParameters& r = *m_bands[i];
        EqBand& band = *m_equalizer->m_bands[i];
        r.enable.Reference().Bind(&band.m_enabled);
        r.enable.Reference().m_changed = 1;
        auto bind = [](YEqBandDoubleParameter& p, double* value, double* applied) {
            p.Value().Reference().Bind(value);
            p.Value().SetChanged(1);
            p.BindApplied(applied);
        };
        bind(r.frequency, &band.m_x, &band.m_rememberedX);
        bind(r.gain, &band.m_y, &band.m_rememberedY);
        bind(r.q, &band.m_width, &band.m_rememberedWidth);
        // Value and applied value share one field here, since the design reads the harmonics
        // without a remembered copy.
        bind(r.harmonics, &band.m_harmonicsDepth, &band.m_harmonicsDepth);
        bind(r.harmonicsSemitones, &band.m_harmonicsSemitones, &band.m_harmonicsSemitones);
        r.type.Value().Reference().Bind(&band.m_type);
        r.type.Value().SetChanged(1);
    }
}
