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
    for (std::unique_ptr<RoutingPlan>& plan : m_plans)
        plan = std::make_unique<RoutingPlan>();
    m_plan = m_plans[0].get();
    GiveBackPlan(*m_plans[1]);
    GiveBackPlan(*m_plans[2]);
    // A child's latency reaches this plug-in through its processor, which re-measures the grid.
    m_fxFlags = static_cast<uint8_t>(m_fxFlags & ~kForwardLatency);
    m_kindFlags |= kKindInherited;
}

YAudioPluginModular::~YAudioPluginModular()
{
    for (std::unique_ptr<RoutingPlan>& plan : m_plans)
        ClearPlan(*plan);
    // The host list refers to the processors' parameters.
    ClearParameters();
    m_leavingHolders.clear();
    for (std::unique_ptr<RoutingPlan>& plan : m_plans)
        plan->entries.clear();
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
        ClearPlans();
    }
    YAudioPlugin::Release();
    DeleteAllChildren();
    RemoveAllProcessors();
    m_leavingHolders.clear();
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
    m_sendsHeld = false;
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

bool YAudioPluginModular::MayRouteAside() noexcept
{
    // A thread that holds a plug-in lock of the tree keeps the blocks out already (a set-up, a
    // load, a processor addition); without audio nothing waits for the locks. A nested grid is
    // set up with its top plug-in.
    return !m_nestedMode && !HoldsPluginLocks() && AudioFlows();
}

void YAudioPluginModular::RequestRouting()
{
    if (MayRouteAside())
    {
        // Built here, taken over by the next block.
        PostRouting();
        return;
    }
    RebuildRoutingLocked();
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
        if (!m_routingPending.load(std::memory_order_acquire))
            return;
        // While audio flows a rebuild under the lock would let the block that meets it through
        // dry: the plan is built aside and the next block takes it over.
        if (MayRouteAside())
        {
            m_routingPending.store(false, std::memory_order_release);
            PostRouting();
            return;
        }
        // The blocks fade out first: one that comes while the rebuild holds the lock (audio that
        // flows through a nested grid, or an audio thread back after a stall) gives silence
        // rather than its dry input. The lock is only tried: the tick waits for no lock, and a
        // nested plug-in's tick (inside its parent's child-list lock) never waits for the top's
        // lock that a processor addition holds while it waits for that list; the fade waits for
        // no lock either. A busy lock keeps the rebuild for the next tick.
        const QuietScope quiet(*this);
        const YTryLock processing(GetTopPlugin()->GetProcessingLock());
        if (!processing.Held())
        {
            m_switchesPending.store(true, std::memory_order_release);
            return;
        }
        m_routingPending.store(false, std::memory_order_release);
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

int32_t YAudioPluginModular::GetProcessorCount() const noexcept
{
    return m_plan->orderCount;
}

YChildPlugin* YAudioPluginModular::GetProcessor(int32_t index) const noexcept
{
    const RoutingPlan& plan = *m_plan;
    return index >= 0 && index < plan.orderCount ? plan.entries[static_cast<std::size_t>(index)]->processor : nullptr;
}

void YAudioPluginModular::UpdateProcessorsIfChanged()
{
    // A walk that left every module with nothing to update, with the change mark where it was
    // before it, stays a walk with nothing to do while the mark stays. The walk after one that
    // saw the mark move asks each module whether it is idle, so that a steady stream of changes
    // costs no more than the walk.
    const uint32_t mark = YParameterOwner::GetChangeMark();
    if (mark == m_walkMark && m_walkIdle)
        return;
    WalkProcessorUpdates(mark);
}

// Out of the usual sub-block's road, which finds the walk idle.
[[gnu::noinline]] void YAudioPluginModular::WalkProcessorUpdates(uint32_t mark)
{
    const bool again = mark == m_walkMark;
    bool idle = true;
    // A module's update may put a posted plan in force on this thread: as in GetProcessor, each
    // entry is read from the plan in force at that moment.
    const int32_t count = m_plan->orderCount;
    for (int32_t i = 0; i < count; ++i)
    {
        const RoutingPlan& plan = *m_plan;
        if (const Processor* processor = i < plan.orderCount ? plan.entries[static_cast<std::size_t>(i)]->processor : nullptr;
            processor && processor->m_plugin)
        {
            processor->m_plugin->UpdateIfChanged();
            if (again)
                idle = idle && processor->m_plugin->IsUpdateIdle();
        }
    }
    m_walkMark = mark;
    m_walkIdle = again && idle;
}

bool YAudioPluginModular::IsColumnPassThrough(int32_t column) const noexcept
{
    const std::vector<uint8_t>& flags = m_plan->columnPassThrough;
    return column >= 0 && column < static_cast<int32_t>(flags.size()) && flags[static_cast<std::size_t>(column)] != 0;
}

void YAudioPluginModular::ClearPlans() noexcept
{
    // The posted plan is taken back: no block takes over a plan of processors about to go. A
    // change of the MIDI children it carries comes into force here (no block runs).
    if (RoutingPlan* posted = m_postedPlan.exchange(nullptr))
    {
        if (posted->midiChildrenChanged)
        {
            ExchangeChildren(posted->midiChildren);
            posted->midiChildrenChanged = false;
        }
        GiveBackPlan(*posted);
    }
    for (std::unique_ptr<RoutingPlan>& plan : m_plans)
    {
        ClearPlan(*plan);
        plan->outputCopies.clear();
    }
}

YAudioPluginModular& YAudioPluginModular::GetSendOwner() noexcept
{
    YAudioPluginModular* top = this;
    for (YAudioPlugin* up = m_parent; up; up = up->m_parent)
        if (auto* modular = dynamic_cast<YAudioPluginModular*>(up))
            top = modular;
    return *top;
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
    // A top-level grid whose audio flows changes aside.
    if (notify && m_parent == nullptr && MayRouteAside())
        return AddProcessorAside(column, row, type);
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
        // The blocks fade out before the lock is taken: one that comes meanwhile (audio that
        // flows through a nested grid, or an audio thread back after a stall) gives silence
        // rather than its dry input. Inside a pass that keeps the blocks out already it only counts.
        const QuietScope quiet(*this);
        YScopedLock processing(top.GetProcessingLock());
        YScopedLock events(top.GetEventLock());
        if (notify)
            m_beforeChangeEvent.ExecuteImmediately(YPluginEventArgs());
        std::vector<Processor*>& cells = m_grid[static_cast<std::size_t>(column)];
        if (Processor* previous = cells[static_cast<std::size_t>(row)])
        {
            cells[static_cast<std::size_t>(row)] = nullptr;
            ClearPlans();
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

YAudioPluginModular::Processor* YAudioPluginModular::AddProcessorAside(int32_t column, int32_t row,
                                                                        const YModuleTypeEntry& type)
{
    std::optional<UndoSuppression> suppression;
    if (!IsUndoSuppressed())
    {
        UndoStoreSettings(false);
        suppression.emplace(*this);
    }
    Processor* created = nullptr;
    int64_t installs = -1;
    // Deleted once no block can reach it any more.
    std::unique_ptr<YChildPlugin> previous;
    {
        YScopedLock settings(GetHostCallLock());
        m_beforeChangeEvent.ExecuteImmediately(YPluginEventArgs());
        Processor* const replaced = GetCell(column, row);
        // The module is made and set up for the rate and block size in force before it joins the
        // grid; no block reaches it before the plan with it comes into force.
        std::unique_ptr<Processor> processor =
            MakeProcessorAside(type, MakeUniqueName(type.GetDisplayName(), replaced));
        // Its set-up hands nothing over to the blocks, which it is no part of yet.
        if (processor->m_plugin)
            processor->m_plugin->m_builtAside = true;
        processor->SetupPlugin();
        if (processor->m_plugin)
        {
            processor->m_plugin->m_builtAside = false;
            processor->m_plugin->SetEnabled(false);
        }
        created = processor.get();
        installs = PostRouting([&](RoutingPlan& plan) {
            std::vector<YChildPlugin*> leaving;
            if (replaced)
                leaving.push_back(replaced);
            ChangeMIDIChildren(plan, leaving, {created});
            std::vector<Processor*>& cells = m_grid[static_cast<std::size_t>(column)];
            if (replaced)
                for (int32_t i = 0; i < GetChildHolderCount(); ++i)
                    if (GetChildHolder(i) == replaced)
                    {
                        previous = DetachChildAt(i);
                        break;
                    }
            AppendChild(processor.release());
            cells[static_cast<std::size_t>(row)] = created;
            // The reports of the blocks find their holders by these (they only try this lock).
            for (int32_t i = 0; i < GetChildHolderCount(); ++i)
                if (YChildPlugin* holder = GetChildHolder(i); holder && holder->m_plugin)
                    holder->m_plugin->m_childIndex = i;
        });
        m_afterChangeEvent.ExecuteImmediately(YPluginEventArgs());
    }
    WaitForPostedPlan(installs);
    SetUpForLatency();
    // The host list leaves the processor replaced before it goes.
    RebuildParameters(false);
    previous.reset();
    return created;
}

std::unique_ptr<YAudioPluginModular::Processor> YAudioPluginModular::MakeProcessorAside(const YModuleTypeEntry& type,
                                                                                      const YString& name)
{
    // The list of MIDI children that the blocks forward events through changes with the plan,
    // not while the module is made.
    const uint8_t sections = m_config.sectionFlags[1];
    m_config.sectionFlags[1] = static_cast<uint8_t>(sections & ~kMIDIChildList);
    std::unique_ptr<Processor> processor;
    try
    {
        processor = std::make_unique<Processor>(*this, type, name);
    }
    catch (...)
    {
        m_config.sectionFlags[1] = sections;
        throw;
    }
    m_config.sectionFlags[1] = sections;
    return processor;
}

void YAudioPluginModular::ChangeMIDIChildren(RoutingPlan& plan, const std::vector<YChildPlugin*>& leaving,
                                             const std::vector<Processor*>& joining)
{
    if ((m_config.sectionFlags[1] & kMIDIChildList) == 0)
        return;
    // On top of a change the plan carries already (taken back before a block took it).
    if (!plan.midiChildrenChanged)
        plan.midiChildren = GetChildren();
    YArray<YMIDIProcessorBase*>& children = plan.midiChildren;
    for (YChildPlugin* holder : leaving)
        if (holder && holder->m_plugin)
            for (int32_t i = 0; i < children.Count(); ++i)
                if (children[i] == holder->m_plugin.get())
                {
                    children.RemoveAt(i);
                    break;
                }
    for (Processor* processor : joining)
        if (processor->m_plugin)
            children.Add(processor->m_plugin.get());
    plan.midiChildrenChanged = true;
}

void YAudioPluginModular::RemoveAllProcessors()
{
    ClearPlans();
    ClearParameters();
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

YString YAudioPluginModular::MakeUniqueName(const YString& base, const YChildPlugin* leaving)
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
            taken = GetChildHolder(i) != leaving && SameName(GetChildHolder(i)->m_fullName, candidate);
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
