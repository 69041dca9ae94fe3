#pragma once

#include "dsp/oversampling/YOversampler.h"
#include "foundation/containers/YArray.h"
#include "plugin/engine/YBypassRing.h"
#include "plugins/modular/YAudioPluginModular.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

/// One entry of the processing order: the processor and the channel tables the routing prepared
/// for its module. Per-channel lists hold input (or output) i, channel k at i x stride + k. A host
/// channel index of 0 or more means the pointer is taken from the plug-in's own table at every
/// block (the host may hand other buffers each time); -1 means the pointer stays as routed.
struct YAudioPluginModular::RouteBuffers
{
    Processor* processor = nullptr;
    int32_t row = 0;
    std::vector<float*> inputChannels;
    std::vector<float*> outputChannels;
    std::vector<int32_t> inputHostChannel;
    std::vector<int32_t> outputHostChannel;
    std::vector<int32_t> inputSourceColumn;
    std::vector<int32_t> inputSourceBuffer; ///< 0 or 1; -1 for a host input
    std::vector<int32_t> outputTargetColumn;
    std::vector<int32_t> outputTargetBuffer;
    /// The alignment of the row this entry ends, or null (owned by the plan).
    ColumnAlignment* alignment = nullptr;
    /// What the processor takes over when the plan comes into force: the input and output counts
    /// its blocks use, and its module's MIDI input (channel mask, note range, on or off).
    int32_t routedInputs = 0;
    int32_t routedOutputs = 0;
    uint32_t midiMask = 0xFFFFFFFFu;
    int8_t noteMin = 0;
    int8_t noteMax = 127;
    bool midiOn = false;
    /// Whether any input (output) slot names a host channel: the blocks look at the tables only then.
    bool hostInputs = false;
    bool hostOutputs = false;
    /// Either of the two: the one test of an entry's block.
    bool hostChannels = false;
    /// Neither, and the first two slots of both tables name buffers: the blocks never change them.
    bool ownPairTables = false;
    /// A table slot that takes a host channel at every block: the slot and the index into the
    /// plug-in's own table.
    struct HostSlot
    {
        int32_t slot;
        int32_t host;
    };
    /// The slots of the input and output tables that name host channels, as the blocks point them
    /// for hostSlotChannels channels in buses of hostSlotStride (a one-channel input's second slot
    /// repeating its first).
    std::vector<HostSlot> hostInputSlots;
    std::vector<HostSlot> hostOutputSlots;
    int32_t hostSlotChannels = 0;
    int32_t hostSlotStride = 0;
    /// The first input's channel pointers are the previous entry's first output's, neither side
    /// naming a host channel: what the previous entry wrote in a block is what this one reads.
    bool readsPrevious = false;
    /// One input and one output pair of column buffers; the next entry reads only this one's
    /// output (nothing else does before it is written again) and writes this one's input buffers.
    /// A block that passes its input unchanged may leave the output unwritten: the next entry then
    /// reads the input, and writes its output over this one's, which stays unread.
    bool passesBack = false;

    /// Notes which of the tables name host channels, once the routing wrote them.
    void NoteHostChannels() noexcept
    {
        const auto names = [](const std::vector<int32_t>& hostChannels) {
            return std::any_of(hostChannels.begin(), hostChannels.end(), [](int32_t host) { return host >= 0; });
        };
        hostInputs = names(inputHostChannel);
        hostOutputs = names(outputHostChannel);
        hostChannels = hostInputs || hostOutputs;
        ownPairTables = !hostChannels && inputChannels.size() >= 2 && outputChannels.size() >= 2 && inputChannels[0] &&
                        inputChannels[1] && outputChannels[0] && outputChannels[1];
    }

    /// Lists the slots naming host channels for blocks of the channel count, in buses of stride
    /// slots, over the routed inputs and outputs (after NoteHostChannels). Not on the audio thread.
    void NoteHostSlots(int32_t channels, int32_t stride)
    {
        hostInputSlots.clear();
        hostOutputSlots.clear();
        hostSlotChannels = channels;
        hostSlotStride = stride;
        const auto list = [&](std::vector<HostSlot>& slots, const std::vector<int32_t>& hostChannels, int32_t count,
                              bool repeatOne) {
            for (int32_t i = 0; i < count; ++i)
            {
                const int32_t base = i * stride;
                if (base + std::max(channels, repeatOne ? 2 : 1) > static_cast<int32_t>(hostChannels.size()))
                    break;
                const int32_t* host = hostChannels.data() + base;
                if (host[0] < 0)
                    continue;
                if (repeatOne && channels == 1)
                {
                    slots.push_back({base, host[0]});
                    slots.push_back({base + 1, host[0]});
                    continue;
                }
                for (int32_t k = 0; k < channels; ++k)
                    slots.push_back({base + k, host[k]});
            }
        };
        if (hostInputs)
            list(hostInputSlots, inputHostChannel, routedInputs, true);
        if (hostOutputs)
            list(hostOutputSlots, outputHostChannel, routedOutputs, false);
    }

    /// Notes whether this entry reads what the one before it in the order writes (after both
    /// noted their host channels), over every slot of a bus of stride channels.
    void NoteReadsPrevious(const RouteBuffers* previous, int32_t stride) noexcept
    {
        const auto size = static_cast<std::size_t>(stride);
        readsPrevious = previous && !hostInputs && !previous->hostOutputs && stride > 0 &&
                        inputChannels.size() >= size && previous->outputChannels.size() >= size &&
                        std::equal(inputChannels.begin(), inputChannels.begin() + stride,
                                   previous->outputChannels.begin());
    }

    /// Notes passesBack for the entry at index of the plan's order (after every entry noted
    /// readsPrevious), for buses of stride slots.
    void NotePassesBack(const RoutingPlan& plan, int32_t index, int32_t stride) noexcept;

    /// Empties the lists (their storage is kept for the next rebuild).
    void Clear() noexcept
    {
        processor = nullptr;
        inputChannels.clear();
        outputChannels.clear();
        inputHostChannel.clear();
        outputHostChannel.clear();
        inputSourceColumn.clear();
        inputSourceBuffer.clear();
        outputTargetColumn.clear();
        outputTargetBuffer.clear();
        alignment = nullptr;
        routedInputs = 0;
        routedOutputs = 0;
        midiOn = false;
        hostInputs = false;
        hostOutputs = false;
        hostChannels = false;
        ownPairTables = false;
        hostInputSlots.clear();
        hostOutputSlots.clear();
        hostSlotChannels = 0;
        hostSlotStride = 0;
        readsPrevious = false;
        passesBack = false;
    }
};

/// The latency alignment of one row: every needed column whose writer in the row has less
/// latency than the row's largest is delayed by the difference after the row ran. The delay lines
/// keep their state from block to block while the delay stays the same. A routing rebuild makes
/// the lines of every column the row may have to delay, with room for the row's latency to grow
/// by a tenth of a second, so a module latency that moves while audio runs only moves their
/// lengths: the lines read their input history that much behind (beyond the room, the set-up the
/// timer runs rebuilds them).
struct YAudioPluginModular::ColumnAlignment
{
    /// Per column: the delay in samples (0: not aligned).
    std::vector<int32_t> delay;
    /// Per column: the host input bus copied into the column's buffers first, or -1.
    std::vector<int32_t> hostBus;
    /// Per column: the channel buffers delayed in place (empty: not aligned).
    std::vector<std::vector<float*>> buffers;
    /// Per column: which of the column's two buffers those are (for a state record's own set).
    std::vector<int32_t> buffer;
    /// Per column and channel; a column the row never delays has none.
    std::vector<std::vector<YBypassRing>> lines;
};

/// One routing plan, the whole of what the blocks follow. The plug-in keeps two: the blocks run on
/// the one in force while a chain change builds the other aside (modules made and set up, routed,
/// aligned, latency counted) off the audio thread; the audio thread takes the finished plan at the
/// start of a block with one pointer exchange and gives back the one it leaves, which is emptied
/// and reused off the audio thread.
struct YAudioPluginModular::RoutingPlan
{
    std::vector<std::unique_ptr<RouteBuffers>> entries; ///< the first orderCount are the order
    int32_t orderCount = 0;
    std::vector<uint8_t> columnPassThrough;
    std::vector<OutputCopy> outputCopies;
    /// Per row; a row's lines keep their state across rebuilds of the same plan.
    std::vector<std::unique_ptr<ColumnAlignment>> rowAlignments;
    int32_t totalLatency = 0;
    bool hasLatency = false;
    bool directOutput = false; ///< a processor writes the host's output channels itself
    bool anyProcessor = false; ///< the grid held a processor when the plan was made
    /// Every table slot of the order's entries that takes a host channel at every block, as the
    /// entries list them (RouteBuffers::hostInputSlots, hostOutputSlots) for blocks of
    /// hostSlotChannels channels in buses of hostSlotStride: the slot and the index into the
    /// plug-in's own table. A block of that layout points them all at its start.
    struct HostPoint
    {
        float** slot;
        int32_t host;
    };
    std::vector<HostPoint> hostInputPoints;
    std::vector<HostPoint> hostOutputPoints;
    int32_t hostSlotChannels = 0;
    int32_t hostSlotStride = 0;
    /// Notes the host points of the order's entries, once they listed their slots. Never
    /// allocates within the room ReserveEntries made.
    void NoteHostPoints(int32_t channels, int32_t stride)
    {
        hostInputPoints.clear();
        hostOutputPoints.clear();
        hostSlotChannels = channels;
        hostSlotStride = stride;
        for (int32_t i = 0; i < orderCount; ++i)
        {
            RouteBuffers& entry = *entries[static_cast<std::size_t>(i)];
            for (const RouteBuffers::HostSlot& slot : entry.hostInputSlots)
                hostInputPoints.push_back({entry.inputChannels.data() + slot.slot, slot.host});
            for (const RouteBuffers::HostSlot& slot : entry.hostOutputSlots)
                hostOutputPoints.push_back({entry.outputChannels.data() + slot.slot, slot.host});
        }
    }
    /// A chain change made aside: the plug-in's list of MIDI children as it is to be, put in
    /// force with the plan (the list left comes back in its place).
    YArray<YMIDIProcessorBase*> midiChildren;
    bool midiChildrenChanged = false;
};

/// What a state record keeps beyond its own memory: its column buffers, and for every entry of
/// the processing order that ends an aligned row the record's own delay lines of that alignment,
/// so that every record delays its columns continuously and apart from the plug-in's blocks.
struct YAudioPluginModular::StateBuffers
{
    std::vector<ColumnSlot> columns;
    /// Per entry: column c, channel k at c x channels + k; empty for an entry without alignment
    /// and without capacity for a column that is not aligned.
    std::vector<std::vector<YBypassRing>> lines;
    int32_t channels = 1;
    /// While the plug-in runs oversampled: the record's own oversampler memories, one per (bus,
    /// processed channel) at bus x processed + channel, reserved for host blocks of
    /// oversampledFrames.
    std::unique_ptr<YOversamplerChannel[]> oversampled;
    int32_t oversampledCount = 0;
    int32_t oversampledProcessed = 0;
    int32_t oversampledFactor = 1;
    int32_t oversampledFrames = 0;
};
