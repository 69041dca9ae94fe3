#pragma once

/// The system's error numbers and their descriptions, as the framework's error texts read them.
/// The system's last error and the runtime library's error number are one value here: errno.
namespace YSystemErrors
{

/// The calling thread's last error number (errno).
int LastErrorCode() noexcept;

/// Sets the calling thread's last error number (errno), so that a caller can hand on the number of
/// a failure after other calls have run.
void SetLastErrorCode(int code) noexcept;

/// The system's description of an error number, or nullptr when the system knows none for it.
/// The text is static and zero-terminated.
const char* Describe(int code) noexcept;

/// The runtime library's standard text for an error number; unknown numbers get its generic text.
/// The text stays valid until the next call on the same thread.
const char* RuntimeText(int code) noexcept;

} // namespace YSystemErrors
