#pragma once

#include "gui/controls/YAttachmentTable.h"

#include <cstdint>
#include <memory>

class YBitmap;

/// One mouse cursor of a style: an image with a hotspot and an alpha threshold (pixels whose alpha
/// is below it are transparent in the system's cursor), and a table of eight tagged places where
/// the style keeps its cursor index ("Scri", an integer) and the window system its native cursor
/// ("W3CD", an owned object); both tags have home place 3. GUI thread.
class YCursorImage
{
public:
    /// The tag of the style's cursor index: the bytes 'S', 'c', 'r', 'i' read as a little-endian int32.
    static constexpr int32_t kIndexTag = 0x69726353;
    static constexpr int32_t kHomePlace = 3;
    static constexpr int32_t kDefaultThreshold = 50;

    YCursorImage() noexcept;
    ~YCursorImage();
    YCursorImage(const YCursorImage&) = delete;
    YCursorImage& operator=(const YCursorImage&) = delete;

    /// The image, null until decoded.
    YBitmap* GetImage() const noexcept { return m_image.get(); }
    /// Takes the image (null clears it).
    void SetImage(std::unique_ptr<YBitmap> image) noexcept;
    int16_t GetHotspotX() const noexcept { return m_hotspotX; }
    int16_t GetHotspotY() const noexcept { return m_hotspotY; }
    void SetHotspot(int16_t x, int16_t y) noexcept
    {
        m_hotspotX = x;
        m_hotspotY = y;
    }
    int32_t GetAlphaThreshold() const noexcept { return m_alphaThreshold; }
    void SetAlphaThreshold(int32_t threshold) noexcept { m_alphaThreshold = threshold; }

    /// The tagged places (8, home place 3 for the tags in use).
    YAttachmentTable<8>& Attachments() noexcept { return m_attachments; }
    const YAttachmentTable<8>& Attachments() const noexcept { return m_attachments; }

private:
    YAttachmentTable<8> m_attachments;
    std::unique_ptr<YBitmap> m_image;
    int16_t m_hotspotX = 0;
    int16_t m_hotspotY = 0;
    int32_t m_alphaThreshold = kDefaultThreshold;
};
