// The byte-block operations of YVariant that need streams and the compressor; the rest of the
// variant lives in the foundation layer.

#include "foundation/containers/YMemoryBlock.h"
#include "foundation/containers/YVariant.h"
#include "foundation/core/YException.h"
#include "runtime/streams/YBufferText.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/streams/YZlibStream.h"

#include <cstring>
#include <limits>
#include <memory>

namespace
{

// Quality 100 selects zlib level (100 - 1) / 10 = 9.
constexpr int kDeflateQuality = 100;
constexpr int64_t kPiece = 65536;

// Inflates source into target in pieces of up to 64 KiB, at most maximum bytes in all; a piece
// that comes back short ends it. Returns the bytes written.
int64_t InflateInto(YStream& source, YStream& target, int64_t maximum)
{
    YZlibStream inflater;
    inflater.Init(&source, false, 0);
    std::unique_ptr<uint8_t[]> piece(new uint8_t[kPiece]);
    int64_t total = 0;
    while (total < maximum)
    {
        // With maximum 100000 the pieces are 65536 and 34464 bytes: the second is below kPiece
        // only because of the bound, and total has then reached maximum anyway.
        const int64_t want = maximum - total < kPiece ? maximum - total : kPiece;
        const int64_t n = inflater.Read(piece.get(), want);
        if (n > 0)
            target.Write(piece.get(), n);
        total += n;
        if (n < kPiece)
            break;
    }
    inflater.Terminate();
    return total;
}

} // namespace

void YVariant::SetBuffer(const void* data, int64_t size, bool compress)
{
    // Clearing first means that a size below 1 leaves an empty string, not an empty buffer.
    SetEmptyString();
    if (size < 1)
        return;
    YMemoryBlock* block = nullptr;
    if (!compress)
    {
        block = TakeBlock(size);
        std::memcpy(block->Data(), data, static_cast<size_t>(size));
    }
    else
    {
        // Declared outside the inner block because the deflater only borrows it. Finish has to run
        // before GetSize, as it writes the last compressed bytes, and before Terminate, which
        // throws on an unfinished compression.
        YMemoryStream packed;
        {
            YZlibStream deflater;
            deflater.Init(&packed, true, kDeflateQuality);
            deflater.Write(data, size);
            deflater.Finish();
            deflater.Terminate();
        }
        const int64_t packedSize = packed.GetSize();
        block = TakeBlock(packedSize);
        if (packedSize > 0)
            std::memcpy(block->Data(), packed.GetData(), static_cast<size_t>(packedSize));
    }
    AdoptBlock(block, compress);
}

int64_t YVariant::GetBuffer(YStream& target, bool tryInflate, bool dollar, int64_t maximum) const
{
    if (m_type == YVariantType::Buffer)
    {
        const int64_t size = BlockSize();
        if (m_value.compressed == 0)
        {
            // A size of 10 with maximum 4 writes 4 bytes; a negative maximum writes nothing and
            // returns 0.
            const int64_t n = size < maximum ? size : maximum;
            if (n > 0)
                target.Write(BlockBytes(), n);
            return n > 0 ? n : 0;
        }
        YMemoryStream packed;
        packed.Attach(BlockBytes(), size);
        // Here maximum bounds the unpacked bytes, not the stored size. Pieces go straight to
        // target, so corrupt data can throw after some have been written.
        return InflateInto(packed, target, maximum);
    }
    if (m_type != YVariantType::String)
        throw YException("Not a buffer variant.", YException::kGeneral);

    YMemoryStream decoded;
    DecodeBufferText(decoded, YString(m_text), dollar);
    decoded.Seek(0, YStream::kSeekStart);
    if (tryInflate)
    {
        // The output of the try is kept apart from target: a failure after some pieces would
        // otherwise leave them in front of the plain copy made below.
        YMemoryStream inflated;
        bool ok = true;
        try
        {
            InflateInto(decoded, inflated, maximum);
        }
        catch (const YException&)
        {
            ok = false;
            // The failed try has already read from decoded, and the copy must start at its first
            // byte.
            decoded.Seek(0, YStream::kSeekStart);
        }
        if (ok)
        {
            const int64_t n = inflated.GetSize();
            if (n > 0)
                target.Write(inflated.GetData(), n);
            return n;
        }
    }
    return CopyStream(decoded, target, maximum);
}
