#pragma once

#include <cstdint>

/// One row of the fixed operator table of the expression language: arity, precedence, whether
/// it is a named function, its name, and the evaluator matching its arity.
///
/// The table has 52 rows and is searched first to last; a row's index decides what kind of token
/// it is (rows kFirstFunction..kLastFunction are named functions written with parentheses). A smaller
/// precedence binds tighter. Comparisons and logic use the tolerance kTolerance and give 1 or 0.
struct YExpressionOperator
{
    /// Evaluators of one, two and three operands, in written order (a, b, c).
    using Evaluator1 = double (*)(double a) noexcept;
    using Evaluator2 = double (*)(double a, double b) noexcept;
    using Evaluator3 = double (*)(double a, double b, double c) noexcept;

    /// Number of rows of the table.
    static constexpr int32_t kCount = 52;
    /// The one-operand "-" and "!": they match only where an operand is expected.
    static constexpr int32_t kNegate = 0;
    static constexpr int32_t kNot = 1;
    /// Rows up to kLastSymbol, and from kFirstComparison on, are symbol operators; the rows between
    /// are named functions.
    static constexpr int32_t kLastSymbol = 7;
    static constexpr int32_t kFirstFunction = 8;
    static constexpr int32_t kLastFunction = 40;
    static constexpr int32_t kFirstComparison = 41;
    /// "?": closes the condition of a choice and builds no node.
    static constexpr int32_t kChoiceSeparator = 50;
    /// Zero test of comparisons, logic, choices and the guards of "/" and "%".
    static constexpr double kTolerance = 1e-10;

    /// The table, kCount rows in search order.
    static const YExpressionOperator* Table() noexcept;
    /// Row i of the table (0 <= i < kCount, unchecked).
    static const YExpressionOperator& Row(int32_t i) noexcept { return Table()[i]; }

    int32_t m_arity;           ///< operands taken: 0 to 3
    int32_t m_precedence;      ///< smaller binds tighter; equal precedences group from the left
    int32_t m_function;        ///< 1 for named functions, else 0
    const char* m_name;        ///< the token, compared without regard to case
    Evaluator1 m_evaluate1;    ///< present when the arity is 1
    Evaluator2 m_evaluate2;    ///< present when the arity is 2
    Evaluator3 m_evaluate3;    ///< present when the arity is 3
};
