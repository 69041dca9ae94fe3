/*
 * Keeps the editor's controls and the plug-in's multiparameters in step in both directions. A
 * control's change event is looked up in m_joined, which pairs controls with multiparameter
 * indexes, and goes on to the host inside a touch gesture. GUI update events of values, switches
 * and the bypass come back the other way: they notify the joined controls and run Update, which
 * works out the enabled state, visibility and list position from the per-multiparameter state in
 * m_entries. Controls are borrowed, not owned. LinkGroupTitles has to run before an Update can
 * take a group's title button into account, and Clear drops all links and subscriptions at once.
 */
#include "editor/description/YMacroControlEditors.h"

#include "editor/description/YDescriptionNumbers.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YControlEvent.h"
#include "gui/controls/YControlEventArgs.h"
#include "gui/standard/YOrderControl.h"
#include "modulation/multiparameters/YMultiParameter.h"
#include "plugin/YAudioPlugin.h"
#include "runtime/xml/YStoreFields.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{

/// v quantised to s steps when s >= 3 (ties to even).
double Quantized(double v, int32_t s)
{
    // With 5 steps 0.3 becomes nearbyint(1.2) / 4 = 0.25; with 3 steps 0.25 is a tie and goes to
    // 0. Counts below 3 pass v through, which also keeps s = 1 from dividing by zero.
    return s >= 3 ? std::nearbyint(v * (s - 1)) / (s - 1) : v;
}

/// The normalised Value of a multiparameter, 0 for an empty range.
double NormalizedValue(const YMultiParameter& multi)
{
    // A NaN must not get through: Update converts the result to an integer list position, which is
    // undefined for NaN.
    const double v = multi.Value().GetNormalized();
    return std::isfinite(v) ? v : 0.0;
}

/// The Group text up to its first "#".
YString GroupHead(const YMultiParameter& multi)
{
    // "Osc#2" gives "Osc"; a text that starts with "#" gives an empty head.
    const YString& group = multi.m_group;
    for (int32_t i = 0; i < group.Length(); ++i)
        if (group[i] == u'#')
            return group.Mid(0, i);
    return group;
}

/// The first index of c in text at or after start, or -1.
int32_t IndexOf(const YString& text, char16_t c, int32_t start = 0)
{
    for (int32_t i = std::max(start, 0); i < text.Length(); ++i)
        if (text[i] == c)
            return i;
    return -1;
}

/// The colour after an item's "#": a category's colour, else a colour text.
YColor ItemColour(const YString& text)
{
    // A category result equal to this colour counts as "no category", and the text is then parsed
    // as a colour.
    const YColor fallback(0xFF4F6C7Fu);
    const YColor category = GetCategoryColor(text);
    return category != fallback ? category : YStoreFields::ParseColorText(text);
}

constexpr int32_t kEditorModeTitleEnable = 17;
constexpr int32_t kValueModeByBankNumber = 7;

} // namespace

// State kept for one multiparameter, at the multiparameter's index in m_entries. The list points
// at items and listIndex of the same entry, so an Entry must not move; being declared last, the
// list is also destroyed before them.
struct YMacroControlEditors::Entry
{
    // Borrowed controls whose enabled state and visibility Update sets. OnControlDestroyed takes a
    // control out once Connect, Listen or ListenToBypass has subscribed to its destruction.
    YArray<YControl*> controls;
    // The title button that switches this multiparameter's group, or null when none governs it.
    YMultiParameter* enableController = nullptr;
    bool hideOnBypass = false;
    bool listening = false;
    YCaptionList items;
    int32_t listIndex = 0;
    std::unique_ptr<YValueCaptionList> list;
};

YMacroControlEditors::YMacroControlEditors(YAudioPlugin& plugin) : m_plugin(plugin) {}

// Defined here because destroying the entries needs the complete Entry type.
YMacroControlEditors::~YMacroControlEditors() = default;

// The entries take their listening flags with them and m_bypassHeard is reset, so later
// registrations subscribe anew after the disconnect. References handed out by GetListValue end
// here too.
void YMacroControlEditors::Clear()
{
    DisconnectAllEvents();
    m_entries.clear();
    m_joined.clear();
    m_bypassControls.Clear();
    m_bypassHeard = false;
}

// Null for an index out of range, so a number read from text can be passed without a check of its
// own.
YMultiParameter* YMacroControlEditors::MultiAt(int32_t index) const
{
    return index >= 0 && index < m_plugin.GetMultiParameterCount() ? m_plugin.GetMultiParameter(index) : nullptr;
}

// Creates the entry on first use. Entries sit behind pointers, so growing the vector leaves
// references to them valid, which the caption lists rely on. The multiparameter's index must not
// be negative.
YMacroControlEditors::Entry& YMacroControlEditors::EntryOf(const YMultiParameter& multi)
{
    const auto index = static_cast<std::size_t>(multi.GetIndex());
    if (m_entries.size() <= index)
        m_entries.resize(index + 1);
    if (!m_entries[index])
        m_entries[index] = std::make_unique<Entry>();
    return *m_entries[index];
}

// Old links are cleared first, so this can be run again. From each title button it walks down and
// then up the indexes, linking neighbours until a named one has another group head; unnamed ones
// are linked whatever their group. With 0 "A", 1 unnamed, 2 the title of "A", 3 "A" and 4 "B", the
// title governs 0, 1 and 3. Where two titles reach the same neighbour, the one with the higher
// index wins.
void YMacroControlEditors::LinkGroupTitles()
{
    const int32_t count = m_plugin.GetMultiParameterCount();
    for (int32_t i = 0; i < count; ++i)
        EntryOf(*MultiAt(i)).enableController = nullptr;
    for (int32_t t = 0; t < count; ++t)
    {
        YMultiParameter& title = *MultiAt(t);
        if (title.m_guiEditorMode != kEditorModeTitleEnable)
            continue;
        const YString group = GroupHead(title);
        for (const int32_t step : {-1, +1})
            for (int32_t i = t + step; i >= 0 && i < count; i += step)
            {
                YMultiParameter& other = *MultiAt(i);
                if (!other.m_name.IsEmpty() &&
                    GroupHead(other).CompareNoCase(0, group.Ref(), 0, std::max(group.Length(), GroupHead(other).Length())) != 0)
                    break;
                EntryOf(other).enableController = &title;
            }
    }
}

// Looks the entry up without creating one, unlike EntryOf.
YMultiParameter* YMacroControlEditors::GetEnableController(int32_t index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_entries.size() && m_entries[index]
               ? m_entries[index]->enableController
               : nullptr;
}

// Several controls can show one multiparameter; the flag keeps its three subscriptions to one set.
void YMacroControlEditors::ListenTo(YMultiParameter& multi)
{
    Entry& entry = EntryOf(multi);
    if (std::exchange(entry.listening, true))
        return;
    multi.Value().GuiUpdateEvent().AddListener(this, &YMacroControlEditors::OnValueShown);
    multi.Enabled().GuiUpdateEvent().AddListener(this, &YMacroControlEditors::OnSwitchShown);
    multi.Visible().GuiUpdateEvent().AddListener(this, &YMacroControlEditors::OnSwitchShown);
}

// Joins a control that only shows the multiparameter: OnValueShown notifies it, but its change and
// input events are not subscribed.
void YMacroControlEditors::Listen(YControl& control, YMultiParameter& multi)
{
    ListenTo(multi);
    m_joined.push_back({&control, multi.GetIndex(), Edit::Value});
    m_joined.back().pressed = true; // never takes edits
    control.GetEvent(YControl::kDestroyed).AddListener(this, &YMacroControlEditors::OnControlDestroyed);
}

// The edit kind decides what OnControlChange does with a change: send the value, press the
// multiparameter, or turn a list position into a value first.
void YMacroControlEditors::Connect(YControl& control, YMultiParameter& multi, Edit edit)
{
    ListenTo(multi);
    m_joined.push_back({&control, multi.GetIndex(), edit});
    control.GetEvent(YControl::kChange).AddListener(this, &YMacroControlEditors::OnControlChange);
    control.GetEvent(YControl::kInputHook).AddListener(this, &YMacroControlEditors::OnControlInput);
    control.GetEvent(YControl::kDestroyed).AddListener(this, &YMacroControlEditors::OnControlDestroyed);
}

// The second axis is joined by hand rather than through Connect, so the pad's own events are
// subscribed once; the handlers loop over both joins.
void YMacroControlEditors::ConnectPair(YControl& pad, YMultiParameter& x, YMultiParameter& y)
{
    Connect(pad, x, Edit::Value);
    ListenTo(y);
    m_joined.push_back({&pad, y.GetIndex(), Edit::Value});
}

// Puts the control under Update's rule for enabling and visibility, and applies the current state
// at once. This is separate from joining, which carries values and edits.
void YMacroControlEditors::AddEditorControl(YControl& control, YMultiParameter& multi)
{
    EntryOf(multi).controls.Add(&control);
    Update(multi);
}

void YMacroControlEditors::HearBypass()
{
    if (!std::exchange(m_bypassHeard, true))
        m_plugin.m_bypass.GuiUpdateEvent().AddListener(this, &YMacroControlEditors::OnBypassShown);
}

void YMacroControlEditors::ListenToBypass(YControl& control)
{
    HearBypass();
    m_bypassControls.Add(&control);
    control.GetEvent(YControl::kDestroyed).AddListener(this, &YMacroControlEditors::OnControlDestroyed);
}

// The flag shows its effect at the next Update; listening to the bypass makes later bypass changes
// run one.
void YMacroControlEditors::SetHideOnBypass(YMultiParameter& multi)
{
    EntryOf(multi).hideOnBypass = true;
    HearBypass();
}

int32_t YMacroControlEditors::GetControlCount(const YMultiParameter& multi) const
{
    const auto index = static_cast<std::size_t>(multi.GetIndex());
    return index < m_entries.size() && m_entries[index] ? m_entries[index]->controls.Count() : 0;
}

// Builds the captions on the first call and returns the same list afterwards, so later changes to
// names or step counts do not reach it.
YValueCaptionList& YMacroControlEditors::GetListValue(YMultiParameter& multi)
{
    Entry& entry = EntryOf(multi);
    if (entry.list)
        return *entry.list;
    if (multi.GetMode() != YMultiParameter::kBanks)
    {
        // Captions are sampled evenly over 0 to 1: 5 steps give the texts at 0, 0.25, 0.5, 0.75
        // and 1. Fewer than 3 steps give the two ends, so c - 1 is never zero.
        const int32_t n = multi.StepCount().Value().Get();
        const int32_t c = n < 3 ? 2 : n;
        for (int32_t i = 0; i < c; ++i)
            entry.items.Add(MakeSharedCaption(multi.GetValueText(double(i) / (c - 1)), 24));
    }
    else
    {
        // Each bank adds an item, even a blank one, so that an item's position equals its bank's
        // index. The caption is the bank's number in that value mode, else its check name, else
        // its bank name; a leading "~" marks the rest as STML.
        for (int32_t i = 0; i < multi.m_bankCount; ++i)
        {
            YString text;
            if (multi.m_valueMode == kValueModeByBankNumber)
                text.FromInteger(i + 1, 10, 0, u' ');
            else if (i < multi.m_bankCheckNames.Count() && !multi.m_bankCheckNames[i].IsEmpty())
                text = multi.m_bankCheckNames[i];
            else if (i < multi.m_bankNames.Count())
                text = multi.m_bankNames[i];
            YSharedCaption caption = MakeSharedCaption(YString(), 24);
            if (text.Length() > 0 && text[0] == u'~')
                caption.Detach().SetStml(text.Mid(1, text.Length()));
            else if (!text.IsEmpty())
                caption = MakeSharedCaption(text, 24);
            entry.items.Add(caption);
        }
    }
    // The list has to exist before Update, which sets listIndex only for entries that have one.
    // Until then the index is 0, whatever the value.
    entry.list = std::make_unique<YValueCaptionList>(YValueReference<int32_t>(&entry.listIndex), &entry.items);
    Update(multi);
    return *entry.list;
}

// Reads m_info as items separated by ";", followed by help markup from the first "<" on. In
// "Low#Filter*3; High<help>" the first item has the caption "Low", the colour text "Filter" and
// macro control 3; the second has only a caption. Returns false and leaves the control untouched
// when the text is empty.
bool YMacroControlEditors::FillOrderControl(YOrderControl& order, YMultiParameter& multi)
{
    const YString info = multi.m_info;
    if (info.IsEmpty())
        return false;
    const int32_t markupAt = IndexOf(info, u'<');
    const YString list = markupAt < 0 ? info : info.Mid(0, markupAt);
    const YString markup = markupAt < 0 ? YString() : info.Mid(markupAt, info.Length());
    YArray<YString> texts;
    // The text after the last ";" is always added, so an empty list still gives one blank item and
    // a trailing ";" adds another.
    for (int32_t start = 0;;)
    {
        const int32_t end = IndexOf(list, u';', start);
        texts.Add(list.Mid(start, (end < 0 ? list.Length() : end) - start));
        if (end < 0)
            break;
        start = end + 1;
    }
    // One slot per item, parallel to the items; a slot stays null when its item names no existing
    // macro control.
    order.switches.assign(static_cast<std::size_t>(texts.Count()), nullptr);
    bool eligible = true;
    for (int32_t i = 0; i < texts.Count(); ++i)
    {
        YString text = texts[i];
        text.TrimLeft();
        text.TrimRight();
        const int32_t hash = IndexOf(text, u'#'), star = IndexOf(text, u'*');
        YColor colour;
        // Without a "#" the hue comes from the position: 255 for item 0, 47 ^ 255 = 208 for item
        // 1, wrapping at 8 bits. Otherwise the colour text runs to a "*" that follows it, or to
        // the end.
        if (hash < 0)
            colour.FromHSV(static_cast<uint8_t>((std::max(i, 0) * 47) ^ 255), 128, 128);
        else
            colour = ItemColour(text.Mid(hash + 1, (star > hash ? star : text.Length()) - hash - 1));
        // Only a leading run of items that name a macro control is bound.
        eligible = eligible && star >= 0;
        if (eligible)
        {
            // Numbers in the text count from 1, indexes from 0. A number outside the range leaves
            // the slot null without ending the run.
            const int32_t n = ParseLeadingNumber(text.Mid(star + 1, text.Length()));
            if (YMultiParameter* const target = MultiAt(n - 1))
            {
                order.switches[static_cast<std::size_t>(i)] = &target->Value();
                Listen(order, *target);
            }
        }
        // The caption stops at whichever mark comes first: "Low#Filter*3" is cut at 3, not at 10.
        int32_t captionEnd = text.Length();
        for (const int32_t at : {hash, star})
            if (at >= 0)
                captionEnd = std::min(captionEnd, at);
        order.AddItem(MakeSharedCaption(text.Mid(0, captionEnd), 24), colour);
    }
    order.GetModel().SetCount(order.GetItemCount());
    order.SetHelp(markup);
    order.UpdateFromBoundValue();
    return true;
}

// Derives the whole state afresh from the multiparameter, its title button and the bypass, so it
// can be called at any time and repeated without effect.
void YMacroControlEditors::Update(YMultiParameter& multi)
{
    Entry& entry = EntryOf(multi);
    // Advanced controls that are switched off are both disabled and hidden.
    const bool advancedHidden = multi.m_guiAdvanced && !m_plugin.m_advancedControls;
    bool enabled = multi.Enabled().IsOn() && !advancedHidden;
    if (enabled && entry.enableController != nullptr)
    {
        const YMultiParameter& c = *entry.enableController;
        // The title counts as on from the middle upwards, after quantising: 0.3 with 3 steps
        // becomes 0.5 and enables the group, while 0.3 without steps does not.
        enabled = Quantized(NormalizedValue(c), c.GetEditorStepCount()) >= 0.5;
    }
    const bool hidden = !multi.Visible().IsOn() || advancedHidden;
    // The bypass only hides; it leaves the enabled state alone.
    const bool shown = !hidden && !(entry.hideOnBypass && m_plugin.m_bypass.IsOn());
    bool visibilityChanged = false;
    for (YControl* control : entry.controls)
    {
        control->SetEnabled(enabled);
        if (control->IsVisible() != shown)
        {
            control->SetVisible(shown);
            visibilityChanged = true;
        }
    }
    if (entry.list)
    {
        int32_t p;
        if (multi.GetMode() == YMultiParameter::kBanks)
        {
            // At least 1, since it is the divisor below. With 4 banks, 0.66 gives nearbyint(1.98)
            // = 2. In cyclic mode the range is 4 instead of 3, so 0.9 gives nearbyint(3.6) = 4,
            // which wraps to bank 0.
            const int32_t banks = std::max(1, multi.m_bankCount);
            p = static_cast<int32_t>(std::nearbyint((banks - (multi.m_cyclicMode ? 0 : 1)) * multi.GetValue())) % banks;
        }
        else
        {
            const double q = Quantized(NormalizedValue(multi), multi.GetEditorStepCount());
            p = static_cast<int32_t>(std::nearbyint((entry.items.Count() - 1) * q));
        }
        // A position the user has just picked is already in listIndex, so it causes no second
        // notification.
        if (p != entry.listIndex)
        {
            entry.listIndex = p;
            for (YControl* control : entry.controls)
                control->OnNotify();
        }
    }
    // Laid out once after the loop, and only when some control's visibility changed, since hidden
    // controls may alter the arrangement.
    if (visibilityChanged && !entry.controls.IsEmpty())
        if (YControl* const parent = entry.controls[0]->GetParent())
            parent->UpdateLayout();
}

void YMacroControlEditors::UpdateAll()
{
    for (int32_t i = 0; i < m_plugin.GetMultiParameterCount(); ++i)
        Update(*MultiAt(i));
}

// Brings everything up to date without waiting for events. The loops run directly over the
// registries, so OnNotify must not join or remove controls.
void YMacroControlEditors::RefreshAll()
{
    for (const Joined& j : m_joined)
        j.control->OnNotify();
    for (YControl* control : m_bypassControls)
        control->OnNotify();
    UpdateAll();
}

void YMacroControlEditors::Press(YMultiParameter& multi)
{
    // A press that fires under the block locks fades the blocks out first: one that comes
    // meanwhile gives silence rather than its dry input, and they fade in again after it.
    std::optional<YAudioPluginBase::QuietScope> quiet;
    if (multi.PressesUnderLocks())
        quiet.emplace(m_plugin);
    const bool toHost = multi.Press(m_plugin.GetProcessingLock(), m_plugin.GetEventLock());
    // Ends the quiet scope before the controls are updated and the host is told, so the blocks are
    // held faded only for the press itself.
    quiet.reset();
    UpdateAll();
    if (toHost)
        ApplyToHost(multi);
}

// The inverse of Update's position formula; the two must change together. Bank 2 of 4 gives 2/3,
// which Update turns back into nearbyint(3 * 2/3) = 2; in cyclic mode bank 3 gives 3/4 and comes
// back as 3. A single choice has d = 0 and gives 0. Without a list only the host is told.
void YMacroControlEditors::OnSelectorChanged(YMultiParameter& multi)
{
    Entry& entry = EntryOf(multi);
    if (entry.list)
    {
        const int32_t p = entry.listIndex;
        const int32_t d = multi.GetMode() == YMultiParameter::kBanks ? multi.m_bankCount - (multi.m_cyclicMode ? 0 : 1)
                                                                     : entry.items.Count() - 1;
        multi.SetFromEditor(d > 0 ? double(p) / d : 0.0);
        multi.UpdateLinks(false, false);
    }
    ApplyToHost(multi);
}

void YMacroControlEditors::ApplyToHost(YMultiParameter& multi)
{
    multi.Value().ApplyChange(true, false, true);
}

// Announces the start or end of a gesture; each kBegin needs its kEnd, which OnControlInput and
// OnControlChange see to.
void YMacroControlEditors::Touch(YMultiParameter& multi, int32_t kind)
{
    YParameterTouchArgs args;
    args.parameter = &multi.Value();
    args.gesture.kind = kind;
    multi.Value().TouchEvent().ExecuteImmediately(args);
}

void YMacroControlEditors::OnControlChange(YControlEventArgs& args)
{
    // An XY pad is joined twice, once per axis: its change is an edit of both.
    for (std::size_t k = 0; k < m_joined.size(); ++k)
    {
        if (m_joined[k].control != args.control)
            continue;
        // A copy, with the loop counting by index, because an edit runs listeners and a change to
        // m_joined could invalidate a reference or iterator.
        const Joined joined = m_joined[k];
        YMultiParameter* const multi = MultiAt(joined.index);
        if (multi == nullptr)
            continue;
        // A change outside a press (the wheel, keys, a menu) is a gesture of its own.
        const bool ownGesture = !joined.pressed;
        // Decided once, before the edit, so that a begin sent here gets its end even if the
        // pressed state changes meanwhile.
        if (ownGesture)
            Touch(*multi, YParameterGesture::kBegin);
        switch (joined.edit)
        {
        case Edit::Value:
            ApplyToHost(*multi);
            break;
        case Edit::Press:
            Press(*multi);
            break;
        case Edit::Selector:
            OnSelectorChanged(*multi);
            break;
        }
        if (ownGesture)
            Touch(*multi, YParameterGesture::kEnd);
    }
}

// Holds one gesture open from button down to button up, so the changes of a drag are sent within
// it.
void YMacroControlEditors::OnControlInput(YControlEventArgs& args)
{
    if (args.event == nullptr)
        return;
    for (Joined& joined : m_joined)
    {
        YMultiParameter* const multi = joined.control == args.control ? MultiAt(joined.index) : nullptr;
        if (multi == nullptr)
            continue;
        // Only an enabled control can start a gesture, but the release below tests just the
        // pressed flag, so a control disabled during the drag still ends its own.
        if (args.code == YControlEvent::kLeftDown && !joined.pressed && args.control->IsEnabled())
        {
            joined.pressed = true;
            Touch(*multi, YParameterGesture::kBegin);
        }
        else if (args.code == YControlEvent::kLeftUp && joined.pressed)
        {
            joined.pressed = false;
            Touch(*multi, YParameterGesture::kEnd);
        }
    }
}

// Removes the control from every registry so that no later notification reaches it. The loops run
// backwards because RemoveAt shifts the items behind it. The multiparameter's entry and
// subscriptions stay for other controls.
void YMacroControlEditors::OnControlDestroyed(YControlEventArgs& args)
{
    std::erase_if(m_joined, [&](const Joined& j) { return j.control == args.control; });
    for (int32_t i = m_bypassControls.Count() - 1; i >= 0; --i)
        if (m_bypassControls[i] == args.control)
            m_bypassControls.RemoveAt(i);
    for (auto& entry : m_entries)
        if (entry)
            for (int32_t i = entry->controls.Count() - 1; i >= 0; --i)
                if (entry->controls[i] == args.control)
                    entry->controls.RemoveAt(i);
}

// The event carries only the parameter, so its owner is found by comparing addresses. Joined
// controls are notified first; Update then adjusts state and list position.
void YMacroControlEditors::OnValueShown(const YParameterEventArgs& args)
{
    for (int32_t i = 0; i < m_plugin.GetMultiParameterCount(); ++i)
    {
        YMultiParameter& multi = *MultiAt(i);
        if (&multi.Value() != args.parameter)
            continue;
        for (const Joined& j : m_joined)
            if (j.index == i)
                j.control->OnNotify();
        // A title enable button enables and disables its whole group.
        if (multi.m_guiEditorMode == kEditorModeTitleEnable)
            UpdateAll();
        else
            Update(multi);
        return;
    }
}

// The values have not changed, so Update is enough and the joined controls need no notification.
void YMacroControlEditors::OnSwitchShown(const YParameterEventArgs& args)
{
    for (int32_t i = 0; i < m_plugin.GetMultiParameterCount(); ++i)
    {
        YMultiParameter& multi = *MultiAt(i);
        if (&multi.Enabled() == args.parameter || &multi.Visible() == args.parameter)
            Update(multi);
    }
}

// All multiparameters are updated, since any entry with hideOnBypass may now appear or vanish.
void YMacroControlEditors::OnBypassShown(const YParameterEventArgs&)
{
    for (YControl* control : m_bypassControls)
        control->OnNotify();
    UpdateAll();
}
