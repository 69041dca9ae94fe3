/*
 * Gives the parameter operations their neutral defaults and raises the parameter events. Some
 * defaults build on other virtual methods, so a class that overrides GetNormalized or
 * FormatNormalized also changes GetAppliedNormalized or GetDisplayText. GUI updates are posted to
 * the global queue, while changed and edited events run their handlers within the call.
 */
#include "parameters/base/YParameterBase.h"

#include "foundation/format/YValueTexts.h"
#include "parameters/base/YNormalizedWriteRecord.h"
#include "parameters/base/YParameterOwner.h"
#include "runtime/events/YEventQueue.h"

YParameterBase::YParameterBase() = default;

YParameterBase::~YParameterBase() = default;

int32_t YParameterBase::GetType() const
{
    return kTypeReal;
}

YValue* YParameterBase::GetValueObject()
{
    return nullptr;
}

YString YParameterBase::GetHelpText() const
{
    return YString(m_helpText);
}

void YParameterBase::OnChanged(double)
{
    NotifyChanged();
}

bool YParameterBase::SetNormalized(double)
{
    // The base has no value to write, so the number is ignored and only the GUI update remains.
    NotifyGUI();
    return true;
}

bool YParameterBase::SetNormalizedAgain(double normalized, YNormalizedWriteRecord& last)
{
    // Cleared before the write, so no later repeat can rely on an older record, even if
    // SetNormalized throws.
    last.kept = false;
    return SetNormalized(normalized);
}

double YParameterBase::GetAppliedNormalized() const
{
    return GetNormalized();
}

double YParameterBase::GetNormalized() const
{
    return 0.0;
}

void YParameterBase::SyncApplied() {}

void YParameterBase::ResetRamp() {}

void YParameterBase::SyncForSetup()
{
    // Both calls are virtual, so a class that overrides either step has its own version run here.
    ResetRamp();
    SyncApplied();
}

double YParameterBase::GetDefaultNormalized() const
{
    return 0.5;
}

int32_t YParameterBase::GetStepCount() const
{
    return 0;
}

void YParameterBase::Clamp() {}

void YParameterBase::UpdateAttached() {}

void YParameterBase::Randomize() {}

bool YParameterBase::ApplyFactor(double)
{
    return false;
}

YParameterModulation* YParameterBase::GetModulation() const
{
    return nullptr;
}

int32_t YParameterBase::ExtraIntA() const
{
    return 0;
}

YString YParameterBase::GetName(bool) const
{
    return YString();
}

bool YParameterBase::HasDisplayName() const
{
    return false;
}

YString YParameterBase::GetDisplayName(bool) const
{
    return YString();
}

YString YParameterBase::GetDisplayText() const
{
    // With the base's FormatNormalized this is empty; overriding that method is enough to get a
    // text.
    return FormatNormalized(GetNormalized());
}

YString YParameterBase::FormatNormalized(double) const
{
    return YString();
}

double YParameterBase::ParseNormalized(const YString& text) const
{
    // The number is not scaled: a text read as 50 returns 50, not 0.5, so a class that displays
    // other units needs its own version.
    return LeadingNumber(text);
}

YString YParameterBase::ExtraText() const
{
    return YString();
}

void YParameterBase::Store(const YStoreContext&, bool) {}

void YParameterBase::PostGuiUpdateLatest(YParameterEvent& event) noexcept
{
    // Links, modulators and host values reach this from the audio thread: the update is a note
    // that the value changed, which the editor reads when it runs, so one waiting stands for all.
    event.PostLatest(&YEventQueue::GetGlobal(), MakeEventArgs());
}

void YParameterBase::PostGuiUpdate()
{
    // Find does not create the event, so a parameter nobody subscribed to posts nothing.
    if (YParameterEvent* const event = m_guiUpdateEvent.Find())
        event->PostEvent(&YEventQueue::GetGlobal(), MakeEventArgs());
}

void YParameterBase::FireChanged(YParameterEvent& event)
{
    // The handlers finish before this returns, so their running time is added to that of the
    // thread calling NotifyChanged.
    event.ExecuteImmediately(MakeEventArgs());
}

void YParameterBase::NotifyEdited()
{
    if (YParameterEvent* const event = m_editedEvent.Find())
        event->ExecuteImmediately(MakeEventArgs());
}

YParameterEventArgs YParameterBase::MakeEventArgs() noexcept
{
    YParameterEventArgs args;
    // A plain pointer without ownership: handlers of a posted update run later and can use it only
    // while the parameter exists.
    args.parameter = this;
    return args;
}
