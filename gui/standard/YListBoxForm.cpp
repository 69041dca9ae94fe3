/*
 * Fills a list box from a GUI description: the constructor installs an empty row array, and
 * ReadAttributes adds a row for each "item" child.
 */
#include "gui/standard/YListBoxForm.h"

#include "gui/standard/YTextListItem.h"
#include "runtime/xml/YXMLNode.h"

#include <memory>

YListBoxForm::YListBoxForm(YControl* parent, const YString& id) : YListBox(parent, id)
{
    m_rows = new YListItemArray(true);
    SetModel(m_rows, true);
}

void YListBoxForm::ReadAttributes(YXMLNode& node)
{
    YListBox::ReadAttributes(node);
    for (YXMLNode* child = node.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        if (!YXMLNode::NameEquals(child->GetName(), YString::FromLiteral("item")))
            continue;
        auto row = std::make_unique<YTextListItem>();
        row->ReadAttributes(*child);
        m_rows->Add(row.release());
    }
    // Read again after the base class has read it: SetSelected ignores an index outside the rows,
    // and they exist only from here on.
    if (node.HasAttribute(YHashedName::FromLiteral("selected")))
        SetSelected(node.GetAttribute().GetInt(), false);
    if (node.HasAttribute(YHashedName::FromLiteral("checkboxes")))
        SetItemChecks(node.GetAttribute().GetBool());
}
