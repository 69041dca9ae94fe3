// A control's help: its text or its ancestors', the entries of its tool-bar elements and of its
// children, shown as styled text in the scrolling help window; reached by F1, Control+H and a
// right click's one-entry menu.
#include "gui/controls/YControl.h"

#include "gui/captions/YCaption.h"
#include "gui/controls/YControlEvent.h"
#include "gui/controls/YControlListener.h"
#include "gui/dialogs/YMessageDialog.h"

#include <initializer_list>

namespace
{

/// The tag sets a help text may use, at the start of every help document.
constexpr const char* kHelpTagSets =
    "<tagset name=\"name\"><l1><cred></tagset><tagset name=\"shortcut\"><p><cgreen></tagset>"
    "<tagset name=\"shortcutnop\"><cgreen></tagset><tagset name=\"control\"><cgreen></tagset>"
    "<tagset name=\"value\"><cgreen></tagset><tagset name=\"reference\"><cred><i></tagset>"
    "<tagset name=\"symbol\"><cgreen></tagset><tagset name=\"example\"><i></tagset>"
    "<tagset name=\"range\"><cgreen></tagset><tagset name=\"module\"><b><cred></tagset>";

constexpr const char* kF1Sentence =
    "Move mouse cursor on a control and press F1 to get detailed info about it. If the F1 key is captured by "
    "another application, try using Ctrl+F1 or Ctrl+H.";

constexpr int32_t kKeyF1 = 112, kKeyH = 72;

YString Joined(std::initializer_list<YString> parts)
{
    YString text;
    for (const YString& part : parts)
        text.Append(part);
    return text;
}

} // namespace

void YControl::GetHelpInfo(YHelpRecord& help)
{
    if (!m_help.IsEmpty())
        help.info = m_help;
}

YString YControl::GetHelpInfoText()
{
    YHelpRecord record;
    GetHelpInfo(record);
    return record.ToText();
}

YString YHelpRecord::ToText() const
{
    const YString paragraph = YString::FromLiteral("<p>");
    YString text = info;
    if (!controlName.IsEmpty())
        text.Append(YString::FromLiteral("<p><b>")).Append(controlName).Append(YString::FromLiteral("</b>"));
    if (!control.IsEmpty())
        text.Append(paragraph).Append(control);
    for (int32_t i = 0; i < controlItems.Count(); ++i)
        text.Append(paragraph).Append(controlItems[i]);
    return text;
}

bool YControl::HasHelpInSubtree() const noexcept
{
    for (const YControl* child : m_children)
        if (!child->m_help.IsEmpty() || child->HasHelpInSubtree())
            return true;
    return false;
}

void YControl::AppendHelpEntry(YHelpRecord& help, const char* name, const char* description,
                               std::initializer_list<const char*> lines)
{
    if (name != nullptr)
        help.controlName = YString::FromLiteral(name);
    if (description != nullptr)
        help.control = YString::FromLiteral(description);
    for (const char* line : lines)
        if (line != nullptr)
            help.controlItems.Add(YString::FromLiteral(line));
}

void YControl::BuildSubcontrolHelp(YWindowsModule* module, YString& out, int32_t mode, YControl* control)
{
    if (control == nullptr)
        return;
    if (control->HasFlag(YControlFlag::ToolBarHelp))
        for (YControlListener* element : control->m_listeners)
            if (element->showsHelp && !element->help.IsEmpty())
                out = Joined({out, YString("<p><s/><left>"), element->help});
    for (YControl* child : control->m_children)
    {
        if (!child->IsVisible())
            continue;
        if (child->HasFlag(YControlFlag::HelpWithChildren))
            BuildSubcontrolHelp(module, out, mode, child);
        else if (child->HasFlag(YControlFlag::HelpEntry))
        {
            const YString info = child->GetHelpInfoText();
            if (!info.IsEmpty())
                out = Joined({out, YString("<p><s/><left>"), info});
        }
    }
}

YString YControl::BuildHelpMarkup(YWindowsModule* module, int32_t mode, YControl* control)
{
    if (control == nullptr)
        return YString();
    // The text of the control, or of the ancestor whose help it uses: the last one asked wins.
    YHelpRecord record;
    YControl* current = control;
    current->GetHelpInfo(record);
    while (!current->IsRoot() && current->HasFlag(YControlFlag::UseParentHelp) && current->GetParent() != nullptr)
    {
        current = current->GetParent();
        current->GetHelpInfo(record);
    }
    const YString info = record.ToText();
    YString entries;
    BuildSubcontrolHelp(module, entries, mode, control);
    if (info.IsEmpty() && entries.IsEmpty())
        return YString();
    YString body;
    if (!info.IsEmpty())
        body = Joined({YString("<p><s/>"), info});
    if (!entries.IsEmpty())
        body = Joined({body, entries, YString("<p/><p><i><cgreen>"), YString(kF1Sentence), YString("</cgreen></i>")});
    return Joined({YString(kHelpTagSets), body});
}

void YControl::ShowHelp(YWindowsModule* module, int32_t mode, YControl* control)
{
    const YString markup = BuildHelpMarkup(module, mode, control);
    if (markup.IsEmpty())
        return;
    YSharedCaption message;
    message.Detach().SetStml(markup);
    // A help text may be longer than a screen: the help window scrolls it.
    ShowHelpWindow(control, message, YString("Help"), false, nullptr, nullptr);
}

void YControl::ShowHelpOf(int32_t mode, YControl* control)
{
    if (control == nullptr)
        return;
    YControl* top = control->GetRoot();
    // A window's top root is the root of the window that owns it, up the owner chain.
    for (int32_t depth = 0; depth < 64 && top->m_popupOwner != nullptr; ++depth)
        top = top->m_popupOwner->GetRoot();
    ShowHelp(top->GetModule(), mode, control);
}

bool YControl::ShowHelpAtEvent(const YControlEvent& event)
{
    const bool control = (event.modifiers & YControlEvent::kControl) != 0;
    if (event.code != kKeyF1 && !(event.code == kKeyH && control))
        return false;
    // The deepest visible, not transparent control under the position, first hit at each level.
    YControl* target = this;
    for (bool descended = true; descended;)
    {
        descended = false;
        for (YControl* child : target->m_children)
        {
            if (!child->IsVisible() || child->HasFlag(YControlFlag::Transparent))
                continue;
            const YRect r = child->GetVisibleRect();
            const int64_t x = int64_t{event.x} - child->GetWindowX();
            const int64_t y = int64_t{event.y} - child->GetWindowY();
            if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
            {
                target = child;
                descended = true;
                break;
            }
        }
    }
    ShowHelpOf(0, target);
    return true;
}
