/*
 * Stores an envelope in a preset's XML node, reads it back, and draws a small picture of a preset.
 * Saving and loading share the envelope's Store call, which gets a context with or without the
 * save flag. The picture is made from a temporary envelope that takes only its ranges from the
 * current one, so showing presets does not alter the envelope being edited.
 */
#include "editor/graphs/YEnvelopeGraph.h"

#include "foundation/core/YScopedLock.h"
#include "generators/envelopes/YEnvelope.h"
#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/raster/YBitmap.h"
#include "gui/captions/YCaption.h"
#include "gui/controls/YControl.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <memory>

namespace
{

constexpr int32_t kPictureSize = 48;
constexpr int32_t kOverlay = 13;

/// A drawer on a picture that answers style colours as the editor control sees them.
class YControlColorDrawer : public YDrawerToYBitmap
{
public:
    // The control is held by reference and must outlive the drawer.
    YControlColorDrawer(YBitmap& bitmap, YControl& control) : YDrawerToYBitmap(&bitmap), m_control(control) {}
    // TraceEnvelopeCurve asks its drawer for style colour 1; through this override it gets the
    // control's.
    YColor* GetStyleColor(YColor& out, int32_t index) override
    {
        out = m_control.GetStyleColor(index);
        return &out;
    }

private:
    YControl& m_control;
};

} // namespace

bool YEnvelopeGraph::SavePreset(YXMLNode& element, const YString& name, const YString& info)
{
    YPresetable::SavePreset(element, name, info);
    if (m_envelope == nullptr)
        return true;
    m_envelope->Store(YStoreContext{YStoreContext::kSave, &element}, false);
    element.SetAttribute(YXMLAttributeKey::FromLiteral("minx"), YVariant(m_envelope->MinX()));
    element.SetAttribute(YXMLAttributeKey::FromLiteral("maxx"), YVariant(m_envelope->MaxX()));
    element.SetAttribute(YXMLAttributeKey::FromLiteral("miny"), YVariant(m_envelope->MinY()));
    element.SetAttribute(YXMLAttributeKey::FromLiteral("maxy"), YVariant(m_envelope->MaxY()));
    return true;
}

bool YEnvelopeGraph::LoadPreset(YXMLNode& element)
{
    if (m_envelope == nullptr)
        return true;
    m_envelope->Store(YStoreContext{0, &element}, true);
    // Listeners are told after the new content is in place.
    NotifyChanged();
    return true;
}

YSharedCaption YEnvelopeGraph::GetPresetPicture(YXMLNode& element, YControl& editor)
{
    YEnvelope preview;
    {
        // The lock covers just the copying of the ranges; reading the node and drawing work on the
        // preview and need none. Without an envelope the preview keeps its initial ranges.
        YScopedLock hold(GetEnvelopeLock(), true, YLock::kShared);
        if (m_envelope != nullptr)
        {
            preview.SetRangeX(m_envelope->MinX(), m_envelope->MaxX());
            preview.SetRangeY(m_envelope->MinY(), m_envelope->MaxY());
        }
    }
    preview.Store(YStoreContext{0, &element}, true);

    const int32_t size = editor.ScaleLength(kPictureSize);
    auto picture = std::make_shared<YBitmap>(YSize{size, size});
    const YColor k = editor.GetStyleColor(4);
    picture->Fill(YColor::FromRGBA(k.Red(), k.Green(), k.Blue(), 0));
    // The frame gets about an eighth of the style colour's alpha: 255 gives 256 >> 3 = 32.
    const uint32_t alpha = ((k.Alpha() + 1u) >> 3) & 63u;
    picture->FrameRectCopy(0, 0, size - 1, size - 1, YColor((k.Value() & 0xFFFFFFu) | (alpha << 24)));
    YControlColorDrawer drawer(*picture, editor);
    drawer.SetClipRect(YRect{0, 0, size - 1, size - 1});
    TraceEnvelopeCurve(preview, drawer, kOverlay);

    YSharedCaption caption = YSharedCaption::Make();
    caption.Detach().SetOwnedBitmap(std::move(picture));
    return caption;
}
