/*
 * Builds popup menu rows as styled-text captions and looks after the submenu a row may carry. The
 * text constructor turns name, description and icon into markup and wraps it in a borderless
 * caption; a separator starts as such a row and then has its markup replaced. A row deletes its
 * submenu only while the ownership flag is set, both on replacement and on destruction.
 */
#include "gui/menus/YMenuItem.h"

#include "foundation/format/YFormatter.h"
#include "graphics/names/YStdNames.h"
#include "gui/menus/YMenu.h"
#include "runtime/xml/YXMLEntityTable.h"

#include <utility>

namespace
{

YSharedCaption RowCaption(const YString& markup)
{
    YSharedCaption caption = YSharedCaption::Make();
    caption.Detach().SetStml(markup);
    caption.Detach().SetBorders(0, 0);
    return caption;
}

} // namespace

YMenuItem::YMenuItem(const YString& name, const YString& description, int32_t icon, uint64_t value)
    : YPlainListItem(RowCaption(BuildCaptionMarkup(name, description, icon))), m_name(name),
      m_description(description), m_icon(icon), m_value(value)
{
}

YMenuItem::YMenuItem(YSharedCaption caption, uint64_t value)
    : YPlainListItem(std::move(caption)), m_icon(-1), m_value(value)
{
}

YMenuItem::~YMenuItem()
{
    // The delete needs the full definition of YMenu, which the row's header only declares.
    if (m_ownsSubmenu)
        delete m_submenu;
}

YString YMenuItem::BuildCaptionMarkup(const YString& name, const YString& description, int32_t icon)
{
    // Any negative icon leaves the image empty, but the icon cell keeps its fixed width, so names
    // line up across rows with and without icons.
    const YString image =
        icon < 0 ? YString()
                 : YFormatter(YString::FromLiteral("<img icon={0} align=center valign=center>"))
                       .Arg(YStdNames::Icons().NameText(icon))
                       .GetResult();
    // Without a description the name is the cell's only line, so that it sits in the row's middle
    // beside the icon (an empty second paragraph would lift it).
    const YString second = description.IsEmpty()
                               ? YString()
                               : YFormatter(YString::FromLiteral("<p><alpha value=128>{0}")).Arg(description).GetResult();
    return YFormatter(YString::FromLiteral(
                          "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 "
                          "padding=3><center>{0}</center></td><td valign=center autosize=1><left><b>{1}</b>{2}</td></tr>"))
        .Arg(image)
        .Arg(YXMLEscape(name))
        .Arg(second)
        .GetResult();
}

YMenuItem* YMenuItem::MakeSeparator()
{
    auto* item = new YMenuItem(YString(), YString(), -1, 0);
    item->Caption().Detach().SetStml(YString::FromLiteral("<hline>"));
    item->m_separator = true;
    item->SetEnabled(false);
    return item;
}

void YMenuItem::SetSubmenu(YMenu* submenu, bool owned)
{
    // Passing the submenu already held keeps it alive and only changes who owns it; a different
    // one, or null, first deletes an owned predecessor.
    if (m_ownsSubmenu && m_submenu != submenu)
        delete m_submenu;
    m_submenu = submenu;
    m_ownsSubmenu = owned;
}
