#pragma once

#include "foundation/containers/YObjectDictionary.h"
#include "foundation/text/YString.h"
#include "gui/controls/YControl.h"
#include "gui/shared/description/YTextStyle.h"

class YDrawer;
class YNamedImage;
class YXMLNode;

/// A fixed text of the product's editor (a "control" element of type "text"): the element's
/// "text", rewritten once by its text style, drawn in the rectangle of the element's "size".
/// Takes no input: clicks reach the control below. GUI thread.
class YDescriptionLabel : public YControl
{
public:
    /// An empty label under parent: "nobackground", transparent for the mouse.
    YDescriptionLabel(YControl* parent, const YString& id);
    ~YDescriptionLabel() override;

    /// The text style, the text (stored rewritten) and the size. Called once, right after
    /// construction; the image table is not used. Throws `YException` "Could not find required
    /// attribute (size)." when the element has no "size".
    void ReadDescription(YXMLNode& element, YObjectDictionary<YNamedImage>* images);
    /// The text in the style over the control's extent; nothing for an empty text.
    void Paint(YDrawer& drawer) override;

    /// The factors by which the editor scales fonts and offsets now.
    void SetImageScale(double x, double y) noexcept
    {
        m_scaleX = x;
        m_scaleY = y;
    }

    const YString& GetText() const noexcept { return m_text; }
    const YTextStyle& GetTextStyle() const noexcept { return m_textStyle; }

private:
    YTextStyle m_textStyle;
    YString m_text;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
};
