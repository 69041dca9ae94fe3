/*
 * Holds one image that knows its size from the start but may put off decoding its pixels. Setting
 * it up either records an origin (memory block, file or another entry) or fills the bitmap at once
 * and marks it decoded. GetBitmap then decodes a recorded origin on first use, with the atomic
 * flag and the lock letting several threads ask together.
 */
#include "graphics/image/YNamedImage.h"

#include "foundation/core/YException.h"
#include "foundation/format/YFormatter.h"
#include "foundation/text/YTextCompare.h"
#include "runtime/files/YFile.h"
#include "runtime/streams/YFileStream.h"
#include "runtime/streams/YMemoryStream.h"

// The block is not copied, so it must stay valid until decoding. Members are set after the header
// was read, so a bad header leaves the entry unchanged.
void YNamedImage::SetFromData(const uint8_t* data, int32_t dataSize)
{
    YMemoryStream stream;
    stream.Attach(data, dataSize);
    YBitmap header;
    header.ReadYIMGSize(stream);
    m_data = data;
    m_dataSize = dataSize;
    m_width = header.GetWidth();
    m_height = header.GetHeight();
    header.Release();
}

void YNamedImage::LoadAtOnce(const YString& path, const YColorAdjustment& adjustment)
{
    m_bitmap.LoadImageFile(path);
    m_bitmap.ApplyColorAdjustment(adjustment);
    m_adjustment = adjustment;
    m_width = m_bitmap.GetWidth();
    m_height = m_bitmap.GetHeight();
    // Marked decoded, so Decode does not run and the adjustment is not applied a second time.
    m_decoded.store(true, std::memory_order_release);
}

void YNamedImage::SetFromFile(const YString& path, const YColorAdjustment& adjustment)
{
    const YString extension = YFile::GetFileExtension(path);
    // "a.png" is decoded here at once, while "a.YIMG" and "a" go on to the header-only route.
    if (!extension.IsEmpty() && CompareNoCase(extension, YString::FromLiteral("yimg")) != 0)
    {
        LoadAtOnce(path, adjustment);
        return;
    }
    m_adjustment = adjustment;
    m_path = path;
    if (extension.IsEmpty())
        m_path.Append(YString::FromLiteral(".yimg"));
    if (YFile::Exists(m_path))
    {
        // Only the size is read now; the file is opened again by Decode and must still be there.
        YFileStream stream(m_path, YFileStream::kRead);
        YBitmap header;
        header.ReadYIMGSize(stream);
        m_width = header.GetWidth();
        m_height = header.GetHeight();
        header.Release();
        return;
    }
    // A description may name an image without its extension and ship it as a PNG file.
    m_path = YFile::SetFileExtension(m_path, YString::FromLiteral("png"));
    LoadAtOnce(m_path, adjustment);
}

void YNamedImage::SetFromSource(YNamedImage* source, const YColorAdjustment& adjustment)
{
    // The source is borrowed and must outlive this entry's first decode. Its pixels are not needed
    // yet.
    m_source = source;
    m_adjustment = adjustment;
    m_width = source->GetWidth();
    m_height = source->GetHeight();
}

void YNamedImage::SetHalfSizeCopy(const YBitmap& full)
{
    m_bitmap.Halve(full);
    m_width = m_bitmap.GetWidth();
    m_height = m_bitmap.GetHeight();
    m_decoded.store(true, std::memory_order_release);
}

YBitmap& YNamedImage::GetBitmap()
{
    // The acquire load pairs with the release stores, so a thread that sees true also sees the
    // finished pixels without locking.
    if (!m_decoded.load(std::memory_order_acquire))
    {
        // Under the entry's own lock: a second thread waits for the first one's result.
        std::lock_guard<std::mutex> lock(m_decodeLock);
        // Checked again because another thread may have decoded during the wait; relaxed is
        // enough, as the mutex already orders the two.
        if (!m_decoded.load(std::memory_order_relaxed))
            Decode();
    }
    return m_bitmap;
}

void YNamedImage::Decode()
{
    // Marked decoded whatever the outcome: a failure is not retried.
    struct MarkDecoded
    {
        // The destructor runs on every way out, after the adjustment on success. Setting the flag
        // earlier would hand other threads a half-filled bitmap.
        std::atomic<bool>& flag;
        ~MarkDecoded() { flag.store(true, std::memory_order_release); }
    } mark{m_decoded};
    m_bitmap.Release();
    try
    {
        if (m_source != nullptr)
        {
            // Copied, so the adjustment below leaves the source's pixels alone. The source takes
            // its own lock while this one is held, so source links must not form a ring.
            m_bitmap.CopyFrom(m_source->GetBitmap());
        }
        else if (m_data != nullptr)
        {
            m_bitmap.LoadYIMGData(m_data, m_dataSize);
        }
        else
        {
            YFileStream stream(m_path, YFileStream::kRead);
            m_bitmap.LoadYIMG(stream);
        }
    }
    catch (const YException&)
    {
        // Replaces the decoder's message with one naming the origin, tested in the same order as
        // above.
        if (m_source != nullptr)
            throw YException("Error loading image from a copy.");
        if (m_data != nullptr)
            throw YException("Error loading image from a data storage.");
        YFormatter message(YString::FromLiteral("Error loading image {0}."));
        message.Arg(m_path);
        throw YException(YString(), message, 0);
    }
    m_bitmap.ApplyColorAdjustment(m_adjustment);
}
