// PNG reading and writing of YBitmap through libpng.
#include "graphics/raster/YBitmap.h"

#include "foundation/core/YException.h"
#include "runtime/streams/YFileStream.h"

#include <csetjmp>
#include <cstring>
#include <exception>
#include <png.h>

namespace
{
// What libpng's stream callbacks see: the stream, and on writing the stream's own failure, which
// is reported as it is rather than as a library error.
struct PngIo
{
    YStream* stream = nullptr;
    std::exception_ptr failure;
};

// libpng's own error and warning reports: an error leaves through the jump buffer of the call that
// is running, a warning is dropped. Nothing reaches the process's standard error.
[[noreturn]] void PngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp)
{
}

void PngReadFromStream(png_structp png, png_bytep data, size_t length)
{
    auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
    int64_t got = -1;
    // An exception must not cross libpng's C frames: it becomes the library's own error.
    try
    {
        got = io->stream->Read(data, static_cast<int64_t>(length));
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
    auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
    try
    {
        io->stream->Write(data, static_cast<int64_t>(length));
        return;
    }
    catch (...)
    {
        io->failure = std::current_exception();
    }
    png_error(png, "write error");
}

void PngFlushStream(png_structp png)
{
    auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
    try
    {
        io->stream->Flush();
        return;
    }
    catch (...)
    {
        io->failure = std::current_exception();
    }
    png_error(png, "flush error");
}

// libpng's structures, released on every path.
struct PngRead
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_bytepp rows = nullptr;
    ~PngRead()
    {
        if (rows != nullptr)
            png_free(png, rows);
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
    TooLarge,
};

// The palette of a palette image with its transparency; entries the file leaves out stay opaque white.
Outcome ReadPalette(png_structp png, png_infop info, YColor (&palette)[256])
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
    return Outcome::Done;
}

// Everything between libpng's error trap and its end: no object with a destructor lives in this
// frame, so a jump out of the library skips nothing. Allocation failures of the bitmap throw
// normally; they never pass through libpng.
Outcome Decode(PngRead& read, PngIo& io, YBitmap& bitmap)
{
    png_structp png = read.png;
    png_infop info = read.info;
    if (setjmp(png_jmpbuf(png)))
        return Outcome::LibraryError;
    png_set_read_fn(png, &io, PngReadFromStream);
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    if (static_cast<int64_t>(width) * height > YBitmap::kMaxFilePixels)
        return Outcome::TooLarge;

    // A transparent colour of a grey or truecolour image becomes an alpha channel, so the image
    // goes the 32-bit way with its transparency.
    const bool transparentColour = (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_RGB) &&
                                   png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const bool paletteForm = (colorType == PNG_COLOR_TYPE_PALETTE || colorType == PNG_COLOR_TYPE_GRAY) &&
                             !transparentColour;
    png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE && bitDepth < 8)
        png_set_packing(png);
    if (!paletteForm)
    {
        if (transparentColour)
            png_set_tRNS_to_alpha(png);
        // Grey samples become the three colour samples of the 32-bit rows.
        if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(png);
        if (colorType == PNG_COLOR_TYPE_RGB && !transparentColour)
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        // The bitmap's byte order blue, green, red, alpha: rows decode straight into its pixels.
        png_set_bgr(png);
    }
    // Interlaced images arrive in seven passes, each adding its pixels to the rows already read.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    if (rowBytes != static_cast<size_t>(width) * (paletteForm ? 1 : 4))
        return Outcome::LibraryError;

    const YSize size{static_cast<int32_t>(width), static_cast<int32_t>(height)};
    png_bytep first = nullptr;
    if (paletteForm)
    {
        YColor palette[256];
        for (YColor& entry : palette)
            entry = YColor(0xFFFFFFFFu);
        if (colorType == PNG_COLOR_TYPE_PALETTE)
        {
            const Outcome outcome = ReadPalette(png, info, palette);
            if (outcome != Outcome::Done)
                return outcome;
        }
        else
        {
            for (uint32_t i = 0; i < 256; ++i)
                palette[i] = YColor::FromRGBA(uint8_t(i), uint8_t(i), uint8_t(i), 255);
        }
        bitmap.SetSizePalette(size);
        if (bitmap.GetIndices() == nullptr)
            return Outcome::Done;
        std::memcpy(bitmap.GetPalette(), palette, sizeof(palette));
        first = bitmap.GetIndices();
    }
    else
    {
        bitmap.SetSize(size);
        if (bitmap.GetPixels() == nullptr)
            return Outcome::Done;
        first = reinterpret_cast<png_bytep>(bitmap.GetPixels());
    }
    read.rows = static_cast<png_bytepp>(png_malloc(png, sizeof(png_bytep) * height));
    for (png_uint_32 y = 0; y < height; ++y)
        read.rows[y] = first + rowBytes * y;
    for (int pass = 0; pass < passes; ++pass)
        png_read_rows(png, read.rows, nullptr, height);
    return Outcome::Done;
}

Outcome Encode(PngWrite& write, PngIo& io, YBitmap& bitmap)
{
    png_structp png = write.png;
    png_infop info = write.info;
    if (setjmp(png_jmpbuf(png)))
        return Outcome::LibraryError;
    png_set_write_fn(png, &io, PngWriteToStream, PngFlushStream);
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
    png_write_flush(png);
    return Outcome::Done;
}
} // namespace

void YBitmap::LoadPNGFile(const YString& path)
{
    YFileStream stream(path, YFileStream::kRead);
    ReadPNG(stream);
}

void YBitmap::SavePNG(const YString& path) const
{
    YFileStream stream(path, YFileStream::kWrite | YFileStream::kCreate);
    WritePNG(stream);
    stream.Close();
}

void YBitmap::ReadPNG(YStream& stream)
{
    Release();
    PngRead read;
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (read.png == nullptr)
        throw YException("Could not initialize libpng.");
    read.info = png_create_info_struct(read.png);
    if (read.info == nullptr)
        throw YException("Could not initialize libpng info structure.");
    PngIo io{&stream, nullptr};
    switch (Decode(read, io, *this))
    {
    case Outcome::Done:
        return;
    case Outcome::PaletteError:
        throw YException("Error loading PNG palette.");
    case Outcome::TooLarge:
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
    write.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (write.png == nullptr)
        throw YException("Could not initialize libpng.");
    write.info = png_create_info_struct(write.png);
    if (write.info == nullptr)
        throw YException("Could not initialize libpng info structure.");
    PngIo io{&stream, nullptr};
    // libpng only reads the rows; the bitmap is not changed.
    if (Encode(write, io, const_cast<YBitmap&>(*this)) == Outcome::Done)
        return;
    // The stream's own failure (a full disk, a closed file) is what went wrong.
    if (io.failure)
        std::rethrow_exception(io.failure);
    throw YException("Error writing a PNG file.");
}
