#pragma once

/// Text-to-double conversion of the runtime library in the classic "C" locale, whatever locale
/// the host process has set: leading white space, optional sign, decimal digits with an optional
/// '.' fraction and exponent, and the infinity, not-a-number and hexadecimal forms. Reading stops
/// at the first character that cannot continue the number; a text without a number gives 0.0.
/// text must be zero-terminated.
double ClassicTextToDouble(const char* text) noexcept;
