/*
 * Sets up three value controls, the knob, the value button and the vertical slider, on top of the
 * shared drag handling. Each constructor fixes the control type, hover feedback and layout ratios;
 * painting is left to the style, and so are the text areas it measures. The knob also holds a name
 * caption that is read and replaced under the control's lock.
 */
#include "gui/standard/YKnob.h"

#include "foundation/core/YScopedLock.h"
#include "gui/controls/YControlFlag.h"
#include "gui/styles/YStyle.h"
#include "runtime/xml/YXMLNode.h"

namespace
{
/// Style metrics of the caption's opacity and tint per kind.
constexpr int32_t kMetricUnitAlphaValueButton = 43, kMetricUnitColorizeValueButton = 47;
/// One line, centred vertically (a new label) and both ways (the label in use).
constexpr uint8_t kOneLine = 24, kOneLineCentred = 25;

} // namespace

YKnob::YKnob(YControl* parent, const YString& id, YValue* value, bool ownsValue)
    : YDragValueControl(parent, id, value, ownsValue), m_label(MakeSharedCaption(YString(), kOneLine))
{
    SetControlType(kTypeKnob);
    SetFlag(YControlFlag::HoverFeedback, true);
    SetLayoutRatio(100, 0);
}

void YKnob::ReadAttributes(YXMLNode& node)
{
    YDragValueControl::ReadAttributes(node);
    if (node.HasAttribute(YHashedName::FromLiteral("label")))
        SetCaption(MakeSharedCaption(node.GetAttribute().GetString(), kOneLine));
}

void YKnob::GetMinimalSize(int32_t& width, int32_t& height)
{
    // Stays 0 by 0 when the control has no style yet.
    width = height = 0;
    if (YStyle* const style = GetStyle())
        style->GetStyleForWindow(GetRoot())->GetKnobTextSize(this, width, height);
}

void YKnob::Paint(YDrawer&) {}

YSharedCaption YKnob::GetNameCaption()
{
    // The handle is copied while the lock is held, so a concurrent SetCaption cannot replace it
    // halfway through.
    YScopedLock lock(m_lock);
    return m_label;
}

void YKnob::SetCaption(const YSharedCaption& caption)
{
    YScopedLock lock(m_lock);
    m_label = caption;
    OnCaptionChanged(m_label);
    // A null caption is replaced by an empty one, so the alignment below has an object to work on.
    if (!m_label)
        m_label = YSharedCaption::Make();
    // Detach comes before the change because the caption may be shared: the alignment must reach
    // only this knob's copy, not the caller's.
    m_label.Detach().SetTextAlignment(kOneLineCentred);
    Invalidate();
}

bool YKnob::IsTextEntryArea(YPoint point)
{
    // The dial is taken as a square as wide as the control is high. In a knob 120 wide and 40
    // high, x = 41 opens the text entry and x = 40 still belongs to the dial.
    return GetClientRect().Contains(point.x, point.y) && point.x > GetEffectiveHeight();
}

YValueButton::YValueButton(YControl* parent, const YString& id, YValue* value, bool ownsValue)
    : YDragValueControl(parent, id, value, ownsValue)
{
    SetControlType(kTypeValue);
    SetFlag(YControlFlag::HoverFeedback, true);
    // Only the vertical ratio is set to 0; the horizontal one keeps its inherited value.
    SetLayoutRatio(GetLayoutRatioX(), 0);
    barOpacity = -1;
    textOpacityMetric = kMetricUnitAlphaValueButton;
    textTintMetric = kMetricUnitColorizeValueButton;
    textOpacity = 180;
}

YVTracker::YVTracker(YControl* parent, const YString& id, YValue* value, bool ownsValue)
    : YDragValueControl(parent, id, value, ownsValue)
{
    SetControlType(kTypeVTracker);
    SetFlag(YControlFlag::HoverFeedback, true);
    SetLayoutRatio(0, GetLayoutRatioY());
    // Keeps the inherited minimal width and asks for a client height of at least 80.
    SetMinimalClientSize(GetMinimalClientWidth(), 80);
}

bool YVTracker::IsTextEntryArea(YPoint point)
{
    YStyle* const style = GetStyle();
    if (style == nullptr)
        return false;
    // Filled in by the style, which decides where the value text stands.
    YRect text;
    style->GetStyleForWindow(GetRoot())->GetVTrackerValueButtonRect(text, this);
    return text.Contains(point.x, point.y);
}
