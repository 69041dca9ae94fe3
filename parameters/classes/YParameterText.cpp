#include "parameters/classes/YParameterText.h"

#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

namespace
{
constexpr uint8_t kHashKeysBit = 2;
} // namespace

YParameterText::YParameterText() = default;

YParameterText::~YParameterText() = default;

void YParameterText::Init(YParameterOwner* owner, const YString& name, const YString& id, const YString& help,
                          const YString& defaultText)
{
    SetNames(owner, name, id, help);
    m_flags |= kExclude;
    m_flags &= ~kHostVisible;
    m_defaultText = defaultText;
    m_text = defaultText;
}

int32_t YParameterText::GetType() const
{
    return kTypeText;
}

double YParameterText::GetNormalized() const
{
    return 0.0;
}

double YParameterText::GetAppliedNormalized() const
{
    return 0.0;
}

double YParameterText::GetDefaultNormalized() const
{
    return 0.0;
}

bool YParameterText::SetNormalized(double)
{
    return false;
}

YString YParameterText::GetDisplayText() const
{
    const int32_t length = m_text.Length();
    int32_t start = 0;
    for (int32_t i = 0; i < length; ++i)
        if (m_text[i] == u'/' || m_text[i] == u'\\')
            start = i + 1;
    int32_t end = length;
    for (int32_t i = length - 1; i >= start; --i)
        if (m_text[i] == u'.')
        {
            end = i;
            break;
        }
    return m_text.Mid(start, end - start);
}

YString YParameterText::FormatNormalized(double) const
{
    return GetDisplayText();
}

void YParameterText::Store(const YStoreContext& context, bool generic)
{
    if (context.m_node == nullptr || !IsStoredIn(context))
        return;
    YXMLNode& node = *context.m_node;
    const YString storageName = GetStorageName(context.IsSaving() || (context.m_flags & kHashKeysBit) != 0, generic);
    if (context.IsSaving())
    {
        node.SetAttribute(YHashedName(storageName), YVariant(m_text));
        return;
    }
    SetText(node.GetAttributeString(YHashedName(storageName), m_defaultText));
}

bool YParameterText::SetText(const YString& text)
{
    if (text == m_text)
        return false;
    m_text = text;
    NotifyChanged();
    NotifyGUI();
    return true;
}
