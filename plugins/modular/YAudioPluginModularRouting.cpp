#include "plugins/modular/YAudioPluginModular.h"

#include "foundation/core/YScopedLock.h"
#include "foundation/core/YTryLock.h"
#include "plugins/modular/YAudioPluginModularProcessor.h"
#include "plugins/modular/YAudioPluginModularRoute.h"

#include <algorithm>

namespace
{

constexpr uint64_t Bit(int32_t column) noexcept
{
    return uint64_t{1} << (static_cast<uint32_t>(column) & 63u);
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
    m_maskOut = 0;
    m_sustainState = 0;
    m_controllerState = 0;
    const int32_t declared = m_type ? m_type->inputCount : m_inputCount;
    if (declared < 0)
    {
        m_inputCount = 0;
        for (int32_t j = 0; j < n; ++j)
            if (m_maskIn & Bit(j))
            {
                m_inputIndex[static_cast<std::size_t>(m_inputCount)] = j;
                m_inputSteal[static_cast<std::size_t>(m_inputCount)] = (m_maskInSteal & Bit(j)) != 0 ? 1 : 0;
                ++m_inputCount;
            }
    }
    else
    {
        m_maskIn = 0;
        m_maskInSteal = 0;
        m_inputCount = std::clamp(m_inputCount, 0, n);
        for (int32_t i = 0; i < m_inputCount; ++i)
        {
            const int32_t c = InputColumn(i, column);
            m_maskIn |= Bit(c);
            if (m_inputSteal[static_cast<std::size_t>(i)])
                m_maskInSteal |= Bit(c);
        }
    }
    m_outputCount = std::clamp(m_outputCount, 0, n);
    for (int32_t k = 0; k < m_outputCount; ++k)
    {
        const int32_t c = (column + k) % n;
        m_outputIndex[static_cast<std::size_t>(k)] = c;
        m_maskOut |= Bit(c);
    }
    if (m_plugin)
    {
        m_plugin->m_inputBusCount = m_inputCount;
        m_plugin->m_inputBusesInUse = m_inputCount;
        m_plugin->m_outputBusCount = m_outputCount;
    }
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

void YAudioPluginModular::ClearPlan()
{
    for (int32_t i = 0; i < m_orderCount; ++i)
        m_entries[static_cast<std::size_t>(i)]->Clear();
    m_orderCount = 0;
}

void YAudioPluginModular::ReserveEntries()
{
    // Routed in place (a switch a grid edit made while audio flows), any processor may come to
    // run and any entry may serve it: every holder has an entry whose lists hold the most inputs
    // and outputs a processor may route (one per column).
    const std::size_t columns = static_cast<std::size_t>(m_columnCount);
    const std::size_t slots = columns * static_cast<std::size_t>(std::max(1, m_busStride));
    while (m_entries.size() < static_cast<std::size_t>(GetChildHolderCount()))
        m_entries.push_back(std::make_unique<RouteBuffers>());
    for (const std::unique_ptr<RouteBuffers>& entry : m_entries)
    {
        entry->inputChannels.reserve(slots);
        entry->outputChannels.reserve(slots);
        entry->inputHostChannel.reserve(slots);
        entry->outputHostChannel.reserve(slots);
        entry->inputSourceColumn.reserve(columns);
        entry->inputSourceBuffer.reserve(columns);
        entry->outputTargetColumn.reserve(columns);
        entry->outputTargetBuffer.reserve(columns);
    }
}

YAudioPluginModular::RouteBuffers& YAudioPluginModular::AppendEntry(Processor& processor)
{
    if (m_orderCount == static_cast<int32_t>(m_entries.size()))
        m_entries.push_back(std::make_unique<RouteBuffers>());
    RouteBuffers& entry = *m_entries[static_cast<std::size_t>(m_orderCount++)];
    entry.Clear();
    entry.processor = &processor;
    return entry;
}

YAudioPluginModular::ColumnAlignment* YAudioPluginModular::RowAlignment(int32_t row, bool inPlace)
{
    const std::size_t columns = static_cast<std::size_t>(m_columnCount);
    if (inPlace && (static_cast<int32_t>(m_rowAlignments.size()) <= row || !m_rowAlignments[static_cast<std::size_t>(row)] ||
                    m_rowAlignments[static_cast<std::size_t>(row)]->lines.size() < columns))
        return nullptr;
    if (static_cast<int32_t>(m_rowAlignments.size()) <= row)
        m_rowAlignments.resize(static_cast<std::size_t>(row + 1));
    std::unique_ptr<ColumnAlignment>& record = m_rowAlignments[static_cast<std::size_t>(row)];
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
    const int32_t previous = m_totalLatency;
    {
        YAudioPlugin& top = *GetTopPlugin();
        YScopedLock processing(top.GetProcessingLock());
        YScopedLock events(top.GetEventLock());
        RebuildRouting(true);
    }
    if (m_totalLatency != previous)
        m_latencyEvent.ExecuteImmediately(YPluginEventArgs());
}

bool YAudioPluginModular::RebuildRouting(bool setup, bool inPlace)
{
    if (m_columnBuffers.empty())
        return false;
    int32_t idle = 0;
    if (!m_rebuildFlag.compare_exchange_strong(idle, 1))
        return false;
    struct FlagRelease
    {
        std::atomic<int32_t>& flag;
        ~FlagRelease() { flag.store(0); }
    };
    bool anyActive = false;
    {
        FlagRelease release{m_rebuildFlag};
        // Nested inside another plug-in's processor, the blocks of the whole tree are kept out.
        YAudioPlugin& owner = m_nestedMode ? *GetTopPlugin() : *this;
        if (inPlace)
        {
            // The audio thread only tries them (inside the top's block it holds them already).
            const YTryLock processing(owner.GetProcessingLock());
            const YTryLock events(owner.GetEventLock());
            if (!processing.Held() || !events.Held())
                return false;
            anyActive = RoutePlan(false, true);
        }
        else
        {
            YScopedLock processing(owner.GetProcessingLock());
            YScopedLock events(owner.GetEventLock());
            anyActive = RoutePlan(setup, false);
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

bool YAudioPluginModular::RoutePlan(bool setup, bool inPlace)
{
    bool anyActive = false;
    {
        ClearPlan();
        m_routeIncomplete = false;
        m_outputCopies.clear();
        // Routed in place, a column may come to need a copy it had none of.
        if (!inPlace)
        {
            m_outputCopies.reserve(static_cast<std::size_t>(m_columnCount));
            ReserveEntries();
        }
        m_directOutput = false;
        m_columnPassThrough.assign(static_cast<std::size_t>(m_columnCount), 0);
        const int32_t columns = m_columnCount;
        const int32_t rows = m_rowCount;
        uint64_t written = 0;
        for (int32_t i = 0; i < GetChildHolderCount(); ++i)
        {
            auto* p = static_cast<Processor*>(GetChildHolder(i));
            p->m_active = p->m_enabled.IsOn() ? 1 : 0;
            p->m_latency = 0;
            // Only routed processors take MIDI; the forward pass switches theirs on again.
            if (p->m_plugin)
                p->m_plugin->SetEnabled(false);
            anyActive = anyActive || p->m_active;
        }
        if (!anyActive)
        {
            std::fill(m_columnPassThrough.begin(), m_columnPassThrough.end(), 1);
            m_totalLatency = 0;
            m_hasLatency = false;
            m_routingGeneration.fetch_add(1);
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
        RouteForward(setup, inPlace, scratch);
        RouteOutputs(scratch);
        m_routingGeneration.fetch_add(1);
    }
    return anyActive;
}

void YAudioPluginModular::RouteForward(bool setup, bool inPlace, RoutingScratch& scratch)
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
    m_totalLatency = 0;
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
            if (inPlace && m_orderCount == static_cast<int32_t>(m_entries.size()))
            {
                // No entry to spare without allocating: the full rebuild makes one.
                m_routeIncomplete = true;
                p->m_active = 0;
                continue;
            }
            m_produced[static_cast<std::size_t>(r)] |= p->m_maskOut;
            const int32_t index = m_orderCount;
            RouteBuffers& entry = AppendEntry(*p);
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
            if (p->m_plugin)
            {
                YAudioPlugin& child = *p->m_plugin;
                const int32_t midiChannel = std::clamp(p->m_midiChannel, 0, 16);
                child.SetChannelMask(midiChannel == 0 ? 0xFFFFFFFFu : 1u << (midiChannel - 1));
                child.SetNoteRange(static_cast<int8_t>(std::clamp(p->m_noteMin, 0, 127)),
                                   static_cast<int8_t>(std::clamp(p->m_noteMax, 0, 127)));
                child.SetEnabled(p->m_enableMIDIInput != 0);
            }
            p->m_routedInputCount = p->m_inputCount;
            p->m_routedOutputCount = p->m_outputCount;
            rowWritten |= p->m_maskOut;
            ++rowEntries;
            last = &entry;
        }
        uint64_t& below = m_need[static_cast<std::size_t>(r + 1)];
        below = ((m_need[static_cast<std::size_t>(r)] & ~m_stealNeed[static_cast<std::size_t>(r)]) |
                 m_produced[static_cast<std::size_t>(r)]) & below;
        const bool aligned = last && m_latencyCompensation;
        ColumnAlignment* alignment = aligned ? RowAlignment(r, inPlace) : nullptr;
        // A full rebuild gives the lines room for the row's latency to grow by a quarter second
        // while audio runs; in place they are held to that room.
        const int32_t room = alignment && !inPlace ? LatencyRoom(rowMax, m_processingRate) : 0;
        for (int32_t c = 0; c < columns && aligned; ++c)
        {
            ColumnSource& source = scratch.sources[c];
            // A column the row writes can be late only beside another writer; a carried column
            // waits for the row's largest latency.
            const bool writtenHere = (rowWritten & Bit(c)) != 0;
            if (!source.HasSignal() || (below & Bit(c)) == 0 || (writtenHere && rowEntries < 2))
                continue;
            const int32_t delay = std::max(rowMax - writerLatency[c], 0);
            if (!alignment)
            {
                // In place, a row the last rebuild left without alignment cannot be delayed.
                m_routeIncomplete = m_routeIncomplete || delay > 0;
                continue;
            }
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
            if (inPlace && delay > 0 &&
                (static_cast<int32_t>(lines.size()) < channels ||
                 std::any_of(lines.begin(), lines.end(), [&](const YBypassRing& line) { return line.Capacity() < delay; })))
                m_routeIncomplete = true;
            if (delay <= 0 || static_cast<int32_t>(lines.size()) < channels)
            {
                // Without a delay a line stores nothing: a later delay starts it from silence.
                for (YBypassRing& line : lines)
                    line.SetLength(0);
                continue;
            }
            alignment->delay[at] = delay;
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
            // it allows until the next rebuild.
            for (YBypassRing& line : lines)
                line.SetLength(delay);
        }
        if (alignment && rowMax >= 1)
            last->alignment = alignment;
        m_totalLatency += rowMax;
    }
    m_hasLatency = m_totalLatency > 0;
}

void YAudioPluginModular::RouteOutputs(RoutingScratch& scratch)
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
            m_columnPassThrough[static_cast<std::size_t>(j)] = 1;
            continue;
        }
        m_outputCopies.push_back(OutputCopy{j, source.buffer, j, false});
    }

    // One output column written by a processor whose result nobody reads afterwards, and no
    // latency to align: the processor writes the host's output channels itself.
    if (m_hasLatency || m_perColumnOutputs || m_outputCopies.size() != 1 || scratch.channels < 2 ||
        std::count(m_columnPassThrough.begin(), m_columnPassThrough.end(), 1) != 0)
        return;
    const OutputCopy copy = m_outputCopies.front();
    const ColumnSource& source = scratch.sources[copy.sourceColumn];
    if (source.writer < 0)
        return;
    for (int32_t i = source.writer + 1; i < m_orderCount; ++i)
    {
        const RouteBuffers& later = *m_entries[static_cast<std::size_t>(i)];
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
    RouteBuffers& writer = *m_entries[static_cast<std::size_t>(source.writer)];
    const int32_t base = source.writerOutput * stride;
    const int32_t bus = m_outputBusCount > 0 ? copy.outputColumn % m_outputBusCount : 0;
    for (int32_t k = 0; k < scratch.channels; ++k)
        writer.outputHostChannel[static_cast<std::size_t>(base + k)] = bus * stride + k;
    m_outputCopies.clear();
    m_directOutput = true;
}
