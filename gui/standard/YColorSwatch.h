#pragma once

#include "foundation/core/YColor.h"
#include "gui/standard/YStatic.h"

#include <cstdint>

/// A colour swatch: a rectangle (rounded, inset) filled with a style colour or an explicit one,
/// under an optional caption. Never painted inverted; "link" cursor when clickable.
class YColorSwatch : public YStatic
{
public:
    YColorSwatch(YControl* parent, const YString& id);

    /// 1 x 1 with an empty text caption, else the caption's size.
    void GetMinimalSize(int32_t& width, int32_t& height) override;
    /// The fill, then the caption unless it is an empty text.
    void Paint(YDrawer& drawer) override;
    int32_t GetCursor(int32_t x, int32_t y) override;

    /// Style colour used when the explicit colour has alpha 0.
    int32_t colorIndex = 1;
    /// Used instead of the style colour when its alpha is not 0.
    YColor explicitColor{0x00FFFFFFu};
    uint8_t opacity = 255;
    int32_t cornerRadius = 0;
    int32_t inset = 0;
    bool clickable = false;

private:
    bool HasEmptyTextCaption();
};
