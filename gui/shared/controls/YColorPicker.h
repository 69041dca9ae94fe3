#pragma once

#include "graphics/raster/YBitmap.h"
#include "gui/controls/YControl.h"

#include <cstdint>

/// The hue/saturation/value field of the colour editor: a 256 x 256 area and, 16 pixels to its
/// right, a 24 x 256 strip. The strip runs through the component of the mode (0 hue, 1
/// saturation, 2 value; top 255, bottom 0) and the area spreads the other two over x (0..255)
/// and y (top 255). Clicking or dragging in either sets components, repaints the other part and
/// posts the change event. The owner sets the components and the mode directly, then calls
/// `PaintHueStrip` and `PaintArea` and invalidates. GUI thread.
class YColorPicker : public YControl
{
public:
    static constexpr int32_t kModeHue = 0, kModeSaturation = 1, kModeValue = 2;
    /// The strip's left edge in the field, and the first column that counts as the strip.
    static constexpr int32_t kStripLeft = 256 + 16, kStripHit = 264;

    YColorPicker(YControl* parent, const YString& id);

    /// 312 x 256.
    void GetMinimalSize(int32_t& width, int32_t& height) override;
    /// The area with its marker circle, the strip with its two ticks.
    void Paint(YDrawer& drawer) override;
    int32_t OnEvent(YControlEvent& event) override;

    /// Repaints the strip bitmap from the components and the mode.
    void PaintHueStrip();
    /// Repaints the area bitmap from the components and the mode.
    void PaintArea();

    const YBitmap& GetArea() const noexcept { return m_area; }
    const YBitmap& GetStrip() const noexcept { return m_strip; }

    uint8_t hue = 0;
    uint8_t saturation = 128;
    uint8_t value = 128;
    int32_t mode = kModeHue;

private:
    /// The component the strip shows, and the two the area shows on x and y.
    uint8_t& StripComponent() noexcept;
    uint8_t& AreaX() noexcept;
    uint8_t& AreaY() noexcept;

    YBitmap m_area;
    YBitmap m_strip;
};
