#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

/// The system's message for the calling thread's last error, as the system gives it;
/// "No error description available." when the system has none for the code. Never fails.
YString GetSystemErrorText();

/// The system's message for the given error code, as `GetSystemErrorText` gives it for that code.
/// For callers that keep the code of a failure while they build their message.
YString GetSystemErrorText(int32_t code);

/// The runtime library's standard text for its current error number, characters widened one to one.
YString GetRuntimeErrorText();

/// The runtime library's standard text for the given error number.
YString GetRuntimeErrorText(int32_t code);
