/*
 * Defines the node base's virtual destructor out of line, in one place.
 */
#include "parameters/expressions/YExpressionNode.h"

YExpressionNode::~YExpressionNode() = default;
