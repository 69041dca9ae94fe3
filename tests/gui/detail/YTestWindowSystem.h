#pragma once

#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/raster/YBitmap.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YPaintTarget.h"
#include "gui/windows/YWindowSystem.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

/// A window system for the paint tests: each window has a back buffer that the paint dispatch
/// paints into and a screen surface to which a paint request copies its update region, as a
/// native window shows only the part the system asked to repaint. Every native invalidation is
/// recorded; `Paint` delivers the pending paint requests.
class YTestWindowSystem : public YWindowSystem
{
public:
    struct Window
    {
        YBitmap backBuffer;
        YBitmap screen;
        YDrawerToYBitmap drawer;
        RECT update{0, 0, 0, 0};
        bool pending = false;
    };

    /// Gives a root a window of its size (realized, with a system window and a paint target in
    /// the given mode) and arranges it.
    Window& Realize(YControl& root, bool fullRepaint)
    {
        auto window = std::make_unique<Window>();
        const YSize size{root.GetWidth(), root.GetHeight()};
        window->backBuffer.SetSize(size);
        window->screen.SetSize(size);
        window->drawer.SetTarget(&window->backBuffer);
        Window& result = *window;
        m_windows[&root] = std::move(window);
        root.OnSystemWindowCreated();
        root.SetPaintTarget(new YPaintTarget, fullRepaint);
        return result;
    }
    YBitmap& BackBuffer(YControl& root) { return m_windows.at(&root)->backBuffer; }

    void InvalidateSystemWindow(YControl& control, const RECT* rect) override
    {
        Window& window = *m_windows.at(control.GetRoot());
        const RECT whole{0, 0, window.screen.GetWidth(), window.screen.GetHeight()};
        const RECT r = rect != nullptr ? *rect : whole;
        invalidations.push_back(r);
        if (r.right <= r.left || r.bottom <= r.top)
            return;
        if (!window.pending)
            window.update = r;
        else
            window.update = {std::min(window.update.left, r.left), std::min(window.update.top, r.top),
                             std::max(window.update.right, r.right), std::max(window.update.bottom, r.bottom)};
        window.pending = true;
    }
    void UpdateSystemWindow(YControl& control) override { DeliverPaint(*control.GetRoot()); }
    YDrawer* GetWindowDrawer(YControl& control) override
    {
        const auto found = m_windows.find(control.GetRoot());
        if (found == m_windows.end())
            return nullptr;
        Window& window = *found->second;
        window.drawer.SetClipRect({0, 0, window.backBuffer.GetWidth() - 1, window.backBuffer.GetHeight() - 1});
        return &window.drawer;
    }

    /// Delivers the paint request of every window with an update region: the dispatch paints the
    /// back buffer, then the update region is copied to the screen surface.
    void Paint()
    {
        for (auto& entry : m_windows)
            DeliverPaint(*entry.first);
    }
    void DeliverPaint(YControl& root)
    {
        Window& window = *m_windows.at(&root);
        if (!window.pending)
            return;
        window.pending = false;
        root.PerformPaintDispatch();
        YRect dest{window.update.left, window.update.top, window.update.right - 1, window.update.bottom - 1};
        window.screen.CopyRect(dest, window.backBuffer, {window.update.left, window.update.top});
        ++paints;
    }
    Window& GetWindow(YControl& root) { return *m_windows.at(&root); }

    std::vector<RECT> invalidations;
    int32_t paints = 0;

private:
    std::map<YControl*, std::unique_ptr<Window>> m_windows;
};
