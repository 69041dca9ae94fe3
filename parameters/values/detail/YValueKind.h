#pragma once

#include "foundation/format/YValueTexts.h"
#include "foundation/text/YTextCompare.h"
#include "kernels/YKernels.h"
#include "parameters/values/YValue.h"
#include "parameters/values/detail/YValueMath.h"
#include "platform/primitives/YVec.h"

#include <cmath>
#include <memory>

// The building blocks of the kinds of real values: a curve, a text form and a popup editor, put
// together over a base class by YValueKind, and an end text added by YValueEndText.

/// A typed number in one of units (`ReadTypedNumber`), or not-a-number when the text is refused: the
/// text forms below answer not-a-number for a text they do not read.
inline double TypedNumberOrNaN(const YString& text, std::initializer_list<YTypedUnit> units)
{
    double number = 0.0;
    return ReadTypedNumber(text, units, number) ? number : NAN;
}

/// The identity curve: the kind keeps its base's curve and fine step.
struct YCurveIdentity
{
    static constexpr bool kIdentity = true;
    static double To(double f) noexcept { return f; }
    static double From(double n) noexcept { return n; }
    static void FromDoubles(double*, int32_t) noexcept {}
    static void FromFloats(float*, int32_t) noexcept {}
};

/// sqrt(f) on the way to the knob, n x n back.
struct YCurveSqrt
{
    static constexpr bool kIdentity = false;
    static double To(double f) noexcept { return std::sqrt(f); }
    static double From(double n) noexcept { return n * n; }
    static void FromDoubles(double* v, int32_t n) noexcept { YVec::Multiply(v, v, v, n); }
    static void FromFloats(float* v, int32_t n) noexcept { YVec::Square(v, v, n); }
};

/// As YCurveSqrt, with negative fractions taken as 0.
struct YCurveSqrtNonNegative : YCurveSqrt
{
    static double To(double f) noexcept { return std::sqrt(f > 0.0 ? f : 0.0); }
};

/// sqrt(sqrt(f)) on the way to the knob, (n x n) x (n x n) back.
struct YCurveFourthRoot
{
    static constexpr bool kIdentity = false;
    static double To(double f) noexcept { return std::sqrt(std::sqrt(f)); }
    static double From(double n) noexcept { return (n * n) * (n * n); }
    static void FromDoubles(double* v, int32_t n) noexcept { YKernels::FourthPowerDouble(v, v, n); }
    static void FromFloats(float* v, int32_t n) noexcept { YKernels::FourthPower(v, v, n); }
};

/// No text form of its own: the kind keeps its base's number texts.
struct YTextByFormat
{
    static constexpr bool kOwnText = false;
    static YString Format(double) { return YString(); }
    static double Parse(const YString&) { return 0.0; }
};

/// Percent of a fraction; typed numbers are percent.
struct YTextPercent
{
    static constexpr bool kOwnText = true;
    static YString Format(double v) { return FormatPercent(v); }
    static double Parse(const YString& t) { return TypedNumberOrNaN(t, {{"", 0.01}, {"%", 0.01}}); }
};

/// Milliseconds of seconds; typed numbers are milliseconds, or seconds with "s".
struct YTextTimeMs
{
    static constexpr bool kOwnText = true;
    static YString Format(double v) { return FormatTimeMs(v); }
    static double Parse(const YString& t) { return TypedNumberOrNaN(t, {{"", 0.001}, {"ms", 0.001}, {"s", 1.0}}); }
};

/// Hz or kHz; typed numbers are Hz, or kHz when the text says so.
struct YTextFrequency
{
    static constexpr bool kOwnText = true;
    static YString Format(double v) { return FrequencyToText(v); }
    static double Parse(const YString& t) { return TextToFrequency(t); }
};

/// Decibels of the square of the number; typed numbers are decibels.
struct YTextGainSqrt
{
    static constexpr bool kOwnText = true;
    static YString Format(double g) { return AmplitudeToDecibelText(g * g); }
    static double Parse(const YString& t)
    {
        // "silence" is what the display shows for no signal.
        if (CompareNoCase(t, YString::FromLiteral("silence")) == 0)
            return 0.0;
        const double db = TypedNumberOrNaN(t, {{"", 1.0}, {"dB", 1.0}});
        return std::sqrt(std::exp(db * YValueMath::kDecibelToLn));
    }
};

/// No popup editor and no tap input.
struct YPopupNone
{
    static constexpr bool kOwnPopup = false;
};

/// The tempo-sync popup; a tapped interval becomes the time.
struct YPopupSync
{
    static constexpr bool kOwnPopup = true;
    static int32_t Kind(double, double) noexcept { return YValue::kSyncPopup; }
    /// The number a tapped interval sets, or not-a-number when it sets none.
    static double FromInterval(double seconds) noexcept { return seconds; }
};

/// The note-to-frequency popup, only over a range that meets 20..20000 Hz; a tapped interval
/// longer than 1e-10 s becomes its frequency.
struct YPopupNote
{
    static constexpr bool kOwnPopup = true;
    static int32_t Kind(double min, double max) noexcept
    {
        return max > 20.0 && min < 20000.0 ? YValue::kNoteToFrequencyPopup : YValue::kNoPopup;
    }
    static double FromInterval(double seconds) noexcept { return seconds > 1e-10 ? 1.0 / seconds : NAN; }
};

/// The curve part of a kind over Base: Curve's operations replace the base's, and the fine step
/// is normalised.
template <class Base, class Curve, bool Identity = Curve::kIdentity> class YValueCurveOver : public Base
{
public:
    using Base::Base;

    bool StepFine(int32_t n) override { return this->StepNormalizedFine(n); }
    double CurveToNormalized(double fraction) const override { return Curve::To(fraction); }
    double CurveFromNormalized(double normalized) const override { return Curve::From(normalized); }
    void CurveFromNormalizedDoubles(double* values, int32_t count) const override { Curve::FromDoubles(values, count); }
    void CurveFromNormalizedFloats(float* values, int32_t count) const override { Curve::FromFloats(values, count); }
};

/// The identity curve overrides nothing: the base's curve and fine step stay the value's own, so a
/// caller that knows the base's operations answers them in place.
template <class Base, class Curve> class YValueCurveOver<Base, Curve, true> : public Base
{
public:
    using Base::Base;
};

/// A kind of real value over Base (a `YValueDouble` or a class derived from it): Curve replaces the
/// curve operations and makes the fine step normalised, Text replaces the display and typed texts,
/// Popup the popup editor and the tap input. Policies that bring nothing keep the base's operations.
template <class Base, class Curve, class Text, class Popup> class YValueKind : public YValueCurveOver<Base, Curve>
{
public:
    using YValueCurveOver<Base, Curve>::YValueCurveOver;

    YString FormatDisplayText() const override
    {
        if constexpr (Text::kOwnText)
            return Text::Format(this->Get());
        else
            return Base::FormatDisplayText();
    }
    bool ReadDisplayText(const YString& text, double& number) const override
    {
        if constexpr (Text::kOwnText)
        {
            // A refused text (not-a-number) writes nothing rather than the default.
            const double typed = Text::Parse(text);
            if (std::isnan(typed))
                return false;
            number = typed;
            return true;
        }
        else
            return Base::ReadDisplayText(text, number);
    }
    int32_t GetEditorPopup() const override
    {
        if constexpr (Popup::kOwnPopup)
            return Popup::Kind(this->m_min, this->m_max);
        else
            return Base::GetEditorPopup();
    }
    bool SetFromInterval(double seconds) override
    {
        if constexpr (Popup::kOwnPopup)
        {
            const double number = Popup::FromInterval(seconds);
            if (std::isnan(number))
                return false;
            this->WriteChangedClamped(number, this->Get());
            return true;
        }
        else
            return Base::SetFromInterval(seconds);
    }
    YString FormatNormalized(double normalized) const override
    {
        if constexpr (Text::kOwnText)
            return Text::Format(this->NumberAt(normalized));
        else
            return Base::FormatNormalized(normalized);
    }
    double ParseNormalized(const YString& text) const override
    {
        if constexpr (Text::kOwnText)
            return this->ToNormalized(this->Safe(Text::Parse(text)));
        else
            return Base::ParseNormalized(text);
    }
};

/// A kind with an end text shown instead of the number at one end of the range: at max when AtMax,
/// else at min. The end text typed (case ignored) sets that end.
template <class Base, bool AtMax> class YValueEndText : public Base
{
public:
    using Base::Base;

    /// The text shown at the end of the range (the modules set "Off").
    const YCompactString& GetEndText() const noexcept { return m_endText; }
    void SetEndText(const YString& text) { m_endText = text; }

    YString FormatDisplayText() const override
    {
        const double v = this->Get();
        const bool atEnd = AtMax ? this->m_max <= v + YValueMath::kTolerance : v <= this->m_min + YValueMath::kTolerance;
        return atEnd ? YString(m_endText) : Base::FormatDisplayText();
    }
    bool ReadDisplayText(const YString& text, double& number) const override
    {
        if (!IsEndText(text))
            return Base::ReadDisplayText(text, number);
        number = AtMax ? this->m_max : this->m_min;
        return true;
    }
    YString FormatNormalized(double normalized) const override
    {
        const bool atEnd =
            AtMax ? normalized + YValueMath::kTolerance >= 1.0 : normalized <= YValueMath::kTolerance;
        return atEnd ? YString(m_endText) : Base::FormatNormalized(normalized);
    }

private:
    bool IsEndText(const YString& text) const { return !m_endText.IsEmpty() && CompareNoCase(text, m_endText) == 0; }

    YCompactString m_endText;
};
