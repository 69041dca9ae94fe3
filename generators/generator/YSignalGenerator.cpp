#include "generators/generator/YSignalGenerator.h"

#include "foundation/core/YGlobalLock.h"
#include "runtime/events/YEventQueue.h"

YSignalGenerator::YSignalGenerator() noexcept : m_table(m_cycle + 1), m_cycle{}
{
}

void YSignalGenerator::SetGuardPoints(bool periodic) noexcept
{
    float* t = m_cycle + 1;
    if (periodic)
    {
        t[-1] = t[kTableSize - 1];
        t[kTableSize] = t[0];
        t[kTableSize + 1] = t[1];
    }
    else
    {
        t[-1] = t[0];
        t[kTableSize] = t[kTableSize - 1];
        t[kTableSize + 1] = t[kTableSize - 1];
    }
}

void YSignalGenerator::NotifyGUI()
{
    YGlobalLock lock;
    if (m_guiUpdateEvent.GetHandlerCount() > 0 && m_guiUpdateEvent.GetPendingCount() <= 0)
    {
        YSignalGeneratorEventArgs args;
        args.generator = this;
        m_guiUpdateEvent.PostEvent(&YEventQueue::GetGlobal(), args);
    }
}

void YSignalGenerator::Update()
{
    SetGuardPoints(true);
    m_changed = 0;
    NotifyGUI();
}

void YSignalGenerator::RefreshOwner()
{
    if (m_owner != nullptr)
        m_owner->RefreshGenerator(*this);
}
