/*
 * Supplies the fallback behaviour of the value kinds and the parts they share: naming, the carried
 * object, menu steps and storage. Steps are mapped to normalised positions, and storage runs
 * through the virtual text and default methods, so a kind customises both by overriding those.
 */
#include "parameters/values/YValue.h"

#include "foundation/text/YHashedName.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

YValue::YValue() : m_name(YCompactString::FromLiteral("value")) {}

YValue::~YValue()
{
    // The slot has no destructor, so an owned object would leak without this.
    m_carried.Release();
}

YString YValue::GetText() const
{
    return YString();
}

void YValue::SetText(const YString&) {}

bool YValue::IsDefault() const
{
    // Makes StoreAttribute write the value on every save unless a kind overrides it.
    return false;
}

void YValue::Store(const YStoreContext& context)
{
    StoreAttribute(context);
}

int32_t YValue::GetEditorPopup() const
{
    return kNoPopup;
}

bool YValue::AcceptsDisplayText(const YString&) const
{
    return true;
}

bool YValue::SetFromInterval(double)
{
    return false;
}

YString YValue::GetStepText(int32_t i) const
{
    const int32_t count = GetStepCount();
    return FormatNormalized(count < 2 ? 0.0 : static_cast<double>(i) / (count - 1));
}

bool YValue::SelectStep(int32_t i)
{
    const int32_t count = GetStepCount();
    // Must use the same position as GetStepText, or the entry picked would differ from its text:
    // step 2 of 5 is 0.5.
    return SetNormalized(count < 2 ? 0.0 : static_cast<double>(i) / (count - 1));
}

int32_t YValue::GetMenuColumnSize() const
{
    return 0;
}

void YValue::LoadId(YXMLNode& element)
{
    static const YHashedName kId = YHashedName::FromLiteral("id");
    // GetAttribute takes no key; it relies on the HasAttribute call just before it.
    if (element.HasAttribute(kId))
        m_name = element.GetAttribute().GetString();
}

void YValue::SetCarriedObject(YAttachment* object, bool owned) noexcept
{
    // Passing the same object again changes only its ownership and must not destroy it.
    if (m_carried.m_object != object)
        m_carried.Release();
    m_carried.m_object = object;
    m_carried.m_kind = owned && object != nullptr ? YAttachmentSlot::kOwned : 0;
}

void YValue::StoreAttribute(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return;
    const YHashedName key(m_name);
    if (context.IsSaving())
    {
        // Defaults are left out because loading an absent attribute runs Reset.
        if (!IsDefault())
            context.m_node->SetAttribute(key, YVariant(GetText()));
        return;
    }
    if (context.m_node->HasAttribute(key))
        SetText(context.m_node->GetAttribute().GetString());
    else
        Reset();
}
