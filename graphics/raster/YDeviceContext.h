#pragma once

#include "graphics/raster/YGdiObject.h"
#include "platform/gdi/YGdi.h"

#include <cstdint>

class YGdiBitmap;

/// A GDI device-context handle: a window's context, a memory context made compatible with another,
/// or a context the system lends (that of a paint message), which is never destroyed here. The
/// window code copies a back buffer's system bitmap onto a window with it. Copies share the
/// handle; the last one destroys an owned context. Failures throw `YException`. GUI thread.
class YDeviceContext : public YGdiObject
{
public:
    /// A wrapper without record (`CreateCompatible` gives it one).
    YDeviceContext() noexcept = default;
    /// `AttachWindow`(window); null is the screen.
    explicit YDeviceContext(YGdi::HWND window);
    /// Wraps a context the system lends: not owned, nothing is destroyed.
    static YDeviceContext Lent(YGdi::HDC dc);
    YDeviceContext(const YDeviceContext& other) noexcept;
    YDeviceContext& operator=(const YDeviceContext& other) noexcept;
    /// Releases the record; the last release of an owned context destroys it.
    ~YDeviceContext() override;

    /// Releases the current record and takes the window's context (owned). Throws "Could create
    /// device context for a window." when the system gives none.
    void AttachWindow(YGdi::HWND window);
    /// Releases the current record and makes a memory context compatible with other's (owned).
    /// Throws "Could not create a memory device context." (code 0) when the system gives none.
    void CreateCompatible(const YDeviceContext& other);
    /// Selects the bitmap into this context and keeps the object it replaces in the bitmap's
    /// record. Throws "Specified GDI object is not initialized." for a bitmap without record or
    /// handle, "GDI operation error." (code 768) when the system refuses.
    void SelectBitmap(YGdiBitmap& bitmap);
    /// Selects back what the bitmap replaced; nothing when it was never selected. Throws "Specified
    /// GDI object is not initialized." for a bitmap without record.
    void DeselectBitmap(YGdiBitmap& bitmap);
    /// The system's dotted focus rectangle around the inclusive rectangle. Throws "GDI operation
    /// error." (code 768) on failure.
    void DrawFocusRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    /// Copies width x height pixels from (sourceX, sourceY) of source to (x, y) with the raster
    /// operation rop (`YGdi::kSourceCopy`). Throws "GDI operation error." (code 768) on failure.
    void BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const YDeviceContext& source, int32_t sourceX,
                int32_t sourceY, uint32_t rop);

    /// The context handle, null without record.
    YGdi::HDC GetHandle() const noexcept { return m_record != nullptr ? m_record->hdc : nullptr; }

protected:
    /// A window's context goes back with `ReleaseDC`, a memory context is destroyed with `DeleteDC`.
    void DeleteHandle() noexcept override;

private:
    struct Record
    {
        YGdi::HDC hdc = nullptr;
        YGdi::HWND hwnd = nullptr;
        int32_t owns = 1;
        int32_t kind = 0; // 1 a window's context, 0 a memory context
        int32_t refs = 1;
    };
    void ReleaseRecord() noexcept;

    Record* m_record = nullptr;
};
