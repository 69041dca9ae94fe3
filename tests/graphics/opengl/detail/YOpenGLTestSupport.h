#pragma once

#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/opengl/YDrawerOpenGL.h"
#include "graphics/raster/YBitmap.h"
#include "platform/gdi/YGdi.h"
#include "platform/opengl/YOpenGL.h"
#include "platform/opengl/YWgl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

// A window with an OpenGL drawer on the headless surfaces, for the tests that draw on the real
// driver; they skip, saying why, where no EGL display can be made.
class YRecordingGLWindow : public YOpenGLWindow
{
public:
    void SetFullRepaint(bool full) override { fullRepaint = full; }
    int32_t GpuEnable() const override { return enable; }
    bool Overlay(YColor& colour) override
    {
        colour = overlayColour;
        return overlay;
    }

    bool fullRepaint = false;
    int32_t enable = 1;
    bool overlay = false;
    YColor overlayColour;
};

class YOpenGLTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!YWgl::LoadLibrary())
            GTEST_SKIP() << "OpenGL tests skipped: no EGL display can be made here (" << YWgl::LastErrorText() << ")";
    }

    void TearDown() override
    {
        Close();
        YOpenGL::faults = YOpenGL::Faults{};
        YWgl::ClearFailures();
        YDrawerOpenGL::SetAnySizeTextures(true);
    }

    // A window of width x height with its context; false when the context was refused.
    bool Open(int32_t width, int32_t height)
    {
        Close();
        m_width = width;
        m_height = height;
        m_window = YGdi::CreateWindowSurface(width, height);
        m_drawer = std::make_unique<YDrawerOpenGL>();
        if (!m_drawer->CreateWindowContext(m_window))
            return false;
        m_drawer->AttachWindow(&m_host);
        return true;
    }

    void Close()
    {
        m_drawer.reset();
        if (m_window != nullptr)
            YGdi::DestroyWindowSurface(m_window);
        m_window = nullptr;
    }

    // One frame painted by paint; returns the screenshot.
    template <typename Paint> YBitmap Frame(Paint&& paint)
    {
        const double scale[2] = {1.0, 1.0};
        m_drawer->BeginFrame(m_width, m_height, scale);
        paint(static_cast<YDrawer&>(*m_drawer));
        m_drawer->EndFrame();
        YBitmap shot;
        m_drawer->GetScreenShot(shot);
        return shot;
    }

    // The same painting by the software drawer into a bitmap of the window's size, opaque black first.
    template <typename Paint> YBitmap Software(Paint&& paint)
    {
        YBitmap target(YSize{m_width, m_height});
        target.Fill(YColor::FromRGBA(0, 0, 0, 255));
        YDrawerToYBitmap drawer(&target);
        paint(static_cast<YDrawer&>(drawer));
        target.SetAlpha(255);
        return target;
    }

    int32_t m_width = 0;
    int32_t m_height = 0;
    YGdi::HWND m_window = nullptr;
    YRecordingGLWindow m_host;
    std::unique_ptr<YDrawerOpenGL> m_drawer;
};

// The largest difference of a colour channel between two bitmaps of one size (alpha not compared).
inline int MaxChannelDifference(const YBitmap& a, const YBitmap& b)
{
    int worst = 0;
    for (int32_t i = 0; i < a.GetWidth() * a.GetHeight(); ++i)
    {
        const YColor p = a.GetPixels()[i], q = b.GetPixels()[i];
        worst = std::max({worst, std::abs(p.Red() - q.Red()), std::abs(p.Green() - q.Green()),
                          std::abs(p.Blue() - q.Blue())});
    }
    return worst;
}
