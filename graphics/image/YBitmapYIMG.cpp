// The YIMG image form of YBitmap: a 36-byte header, then zlib-compressed pixels (type 0), a JPEG
// stream (type 1), or a JPEG stream for the colours and a zlib-compressed alpha plane (type 2);
// and the frame-difference decoders of filmstrip images.
#include "graphics/raster/YBitmap.h"

#include "foundation/core/YException.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/streams/YSizeStream.h"
#include "runtime/streams/YZlibStream.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int32_t kHeaderBytes = 36;
constexpr int32_t kMaxSide = 262144;
constexpr int64_t kAlphaBlockBytes = 4096;

int32_t ReadInt32(const uint8_t* p) noexcept
{
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

struct YimgHeader
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t frameRows = 0;
    int32_t type = 0;
    int32_t dataSize = 0;
    int32_t alphaSize = 0;
};

// Reads and checks the 36 header bytes. The pixel count is formed in 64 bits and held to what an
// image file may ask for, so a hostile header fails here rather than in an allocation.
YimgHeader ReadHeader(YStream& stream)
{
    uint8_t bytes[kHeaderBytes];
    if (stream.Read(bytes, kHeaderBytes) != kHeaderBytes)
        ThrowStreamReadError();
    YimgHeader header;
    header.width = ReadInt32(bytes + 4);
    header.height = ReadInt32(bytes + 8);
    header.frameRows = ReadInt32(bytes + 12);
    header.type = ReadInt32(bytes + 16);
    header.dataSize = ReadInt32(bytes + 20);
    header.alphaSize = ReadInt32(bytes + 24);
    if (std::memcmp(bytes, "YIMG", 4) != 0 || header.width < 0 || header.width > kMaxSide || header.height < 0 ||
        header.height > kMaxSide || static_cast<int64_t>(header.width) * header.height > YBitmap::kMaxFilePixels)
        throw YException("YIMG file is corrupt.");
    return header;
}

// Reads count alpha bytes into the alpha byte of each pixel from the first, in blocks of 4096
// bytes that must each arrive whole.
void ReadAlphaPlane(YStream& stream, YColor* pixels, int64_t count)
{
    uint8_t block[kAlphaBlockBytes];
    for (int64_t done = 0; done < count;)
    {
        const int64_t piece = std::min(kAlphaBlockBytes, count - done);
        if (stream.Read(block, piece) != piece)
            ThrowStreamReadError();
        for (int64_t k = 0; k < piece; ++k)
        {
            YColor& pixel = pixels[done + k];
            pixel = YColor((pixel.Value() & 0x00FFFFFFu) | (uint32_t(block[k]) << 24));
        }
        done += piece;
    }
}

// Undoes the first-frame difference of the alpha bytes: pixel i >= P (one frame's pixels) holds
// (alpha[i] - alpha[i mod P] + 128) mod 256. The first frame is never changed, so the order of
// the pass does not matter.
void UndoFirstFrameAlphaDelta(YColor* pixels, int64_t framePixels, int64_t count) noexcept
{
    if (framePixels <= 0 || framePixels >= count)
        return;
    for (int64_t i = framePixels; i < count; ++i)
    {
        const uint32_t reference = pixels[i % framePixels].Alpha();
        const uint32_t alpha = (uint32_t(pixels[i].Alpha()) + reference + 128) & 0xFF;
        pixels[i] = YColor((pixels[i].Value() & 0x00FFFFFFu) | (alpha << 24));
    }
}

// Reads what is left of a window, so that the data after it starts where the header says.
void SkipRest(YSizeStream& window)
{
    uint8_t discard[kAlphaBlockBytes];
    while (window.Read(discard, kAlphaBlockBytes) > 0)
    {
    }
}
} // namespace

void YBitmap::LoadYIMG(YStream& stream)
{
    const YimgHeader header = ReadHeader(stream);
    switch (header.type)
    {
    case 0:
    {
        SetSize(YSize{header.width, header.height});
        if (GetPixels() == nullptr)
            return;
        YZlibStream inflater;
        inflater.Init(&stream, false, 100);
        const int64_t bytes = static_cast<int64_t>(header.width) * header.height * 4;
        if (inflater.Read(GetPixels(), bytes) != bytes)
            ThrowStreamReadError();
        inflater.Terminate();
        return;
    }
    case 1:
        LoadJPEG(stream);
        return;
    case 2:
        break;
    default:
        throw YException("Unknown YIMG file type. Please update the software.");
    }

    if (header.dataSize < 0 || header.alphaSize < 0)
        throw YException("YIMG file is corrupt.");
    {
        YSizeStream colour;
        colour.Set(&stream, header.dataSize, false, false);
        LoadJPEG(colour);
        SkipRest(colour);
    }
    // The alpha plane and the difference pass both cover the header's size: a colour part of
    // another size is a damaged block.
    if (m_width != header.width || m_height != header.height || IsPaletteMode())
    {
        Release();
        throw YException("YIMG file is corrupt.");
    }
    if (GetPixels() == nullptr)
        return;
    const int64_t count = static_cast<int64_t>(m_width) * m_height;
    YSizeStream alphaWindow;
    alphaWindow.Set(&stream, header.alphaSize, false, false);
    YZlibStream inflater;
    inflater.Init(&alphaWindow, false, 100);
    ReadAlphaPlane(inflater, GetPixels(), count);
    inflater.Terminate();
    if (header.frameRows > 0)
        UndoFirstFrameAlphaDelta(GetPixels(), static_cast<int64_t>(header.frameRows) * m_width, count);
    m_flags |= kChanged;
}

void YBitmap::LoadYIMGData(const void* data, int64_t size)
{
    YMemoryStream stream;
    stream.Attach(data, size);
    LoadYIMG(stream);
}

void YBitmap::ReadYIMGSize(YStream& stream)
{
    const YimgHeader header = ReadHeader(stream);
    m_width = header.width;
    m_height = header.height;
}

void YBitmap::UndoFrameDelta(int32_t frameRows)
{
    ExpandPalette();
    if (GetPixels() == nullptr)
        return;
    const int64_t framePixels = static_cast<int64_t>(frameRows) * m_width;
    const int64_t count = static_cast<int64_t>(m_width) * m_height;
    if (framePixels <= 0 || framePixels >= count)
        return;
    // Forward, byte by byte: the pixel one frame above is already decoded.
    uint8_t* bytes = reinterpret_cast<uint8_t*>(GetPixels());
    const int64_t frameBytes = framePixels * 4;
    for (int64_t i = frameBytes; i < count * 4; ++i)
        bytes[i] = static_cast<uint8_t>(bytes[i] + bytes[i - frameBytes] + 128);
    m_flags |= kChanged;
}

void YBitmap::LoadFrameDeltaAlpha(int32_t frameRows, YStream& stream)
{
    ExpandPalette();
    if (GetPixels() == nullptr)
        return;
    const int64_t count = static_cast<int64_t>(m_width) * m_height;
    ReadAlphaPlane(stream, GetPixels(), count);
    m_flags |= kChanged;
    if (frameRows >= m_height)
        return;
    UndoFirstFrameAlphaDelta(GetPixels(), static_cast<int64_t>(frameRows) * m_width, count);
}
