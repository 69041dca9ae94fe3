#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/text/YString.h"
#include "parameters/expressions/YExpression.h"

#include <cstdint>
#include <memory>

/// One "p" or "mp" variable of a link expression: where its name stands in the text, which link
/// target ("p") or multiparameter ("mp") it reads, and the number it reads, which the expression's
/// variable table is bound to.
struct YLinkVariable
{
    int32_t start = 0;  ///< position of the name in the text
    int32_t length = 0; ///< length of the name
    int32_t index = -1; ///< the number after the name minus 1; -1 without digits
    int32_t isMp = 0;   ///< 1 for "mp", 0 for "p"
    double value = 0.0; ///< what the variable reads
};

/// The compiled expression of a parameter link: the variable table ("x" first, then one entry per
/// distinct p/mp variable of the text), the variables, the input x, the text it was compiled from
/// and the tree. "none" marks a state with no usable expression (the text was "x", or compiling
/// failed). Not synchronised: the link serialises every use under its lock.
class YLinkExpression
{
public:
    YLinkExpression() = default;
    YLinkExpression(const YLinkExpression&) = delete;
    YLinkExpression& operator=(const YLinkExpression&) = delete;

    /// Compiles text: trimmed of characters up to code 32 and lower-cased, "x" gives none; else the
    /// p/mp variables are collected and bound and the text parsed. A text that does not parse
    /// throws the evaluator's `YException` and leaves the state none with its old text.
    void Compile(const YString& text);

    /// The tree's value for the input x; 0 without a usable expression. Always finite.
    /// Audio thread; never allocates, never waits.
    double Evaluate(double x) noexcept
    {
        if (m_none != 0 || !m_tree)
            return 0.0;
        m_x = x;
        return m_expression.Evaluate(*m_tree);
    }

    /// True when there is no usable expression.
    bool IsNone() const noexcept { return m_none != 0 || !m_tree; }
    /// The text the state was last compiled from, as given.
    const YString& GetText() const noexcept { return m_text; }
    /// The variables in order of first appearance.
    YArray<YLinkVariable>& Variables() noexcept { return m_variables; }
    const YArray<YLinkVariable>& Variables() const noexcept { return m_variables; }

private:
    /// Collects the p/mp variables of a lower-cased text, each (index, kind) pair once.
    void ScanVariables(const YString& text);

    YExpression m_expression;
    YArray<YLinkVariable> m_variables;
    double m_x = 0.0;
    YString m_text;
    std::unique_ptr<YExpressionNode> m_tree;
    uint8_t m_none = 1;
};
