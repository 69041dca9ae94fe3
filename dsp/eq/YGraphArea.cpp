/*
 * Builds a graph area and carries it to and from an XML element. Both edges sit in plain doubles
 * that the value objects refer to, so storing a value object reads or writes the area's own
 * numbers. Serialize handles the edges through child elements in either direction, then splits
 * into a branch that writes the attributes and one that reads them.
 */
#include "dsp/eq/YGraphArea.h"

#include "dsp/eq/YEqGraph.h"
#include "foundation/containers/YVariant.h"
#include "runtime/xml/YStoreContext.h"

namespace
{

YXMLAttributeKey Key(const char* name)
{
    return YXMLAttributeKey::FromLiteral(name);
}

} // namespace

YGraphArea::YGraphArea()
    : m_name("Undefined"),
      m_minimum(YValueReference<double>(&m_minimumValue), YEqGraph::kMinX, YEqGraph::kMaxX),
      m_maximum(YValueReference<double>(&m_maximumValue), YEqGraph::kMinX, YEqGraph::kMaxX)
{
}

void YGraphArea::Serialize(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return;
    YXMLNode& node = *context.m_node;
    // GetOrAddSubItem supplies the child on a load too, so an edge element that is absent is
    // created before its value is loaded.
    m_minimum.Store(context.Nested(node.GetOrAddSubItem(YString::FromLiteral("Min"))));
    m_maximum.Store(context.Nested(node.GetOrAddSubItem(YString::FromLiteral("Max"))));
    const YXMLAttributeKey color = Key("Color");
    const YXMLAttributeKey enabled = Key("Enabled");
    const YXMLAttributeKey row = Key("Row");
    const YXMLAttributeKey height = Key("Height");
    const YXMLAttributeKey name = Key("Name");
    if (context.IsSaving())
    {
        node.SetAttribute(color, YVariant(ColorToHexString(m_color)));
        node.SetAttribute(enabled, YVariant(GetEnabled()));
        node.SetAttribute(row, YVariant(m_row));
        node.SetAttribute(height, YVariant(m_height));
        node.SetAttribute(name, YVariant(m_name));
        return;
    }
    m_color = node.GetAttributeString(color, YString()).ToHexValue();
    // GetAttribute takes no key and reads what the HasAttribute call just before it found, so the
    // two calls must stay paired with no other lookup between them.
    SetEnabled(node.HasAttribute(enabled) ? node.GetAttribute().GetInt() : 1);
    if (node.HasAttribute(row))
        m_row = node.GetAttribute().GetInt();
    if (node.HasAttribute(height))
        m_height = node.GetAttribute().GetInt();
    if (node.HasAttribute(name))
        m_name = node.GetAttribute().GetString();
}
