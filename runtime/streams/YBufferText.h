#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

class YStream;

// Buffer texts over streams: "$" followed by Base64 in the framework's alphabet (see
// foundation/containers/YBase64.h), or pairs of hexadecimal digits.

/// Replaces target by the Base64 text of the rest of source ("$" in front when dollar is set),
/// reading in 192-byte pieces; with rewind the stream is first sought to its start. Returns target.
YString& Base64EncodeStream(YStream& source, YString& target, bool rewind, bool dollar);

/// Writes the bytes that a buffer text stands for into target and returns their number.
/// With dollar set, a text that begins with '$' is Base64 after the '$' and any other text is
/// pairs of hexadecimal digits (an odd last digit is ignored); with dollar clear the whole text is
/// Base64. Base64 stops quietly at an invalid character, keeping the complete groups before it.
/// A hexadecimal text throws `YException` "Invalid character to be converted to a number."
/// (code 0) at a bad digit, after writing the bytes of the pairs before it.
int32_t DecodeBufferText(YStream& target, YString text, bool dollar);
