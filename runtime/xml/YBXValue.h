#pragma once

#include <cstdint>

class YBXWriter;
class YMemoryBlock;
class YVariant;

/// Writes a variant as a YBX typed value: a tag byte and its payload. Integers take the narrowest
/// of the tags '1', '2', '4', '8' that holds the value; floats 'f', doubles 'd'; texts 's' (one byte
/// per character, ended by a zero byte) unless a character of 256 or above needs 'u' (a byte count
/// and UTF-8); byte blocks 'b' / 'z' (int32 size) or 'B' / 'Z' (int64 size), the capital or 'z'
/// forms for blocks holding a zlib stream. A text is written up to its first U+0000, which YBX
/// cannot carry.
void YBXWriteValue(const YVariant& value, YBXWriter& writer);

/// Reads the typed value whose tag is at offset in data into target and returns the offset after
/// it. Every count is checked against the bytes that remain: malformed data throws `YException`
/// (code 256) "Unknown variant type." for a tag outside the table, "Data range not available." for
/// a payload that would reach past the end or a negative count, and "Not a terminated string for
/// GetStringLength." for an 's' text without its zero byte.
int64_t YBXReadValue(YVariant& target, const YMemoryBlock& data, int64_t offset);
