// TGA reading of YBitmap: colour-mapped, greyscale and truecolour images, plain or run-length
// encoded; and the image-file entry that picks a reader by the file's extension.
#include "graphics/raster/YBitmap.h"

#include "foundation/core/YException.h"
#include "foundation/format/YFormatter.h"
#include "foundation/text/YTextCompare.h"
#include "runtime/files/YFile.h"
#include "runtime/resources/YResource.h"
#include "runtime/streams/YFileStream.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int32_t kHeaderBytes = 18;
constexpr int64_t kReadBlockBytes = 4096;

// Byte-wise reading through one block buffer; a byte that is not there is the stream read error.
class TgaReader
{
public:
    explicit TgaReader(YStream& stream) noexcept : m_stream(stream) {}

    uint8_t Byte()
    {
        if (m_next == m_end)
        {
            const int64_t got = m_stream.Read(m_block, kReadBlockBytes);
            if (got <= 0)
                ThrowStreamReadError();
            m_next = 0;
            m_end = got;
        }
        return m_block[m_next++];
    }

    // Reads count bytes whole into target: false when the stream ends first.
    bool Block(uint8_t* target, int64_t count)
    {
        const int64_t buffered = std::min(count, m_end - m_next);
        std::memcpy(target, m_block + m_next, static_cast<size_t>(buffered));
        m_next += buffered;
        const int64_t rest = count - buffered;
        return rest == 0 || m_stream.Read(target + buffered, rest) == rest;
    }

private:
    YStream& m_stream;
    uint8_t m_block[kReadBlockBytes];
    int64_t m_next = 0;
    int64_t m_end = 0;
};

[[noreturn]] void ThrowInvalidHeader()
{
    throw YException(YString(), YString::FromLiteral("Invalid file contents. Invalid TGA header."), 256);
}

[[noreturn]] void ThrowCorrupt()
{
    throw YException("TGA image file is corrupt.");
}

// One direct pixel of the given depth, in file byte order.
YColor ReadDirect(TgaReader& reader, int depth)
{
    switch (depth)
    {
    case 8:
    {
        const uint8_t v = reader.Byte();
        return YColor::FromRGBA(v, v, v, 255);
    }
    case 16:
    {
        const uint32_t low = reader.Byte();
        const uint32_t v = low | uint32_t(reader.Byte()) << 8;
        // Five bits a channel, blue lowest; the attribute bit gives half alpha.
        return YColor::FromRGBA(uint8_t(((v >> 10) & 0x1F) << 3), uint8_t(((v >> 5) & 0x1F) << 3),
                                uint8_t((v & 0x1F) << 3), (v & 0x8000) != 0 ? 128 : 0);
    }
    case 24:
    {
        const uint8_t b = reader.Byte();
        const uint8_t g = reader.Byte();
        return YColor::FromRGBA(reader.Byte(), g, b, 255);
    }
    default:
    {
        const uint8_t b = reader.Byte();
        const uint8_t g = reader.Byte();
        const uint8_t r = reader.Byte();
        return YColor::FromRGBA(r, g, b, reader.Byte());
    }
    }
}

// Run-length packets over count values: a header byte h >= 128 repeats the next value h - 127
// times, else h + 1 values follow. A packet that reaches past the last value is cut there.
template <typename Value, typename ReadValue, typename ReadRaw>
void ReadPackets(TgaReader& reader, Value* target, int64_t count, ReadValue readValue, ReadRaw readRaw)
{
    for (int64_t done = 0; done < count;)
    {
        const uint8_t h = reader.Byte();
        const int64_t run = std::min<int64_t>((h & 0x7F) + 1, count - done);
        if (h >= 128)
        {
            const Value value = readValue();
            std::fill_n(target + done, run, value);
        }
        else
        {
            readRaw(target + done, run);
        }
        done += run;
        // The cut part of a raw packet is not read: its bytes belong to no pixel.
    }
}
} // namespace

void YBitmap::LoadTGA(YStream& stream)
{
    Release();
    uint8_t header[kHeaderBytes];
    if (stream.Read(header, kHeaderBytes) != kHeaderBytes)
        throw YException(YString(), YString::FromLiteral("Invalid file contents. No TGA header present."), 256);
    const int idLength = header[0];
    const int mapType = header[1];
    const int imageType = header[2];
    const int mapLength = header[5] | header[6] << 8;
    const int entryBits = header[7];
    const int32_t width = header[12] | header[13] << 8;
    const int32_t height = header[14] | header[15] << 8;
    const int depth = header[16];
    const bool topDown = (header[17] & 0x20) != 0;

    // The image types are 1 colour-mapped, 2 truecolour, 3 greyscale, each plain or with bit 3 for
    // run-length encoding; the colour-map type is 0 or 1. Anything else is not a TGA image (a
    // damaged file of another format must not load as noise).
    const int kind = imageType & ~8;
    const bool encoded = (imageType & 8) != 0;
    if (mapType > 1 || kind < 1 || kind > 3)
        ThrowInvalidHeader();
    const bool mapped = kind == 1;
    if (mapped && (mapType != 1 || mapLength > 256 || (entryBits != 24 && entryBits != 32) || depth != 8))
        ThrowInvalidHeader();
    if (!mapped && depth != 8 && depth != 16 && depth != 24 && depth != 32)
        ThrowInvalidHeader();
    if (static_cast<int64_t>(width) * height > kMaxFilePixels)
        ThrowInvalidHeader();

    TgaReader reader(stream);
    for (int i = 0; i < idLength; ++i)
        reader.Byte();
    YColor palette[256];
    std::fill_n(palette, 256, YColor(0xFFFFFFFFu));
    if (mapType == 1)
    {
        // A direct image may carry a map it does not use: its entries are passed over whole.
        for (int i = 0; i < mapLength; ++i)
        {
            if (!mapped)
            {
                for (int b = 0; b < (entryBits + 7) / 8; ++b)
                    reader.Byte();
                continue;
            }
            const uint8_t b = reader.Byte();
            const uint8_t g = reader.Byte();
            const uint8_t r = reader.Byte();
            palette[i] = YColor::FromRGBA(r, g, b, entryBits == 32 ? reader.Byte() : 255);
        }
    }
    if (width == 0 || height == 0)
        return;

    const int64_t count = static_cast<int64_t>(width) * height;
    if (mapped)
    {
        SetSizePalette(YSize{width, height});
        std::memcpy(GetPalette(), palette, sizeof(palette));
        uint8_t* indices = GetIndices();
        const auto readRaw = [&](uint8_t* target, int64_t n) {
            if (!reader.Block(target, n))
                ThrowCorrupt();
        };
        if (encoded)
            ReadPackets(reader, indices, count, [&] { return reader.Byte(); }, readRaw);
        else
            readRaw(indices, count);
    }
    else
    {
        SetSize(YSize{width, height});
        YColor* pixels = GetPixels();
        const auto readRaw = [&](YColor* target, int64_t n) {
            for (int64_t i = 0; i < n; ++i)
                target[i] = ReadDirect(reader, depth);
        };
        if (encoded)
            ReadPackets(reader, pixels, count, [&] { return ReadDirect(reader, depth); }, readRaw);
        else if (depth == 32)
        {
            // Bytes blue, green, red, alpha: the pixels' own memory order.
            if (!reader.Block(reinterpret_cast<uint8_t*>(pixels), count * 4))
                ThrowCorrupt();
        }
        else
            readRaw(pixels, count);
    }
    if (!topDown)
        FlipVertical();
    m_clipRect = YRect{0, 0, m_width - 1, m_height - 1};
}

void YBitmap::LoadTGAResource(YResource& resource)
{
    LoadTGA(resource.GetStream());
}

void YBitmap::LoadImageFile(const YString& path)
{
    const YString extension = YFile::GetFileExtension(path);
    const auto is = [&](const char* name) { return CompareNoCase(extension, YString::FromLiteral(name)) == 0; };
    try
    {
        if (is("png"))
        {
            YFileStream stream(path, YFileStream::kRead);
            ReadPNG(stream);
            return;
        }
        if (is("yimg"))
        {
            YFileStream stream(path, YFileStream::kRead);
            LoadYIMG(stream);
            return;
        }
        if (is("jpg") || is("jpeg"))
        {
            YFileStream stream(path, YFileStream::kRead);
            LoadJPEG(stream);
            return;
        }
    }
    catch (const YException&)
    {
        // The TGA reader has the last word; the first reader's failure is not reported.
    }
    try
    {
        YFileStream stream(path, YFileStream::kRead);
        LoadTGA(stream);
    }
    catch (const YException&)
    {
        YFormatter message(YString::FromLiteral("Could not load image \"{0}\"."));
        message.Arg(path);
        throw YException(YString(), message, 0);
    }
}
