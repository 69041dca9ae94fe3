// The output side of the window system: a window's picture from its OpenGL frame or its back
// buffer, the drag outline and the mouse cursors.
#include "foundation/core/YException.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/raster/YDeviceContext.h"
#include "graphics/raster/YGdiBitmap.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YControlFlag.h"
#include "gui/controls/YPaintTarget.h"
#include "gui/styles/YCursorImage.h"
#include "gui/windows/YMessageLoopCounter.h"
#include "gui/windows/YSystemCursor.h"
#include "gui/windows/YWin32WindowData.h"
#include "gui/windows/YWin32WindowSystem.h"

#include <algorithm>
#include <cstring>
#include <mutex>

using W = YHeadlessWindows;

void YWin32WindowSystem::PaintWindow(YControl* control, const RECT& update, HDC dc)
{
    // A rectangle empty in either direction paints nothing.
    if (update.right <= update.left || update.bottom <= update.top)
        return;
    YWin32WindowData* data = FindWindowData(control);
    if (data == nullptr)
        return;
    const int32_t width = control->GetWidth();
    const int32_t height = control->GetHeight();
    if (width <= 0 || height <= 0)
        return;
    if (data->gl.HasContext())
    {
        // The frame keeps what the paint does not reach; the swap shows it in the window.
        const double scale[2] = {1.0, 1.0};
        const bool wasWhole = control->HasFlag(YControlFlag::FullRepaint);
        data->gl.BeginFrame(width, height, scale);
        // The marks made while the window repainted everything were not kept per control: the
        // first frame that keeps its picture paints the whole tree.
        if (wasWhole && !control->HasFlag(YControlFlag::FullRepaint))
            control->MarkWholeDirty();
        control->PerformPaintDispatch();
        const YRect changed{update.left, update.top, update.right - 1, update.bottom - 1};
        YRect painted;
        {
            // The root's paint rectangle (window pixels) holds every control's share of the pass.
            const std::lock_guard<std::recursive_mutex> guard(YPaintTarget::GetPaintLock());
            if (control->HasFlag(YControlFlag::PaintDirty))
                painted = control->GetPaintRect();
        }
        data->gl.EndFrame(&changed, &painted);
        return;
    }
    YDeviceContext paintContext = YDeviceContext::Lent(dc);
    RECT area = update;
    const bool resized = data->backBuffer.GetWidth() != width || data->backBuffer.GetHeight() != height;
    if (resized)
    {
        data->backBuffer.SetSizeSystem(YSize{width, height});
        data->drawer.SetTarget(&data->backBuffer);
    }
    {
        // The back buffer keeps the window's picture from one paint to the next: once it holds
        // the whole tree, only what controls mark dirty is painted again. A new buffer, or a
        // window still repainting everything, is painted whole through the same road, and every
        // mark from then on is kept per control.
        const std::lock_guard<std::recursive_mutex> guard(YPaintTarget::GetPaintLock());
        if (resized || control->HasFlag(YControlFlag::FullRepaint))
        {
            data->SetFullRepaint(false);
            control->MarkWholeDirty();
            area = RECT{0, 0, width, height};
        }
    }
    control->PerformPaintDispatch();
    YGdiBitmap* section = data->backBuffer.GetSystemBitmap();
    if (section == nullptr)
        return;
    YDeviceContext memory;
    memory.CreateCompatible(paintContext);
    memory.SelectBitmap(*section);
    data->paintContext = memory.GetHandle();
    try
    {
        paintContext.BitBlt(area.left, area.top, area.right - area.left, area.bottom - area.top, memory, area.left,
                            area.top, YGdi::kSourceCopy);
    }
    catch (...)
    {
        memory.DeselectBitmap(*section);
        data->paintContext = nullptr;
        throw;
    }
    memory.DeselectBitmap(*section);
    data->paintContext = nullptr;
}

void YWin32WindowSystem::DrawDragFrame(YControl*, int32_t x, int32_t y, int32_t width, int32_t height, bool)
{
    // Focus rectangles invert, so the same call again erases the outline.
    YDeviceContext screen(nullptr);
    for (int32_t i = 0; i < 4; ++i)
        screen.DrawFocusRect(x + i, y + i, x + width - i, y + height - i);
}

void YWin32WindowSystem::SetMouseCursor(YControl* control, YCursorImage& image, int32_t type)
{
    if (FindWindowData(control) == nullptr)
        return;
    YMessageLoopCounter counter(*this, false);
    static constexpr int32_t kSystem[16] = {W::IDC_ARROW,   W::IDC_WAIT,   W::IDC_CROSS,  W::IDC_IBEAM,
                                            W::IDC_HAND,    W::IDC_NO,     W::IDC_ARROW,  W::IDC_ARROW,
                                            W::IDC_ARROW,   W::IDC_SIZEALL, W::IDC_SIZENWSE, W::IDC_SIZENS,
                                            W::IDC_SIZEWE,  0,             W::IDC_PIN,    W::IDC_HAND};
    if (m_systemCursors && type >= 0 && type < 16)
    {
        W::SetCursor(type == 13 ? nullptr : W::LoadCursorW(nullptr, kSystem[type]));
        return;
    }
    auto* cursor = static_cast<YSystemCursor*>(image.Attachments().GetObject(YSystemCursor::kTag, YCursorImage::kHomePlace));
    if (cursor == nullptr)
    {
        std::unique_ptr<YSystemCursor> made = CreateSystemCursor(image);
        cursor = made.get();
        image.Attachments().SetOwned(YSystemCursor::kTag, YCursorImage::kHomePlace, std::move(made));
    }
    W::SetCursor(cursor->GetHandle());
}

std::unique_ptr<YSystemCursor> YWin32WindowSystem::CreateSystemCursor(const YCursorImage& image)
{
    const YBitmap* bitmap = image.GetImage();
    const int32_t width = bitmap != nullptr ? bitmap->GetWidth() : 0;
    const int32_t height = bitmap != nullptr ? bitmap->GetHeight() : 0;
    const YColor* pixels = bitmap != nullptr ? bitmap->GetPixels() : nullptr;
    YGdi::HBITMAP mask = nullptr, colour = nullptr;
    W::HCURSOR handle = nullptr;
    if (pixels != nullptr && width > 0 && height > 0)
    {
        YGdi::BitmapInfo info;
        info.header.width = width;
        info.header.height = -height;
        void* maskBits = nullptr;
        void* colourBits = nullptr;
        mask = YGdi::CreateDIBSection(nullptr, &info, YGdi::kDibRgbColors, &maskBits, nullptr, 0);
        colour = YGdi::CreateDIBSection(nullptr, &info, YGdi::kDibRgbColors, &colourBits, nullptr, 0);
        if (mask != nullptr && colour != nullptr)
        {
            // Below the threshold a pixel is transparent (white mask, black colour); else opaque.
            auto* m = static_cast<uint32_t*>(maskBits);
            auto* c = static_cast<uint32_t*>(colourBits);
            const int32_t threshold = image.GetAlphaThreshold();
            for (int64_t i = 0, n = int64_t{width} * height; i < n; ++i)
            {
                const YColor p = pixels[i];
                const bool clear = p.Alpha() < threshold;
                m[i] = clear ? 0xFFFFFF : 0;
                c[i] = clear ? 0 : (uint32_t{p.Red()} << 16 | uint32_t{p.Green()} << 8 | p.Blue());
            }
            W::ICONINFO icon;
            icon.xHotspot = static_cast<uint32_t>(image.GetHotspotX());
            icon.yHotspot = static_cast<uint32_t>(image.GetHotspotY());
            icon.hbmMask = mask;
            icon.hbmColor = colour;
            handle = W::CreateIconIndirect(&icon);
        }
    }
    if (mask != nullptr)
        YGdi::DeleteObject(mask);
    if (colour != nullptr)
        YGdi::DeleteObject(colour);
    if (handle == nullptr)
        throw YException("Could not create system cursor.");
    return std::make_unique<YSystemCursor>(handle);
}
