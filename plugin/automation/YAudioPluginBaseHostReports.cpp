/*
 * Carries parameter changes from the plug-in's records to the host and the undo store. Each record
 * listens to its parameter's events, and single changes as well as posted ones pass through
 * TakeChangeToReport, which compares them with the record's last sent value. While automation is
 * being sent or a load holds reports back, that method takes nothing, so a send cannot set off
 * another. The posted-change and meter passes only try for the list lock and skip their turn when
 * they don't get it.
 */
#include "plugin/YAudioPluginBase.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YTryLock.h"
#include "parameters/base/YParameter.h"
#include "parameters/classes/YMeterParameter.h"
#include "plugin/YAudioPluginInterface.h"

#include <atomic>
#include <cmath>

std::atomic<uint8_t> YAudioPluginBase::s_clickOption{0};

namespace
{

/// Smallest change of a normalised value that the host is told of.
constexpr double kReportThreshold = 1e-8;

} // namespace

void YAudioPluginBase::RaiseAutomationSending() noexcept
{
    m_automationSending.fetch_add(1);
}

void YAudioPluginBase::LowerAutomationSending() noexcept
{
    // fetch_sub returns the count before the subtraction, so 0 or less here means a call without a
    // matching raise; the counter goes back to 0 rather than staying negative.
    if (m_automationSending.fetch_sub(1) <= 0)
        m_automationSending.store(0);
}

void YAudioPluginBase::ReportChange(int32_t index, double value)
{
    if (TakeChangeToReport(index, value))
        m_interface->SendAutomation(index, value);
}

// True tells the caller to send the value to the host. By then the undo entry and the last sent
// value are already updated, so a second call with the same value returns false.
bool YAudioPluginBase::TakeChangeToReport(int32_t index, double value)
{
    if (m_interface == nullptr || IsSendingAutomation() || index < 0 || index >= m_records.Count())
        return false;
    if (m_loadReportHolds.load(std::memory_order_acquire) > 0)
    {
        // A load runs under the plug-in's locks: the report at its end finds the change.
        m_loadReportDue.store(true, std::memory_order_release);
        return false;
    }
    Parameter& record = m_records[index];
    const double lastSent = std::atomic_ref<double>(record.lastSent).load(std::memory_order_relaxed);
    // The comparison is with the last value taken, not the last one seen, so slow drift still gets
    // through: after two steps of 6e-9 the difference is 1.2e-8 and the change is taken.
    if (std::fabs(value - lastSent) < kReportThreshold)
        return false;
    // The value before the change is what an undo brings back.
    UndoStore(index, lastSent);
    std::atomic_ref<double>(record.lastSent).store(value, std::memory_order_relaxed);
    // A record beyond the host's parameter count still gets its undo entry and sent value; only
    // the host is not told.
    return index < GetHostParameterCount();
}

void YAudioPluginBase::AutomateParameter(int32_t index, double value)
{
    ReportChange(index, value);
    NotifyParameterChanged(index, value);
}

void YAudioPluginBase::ReportPostedChanges()
{
    if (!m_postedChanges.IsPending())
        return;
    YCatchAll::Run("YAudioPluginBase::ReportPostedChanges", [&] {
        struct Change
        {
            int32_t index;
            double value;
        };
        // The records are read under a shared hold of the list, beside the host values and the
        // blocks; a value the host sets meanwhile stores its sent value in one atomic step, as
        // the report does. The host hears of the changes after the hold is let go.
        YArray<Change> changes;
        {
            // Without the lock nothing has been taken from the posted changes yet, so they stay
            // pending for a later call.
            const YTryLock list(m_parameterListLock, YLock::kShared);
            if (!list.Held())
                return;
            m_postedChanges.TakeAll([&](int32_t index, double value) {
                // The list may have become shorter since the change was posted.
                if (index >= m_records.Count())
                    return;
                if (TakeChangeToReport(index, value))
                    changes.Add({index, value});
                // Runs for changes the host is not told of as well, as in AutomateParameter.
                NotifyParameterChanged(index, value);
            });
        }
        // An entry exists only if TakeChangeToReport found an interface, so m_interface needs no
        // test of its own here.
        for (const Change& change : changes)
            m_interface->SendAutomation(change.index, change.value);
    });
}

void YAudioPluginBase::PostMeterUpdates()
{
    YCatchAll::Run("YAudioPluginBase::PostMeterUpdates", [&] {
        const YTryLock list(m_parameterListLock, YLock::kShared);
        if (!list.Held())
            return;
        for (const Parameter& record : m_records)
            if (auto* meter = dynamic_cast<YMeterParameter*>(record.parameter))
                meter->PostIfMoved();
    });
}

void YAudioPluginBase::Parameter::Subscribe()
{
    parameter->AutomateEvent().AddListener(this, &Parameter::OnAutomate);
    if (plugin->GetInterface() != nullptr)
        parameter->EditedEvent().AddListener(this, &Parameter::OnHostReport);
    // A republished parameter's change requests are not handled by this record, which still
    // follows its automation and touches.
    if (!republished)
        parameter->ChangeRequestEvent().AddListener(this, &Parameter::OnChangeRequest);
    parameter->TouchEvent().AddListener(this, &Parameter::OnTouch);
}

void YAudioPluginBase::Parameter::OnAutomate(const YParameterEventArgs&)
{
    plugin->AutomateParameter(index, parameter->GetNormalized());
}

void YAudioPluginBase::Parameter::OnHostReport(const YParameterEventArgs&)
{
    plugin->ReportChange(index, parameter->GetNormalized());
}

void YAudioPluginBase::Parameter::OnChangeRequest(const YParameterEventArgs&)
{
    plugin->SetParameterValue(index, parameter->GetNormalized());
}

void YAudioPluginBase::Parameter::OnTouch(YParameterTouchArgs& args)
{
    TouchAutomation(index, args.gesture);
}

void YAudioPluginBase::Parameter::TouchAutomation(int32_t at, YParameterGesture& gesture)
{
    // The host hears of the gesture first, then the plug-in's own handlers run. An index outside
    // the records gives them the value 0.
    YCatchAll::Run("YAudioPluginBase::Parameter::TouchAutomation", [&] {
        if (YAudioPluginInterface* const host = plugin->GetInterface())
            host->TouchAutomation(at, gesture.kind);
        const auto valueAt = [&] {
            return at >= 0 && at < plugin->GetRecordCount() ? plugin->GetParameterRecord(at).parameter->GetNormalized()
                                                            : 0.0;
        };
        switch (gesture.kind)
        {
        case YParameterGesture::kBegin:
            plugin->OnParameterEditBegin(at, valueAt());
            break;
        case YParameterGesture::kEnd:
            plugin->OnParameterEditEnd(at, valueAt());
            break;
        case YParameterGesture::kClick:
        {
            // The click option swaps which clicks reach the plug-in: plain ones, or modified ones.
            const bool plain = (gesture.flags & (0x10 | 0x20 | 0x40)) == 0;
            const bool option = s_clickOption.load(std::memory_order_relaxed) != 0;
            // With the option off, flags of 0 pass and 0x20 does not; with it on, the reverse. The
            // gesture belongs to the caller, who sees from kHandled that the plug-in used the
            // click.
            if (plain != option && plugin->OnParameterClick(at, gesture.target))
                gesture.kind = YParameterGesture::kHandled;
            break;
        }
        default:
            break;
        }
    });
}

void YAudioPluginBase::SendAllAutomation()
{
    if (m_interface != nullptr)
    {
        m_interface->SendAllAutomation();
        return;
    }
    YCatchAll::Run("YAudioPluginInterface::SendAllAutomation", [&] {
        RaiseAutomationSending();
        try
        {
            // A child reports through its parent: the parent's records handle these reports.
            const int32_t n = GetHostParameterCount();
            for (int32_t i = 0; i < n && i < m_records.Count(); ++i)
            {
                m_records[i].parameter->NotifyEdited();
            }
        }
        catch (...)
        {
            // The counter must come down on this way out too: left raised, it would make
            // TakeChangeToReport refuse every later change.
            LowerAutomationSending();
            throw;
        }
        LowerAutomationSending();
    });
}
