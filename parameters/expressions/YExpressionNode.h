#pragma once

class YExpression;

/// A node of a parsed expression tree; the root is what `YExpression::Parse` hands out.
///
/// A node owns its children and deletes them with itself. Trees are immutable once parsed and hold
/// no lock: their owner serialises evaluation with any change of the variable table.
class YExpressionNode
{
public:
    YExpressionNode() noexcept = default;
    YExpressionNode(const YExpressionNode&) = delete;
    YExpressionNode& operator=(const YExpressionNode&) = delete;
    /// Deletes the node's children.
    virtual ~YExpressionNode();

    /// The value of this subtree with the variables of the table as they read at this moment.
    /// Every child is evaluated (no short-circuit), right to left. The result may be infinite or
    /// NaN; owners that drive parameters use `YExpression::Evaluate`, which reads those as 0.
    /// Audio thread; never allocates, never waits.
    virtual double Evaluate(const YExpression& expression) const noexcept = 0;
};
