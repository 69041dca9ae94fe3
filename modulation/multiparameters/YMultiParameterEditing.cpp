/*
 * Carries out the editor's actions on a multiparameter and the text clean-up its names and help
 * need. A button press writes the Value first, then either plays a complete trigger at once under
 * two locks or marks a transition that the per-block update advances later. In both cases the
 * links move only through UpdateLinks, which works from the Value and switch state set just before
 * it. The text helpers work on strings alone and leave the switch state untouched.
 */
#include "modulation/multiparameters/YMultiParameter.h"

#include "foundation/core/YScopedLock.h"
#include "modulation/links/YParameterLinkHost.h"
#include "runtime/events/YEventQueue.h"
#include "runtime/xml/YXMLEntityTable.h"

#include <algorithm>

namespace
{

/// The plug-in's side of an instant change for a scope (none without a plug-in).
class InstantChange
{
public:
    explicit InstantChange(YParameterLinkHost* plugin) : m_plugin(plugin)
    {
        if (m_plugin != nullptr)
            m_plugin->BeginInstantLinkChange();
    }
    ~InstantChange()
    {
        if (m_plugin != nullptr)
            m_plugin->EndInstantLinkChange();
    }
    InstantChange(const InstantChange&) = delete;
    InstantChange& operator=(const InstantChange&) = delete;

private:
    YParameterLinkHost* m_plugin;
};

bool IsLower(char16_t c)
{
    return c >= u'a' && c <= u'z';
}

bool IsUpper(char16_t c)
{
    return c >= u'A' && c <= u'Z';
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

/// The first index of needle in text at or after start (exact), or -1.
int32_t FindExact(const YString& text, const char16_t* needle, int32_t start)
{
    const int32_t n = static_cast<int32_t>(std::char_traits<char16_t>::length(needle));
    // The bound keeps every compared position inside the text, so a needle longer than the text
    // gives -1.
    for (int32_t i = std::max(start, 0); i + n <= text.Length(); ++i)
    {
        int32_t k = 0;
        while (k < n && text[i + k] == needle[k])
            ++k;
        if (k == n)
            return i;
    }
    return -1;
}

void ReplaceEvery(YString& text, const char16_t* needle, const char16_t* with)
{
    const int32_t n = static_cast<int32_t>(std::char_traits<char16_t>::length(needle));
    const YString replacement(std::u16string(with).c_str());
    // The search resumes behind the inserted text, so a replacement containing the needle is not
    // replaced again.
    for (int32_t at = FindExact(text, needle, 0); at >= 0; at = FindExact(text, needle, at + replacement.Length()))
        text.Replace(at, n, replacement);
}

} // namespace

bool YMultiParameter::HasContinuousEditor() const noexcept
{
    if (m_mode == kSwitch || m_mode == kTrigger)
        return false;
    return !(m_mode == kBanks && m_guiEditorMode >= 9 && m_guiEditorMode <= 15);
}

void YMultiParameter::SetFromEditor(double value)
{
    m_value.Value().SetNormalized(std::clamp(value, 0.0, 1.0));
}

bool YMultiParameter::PressesUnderLocks() const noexcept
{
    // The act-like flag qualifies in every kind, the randomizer flag only in the Trigger kind.
    return ((m_mode == kTrigger && m_randomizer) || m_actLikeRandomizer) && m_switchTime.Value().Get() < kTolerance;
}

bool YMultiParameter::Press(YLock& processingLock, YLock& eventLock)
{
    // Outside the Trigger kind 0.3 becomes 1 and 0.5 becomes 0.
    SetFromEditor(m_mode == kTrigger ? 1.0 : (GetValue() < 0.5 ? 1.0 : 0.0));
    if (PressesUnderLocks())
    {
        const YScopedLock processing(processingLock);
        const YScopedLock events(eventLock);
        SetFromEditor(0.0);
        // The plug-in keeps the settings before the trigger for undo and sends no automation of
        // the values the links take meanwhile.
        InstantChange change(GetPlugin());
        // The count is raised after both fields are written, so it never announces a state that is
        // not yet stored.
        m_lastTriggerValue = 0.0;
        m_switchPosition = 1.0;
        NoteSwitchWrite();
        // This flag wins when both are set: two passes run, with the Value at 1 and then at 0.
        if (m_actLikeRandomizer)
        {
            SetFromEditor(1.0);
            UpdateLinks(false, false);
            m_lastTriggerValue = 1.0;
            m_switchPosition = 0.0;
            NoteSwitchWrite();
            SetFromEditor(0.0);
            UpdateLinks(false, false);
        }
        else
        {
            // The Value is already 0 in this single pass; switch position 1 beside a last trigger
            // value of 0 stands for the press, so the position may drop only afterwards.
            UpdateLinks(false, false);
            m_lastTriggerValue = 0.0;
            m_switchPosition = 0.0;
            NoteSwitchWrite();
            SetFromEditor(0.0);
        }
        // The queue runs while both locks and the instant change are still held; they end in
        // reverse order on return.
        YEventQueue::GetGlobal().Run();
        return false;
    }
    if (m_mode == kSwitch || m_mode == kTrigger)
    {
        // The direction agrees with the Value just written, so SwitchNeedsProcessing continues
        // this transition instead of starting another.
        m_switching = true;
        m_switchDirection = GetValue() >= 0.5 ? 1.0 : -1.0;
        NoteSwitchWrite();
    }
    UpdateLinks(false, false);
    return true;
}

YString YMultiParameter::GroupKey() const
{
    // Only the first separator counts: "1#Filter#A" gives "Filter#A".
    for (int32_t i = 0; i < m_group.Length(); ++i)
        if (m_group[i] == u'#')
            return m_group.Mid(i + 1, m_group.Length());
    return m_group;
}

YString YMultiParameter::CapitalizeName(const YString& text)
{
    YString out = text;
    out.TrimLeft();
    out.TrimRight();
    if (out.IsEmpty())
        return out;
    std::u16string units = out.ToStdU16();
    if (IsLower(units[0]))
        units[0] = static_cast<char16_t>(units[0] - u'a' + u'A');
    // The first ASCII letter or digit after the start decides: "lowPass" becomes "LowPass", while
    // "LFO Rate" becomes "Lfo rate".
    for (std::size_t i = 1; i < units.size(); ++i)
    {
        const char16_t c = units[i];
        if (IsLower(c))
            return YString(units.c_str());
        if (IsUpper(c) || IsDigit(c))
            break;
    }
    for (std::size_t i = 1; i < units.size(); ++i)
        if (IsUpper(units[i]))
            units[i] = static_cast<char16_t>(units[i] - u'A' + u'a');
    return YString(units.c_str());
}

void YMultiParameter::MarkupToPlainText(YString& text)
{
    // Line breaks go first, since the tag loop below would delete them without a line feed.
    ReplaceEvery(text, u"<br />", u"\n");
    ReplaceEvery(text, u"<br/>", u"\n");
    ReplaceEvery(text, u"<br>", u"\n");
    for (;;)
    {
        const int32_t open = FindExact(text, u"<", 0);
        const int32_t close = open < 0 ? -1 : FindExact(text, u">", open + 1);
        if (close < 0)
            break;
        text.Delete(open, close - open + 1);
    }
    // Stray closing brackets go before decoding, so those written as entities survive.
    ReplaceEvery(text, u">", u"");
    static const YXMLEntityTable entities;
    text = entities.Decode(text);
    ReplaceEvery(text, u"&nbsp;", u" ");
}
