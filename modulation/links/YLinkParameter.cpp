/*
 * Passes a host parameter's value and text calls on to one range parameter of one link, which is
 * looked up afresh on each call. Forward takes a guard, then the section lock, then finds the
 * target, and a failure at any of these steps gives the caller's fallback. Value operations share
 * one guard and text operations the other, so a text call may run inside a value call but not
 * inside another text call. OnChanged takes the same steps itself, because its base step has to
 * run after the lock is released. Until Attach has set a section, no target is found.
 */
#include "modulation/links/YLinkParameter.h"

#include "foundation/core/YCriticalSection.h"
#include "modulation/links/YParameterLink.h"
#include "modulation/links/YParameterLinkHost.h"
#include "modulation/links/YPluginSectionBase.h"

namespace
{

/// Takes a guard from 0 to 1; gives it back when it leaves, also on an exception.
class GuardHold
{
public:
    explicit GuardHold(std::atomic<int32_t>& guard) noexcept : m_guard(guard)
    {
        int32_t expected = 0;
        m_held = m_guard.compare_exchange_strong(expected, 1);
    }
    ~GuardHold()
    {
        // Only the hold that took the guard gives it back. If a refused inner entry cleared it, a
        // third entry could get in while the outer one still runs.
        if (m_held)
        {
            // A failed exchange overwrites its expected value, so each exchange starts from a
            // fresh local.
            int32_t expected = 1;
            m_guard.compare_exchange_strong(expected, 0);
        }
    }
    GuardHold(const GuardHold&) = delete;
    GuardHold& operator=(const GuardHold&) = delete;
    bool Held() const noexcept { return m_held; }

private:
    std::atomic<int32_t>& m_guard;
    bool m_held = false;
};

/// Holds the owner's section lock: waits for it, or only tries it once (the block's thread, which
/// never waits). A null lock guards nothing and counts as held.
class SectionHold
{
public:
    // Keeps the pointer only when the lock was taken, so the destructor unlocks nothing it does
    // not own. The second initialiser reads m_lock, so m_lock must stay declared before m_held.
    SectionHold(YCriticalSection* lock, bool wait)
        : m_lock(lock != nullptr && lock->Lock(wait) ? lock : nullptr), m_held(lock == nullptr || m_lock != nullptr)
    {
    }
    ~SectionHold()
    {
        if (m_lock != nullptr)
            m_lock->Unlock();
    }
    SectionHold(const SectionHold&) = delete;
    SectionHold& operator=(const SectionHold&) = delete;
    bool Held() const noexcept { return m_held; }

private:
    YCriticalSection* m_lock;
    bool m_held;
};

} // namespace

YLinkParameter::~YLinkParameter() = default;

bool YLinkParameter::RunsInBlock() const noexcept
{
    // The plug-in's block reaches these parameters (settling the ramps, applying waiting host
    // values): there the section lock is only tried, and a busy owner answers as for no target.
    YParameterLinkHost* const plugin = m_section != nullptr ? m_section->GetPlugin() : nullptr;
    // Without a section or a plug-in the answer is false, and the caller then waits for the lock.
    return plugin != nullptr && plugin->GetBlockUpdateMark().IsCurrent();
}

void YLinkParameter::Attach(YPluginSectionBase* section, YCriticalSection* lock, int32_t index, int32_t which) noexcept
{
    m_section = section;
    m_lock = lock;
    m_linkIndex = index;
    m_which = which;
}

YParameter* YLinkParameter::GetTarget() const
{
    // The index is checked here on each call, not in Attach: index 2 on an owner with two links
    // gives null.
    if (m_section == nullptr || m_linkIndex < 0 || m_linkIndex >= m_section->GetLinkCount())
        return nullptr;
    YParameterLink& link = *m_section->GetLink(m_linkIndex);
    switch (m_which)
    {
    case kValue:
        return &link.ValueParameter();
    case kMaxValue:
        return &link.MaxValueParameter();
    case kRange:
        return &link.RangeParameter();
    default:
        return nullptr;
    }
}

template <typename Body, typename Fallback>
auto YLinkParameter::Forward(std::atomic<int32_t>& guard, Body&& body, Fallback&& fallback) const
    -> decltype(fallback())
{
    // The guard comes before the lock, so a target that calls back is turned away without touching
    // the lock. On leaving, the lock is released first and the guard last.
    const GuardHold hold(guard);
    if (!hold.Held())
        return fallback();
    const SectionHold locked(m_lock, !RunsInBlock());
    if (!locked.Held())
        return fallback();
    if (YParameter* target = GetTarget())
        return body(*target);
    return fallback();
}

void YLinkParameter::OnChanged(double normalized)
{
    // Held to the end of the method, also through the base step: a listener that calls a value
    // operation of this parameter from there gets the fallback. A refused entry skips the base
    // step as well.
    const GuardHold hold(m_valueGuard);
    if (!hold.Held())
        return;
    {
        const SectionHold locked(m_lock, !RunsInBlock());
        if (locked.Held())
            if (YParameter* target = GetTarget())
                target->OnChanged(normalized);
    }
    // The parameter's own changed step runs with or without a link behind it, outside the section
    // lock: its listeners (the owner's propagation) take the plug-in's lock before that one.
    YParameterBase::OnChanged(normalized);
}

bool YLinkParameter::SetNormalized(double normalized)
{
    const bool changed =
        Forward(m_valueGuard, [&](YParameter& target) { return target.SetNormalized(normalized); }, [] { return false; });
    // Forward has returned by now, so neither the guard nor the section lock is held while the GUI
    // is told.
    if (changed)
        NotifyGUI();
    return changed;
}

double YLinkParameter::GetAppliedNormalized() const
{
    // The 0.0 also stands for a taken guard or a busy owner, so a caller cannot tell it from a
    // target that is really at 0.
    return Forward(m_valueGuard, [](YParameter& target) { return target.GetAppliedNormalized(); }, [] { return 0.0; });
}

double YLinkParameter::GetNormalized() const
{
    return Forward(m_valueGuard, [](YParameter& target) { return target.GetNormalized(); }, [] { return 0.0; });
}

void YLinkParameter::SyncApplied()
{
    Forward(m_valueGuard, [](YParameter& target) { target.SyncApplied(); }, [] {});
}

void YLinkParameter::ResetRamp()
{
    Forward(m_valueGuard, [](YParameter& target) { target.ResetRamp(); }, [] {});
}

void YLinkParameter::SyncForSetup()
{
    Forward(m_valueGuard, [](YParameter& target) { target.SyncForSetup(); }, [] {});
}

double YLinkParameter::GetDefaultNormalized() const
{
    return Forward(m_valueGuard, [](YParameter& target) { return target.GetDefaultNormalized(); }, [] { return 0.0; });
}

void YLinkParameter::Clamp()
{
    Forward(m_valueGuard, [](YParameter& target) { target.Clamp(); }, [] {});
}

void YLinkParameter::UpdateAttached()
{
    Forward(m_valueGuard, [](YParameter& target) { target.UpdateAttached(); }, [] {});
}

bool YLinkParameter::ApplyFactor(double factor)
{
    return Forward(m_valueGuard, [&](YParameter& target) { return target.ApplyFactor(factor); }, [] { return false; });
}

YString YLinkParameter::GetDisplayText() const
{
    // Uses the text guard, so a target that asks for this parameter's value while making its text
    // still gets the real number.
    return Forward(m_textGuard, [](YParameter& target) { return target.GetDisplayText(); }, [] { return YString(); });
}

YString YLinkParameter::FormatNormalized(double normalized) const
{
    return Forward(m_textGuard, [&](YParameter& target) { return target.FormatNormalized(normalized); },
                   [] { return YString(); });
}

double YLinkParameter::ParseNormalized(const YString& text) const
{
    return Forward(m_textGuard, [&](YParameter& target) { return target.ParseNormalized(text); }, [] { return 0.0; });
}

YString YLinkParameter::ExtraText() const
{
    return Forward(m_textGuard, [](YParameter& target) { return target.ExtraText(); }, [] { return YString(); });
}
