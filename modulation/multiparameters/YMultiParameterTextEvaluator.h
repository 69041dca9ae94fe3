#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/text/YString.h"
#include "parameters/expressions/YExpression.h"

#include <cstdint>
#include <memory>

/// The text template and the text-to-value formula of a macro control's "Expression" value
/// mode: a template such as "Gain {x*24-12;1} dB" whose braces hold formulas over "x" (the value
/// shown, normalised) and "SR" (the processing rate), each with an optional format after ";"
/// (a number of decimals, or one of the keywords percents, volume, panorama, time, phase,
/// frequency, note, cents, noteandcents), and a formula that turns a typed number "x" back into
/// a normalised value. Both are compiled again only when their text changed (ignoring case).
///
/// Not synchronised: the owner serialises every call (its display and parse busy flags).
class YMultiParameterTextEvaluator
{
public:
    YMultiParameterTextEvaluator();
    ~YMultiParameterTextEvaluator();
    YMultiParameterTextEvaluator(const YMultiParameterTextEvaluator&) = delete;
    YMultiParameterTextEvaluator& operator=(const YMultiParameterTextEvaluator&) = delete;

    /// Compiles the template when it differs from the last one: the placeholders are cut out and
    /// parsed; a failure ("Missing '}'" or the parser's message) leaves no placeholder and the
    /// message as the text shown.
    void CompileTemplate(const YString& text);
    /// The template's text for the normalised value x at the rate: every placeholder's formula
    /// evaluated, formatted by its kind and inserted where its "{" stood.
    YString RenderTemplate(double x, double sampleRate);
    /// The normalised value of a typed text: the number read from it through the formula text
    /// (compiled again when it changed), held to 0..1; without a usable formula the number itself.
    double ToValue(const YString& formula, const YString& text, double sampleRate);

private:
    /// One placeholder of the template.
    struct Item
    {
        std::unique_ptr<YExpressionNode> expression;
        int32_t position = 0;
        int32_t decimals = 2;
        int32_t kind = 0;
    };

    /// The expression table with its two variables "x" and "SR", bound to m_x and m_rate.
    YExpression m_table;
    double m_x = 0.0;
    double m_rate = 0.0;
    bool m_compiled = false;
    YString m_template;
    YString m_text;
    YArray<std::unique_ptr<Item>> m_items;
    bool m_toValueCompiled = false;
    YString m_toValueText;
    std::unique_ptr<YExpressionNode> m_toValue;
};
