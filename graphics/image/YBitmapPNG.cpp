// PNG reading and writing of YBitmap through libpng.
#include "graphics/raster/YBitmap.h"

#include "foundation/core/YException.h"
#include "runtime/streams/YFileStream.h"

#include <csetjmp>
#include <cstring>
#include <png.h>

namespace
{
void PngReadFromStream(png_structp png, png_bytep data, size_t length)
{
    auto* stream = static_cast<YStream*>(png_get_io_ptr(png));
    int64_t got = -1;
    // An exception must not cross libpng's C frames: it becomes the library's own error.
    try
    {
        got = stream->Read(data, static_cast<int64_t>(length));
    }
    catch (...)
    {
        got = -1;
    }
    if (got != static_cast<int64_t>(length))
        png_error(png, "read error");
}

void PngWriteToStream(png_structp png, png_bytep data, size_t length)
{
    auto* stream = static_cast<YStream*>(png_get_io_ptr(png));
    bool written = true;
    try
    {
        stream->Write(data, static_cast<int64_t>(length));
    }
    catch (...)
    {
        written = false;
    }
    if (!written)
        png_error(png, "write error");
}

void PngFlushStream(png_structp png)
{
    auto* stream = static_cast<YStream*>(png_get_io_ptr(png));
    bool flushed = true;
    try
    {
        stream->Flush();
    }
    catch (...)
    {
        flushed = false;
    }
    if (!flushed)
        png_error(png, "flush error");
}

// libpng's structures and the row buffer, released on every path.
struct PngRead
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_bytep row = nullptr;
    ~PngRead()
    {
        if (row != nullptr)
            png_free(png, row);
        png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    }
};

struct PngWrite
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWrite() { png_destroy_write_struct(&png, info != nullptr ? &info : nullptr); }
};

enum class Outcome
{
    Done,
    LibraryError,
    PaletteError,
};

// Everything between libpng's error trap and its end: no object with a destructor lives in this
// frame, so a jump out of the library skips nothing. Allocation failures of the bitmap throw
// normally; they never pass through libpng.
Outcome Decode(PngRead& read, YStream& stream, YBitmap& bitmap)
{
    png_structp png = read.png;
    png_infop info = read.info;
    if (setjmp(png_jmpbuf(png)))
        return Outcome::LibraryError;
    png_set_read_fn(png, &stream, PngReadFromStream);
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    if (static_cast<int64_t>(width) * height > YBitmap::kMaxFilePixels)
        return Outcome::LibraryError;

    png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE && bitDepth < 8)
        png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_RGB)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Grey with alpha becomes the four samples R, G, B, A that the 32-bit rows expect.
    if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);

    const YSize size{static_cast<int32_t>(width), static_cast<int32_t>(height)};
    if (colorType != PNG_COLOR_TYPE_PALETTE && colorType != PNG_COLOR_TYPE_GRAY)
    {
        bitmap.SetSize(size);
        read.row = static_cast<png_bytep>(png_malloc(png, static_cast<size_t>(width) * 4));
        YColor* pixels = bitmap.GetPixels();
        for (png_uint_32 y = 0; y < height; ++y)
        {
            png_read_rows(png, &read.row, nullptr, 1);
            YColor* target = pixels + static_cast<size_t>(y) * width;
            for (png_uint_32 x = 0; x < width; ++x)
            {
                const png_bytep p = read.row + x * 4;
                target[x] = YColor::FromRGBA(p[0], p[1], p[2], p[3]);
            }
        }
    }
    else
    {
        YColor palette[256];
        for (YColor& entry : palette)
            entry = YColor(0xFFFFFFFFu);
        if (colorType == PNG_COLOR_TYPE_PALETTE)
        {
            png_colorp entries = nullptr;
            int count = 0;
            png_get_PLTE(png, info, &entries, &count);
            if (count > 256)
                return Outcome::PaletteError;
            for (int i = 0; i < count; ++i)
                palette[i] = YColor::FromRGBA(entries[i].red, entries[i].green, entries[i].blue, 255);
            png_bytep alpha = nullptr;
            int alphaCount = 0;
            if (png_get_tRNS(png, info, &alpha, &alphaCount, nullptr) != 0 && alpha != nullptr)
                for (int i = 0; i < alphaCount && i < 256; ++i)
                    palette[i] = YColor((palette[i].Value() & 0x00FFFFFFu) | (uint32_t(alpha[i]) << 24));
        }
        else
        {
            for (uint32_t i = 0; i < 256; ++i)
                palette[i] = YColor::FromRGBA(uint8_t(i), uint8_t(i), uint8_t(i), 255);
        }
        bitmap.SetSizePalette(size);
        std::memcpy(bitmap.GetPalette(), palette, sizeof(palette));
        uint8_t* indices = bitmap.GetIndices();
        for (png_uint_32 y = 0; y < height; ++y)
        {
            png_bytep row = indices + static_cast<size_t>(y) * width;
            png_read_rows(png, &row, nullptr, 1);
        }
    }
    return Outcome::Done;
}

Outcome Encode(PngWrite& write, YStream& stream, YBitmap& bitmap)
{
    png_structp png = write.png;
    png_infop info = write.info;
    if (setjmp(png_jmpbuf(png)))
        return Outcome::LibraryError;
    png_set_write_fn(png, &stream, PngWriteToStream, PngFlushStream);
    png_set_compression_level(png, 9);
    const png_uint_32 width = static_cast<png_uint_32>(bitmap.GetWidth());
    const png_uint_32 height = static_cast<png_uint_32>(bitmap.GetHeight());
    const bool palette = bitmap.IsPaletteMode();
    png_set_IHDR(png, info, width, height, 8, palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette)
    {
        png_color entries[256];
        png_byte alpha[256];
        bool opaque = true;
        const YColor* colors = bitmap.GetPalette();
        for (int i = 0; i < 256; ++i)
        {
            entries[i] = png_color{colors[i].Red(), colors[i].Green(), colors[i].Blue()};
            alpha[i] = colors[i].Alpha();
            opaque = opaque && alpha[i] == 255;
        }
        png_set_PLTE(png, info, entries, 256);
        if (!opaque)
            png_set_tRNS(png, info, alpha, 256, nullptr);
    }
    png_write_info(png, info);
    if (!palette)
        png_set_bgr(png);
    for (png_uint_32 y = 0; y < height; ++y)
    {
        png_bytep row = palette ? bitmap.GetIndices() + static_cast<size_t>(y) * width
                                : reinterpret_cast<png_bytep>(bitmap.GetPixels() + static_cast<size_t>(y) * width);
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return Outcome::Done;
}
} // namespace

void YBitmap::LoadPNGFile(const YString& path)
{
    YFileStream stream(path, YFileStream::kRead);
    ReadPNG(stream);
}

void YBitmap::ReadPNG(YStream& stream)
{
    Release();
    PngRead read;
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (read.png == nullptr)
        throw YException("Could not initialize libpng.");
    read.info = png_create_info_struct(read.png);
    if (read.info == nullptr)
        throw YException("Could not initialize libpng info structure.");
    switch (Decode(read, stream, *this))
    {
    case Outcome::Done:
        return;
    case Outcome::PaletteError:
        throw YException("Error loading PNG palette.");
    case Outcome::LibraryError:
        break;
    }
    throw YException("Error loading a PNG file.");
}

void YBitmap::WritePNG(YStream& stream) const
{
    if (m_width < 1 || m_height < 1)
        throw YException("Empty image cannot be saved to PNG.");
    PngWrite write;
    write.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (write.png == nullptr)
        throw YException("Could not initialize libpng.");
    write.info = png_create_info_struct(write.png);
    if (write.info == nullptr)
        throw YException("Could not initialize libpng info structure.");
    // libpng only reads the rows; the bitmap is not changed.
    if (Encode(write, stream, const_cast<YBitmap&>(*this)) != Outcome::Done)
        throw YException("Error loading a PNG file.");
}
