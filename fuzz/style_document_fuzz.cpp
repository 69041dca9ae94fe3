// Loads arbitrary bytes as a style file (a resource library whose description is the style
// document) and reads it as the textured style does: the whole document into its records, then
// every element of the root as a textured element with each force, whose states are painted for
// every paint state into a small bitmap, and as a window-like element painted with each caption
// type; a style that loaded whole measures and paints a control of every type. Every input must end in records or in a YException, never in a
// crash, an over-read, an overflow or an allocation beyond the images' pixel limit.
#include "fuzz/FuzzSupport.h"
#include "graphics/drawer/YDrawerToYBitmap.h"
#include "gui/controls/YControl.h"
#include "gui/styles/textured/YTexturedElement.h"
#include "gui/styles/textured/YTexturedStyle.h"
#include "gui/styles/textured/YTexturedWindowElement.h"
#include "runtime/resources/YResourceLibrary.h"
#include "runtime/xml/YXMLNode.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    YTexturedStyle style;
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
    bool whole = false;
    try
    {
        // The whole document into the style's records; a style whose fonts fail has read the
        // root's other parts, and its elements are still read one by one below.
        style.Initialize(nullptr);
        whole = true;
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
            window.Paint(nullptr, drawer, YRect{0, 0, 23, 15}, uint8_t(captionType * 5),
                         captionType != 0 ? &window.captions[captionType - 1] : nullptr, captionType == 2);
    }
    if (!whole)
        return 0;
    // Every control type painted from the records, in every paint state.
    YControl control;
    control.SetSize(24, 16);
    for (int32_t type = 0; type < YStyle::kControlTypes; ++type)
    {
        control.SetControlType(type);
        for (int32_t captionType = 0; captionType <= 3; captionType += 3)
        {
            control.SetCaption(YString("A"), captionType);
            YRect client, content;
            style.GetClientRect(&control, client, content);
            YSize size;
            style.GetContentRect(size, &control, YSize{10, 4}, 0);
            style.GetCaptionSize(size, &control);
            for (uint8_t flags = 0; flags < 16; flags += 5)
                style.PaintControl(&control, drawer, flags);
        }
    }
    return 0;
}
