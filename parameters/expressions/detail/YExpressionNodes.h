#pragma once

#include "parameters/expressions/YExpression.h"
#include "parameters/expressions/YExpressionNode.h"
#include "parameters/expressions/YExpressionOperator.h"

#include <cstdint>
#include <memory>
#include <utility>

// The node classes the parser builds. Children are evaluated right to left, all of them, so that
// rand draws in a fixed order.

/// A number written in the text or a named constant.
class YExpressionConstant final : public YExpressionNode
{
public:
    explicit YExpressionConstant(double value) noexcept : m_value(value) {}
    double Evaluate(const YExpression&) const noexcept override { return m_value; }

private:
    double m_value;
};

/// The number that entry index of the variable table reads.
class YExpressionVariable final : public YExpressionNode
{
public:
    explicit YExpressionVariable(int32_t index) noexcept : m_index(index) {}
    double Evaluate(const YExpression& expression) const noexcept override { return expression.ReadVariable(m_index); }

private:
    int32_t m_index;
};

/// A one-operand operator or function.
class YExpressionUnary final : public YExpressionNode
{
public:
    YExpressionUnary(const YExpressionOperator& row, std::unique_ptr<YExpressionNode> child1) noexcept
        : m_row(&row), m_child1(std::move(child1))
    {
    }
    double Evaluate(const YExpression& expression) const noexcept override
    {
        return m_row->m_evaluate1(m_child1->Evaluate(expression));
    }

private:
    const YExpressionOperator* m_row;
    std::unique_ptr<YExpressionNode> m_child1;
};

/// A two-operand operator or function.
class YExpressionBinary final : public YExpressionNode
{
public:
    YExpressionBinary(const YExpressionOperator& row, std::unique_ptr<YExpressionNode> child1,
                      std::unique_ptr<YExpressionNode> child2) noexcept
        : m_row(&row), m_child1(std::move(child1)), m_child2(std::move(child2))
    {
    }
    double Evaluate(const YExpression& expression) const noexcept override
    {
        const double b = m_child2->Evaluate(expression);
        const double a = m_child1->Evaluate(expression);
        return m_row->m_evaluate2(a, b);
    }

private:
    const YExpressionOperator* m_row;
    std::unique_ptr<YExpressionNode> m_child1;
    std::unique_ptr<YExpressionNode> m_child2;
};

/// A three-operand function or the choice c ? a : b.
class YExpressionTernary final : public YExpressionNode
{
public:
    YExpressionTernary(const YExpressionOperator& row, std::unique_ptr<YExpressionNode> child1,
                       std::unique_ptr<YExpressionNode> child2, std::unique_ptr<YExpressionNode> child3) noexcept
        : m_row(&row), m_child1(std::move(child1)), m_child2(std::move(child2)), m_child3(std::move(child3))
    {
    }
    double Evaluate(const YExpression& expression) const noexcept override
    {
        const double c = m_child3->Evaluate(expression);
        const double b = m_child2->Evaluate(expression);
        const double a = m_child1->Evaluate(expression);
        return m_row->m_evaluate3(a, b, c);
    }

private:
    const YExpressionOperator* m_row;
    std::unique_ptr<YExpressionNode> m_child1;
    std::unique_ptr<YExpressionNode> m_child2;
    std::unique_ptr<YExpressionNode> m_child3;
};
