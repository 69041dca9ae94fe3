#include "plugins/modular/YAudioPluginModular.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YException.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/core/YTryLock.h"
#include "platform/threads/YThisThread.h"
#include "plugins/modular/YAudioPluginModularProcessor.h"
#include "plugins/modular/YAudioPluginModularRoute.h"

#include <algorithm>
#include <chrono>

namespace
{

constexpr uint64_t Bit(int32_t column) noexcept
{
    return uint64_t{1} << (static_cast<uint32_t>(column) & 63u);
}

/// Writes the value unless the field holds it already.
template <typename T> void Update(T& field, T value) noexcept
{
    if (field != value)
        field = value;
}

/// What a column carries at a point of the routing: a host input bus, or one of the column's two
/// buffers, the latter written by a processor or filled from an input for the alignment.
struct ColumnSource
{
    int32_t bus = -1;
    int32_t buffer = -1;
    int32_t writer = -1; ///< processing-order entry that wrote the buffer, -1 for none
    int32_t writerOutput = 0;

    bool HasSignal() const noexcept { return bus >= 0 || buffer >= 0; }
};

} // namespace

struct YAudioPluginModular::RoutingScratch
{
    ColumnSource sources[kMaxColumns];
    int32_t columns = 0;
    int32_t channels = 2;
    int32_t stride = 2;
};

void YAudioPluginModular::Processor::ResolveChannels(int32_t column)
{
    const int32_t n = m_modular->GetColumnCount();
    const std::size_t size = static_cast<std::size_t>(n);
    // The lists come from the settings too: they always cover the grid's columns.
    if (m_inputIndex.size() < size)
        m_inputIndex.resize(size, -1);
    if (m_inputSteal.size() < size)
        m_inputSteal.resize(size, 0);
    if (m_outputIndex.size() < size)
        m_outputIndex.resize(size, -1);
    m_sustainState = 0;
    m_controllerState = 0;
    // A save reads the channels while the audio thread's latency re-check routes in place: they
    // are worked out aside and only a field that changes is written, so a route that finds them as
    // they were (every route in place) writes none of them.
    const int32_t declared = m_type ? m_type->inputCount : m_inputCount;
    if (declared < 0)
    {
        int32_t count = 0;
        for (int32_t j = 0; j < n; ++j)
            if (m_maskIn & Bit(j))
            {
                Update(m_inputIndex[static_cast<std::size_t>(count)], j);
                Update(m_inputSteal[static_cast<std::size_t>(count)], static_cast<uint8_t>((m_maskInSteal & Bit(j)) != 0 ? 1 : 0));
                ++count;
            }
        Update(m_inputCount, count);
    }
    else
    {
        Update(m_inputCount, std::clamp(m_inputCount, 0, n));
        uint64_t maskIn = 0;
        uint64_t maskInSteal = 0;
        for (int32_t i = 0; i < m_inputCount; ++i)
        {
            const int32_t c = InputColumn(i, column);
            maskIn |= Bit(c);
            if (m_inputSteal[static_cast<std::size_t>(i)])
                maskInSteal |= Bit(c);
        }
        Update(m_maskIn, maskIn);
        Update(m_maskInSteal, maskInSteal);
    }
    Update(m_outputCount, std::clamp(m_outputCount, 0, n));
    uint64_t maskOut = 0;
    for (int32_t k = 0; k < m_outputCount; ++k)
    {
        const int32_t c = (column + k) % n;
        Update(m_outputIndex[static_cast<std::size_t>(k)], c);
        maskOut |= Bit(c);
    }
    Update(m_maskOut, maskOut);
    // Under the locks the module takes its bus counts now (its set-up in the rebuild reads them);
    // a plan built aside hands them over when it comes into force.
    if (m_plugin && !m_modular->m_routingAside)
        ApplyBusCounts(m_inputCount, m_outputCount);
}

void YAudioPluginModular::Processor::ApplyBusCounts(int32_t inputs, int32_t outputs) noexcept
{
    // Written only when they change: a save reads them.
    Update(m_plugin->m_inputBusCount, inputs);
    Update(m_plugin->m_inputBusesInUse, inputs);
    Update(m_plugin->m_outputBusCount, outputs);
}

int32_t YAudioPluginModular::Processor::InputColumn(int32_t input, int32_t column) const noexcept
{
    const int32_t n = m_modular->GetColumnCount();
    const int32_t index = m_inputIndex[static_cast<std::size_t>(input)];
    if (index >= 0 && index < n)
        return index;
    // The second input of a two-input type (a side chain) follows the first by default.
    const int32_t declared = m_type ? m_type->inputCount : m_inputCount;
    if (index == -1 && input >= 1 && declared == 2)
        return InputColumn(input - 1, column);
    return column;
}

void YAudioPluginModular::ClearPlan(RoutingPlan& plan) noexcept
{
    for (int32_t i = 0; i < plan.orderCount; ++i)
        plan.entries[static_cast<std::size_t>(i)]->Clear();
    plan.orderCount = 0;
    plan.hostInputPoints.clear();
    plan.hostOutputPoints.clear();
    // A row this rebuild does not align keeps no delay a later plan could take history from.
    for (const std::unique_ptr<ColumnAlignment>& row : plan.rowAlignments)
        if (row)
            std::fill(row->delay.begin(), row->delay.end(), 0);
}

YAudioPluginModular::RoutingPlan* YAudioPluginModular::TakeSparePlan() noexcept
{
    // The one posted and not taken yet, taken back (the rebuild replaces it, on top of the change
    // of MIDI children it carries), else one given back. A block taking the posted plan over
    // right now holds the plan it leaves until it is past it: the third one is free.
    if (RoutingPlan* posted = m_postedPlan.exchange(nullptr, std::memory_order_acq_rel))
        return posted;
    // A plan given back with a change of MIDI children it carries (a rebuild that did not post)
    // is the one taken.
    RoutingPlan* spares[2] = {m_sparePlans[0].exchange(nullptr, std::memory_order_acq_rel),
                              m_sparePlans[1].exchange(nullptr, std::memory_order_acq_rel)};
    const int32_t taken = !spares[0] || (spares[1] && spares[1]->midiChildrenChanged) ? 1 : 0;
    if (spares[1 - taken])
        GiveBackPlan(*spares[1 - taken]);
    return spares[taken];
}

void YAudioPluginModular::GiveBackPlan(RoutingPlan& plan) noexcept
{
    // Two plans at most are not in force: a slot is always free.
    for (std::atomic<RoutingPlan*>& slot : m_sparePlans)
    {
        RoutingPlan* none = nullptr;
        if (slot.compare_exchange_strong(none, &plan, std::memory_order_acq_rel))
            return;
    }
}

void YAudioPluginModular::InstallPlan(RoutingPlan& next) noexcept
{
    RoutingPlan* const left = m_plan;
    if (left != &next && next.midiChildrenChanged)
    {
        ExchangeChildren(next.midiChildren);
        next.midiChildrenChanged = false;
    }
    if (left != &next)
    {
        // The rows' lines whose delay stays go on from the history they hold; the others start
        // from silence.
        for (std::size_t r = 0; r < next.rowAlignments.size(); ++r)
        {
            ColumnAlignment* to = next.rowAlignments[r].get();
            if (!to)
                continue;
            const ColumnAlignment* from = r < left->rowAlignments.size() ? left->rowAlignments[r].get() : nullptr;
            for (std::size_t c = 0; c < to->delay.size() && c < to->lines.size(); ++c)
            {
                const bool same = from && c < from->delay.size() && c < from->lines.size() && from->delay[c] > 0 &&
                                  from->delay[c] == to->delay[c];
                std::vector<YBypassRing>& lines = to->lines[c];
                for (std::size_t k = 0; k < lines.size() && to->delay[c] > 0; ++k)
                    lines[k].TakeHistory(same && k < from->lines[c].size() ? &from->lines[c][k] : nullptr);
            }
        }
        // Only routed modules take MIDI.
        for (int32_t i = 0; i < left->orderCount; ++i)
            if (Processor* p = left->entries[static_cast<std::size_t>(i)]->processor; p && p->m_plugin)
                p->m_plugin->SetEnabled(false);
    }
    else
    {
        // Routed in place (the rebuild flag held): every holder is reachable.
        for (int32_t i = 0; i < GetChildHolderCount(); ++i)
            if (YChildPlugin* holder = GetChildHolder(i); holder && holder->m_plugin)
                holder->m_plugin->SetEnabled(false);
    }
    for (int32_t i = 0; i < next.orderCount; ++i)
    {
        const RouteBuffers& entry = *next.entries[static_cast<std::size_t>(i)];
        Processor& p = *entry.processor;
        p.m_routedInputCount = entry.routedInputs;
        p.m_routedOutputCount = entry.routedOutputs;
        if (!p.m_plugin)
            continue;
        p.ApplyBusCounts(entry.routedInputs, entry.routedOutputs);
        p.m_plugin->SetChannelMask(entry.midiMask);
        p.m_plugin->SetNoteRange(entry.noteMin, entry.noteMax);
        p.m_plugin->SetEnabled(entry.midiOn);
    }
    m_plan = &next;
    m_totalLatency.store(next.totalLatency, std::memory_order_relaxed);
    m_routingGeneration.fetch_add(1);
    // Other modules in other places: the next walk of their updates runs in full.
    YParameterOwner::RaiseChangeMark();
    if (left == &next)
        return;
    GiveBackPlan(*left);
    // Counted once the plan left is past.
    m_installs.fetch_add(1, std::memory_order_acq_rel);
}

void YAudioPluginModular::InstallPostedPlan() noexcept
{
    RoutingPlan* posted = m_postedPlan.exchange(nullptr, std::memory_order_acq_rel);
    if (!posted)
        return;
    const int32_t previous = m_totalLatency;
    InstallPlan(*posted);
    // The core measures the latency again after the block and reports a change, as it does for
    // every latency that moves while audio runs.
    if (m_totalLatency != previous)
        YCatchAll::Run("YAudioPluginModular::TakePostedPlan", [&] { m_latencyEvent.ExecuteImmediately(YPluginEventArgs()); });
}

bool YAudioPluginModular::AcquireRebuildFlag() noexcept
{
    // A rebuild that this thread runs already (a set-up it started reaching back): none nested.
    const uint64_t self = YThisThread::Id();
    if (m_rebuildThread.load(std::memory_order_acquire) == self)
        return false;
    const auto take = [&] {
        int32_t idle = 0;
        if (!m_rebuildFlag.compare_exchange_strong(idle, 1, std::memory_order_seq_cst))
            return false;
        m_rebuildThread.store(self, std::memory_order_release);
        return true;
    };
    if (take())
        return true;
    // Held by the audio thread's latency re-check (within its block) or by another rebuild: this
    // thread sleeps until the holder gives the flag back. Counted in before it looks again, so a
    // release after that look wakes it; each sleep is bounded, so that no wake-up lost to a
    // surplus permit can keep it.
    constexpr std::chrono::milliseconds kLongestSleep{50};
    m_flagWaiters.fetch_add(1, std::memory_order_seq_cst);
    while (!take())
        (void)m_flagReleased.try_acquire_for(kLongestSleep);
    m_flagWaiters.fetch_sub(1, std::memory_order_seq_cst);
    return true;
}

void YAudioPluginModular::ReleaseRebuildFlag() noexcept
{
    m_rebuildThread.store(0, std::memory_order_release);
    m_rebuildFlag.store(0, std::memory_order_seq_cst);
    if (m_flagWaiters.load(std::memory_order_seq_cst) > 0)
        m_flagReleased.release();
}

int64_t YAudioPluginModular::PostRouting(const std::function<void(RoutingPlan&)>& change)
{
    if (!AcquireRebuildFlag())
    {
        // A rebuild of this thread runs (a set-up it started reaching back): it routes what it
        // finds, and a change cannot join it halfway.
        if (change)
            throw YException(YString::FromLiteral("YAudioPluginModular::PostRouting"),
                             YString("The chain cannot change while its routing is rebuilt."), 0);
        return -1;
    }
    struct FlagRelease
    {
        YAudioPluginModular& owner;
        ~FlagRelease() { owner.ReleaseRebuildFlag(); }
    } release{*this};
    // The child list and the grid hold still while the plan is built from them.
    YScopedLock list(m_childListLock);
    RoutingPlan* const spare = TakeSparePlan();
    if (!spare)
        throw YException(YString::FromLiteral("YAudioPluginModular::PostRouting"),
                         YString("No routing plan is free."), 0);
    RoutingPlan& plan = *spare;
    try
    {
        if (change)
            change(plan);
        if (m_columnBuffers.empty())
        {
            // Not set up yet: the set-up routes.
            GiveBackPlan(plan);
            return -1;
        }
        // Nothing is set up here: the modules the plan runs are set up already (a new one before
        // it joins the grid), and the column buffers stay as the last set-up sized them.
        m_routingAside = true;
        RoutePlan(plan, false, false);
        m_routingAside = false;
    }
    catch (...)
    {
        m_routingAside = false;
        ClearPlan(plan);
        // A change it carries still comes into force with the next plan.
        GiveBackPlan(plan);
        throw;
    }
    // Every plan put in force from here on was built after this change.
    const int64_t installs = m_installs.load(std::memory_order_acquire);
    m_postedPlan.store(&plan, std::memory_order_release);
    return installs;
}

void YAudioPluginModular::WaitForPostedPlan(int64_t installs)
{
    if (installs < 0)
        return;
    // Blocks of the grid that begin without taking the plan over are waited for this many times
    // at most.
    constexpr int32_t kBlockEnds = 4;
    YAudioPlugin& top = *GetTopPlugin();
    // A wait that sees no block of the grid begin may have ended with a block begun before it: the
    // blocks stopped once two in a row see none.
    int32_t idleWaits = 0;
    for (int32_t ends = 0; m_installs.load(std::memory_order_acquire) == installs;)
    {
        // The plan comes into force at a block's start: this thread sleeps until the block running
        // or next due has ended (bounded by the steady clock).
        const bool flowing = !IsInBlock() && AudioFlows();
        if (flowing && ends < kBlockEnds && idleWaits < 2)
        {
            const uint64_t begun = m_blocksBegun.load(std::memory_order_acquire);
            top.AwaitBlockEnd();
            if (m_blocksBegun.load(std::memory_order_acquire) != begun)
            {
                ++ends;
                idleWaits = 0;
            }
            else
                ++idleWaits;
            continue;
        }
        // Here between blocks: without audio, from inside a block of the grid, when the
        // grid's blocks stopped (or stalled), or when they went on without taking it (another
        // rebuild took it back). Blocks that may still run fade out around the swap (at once,
        // once the wait for them is over) rather than meet the lock held; so does a block that
        // comes without audio flowing (an audio thread back after a stall), silent at once.
        bool installed = false;
        {
            const QuietScope quiet(top);
            installed = InstallPostedPlanLocked();
        }
        // None posted: another rebuild took it back to build it anew. The grid as it stands is
        // posted once more after it (nothing to post: not set up, so no block runs the grid).
        if (!installed && PostRouting() < 0)
            return;
    }
}

bool YAudioPluginModular::InstallPostedPlanLocked()
{
    bool installed = false;
    {
        YAudioPlugin& top = *GetTopPlugin();
        YScopedLock processing(top.GetProcessingLock());
        YScopedLock events(top.GetEventLock());
        if (RoutingPlan* posted = m_postedPlan.exchange(nullptr, std::memory_order_acq_rel))
        {
            const int32_t previous = m_totalLatency;
            InstallPlan(*posted);
            installed = true;
            if (m_totalLatency != previous)
            {
                m_latencyEvent.ExecuteImmediately(YPluginEventArgs());
                CheckLatencyChange(false, false);
            }
        }
    }
    return installed;
}

void YAudioPluginModular::ReserveEntries(RoutingPlan& plan)
{
    // Routed in place (a switch a grid edit made while audio flows), any processor may come to
    // run and any entry may serve it: every holder has an entry whose lists hold the most inputs
    // and outputs a processor may route (one per column).
    const std::size_t columns = static_cast<std::size_t>(m_columnCount);
    const std::size_t slots = columns * static_cast<std::size_t>(std::max(1, m_busStride));
    while (plan.entries.size() < static_cast<std::size_t>(GetChildHolderCount()))
        plan.entries.push_back(std::make_unique<RouteBuffers>());
    for (const std::unique_ptr<RouteBuffers>& entry : plan.entries)
    {
        entry->inputChannels.reserve(slots);
        entry->outputChannels.reserve(slots);
        entry->inputHostChannel.reserve(slots);
        entry->outputHostChannel.reserve(slots);
        entry->inputSourceColumn.reserve(columns);
        entry->inputSourceBuffer.reserve(columns);
        entry->outputTargetColumn.reserve(columns);
        entry->outputTargetBuffer.reserve(columns);
        // A one-channel input names its host channel in two slots.
        entry->hostInputSlots.reserve(columns * static_cast<std::size_t>(std::max(2, m_busStride)));
        entry->hostOutputSlots.reserve(slots);
    }
    plan.hostInputPoints.reserve(plan.entries.size() * columns * static_cast<std::size_t>(std::max(2, m_busStride)));
    plan.hostOutputPoints.reserve(plan.entries.size() * slots);
}

YAudioPluginModular::RouteBuffers& YAudioPluginModular::AppendEntry(RoutingPlan& plan, Processor& processor)
{
    if (plan.orderCount == static_cast<int32_t>(plan.entries.size()))
        plan.entries.push_back(std::make_unique<RouteBuffers>());
    RouteBuffers& entry = *plan.entries[static_cast<std::size_t>(plan.orderCount++)];
    entry.Clear();
    entry.processor = &processor;
    return entry;
}

YAudioPluginModular::ColumnAlignment* YAudioPluginModular::RowAlignment(RoutingPlan& plan, int32_t row, bool inPlace)
{
    const std::size_t columns = static_cast<std::size_t>(m_columnCount);
    std::vector<std::unique_ptr<ColumnAlignment>>& rows = plan.rowAlignments;
    if (inPlace && (static_cast<int32_t>(rows.size()) <= row || !rows[static_cast<std::size_t>(row)] ||
                    rows[static_cast<std::size_t>(row)]->lines.size() < columns))
        return nullptr;
    if (static_cast<int32_t>(rows.size()) <= row)
        rows.resize(static_cast<std::size_t>(row + 1));
    std::unique_ptr<ColumnAlignment>& record = rows[static_cast<std::size_t>(row)];
    if (!record)
        record = std::make_unique<ColumnAlignment>();
    // Within the sizes of the last rebuild none of these allocates.
    record->delay.assign(columns, 0);
    record->hostBus.assign(columns, -1);
    record->buffer.assign(columns, 0);
    record->buffers.resize(columns);
    for (std::vector<float*>& set : record->buffers)
        set.clear();
    if (record->lines.size() < columns)
        record->lines.resize(columns);
    return record.get();
}

void YAudioPluginModular::RebuildRoutingLocked()
{
    // A thread that holds no lock of the tree builds the plan aside, audio flowing or not: only
    // the swap that puts it in force meets the blocks, and a block that starts meanwhile runs
    // whole on the plan in force. The modules it routes are set up already.
    if (!m_nestedMode && !HoldsPluginLocks())
    {
        WaitForPostedPlan(PostRouting());
        SetUpForLatency();
        return;
    }
    const int32_t previous = m_totalLatency;
    {
        // A nested grid routes the tree under the top's lock: the blocks fade out first, so one
        // that comes meanwhile gives silence rather than its dry input. Inside a pass that keeps
        // the blocks out already it only counts.
        const QuietScope quiet(*this);
        YAudioPlugin& top = *GetTopPlugin();
        YScopedLock processing(top.GetProcessingLock());
        YScopedLock events(top.GetEventLock());
        RebuildRouting(true);
    }
    if (m_totalLatency != previous)
        m_latencyEvent.ExecuteImmediately(YPluginEventArgs());
}

void YAudioPluginModular::SetUpForLatency()
{
    if (GetLatency() <= std::min(m_latencyCapacity, m_processingLatencyCapacity))
        return;
    // Flowing blocks meet the set-up on the timer's tick, which fades them out first.
    if (AudioFlows())
        RequestDeferredSetup();
    else
        Setup();
}

bool YAudioPluginModular::RebuildRouting(bool setup, bool inPlace)
{
    if (m_columnBuffers.empty())
        return false;
    if (inPlace)
    {
        // The audio thread never waits: a rebuild running elsewhere keeps the re-check armed.
        int32_t idle = 0;
        if (!m_rebuildFlag.compare_exchange_strong(idle, 1))
            return false;
    }
    else if (!AcquireRebuildFlag())
        return false;
    struct FlagRelease
    {
        YAudioPluginModular& owner;
        ~FlagRelease() { owner.ReleaseRebuildFlag(); }
    };
    bool anyActive = false;
    {
        FlagRelease release{*this};
        // Nested inside another plug-in's processor, the blocks of the whole tree are kept out.
        YAudioPlugin& owner = m_nestedMode ? *GetTopPlugin() : *this;
        if (inPlace)
        {
            // The audio thread only tries them (inside the top's block it holds them already).
            const YTryLock processing(owner.GetProcessingLock());
            const YTryLock events(owner.GetEventLock());
            if (!processing.Held() || !events.Held())
                return false;
            anyActive = RoutePlan(*m_plan, false, true);
            InstallPlan(*m_plan);
        }
        else
        {
            YScopedLock processing(owner.GetProcessingLock());
            YScopedLock events(owner.GetEventLock());
            RoutingPlan* const plan = TakeSparePlan();
            if (!plan)
                return false;
            anyActive = RoutePlan(*plan, setup, false);
            InstallPlan(*plan);
        }
    }
    // Set up after the plan stands and the rebuild is over: the set-up routes once more for the
    // buffers it may have grown.
    if (setup && !inPlace && anyActive)
        Setup();
    // The change of structure goes up the tree.
    ForwardToParent();
    return true;
}

bool YAudioPluginModular::RoutePlan(RoutingPlan& plan, bool setup, bool inPlace)
{
    bool anyActive = false;
    {
        ClearPlan(plan);
        plan.outputCopies.clear();
        // Routed in place, a column may come to need a copy it had none of.
        if (!inPlace)
        {
            plan.outputCopies.reserve(static_cast<std::size_t>(m_columnCount));
            ReserveEntries(plan);
        }
        plan.directOutput = false;
        plan.anyProcessor = GetChildHolderCount() > 0;
        plan.columnPassThrough.assign(static_cast<std::size_t>(m_columnCount), 0);
        const int32_t columns = m_columnCount;
        const int32_t rows = m_rowCount;
        uint64_t written = 0;
        for (int32_t i = 0; i < GetChildHolderCount(); ++i)
        {
            auto* p = static_cast<Processor*>(GetChildHolder(i));
            p->m_active = p->m_enabled.IsOn() ? 1 : 0;
            p->m_latency = 0;
            anyActive = anyActive || p->m_active;
        }
        if (!anyActive)
        {
            std::fill(plan.columnPassThrough.begin(), plan.columnPassThrough.end(), 1);
            plan.totalLatency = 0;
            plan.hasLatency = false;
            return false;
        }

        // Backward pass: which columns each row must be handed, from the enabled outputs up.
        for (int32_t s = 0; s < columns; ++s)
            for (int32_t r = 0; r < rows; ++r)
                if (Processor* p = GetCell(s, r); p && p->m_active)
                {
                    p->ResolveChannels(s);
                    written |= p->m_maskOut;
                }
        m_need.assign(static_cast<std::size_t>(rows + 1), 0);
        m_stealNeed.assign(static_cast<std::size_t>(rows + 1), 0);
        m_produced.assign(static_cast<std::size_t>(rows + 1), 0);
        uint64_t outputs = 0;
        for (int32_t j = 0; j < columns; ++j)
            if (m_columnOutputEnabled[static_cast<std::size_t>(j)])
                outputs |= Bit(j);
        // A column that no processor writes reaches the output only as column 0 or as a column
        // of its own: the others need not be carried at all.
        if (!m_perColumnOutputs)
            outputs &= Bit(0) | written;
        m_need[static_cast<std::size_t>(rows)] = outputs;
        for (int32_t r = rows - 1; r >= 0; --r)
        {
            uint64_t need = 0, steal = 0, produced = 0;
            const uint64_t below = m_need[static_cast<std::size_t>(r + 1)];
            for (int32_t s = 0; s < columns; ++s)
            {
                Processor* p = GetCell(s, r);
                if (p && p->m_active)
                {
                    if (p->m_maskOut & below)
                    {
                        need |= p->m_maskIn;
                        steal |= p->m_maskInSteal;
                        produced |= p->m_maskOut;
                    }
                }
                else
                {
                    need |= below & Bit(s);
                }
            }
            m_need[static_cast<std::size_t>(r)] = need;
            m_stealNeed[static_cast<std::size_t>(r)] = steal;
            m_produced[static_cast<std::size_t>(r)] = produced;
        }

        RoutingScratch scratch;
        scratch.columns = columns;
        scratch.channels = std::max(1, m_activeChannelCount);
        scratch.stride = m_busStride;
        // Input mapping: column 0 takes the main input; further buses land in their own column
        // (3 for a stereo plug-in's side chain); columns without one inherit from the left.
        if (m_inputBusCount > 0)
        {
            scratch.sources[0].bus = 0;
            for (int32_t l = 1; l < m_inputBusCount; ++l)
            {
                int32_t column = 0;
                if (m_channelCount >= 3 && l < m_channelCount)
                    column = l;
                else if (m_channelCount == 2)
                    column = 3;
                if (column < columns && scratch.sources[column].bus < 0)
                    scratch.sources[column].bus = l;
            }
            for (int32_t c = 1; c < columns; ++c)
                if (scratch.sources[c].bus < 0)
                    scratch.sources[c].bus = scratch.sources[c - 1].bus;
        }
        RouteForward(plan, setup, inPlace, scratch);
        RouteOutputs(plan, scratch);
        for (int32_t i = 0; i < plan.orderCount; ++i)
        {
            RouteBuffers& entry = *plan.entries[static_cast<std::size_t>(i)];
            entry.NoteHostChannels();
            entry.NoteHostSlots(scratch.channels, scratch.stride);
        }
        plan.NoteHostPoints(scratch.channels, scratch.stride);
        for (int32_t i = 0; i < plan.orderCount; ++i)
            plan.entries[static_cast<std::size_t>(i)]->NoteReadsPrevious(
                i > 0 ? plan.entries[static_cast<std::size_t>(i - 1)].get() : nullptr, scratch.stride);
        for (int32_t i = 0; i < plan.orderCount; ++i)
            plan.entries[static_cast<std::size_t>(i)]->NotePassesBack(plan, i, scratch.stride);
    }
    return anyActive;
}

void YAudioPluginModular::RouteBuffers::NotePassesBack(const RoutingPlan& plan, int32_t index, int32_t stride) noexcept
{
    passesBack = false;
    if (index + 1 >= plan.orderCount || stride != 2)
        return;
    const RouteBuffers& next = *plan.entries[static_cast<std::size_t>(index + 1)];
    const auto pairOfColumn = [stride](const RouteBuffers& e) {
        return e.routedInputs == 1 && e.routedOutputs == 1 && !e.hostChannels && !e.alignment &&
               e.inputChannels.size() == static_cast<std::size_t>(stride) &&
               e.outputChannels.size() == static_cast<std::size_t>(stride) && e.inputSourceBuffer.size() == 1 &&
               e.inputSourceBuffer[0] >= 0 && e.outputTargetBuffer.size() == 1;
    };
    if (!pairOfColumn(*this) || !pairOfColumn(next) || !next.readsPrevious || next.outputChannels != inputChannels)
        return;
    // Four buffers of their own, as the modules' passes hand a clamped pair on.
    const float* const in0 = inputChannels[0];
    const float* const in1 = inputChannels[1];
    const float* const out0 = outputChannels[0];
    const float* const out1 = outputChannels[1];
    if (!in0 || !in1 || !out0 || !out1 || in0 == in1 || out0 == out1 || in0 == out0 || in0 == out1 || in1 == out0 ||
        in1 == out1)
        return;
    // Nothing after the next entry may read this one's output buffers before they are written again.
    const int32_t column = outputTargetColumn[0];
    const int32_t buffer = outputTargetBuffer[0];
    bool rewritten = false;
    for (int32_t j = index + 2; j < plan.orderCount && !rewritten; ++j)
    {
        const RouteBuffers& later = *plan.entries[static_cast<std::size_t>(j)];
        if (later.alignment)
            return;
        for (std::size_t g = 0; g < later.inputSourceColumn.size(); ++g)
            if (later.inputSourceColumn[g] == column && later.inputSourceBuffer[g] == buffer)
                return;
        for (std::size_t o = 0; o < later.outputTargetColumn.size(); ++o)
            rewritten = rewritten || (later.outputTargetColumn[o] == column && later.outputTargetBuffer[o] == buffer);
    }
    if (!rewritten)
        for (const OutputCopy& copy : plan.outputCopies)
            if (copy.sourceColumn * stride == column && copy.sourceBuffer == buffer)
                return;
    passesBack = true;
}

void YAudioPluginModular::RouteForward(RoutingPlan& plan, bool setup, bool inPlace, RoutingScratch& scratch)
{
    const int32_t columns = scratch.columns;
    const int32_t channels = scratch.channels;
    const int32_t stride = scratch.stride;
    const int32_t slotChannels = std::max(2, m_channelCount);
    const auto slotBuffer = [&](int32_t column, int32_t channel, int32_t buffer) -> float* {
        if (channel >= slotChannels)
            return nullptr;
        return m_columnBuffers[static_cast<std::size_t>(column * m_slotsPerColumn + channel)].buffers[buffer].Data();
    };
    plan.totalLatency = 0;
    for (int32_t r = 0; r < m_rowCount; ++r)
    {
        ColumnSource rowStart[kMaxColumns];
        std::copy(scratch.sources, scratch.sources + columns, rowStart);
        int32_t writerLatency[kMaxColumns];
        std::fill(writerLatency, writerLatency + columns, 0);
        int32_t rowMax = 0;
        int32_t rowEntries = 0;
        uint64_t rowWritten = 0;
        RouteBuffers* last = nullptr;
        const uint64_t needHere = m_need[static_cast<std::size_t>(r)];
        const uint64_t needBelow = m_need[static_cast<std::size_t>(r + 1)];
        for (int32_t s = 0; s < columns; ++s)
        {
            Processor* p = GetCell(s, r);
            if (!p || !p->m_active || (p->m_maskOut & needBelow) == 0)
                continue;
            const int32_t declared = p->m_type ? p->m_type->inputCount : p->m_inputCount;
            const uint64_t effective = p->m_maskIn & needHere;
            if (effective != p->m_maskIn && declared < 0)
            {
                p->m_maskIn = effective;
                p->ResolveChannels(s);
            }
            bool satisfied = !(effective == 0 && declared != 0);
            for (int32_t g = 0; g < p->m_inputCount && satisfied; ++g)
                satisfied = rowStart[p->InputColumn(g, s)].HasSignal();
            if (!satisfied)
            {
                p->m_active = 0;
                continue;
            }
            if (inPlace && plan.orderCount == static_cast<int32_t>(plan.entries.size()))
            {
                // No entry to spare without allocating: the next full rebuild makes one.
                p->m_active = 0;
                continue;
            }
            m_produced[static_cast<std::size_t>(r)] |= p->m_maskOut;
            const int32_t index = plan.orderCount;
            RouteBuffers& entry = AppendEntry(plan, *p);
            entry.row = r;
            if (setup)
                p->SetupPlugin();
            const int32_t latency = m_latencyCompensation && p->m_plugin ? p->m_plugin->ComputeHostLatency() : 0;
            p->m_latency = latency;
            rowMax = std::max(rowMax, latency);

            const std::size_t inputSlots = static_cast<std::size_t>(p->m_inputCount * stride);
            entry.inputChannels.assign(inputSlots, nullptr);
            entry.inputHostChannel.assign(inputSlots, -1);
            entry.inputSourceColumn.assign(static_cast<std::size_t>(p->m_inputCount), 0);
            entry.inputSourceBuffer.assign(static_cast<std::size_t>(p->m_inputCount), -1);
            for (int32_t g = 0; g < p->m_inputCount; ++g)
            {
                const int32_t c = p->InputColumn(g, s);
                const ColumnSource& source = rowStart[c];
                const int32_t base = g * stride;
                entry.inputSourceColumn[static_cast<std::size_t>(g)] = c * stride;
                entry.inputSourceBuffer[static_cast<std::size_t>(g)] = source.buffer;
                for (int32_t k = 0; k < stride; ++k)
                {
                    const std::size_t at = static_cast<std::size_t>(base + k);
                    if (source.bus >= 0)
                        entry.inputHostChannel[at] = k < channels ? source.bus * stride + k : -1;
                    else
                        entry.inputChannels[at] = slotBuffer(c, channels == 1 && k == 1 ? 0 : k, source.buffer);
                }
            }
            const std::size_t outputSlots = static_cast<std::size_t>(p->m_outputCount * stride);
            entry.outputChannels.assign(outputSlots, nullptr);
            entry.outputHostChannel.assign(outputSlots, -1);
            entry.outputTargetColumn.assign(static_cast<std::size_t>(p->m_outputCount), 0);
            entry.outputTargetBuffer.assign(static_cast<std::size_t>(p->m_outputCount), 0);
            for (int32_t o = 0; o < p->m_outputCount; ++o)
            {
                const int32_t c = p->m_outputIndex[static_cast<std::size_t>(o)];
                // The row reads what the column held at its top, so it writes the other buffer.
                const int32_t buffer = rowStart[c].buffer == 0 ? 1 : 0;
                entry.outputTargetColumn[static_cast<std::size_t>(o)] = c * stride;
                entry.outputTargetBuffer[static_cast<std::size_t>(o)] = buffer;
                for (int32_t k = 0; k < stride; ++k)
                    entry.outputChannels[static_cast<std::size_t>(o * stride + k)] = slotBuffer(c, k, buffer);
                scratch.sources[c] = ColumnSource{-1, buffer, index, o};
                writerLatency[c] = latency;
            }
            // The module's MIDI input and the counts its blocks use change when the plan comes
            // into force.
            const int32_t midiChannel = std::clamp(p->m_midiChannel, 0, 16);
            entry.midiMask = midiChannel == 0 ? 0xFFFFFFFFu : 1u << (midiChannel - 1);
            entry.noteMin = static_cast<int8_t>(std::clamp(p->m_noteMin, 0, 127));
            entry.noteMax = static_cast<int8_t>(std::clamp(p->m_noteMax, 0, 127));
            entry.midiOn = p->m_enableMIDIInput != 0;
            entry.routedInputs = p->m_inputCount;
            entry.routedOutputs = p->m_outputCount;
            rowWritten |= p->m_maskOut;
            ++rowEntries;
            last = &entry;
        }
        uint64_t& below = m_need[static_cast<std::size_t>(r + 1)];
        below = ((m_need[static_cast<std::size_t>(r)] & ~m_stealNeed[static_cast<std::size_t>(r)]) |
                 m_produced[static_cast<std::size_t>(r)]) & below;
        const bool aligned = last && m_latencyCompensation;
        ColumnAlignment* alignment = aligned ? RowAlignment(plan, r, inPlace) : nullptr;
        // A full rebuild gives the lines room for the row's latency to grow by a tenth of a
        // second while audio runs; in place they are held to that room and ask for the set-up
        // (whose rebuild makes more).
        const int32_t room = alignment && !inPlace ? LatencyRoom(rowMax, m_processingRate) : 0;
        bool delaysColumn = false;
        for (int32_t c = 0; c < columns && aligned; ++c)
        {
            ColumnSource& source = scratch.sources[c];
            // A column the row writes can be late only beside another writer; a carried column
            // waits for the row's largest latency.
            const bool writtenHere = (rowWritten & Bit(c)) != 0;
            if (!source.HasSignal() || (below & Bit(c)) == 0 || (writtenHere && rowEntries < 2))
                continue;
            const int32_t delay = std::max(rowMax - writerLatency[c], 0);
            // In place, a row the last rebuild left without alignment cannot be delayed.
            if (!alignment)
                continue;
            const std::size_t at = static_cast<std::size_t>(c);
            std::vector<YBypassRing>& lines = alignment->lines[at];
            if (!inPlace)
            {
                if (static_cast<int32_t>(lines.size()) < channels)
                    lines.resize(static_cast<std::size_t>(channels));
                alignment->buffers[at].reserve(static_cast<std::size_t>(channels));
                // A changed delay starts the line over from silence.
                for (YBypassRing& line : lines)
                    if (line.Capacity() < room || line.length != delay)
                        line.Reserve(room);
            }
            if (delay <= 0 || static_cast<int32_t>(lines.size()) < channels)
            {
                // Without a delay a line stores nothing: a later delay starts it from silence.
                for (YBypassRing& line : lines)
                    line.SetLength(0);
                continue;
            }
            alignment->delay[at] = delay;
            delaysColumn = true;
            if (source.bus >= 0)
            {
                // The input is copied into the column before it is delayed there.
                alignment->hostBus[at] = source.bus;
                source.bus = -1;
                source.buffer = rowStart[c].buffer == 0 ? 1 : 0;
            }
            alignment->buffer[at] = source.buffer;
            for (int32_t k = 0; k < channels; ++k)
                alignment->buffers[at].push_back(slotBuffer(c, k, source.buffer));
            // The lines read their history the new delay behind; beyond the room they hold what
            // it allows until the next rebuild, which the set-up makes.
            for (YBypassRing& line : lines)
                if (!line.SetLength(delay))
                    RequestDeferredSetup();
        }
        // A row whose columns all arrive in time has nothing for the blocks to align.
        if (alignment && rowMax >= 1 && delaysColumn)
            last->alignment = alignment;
        plan.totalLatency += rowMax;
    }
    plan.hasLatency = plan.totalLatency > 0;
}

void YAudioPluginModular::RouteOutputs(RoutingPlan& plan, RoutingScratch& scratch)
{
    const int32_t columns = scratch.columns;
    const int32_t stride = scratch.stride;
    const uint64_t outputs = m_need[static_cast<std::size_t>(m_rowCount)];
    for (int32_t j = 0; j < columns; ++j)
    {
        const ColumnSource& source = scratch.sources[j];
        const bool fromProcessor = source.writer >= 0;
        if ((outputs & Bit(j)) == 0 || !(m_perColumnOutputs || j == 0 || fromProcessor) || !source.HasSignal())
            continue;
        if (source.bus >= 0)
        {
            plan.columnPassThrough[static_cast<std::size_t>(j)] = 1;
            continue;
        }
        plan.outputCopies.push_back(OutputCopy{j, source.buffer, j, false});
    }

    // One output column written by a processor whose result nobody reads or delays afterwards:
    // the processor writes the host's output channels itself.
    if (m_perColumnOutputs || plan.outputCopies.size() != 1 || scratch.channels < 2 ||
        std::count(plan.columnPassThrough.begin(), plan.columnPassThrough.end(), 1) != 0)
        return;
    const OutputCopy copy = plan.outputCopies.front();
    const ColumnSource& source = scratch.sources[copy.sourceColumn];
    if (source.writer < 0)
        return;
    for (int32_t i = source.writer; i < plan.orderCount; ++i)
    {
        const RouteBuffers& later = *plan.entries[static_cast<std::size_t>(i)];
        // A row's alignment from the writer's on may delay the column in its buffers, or read
        // the host's input after the writer wrote an in-place host's output.
        if (later.alignment)
            return;
        if (i == source.writer)
            continue;
        for (std::size_t g = 0; g < later.inputSourceColumn.size(); ++g)
        {
            // A later host read could see the output already written by an in-place host, and a
            // later column read would find the column buffer empty.
            if (later.inputSourceBuffer[g] < 0)
                return;
            if (later.inputSourceColumn[g] == copy.sourceColumn * stride && later.inputSourceBuffer[g] == source.buffer)
                return;
        }
    }
    RouteBuffers& writer = *plan.entries[static_cast<std::size_t>(source.writer)];
    const int32_t base = source.writerOutput * stride;
    const int32_t bus = m_outputBusCount > 0 ? copy.outputColumn % m_outputBusCount : 0;
    for (int32_t k = 0; k < scratch.channels; ++k)
        writer.outputHostChannel[static_cast<std::size_t>(base + k)] = bus * stride + k;
    plan.outputCopies.clear();
    plan.directOutput = true;
}
