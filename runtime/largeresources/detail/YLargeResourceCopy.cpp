#include "runtime/largeresources/detail/YLargeResourceCopy.h"

#include "runtime/largeresources/YLargeResourceLibrary.h"
#include "runtime/streams/YBzip2Stream.h"
#include "runtime/streams/YStream.h"
#include "runtime/streams/YZlibStream.h"

#include <memory>

namespace
{
std::unique_ptr<uint8_t[]> Piece()
{
    return std::unique_ptr<uint8_t[]>(new uint8_t[YLargeResourceCopy::kPieceSize]);
}
} // namespace

void YLargeResourceCopy::CopyAll(YStream& source, YStream& target)
{
    const auto piece = Piece();
    for (;;)
    {
        const int64_t got = source.Read(piece.get(), kPieceSize);
        if (got > 0)
            target.Write(piece.get(), got);
        if (got < kPieceSize)
            return;
    }
}

void YLargeResourceCopy::CopyExactly(YStream& source, YStream& target, int64_t count)
{
    const auto piece = Piece();
    while (count > 0)
    {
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

void YLargeResourceCopy::Decompress(YStream& source, YStream& target, int32_t flags)
{
    if ((flags & YLargeResourceLibrary::kBzip2) != 0)
    {
        YBzip2Stream bzip2;
        bzip2.Init(&source, false, 100);
        CopyAll(bzip2, target);
        bzip2.Terminate();
        return;
    }
    YZlibStream zlib;
    zlib.Init(&source, false, 100);
    zlib.SetScramble((flags & YLargeResourceLibrary::kScramble) != 0);
    CopyAll(zlib, target);
    zlib.Terminate();
}
