#include "plugin/YAudioPluginBase.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/core/YTryLock.h"
#include "parameters/values/YBoundControl.h"
#include "parameters/base/YParameter.h"
#include "platform/time/YMillisecondClock.h"
#include "plugin/YAudioPluginInterface.h"
#include "plugin/YParameterOrderDeferral.h"
#include "plugin/state/YValuesOnlyChange.h"
#include "runtime/xml/YStoreContext.h"

#include <atomic>
#include <cmath>
#include <optional>

std::atomic<int32_t> YAudioPluginBase::s_undoSuppress{0};

namespace
{

/// Milliseconds within which a change of another parameter joins the step being recorded.
constexpr uint32_t kJoinWindow = 200;
/// Milliseconds within which further changes of the step's own parameters extend it.
constexpr uint32_t kStepWindow = 2000;
/// Smallest difference of stored values that undo counts as a change.
constexpr double kUndoTolerance = 1e-6;

/// Raises the plug-in's and the process-wide undo-suppress counters for a scope, so that the
/// changes a step causes record no new steps in any instance.
class SuppressScope
{
public:
    SuppressScope(std::atomic<int32_t>& own, std::atomic<int32_t>& shared) noexcept : m_own(own), m_shared(shared)
    {
        m_own.fetch_add(1);
        m_shared.fetch_add(1);
    }
    ~SuppressScope()
    {
        m_shared.fetch_sub(1);
        m_own.fetch_sub(1);
    }
    SuppressScope(const SuppressScope&) = delete;
    SuppressScope& operator=(const SuppressScope&) = delete;

private:
    std::atomic<int32_t>& m_own;
    std::atomic<int32_t>& m_shared;
};

} // namespace

bool YAudioPluginBase::IsUndoSuppressed() const noexcept
{
    return m_undoSuppress.load() >= 1 || s_undoSuppress.load() >= 1;
}

void YAudioPluginBase::SetUndoRecording(bool on) noexcept
{
    m_undoSuppress.store(on ? 0 : 1);
}

double YAudioPluginBase::CurrentValue(int32_t index)
{
    return index >= 0 && index < m_records.Count() ? m_records[index].parameter->GetNormalized() : 0.0;
}

void YAudioPluginBase::SetUndoControls(YBoundControl* undo, YBoundControl* redo)
{
    m_undoControl = undo;
    m_redoControl = redo;
    UpdateUndoControls();
}

void YAudioPluginBase::UpdateUndoControls()
{
    if (m_undoControl != nullptr)
        m_undoControl->SetEnabled(m_undoHistory.CanUndo());
    if (m_redoControl != nullptr)
        m_redoControl->SetEnabled(m_undoHistory.CanRedo());
}

void YAudioPluginBase::ClearUndoHistory() noexcept
{
    m_undoHistory.Clear();
    m_currentUndoStep = nullptr;
    m_lastUndoStore = 0;
}

void YAudioPluginBase::UndoStore(int32_t index, double oldValue)
{
    YCatchAll::Run("YAudioPluginBase::UndoStore", [&] {
        if (IsUndoSuppressed())
            return;
        const uint32_t now = YMillisecondClock::Now();
        const uint32_t since = now - m_lastUndoStore;
        bool extend = m_currentUndoStep != nullptr && since < kStepWindow;
        if (extend)
        {
            const bool holds = m_currentUndoStep->Holds(index);
            if (since < kJoinWindow)
            {
                if (!holds)
                    m_currentUndoStep->Add(index, oldValue);
            }
            else if (!holds)
            {
                // Another parameter after a pause: a step of its own.
                extend = false;
            }
        }
        if (!extend)
        {
            auto* step = new YUndoStep(YUndoStep::kParameters);
            m_currentUndoStep = step;
            const YUndoStep* const previous =
                m_undoHistory.CanUndo() ? m_undoHistory.At(m_undoHistory.GetPosition() - 1) : nullptr;
            bool placed = false;
            try
            {
                if (previous != nullptr && previous->GetKind() == YUndoStep::kParameters)
                {
                    // The new step also brings back, as they are now, the other parameters that
                    // the previous step holds and that have changed since.
                    for (const YUndoStep::Entry& entry : previous->GetEntries())
                    {
                        if (entry.index == index)
                        {
                            if (!placed)
                                step->Add(index, oldValue);
                            placed = true;
                        }
                        else if (entry.index >= 0 && entry.index < m_records.Count())
                        {
                            const double current = CurrentValue(entry.index);
                            if (std::fabs(current - entry.value) >= kUndoTolerance)
                                step->Add(entry.index, current);
                        }
                    }
                }
                if (!placed)
                    step->Add(index, oldValue);
            }
            catch (...)
            {
                m_currentUndoStep = nullptr;
                delete step;
                throw;
            }
            try
            {
                m_undoHistory.Push(step, false, YUndoHistory::kLimit);
            }
            catch (...)
            {
                m_currentUndoStep = nullptr;
                throw;
            }
        }
        m_lastUndoStore = now;
        UpdateUndoControls();
    });
}

void YAudioPluginBase::UndoStoreSettings(bool noCompare)
{
    YCatchAll::Run("YAudioPluginBase::UndoStoreSettings", [&] {
        if (IsUndoSuppressed())
            return;
        auto* step = new YUndoStep(YUndoStep::kSettings);
        try
        {
            Store(YStoreContext{YStoreContext::kSave, &step->GetDocument()});
        }
        catch (...)
        {
            delete step;
            throw;
        }
        m_undoHistory.Push(step, !noCompare, YUndoHistory::kLimit);
        m_currentUndoStep = nullptr;
        m_lastUndoStore = 0;
        UpdateUndoControls();
        for (Parameter& record : m_records)
            std::atomic_ref<double>(record.lastSent).store(record.parameter->GetNormalized(), std::memory_order_relaxed);
    });
}

void YAudioPluginBase::Undo()
{
    YCatchAll::Run("YAudioPluginBase::Undo", [&] {
        if (!m_undoHistory.CanUndo())
            return;
        if (m_undoHistory.GetPosition() == m_undoHistory.Count())
        {
            // At the newest step the current state is not in the history yet: capture it, so
            // that a redo can come back to it.
            const YUndoStep* const newest = m_undoHistory.Newest();
            if (newest->GetKind() == YUndoStep::kParameters)
            {
                auto* capture = new YUndoStep(YUndoStep::kParameters);
                try
                {
                    for (const YUndoStep::Entry& entry : newest->GetEntries())
                        capture->Add(entry.index, CurrentValue(entry.index));
                }
                catch (...)
                {
                    delete capture;
                    throw;
                }
                m_undoHistory.Push(capture, true, YUndoHistory::kLimit);
            }
            else
            {
                UndoStoreSettings(true);
            }
        }
        // A capture that could not be stored leaves nothing to step back over.
        m_currentUndoStep = nullptr;
        m_lastUndoStore = 0;
        if (m_undoHistory.CanUndo())
        {
            if (YUndoStep* const step = m_undoHistory.StepBack())
                ApplyUndoStep(*step);
        }
        UpdateUndoControls();
    });
}

void YAudioPluginBase::Redo()
{
    YCatchAll::Run("YAudioPluginBase::Redo", [&] {
        if (m_undoHistory.GetPosition() >= m_undoHistory.Count())
            return;
        ApplyUndoStep(*m_undoHistory.StepForward());
        m_currentUndoStep = nullptr;
        m_lastUndoStore = 0;
        UpdateUndoControls();
    });
}

void YAudioPluginBase::ApplyUndoStep(YUndoStep& step)
{
    if (IsUndoSuppressed())
        return;
    const SuppressScope suppress(m_undoSuppress, s_undoSuppress);
    if (step.GetKind() == YUndoStep::kParameters)
    {
        PostUndoValues(step);
        if (m_interface != nullptr)
            for (const YUndoStep::Entry& entry : step.GetEntries())
                if (entry.index >= 0 && entry.index < m_records.Count())
                    m_interface->SendAutomation(entry.index, entry.value);
        return;
    }
    YXMLNode& document = step.GetDocument();
    // A document that moves only parameter values keeps the set-up in force, and the signal in the
    // chain's delays, as such a load does: the values reach the processing with the next block.
    std::optional<KeepSetupScope> valuesOnly;
    if (GetParentPlugin() == nullptr)
    {
        YXMLNode held(nullptr, YString::FromLiteral("settings"));
        Store(YStoreContext{YStoreContext::kSave, &held});
        valuesOnly.emplace(m_loadKeepsSetup, ChangesOnlyParameterValues(held, document));
    }
    // Parameters kept out of undo snapshots hold their values while an undo document loads.
    document.SetDocumentFlags(static_cast<uint8_t>(document.GetDocumentFlags() | YXMLNode::kPresetDocument));
    // The host hears of the step once the locks below are released.
    const LoadReportScope report(*this);
    {
        // The host list is built once, when the step is in place.
        const YParameterOrderDeferral deferral(this);
        // What can be built without the processing lock is built first, while the blocks run on.
        PrepareLoadAside(YStoreContext{0, &document});
        // The blocks fade out first: none passes its input dry while the step loads.
        const QuietScope quiet(*this);
        YScopedLock processing(m_processingLock);
        YScopedLock events(m_eventLock);
        {
            // The step's one set-up is ResendAfterLoad's, after the whole store and under the
            // same locks, so no block runs on a state loaded but not set up.
            const SetupAfterLoadScope setupAfter(*this, true);
            SetParametersChanged(true);
            Store(YStoreContext{0, &document});
        }
        ResendAfterLoad();
    }
    FinishLoadAside();
}

void YAudioPluginBase::PostUndoValues(const YUndoStep& step)
{
    {
        // The slots are sized with the list: it stays while the values are posted. Host values
        // posted meanwhile share it: the last exchange of a slot wins, and the block applies
        // the step's slot before the host's.
        YScopedLock list(m_parameterListLock, true, YLock::kShared);
        for (const YUndoStep::Entry& entry : step.GetEntries())
        {
            if (entry.index < 0 || entry.index >= m_records.Count() || entry.index >= m_undoSlots.Count())
                continue;
            // Known to the host already: the change the value causes is no new change to report.
            std::atomic_ref<double>(m_records[entry.index].lastSent).store(entry.value, std::memory_order_relaxed);
            // The step supersedes a host value that waited for a block before it.
            double superseded = 0.0;
            m_hostSlots.Take(entry.index, superseded);
            m_undoSlots.Post(entry.index, entry.value);
            CountValueWrite();
        }
    }
    // The parameters belong to the blocks: while audio runs the next block jumps to the values.
    // Without audio they apply at once, as host values do, unless a set-up or a load holds the
    // locks (the set-up applies them; a load replaces them).
    if (!IsAudioIdle() && IsAudioFlowing())
        return;
    ApplyHostSlotsIfUnlocked();
}

void YAudioPluginBase::ApplyUndoValue(int32_t index, double value)
{
    YParameter* const parameter = m_records[index].parameter;
    // Points scheduled before the step would carry the parameter back to older values.
    if (parameter->GetOwner() == this || parameter->GetOwner() == nullptr)
        m_automation.Cancel(index);
    // The step's value is the automation target at once, without a ramp.
    if (parameter->SetNormalized(value))
    {
        parameter->SyncApplied();
        parameter->ResetRamp();
    }
}
