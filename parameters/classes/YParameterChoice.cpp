/*
 * Keeps an index into a list of item texts and converts it to and from host positions, texts and
 * stored attributes. The embedded value does the conversions for the host and the editor, while
 * the order of writing, marking and clamping and the stored form are settled here. Writers set the
 * raw index first and clamp it afterwards, so it may lie outside the list in between. There is no
 * second, applied copy: both positions come from the same index.
 */
#include "parameters/classes/YParameterChoice.h"

#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>

namespace
{
constexpr uint8_t kHashKeysBit = 2;
} // namespace

YParameterChoice::YParameterChoice(const YValueReference<int32_t>& source, const char* const* items, int32_t count)
    : m_value(source, items, count)
{
}

void YParameterChoice::Init(YParameterOwner* owner, const YString& name, const YString& id, const YString& help,
                            int32_t index)
{
    SetNames(owner, name, id, help);
    m_flags |= kImmediate;
    m_value.Reference().Set(index);
    m_value.SetChanged(1);
    m_value.Clamp();
    // The default gets index as passed, not the clamped value; GetDefaultNormalized holds it to
    // the list when asked.
    m_value.SetDefault(index);
    // Bits 5 to 7 survive and the lower five become 0x15, which includes kStoreText. Low bits set
    // through SetChoiceFlags before Init are lost.
    m_choiceFlags = static_cast<uint8_t>((m_choiceFlags & 0xE0) | 0x15);
    m_choiceNumber = 0;
}

int32_t YParameterChoice::GetType() const
{
    return kTypeChoice;
}

YValue* YParameterChoice::GetValueObject()
{
    return &m_value;
}

bool YParameterChoice::SetNormalized(double normalized)
{
    const int32_t index = m_value.IndexAt(normalized);
    if (index == m_value.Get())
        return false;
    m_value.Reference().Set(index);
    m_value.SetChanged(1);
    m_value.Clamp();
    NotifyGUI();
    return true;
}

double YParameterChoice::GetAppliedNormalized() const
{
    return m_value.GetNormalized();
}

double YParameterChoice::GetNormalized() const
{
    return m_value.GetNormalized();
}

double YParameterChoice::GetDefaultNormalized() const
{
    const int32_t count = m_value.GetCount();
    // One item would divide by zero below, and an empty list would give std::clamp an upper bound
    // under its lower one.
    if (count < 2)
        return 0.0;
    // With 5 items and default 3 this is 3 / 4 = 0.75.
    return static_cast<double>(std::clamp(m_value.GetDefault(), 0, count - 1)) / (count - 1);
}

int32_t YParameterChoice::GetStepCount() const
{
    return m_value.GetCount();
}

void YParameterChoice::Clamp()
{
    m_value.Clamp();
}

YString YParameterChoice::GetDisplayText() const
{
    return m_value.GetDisplayText();
}

YString YParameterChoice::FormatNormalized(double normalized) const
{
    return m_value.FormatNormalized(normalized);
}

double YParameterChoice::ParseNormalized(const YString& text) const
{
    return m_value.ParseNormalized(text);
}

int32_t YParameterChoice::ReadIndex(YXMLNode& node, const YString& key, bool asText) const
{
    const YHashedName name(key);
    if (!node.HasAttribute(name))
        return m_value.GetDefault();
    if (asText)
        return m_value.FindItem(node.GetAttribute().GetString());
    const int32_t count = m_value.GetCount();
    // An empty list has no valid bounds for std::clamp, so it answers 0.
    return count == 0 ? 0 : std::clamp(node.GetAttribute().GetInt(), 0, count - 1);
}

void YParameterChoice::Store(const YStoreContext& context, bool generic)
{
    if (context.m_node == nullptr || !IsStoredIn(context))
        return;
    YXMLNode& node = *context.m_node;
    const bool asText = (m_choiceFlags & kStoreText) != 0;
    if (context.IsSaving())
    {
        // Clamped first so that the comparison and GetItemText work on a position in the list.
        m_value.Clamp();
        if (!generic && m_value.Get() == m_value.GetDefault())
            return;
        const YHashedName key(GetStorageName(true, generic));
        if (asText)
            node.SetAttribute(key, YVariant(m_value.GetItemText(m_value.Get())));
        else
            node.SetAttribute(key, YVariant(m_value.Get()));
        return;
    }
    int32_t index = 0;
    // With short keys one attribute holds either form, so the text flag alone tells how to read
    // it.
    if ((context.m_flags & kHashKeysBit) != 0)
    {
        index = ReadIndex(node, GetStorageName(true, generic), asText);
    }
    else
    {
        const YString key = GetStorageName(false, generic);
        YString enumKey = key;
        enumKey.Append(YString::FromLiteral("Enum"));
        // With long keys a text is looked for under the Enum key; without one, the plain key is
        // read as a number even when the text flag is set.
        if (asText && node.HasAttribute(YHashedName(enumKey)))
            index = ReadIndex(node, enumKey, true);
        else
            index = ReadIndex(node, key, false);
    }
    m_value.SetChanged(1);
    if (index != m_value.Get())
        m_value.Reference().Set(index);
    // Must follow the write: ReadIndex gives -1 for an unknown text, and this brings it to the
    // first item.
    m_value.Clamp();
}
