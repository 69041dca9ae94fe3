/*
 * Moves bytes between streams one piece at a time, so the copy buffer does not grow with the data.
 * Compress puts a compressor in front of the target and Decompress reads through one over the
 * source; both then use the same copy loop, and both must be given the same compressor and
 * scramble flags for the data to match.
 */
#include "runtime/largeresources/detail/YLargeResourceCopy.h"

#include "runtime/largeresources/YLargeResourceLibrary.h"
#include "runtime/streams/YBzip2Stream.h"
#include "runtime/streams/YStream.h"
#include "runtime/streams/YZlibStream.h"
#include "runtime/xml/YXMLNode.h"

#include <limits>
#include <memory>

namespace
{
std::unique_ptr<uint8_t[]> Piece()
{
    return std::unique_ptr<uint8_t[]>(new uint8_t[YLargeResourceCopy::kPieceSize]);
}

/// Copies source to target until a piece comes back shorter; more than limit bytes in all throw
/// the document bound's failure.
void CopyWithin(YStream& source, YStream& target, int64_t limit)
{
    const auto piece = Piece();
    for (int64_t total = 0;;)
    {
        const int64_t got = source.Read(piece.get(), YLargeResourceCopy::kPieceSize);
        if (got > 0)
        {
            // Tested before the write: with a limit of 100000, the first full piece is written, a
            // second full one brings the total to 131072 and throws, and target keeps 65536 bytes.
            total += got;
            if (total > limit)
                YXMLNode::ThrowDocumentTooLarge();
            target.Write(piece.get(), got);
        }
        // A source whose length is an exact multiple of the piece size takes one more read, which
        // returns nothing and ends the loop.
        if (got < YLargeResourceCopy::kPieceSize)
            return;
    }
}
} // namespace

void YLargeResourceCopy::CopyAll(YStream& source, YStream& target)
{
    CopyWithin(source, target, std::numeric_limits<int64_t>::max());
}

void YLargeResourceCopy::CopyExactly(YStream& source, YStream& target, int64_t count)
{
    const auto piece = Piece();
    while (count > 0)
    {
        // A count of 70000 goes as 65536 and then 4464 bytes.
        const int64_t want = count < kPieceSize ? count : kPieceSize;
        if (source.Read(piece.get(), want) != want)
            ThrowStreamReadError();
        target.Write(piece.get(), want);
        count -= want;
    }
}

void YLargeResourceCopy::Compress(YStream& source, YStream& target, int32_t flags)
{
    if ((flags & YLargeResourceLibrary::kBzip2) != 0)
    {
        YBzip2Stream bzip2;
        bzip2.Init(&target, true, 100);
        CopyAll(source, bzip2);
        // Finish has to come before Terminate, or the end of the compressed data would not reach
        // the target.
        bzip2.Finish();
        bzip2.Terminate();
        return;
    }
    YZlibStream zlib;
    zlib.Init(&target, true, 100);
    zlib.SetScramble((flags & YLargeResourceLibrary::kScramble) != 0);
    CopyAll(source, zlib);
    zlib.Finish();
    zlib.Terminate();
}

void YLargeResourceCopy::Decompress(YStream& source, YStream& target, int32_t flags, int64_t limit)
{
    if ((flags & YLargeResourceLibrary::kBzip2) != 0)
    {
        YBzip2Stream bzip2;
        bzip2.Init(&source, false, 100);
        CopyWithin(bzip2, target, limit);
        bzip2.Terminate();
        return;
    }
    YZlibStream zlib;
    zlib.Init(&source, false, 100);
    zlib.SetScramble((flags & YLargeResourceLibrary::kScramble) != 0);
    CopyWithin(zlib, target, limit);
    zlib.Terminate();
}
