/*
 * Shares a GDI bitmap handle between wrappers through a reference-counted record and creates 8-bit
 * bitmaps with a palette. The last wrapper to let go of an owned handle deletes it.
 */
#include "graphics/raster/YGdiBitmap.h"

YGdiBitmap::YGdiBitmap(YGdi::HBITMAP handle) : m_record(new Record)
{
    m_record->handle = handle;
    YGdi::BitmapRecord size;
    if (handle != nullptr && YGdi::GetObjectW(handle, sizeof(size), &size) != 0)
    {
        m_width = size.width;
        m_height = size.height;
    }
    // Without a handle or a reported size this is (0, 0, -1, -1), the empty clip.
    m_clip = YRect{0, 0, m_width - 1, m_height - 1};
}

YGdiBitmap::YGdiBitmap(const YGdiBitmap& other) noexcept
    : YGdiObject(), m_record(other.m_record), m_width(other.m_width), m_height(other.m_height), m_clip(other.m_clip)
{
    if (m_record != nullptr)
        ++m_record->refs;
}

YGdiBitmap& YGdiBitmap::operator=(const YGdiBitmap& other) noexcept
{
    if (other.m_record != nullptr)
        ++other.m_record->refs;
    ReleaseRecord();
    m_record = other.m_record;
    m_width = other.m_width;
    m_height = other.m_height;
    // Size and clip belong to each wrapper and only the record is shared, so a later SetClip on
    // one copy leaves the other unchanged.
    m_clip = other.m_clip;
    return *this;
}

YGdiBitmap::~YGdiBitmap()
{
    ReleaseRecord();
}

void YGdiBitmap::ReleaseRecord() noexcept
{
    if (m_record == nullptr)
        return;
    if (--m_record->refs == 0)
    {
        if (m_record->handle != nullptr && m_record->owns != 0)
            DeleteHandle();
        delete m_record;
    }
    m_record = nullptr;
}

void YGdiBitmap::DeleteHandle() noexcept
{
    YGdi::DeleteObject(m_record->handle);
}

YGdi::HBITMAP CreatePaletteDIB(int32_t width, int32_t height, void** bits, const uint8_t* palette)
{
    YGdi::BitmapInfo info;
    info.header.width = width;
    // A negative height makes the first row in memory the top one.
    info.header.height = -height;
    info.header.bitCount = 8;
    info.header.colorsUsed = 256;
    for (int i = 0; i < 256; ++i)
        info.colors[i] = YGdi::RgbQuad{palette[4 * i], palette[4 * i + 1], palette[4 * i + 2], 0};
    void* memory = nullptr;
    YGdi::HBITMAP handle = YGdi::CreateDIBSection(nullptr, &info, YGdi::kDibRgbColors, &memory, nullptr, 0);
    // The memory decides success, so a handle that came without it is deleted here.
    if (memory == nullptr)
    {
        if (handle != nullptr)
            YGdi::DeleteObject(handle);
        handle = nullptr;
    }
    *bits = memory;
    return handle;
}
