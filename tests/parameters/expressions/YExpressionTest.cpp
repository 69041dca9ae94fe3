/*
 * Parses expression texts into node trees and evaluates them against a table of named variables,
 * covering grouping, functions, names, failure messages, size bounds, random draws and
 * allocations. Parse hands the caller a tree, which needs a YExpression again at evaluation
 * because variable values stay in the table. A node's own Evaluate returns the raw result, while
 * YExpression::Evaluate turns a result that is not finite into 0. The fixture binds x to one of
 * its members, so a test changes x by plain assignment.
 */
#include "parameters/expressions/YExpression.h"

#include "foundation/core/YException.h"
#include "foundation/core/YGlobalRandom.h"
#include "parameters/expressions/YExpressionOperator.h"
#include "tests/detail/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <string>


namespace
{

constexpr double kPi = 3.141592653589793;
constexpr double kE = 2.718281828459045;

YString Text(const char* text)
{
    return YString(text);
}

struct ValueCase
{
    const char* m_text;
    double m_expected;
};

// A table with x bound to an external number and y holding its own value, as owners set them up.
class YExpressionTest : public ::testing::Test
{
protected:
    YExpressionTest()
    {
        m_expression.BindVariable(YString::FromLiteral("x"), &m_x);
        m_expression.AddVariable(YString::FromLiteral("y"), 2.0);
    }

    // Uses the node's own Evaluate, so an infinite or NaN result reaches the comparison and fails
    // it instead of passing for an expected 0.
    double Value(const char* text)
    {
        const std::unique_ptr<YExpressionNode> root = m_expression.Parse(Text(text));
        EXPECT_NE(root, nullptr);
        return root->Evaluate(m_expression);
    }

    // The message of the exception the text throws, after checking its code and context.
    std::string Failure(const std::string& text)
    {
        try
        {
            m_expression.Parse(YString(text.c_str()));
        }
        catch (const YException& e)
        {
            EXPECT_EQ(e.Code(), 0) << text;
            EXPECT_TRUE(e.Context().IsEmpty()) << text;
            // Each UTF-16 unit is cut to one char, which is exact for the ASCII texts used here.
            const std::u16string units = e.Message().ToStdU16();
            return std::string(units.begin(), units.end());
        }
        ADD_FAILURE() << "no exception for " << text;
        return {};
    }

    // Every case of the table evaluates to its value.
    template <size_t N> void ExpectValues(const ValueCase (&cases)[N])
    {
        // The tolerance is absolute up to a magnitude of 1 and relative above it: 1/0 is expected
        // as 1e10 and may be off by 0.01.
        for (const ValueCase& c : cases)
            EXPECT_NEAR(Value(c.m_text), c.m_expected, 1e-12 * std::max(1.0, std::abs(c.m_expected))) << c.m_text;
    }

    // Declared before m_expression, which refers to it: members are destroyed in reverse order, so
    // the bound number outlives the table.
    double m_x = 3.0;
    YExpression m_expression;
};

// Grouping: tighter precedence first, equal precedences from the left, prefix operators tightest.
const ValueCase kPrecedenceCases[] = {
    {"1+2*3", 7.0},
    {"(1+2)*3", 9.0},
    {"2*3^2", 18.0},
    {"2^3^2", 64.0},
    {"1-2-3", -4.0},
    {"8/4/2", 1.0},
    {"2+7%4", 5.0},
    {"2*7%4", 6.0},
    {"-2^2", 4.0},
    {"-x^2", 9.0},
    {"2^-1", 0.5},
    {"!0+1", 2.0},
    {"!!5", 1.0},
    {"--3", 3.0},
    {"2--3", 5.0},
    {"2*-3", -6.0},
    {"2*-x", -6.0},
    {"-(2+1)", -3.0},
    {"1+2<4", 1.0},
    {"1<2==1", 1.0},
    {"1||0&&0", 0.0},
    {"0&&0||1", 1.0},
    {"1==1&&2==2", 1.0},
    {"sqr(3)^2", 81.0},
    {"max(1,2)*3", 6.0},
    {"max(1,2*3)", 6.0},
    {"-max(1,2)", -2.0},
    {"2^max(1,2)", 4.0},
    {"1+1?2:3", 2.0},
    {"1?2:3", 2.0},
    {"0?2:3", 3.0},
    {"x>2?x*2:0", 6.0},
    {"1?0:1?5:6", 6.0},
    {"(1+2", 3.0},
    {"((1+2)*(3+4", 21.0},
    {"2 3", 23.0},
};

// A divisor too close to 0 is replaced by 1e-10 with its sign kept, so 1/0 is 1e10 and 1/-1e-11 is
// -1e10. Comparisons treat numbers 1e-11 apart as equal: 1<1+1e-11 is false, 1<=1-1e-11 is true,
// and 0.1+0.2==0.3 holds although the doubles differ.
const ValueCase kNumberCases[] = {
    {"1e-5", 0.00001},
    {"1E+2", 100.0},
    {"1.5e+1", 15.0},
    {"0.25", 0.25},
    {"-1e+3*1", -1000.0},
    {"pi", kPi},
    {"PI", kPi},
    {"e", kE},
    {"ln2", 0.6931471805599453},
    {"Sqrt2", 1.4142135623730951},
    {"1/0", 1e10},
    {"1/-1e-11", -1e10},
    {"7%3", 1.0},
    {"0.1+0.2==0.3", 1.0},
    {"1<1+1e-11", 0.0},
    {"1<=1-1e-11", 1.0},
    {"2!=2", 0.0},
    {"2!=3", 1.0},
    {"1>0.5", 1.0},
    {"0.5>1", 0.0},
    {"1>=1", 1.0},
    {"1&&2", 1.0},
    {"1&&0", 0.0},
    {"0||0", 0.0},
    {"0||3", 1.0},
    {"1^^1", 0.0},
    {"1^^0", 1.0},
};

// Several rows fix edge behaviour. With swapped bounds the first one wins, so limit(0.5,1,0) is 1.
// Halves round upwards, so 2.5 gives 3 and -2.5 gives -2. Logarithms hold their argument to at
// least 1e-10, which makes log10(-1) equal -10. ffrom01 runs logarithmically from 20 to 20000, so
// 0.5 gives sqrt(20*20000), about 632.46. inv(0) is a true infinity, unlike 1/0, and its arc
// tangent is pi/2.
const ValueCase kFunctionCases[] = {
    {"max(1,2)", 2.0},
    {"MAX(4,2)", 4.0},
    {"min(2,1)", 1.0},
    {"limit(5,0,1)", 1.0},
    {"limit(-1,0,1)", 0.0},
    {"limit(0.5,1,0)", 1.0},
    {"to01(5,0,10)", 0.5},
    {"to01(20,0,10)", 1.0},
    {"to01(-5,0,10)", 0.0},
    {"from01(0.5,10,20)", 15.0},
    {"from01(2,10,20)", 20.0},
    {"tom11(5,0,10)", 0.0},
    {"tom11(10,0,10)", 1.0},
    {"fromm11(0,10,20)", 15.0},
    {"fromm11(-3,10,20)", 10.0},
    {"sqrt(16)", 4.0},
    {"sqrt(-4)", 0.0},
    {"sqr(-3)", 9.0},
    {"abs(-2)", 2.0},
    {"exp(0)", 1.0},
    {"sin(pi/2)", 1.0},
    {"cos(0)", 1.0},
    {"tan(pi/4)", 1.0},
    {"sinh(0)", 0.0},
    {"cosh(0)", 1.0},
    {"tanh(0)", 0.0},
    {"inv(4)", 0.25},
    {"asin(1)", kPi / 2},
    {"acos(1)", 0.0},
    {"atan(1)", kPi / 4},
    {"ln(e)", 1.0},
    {"ln(0)", std::log(1e-10)},
    {"log10(1000)", 3.0},
    {"log10(-1)", -10.0},
    {"log(8,2)", 3.0},
    {"sgn(-3)", -1.0},
    {"sgn(0)", 0.0},
    {"sgn(2)", 1.0},
    {"floor(-1.5)", -2.0},
    {"ceil(1.2)", 2.0},
    {"round(2.5)", 3.0},
    {"round(-2.5)", -2.0},
    {"f01(20)", 0.0},
    {"f01(20000)", 1.0},
    {"f01(1)", 0.0},
    {"ffrom01(0.5)", 632.4555320336759},
    {"ffrom01(0)", 20.0},
    {"ffrom01(2)", 20000.0},
    {"todb(0.5)", -6.020599913279624},
    {"fromdb(-6)", 0.5011872336272722},
    {"fromdb(todb(2))", 2.0},
    {"atan(inv(0))", kPi / 2},
    {"sin(x)^2+cos(x)^2", 1.0},
};

// Names: variables by name without regard to case and accents; unknown names and signs read 0.
const ValueCase kNameCases[] = {
    {"x", 3.0},
    {"X", 3.0},
    {"y*x", 6.0},
    {"Y", 2.0},
    {"foo", 0.0},
    {"x y", 0.0},
    {"sin x", 0.0},
    {"$", 0.0},
    {"x-($)", 3.0}, // an operator token runs on through ")", so "$)" is one unknown sign
    {"**", 0.0},
};

} // namespace

// Some groupings differ from common habit. Powers group from the left, so 2^3^2 is (2^3)^2 = 64,
// and a minus sign binds before the power, so -2^2 is 4. % binds tighter than *, so 2*7%4 is 2*3 =
// 6. && and || share one level: 1||0&&0 is (1||0)&&0 = 0. Chained choices group from the left as
// well: 1?0:1?5:6 is (1?0:1)?5:6, which is 0?5:6 = 6. Closing parentheses missing at the end are
// accepted.
TEST_F(YExpressionTest, PrecedenceAndAssociativity)
{
    ExpectValues(kPrecedenceCases);
}

TEST_F(YExpressionTest, NumbersConstantsComparisonsAndLogic)
{
    ExpectValues(kNumberCases);
    // Unlike division, % does not keep the divisor's sign: 0 and -2 both become 1e-10. The
    // remainder is then smaller than 1e-10, so it is compared exactly.
    EXPECT_EQ(Value("7%0"), std::fmod(7.0, 1e-10));
    EXPECT_EQ(Value("5%-2"), std::fmod(5.0, 1e-10));
}

TEST_F(YExpressionTest, Functions)
{
    ExpectValues(kFunctionCases);
}

// Blanks vanish before names are read, so "x y" is the one unknown name xy, and "sin x" is the
// name sinx and not a call.
TEST_F(YExpressionTest, Names)
{
    ExpectValues(kNameCases);
}

TEST_F(YExpressionTest, EveryParseFailureHasItsMessage)
{
    struct FailureCase
    {
        const char* m_text;
        const char* m_message;
    };
    // Messages quote the text without its blanks, so "1 +  " appears as '1+'. A missing argument
    // is reported as an empty expression. + has no prefix form, so "+5" lacks an operand. An
    // exponent needs its sign: 1e5 fails where 1E+2 parses. A surplus ")" is an error, although a
    // missing one at the end is not.
    const FailureCase cases[] = {
        {"", "Expression '' is empty."},
        {"()", "Expression '()' is empty."},
        {"sin()", "Expression 'sin()' is empty."},
        {"max(1)", "Expression 'max(1)' is empty."},
        {"2+", "Not enough arguments for '+' in '2+'."},
        {"+5", "Not enough arguments for '+' in '+5'."},
        {"1 +  ", "Not enough arguments for '+' in '1+'."},
        {"-", "Not enough arguments for '-' in '-'."},
        {"x||", "Not enough arguments for '||' in 'x||'."},
        {"1:2", "Not enough arguments for ':' in '1:2'."},
        {"limit(1,2)", "Expression 'limit(1,2)' is empty."},
        {"1,2", "Expression '1,2' terminated before ending."},
        {"1)", "Expression '1)' terminated before ending."},
        {"2x", "Expression '2x' could not be completely parsed."},
        {"(1)(2)", "Expression '(1)(2)' could not be completely parsed."},
        {"1?2", "Expression '1?2' could not be completely parsed."},
        {"sin+1", "Invalid function in 'sin+1'."},
        {"sin", "Invalid function in 'sin'."},
        {"1e5", "Invalid floating point number."},
        {"2e", "Invalid floating point number."},
    };
    for (const FailureCase& c : cases)
        EXPECT_EQ(Failure(c.m_text), c.m_message) << c.m_text;
}

TEST_F(YExpressionTest, DeepNestingIsRejectedBeforeTheStackIs)
{
    const int32_t limit = YExpression::kMaxDepth;
    // Puts n openings before the inner text and n closings after it: with "max(1,", "2", ")" and n
    // = 2 the result is max(1,max(1,2)).
    const auto nested = [](const std::string& open, const std::string& inner, const std::string& close, int32_t n) {
        std::string text;
        for (int32_t i = 0; i < n; ++i)
            text += open;
        text += inner;
        for (int32_t i = 0; i < n; ++i)
            text += close;
        return text;
    };

    // Parentheses, function arguments, prefix operators and long left-grouped chains all count.
    const std::string deep[] = {
        nested("(", "1", ")", 2 * limit),
        nested("sin(", "x", ")", limit + 100),
        nested("-", "x", "", 2 * limit),
        nested("!", "x", "", limit + 1),
        nested("", "1", "+1", 2 * limit),
        nested("(", "1", ")+1", limit),
        nested("max(1,", "2", ")", limit + 1),
    };
    // These texts have to stay within kMaxLength as well, because a text that is too long fails
    // with a different message.
    for (const std::string& text : deep)
        EXPECT_EQ(Failure(text), "Expression '" + text + "' is nested too deeply.") << text.substr(0, 40);

    // Just inside the bound parses and evaluates.
    EXPECT_EQ(Value(nested("(", "x", ")", limit - 1).c_str()), 3.0);
    EXPECT_EQ(Value(nested("-", "1", "", limit - 1).c_str()), -1.0); // the literal -1 under 254 negations
    // The chain holds the inner 1 and one more for each of its limit - 1 additions, so its sum
    // equals the limit.
    EXPECT_EQ(Value(nested("", "1", "+1", limit - 1).c_str()), limit);
}

TEST_F(YExpressionTest, LongTextsAreRejectedSoNoTreeOutgrowsTheBound)
{
    // A balanced sum stays shallow, so only its length bounds the work of each evaluation:
    // level k is "(" level k-1 "+" level k-1 ")", 2^k ones, 2^(k+2) - 3 characters.
    const auto balanced = [](int32_t levels) {
        std::string text = "1";
        for (int32_t k = 0; k < levels; ++k)
            text = "(" + text + "+" + text + ")";
        return text;
    };
    ASSERT_EQ(balanced(10).size(), 4093u);
    ASSERT_LE(static_cast<int32_t>(balanced(10).size()) + 3, YExpression::kMaxLength);
    EXPECT_EQ(Value(balanced(10).c_str()), 1024.0);
    EXPECT_EQ(Value((balanced(10) + "+x").c_str()), 1027.0); // x is 3; 4095 characters
    // One more level doubles the work and makes 8189 characters. The run of 2^20 parentheses
    // breaks both bounds and gets the length message, so length is judged before nesting.
    EXPECT_EQ(Failure(balanced(11)), "Expression is too long.");
    EXPECT_EQ(Failure(std::string(1 << 20, '(')), "Expression is too long.");
    // Blanks do not count.
    std::string spaced;
    // A blank before each character makes 8186 characters, far beyond the rejected length if
    // blanks counted, yet 4093 remain after they are dropped.
    for (const char c : balanced(10))
        spaced += std::string(" ") + c;
    EXPECT_EQ(Value(spaced.c_str()), 1024.0);
}

TEST_F(YExpressionTest, ResultsThatAreNotFiniteReadAsZero)
{
    // Infinity and NaN both occur here: 1e+400 exceeds the range of a double, asin(2) lies outside
    // the function's domain, and a negative base has no real result for a fractional exponent such
    // as 1/3.
    const char* texts[] = {"inv(0)", "asin(2)", "-inv(0)", "(-8)^(1/3)", "exp(1000)", "1e+400", "x*inv(0)"};
    for (const char* text : texts)
    {
        const std::unique_ptr<YExpressionNode> root = m_expression.Parse(Text(text));
        // The raw result must be non-finite first; otherwise the 0 on the next line would say
        // nothing about the replacement.
        EXPECT_FALSE(std::isfinite(root->Evaluate(m_expression))) << text;
        EXPECT_EQ(m_expression.Evaluate(*root), 0.0) << text;
    }
    // A variable that reads NaN or infinity, too.
    m_x = std::numeric_limits<double>::quiet_NaN();
    const std::unique_ptr<YExpressionNode> root = m_expression.Parse(Text("x+1"));
    EXPECT_EQ(m_expression.Evaluate(*root), 0.0);
    // The same tree gives 0.5+1 = 1.5 once x is a number again, so no trace of the NaN stays in
    // it.
    m_x = 0.5;
    EXPECT_EQ(m_expression.Evaluate(*root), 1.5);
}

TEST_F(YExpressionTest, VariablesAreReadAtEachEvaluation)
{
    // The reference points at an entry of the table, whose storage can move as it grows, so
    // nothing is added while z is in use.
    YExpression::Entry& z = m_expression.AddVariable(YString::FromLiteral("z"), 1.0);
    const std::unique_ptr<YExpressionNode> root = m_expression.Parse(Text("x*10+Z"));
    EXPECT_EQ(root->Evaluate(m_expression), 31.0);
    // A number bound from outside and a value held by the entry are both read afresh: 0.5*10+4 =
    // 9.
    m_x = 0.5;
    z.m_value = 4.0;
    EXPECT_EQ(root->Evaluate(m_expression), 9.0);
}

TEST_F(YExpressionTest, NamesMatchWithoutCaseAndAccentsFirstMatchWins)
{
    YExpression expression;
    expression.AddVariable(YString(u"Caf\u00E9"), 1.0);
    expression.AddVariable(YString::FromLiteral("cafe"), 2.0);
    // The parser reads only ASCII letters into a name; the stored name matches ignoring accents.
    EXPECT_EQ(expression.Evaluate(*expression.Parse(Text("CAFE"))), 1.0);
    // Constants are found before the table and variables.
    expression.AddVariable(YString::FromLiteral("pi"), 5.0);
    EXPECT_EQ(expression.Evaluate(*expression.Parse(Text("pi"))), kPi);
    // A name added after parsing is not seen by the tree.
    const std::unique_ptr<YExpressionNode> root = expression.Parse(Text("later"));
    // Names are resolved while parsing, so an owner has to add its variables first or parse the
    // text again, as the last line does.
    expression.AddVariable(YString::FromLiteral("later"), 7.0);
    EXPECT_EQ(expression.Evaluate(*root), 0.0);
    EXPECT_EQ(expression.Evaluate(*expression.Parse(Text("later"))), 7.0);
}

TEST_F(YExpressionTest, TableGrowsBeyondItsInlineRoom)
{
    YExpression expression;
    double external[40];
    for (int32_t i = 0; i < 40; ++i)
    {
        external[i] = 100.0 + i;
        YString name = YString::FromLiteral("v");
        YString number;
        number.FromInteger(i, 10, 0, u' ');
        name.Append(number);
        // Even names read the outside numbers and odd names their own values, so v16 gives 116 and
        // v17 gives 17. Both kinds have to survive each move of the storage.
        if (i % 2 == 0)
            expression.BindVariable(name, &external[i]);
        else
            expression.AddVariable(name, i);
    }
    EXPECT_EQ(expression.VariableCount(), 40);
    // Entries that own their value read it after every move of the storage.
    const std::unique_ptr<YExpressionNode> root = expression.Parse(Text("v0+v1+v16+v17+v39"));
    EXPECT_EQ(expression.Evaluate(*root), 100.0 + 1.0 + 116.0 + 17.0 + 39.0);
    expression.ReserveVariables(100);
    EXPECT_EQ(expression.Evaluate(*root), 273.0);
    // A smaller reservation also drops entries: 17 keeps v0 to v16, so v17 and v39 read 0 and the
    // sum falls from 273 to 217. The tree parsed earlier stays usable throughout.
    expression.ReserveVariables(17);
    EXPECT_EQ(expression.VariableCount(), 17);
    EXPECT_EQ(expression.Evaluate(*root), 100.0 + 1.0 + 116.0);
    expression.ReserveVariables(2);
    EXPECT_EQ(expression.Evaluate(*root), 101.0);

    // A tree whose variables were cleared away reads them as 0.
    expression.ClearVariables();
    EXPECT_EQ(expression.VariableCount(), 0);
    EXPECT_EQ(expression.Evaluate(*root), 0.0);
}

TEST_F(YExpressionTest, SetVariableCountKeepsNamesBesideEntries)
{
    YExpression expression;
    expression.AddVariable(YString::FromLiteral("a"), 3.0);
    // Raising the count adds entries without names that read 0 and are reached by index alone.
    expression.SetVariableCount(20);
    EXPECT_EQ(expression.VariableCount(), 20);
    for (int32_t i = 1; i < 20; ++i)
        EXPECT_EQ(expression.ReadVariable(i), 0.0);
    expression.GetEntry(19).m_value = 9.0;
    EXPECT_EQ(expression.ReadVariable(19), 9.0);
    // b is appended after the unnamed entries, and its name still has to lead to its own entry:
    // 3*4 = 12, with entry 19 keeping its 9.
    expression.AddVariable(YString::FromLiteral("b"), 4.0);
    EXPECT_EQ(expression.Evaluate(*expression.Parse(Text("a*b"))), 12.0);
    EXPECT_EQ(expression.ReadVariable(19), 9.0);
    // Cutting the table to one entry takes b's name away with its value, so b is unknown on the
    // next parse and a+b is 3+0.
    expression.SetVariableCount(1);
    EXPECT_EQ(expression.Evaluate(*expression.Parse(Text("a+b"))), 3.0);
    // A negative count is taken as 0.
    expression.SetVariableCount(-3);
    EXPECT_EQ(expression.VariableCount(), 0);
    double bound = 2.0;
    // A variable bound to a null pointer reads 0, so n+m is 0+2.
    expression.BindVariable(YString::FromLiteral("n"), nullptr);
    expression.BindVariable(YString::FromLiteral("m"), &bound);
    EXPECT_EQ(expression.Evaluate(*expression.Parse(Text("n+m"))), 2.0);
}

TEST_F(YExpressionTest, RandDrawsRightOperandFirst)
{
    // Repeats the draw that rand makes: it advances the state, keeps the 32 bits from bit 16 up
    // and scales them by 2^32 - 1. The one pattern that would give exactly 1 gives 0 instead, so
    // results stay below 1.
    const auto draw = [](uint64_t& state) {
        state = YGlobalRandom::Advance(state);
        const uint32_t top = static_cast<uint32_t>(state >> 16);
        return top == 0xffffffffu ? 0.0 : top / 4294967295.0;
    };
    const std::unique_ptr<YExpressionNode> root = m_expression.Parse(Text("rand(1)-rand(10)"));
    const uint64_t seed = 0x123456789abcull;
    YGlobalRandom::SetState(seed);
    uint64_t state = seed;
    // The expected draws stand in separate statements because C++ leaves the order of operands
    // within one subtraction open, and here the right one has to come first.
    const double right = 10.0 * draw(state);
    const double left = draw(state);
    EXPECT_EQ(root->Evaluate(m_expression), left - right);
    EXPECT_EQ(YGlobalRandom::State(), state);

    // The choice evaluates every child, from the last to the first.
    const std::unique_ptr<YExpressionNode> choice = m_expression.Parse(Text("rand(1)?rand(2):rand(3)"));
    YGlobalRandom::SetState(seed);
    state = seed;
    const double c = 3.0 * draw(state);
    const double b = 2.0 * draw(state);
    const double a = draw(state);
    // A condition counts as true from a magnitude of 1e-10 on. The state check below shows that
    // the branch not chosen used up a random number too, so the generator moves three steps
    // whichever branch wins.
    EXPECT_EQ(choice->Evaluate(m_expression), std::abs(a) >= 1e-10 ? b : c);
    EXPECT_EQ(YGlobalRandom::State(), state);
}

// The table's order is part of its contract, as rows are addressed by fixed index. Both minus
// signs share a name and are told apart by arity: row 0 is the prefix form, row 3 the one with two
// operands.
TEST(YExpressionOperatorTest, TableRows)
{
    const YExpressionOperator* rows = YExpressionOperator::Table();
    EXPECT_STREQ(rows[0].m_name, "-");
    EXPECT_EQ(rows[0].m_arity, 1);
    EXPECT_STREQ(rows[3].m_name, "-");
    EXPECT_EQ(rows[3].m_arity, 2);
    EXPECT_STREQ(rows[48].m_name, "||");
    EXPECT_STREQ(rows[YExpressionOperator::kChoiceSeparator].m_name, "?");
    EXPECT_EQ(rows[YExpressionOperator::kChoiceSeparator].m_arity, 0);
    EXPECT_STREQ(rows[51].m_name, ":");
    for (int32_t i = 0; i < YExpressionOperator::kCount; ++i)
    {
        const YExpressionOperator& row = rows[i];
        // Functions occupy one unbroken run of rows, so a function added outside the two bounds
        // would fail here.
        const bool function = i >= YExpressionOperator::kFirstFunction && i <= YExpressionOperator::kLastFunction;
        EXPECT_EQ(row.m_function, function ? 1 : 0) << i;
        if (function)
        {
            EXPECT_EQ(row.m_precedence, 10) << i;
        }
        // A row fills just the evaluator slot that matches its arity; the choice separator with
        // arity 0 has none.
        EXPECT_EQ(row.m_evaluate1 != nullptr, row.m_arity == 1) << i;
        EXPECT_EQ(row.m_evaluate2 != nullptr, row.m_arity == 2) << i;
        EXPECT_EQ(row.m_evaluate3 != nullptr, row.m_arity == 3) << i;
    }
}

TEST_F(YExpressionTest, EvaluationNeverAllocates)
{
    if (!YAllocationCounter::Available())
        GTEST_SKIP() << "allocations are only observed under the address sanitizer";

    // The three extra places are for the trees parsed after the loop; another tree there needs a
    // larger number.
    std::unique_ptr<YExpressionNode> trees[std::size(kFunctionCases) + 3];
    size_t count = 0;
    for (const ValueCase& c : kFunctionCases)
        trees[count++] = m_expression.Parse(Text(c.m_text));
    trees[count++] = m_expression.Parse(Text("rand(x)+x*y?limit(x,0,1):from01(x,0.1,0.9)"));
    trees[count++] = m_expression.Parse(Text("inv(0)"));
    trees[count++] = m_expression.Parse(Text("1?0:1?5:6"));

    // All parsing is finished by now, since building a tree allocates and would be counted. Both
    // ways of evaluating run inside the counted section.
    YAllocationCounter::Start();
    double sum = 0.0;
    for (int round = 0; round < 3; ++round)
    {
        for (size_t i = 0; i < count; ++i)
        {
            m_x = 0.1 * round;
            sum += m_expression.Evaluate(*trees[i]);
            sum += trees[i]->Evaluate(m_expression);
        }
    }
    EXPECT_EQ(YAllocationCounter::Stop(), 0);
    // The raw inv(0) makes the sum infinite, which is allowed; only NaN fails.
    EXPECT_FALSE(std::isnan(sum));

    // The hook does see allocations.
    YAllocationCounter::Start();
    const std::unique_ptr<YExpressionNode> parsed = m_expression.Parse(Text("x+1"));
    // Without this check, a counter that stays at 0 would let the test pass unnoticed.
    EXPECT_GT(YAllocationCounter::Stop(), 0);
}
