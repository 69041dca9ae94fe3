/*
 * Wraps a GDI device context in a reference-counted record and draws through it. AttachWindow,
 * CreateCompatible and Lent each fill a new record, whose owns and kind fields decide on the last
 * release whether and how the handle is given up. A bitmap is used between SelectBitmap and
 * DeselectBitmap, which relies on the replaced object kept in the bitmap's own record.
 */
#include "graphics/raster/YDeviceContext.h"

#include "foundation/core/YException.h"
#include "graphics/raster/YGdiBitmap.h"

namespace
{
[[noreturn]] void ThrowGdiError()
{
    throw YException("GDI operation error.", YException::kGDI);
}

[[noreturn]] void ThrowNotInitialized()
{
    throw YException("Specified GDI object is not initialized.");
}
} // namespace

YDeviceContext::YDeviceContext(YGdi::HWND window)
{
    AttachWindow(window);
}

YDeviceContext YDeviceContext::Lent(YGdi::HDC dc)
{
    YDeviceContext lent;
    lent.m_record = new Record;
    lent.m_record->hdc = dc;
    // With owns at 0 the last release deletes the record but leaves the context to the system.
    lent.m_record->owns = 0;
    lent.m_record->kind = 1;
    return lent;
}

YDeviceContext::YDeviceContext(const YDeviceContext& other) noexcept : YGdiObject(), m_record(other.m_record)
{
    if (m_record != nullptr)
        ++m_record->refs;
}

YDeviceContext& YDeviceContext::operator=(const YDeviceContext& other) noexcept
{
    if (other.m_record != nullptr)
        ++other.m_record->refs;
    ReleaseRecord();
    m_record = other.m_record;
    return *this;
}

YDeviceContext::~YDeviceContext()
{
    ReleaseRecord();
}

void YDeviceContext::ReleaseRecord() noexcept
{
    if (m_record == nullptr)
        return;
    if (--m_record->refs == 0)
    {
        if (m_record->hdc != nullptr && m_record->owns != 0)
            DeleteHandle();
        delete m_record;
    }
    m_record = nullptr;
}

void YDeviceContext::DeleteHandle() noexcept
{
    // ReleaseDC needs the window the context came from, which is why the record keeps hwnd.
    if (m_record->kind == 1)
        YGdi::ReleaseDC(m_record->hwnd, m_record->hdc);
    else
        YGdi::DeleteDC(m_record->hdc);
}

void YDeviceContext::AttachWindow(YGdi::HWND window)
{
    // Released before the new context is requested, so a failure leaves this wrapper without a
    // record.
    ReleaseRecord();
    const YGdi::HDC dc = YGdi::GetDC(window);
    if (dc == nullptr)
        throw YException("Could create device context for a window.");
    m_record = new Record;
    m_record->kind = 1;
    m_record->hwnd = window;
    m_record->hdc = dc;
}

void YDeviceContext::CreateCompatible(const YDeviceContext& other)
{
    // Taken before the release: other may be this wrapper.
    const YGdi::HDC like = other.GetHandle();
    // Also created before the release, which may destroy the handle in like. When creation fails,
    // the old record is released all the same.
    const YGdi::HDC dc = YGdi::CreateCompatibleDC(like);
    ReleaseRecord();
    if (dc == nullptr)
        throw YException("Could not create a memory device context.");
    m_record = new Record;
    m_record->kind = 0;
    m_record->hdc = dc;
}

void YDeviceContext::SelectBitmap(YGdiBitmap& bitmap)
{
    if (bitmap.m_record == nullptr || bitmap.m_record->handle == nullptr)
        ThrowNotInitialized();
    // Success is judged by the last error alone, so one left by an earlier call must be cleared
    // first.
    YGdi::SetLastError(0);
    const YGdi::HGDIOBJ previous = YGdi::SelectObject(GetHandle(), bitmap.m_record->handle);
    if (YGdi::GetLastError() != 0)
        ThrowGdiError();
    bitmap.m_record->previous = previous;
}

void YDeviceContext::DeselectBitmap(YGdiBitmap& bitmap)
{
    if (bitmap.m_record == nullptr)
        ThrowNotInitialized();
    if (bitmap.m_record->previous != nullptr)
    {
        YGdi::SelectObject(GetHandle(), bitmap.m_record->previous);
        // Cleared so that a second call does nothing.
        bitmap.m_record->previous = nullptr;
    }
}

void YDeviceContext::DrawFocusRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // The inclusive rectangle becomes the system's exclusive one.
    const YGdi::Rect rect{left, top, right + 1, bottom + 1};
    // GDI draws this rectangle by XOR, so drawing it again in the same place erases it. Left 2 and
    // right 5 are passed as 2 and 6.
    if (!YGdi::DrawFocusRect(GetHandle(), &rect))
        ThrowGdiError();
}

void YDeviceContext::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const YDeviceContext& source,
                            int32_t sourceX, int32_t sourceY, uint32_t rop)
{
    if (!YGdi::BitBlt(GetHandle(), x, y, width, height, source.GetHandle(), sourceX, sourceY, rop))
        ThrowGdiError();
}
