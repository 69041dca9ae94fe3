#pragma once

#include "foundation/containers/YObjectDictionary.h"
#include "foundation/core/YException.h"
#include "graphics/image/YNamedImage.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/raster/YColorAdjustment.h"
#include "parameters/values/YValueDouble.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

/// The description controls' test bench: the editor's image table filled with images drawn in
/// the test (written as PNG into a scratch folder and read back as the table's entries), a value
/// 0..1 with the fine step 0.001, a description element parsed from the test's text, and a window
/// of the standard-control tests to put the control in and drive.
class YDescriptionBench
{
public:
    /// The colour of frame i of a strip: opaque, distinct for i below 12.
    static uint32_t FrameColour(int32_t i)
    {
        return 0xFF000000u | (uint32_t(20 + 19 * i) << 16) | (uint32_t(230 - 17 * i) << 8) | uint32_t(40 + 7 * i);
    }

    explicit YDescriptionBench(double scale = 1.0) : w(scale)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "brv-description-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            m_folder = pattern;
        value.SetIncrements(0.001, 0.01);
        value.SetDefault(0.0);
    }
    ~YDescriptionBench()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    /// Adds a bitmap to the image table under name.
    void AddImage(const std::string& name, const YBitmap& bitmap)
    {
        const std::string path = (m_folder / (name + ".png")).string();
        bitmap.SavePNG(YString(path.c_str()));
        auto* entry = new YNamedImage();
        entry->SetFromFile(YString(path.c_str()), YColorAdjustment());
        images.Set(YString(name.c_str()), entry);
    }
    /// A bitmap of width x height whose pixels the function gives (0xAARRGGBB).
    static YBitmap Draw(int32_t width, int32_t height, const std::function<uint32_t(int32_t, int32_t)>& pixel)
    {
        YBitmap b(YSize{width, height});
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                b.GetPixels()[y * width + x] = YColor(pixel(x, y));
        return b;
    }
    /// Each channel of source (0xRRGGBB) blended over backdrop at alpha a, as the alpha blend
    /// computes it.
    static uint32_t Blend(uint32_t backdrop, uint32_t source, int32_t a)
    {
        uint32_t out = 0;
        for (int32_t shift = 0; shift < 24; shift += 8)
        {
            const double d = (backdrop >> shift) & 0xFF, s = (source >> shift) & 0xFF;
            out |= uint32_t(std::lround(d + (s - d) * a / 255.0)) << shift;
        }
        return out;
    }
    /// True when each channel of a and b differs by at most 2.
    static bool Near(uint32_t a, uint32_t b)
    {
        for (int32_t shift = 0; shift < 24; shift += 8)
            if (std::abs(int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF)) > 2)
                return false;
        return true;
    }
    /// A strip of frames, frame i filled with `FrameColour`(i).
    void AddStrip(const std::string& name, int32_t width, int32_t frameHeight, int32_t frames)
    {
        AddImage(name, Draw(width, frameHeight * frames, [&](int32_t, int32_t y) { return FrameColour(y / frameHeight); }));
    }
    /// A single-coloured image.
    void AddSolid(const std::string& name, int32_t width, int32_t height, uint32_t colour)
    {
        AddImage(name, Draw(width, height, [&](int32_t, int32_t) { return colour; }));
    }

    /// The "control" element of a description holding the text (attributes and children of the
    /// element; the text must hold one "control" element).
    YXMLNode& Element(const std::string& control)
    {
        root = std::make_unique<YXMLNode>();
        YStandardWindow::Parse(*root, "<gui>" + control + "</gui>");
        return *root->FindSubItem(YString::FromLiteral("control"));
    }

    /// Places a control at (x, y) with its own size, opens the window and paints it.
    void Show(YControl& control, int32_t x, int32_t y, int32_t width = 200, int32_t height = 200)
    {
        YStandardWindow::Place(control, x, y, control.GetWidth(), control.GetHeight());
        w.Open(width, height);
        w.Paint();
    }

    YObjectDictionary<YNamedImage> images;
    double x = 0.0;
    YValueDouble value{YValueReference<double>(&x), 0.0, 1.0};
    std::unique_ptr<YXMLNode> root;
    YStandardWindow w;

private:
    std::filesystem::path m_folder;
};

/// The message of the `YException` that f throws, or "" when it throws none.
template <typename F> std::string MessageOf(F&& f)
{
    try
    {
        f();
    }
    catch (const YException& e)
    {
        return YStandardWindow::Narrow(e.Message());
    }
    return std::string();
}
