#pragma once

#include "foundation/core/YException.h"

#include <string>

/// Throws the tool's one-line failure: a YException whose message is the UTF-8 text.
[[noreturn]] void ThrowRenderError(const std::string& message);

/// The UTF-8 bytes of an exception's message, as the tool prints it.
std::string RenderErrorText(const YException& error);
