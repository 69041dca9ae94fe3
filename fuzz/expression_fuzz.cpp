// Expression texts from arbitrary bytes. Link and multiparameter expressions come from state chunks
// and presets, so the parser reads outside data: every input must end in a tree or in one of the
// parser's YException messages, never in a crash, a stack overflow or a leak, and the value that
// reaches a parameter is always finite.
#include "fuzz/FuzzSupport.h"
#include "foundation/core/YException.h"
#include "parameters/expressions/YExpression.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace
{

bool HasEnd(const YString& text, const std::u16string& end)
{
    const std::u16string units = text.ToStdU16();
    return units.size() >= end.size() && units.compare(units.size() - end.size(), end.size(), end) == 0;
}

// The message is one of the parser's, quoting the text without its blanks.
bool IsParserMessage(const YString& message, const YString& compact)
{
    const std::u16string text = compact.ToStdU16();
    const std::u16string expression = u"Expression '" + text;
    const char16_t* const endings[] = {u"' is empty.", u"' could not be completely parsed.",
                                       u"' terminated before ending.", u"' is nested too deeply."};
    for (const char16_t* ending : endings)
    {
        if (message.ToStdU16() == expression + ending)
            return true;
    }
    if (message.ToStdU16() == u"Invalid function in '" + text + u"'.")
        return true;
    if (message == "Invalid floating point number.")
        return true;
    const std::u16string units = message.ToStdU16();
    return units.starts_with(u"Not enough arguments for '") && HasEnd(message, u"' in '" + text + u"'.");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte picks the text form and the value of x; the rest is the text.
    if (size == 0 || size > 65536)
        return 0;
    const uint8_t mode = data[0];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const YString text = TextFromBytes(bytes, (mode & 1) != 0);

    double x = (mode >> 1) / 64.0 - 0.5;
    double p1 = 0.25;
    YExpression expression;
    expression.BindVariable(YString::FromLiteral("x"), &x);
    expression.BindVariable(YString::FromLiteral("p1"), &p1);
    expression.AddVariable(YString::FromLiteral("mp1"), 0.75);

    std::unique_ptr<YExpressionNode> root;
    try
    {
        root = expression.Parse(text);
    }
    catch (const YException& e)
    {
        YString compact(text);
        compact.RemoveWhitespace();
        BRV_FUZZ_CHECK(e.Code() == 0);
        BRV_FUZZ_CHECK(IsParserMessage(e.Message(), compact));
        return 0;
    }
    BRV_FUZZ_CHECK(root != nullptr);
    for (int i = 0; i < 3; ++i)
    {
        BRV_FUZZ_CHECK(std::isfinite(expression.Evaluate(*root)));
        x = -x * 3.0 + 0.125;
    }
    return 0;
}
