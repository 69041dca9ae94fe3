#include "plugins/modular/YAudioPluginModular.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YException.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/core/YTryLock.h"
#include "foundation/format/YFormatter.h"
#include "plugins/modular/YAudioPluginModularProcessor.h"
#include "plugins/modular/YAudioPluginModularRoute.h"

#include <algorithm>
#include <optional>

YAudioPluginModular::YAudioPluginModular(const YPluginCreationRecord& record) : YAudioPluginModularBase(record)
{
    m_rebuildFlag.exchange(0);
    // A child's latency reaches this plug-in through its processor, which re-measures the grid.
    m_fxFlags = static_cast<uint8_t>(m_fxFlags & ~kForwardLatency);
    m_kindFlags |= kKindInherited;
}

YAudioPluginModular::~YAudioPluginModular()
{
    ClearPlan();
    // The host list refers to the processors' parameters.
    ClearParameters();
    m_entries.clear();
    m_grid.clear();
    // The holders go before the plan's alignment records and buffers they never point into.
    DeleteAllChildren();
}

void YAudioPluginModular::Release()
{
    {
        // No block may follow the plan into processors about to go.
        YScopedLock processing(m_processingLock);
        YScopedLock events(m_eventLock);
        ClearPlan();
    }
    YAudioPlugin::Release();
    DeleteAllChildren();
    RemoveAllProcessors();
}

void YAudioPluginModular::DefineParameters()
{
    YAudioPlugin::DefineParameters();
    m_columnOutputEnabled.resize(static_cast<std::size_t>(std::clamp(m_columnCount, 1, kMaxColumns)), 1);
    ResizeGrid(m_columnCount, m_rowCount);
}

void YAudioPluginModular::ResizeGrid(int32_t columns, int32_t rows)
{
    m_columnCount = std::clamp(columns, 1, kMaxColumns);
    m_rowCount = std::max(1, rows);
    m_grid.resize(static_cast<std::size_t>(m_columnCount));
    for (std::vector<Processor*>& column : m_grid)
        column.resize(static_cast<std::size_t>(m_rowCount), nullptr);
    if (static_cast<int32_t>(m_columnOutputEnabled.size()) < m_columnCount)
        m_columnOutputEnabled.resize(static_cast<std::size_t>(m_columnCount), 1);
}

void YAudioPluginModular::SizeColumnBuffers(std::vector<ColumnSlot>& slots, int32_t columns, int32_t channels,
                                            int32_t stride, int32_t length)
{
    // Column c, channel k is slot c x stride + k; a stride below the channel count would let the
    // columns overlap, so the slots of a column never number fewer than the channels.
    const int32_t perColumn = std::max(channels, stride);
    slots.resize(static_cast<std::size_t>(columns * perColumn));
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t k = 0; k < perColumn; ++k)
        {
            const std::size_t at = static_cast<std::size_t>(c * perColumn + k);
            for (YFloatArray& buffer : slots[at].buffers)
            {
                if (k >= channels)
                    buffer.Clear();
                else if (buffer.Count() < length)
                    buffer.SetCount(length);
            }
        }
}

void YAudioPluginModular::Setup_Locked()
{
    const int32_t previousLatency = m_totalLatency;
    YAudioPluginWithFX::Setup_Locked();
    const int32_t channels = std::max(2, m_channelCount);
    const int32_t length = std::max({1024, m_hostMaxBlockSize, m_processingBlockSize}) *
                           std::max(1, m_config.oversamplingFactor);
    for (YSendChannel& send : m_sendChannels)
    {
        send.Reserve(length, channels);
        send.frameCount = 0;
        send.channelCount = 0;
    }
    SizeColumnBuffers(m_columnBuffers, m_columnCount, channels, m_busStride, length);
    m_columnLength = length;
    m_slotsPerColumn = std::max(channels, m_busStride);
    RebuildRouting(false);
    // The core measured the latency before the grid was routed: measure again and size the
    // latency-long bypass buffers for the grid's latency.
    if (m_totalLatency != previousLatency || m_totalLatency != 0)
    {
        ComputeHostLatency();
        ApplyLatencyBuffers();
    }
}

void YAudioPluginModular::ProcessUpdate()
{
    YCatchAll::Run("YAudioPluginModular::ProcessUpdate", [&] { YAudioPlugin::ProcessUpdate(); });
}

bool YAudioPluginModular::CanChangeLatency()
{
    // The audio thread's latency re-check: both locks are only tried, a busy one keeps the
    // re-check armed for the next block.
    const YTryLock processing(m_processingLock);
    if (!processing.Held())
        return false;
    const YTryLock events(m_eventLock);
    if (!events.Held())
        return false;
    return YCatchAll::Run("YAudioPluginModular::PrepareLatencyQuery", false, [&] {
        const int32_t previous = m_totalLatency;
        // A rebuild running elsewhere keeps the re-check armed too.
        if (!RebuildRouting(false, true))
            return false;
        if (m_totalLatency != previous)
            m_latencyEvent.ExecuteImmediately(YPluginEventArgs());
        return true;
    });
}

bool YAudioPluginModular::InBlock() noexcept
{
    YAudioPlugin* top = GetTopPlugin();
    return GetBlockUpdateMark().IsCurrent() || (top && top->GetBlockUpdateMark().IsCurrent());
}

void YAudioPluginModular::ForwardIdle()
{
    ApplyPendingSwitches();
    YAudioPluginModularBase::ForwardIdle();
}

bool YAudioPluginModular::AudioFlows() noexcept
{
    const YAudioPlugin* top = GetTopPlugin();
    return top && !top->IsAudioIdle() && top->IsAudioFlowing();
}

void YAudioPluginModular::RequestRouting()
{
    // A thread that holds a plug-in lock of the tree keeps the blocks out already (a set-up, a
    // load, a processor addition): it rebuilds at once, as it would without audio.
    if (!HoldsPluginLocks() && AudioFlows())
    {
        m_blockRoutingPending.store(true, std::memory_order_release);
        // The tick takes the request over should the host stop calling blocks.
        m_switchesPending.store(true, std::memory_order_release);
        return;
    }
    RebuildRoutingLocked();
}

void YAudioPluginModular::RouteRequested()
{
    if (!m_blockRoutingPending.exchange(false, std::memory_order_acq_rel))
        return;
    YCatchAll::Run("YAudioPluginModular::RouteRequested", [&] {
        const int32_t previous = m_totalLatency;
        if (!RebuildRouting(false, true))
        {
            m_blockRoutingPending.store(true, std::memory_order_release);
            return;
        }
        if (m_routeIncomplete)
        {
            // Until the tick's full rebuild the blocks run on this plan, a row held to its room.
            m_fullRoutingPending.store(true, std::memory_order_release);
            m_routingPending.store(true, std::memory_order_release);
            m_switchesPending.store(true, std::memory_order_release);
        }
        // The core measures the latency again after the block and reports a change.
        if (m_totalLatency != previous)
            m_latencyEvent.ExecuteImmediately(YPluginEventArgs());
    });
}

void YAudioPluginModular::ApplyPendingSwitches()
{
    if (!m_switchesPending.exchange(false, std::memory_order_acq_rel))
        return;
    YCatchAll::Run("YAudioPluginModular::ApplyPendingSwitches", [&] {
        {
            // Another thread may be replacing the processors: the switches wait for the next tick.
            const YTryLock list(m_childListLock);
            if (!list.Held())
            {
                m_switchesPending.store(true, std::memory_order_release);
                return;
            }
            for (int32_t i = 0; i < GetChildHolderCount(); ++i)
            {
                auto* p = static_cast<Processor*>(GetChildHolder(i));
                const int32_t bank = p->m_pendingBank.exchange(-1, std::memory_order_acq_rel);
                if (bank < 0 || bank >= p->m_bankCount || bank == p->m_currentBank)
                    continue;
                p->m_currentBank = bank;
                p->LoadBank();
            }
        }
        if (m_blockRoutingPending.load(std::memory_order_acquire))
        {
            // A block takes the request; should the host have stopped calling, the tick does.
            if (AudioFlows())
            {
                m_switchesPending.store(true, std::memory_order_release);
                return;
            }
            if (m_blockRoutingPending.exchange(false, std::memory_order_acq_rel))
                m_routingPending.store(true, std::memory_order_release);
        }
        if (!m_routingPending.load(std::memory_order_acquire))
            return;
        // While audio flows a rebuild under the lock would let the block that meets it through
        // dry: the next block routes in place instead, unless it already found that it cannot.
        if (AudioFlows() && !m_fullRoutingPending.load(std::memory_order_acquire))
        {
            m_routingPending.store(false, std::memory_order_release);
            m_blockRoutingPending.store(true, std::memory_order_release);
            m_switchesPending.store(true, std::memory_order_release);
            return;
        }
        // Only tried: the tick never waits for a block, and a nested plug-in's tick (inside its
        // parent's child-list lock) never waits for the top's lock that a processor addition
        // holds while it waits for that list. A busy lock keeps the rebuild for the next tick.
        const YTryLock processing(GetTopPlugin()->GetProcessingLock());
        if (!processing.Held())
        {
            m_switchesPending.store(true, std::memory_order_release);
            return;
        }
        m_routingPending.store(false, std::memory_order_release);
        m_fullRoutingPending.store(false, std::memory_order_release);
        RebuildRoutingLocked();
    });
}

YAudioPluginModular::Processor* YAudioPluginModular::GetCell(int32_t column, int32_t row) const noexcept
{
    if (column < 0 || column >= static_cast<int32_t>(m_grid.size()))
        return nullptr;
    const std::vector<Processor*>& cells = m_grid[static_cast<std::size_t>(column)];
    return row >= 0 && row < static_cast<int32_t>(cells.size()) ? cells[static_cast<std::size_t>(row)] : nullptr;
}

YChildPlugin* YAudioPluginModular::GetProcessor(int32_t index) const noexcept
{
    return index >= 0 && index < m_orderCount ? m_entries[static_cast<std::size_t>(index)]->processor : nullptr;
}

std::array<YSendChannel, YAudioPluginModular::kSendChannelCount>& YAudioPluginModular::GetSendTable() noexcept
{
    YAudioPluginModular* top = this;
    for (YAudioPlugin* up = m_parent; up; up = up->m_parent)
        if (auto* modular = dynamic_cast<YAudioPluginModular*>(up))
            top = modular;
    return top->m_sendChannels;
}

int32_t YAudioPluginModular::TakeFeedbackBlock(int32_t record, float** channels, int32_t capacity,
                                               int32_t& channelCount)
{
    channelCount = 0;
    if (record < 0 || record >= kSendChannelCount)
        return -1;
    YSendChannel& send = GetSendTable()[static_cast<std::size_t>(record)];
    const int32_t frames = std::max(send.frameCount, 0);
    const int32_t count =
        std::min({std::max(send.channelCount, 0), capacity, static_cast<int32_t>(send.buffers.size())});
    for (int32_t k = 0; k < count; ++k)
        channels[k] = send.buffers[static_cast<std::size_t>(k)].Data();
    channelCount = count;
    send.frameCount = 0;
    send.channelCount = 0;
    return frames;
}

YAudioPluginModular::Processor* YAudioPluginModular::AddProcessor(int32_t column, int32_t row,
                                                                   const YModuleTypeEntry& type, bool notify)
{
    if (column < 0 || column >= static_cast<int32_t>(m_grid.size()) || row < 0 || row >= m_rowCount)
        return nullptr;
    YAudioPlugin& top = *GetTopPlugin();
    std::optional<UndoSuppression> suppression;
    if (notify && !top.IsUndoSuppressed())
    {
        top.UndoStoreSettings(false);
        suppression.emplace(top);
    }
    Processor* created = nullptr;
    const int32_t topLatency = top.m_reportedLatency;
    top.m_inUseCounter.fetch_add(1);
    try
    {
        YScopedLock settings(top.GetHostCallLock());
        YScopedLock processing(top.GetProcessingLock());
        YScopedLock events(top.GetEventLock());
        if (notify)
            m_beforeChangeEvent.ExecuteImmediately(YPluginEventArgs());
        std::vector<Processor*>& cells = m_grid[static_cast<std::size_t>(column)];
        if (Processor* previous = cells[static_cast<std::size_t>(row)])
        {
            cells[static_cast<std::size_t>(row)] = nullptr;
            ClearPlan();
            // The host list refers to the processor's parameters: it is built again afterwards.
            ClearParameters();
            for (int32_t i = 0; i < GetChildHolderCount(); ++i)
                if (GetChildHolder(i) == previous)
                {
                    RemoveChildAt(i);
                    break;
                }
        }
        const YString name = MakeUniqueName(type.GetDisplayName());
        // Joins the child list only once it is fully built.
        std::unique_ptr<Processor> processor = std::make_unique<Processor>(*this, type, name);
        created = processor.get();
        AppendChild(processor.release());
        cells[static_cast<std::size_t>(row)] = created;
        if (notify)
        {
            m_afterChangeEvent.ExecuteImmediately(YPluginEventArgs());
            RebuildRoutingLocked();
            top.ResetSilenceDetection();
            if (m_nestedMode)
                top.Setup();
        }
    }
    catch (...)
    {
        top.m_inUseCounter.fetch_sub(1);
        throw;
    }
    top.m_inUseCounter.fetch_sub(1);
    // The new module's parameters reach the host list once the locks are free again; so does
    // the latency the top plug-in's set-up measured anew.
    if (notify)
    {
        top.RebuildParameters(false);
        if (top.m_reportedLatency != topLatency)
            top.CheckLatencyChange(false, true);
    }
    return created;
}

void YAudioPluginModular::RemoveAllProcessors()
{
    ClearPlan();
    ClearParameters();
    m_outputCopies.clear();
    DeleteAllChildren();
    for (std::vector<Processor*>& column : m_grid)
        std::fill(column.begin(), column.end(), nullptr);
}

YChildPlugin& YAudioPluginModular::FindModule(const YString& id)
{
    for (int32_t i = 0; i < GetChildHolderCount(); ++i)
        if (SameName(GetChildHolder(i)->m_fullName, id))
            return *GetChildHolder(i);
    YFormatter message(YString::FromLiteral("Module with id {0} has not been found."));
    message.Arg(id);
    throw YException(YString(), message.GetResult(), 0);
}

YString YAudioPluginModular::MakeUniqueName(const YString& base)
{
    for (int32_t n = 1;; ++n)
    {
        YString candidate = base;
        YString number;
        number.FromInteger(n, 10, 0, u' ');
        candidate.Append(YString::FromLiteral(" "));
        candidate.Append(number);
        bool taken = false;
        for (int32_t i = 0; i < GetChildHolderCount() && !taken; ++i)
            taken = SameName(GetChildHolder(i)->m_fullName, candidate);
        if (!taken)
            return candidate;
    }
}

const YModuleTypeEntry* YAudioPluginModular::FindModuleType(const YString& name)
{
    for (const std::unique_ptr<YModuleTypeEntry>& entry : m_moduleTypes)
        if (SameName(entry->GetLongName(), name))
            return entry.get();
    for (const std::unique_ptr<YModuleTypeEntry>& entry : m_moduleTypes)
        if (SameName(entry->id, name) || SameName(entry->GetDisplayName(), name))
            return entry.get();
    return nullptr;
}

const YModuleTypeEntry* YAudioPluginModular::FindModuleTypeWithAliases(const YString& name)
{
    if (const YModuleTypeEntry* found = FindModuleType(name))
        return found;
    YString key = name;
    for (int32_t step = 0; step < GetModuleTypeCount(); ++step)
    {
        const YString* alias = m_moduleAliases.Find(key);
        if (!alias || SameName(*alias, name))
            return nullptr;
        if (const YModuleTypeEntry* found = FindModuleType(*alias))
            return found;
        key = *alias;
    }
    return nullptr;
}
