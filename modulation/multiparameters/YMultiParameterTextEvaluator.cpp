/*
 * Turns a text template with formulas in braces into display text, and typed text back into a
 * number. CompileTemplate cuts the placeholders out and keeps their parsed formulas, and
 * RenderTemplate evaluates them and puts the results back, so a template must be compiled before
 * it is rendered. Both directions share one expression table and its two bound variables, which
 * are set before each round of evaluation.
 */
#include "modulation/multiparameters/YMultiParameterTextEvaluator.h"

#include "foundation/core/YException.h"
#include "foundation/format/YValueTexts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace
{

/// Kinds of a placeholder, in the order of the keywords that name them (0: a plain number).
const char* const kKindKeywords[] = {"percents", "volume", "panorama", "time", "phase",
                                     "frequency", "note", "cents", "noteandcents"};

// The lengths are compared first, because the comparison covers only a's length and would accept a
// longer b that starts with a.
bool SameText(const YString& a, const YString& b) noexcept
{
    return a.Length() == b.Length() && a.CompareNoCase(0, b, 0, a.Length()) == 0;
}

/// The value with a fixed number of decimals (0 to 10), '.' as the decimal point.
YString FixedText(double value, int32_t decimals)
{
    if (decimals < 10)
    {
        YString text;
        text.FromDouble(value, static_cast<int8_t>(decimals));
        return text;
    }
    // The longest finite double needs 309 digits, a sign, a point and 10 decimals, 321 characters
    // in all, so 400 is enough.
    char digits[400];
    const auto written = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    YString text;
    text.AssignAscii(std::string(digits, written.ptr).c_str());
    return text;
}

// The decimals count only for a plain number. The three note and cents kinds raise the value to at
// least 1, since a frequency of zero or below has no pitch.
YString FormatKind(int32_t kind, int32_t decimals, double value)
{
    switch (kind)
    {
    case 1:
        return FormatPercent(value);
    case 2:
        return AmplitudeToDecibelText(value);
    case 3:
        return PanToText(value);
    case 4:
        return FormatTimeMs(value);
    case 5:
        return PhaseToText(value);
    case 6:
        return FrequencyToText(value);
    case 7:
        return FrequencyToNoteText(std::max(value, 1.0));
    case 8:
        return FrequencyToCentsText(std::max(value, 1.0));
    case 9:
        return FrequencyToNoteAndCentsText(std::max(value, 1.0));
    default:
        return FixedText(value, decimals);
    }
}

} // namespace

// The table is given the addresses of m_x and m_rate, so formulas read whatever these members hold
// when evaluated. The binding comes before any formula is parsed.
YMultiParameterTextEvaluator::YMultiParameterTextEvaluator()
{
    m_table.BindVariable(YString::FromLiteral("x"), &m_x);
    m_table.BindVariable(YString::FromLiteral("SR"), &m_rate);
}

YMultiParameterTextEvaluator::~YMultiParameterTextEvaluator() = default;

void YMultiParameterTextEvaluator::CompileTemplate(const YString& text)
{
    // m_compiled tells a first call with an empty text from a repeated one. It is set before
    // parsing, so a template that failed is not parsed again on every call and its message stays.
    if (m_compiled && SameText(text, m_template))
        return;
    m_compiled = true;
    m_template = text;
    m_items.Clear();
    std::u16string rest = text.ToStdU16();
    try
    {
        for (;;)
        {
            // Each pass removes one placeholder, so the search can start from the front again.
            // "Gain {x*24-12;1} dB" leaves "Gain  dB" with position 5 and the formula "x*24-12;1".
            const std::size_t open = rest.find(u'{');
            if (open == std::u16string::npos)
                break;
            const std::size_t close = rest.find(u'}', open + 1);
            if (close == std::u16string::npos)
                throw YException(YString(), YString::FromLiteral("Missing '}'"), 0);
            std::u16string formula = rest.substr(open + 1, close - open - 1);
            rest.erase(open, close - open + 1);
            auto item = std::make_unique<Item>();
            item->position = static_cast<int32_t>(open);
            const std::size_t semicolon = formula.find(u';');
            if (semicolon != std::u16string::npos)
            {
                const std::u16string format = formula.substr(semicolon + 1);
                formula.erase(semicolon);
                const bool numeric = std::all_of(format.begin(), format.end(),
                                                 [](char16_t c) { return (c >= u'0' && c <= u'9') || c == u'-'; });
                // An empty format counts as numeric and gives 0 decimals, whereas a placeholder
                // without ";" keeps the initial 2.
                if (numeric)
                {
                    // An optional "-" and digits: that many decimals, held to 0..10.
                    int32_t decimals = 0;
                    std::size_t i = !format.empty() && format[0] == u'-' ? 1 : 0;
                    const bool negative = i == 1;
                    // The cap at 1000 keeps a long run of digits from overflowing; the clamp below
                    // then makes "25" 10 and "-3" 0.
                    for (; i < format.size() && format[i] >= u'0' && format[i] <= u'9'; ++i)
                        decimals = std::min(decimals * 10 + (format[i] - u'0'), 1000);
                    item->decimals = std::clamp(negative ? -decimals : decimals, 0, 10);
                }
                else
                {
                    // A word that matches no keyword leaves kind 0, a plain number with 2
                    // decimals.
                    const YString keyword(format);
                    for (int32_t k = 0; k < static_cast<int32_t>(std::size(kKindKeywords)); ++k)
                        if (SameText(keyword, YString::FromLiteral(kKindKeywords[k])))
                            item->kind = k + 1;
                }
            }
            item->expression = m_table.Parse(YString(formula));
            m_items.Add(std::move(item));
        }
    }
    catch (const YException& e)
    {
        // Placeholders parsed before the failure are dropped too, so RenderTemplate returns the
        // message unchanged.
        m_items.Clear();
        m_text = e.Message();
        return;
    }
    // The last placeholder is filled first, so the earlier positions stay where they were.
    std::reverse(m_items.begin(), m_items.end());
    m_text = YString(rest);
}

YString YMultiParameterTextEvaluator::RenderTemplate(double x, double sampleRate)
{
    if (m_items.Count() == 0)
        return m_text;
    m_x = x;
    m_rate = sampleRate;
    std::u16string text = m_text.ToStdU16();
    // The items run from last to first. In "{x}{SR}" both positions are 0: the rate goes in first
    // and x is then inserted before it.
    for (const std::unique_ptr<Item>& item : m_items)
    {
        const double value = m_table.Evaluate(*item->expression);
        const std::u16string inserted = FormatKind(item->kind, item->decimals, value).ToStdU16();
        const std::size_t at = std::min(static_cast<std::size_t>(item->position), text.size());
        text.insert(at, inserted);
    }
    return YString(text);
}

double YMultiParameterTextEvaluator::ToValue(const YString& formula, const YString& text, double sampleRate)
{
    if (!m_toValueCompiled || !SameText(formula, m_toValueText))
    {
        m_toValueCompiled = true;
        m_toValueText = formula;
        // Cleared before parsing, so a failed formula leaves no older one in use. The failed text
        // is remembered and not tried again until it changes.
        m_toValue.reset();
        try
        {
            m_toValue = m_table.Parse(formula);
        }
        catch (const YException&)
        {
            // A formula that does not parse is ignored: the typed number stands.
        }
    }
    // A text that reads as no finite number ("nan", "inf", "1e400") counts as 0, as in the
    // other value modes; so does a formula whose result is not a number.
    double number = text.ToDouble();
    if (!std::isfinite(number))
        number = 0.0;
    // Without a formula the number is returned as typed and is not held to 0..1.
    if (!m_toValue)
        return number;
    m_x = number;
    m_rate = sampleRate;
    const double value = m_table.Evaluate(*m_toValue);
    // With the formula "(x+12)/24", a typed 6 gives 0.75 and a typed 20 is held to 1. NaN is
    // handled apart because std::clamp would return it.
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}
