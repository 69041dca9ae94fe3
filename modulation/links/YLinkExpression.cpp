#include "modulation/links/YLinkExpression.h"

namespace
{
// Characters after a "p" that may hold its number: an optional '-' and digits within them.
constexpr int32_t kNumberWindow = 4;

bool IsDigit(char16_t c) noexcept
{
    return c >= u'0' && c <= u'9';
}
} // namespace

void YLinkExpression::Compile(const YString& text)
{
    YString lowered = text;
    lowered.TrimLeft();
    lowered.TrimRight();
    lowered.MakeLower();
    if (lowered == "x")
    {
        m_tree.reset();
        m_none = 1;
        m_expression.ClearVariables();
        m_variables.Clear();
        m_text = text;
        return;
    }

    m_expression.ClearVariables();
    m_variables.Clear();
    // Until the new tree is installed the state has no usable expression: a failed parse leaves it
    // so, with the old text, and the next compilation tries the new text again.
    m_tree.reset();
    m_none = 1;
    ScanVariables(lowered);

    // The variable table binds the addresses of the value fields: the list does not change again
    // until the next compilation.
    m_expression.ReserveVariables(m_variables.Count() + 1);
    m_expression.BindVariable(YString::FromLiteral("x"), &m_x);
    for (YLinkVariable& variable : m_variables)
        m_expression.BindVariable(lowered.Mid(variable.start, variable.length), &variable.value);

    m_tree = m_expression.Parse(lowered);
    m_none = 0;
    m_text = text;
}

void YLinkExpression::ScanVariables(const YString& text)
{
    const int32_t length = text.Length();
    int32_t i = 0;
    while (i < length)
    {
        if (text[i] != u'p')
        {
            ++i;
            continue;
        }
        // Read an optional '-' and the digits after it, all within the window after the "p".
        const int32_t windowEnd = i + 1 + kNumberWindow < length ? i + 1 + kNumberWindow : length;
        int32_t j = i + 1;
        bool negative = false;
        if (j < windowEnd && text[j] == u'-')
        {
            negative = true;
            ++j;
        }
        int32_t number = 0;
        int32_t digits = 0;
        while (j < windowEnd && IsDigit(text[j]))
        {
            number = number * 10 + (text[j] - u'0');
            ++digits;
            ++j;
        }
        int32_t read = digits > 0 ? j - (i + 1) : 0;

        YLinkVariable variable;
        variable.isMp = i > 0 && text[i - 1] == u'm' ? 1 : 0;
        variable.start = i - variable.isMp;
        variable.length = 1 + variable.isMp + read;
        variable.index = digits > 0 ? (negative ? -number : number) - 1 : -1;

        bool known = false;
        for (const YLinkVariable& other : m_variables)
            if (other.index == variable.index && other.isMp == variable.isMp)
                known = true;
        if (!known)
            m_variables.Add(variable);
        i += 1 + read;
    }
}
