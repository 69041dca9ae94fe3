// JPEG reading of YBitmap through libjpeg, over a YStream.
#include "graphics/raster/YBitmap.h"

#include "foundation/core/YException.h"
#include "foundation/format/YFormatter.h"
#include "runtime/streams/YStream.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <exception>
// libjpeg's header needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <jerror.h>

namespace
{
constexpr size_t kSourceBufferBytes = 4096;

// The error manager with the jump back into the reader: libjpeg's errors and the stream's
// exceptions must not unwind through the library's C frames.
struct JpegErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    std::exception_ptr streamFailure;
};

// The data source over a YStream: libjpeg's record first, so the library's pointer is ours.
struct YJpegStreamSource
{
    jpeg_source_mgr manager;
    YStream* stream;
    JOCTET* buffer;
    bool startOfFile;
};

[[noreturn]] void JpegErrorExit(j_common_ptr info)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    errors->manager.format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings (a damaged or cut stream decodes as far as it goes) are counted by the library and
// never printed.
void JpegOutputMessage(j_common_ptr)
{
}

void JpegInitSource(j_decompress_ptr info)
{
    reinterpret_cast<YJpegStreamSource*>(info->src)->startOfFile = true;
}

boolean JpegFillInputBuffer(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<YJpegStreamSource*>(info->src);
    int64_t got = 0;
    try
    {
        got = source->stream->Read(source->buffer, kSourceBufferBytes);
    }
    catch (...)
    {
        auto* errors = reinterpret_cast<JpegErrors*>(info->err);
        errors->streamFailure = std::current_exception();
    }
    if (reinterpret_cast<JpegErrors*>(info->err)->streamFailure)
        std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
    if (got <= 0)
    {
        if (source->startOfFile)
            ERREXIT(info, JERR_INPUT_EMPTY);
        WARNMS(info, JWRN_JPEG_EOF);
        // An end-of-image marker completes a cut stream.
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        got = 2;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = static_cast<size_t>(got);
    source->startOfFile = false;
    return TRUE;
}

void JpegSkipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    auto* source = reinterpret_cast<YJpegStreamSource*>(info->src);
    while (count > static_cast<long>(source->manager.bytes_in_buffer))
    {
        count -= static_cast<long>(source->manager.bytes_in_buffer);
        JpegFillInputBuffer(info);
    }
    source->manager.next_input_byte += count;
    source->manager.bytes_in_buffer -= static_cast<size_t>(count);
}

void JpegTermSource(j_decompress_ptr)
{
}

void AttachSource(j_decompress_ptr info, YStream& stream)
{
    if (info->src == nullptr)
    {
        auto* source = static_cast<YJpegStreamSource*>(
            (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(YJpegStreamSource)));
        source->buffer = static_cast<JOCTET*>(
            (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, kSourceBufferBytes));
        info->src = &source->manager;
    }
    auto* source = reinterpret_cast<YJpegStreamSource*>(info->src);
    source->manager.init_source = JpegInitSource;
    source->manager.fill_input_buffer = JpegFillInputBuffer;
    source->manager.skip_input_data = JpegSkipInputData;
    source->manager.resync_to_restart = jpeg_resync_to_restart;
    source->manager.term_source = JpegTermSource;
    source->manager.next_input_byte = nullptr;
    source->manager.bytes_in_buffer = 0;
    source->stream = &stream;
}

enum class Outcome
{
    Done,
    Failed,   // a library error or the stream's exception
    TooLarge, // more pixels than an image file may ask for
};

// One scanline's samples into one row of pixels. CMYK samples come from files that store them
// inverted (0 is full ink) when they carry the Adobe marker, as such files do.
void ConvertRow(const JSAMPLE* samples, YColor* row, JDIMENSION width, bool cmyk, bool inverted)
{
    if (!cmyk)
    {
        for (JDIMENSION x = 0; x < width; ++x, samples += 3)
            row[x] = YColor::FromRGBA(samples[0], samples[1], samples[2], 255);
        return;
    }
    for (JDIMENSION x = 0; x < width; ++x, samples += 4)
    {
        const uint32_t flip = inverted ? 0 : 255;
        const uint32_t k = samples[3] ^ flip;
        // Each colour is (255 - ink) x (255 - black) / 255, with inverted samples c x k / 255.
        const auto channel = [&](uint32_t c) { return static_cast<uint8_t>(((c ^ flip) * k + 127) / 255); };
        row[x] = YColor::FromRGBA(channel(samples[0]), channel(samples[1]), channel(samples[2]), 255);
    }
}

// Everything between libjpeg's error trap and its end: no object with a destructor lives in this
// frame, so a jump out of the library skips nothing. Allocation failures of the bitmap throw
// normally; they never pass through libjpeg.
Outcome Decode(jpeg_decompress_struct& info, JpegErrors& errors, YStream& stream, YBitmap& bitmap)
{
    if (setjmp(errors.jump))
        return Outcome::Failed;
    jpeg_create_decompress(&info);
    AttachSource(&info, stream);
    jpeg_read_header(&info, TRUE);
    if (static_cast<int64_t>(info.image_width) * info.image_height > YBitmap::kMaxFilePixels)
        return Outcome::TooLarge;
    // Every colour space decodes to three samples R, G, B a pixel (grey too); CMYK is delivered
    // as it is stored and converted here.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_components != (cmyk ? 4 : 3))
        ERREXIT(&info, JERR_CONVERSION_NOTIMPL);
    bitmap.SetSize(YSize{static_cast<int32_t>(info.output_width), static_cast<int32_t>(info.output_height)});
    YColor* pixels = bitmap.GetPixels();
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                info.output_width * static_cast<JDIMENSION>(info.output_components), 1);
    while (info.output_scanline < info.output_height)
    {
        const JDIMENSION y = info.output_scanline;
        if (jpeg_read_scanlines(&info, row, 1) != 1)
            continue;
        ConvertRow(row[0], pixels + static_cast<size_t>(y) * info.output_width, info.output_width, cmyk,
                   info.saw_Adobe_marker != 0);
    }
    jpeg_finish_decompress(&info);
    return Outcome::Done;
}

// The decompressor, destroyed on every path.
struct JpegDecompressor
{
    jpeg_decompress_struct info{};
    ~JpegDecompressor() { jpeg_destroy_decompress(&info); }
};
} // namespace

void YBitmap::LoadJPEG(YStream& stream)
{
    JpegErrors errors{};
    JpegDecompressor decompressor;
    decompressor.info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JpegErrorExit;
    errors.manager.output_message = JpegOutputMessage;
    const Outcome outcome = Decode(decompressor.info, errors, stream, *this);
    if (outcome == Outcome::Done)
        return;
    if (errors.streamFailure)
        std::rethrow_exception(errors.streamFailure);
    YFormatter message(YString::FromLiteral("Error loading JPEG file - {0}"));
    message.Arg(outcome == Outcome::TooLarge ? YString::FromLiteral("Image too large") : YString(errors.message));
    throw YException(YString(), message, 0);
}
