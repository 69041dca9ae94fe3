/*
 * Shows one value, or a low and a high one, as a caption over a bar and lets the user change it.
 * StepBy, SetNormalizedClamped and TapTime work on the value that the second flag picks, refresh
 * the control if it changed and raise the change event. UpdateFromValue derives the caption from
 * the values and the style; it also runs before measuring and painting, so the caption is never
 * the source of truth. Ownership of each value is a bit in m_valueFlags.
 */
#include "gui/standard/YValueControl.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YScopedLock.h"
#include "graphics/drawer/YDrawer.h"
#include "gui/captions/YValueCaptions.h"
#include "gui/description/YGuiTypeRegistry.h"
#include "gui/dialogs/YEditDialog.h"
#include "gui/styles/YStyle.h"
#include "parameters/values/YValue.h"
#include "platform/time/YMillisecondClock.h"
#include "runtime/module/YGUIResources.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>

namespace
{

/// The process-wide start of a tap timing, shared by every value control.
bool g_tapStarted = false;
// Meaningful only while g_tapStarted is set.
uint32_t g_tapStart = 0;

// Blends over into base, with alpha from 0 (base) to 255 (over). The ends are handled apart
// because the shift divides by 256, not 255: blending 255 with 255 would give 254. At alpha 128,
// 100 and 200 give 149.
YColor Mix(YColor base, YColor over, uint32_t alpha)
{
    if (alpha == 0)
        return base;
    if (alpha >= 255)
    {
        base.SetRGB(over.Red(), over.Green(), over.Blue());
        return base;
    }
    const auto mix = [alpha](uint8_t a, uint8_t b) {
        return static_cast<uint8_t>((uint32_t(a) * (255 - alpha) + uint32_t(b) * alpha) >> 8);
    };
    base.SetRGB(mix(base.Red(), over.Red()), mix(base.Green(), over.Green()), mix(base.Blue(), over.Blue()));
    return base;
}

/// Loads or saves a value in node.
void StoreValue(YValue& value, YXMLNode& node, bool saving)
{
    YStoreContext context;
    context.m_flags = saving ? YStoreContext::kSave : 0;
    context.m_node = &node;
    value.Store(context);
}

} // namespace

YValueControl::YValueControl(YControl* parent, const YString& id, YValue* value, bool ownsValue, YValue* maxValue,
                             bool ownsMaxValue)
    : YStatic(parent, id, YSharedCaption()), m_value(value), m_maxValue(maxValue)
{
    SetValueFlag(kOwnsValue, ownsValue);
    SetValueFlag(kOwnsMaxValue, ownsMaxValue);
    if (m_value != nullptr)
        UpdateFromValue();
}

YValueControl::~YValueControl()
{
    // The text dialog and its popup editor read the values: they go first.
    m_textDialog.reset();
    if ((m_valueFlags & kOwnsValue) != 0)
        delete m_value;
    if ((m_valueFlags & kOwnsMaxValue) != 0)
        delete m_maxValue;
    m_value = m_maxValue = nullptr;
}

void YValueControl::ExecuteOnChange(YControl& control)
{
    YCatchAll::Run("ExecuteOnChange", [&] {
        YControlEventArgs args;
        args.control = &control;
        control.GetEvent(kChange).ExecuteImmediately(args);
    });
}

void YValueControl::SetValue(YValue* value, bool owned)
{
    // The old ownership bit must be read before it is overwritten below. Setting the same pointer
    // again does not delete it and just updates who owns it.
    if ((m_valueFlags & kOwnsValue) != 0 && value != m_value)
        delete m_value;
    m_value = value;
    SetValueFlag(kOwnsValue, owned);
    Actualise();
}

void YValueControl::SetMaxValue(YValue* value, bool owned)
{
    if ((m_valueFlags & kOwnsMaxValue) != 0 && value != m_maxValue)
        delete m_maxValue;
    m_maxValue = value;
    SetValueFlag(kOwnsMaxValue, owned);
    Actualise();
}

bool YValueControl::GetValuePosition(double& position) const
{
    if (m_value == nullptr)
        return false;
    // Without a value the function returns above and leaves position untouched, so a caller that
    // ignores the result has to preset it, as Paint does.
    position = SafePosition(m_value->GetNormalizedQuantized());
    return true;
}

bool YValueControl::GetMaxValuePosition(double& position) const
{
    if (m_maxValue == nullptr)
        return false;
    position = SafePosition(m_maxValue->GetNormalizedQuantized());
    return true;
}

double YValueControl::GetDefaultPosition() const
{
    return m_value != nullptr ? SafePosition(m_value->GetNormalizedOrigin()) : 0.0;
}

double YValueControl::SafePosition(double position) noexcept
{
    // NaN fails the comparison and becomes 0, as negative positions do; 1.2 becomes 1.
    return position >= 0.0 ? std::min(position, 1.0) : 0.0;
}

int32_t YValueControl::PixelAt(double coordinate, int32_t low, int32_t high) noexcept
{
    // The negated comparisons send NaN to low. The limits are applied before the cast because
    // converting a double outside the range of int32_t is undefined.
    if (!(coordinate > low))
        return low;
    if (!(coordinate < high))
        return high;
    return static_cast<int32_t>(std::nearbyint(coordinate));
}

YSharedCaption YValueControl::GetNameCaption()
{
    return MakeSharedCaption(YString(), 24);
}

YString YValueControl::GetValueName(bool)
{
    return GetNameCaption().GetText();
}

void YValueControl::StepBy(int32_t steps, bool second)
{
    YValue* const value = second ? m_maxValue : m_value;
    if (steps == 0 || value == nullptr)
        return;
    // Only the refresh depends on whether the value moved. The change event is raised for each
    // step request, also when StepFine reports no change.
    if (value->StepFine(steps))
        Actualise();
    ExecuteOnChange(*this);
}

int32_t YValueControl::WheelNotches(int32_t delta) noexcept
{
    // Full notches are counted and the rest is dropped, but a smaller turn still counts as one:
    // 240 gives 2, 180 gives 1, 30 gives 1, -50 gives -1 and 0 gives 0.
    return delta >= 120 || delta <= -120 ? delta / 120 : (delta > 0) - (delta < 0);
}

// End and Home go to the ends of the range, the arrows move by 10 fine steps, or by 1 with
// control. False tells the caller that the key was not used, while a step key counts as used even
// if there is no value to move.
bool YValueControl::HandleStepKey(int32_t key, bool control, bool second)
{
    constexpr int32_t kKeyEnd = 35, kKeyHome = 36, kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40;
    switch (key)
    {
    case kKeyEnd:
    case kKeyHome:
        SetNormalizedClamped(key == kKeyEnd ? 1.0 : 0.0, second);
        return true;
    case kKeyLeft:
    case kKeyDown:
        StepBy(control ? -1 : -10, second);
        return true;
    case kKeyUp:
    case kKeyRight:
        StepBy(control ? 1 : 10, second);
        return true;
    default:
        return false;
    }
}

void YValueControl::SetNormalizedClamped(double x, bool second)
{
    YValue* const value = second ? m_maxValue : m_value;
    if (value == nullptr)
        return;
    // Written as a negation so that NaN also becomes 0 and never reaches SetNormalized.
    if (!(x >= 0.0))
        x = 0.0;
    if (value->SetNormalized(std::min(x, 1.0)))
        Actualise();
    ExecuteOnChange(*this);
}

// Called twice: with start to note the time, then without it to set the value from the time
// between. An end without a start does nothing, and a second start begins anew. The noted time is
// shared, so the end also fits a start made on another control.
void YValueControl::TapTime(bool start, bool second)
{
    YValue* const value = second ? m_maxValue : m_value;
    if (value == nullptr)
        return;
    if (start)
    {
        g_tapStart = YMillisecondClock::Now();
        g_tapStarted = true;
        return;
    }
    if (!g_tapStarted)
        return;
    // The unsigned difference stays right when the clock wraps: from 4294967290 to 4 it is 10
    // milliseconds, or 0.01 seconds.
    const double seconds = static_cast<uint32_t>(YMillisecondClock::Now() - g_tapStart) * 0.001;
    // Cleared before the value is set and the event raised, so one start yields at most one
    // interval.
    g_tapStarted = false;
    if (value->SetFromInterval(seconds))
        Actualise();
    ExecuteOnChange(*this);
}

void YValueControl::ResetToDefault()
{
    bool changed = false;
    if (m_value != nullptr)
        changed = m_value->Reset();
    // Reset stands left of the || so that it runs even when the first value has already changed.
    if (m_maxValue != nullptr)
        changed = m_maxValue->Reset() || changed;
    // The event comes before the refresh here, so a caption rebuilt below shows the values as the
    // handlers left them.
    ExecuteOnChange(*this);
    if (changed)
        Actualise();
}

void YValueControl::UpdateFromValue()
{
    YScopedLock lock(m_lock);
    if (m_value == nullptr)
    {
        // Without a value the caption is empty and gets none of the styling below, even if there
        // is a maximum value.
        m_captionHandle = MakeSharedCaption(YString(), 24);
        return;
    }
    if (m_maxValue != nullptr)
    {
        // Unless the range may be unordered, the low value must not exceed the high one: 0.8 and
        // 0.3 are exchanged to 0.3 and 0.8. Both positions are read before either is written. The
        // exchange counts as a change and raises the event, even when painting or measuring led
        // here.
        if ((m_valueFlags & kUnorderedRange) == 0 && m_value->GetNormalized() > m_maxValue->GetNormalized())
        {
            const double low = m_maxValue->GetNormalized();
            const double high = m_value->GetNormalized();
            m_value->SetNormalized(low);
            m_maxValue->SetNormalized(high);
            ExecuteOnChange(*this);
        }
        YCaption& caption = UniqueCaption();
        YString text = m_value->GetDisplayText();
        text.Append(YString::FromLiteral(" .. ").Ref());
        text.Append(m_maxValue->GetDisplayText().Ref());
        caption.SetText(text);
    }
    else
        m_captionHandle = GetDisplayCaption(*m_value);
    YStyle* style = GetStyle();
    if (style != nullptr)
        style = style->GetStyleForWindow(GetRoot());
    // Fetched again because GetDisplayCaption may just have replaced the handle, and the styling
    // must go to this control's own caption.
    YCaption& caption = UniqueCaption();
    // The style's metric wins if one is set and a style exists; otherwise the fixed textOpacity
    // applies. The clamp comes before the narrowing, which would turn 300 into 44.
    const uint8_t opacity = textOpacityMetric >= 0 && style != nullptr
                                ? static_cast<uint8_t>(std::clamp(style->GetMetric(textOpacityMetric), 0, 255))
                                : textOpacity;
    caption.SetTextOpacity(opacity);
    caption.SetImageOpacity(opacity);
    if (textTintMetric >= 0 && style != nullptr)
    {
        YColor c;
        style->GetColor(c, 1, this, GetState());
        YColor t = GetValueBarColorWith(style);
        // Scales the tint metric by the bar colour's alpha, where the +1 makes 255 count as a full
        // 256: metric 128 stays 128 at alpha 255 and becomes 64 at alpha 127. A negative metric
        // means no tint, and Mix takes results above 255 as full.
        const uint32_t alpha = ((uint32_t(t.Alpha()) + 1) * uint32_t(std::max(style->GetMetric(textTintMetric), 0))) >> 8;
        caption.SetTextColorIndex(-1);
        caption.SetExplicitColor(Mix(c, t, alpha));
    }
    caption.SetTextAlignment(25);
}

YColor YValueControl::GetValueBarColorWith(YStyle* style)
{
    YColor colour;
    if (style != nullptr)
        style->GetValueColor(colour, this, GetState());
    return colour;
}

YColor YValueControl::GetValueBarColor()
{
    YStyle* const style = GetStyle();
    return GetValueBarColorWith(style != nullptr ? style->GetStyleForWindow(GetRoot()) : nullptr);
}

void YValueControl::GetMinimalSize(int32_t& width, int32_t& height)
{
    // The size is measured from the caption, so the caption has to be current first.
    UpdateFromValue();
    YStatic::GetMinimalSize(width, height);
}

void YValueControl::Arrange()
{
    YStatic::Arrange();
    Actualise();
}

void YValueControl::Actualise()
{
    Invalidate();
    UpdateFromValue();
}

void YValueControl::Paint(YDrawer& drawer)
{
    // The values are separate objects and can change without this control being told, so the
    // caption is derived anew for each paint.
    UpdateFromValue();
    if (m_value != nullptr && barOpacity != 0)
    {
        // The bar runs from the default position to the current one, in either direction. In a
        // client area from 0 to 100, default 0.5 and value 0.25 give 50 and 25, and min and max
        // order them into a bar from 25 to 50.
        const double p0 = GetDefaultPosition();
        double p1 = 0.0;
        GetValuePosition(p1);
        const YRect client = GetClientRect();
        const int32_t span = client.right - client.left;
        const auto at = [&](double p) { return PixelAt(client.left + p * span, client.left, client.right); };
        const int32_t g = at(p0), h = at(p1);
        YRect bar{std::min(g, h), client.top, std::max(g, h), client.bottom};
        drawer.FillRectangle(bar, GetValueBarColor(), 1);
    }
    // Upper-casing is switched off just while the base class draws the caption, then set back to
    // what it was.
    const bool upper = IsUpperCaseAllowed();
    SetUpperCaseAllowed(false);
    YStatic::Paint(drawer);
    SetUpperCaseAllowed(upper);
}

bool YValueControl::StoreWindowState(YXMLNode& node)
{
    bool stored = YStatic::StoreWindowState(node);
    const auto store = [&](YValue* value, const char* name) {
        if (value == nullptr)
            return;
        YXMLNode* child = node.GetOrAddSubItem(YString(name));
        StoreValue(*value, *child, true);
        // A value that wrote nothing leaves no empty element behind and does not count as stored.
        if (child->GetAttributeCount() == 0 && child->GetChildCount() == 0)
            child->Delete();
        else
            stored = true;
    };
    store(m_value, "Value");
    store(m_maxValue, "MaxValue");
    return stored;
}

void YValueControl::LoadWindowState(YXMLNode& node)
{
    YStatic::LoadWindowState(node);
    // A "selected" attribute picks a step of the value directly; the "Value" and "MaxValue"
    // elements are then not read.
    if (m_value != nullptr && node.HasAttribute(YHashedName::FromLiteral("selected")))
        m_value->SelectStep(node.GetAttribute().GetInt());
    else
    {
        if (m_value != nullptr)
        {
            // Without a "Value" element the value is read from the control's own node.
            YXMLNode* child = node.FindSubItem(YString::FromLiteral("Value").Ref());
            StoreValue(*m_value, child != nullptr ? *child : node, false);
        }
        // Unlike the lookup above, this adds an empty "MaxValue" element if none is there, so the
        // maximum is never read from the control's own attributes.
        if (m_maxValue != nullptr)
            StoreValue(*m_maxValue, *node.GetOrAddSubItem(YString("MaxValue")), false);
    }
    Actualise();
}

void YValueControl::ResetWindowState()
{
    // Unlike ResetToDefault, this resets the values without raising the change event.
    YStatic::ResetWindowState();
    if (m_value != nullptr)
        m_value->Reset();
    if (m_maxValue != nullptr)
        m_maxValue->Reset();
    Actualise();
}

void YValueControl::ReadAttributes(YXMLNode& node)
{
    YStatic::ReadAttributes(node);
    const auto read = [&](const char* name, bool second) {
        YXMLNode* child = node.FindSubItem(YString::FromLiteral(name).Ref());
        if (child == nullptr)
            return;
        // The registry has to be set up before it is asked for. If it is still null, or cannot
        // create a value from the element, the present value stays.
        YGUIResources::Get().EnsureTypeRegistry();
        const YGuiTypeRegistry* registry = YGuiTypeRegistry::GetShared();
        if (registry == nullptr)
            return;
        std::unique_ptr<YValue> value = registry->CreateValue(*child);
        if (value == nullptr)
            return;
        // The control takes ownership, and the setter deletes a value it owned before.
        if (second)
            SetMaxValue(value.release(), true);
        else
            SetValue(value.release(), true);
    };
    read("value", false);
    read("maxvalue", true);
    // The setters refresh on their own; this call covers a description with neither element, where
    // the base attributes may still have changed the look.
    Actualise();
}
