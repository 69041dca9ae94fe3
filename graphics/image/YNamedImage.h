#pragma once

#include "foundation/text/YString.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/raster/YColorAdjustment.h"

#include <atomic>
#include <cstdint>
#include <mutex>

/// One image that the GUI refers to by name, decoded when its pixels are first needed. Its origin
/// is an embedded YIMG block, a YIMG file, or another entry plus a colour adjustment; its size is
/// known from the YIMG header (or the source entry) before decoding. Entries made from files of
/// the other formats are decoded at once.
///
/// Entries belong to a table (`YGUIImages` or a window's own table) and are set up on the GUI
/// thread; `GetBitmap` may be called from several threads and decodes once.
class YNamedImage
{
public:
    YNamedImage() noexcept = default;
    YNamedImage(const YNamedImage&) = delete;
    YNamedImage& operator=(const YNamedImage&) = delete;

    /// Points the entry at an embedded YIMG block (borrowed; it must outlive the entry) and reads
    /// only its header for the size. Throws the YIMG header errors.
    void SetFromData(const uint8_t* data, int32_t dataSize);
    /// Points the entry at an image file. A file of another format than YIMG (by its extension)
    /// is loaded and adjusted at once; a YIMG file (also a path without extension, to which
    /// ".yimg" is added) is decoded later and only its header is read now; when that file does
    /// not exist the same name with the extension "png" is loaded at once. Throws the readers'
    /// errors.
    void SetFromFile(const YString& path, const YColorAdjustment& adjustment);
    /// Makes the entry an adjusted copy of another entry (not owned), decoded later; the size is
    /// the source's.
    void SetFromSource(YNamedImage* source, const YColorAdjustment& adjustment);
    /// Makes the entry a decoded half-size copy of a bitmap (`YBitmap::Halve`). GUI thread, before
    /// the entry is shared.
    void SetHalfSizeCopy(const YBitmap& full);

    /// The decoded image, decoding it on the first call: a failure throws "Error loading image
    /// from a copy.", "Error loading image from a data storage." or "Error loading image {0}."
    /// with the path (code 0), is not retried, and later calls return the bitmap as the failure
    /// left it. Any thread; concurrent first calls decode once.
    YBitmap& GetBitmap();

    /// The image's width and height, known before decoding.
    int32_t GetWidth() const noexcept { return m_width; }
    int32_t GetHeight() const noexcept { return m_height; }
    /// True once the bitmap holds the finished image (or the state a failed decoding left).
    bool IsDecoded() const noexcept { return m_decoded.load(std::memory_order_acquire); }
    /// The YIMG file the entry decodes from (empty when it has another origin).
    const YString& GetPath() const noexcept { return m_path; }
    /// The adjustment applied right after decoding.
    const YColorAdjustment& GetAdjustment() const noexcept { return m_adjustment; }

private:
    void Decode();
    void LoadAtOnce(const YString& path, const YColorAdjustment& adjustment);

    std::atomic<bool> m_decoded{false};
    std::mutex m_decodeLock;
    YNamedImage* m_source = nullptr;
    YString m_path;
    const uint8_t* m_data = nullptr;
    int32_t m_dataSize = 0;
    YColorAdjustment m_adjustment;
    YBitmap m_bitmap;
    int32_t m_width = 0;
    int32_t m_height = 0;
};
