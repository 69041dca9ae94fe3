#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

/// The small text helpers of the editor's menus, commands and manual.
namespace YEditorText
{

/// A constant text.
inline YString Literal(const char* text)
{
    return YString::FromLiteral(text);
}

/// A whole number in decimal.
inline YString Number(int64_t value)
{
    YString text;
    text.FromInteger(value, 10, 0, u' ');
    return text;
}

} // namespace YEditorText
