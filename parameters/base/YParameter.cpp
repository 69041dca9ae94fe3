/*
 * Implements what the host-visible parameters share: names, storage names, the change protocol,
 * the bound control and the attachments. SetNames supplies the id from which GetStorageName builds
 * the attribute name. ApplyChange either hands a change to the change-request event or applies it
 * through OnChanged, then raises the automation and GUI steps asked for. The attachment array
 * exists only after the first SetAttachment, so the code reading it allows for null.
 */
#include "parameters/base/YParameter.h"

#include "parameters/values/YBoundControl.h"
#include "parameters/base/YParameterOwner.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

namespace
{
bool IsDigitOrBlank(char16_t c) noexcept
{
    // Every code unit up to 32 counts as blank, which takes in tabs and line breaks as well as the
    // space.
    return (c >= u'0' && c <= u'9') || c <= 32;
}
} // namespace

YParameter::YParameter() = default;

YParameter::~YParameter()
{
    if (m_attachments == nullptr)
        return;
    for (int32_t i = 0; i < kAttachmentCount; ++i)
    {
        Attachment& attachment = m_attachments[i];
        if (attachment.m_identifier != -1)
        {
            // Cleared first, so the place already counts as empty while its object is being
            // released.
            attachment.m_identifier = -1;
            attachment.m_slot.Release();
        }
    }
}

YString YParameter::GetName(bool shortName) const
{
    if (shortName && (m_flags & kShortName) != 0)
        return YString(m_shortName);
    return YString(m_name);
}

int32_t YParameter::ExtraIntB() const
{
    return 0;
}

void YParameter::DetachControl()
{
    m_control = nullptr;
}

void YParameter::UpdateControl()
{
    if (m_control == nullptr)
        return;
    m_control->SetEnabled((m_flags & kEnabled) != 0);
    m_control->SetVisible((m_flags2 & kVisible) != 0);
}

void YParameter::RefreshControl()
{
    UpdateControl();
}

int32_t YParameter::ExtraIntC() const
{
    return 0;
}

double YParameter::GetLimit() const
{
    return 1.7e308;
}

void YParameter::SetNames(YParameterOwner* owner, const YString& name, const YString& id, const YString& help)
{
    // Here the name is replaced even by an empty one, whereas the other branch ignores an empty
    // name.
    if (id == "~")
    {
        m_name = name;
        m_flags &= ~kStored;
    }
    else if (!name.IsEmpty())
    {
        m_name = name;
        m_id = id.IsEmpty() ? name : id;
    }
    m_helpText = help;
    if (owner != nullptr)
    {
        // The owner is set first, so AddParameter receives a parameter that already points to it.
        SetOwner(owner);
        owner->AddParameter(this);
    }
}

YString YParameter::GetStorageName(bool hashForm, bool generic) const
{
    YString text = hashForm ? YString::FromLiteral("#") : YString::FromLiteral("parameter");
    YString id(m_id);
    // For example, the id "1 Gain 12" is cut to "Gain"; with both keep flags the "1" and "2" are
    // put back, giving "Gain12", and with the keep-last flag alone the result is "Gain2".
    if (generic && (m_flags2 & kIndexedId) != 0)
    {
        const int32_t length = id.Length();
        const bool keepLast = (m_flags & kKeepLast) != 0 && length >= 1;
        const bool keepSecondLast = (m_flags & kKeepSecondLast) != 0 && length >= 2;
        // Both characters are read before stripping, which may remove them. The length tests above
        // keep the indices valid for empty and one-character ids.
        const char16_t last = keepLast ? id[length - 1] : u'\0';
        const char16_t secondLast = keepSecondLast ? id[length - 2] : u'\0';
        int32_t start = 0;
        while (start < length && IsDigitOrBlank(id[start]))
            ++start;
        int32_t end = length;
        // Stopping at start keeps the length from going negative when the id is all digits and
        // blanks; the middle is then empty.
        while (end > start && IsDigitOrBlank(id[end - 1]))
            --end;
        YString stripped = id.Mid(start, end - start);
        if (keepSecondLast)
            stripped.Append(YString(std::u16string_view(&secondLast, 1)));
        if (keepLast)
            stripped.Append(YString(std::u16string_view(&last, 1)));
        id = stripped;
    }
    text.Append(id);
    return text;
}

void YParameter::ApplyChange(bool automate, bool immediate, bool notify)
{
    // On this path OnChanged is not called here: applying the change is left to the event's
    // handlers, and without the event nothing is applied.
    if (!immediate && (m_flags & kHasRecord) != 0 && (m_flags & kImmediate) == 0)
    {
        if (YParameterEvent* const request = m_changeRequestEvent.Find())
            request->ExecuteImmediately(MakeEventArgs());
    }
    else
    {
        // The parameter must already hold its new value, because the number passed on is read back
        // from it.
        OnChanged(GetNormalized());
    }
    if (automate)
    {
        if (YParameterEvent* const automation = m_automateEvent.Find())
            automation->ExecuteImmediately(MakeEventArgs());
    }
    if (notify)
        NotifyGUI();
}

bool YParameter::IsStoredIn(const YStoreContext& context) const noexcept
{
    if ((m_flags & kStored) == 0)
        return false;
    if ((m_flags & kInPresets) != 0)
        return true;
    return (context.DocumentFlags() & YXMLNode::kPresetDocument) == 0;
}

const YParameter::Attachment& YParameter::GetAttachment(int32_t i) const noexcept
{
    // A shared empty entry lets the function return a reference even without an array or for an
    // index out of range.
    static const Attachment kEmpty;
    return m_attachments != nullptr && i >= 0 && i < kAttachmentCount ? m_attachments[i] : kEmpty;
}

void YParameter::SetAttachment(int32_t i, int32_t identifier, YAttachment* object, bool owned)
{
    if (i < 0 || i >= kAttachmentCount)
        return;
    if (m_attachments == nullptr)
    {
        try
        {
            m_attachments = std::make_unique<Attachment[]>(kAttachmentCount);
        }
        catch (...)
        {
            if (owned)
                delete object;
            throw;
        }
    }
    Attachment& attachment = m_attachments[i];
    // Setting the same object again must not release it, or the place would keep a pointer to a
    // destroyed object.
    if (attachment.m_slot.m_object != object)
        attachment.m_slot.Release();
    attachment.m_identifier = identifier;
    attachment.m_slot.m_object = object;
    // The kind is rewritten on each call, so ownership of the same object can change; a null
    // object is never marked as owned.
    attachment.m_slot.m_kind = owned && object != nullptr ? YAttachmentSlot::kOwned : 0;
}
