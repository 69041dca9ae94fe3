#pragma once

#include <cstdint>

class YStream;

/// The byte moves of the large resource library: in pieces of 64 KiB, through the compressor the
/// flags choose.
namespace YLargeResourceCopy
{

/// Bytes moved per read.
constexpr int64_t kPieceSize = 65536;

/// Copies source to target until a piece comes back shorter.
void CopyAll(YStream& source, YStream& target);
/// Copies exactly count bytes; fewer throws the stream read error.
void CopyExactly(YStream& source, YStream& target, int64_t count);
/// Compresses the whole source into target (bzip2 with the bzip2 flag, else zlib, scrambled with
/// the scramble flag; quality 100) and finishes the compressed stream.
void Compress(YStream& source, YStream& target, int32_t flags);
/// Decompresses all of source into target (bzip2 with the bzip2 flag, else zlib, descrambled
/// with the scramble flag), checking while it inflates: once more than limit bytes have come out
/// it throws YXMLNode::ThrowDocumentTooLarge's failure, before target holds more than limit.
void Decompress(YStream& source, YStream& target, int32_t flags, int64_t limit);

} // namespace YLargeResourceCopy
