#pragma once

#include "foundation/text/YString.h"

namespace YFileDetail
{

/// Throws the message of a failing file operation: format with first (and second, when given)
/// inserted, then one blank and the system's text for error when there is one; code 0.
[[noreturn]] void ThrowFileError(const char* format, const YString& first, const YString* second, int error);

} // namespace YFileDetail
