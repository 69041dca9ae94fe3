#pragma once

#include <string>
#include <string_view>

/// UTF-8 bytes to and from UTF-16 units for what leaves the process as bytes (file names, console
/// output). Bytes that are not valid UTF-8 survive the round trip: each is read as the code point
/// U+10FE00 plus the byte (the pair DBFF, DE00 + byte), and that code point is written back as the
/// single raw byte.
namespace YUtf8
{

/// The UTF-8 bytes of units: pairs of surrogates form one code point, lone surrogates are dropped,
/// and U+10FE01 to U+10FEFF are written as the raw byte of their low 8 bits.
std::string Encode(std::u16string_view units);

/// The units of UTF-8 bytes: each well-formed sequence gives its code point; every byte that is not
/// part of one (and each byte of a sequence that would itself read as a raw-byte code point) gives
/// its raw-byte code point, so that `Encode` restores the bytes exactly (zero bytes aside, which
/// names never hold).
std::u16string Decode(std::string_view bytes);

} // namespace YUtf8
