// Loads arbitrary bytes as a style file (a resource library whose description is the style
// document) and reads it as a style does: the root through the base style's Initialize, then every
// element of the root as a textured element with each force, whose states are painted for every
// paint state into a small bitmap, and as a window-like element painted with each caption type. Every input must end in records or in a YException, never in a
// crash, an over-read, an overflow or an allocation beyond the images' pixel limit.
#include "fuzz/FuzzSupport.h"
#include "graphics/drawer/YDrawerToYBitmap.h"
#include "gui/styles/YBaseStyle.h"
#include "gui/styles/textured/YTexturedElement.h"
#include "gui/styles/textured/YTexturedWindowElement.h"
#include "runtime/resources/YResourceLibrary.h"
#include "runtime/xml/YXMLNode.h"

namespace
{

/// The base style with no element painting of its own.
class FuzzStyle : public YBaseStyle
{
public:
    void GetStyleInfo(YStyleInfo&) override {}
    int32_t GetCaptionHeight(int32_t, int32_t, bool) override { return 0; }
    void GetControlBorder(YPoint& out, int32_t, int32_t) override { out = YPoint{}; }
    bool PaintControl(YControl*, YDrawer&, uint8_t) override { return true; }
    double GetTrackerValueAt(const YControl*, YPoint) override { return 0; }
    void GetTrackerValueButtonRect(YRect&, const YControl*) override {}
    void GetVTrackerValueButtonRect(YRect&, const YControl*) override {}
    int32_t HandleScrollBarArrows(YControl*, YControlEvent&) override { return 0; }
    int32_t GetScrollBarCursor(const YControl*, YPoint) override { return 0; }
    void PaintCheckMark(YDrawer&, const YControl*, const YRect&, uint8_t) override {}
    void PaintListItem(YDrawer&, const YControl*, const YRect&, uint8_t) override {}
    void PaintTreeExpander(YDrawer&, const YControl*, const YRect&, bool) override {}
    void PaintTreeLine(YDrawer&, const YControl*, const YRect&, int32_t) override {}
    void PaintTab(YDrawer&, const YControl*, const YRect&, uint8_t) override {}
    void PaintMenuBarItem(YDrawer&, const YControl*, const YRect&, uint8_t) override {}
    void PaintSplitter(YDrawer&, const YControl*, const YRect&, bool) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStyle style;
    try
    {
        YMemoryStream input;
        AttachInput(input, data, size);
        style.LoadResources(input);
    }
    catch (const YException&)
    {
        return 0;
    }
    // Zooms beyond 8 are held to 8: a large zoom makes big pictures slowly, which is no fault.
    YXMLNode& root = style.GetResources();
    const YHashedName resize = YHashedName::FromLiteral("Resize");
    if (root.HasAttribute(resize) && !(root.GetAttribute().GetDouble() <= 8.0))
        root.SetAttribute(resize, YVariant(8.0));
    try
    {
        // Fonts are read last; a style whose fonts fail has read everything else.
        style.Initialize(nullptr);
    }
    catch (const YException&)
    {
    }
    YBitmap target(YSize{24, 16});
    YDrawerToYBitmap drawer(&target);
    const double value = 0.4, origin = 0.1;
    int32_t elements = 0;
    for (YXMLNode* node = root.GetFirstChild(); node != nullptr && elements < 16;
         node = node->GetNextSibling(), ++elements)
    {
        for (int32_t force = -1; force <= 1; ++force)
        {
            YTexturedElement element;
            try
            {
                element.Read(*node, style, force);
            }
            catch (const YException&)
            {
                continue;
            }
            element.states[0].valueLink = force == 0 ? &value : nullptr;
            element.states[0].defaultLink = &origin;
            element.states[0].arc = force == 1;
            element.states[1].rotation = 1;
            element.states[1].valueLink = &value;
            for (uint8_t flags = 0; flags < 16; ++flags)
                element.Paint(drawer, nullptr, YRect{-2, 1, 20 + flags, 13}, flags, flags & 1);
            element.Transpose();
            element.Paint(drawer, nullptr, YRect{0, 0, 15, 23}, 1, 1);
        }
        YTexturedWindowElement window;
        try
        {
            window.Reset();
            window.Read(*node, style);
        }
        catch (const YException&)
        {
            continue;
        }
        for (int32_t captionType = 0; captionType <= 3; ++captionType)
            window.Paint(nullptr, drawer, YRect{0, 0, 23, 15}, uint8_t(captionType * 5), captionType, captionType == 2);
    }
    return 0;
}
