#pragma once

#include "graphics/raster/YGdiObject.h"
#include "graphics/raster/YRect.h"
#include "platform/gdi/YGdi.h"

#include <cstdint>

/// A GDI bitmap handle with its size and a clip rectangle: the system bitmap whose memory serves a
/// `YBitmap` (a window's back buffer, an 8-bit image) or holds a copy of it. Copies share the
/// handle; the last one destroys an owned handle. GUI thread.
class YGdiBitmap : public YGdiObject
{
public:
    /// A wrapper without record.
    YGdiBitmap() noexcept = default;
    /// Takes ownership of handle (which may be null): width and height as the system reports
    /// them, the clip the whole bitmap.
    explicit YGdiBitmap(YGdi::HBITMAP handle);
    YGdiBitmap(const YGdiBitmap& other) noexcept;
    YGdiBitmap& operator=(const YGdiBitmap& other) noexcept;
    /// Releases the record; the last release of an owned handle destroys it.
    ~YGdiBitmap() override;

    /// The handle, null without record.
    YGdi::HBITMAP GetHandle() const noexcept { return m_record != nullptr ? m_record->handle : nullptr; }
    int32_t GetWidth() const noexcept { return m_width; }
    int32_t GetHeight() const noexcept { return m_height; }
    /// The clip rectangle that the owning bitmap's `SetClip` last asked for, unchanged.
    const YRect& GetClip() const noexcept { return m_clip; }
    void SetClip(const YRect& clip) noexcept { m_clip = clip; }

protected:
    void DeleteHandle() noexcept override;

private:
    friend class YDeviceContext;
    struct Record
    {
        YGdi::HBITMAP handle = nullptr;
        YGdi::HGDIOBJ previous = nullptr; // the object selected before this bitmap, for deselection
        int32_t owns = 1;
        int32_t refs = 1;
    };
    void ReleaseRecord() noexcept;

    Record* m_record = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    YRect m_clip;
};

/// An 8-bit top-down system bitmap of width x height with the 1024 palette bytes (blue, green,
/// red, alpha per entry) as its 256-entry colour table; *bits receives its memory (rows padded to
/// 4 bytes). The handle when the system delivered the memory, else null (nothing is left over).
YGdi::HBITMAP CreatePaletteDIB(int32_t width, int32_t height, void** bits, const uint8_t* palette);
