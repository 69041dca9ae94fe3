#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

// Buffer texts: binary data written as text, "$" followed by Base64 in the framework's alphabet
// ("A"-"Z", "a"-"z", "0"-"9", "+", "-": '-' takes the place of '/'), with '=' padding. The
// stream-facing operations (`Base64EncodeStream`, `DecodeBufferText`) build on these and live with
// the streams.

/// Encodes count bytes as Base64 into out, which must hold 4 x ceil(count / 3) characters; a final
/// single byte gives two characters and "==", a final pair three and "=". Returns the number of
/// characters written. Never allocates.
int32_t Base64EncodeBlock(const uint8_t* data, int32_t count, char* out) noexcept;

/// Appends the Base64 of count bytes to text, as one continuous text (padding only at its end).
void Base64AppendBytes(const uint8_t* data, int64_t count, YString& text);

/// Decodes the Base64 characters of text from index start into out, which must hold
/// ((n + 3) / 4) x 3 bytes for the n characters from start. Line feeds are skipped; '=' ends the
/// input; any other character outside the alphabet (carriage return, space, '/', anything above
/// U+00FF) stops decoding at once and drops the pending partial group. At the end or at '=', a
/// pending group of two characters gives one byte and of three gives two. Returns the number of
/// bytes decoded. Never throws.
int64_t Base64DecodeText(YStringRef text, int32_t start, uint8_t* out) noexcept;
