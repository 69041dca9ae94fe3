/*
 * Shows a fixed text read once from the description. Reading fixes style, text and size; painting
 * then hands the stored text to the style with the current scale.
 */
#include "gui/shared/description/YDescriptionLabel.h"

#include "foundation/containers/YVariant.h"
#include "gui/controls/YControlFlag.h"
#include "gui/shared/description/YDescriptionAttributes.h"
#include "runtime/xml/YXMLNode.h"

YDescriptionLabel::YDescriptionLabel(YControl* parent, const YString& id) : YControl(parent, id)
{
    SetControlType(kTypeNoBackground);
    SetFlag(YControlFlag::Transparent, true);
}

YDescriptionLabel::~YDescriptionLabel() = default;

void YDescriptionLabel::ReadDescription(YXMLNode& element, YObjectDictionary<YNamedImage>*)
{
    static const YXMLAttributeKey kText = YXMLAttributeKey::FromLiteral("text"),
                                  kSize = YXMLAttributeKey::FromLiteral("size");
    m_textStyle.ReadDescription(element);
    // The style must be read first, since it rewrites the text here. The stored text is the
    // rewritten one, so Paint does not transform it again.
    m_text = m_textStyle.TransformText(element.GetAttributeString(kText, YString()));
    YPoint size{0, 0};
    ReadPointAttribute(element.GetRequiredAttribute(kSize).GetString(), size);
    SetSize(size.x, size.y);
}

void YDescriptionLabel::Paint(YDrawer& drawer)
{
    // Also covers a size of zero or less in either direction.
    if (m_text.IsEmpty() || GetWidth() <= 0 || GetHeight() <= 0)
        return;
    m_textStyle.DrawText(drawer, GetWidth(), GetHeight(), m_text, IsEnabledInTree(), m_scaleX, m_scaleY);
}
