/*
 * Turns the text of a formula into a tree of nodes and evaluates that tree against a list of
 * variables. Parse strips the blanks and hands one shared ParseState to ParseSubexpression, which
 * calls itself for parentheses and function arguments and keeps an operand and an operator stack
 * per level. Reduce moves entries from those stacks into tree nodes by precedence. Variable nodes
 * hold an index into the entries, so the variables must be added before Parse and keep their
 * places while the tree is in use.
 */
#include "parameters/expressions/YExpression.h"

#include "foundation/core/YException.h"
#include "foundation/format/YFormatter.h"
#include "foundation/text/YTextCompare.h"
#include "parameters/expressions/YExpressionOperator.h"
#include "parameters/expressions/detail/YExpressionNodes.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{

// Closes the operator stack at the end of a subexpression: every row binds at least this tight.
constexpr int32_t kEndPrecedence = 65535;

// Names must be lower case here, because EqualsNoCase lowers the token but not the table name.
struct NamedConstant
{
    const char* m_name;
    double m_value;
};

constexpr NamedConstant kConstants[] = {
    {"pi", 3.141592653589793},
    {"e", 2.718281828459045},
    {"ln2", 0.6931471805599453},
    {"sqrt2", 1.4142135623730951},
};

bool IsDigit(char16_t c) noexcept
{
    return c >= u'0' && c <= u'9';
}

bool IsLetter(char16_t c) noexcept
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// An operator token runs up to the next character that can begin an operand or a new operator.
bool EndsOperatorToken(char16_t c) noexcept
{
    return IsDigit(c) || IsLetter(c) || c == u'!' || c == u'(' || c == u'-' || c == u',';
}

// Token against a table name, 'A'-'Z' case ignored (and nothing else, so that no accented sign
// reads as an operator).
bool EqualsNoCase(const YString& token, const char* name) noexcept
{
    int32_t i = 0;
    for (; name[i] != 0; ++i)
    {
        if (i >= token.Length() || LowerAscii(token[i]) != static_cast<char16_t>(name[i]))
            return false;
    }
    // Rejects a token that merely starts with the name, such as "pix" against "pi".
    return i == token.Length();
}

[[noreturn]] void Fail(const char* format, YStringRef text)
{
    throw YException(YString(), YFormatter(YString::FromLiteral(format)).Arg(text), YException::kGeneral);
}

} // namespace

// Shared by all levels of one Parse call, so a nested level moves the position for its caller too.
// The text is held by reference and must outlive the state.
struct YExpression::ParseState
{
    const YString& m_text; ///< the text without blanks, quoted by every message
    int32_t m_position;
    int32_t m_nesting; ///< subexpressions open at the moment
    bool m_closed;     ///< the subexpression read last ended on a "," or ")" of its own
};

struct YExpression::Operand
{
    std::unique_ptr<YExpressionNode> m_node;
    int32_t m_depth; ///< levels of the subtree, 1 for a leaf
};

// The stacks of one subexpression. A fresh pair per level keeps operators outside a parenthesis
// from taking operands inside it. The operand nodes are owned, the operator rows are not.
struct YExpression::ParseFrame
{
    std::vector<Operand> m_operands;
    std::vector<const YExpressionOperator*> m_operators;
};

YExpression::YExpression() noexcept = default;

YExpression::~YExpression() = default;

// An unbound entry reads through a pointer to its own m_value. That pointer goes stale when the
// array moves its storage, so each method here that adds, resizes or reserves entries ends with
// this pass.
void YExpression::RepointOwnValues() noexcept
{
    for (Entry& entry : m_entries)
    {
        if (entry.m_bound == 0)
            entry.m_source = &entry.m_value;
    }
}

YExpression::Entry& YExpression::AddVariable(const YString& name, double value)
{
    const int32_t index = m_entries.Count();
    // Room first, so that the name and the entry are added together or not at all.
    if (m_entries.Capacity() <= index)
        m_entries.SetCapacity(decltype(m_entries)::CapacityFor(index + 1));
    if (m_names.Capacity() <= index)
        m_names.SetCapacity(YStringArray::CapacityFor(index + 1));
    m_names.Add(name);
    m_entries.Add(Entry{value, nullptr, 0});
    RepointOwnValues();
    // The reference holds only until the entries are next resized or moved.
    return m_entries[index];
}

// The number is read through the pointer, not copied, so it must outlive the binding. With null
// the variable stays unbound and reads its own 0.
void YExpression::BindVariable(const YString& name, const double* number)
{
    Entry& entry = AddVariable(name, 0.0);
    if (number != nullptr)
    {
        entry.m_source = number;
        entry.m_bound = 1;
    }
}

void YExpression::SetVariableCount(int32_t n)
{
    n = std::max(n, 0);
    const int32_t old = m_entries.Count();
    m_names.SetCount(n);
    m_entries.SetCount(n);
    for (int32_t i = old; i < n; ++i)
        m_entries[i] = Entry{0.0, nullptr, 0};
    RepointOwnValues();
}

// Not a pure reservation: a list longer than n is also cut to n.
void YExpression::ReserveVariables(int32_t n)
{
    n = std::max(n, 0);
    m_entries.SetCapacity(decltype(m_entries)::CapacityFor(n));
    if (m_entries.Count() > n)
        m_entries.SetCount(n);
    if (m_names.Count() > n)
        m_names.SetCount(n);
    RepointOwnValues();
}

void YExpression::ClearVariables() noexcept
{
    m_entries.Clear();
    m_names.Clear();
}

// The first match wins, so a later variable with the same name is never reached by name.
int32_t YExpression::FindVariable(YStringRef name) const noexcept
{
    for (int32_t i = 0; i < m_names.Count(); ++i)
    {
        if (CompareNoCase(m_names[i], name) == 0)
            return i;
    }
    return -1;
}

// An infinite or not-a-number result becomes 0. Only the final result is tested here, not the
// values inside the tree.
double YExpression::Evaluate(const YExpressionNode& root) const noexcept
{
    const double value = root.Evaluate(*this);
    return std::isfinite(value) ? value : 0.0;
}

std::unique_ptr<YExpressionNode> YExpression::Parse(const YString& source) const
{
    YString text(source);
    // Blanks go before the length test and do not separate tokens: "1 2" reads as 12.
    text.RemoveWhitespace();
    if (text.Length() > kMaxLength)
        throw YException(YString(), YString::FromLiteral("Expression is too long."), YException::kGeneral);
    ParseState state{text, 0, 0, false};
    Operand root = ParseSubexpression(state);
    // A "," or ")" at the top level ends the text early, also as its last character.
    if (state.m_position < text.Length() || state.m_closed)
        Fail("Expression '{0}' terminated before ending.", text);
    return std::move(root.m_node);
}

// Builds nodes while the top operator binds at least as tightly as precedence; a smaller number
// binds tighter. Equal precedence reduces too, which makes operators left-associative: in "8-3-2"
// the second "-" first turns 8-3 into a node, so the result is 3, not 7.
void YExpression::Reduce(const ParseState& state, ParseFrame& frame, bool pushing, int32_t precedence)
{
    while (!frame.m_operators.empty() && frame.m_operators.back()->m_precedence <= precedence)
    {
        const YExpressionOperator& row = *frame.m_operators.back();
        const int32_t count = static_cast<int32_t>(frame.m_operands.size());
        if (count < row.m_arity)
        {
            // A prefix operator still waiting for its operand stays on the stack.
            if (pushing && row.m_arity < 2)
                return;
            throw YException(YString(),
                             YFormatter(YString::FromLiteral("Not enough arguments for '{0}' in '{1}'."))
                                 .Arg(YString::FromLiteral(row.m_name))
                                 .Arg(state.m_text),
                             YException::kGeneral);
        }
        // The operands were pushed left to right, so children[0] is the leftmost. The pointer is
        // valid only until the resize below, hence the nodes are moved out first.
        Operand* const children = frame.m_operands.data() + (count - row.m_arity);
        int32_t depth = 0;
        for (int32_t i = 0; i < row.m_arity; ++i)
            depth = std::max(depth, children[i].m_depth);
        // Long chains count as well as parentheses: leaves have depth 1, "8-3" has 2 and "8-3-2"
        // has 3.
        if (++depth > kMaxDepth)
            Fail("Expression '{0}' is nested too deeply.", state.m_text);

        std::unique_ptr<YExpressionNode> node;
        if (row.m_arity == 1)
            node = std::make_unique<YExpressionUnary>(row, std::move(children[0].m_node));
        else if (row.m_arity == 2)
            node = std::make_unique<YExpressionBinary>(row, std::move(children[0].m_node), std::move(children[1].m_node));
        else
            node = std::make_unique<YExpressionTernary>(row, std::move(children[0].m_node), std::move(children[1].m_node),
                                                        std::move(children[2].m_node));
        frame.m_operands.resize(static_cast<size_t>(count - row.m_arity));
        frame.m_operators.pop_back();
        frame.m_operands.push_back(Operand{std::move(node), depth});
    }
}

YExpression::Operand YExpression::ParseSubexpression(ParseState& state) const
{
    // Limits the recursion of the parser itself, before any node exists; the depth test in Reduce
    // limits the finished tree. No decrement is needed on a throw, as the state ends with Parse.
    if (++state.m_nesting > kMaxDepth)
        Fail("Expression '{0}' is nested too deeply.", state.m_text);

    const YString& text = state.m_text;
    const int32_t length = text.Length();
    int32_t& position = state.m_position;
    ParseFrame frame;
    // Set after an operator, where an operand is expected: a "-" there may begin a number.
    bool afterOperator = false;
    bool closed = false;

    while (position < length)
    {
        const char16_t c = text[position];
        if (c == u',' || c == u')')
        {
            ++position;
            closed = true;
            break;
        }
        if (c == u'(')
        {
            ++position;
            frame.m_operands.push_back(ParseSubexpression(state));
            afterOperator = false;
            continue;
        }
        // text[length] reads the terminator, so looking one past a final "-" is safe.
        if (IsDigit(c) || (c == u'-' && afterOperator && IsDigit(text[position + 1])))
        {
            const int32_t start = position;
            if (c == u'-')
                ++position;
            while (position < length && (IsDigit(text[position]) || text[position] == u'.'))
                ++position;
            if (position < length && (text[position] == u'e' || text[position] == u'E'))
            {
                // An exponent needs its sign: 1e+5, not 1e5.
                const char16_t sign = text[position + 1];
                // A number followed directly by "e" is taken as an exponent, never as the
                // constant, so "2e" fails here. At the end of the text the sign read is the
                // terminator.
                if (sign != u'+' && sign != u'-')
                    throw YException("Invalid floating point number.", YException::kGeneral);
                position += 2;
                while (position < length && IsDigit(text[position]))
                    ++position;
            }
            const double value = text.Mid(start, position - start).ToDouble();
            frame.m_operands.push_back(Operand{std::make_unique<YExpressionConstant>(value), 1});
            afterOperator = false;
            continue;
        }

        const int32_t start = position++;
        if (IsLetter(c))
        {
            while (position < length && (IsLetter(text[position]) || IsDigit(text[position])))
                ++position;
        }
        else
        {
            // The first character is taken unconditionally, so "!" or "-" can start a token though
            // either would end one: "<=" stays whole, while "!!" gives two tokens.
            while (position < length && !EndsOperatorToken(text[position]))
                ++position;
        }
        const YString token = text.Mid(start, position - start);

        if (IsLetter(c))
        {
            // Constants are tried first, then operator and function rows, then variables. A
            // variable named "e" or "pi" can therefore not be reached from a formula.
            const NamedConstant* constant = nullptr;
            for (const NamedConstant& candidate : kConstants)
            {
                if (EqualsNoCase(token, candidate.m_name))
                    constant = &candidate;
            }
            if (constant != nullptr)
            {
                frame.m_operands.push_back(Operand{std::make_unique<YExpressionConstant>(constant->m_value), 1});
                afterOperator = false;
                continue;
            }
        }

        int32_t rowIndex = -1;
        for (int32_t i = 0; i < YExpressionOperator::kCount; ++i)
        {
            if (!EqualsNoCase(token, YExpressionOperator::Row(i).m_name))
                continue;
            // The prefix "-" and "!" only where an operand is expected; otherwise the binary "-".
            if (i <= YExpressionOperator::kNot && !frame.m_operands.empty() && !afterOperator)
                continue;
            // In "3-2" the prefix row is skipped and the search goes on to the binary "-". A
            // leading "-2" takes the prefix row over the constant 2, whereas "-2" after another
            // operator was already read above as one number.
            rowIndex = i;
            break;
        }

        if (rowIndex < 0)
        {
            // An unknown name or sign is no error: it reads as 0.
            const int32_t variable = FindVariable(token);
            if (variable >= 0)
                frame.m_operands.push_back(Operand{std::make_unique<YExpressionVariable>(variable), 1});
            else
                frame.m_operands.push_back(Operand{std::make_unique<YExpressionConstant>(0.0), 1});
            afterOperator = false;
            continue;
        }

        const YExpressionOperator& row = YExpressionOperator::Row(rowIndex);
        // Must run before the push, so that the operators to the left take their operands before
        // this one joins the stack.
        Reduce(state, frame, true, row.m_precedence);
        if (row.m_arity > 0)
            frame.m_operators.push_back(&row);
        if (rowIndex >= YExpressionOperator::kFirstFunction && rowIndex <= YExpressionOperator::kLastFunction)
        {
            if (position >= length || text[position] != u'(')
                Fail("Invalid function in '{0}'.", text);
            ++position;
            // Each argument runs up to its "," or ")"; the function then waits like a prefix operator.
            for (int32_t i = 0; i < row.m_arity; ++i)
                frame.m_operands.push_back(ParseSubexpression(state));
            afterOperator = false;
        }
        else
        {
            afterOperator = true;
        }
    }

    // Here a missing operand is always an error, also for a prefix operator: "1-" ends in the "Not
    // enough arguments" message.
    Reduce(state, frame, false, kEndPrecedence);
    if (frame.m_operands.empty())
        Fail("Expression '{0}' is empty.", text);
    // Operands left side by side have no operator to join them: "2(3)" ends with two and fails
    // here.
    if (frame.m_operands.size() > 1)
        Fail("Expression '{0}' could not be completely parsed.", text);
    --state.m_nesting;
    // Written last, over what nested levels left: "(1-2)" ends with false at the top level, while
    // "1-2)" ends with true and is refused by Parse even though the whole text was consumed.
    state.m_closed = closed;
    return std::move(frame.m_operands.front());
}
