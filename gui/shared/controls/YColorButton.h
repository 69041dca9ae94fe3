#pragma once

#include "foundation/core/YColor.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YValueRef.h"

#include <cstdint>

/// A 32-bit colour (`YColor`'s value) that a control reads and writes through a pointer: its own,
/// or a variable of its owner.
using YColorRef = YValueRef<uint32_t>;

/// A push button that shows a colour as a framed swatch over the button face instead of a
/// caption. The colour lives in the button (opaque white at first) or in a variable of its owner;
/// a click posts the change and click events as every button's does. The colour is read from the
/// description attribute "color" and kept in the window state under the same name, both as the
/// colour text (eight hexadecimal digits RRGGBBAA; any other length RRGGBB with alpha 255).
/// GUI thread.
class YColorButton : public YButton
{
public:
    /// A button bound to colour by the reference rules (an own value never written stays white).
    YColorButton(YControl* parent, const YString& id, const YColorRef& colour = YColorRef());

    /// The button's attributes, then "color".
    void ReadAttributes(YXMLNode& node) override;
    /// 32 x 16 design pixels.
    void GetMinimalSize(int32_t& width, int32_t& height) override;
    /// The face, then the outline inset by 4 in style colour 1 and the colour filled inset by 5
    /// at that colour's alpha (the colour's own alpha is not shown).
    void Paint(YDrawer& drawer) override;
    /// The button's state, then "color".
    bool StoreWindowState(YXMLNode& node) override;
    /// The button's state, then "color" (the current colour when absent).
    void LoadWindowState(YXMLNode& node) override;

    YColor GetColor() const noexcept { return YColor(m_colour.Get()); }
    /// Writes the colour through the binding (marked written); repaints when it differs.
    void SetColor(YColor colour);
    /// Binds the colour by the reference rules.
    void BindColor(const YColorRef& colour) { m_colour.Bind(colour); }
    bool IsColorChanged() const noexcept { return m_colour.IsChanged(); }

private:
    YColorRef m_colour = YColorRef::Of(0xFFFFFFFFu);
};
