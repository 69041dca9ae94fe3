/*
 * Shows the current preset of one preset id as styled text and reacts to clicks on it.
 * ReadDescription supplies the id, text style and size that painting and clicking work from.
 * GetShownText looks the preset up through the description each time Paint calls it, so this class
 * keeps no copy of the name. OnEvent ends a click with Invalidate, which leads back to Paint and a
 * freshly built text.
 */
#include "editor/presets/YPresetsControl.h"

#include "editor/presets/YPluginPresetWindow.h"
#include "foundation/core/YException.h"
#include "gui/captions/YCaption.h"
#include "gui/controls/YControlEvent.h"
#include "gui/controls/YControlFlag.h"
#include "gui/dialogs/YMessageDialog.h"
#include "gui/shared/description/YDescriptionAttributes.h"
#include "plugin/presets/YPluginPresets.h"
#include "plugin/product/YPluginDescription.h"
#include "runtime/xml/YXMLNode.h"

YPresetsControl::YPresetsControl(YControl* parent, const YString& id, YAudioPlugin& plugin, YPluginDescription& description)
    : YControl(parent, id), m_plugin(plugin), m_description(description)
{
    SetControlType(kTypeNoBackground);
}

YPresetsControl::~YPresetsControl() = default;

void YPresetsControl::ReadDescription(YXMLNode& element)
{
    static const YXMLAttributeKey kSize = YXMLAttributeKey::FromLiteral("size"),
                                  kPresetId = YXMLAttributeKey::FromLiteral("presetid");
    m_textStyle.ReadDescription(element);
    m_presetId = element.GetAttributeString(kPresetId, YString());
    // An id the description does not declare fails here, where the editor reports it.
    m_description.FindPresetId(m_presetId);
    YPoint size{0, 0};
    ReadPointAttribute(element.GetRequiredAttribute(kSize).GetString(), size);
    SetSize(size.x, size.y);
}

YString YPresetsControl::GetShownText() const
{
    YString text;
    const YXMLAttributeKey showFolders = YXMLAttributeKey::FromLiteral("presetfoldersshow");
    const bool folders = m_description.HasAttribute(showFolders) && m_description.GetAttribute().GetInt() != 0;
    const int32_t index = m_description.FindPresetId(m_presetId);
    const YString& folder = m_description.ActiveFolders()[index];
    // Only index 0 can show its folder: with folder "Bass" and preset "Deep" the text is "Bass /
    // Deep", while an id at another index shows just "Deep". An empty folder adds no separator.
    if (folders && index == 0 && !folder.IsEmpty())
    {
        text = folder;
        text.Append(YString::FromLiteral(" / "));
    }
    text.Append(m_description.ActiveNames()[index]);
    return m_textStyle.IsUpperCase() ? UpperAscii(text) : text;
}

void YPresetsControl::Paint(YDrawer& drawer)
{
    const YString text = GetShownText();
    if (text.IsEmpty() || GetWidth() <= 0 || GetHeight() <= 0)
        return;
    m_textStyle.DrawText(drawer, GetWidth(), GetHeight(), text, IsEnabledInTree(), m_scaleX, m_scaleY);
}

int32_t YPresetsControl::OnEvent(YControlEvent& event)
{
    if (event.kind != YControlEvent::kLeftUp)
        return YControl::OnEvent(event);
    const bool alt = (event.modifiers & YControlEvent::kAlt) != 0;
    const bool ctrl = (event.modifiers & YControlEvent::kControl) != 0;
    // Alt without a preset id still toggles the window, and so does Ctrl without Alt, because ctrl
    // is read only in the randomizing branch.
    if (!m_presetId.IsEmpty() && alt)
    {
        // A YException from the randomizing ends in a message dialog instead of leaving the event
        // handler, so the repaint below still runs.
        try
        {
            YPluginPresets(m_plugin, m_description).RandomizeMacros(m_presetId, ctrl);
        }
        catch (const YException& e)
        {
            YMessageDialog::ShowError(this, MakeSharedCaption(e.Message(), 24), YString());
        }
    }
    else
    {
        YPluginPresetWindow::Toggle(*this, m_plugin, m_description, m_presetId);
    }
    Invalidate();
    return 1;
}
