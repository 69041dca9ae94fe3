/*
 * Holds the arithmetic of the expression language as one constant table that pairs tokens with a
 * precedence and a plain function on doubles. Tree nodes keep pointers to its rows and call the
 * evaluator matching their arity, with operands already computed. The functions keep no state of
 * their own; only rand depends on something outside its operands, the global generator. Several
 * guard against zero or negative input, and what still comes out infinite or NaN passes up the
 * tree until YExpression::Evaluate reads the final result as 0.
 */
#include "parameters/expressions/YExpressionOperator.h"

#include "foundation/core/YGlobalRandom.h"

#include <cmath>

namespace
{

constexpr double kTiny = YExpressionOperator::kTolerance;

// Axis of the frequency functions: 20 Hz to 20 kHz on a logarithmic 0..1 scale.
// kFrequencyScale = 1 / ln(1000), kFrequencyOffset = ln(20) / ln(1000).
constexpr double kFrequencyScale = 0.14476482730108395;
// Subtracted after scaling, so 20 Hz lands on 0: for 200 Hz, ln(200) * kFrequencyScale is about
// 0.767, and minus the offset gives 1/3.
constexpr double kFrequencyOffset = 0.4336766652213271;
constexpr double kLnRange = 6.907755278982137;  // ln(1000)
constexpr double kLn20 = 2.995732273553991;     // ln(20)
constexpr double kLn20000 = 9.903487552536127;  // ln(20000)
// 20 / ln(10) and its inverse: gain factor to decibels and back.
constexpr double kToDecibels = 8.685889638065037;
constexpr double kFromDecibels = 0.11512925464970228;

// NaN fails the comparison and so counts as false.
bool IsTrue(double a) noexcept
{
    return std::abs(a) >= kTiny;
}

double Lower(double a, double b) noexcept
{
    return a < b ? a : b;
}

double Higher(double a, double b) noexcept
{
    return a > b ? a : b;
}

// The operand order matters for NaN: Lower(NaN, 1.0) returns its second argument, so NaN clamps to
// 1 and does not pass through.
double Clamp01(double a) noexcept
{
    return Higher(Lower(a, 1.0), 0.0);
}

// Logarithms read their argument as at least the tolerance, so 0 and negatives stay finite.
double GuardedLn(double a) noexcept
{
    return std::log(a < kTiny ? kTiny : a);
}

double Negate(double a) noexcept { return -a; }
double Not(double a) noexcept { return IsTrue(a) ? 0.0 : 1.0; }
double Add(double a, double b) noexcept { return a + b; }
double Subtract(double a, double b) noexcept { return a - b; }
double Multiply(double a, double b) noexcept { return a * b; }

double Divide(double a, double b) noexcept
{
    // The divisor keeps its sign but never gets closer to zero than the tolerance, so 1/0 gives
    // 1e10 and not infinity; a zero of either sign counts as positive.
    if (std::abs(b) < kTiny)
        b = b < 0.0 ? -kTiny : kTiny;
    return a / b;
}

// A negative base with a fractional exponent gives NaN.
double Power(double a, double b) noexcept { return std::pow(a, b); }
// The result takes the sign of a: -7 % 3 gives -1. A zero or negative divisor is replaced by the
// tolerance.
double Modulo(double a, double b) noexcept { return std::fmod(a, b > kTiny ? b : kTiny); }
double Max(double a, double b) noexcept { return a > b ? a : b; }
double Min(double a, double b) noexcept { return a < b ? a : b; }

// The upper bound first, then the lower, so b wins when b > c.
double Limit(double a, double b, double c) noexcept { return Higher(Lower(c, a), b); }
// An empty range (b equal to c) divides by zero, and the clamp turns that into 0 for a below b and
// 1 otherwise. A reversed range works too: to01(2.5, 10, 0) gives 0.75.
double To01(double a, double b, double c) noexcept { return Clamp01((a - b) / (c - b)); }
// from01(0.25, 100, 300) gives 150. The bounds must ascend: with b > c the result is b whatever a
// is.
double From01(double a, double b, double c) noexcept { return Higher(Lower(b + a * (c - b), c), b); }
double ToM11(double a, double b, double c) noexcept { return 2.0 * To01(a, b, c) - 1.0; }
double FromM11(double a, double b, double c) noexcept { return From01(0.5 * a + 0.5, b, c); }

double Sqrt(double a) noexcept { return std::sqrt(a < 0.0 ? 0.0 : a); }
double Sqr(double a) noexcept { return a * a; }
double Abs(double a) noexcept { return std::abs(a); }
double Exp(double a) noexcept { return std::exp(a); }
double Sin(double a) noexcept { return std::sin(a); }
double Cos(double a) noexcept { return std::cos(a); }
double Tan(double a) noexcept { return std::tan(a); }
double Sinh(double a) noexcept { return std::sinh(a); }
double Cosh(double a) noexcept { return std::cosh(a); }
double Tanh(double a) noexcept { return std::tanh(a); }
// Has no guard, unlike Divide: inv(0) is infinite where 1/0 gives 1e10.
double Inv(double a) noexcept { return 1.0 / a; }
double Asin(double a) noexcept { return std::asin(a); }
double Acos(double a) noexcept { return std::acos(a); }
double Atan(double a) noexcept { return std::atan(a); }
double Ln(double a) noexcept { return GuardedLn(a); }
double Log10(double a) noexcept { return std::log10(a < kTiny ? kTiny : a); }
// The second operand is the base: log(8, 2) gives 3.
double Log(double a, double b) noexcept { return GuardedLn(a) / GuardedLn(b); }
double Sgn(double a) noexcept { return a > 0.0 ? 1.0 : (a < 0.0 ? -1.0 : 0.0); }
double Floor(double a) noexcept { return std::floor(a); }
double Ceil(double a) noexcept { return std::ceil(a); }
// Halves go upward, not away from zero: 2.5 gives 3 and -2.5 gives -2.
double Round(double a) noexcept { return std::floor(a + 0.5); }

// r = (state >> 16) / (2^32 - 1), with the top draw read as 0 so that r stays below 1.
double Rand(double a) noexcept
{
    // Every evaluation takes a fresh draw, so a tree containing rand can change its value while
    // its variables stand still.
    const uint32_t draw = YGlobalRandom::Next();
    const double r = draw == 0xffffffffu ? 0.0 : static_cast<double>(draw) / 4294967295.0;
    return a * r;
}

double F01(double a) noexcept { return Clamp01(GuardedLn(a) * kFrequencyScale - kFrequencyOffset); }
// Clamps in the logarithmic domain before the exponential, so positions outside 0..1 stay within
// 20 Hz to 20 kHz; 0.5 gives about 632 Hz, the geometric middle.
double FFrom01(double a) noexcept { return std::exp(Higher(Lower(a * kLnRange + kLn20, kLn20000), kLn20)); }
// The guarded logarithm puts the floor at -200 dB, which is what 0 and negative gains give.
double ToDb(double a) noexcept { return GuardedLn(a) * kToDecibels; }
double FromDb(double a) noexcept { return std::exp(a * kFromDecibels); }

double Equal(double a, double b) noexcept { return std::abs(a - b) < kTiny ? 1.0 : 0.0; }
// Not the exact opposite of Equal: when the difference is NaN, both give 0.
double NotEqual(double a, double b) noexcept { return std::abs(a - b) >= kTiny ? 1.0 : 0.0; }
// The tolerance keeps the orderings consistent with Equal: numbers closer than 1e-10 are neither
// less nor greater, yet satisfy both <= and >=.
double Less(double a, double b) noexcept { return a < b - kTiny ? 1.0 : 0.0; }
double LessEqual(double a, double b) noexcept { return a <= b + kTiny ? 1.0 : 0.0; }
double Greater(double a, double b) noexcept { return b < a - kTiny ? 1.0 : 0.0; }
double GreaterEqual(double a, double b) noexcept { return b <= a + kTiny ? 1.0 : 0.0; }
double And(double a, double b) noexcept { return IsTrue(a) && IsTrue(b) ? 1.0 : 0.0; }
double Or(double a, double b) noexcept { return IsTrue(a) || IsTrue(b) ? 1.0 : 0.0; }
double Xor(double a, double b) noexcept { return IsTrue(a) != IsTrue(b) ? 1.0 : 0.0; }
// Both branches arrive already computed, so the one not chosen has run as well, including its rand
// draws.
double Choose(double a, double b, double c) noexcept { return IsTrue(a) ? b : c; }

// The three builders fill only the evaluator slot of their arity and leave the others null. The
// nodes call their slot without testing it, so arity and slot must agree.
constexpr YExpressionOperator Unary(int32_t precedence, int32_t function, const char* name,
                                    YExpressionOperator::Evaluator1 evaluate)
{
    return {1, precedence, function, name, evaluate, nullptr, nullptr};
}

constexpr YExpressionOperator Binary(int32_t precedence, int32_t function, const char* name,
                                     YExpressionOperator::Evaluator2 evaluate)
{
    return {2, precedence, function, name, nullptr, evaluate, nullptr};
}

constexpr YExpressionOperator Ternary(int32_t precedence, int32_t function, const char* name,
                                      YExpressionOperator::Evaluator3 evaluate)
{
    return {3, precedence, function, name, nullptr, nullptr, evaluate};
}

// Row positions are part of the contract: the index constants in the header (kLastSymbol,
// kFirstFunction, kChoiceSeparator and so on) must move with any inserted row, and kCount must
// match, since missing rows would be zero-filled with a null name. Equal precedences group from
// the left, so 2^3^2 is (2^3)^2 = 64, and as the logic operators share 60, 1 || 0 && 0 is (1 || 0)
// && 0 = 0.
constexpr YExpressionOperator kRows[YExpressionOperator::kCount] = {
    Unary(0, 0, "-", Negate),
    Unary(0, 0, "!", Not),
    Binary(40, 0, "+", Add),
    Binary(40, 0, "-", Subtract),
    Binary(30, 0, "*", Multiply),
    Binary(30, 0, "/", Divide),
    Binary(20, 0, "^", Power),
    Binary(20, 0, "%", Modulo),
    Binary(10, 1, "max", Max),
    Binary(10, 1, "min", Min),
    Ternary(10, 1, "limit", Limit),
    Ternary(10, 1, "to01", To01),
    Ternary(10, 1, "from01", From01),
    Ternary(10, 1, "tom11", ToM11),
    Ternary(10, 1, "fromm11", FromM11),
    Unary(10, 1, "sqrt", Sqrt),
    Unary(10, 1, "sqr", Sqr),
    Unary(10, 1, "abs", Abs),
    Unary(10, 1, "exp", Exp),
    Unary(10, 1, "sin", Sin),
    Unary(10, 1, "cos", Cos),
    Unary(10, 1, "tan", Tan),
    Unary(10, 1, "sinh", Sinh),
    Unary(10, 1, "cosh", Cosh),
    Unary(10, 1, "tanh", Tanh),
    Unary(10, 1, "inv", Inv),
    Unary(10, 1, "asin", Asin),
    Unary(10, 1, "acos", Acos),
    Unary(10, 1, "atan", Atan),
    Unary(10, 1, "ln", Ln),
    Unary(10, 1, "log10", Log10),
    Binary(10, 1, "log", Log),
    Unary(10, 1, "sgn", Sgn),
    Unary(10, 1, "floor", Floor),
    Unary(10, 1, "ceil", Ceil),
    Unary(10, 1, "round", Round),
    Unary(10, 1, "rand", Rand),
    Unary(10, 1, "f01", F01),
    Unary(10, 1, "ffrom01", FFrom01),
    Unary(10, 1, "todb", ToDb),
    Unary(10, 1, "fromdb", FromDb),
    Binary(50, 0, "==", Equal),
    Binary(50, 0, "!=", NotEqual),
    Binary(50, 0, "<", Less),
    Binary(50, 0, "<=", LessEqual),
    Binary(50, 0, ">", Greater),
    Binary(50, 0, ">=", GreaterEqual),
    Binary(60, 0, "&&", And),
    Binary(60, 0, "||", Or),
    Binary(60, 0, "^^", Xor),
    {0, 100, 0, "?", nullptr, nullptr, nullptr},
    Ternary(100, 0, ":", Choose),
};

} // namespace

// Nodes hold pointers into these rows, which is sound because the array lasts as long as the
// program.
const YExpressionOperator* YExpressionOperator::Table() noexcept
{
    return kRows;
}
