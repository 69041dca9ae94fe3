#include "plugins/modular/YAudioPluginModular.h"

#include "foundation/core/YCatchAll.h"
#include "kernels/YKernels.h"
#include "parameters/classes/YMeterUpdates.h"
#include "platform/primitives/YVec.h"
#include "plugins/modular/YAudioPluginModularProcessor.h"
#include "plugins/modular/YAudioPluginModularRoute.h"
#include "plugins/modular/detail/YModularBuses.h"
#include "plugins/modular/detail/YModularParts.h"

#include <algorithm>
#include <cmath>

using namespace YModularBuses;

namespace
{

// A block's largest magnitude over a table, as LargestMagnitude gives it: a stereo pair in the one
// kernel call here, without the call of the general measure.
inline float TableMagnitude(float* const* table, int32_t frames, int32_t channels) noexcept
{
    if (channels == 2 && frames > 0 && table && table[0] && table[1])
        return YKernels::MaxAbsTwo(table[0], table[1], frames);
    return YChildPlugin::LargestMagnitude(table, frames, channels);
}

} // namespace

void YAudioPluginModular::ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames)
{
    if (!outputs || frames <= 0)
        return;
    TakePostedPlan();
    NoteMeterReaders();
    RunInParts(inputs, outputs, frames, [this](float** in, float** out, int32_t n) {
        ProcessGrid(in, out, n);
        return true;
    });
}

template <bool Stereo>
inline void YAudioPluginModular::RunOrder(const RoutingPlan& plan, float** inputs, int32_t frames, int32_t channels,
                                          int32_t stride, bool metersOn, bool mayRest)
{
    bool swapped = false;
    // The plan in force changes only at a block's start: its order is read once.
    const std::unique_ptr<RouteBuffers>* const order = plan.entries.data();
    const int32_t orderCount = plan.orderCount;
    for (int32_t i = 0; i < orderCount; ++i)
    {
        RouteBuffers& entry = *order[i];
        Processor& processor = *entry.processor;
        if (Stereo && mayRest && processor.Rests(frames))
        {
            swapped = processor.PassResting(entry, inputs, frames, channels, stride, swapped, metersOn);
            continue;
        }
        processor.m_plugin->ResumeAfterRest(m_lastGridTransport, m_lastGridFrames);
        // Only the entries of a pair that may pass the input on take the pair's road.
        if (swapped || entry.passesBack)
            swapped = processor.Process<true>(entry, inputs, frames, channels, stride, swapped, metersOn);
        else
            processor.Process<false>(entry, inputs, frames, channels, stride, false, metersOn);
    }
}

// Runs at every sub-block: each module's bookkeeping (its meters' helpers included) and the output
// assembly are expanded in place.
[[gnu::flatten]] void YAudioPluginModular::ProcessGrid(float** inputs, float** outputs, int32_t frames)
{
    // Every part of a block has frames (the meters' gathers then take their usual road only).
    if (frames <= 0)
    {
        EndClampedBody();
        return;
    }
    const int32_t channels = std::max(1, m_activeChannelCount);
    const int32_t stride = m_busStride;
    const int32_t outputBuses = std::min(m_outputBusCount, kMaxOutputBuses);
    const int32_t inputBuses = inputs ? m_inputBusCount : 0;

    // Only a send fills a channel: with none since the last start, every channel is empty still.
    if (m_sendsHeld)
        RestartSends();
    // Every buffer holds a new block: no peak measured before carries over.
    m_lastPeak = nullptr;

    const RoutingPlan& plan = *m_plan;
    if (!plan.anyProcessor)
    {
        EndClampedBody();
        PassWithoutProcessors(inputs, outputs, frames);
        return;
    }

    // A processor writing the host's output itself leaves no column passing through.
    const bool passedThrough =
        !plan.directOutput && !m_perColumnOutputs && IsColumnPassThrough(0) && inputBuses >= 1 && outputBuses >= 1;
    if (passedThrough)
        PutBus(inputs, 0, outputs, 0, channels, stride, frames, false);
    PointHostChannels(plan, inputs, outputs, channels, stride);
    // Modules at rest are passed without their blocks while nothing can have woken them that
    // the modules do not count: the block settles no values, no MIDI reached the tree's nodes.
    const YAudioPlugin* const top = m_parent ? GetTopPlugin() : this;
    const bool mayRest =
        m_passesRestingModules && channels == 2 && !m_settlesBlock && !m_blockMIDI && !top->m_blockMIDI;
    // The meters' switch holds for the whole block: read once for every entry.
    const bool metersOn = (m_fxFlags & kMetersOn) != 0;
    // A stereo block, the usual one, runs the order with its channel count known to its entries'
    // roads; only a stereo block passes modules at rest.
    if (channels == 2)
        RunOrder<true>(plan, inputs, frames, 2, stride, metersOn, mayRest);
    else
        RunOrder<false>(plan, inputs, frames, channels, stride, metersOn, false);
    m_lastGridTransport = GetTransport();
    m_lastGridFrames = frames;
    // The one output bus is written by the processor writing the host's output channels itself,
    // and no column is copied to it: by a clamp where the last peak is a module's clamp peak over
    // the output pair (a measured one is no clamp's).
    if (plan.directOutput && outputBuses == 1 && !m_perColumnOutputs)
    {
        const YChannelPeak* const last = m_lastPeak;
        NoteClampedBody(channels == 2 && last && last != &m_measuredPeak && last->Matches(outputs, frames, 2) ? last
                                                                                                            : nullptr);
        return;
    }
    // Bus 0 holds the input passed through, or what the processor writing the host's output
    // channels itself brought; with latency the unprocessed input would be early: bus 0 is only
    // what the columns bring.
    bool written[kMaxOutputBuses] = {};
    written[0] = plan.directOutput || (passedThrough && !plan.hasLatency);
    EndClampedBody();
    AssembleOutputs(inputs, outputs, frames, m_columnBuffers, written, m_perColumnOutputs != 0);
}

// A grid without processors: each output bus takes the input bus of its number (or, with
// per-column outputs, the sum of the enabled columns' inputs); a bus nothing feeds is zeroed.
// Out of the grid's expanded road, which it would only crowd.
[[gnu::noinline]] void YAudioPluginModular::PassWithoutProcessors(float** inputs, float** outputs, int32_t frames)
{
    const int32_t channels = std::max(1, m_activeChannelCount);
    const int32_t stride = m_busStride;
    const int32_t outputBuses = std::min(m_outputBusCount, kMaxOutputBuses);
    const int32_t inputBuses = inputs ? m_inputBusCount : 0;
    const bool perColumn = m_perColumnOutputs && outputBuses == 1;
    bool written = false;
    for (int32_t b = 0; b < outputBuses; ++b)
    {
        if (perColumn)
            break;
        if (b < inputBuses)
            PutBus(inputs, b, outputs, b, channels, stride, frames, false);
        else
            ZeroBus(outputs, b, channels, stride, frames);
        written = true;
    }
    if (perColumn)
    {
        for (int32_t i = 0; i < inputBuses; ++i)
            if (i < static_cast<int32_t>(m_columnOutputEnabled.size()) && m_columnOutputEnabled[static_cast<std::size_t>(i)])
            {
                PutBus(inputs, i, outputs, 0, channels, stride, frames, written);
                written = true;
            }
        if (!written)
            ZeroBus(outputs, 0, channels, stride, frames);
    }
}

// Out of the grid's expanded road: only a block after one that sent takes it.
[[gnu::noinline]] void YAudioPluginModular::RestartSends() noexcept
{
    // The send channels of the tree start every sub-block empty at its top: a modular plug-in with
    // no other above it (one without a parent needs no look up the tree; one below the top sends
    // into the top's table, never its own).
    if (m_parent && &GetSendTable() != &m_sendChannels)
        return;
    m_sendsHeld = false;
    for (YSendChannel& send : m_sendChannels)
    {
        send.frameCount = 0;
        send.channelCount = 0;
    }
}

[[gnu::noinline]] void YAudioPluginModular::AssembleOutputs(float** inputs, float** outputs, int32_t frames,
                                                            const std::vector<ColumnSlot>& buffers, bool* written,
                                                            bool perColumn)
{
    const int32_t channels = std::max(1, m_activeChannelCount);
    const int32_t stride = m_busStride;
    const int32_t outputBuses = std::min(m_outputBusCount, kMaxOutputBuses);
    const int32_t inputBuses = inputs ? m_inputBusCount : 0;
    if (outputBuses <= 0)
        return;
    for (const OutputCopy& copy : m_plan->outputCopies)
    {
        const int32_t bus = copy.outputColumn % outputBuses;
        for (int32_t k = 0; k < channels; ++k)
        {
            float* dst = Channel(outputs, bus, stride, k);
            const std::size_t slot = static_cast<std::size_t>(copy.sourceColumn * m_slotsPerColumn + k);
            const float* src = slot < buffers.size() ? buffers[slot].buffers[copy.sourceBuffer].Data() : nullptr;
            if (!dst || !src)
                continue;
            if (written[bus])
                YVec::Add(src, dst, frames);
            else
                YVec::Copy(src, dst, frames);
        }
        written[bus] = true;
    }
    if (perColumn)
        for (int32_t i = 0; i < m_columnCount; ++i)
        {
            if (!IsColumnPassThrough(i) || i >= inputBuses)
                continue;
            const int32_t bus = outputBuses == 1 ? 0 : i;
            if (bus >= outputBuses)
                continue;
            PutBus(inputs, i, outputs, bus, channels, stride, frames, written[bus]);
            written[bus] = true;
        }
    for (int32_t b = 0; b < outputBuses; ++b)
        if (!written[b])
            ZeroBus(outputs, b, channels, stride, frames);
}

bool YAudioPluginModular::Processor::MetersOn() const noexcept
{
    return (m_modular->m_fxFlags & kMetersOn) != 0;
}

float YAudioPluginModular::Processor::InputPeak(float* const* table, int32_t frames, int32_t channels) noexcept
{
    if (!table || !table[0])
        return -1.0f;
    return LargestMagnitude(table, frames, channels);
}

void YAudioPluginModular::NoteMeterReaders() noexcept
{
    // The editor of the tree's top shows every meter; its open state is read once per block.
    m_editorShowsMeters = IsEditorOpen() || (m_parent != nullptr && GetTopPlugin()->IsEditorOpen());
}

void YAudioPluginModular::Processor::GatherMeter(bool input, float peak, int32_t frames)
{
    // A side whose meters only the editor reads is left alone while no editor is open: nothing
    // else would see it move.
    const uint8_t side = input ? kInputMetersRead : kOutputMetersRead;
    if ((m_metersRead.load(std::memory_order_relaxed) & side) == 0 && !m_modular->m_editorShowsMeters)
        return;
    GatherSide(input, peak, frames);
}

inline uint8_t YAudioPluginModular::Processor::SeenSides() const noexcept
{
    // The editor of the tree's top shows both sides.
    return m_modular->m_editorShowsMeters ? kInputMetersRead | kOutputMetersRead
                                          : m_metersRead.load(std::memory_order_relaxed);
}

void YAudioPluginModular::Processor::GatherSide(bool input, float peak, int32_t frames)
{
    float gathered = 0.0f;
    int32_t total = 0;
    if (!(input ? m_gatherIn : m_gatherOut).AddLargest(peak, frames, gathered, total))
        return;
    SetLevelWithDecay(input ? m_meterIn : m_meterOut, m_meterDecay, std::sqrt(std::max(0.0, static_cast<double>(gathered))),
                      total);
    SetDecibelLevelWithLinearFall(input ? m_meterInDB : m_meterOutDB, m_meterFall, static_cast<double>(gathered), total,
                                  m_modular->m_peakLevel);
}

void YAudioPluginModular::Processor::UpdateMeters(float inputPeak, float** outputs, int32_t frames, int32_t channels,
                                                  const YChannelPeak* known, bool leave)
{
    // A NaN peak is gathered as before; only the marker of an unmetered input is skipped.
    if (!(inputPeak < 0.0f))
        GatherMeter(true, inputPeak, frames);
    UpdateOutputMeter(outputs, frames, channels, known, leave);
}

void YAudioPluginModular::Processor::UpdateOutputMeter(float** outputs, int32_t frames, int32_t channels,
                                                       const YChannelPeak* known, bool leave)
{
    float peak = 0.0f;
    if (MeasureOutput(outputs, frames, channels, known, leave, peak))
        GatherMeter(false, peak, frames);
}

bool YAudioPluginModular::Processor::MeasureOutput(float** outputs, int32_t frames, int32_t channels,
                                                   const YChannelPeak* known, bool leave, float& peak, bool held)
{
    if (!held && (!outputs || !outputs[0]))
        return false;
    // The module's clamp measured the table it was handed: only its width and length are to be
    // checked.
    if (known && known->count == channels && known->frames == frames)
    {
        // The module's own peak stays as it is until its next block, after the next entry's read.
        peak = known->peak;
        if (leave)
            m_modular->m_lastPeak = known;
    }
    else
    {
        peak = TableMagnitude(outputs, frames, channels);
        if (leave)
        {
            YChannelPeak& measured = m_modular->m_measuredPeak;
            measured.Set(outputs, channels, frames, peak);
            // A table too wide to keep is measured again by its reader.
            if (measured.count == channels)
                m_modular->m_lastPeak = &measured;
        }
    }
    return true;
}

template <bool Pair>
bool YAudioPluginModular::Processor::Process(RouteBuffers& entry, float** inputs, int32_t frames,
                                             int32_t channels, int32_t stride, bool swappedTables, bool metersOn)
{
    YAudioPlugin& child = *m_plugin;
    const bool swapped = Pair && swappedTables;
    float** const routedInput = entry.inputChannels.empty() ? nullptr : entry.inputChannels.data();
    float** const routedOutput = entry.outputChannels.data();
    // The entry before passed its input on unwritten: that is this entry's output table, which
    // this block reads, writing the input table nothing else reads.
    float** const inputTable = swapped ? routedOutput : routedInput;
    float** const outputTable = swapped ? routedInput : routedOutput;

    const bool bypassed = child.m_bypass.IsOn();
    const bool metered = !bypassed && metersOn;
    const uint8_t seen = metered ? SeenSides() : 0;
    // Taken before the block: a write while it runs ends the rest it finds.
    const uint32_t writes = child.GetValueWrites();
    m_restFrames = 0;
    // Only the entry right after the one that measured may take its peak: the input side's is
    // taken before the module may overwrite its input.
    const YChannelPeak* const lastPeak = m_modular->m_lastPeak;
    m_modular->m_lastPeak = nullptr;
    float inputPeak = -1.0f;
    const YChannelPeak* clampedInput = nullptr;
    // An entry with its own pair of tables has both (either is the input table).
    if (metered && (entry.ownPairTables || (inputTable && inputTable[0])))
    {
        // The peak left by the entry before is over its output table's channels, in this
        // sub-block: it holds where the routing made that table this entry's input, or where the
        // host's channels make them the same. A module's own clamp peak over the pair it reads
        // (not one measured here) also tells the module its input is clamped.
        if (lastPeak && (entry.readsPrevious || lastPeak->Matches(inputTable, frames, channels)))
        {
            inputPeak = lastPeak->peak;
            if (channels == 2 && lastPeak != &m_modular->m_measuredPeak)
                clampedInput = lastPeak;
        }
        else
            inputPeak = TableMagnitude(inputTable, frames, channels);
    }
    // What the entry's output table is to hold, once the block ran: the table the next entries
    // read, or the input itself where this entry passed it on.
    float** written = routedOutput;
    bool passedOn = false;
    if (bypassed && m_dwb)
    {
        // Skipped: the column carries this block's input on, delayed by the latency the routing
        // counts for the module, never the previous block's output.
        child.PassSkippedBlock(inputTable, outputTable, frames);
        if (swapped)
            CopyBack(entry, frames, channels);
    }
    else
    {
        const uint32_t failures = child.m_failedSubBlocks;
        m_modular->m_runningHolder = this;
        YCatchAll::Run("YAudioPluginModular::Processor::Process plugin", [&] {
            child.m_clampedInput = clampedInput;
            // The input side's meters gather before the block: the peak is in hand, and they
            // still come before the output side's.
            if (!(inputPeak < 0.0f) && (seen & kInputMetersRead))
                GatherSide(true, inputPeak, frames);
            // A pass may leave its output where the next entry reads the input instead, or where
            // the input already is what this entry's output table is to hold.
            const bool mayLeave = Pair && clampedInput;
            if (Pair)
                child.m_mayLeaveOutput = mayLeave;
            // A module always has its parent: the module road is tried first, as the plain
            // ProcessBlock would.
            if (!child.ProcessModuleBlock(inputTable, outputTable, frames, m_modular->GetTransport()))
                child.ProcessBlock(inputTable, outputTable, frames, m_modular->GetTransport(), child.GetBlockLayout());
            if (child.m_restFound && child.m_failedSubBlocks == failures && !m_mute &&
                (m_feedbackChannel < 0 || m_feedbackChannel >= kSendChannelCount))
            {
                m_restFrames = child.m_effectiveBlockSize;
                m_restWrites = writes;
            }
            bool left = false;
            if (mayLeave)
            {
                left = child.m_leftOutput;
                child.m_mayLeaveOutput = false;
                child.m_leftOutput = false;
            }
            // The module's output clamp measured the outputs, unless they are written again here.
            const YChannelPeak* clamped = &child.m_outputPeak;
            if (child.m_failedSubBlocks != failures || m_mute)
            {
                Silence(entry, frames, channels);
                clamped = nullptr;
            }
            else if (swapped)
            {
                if (!left)
                    CopyBack(entry, frames, channels);
            }
            else if (left)
            {
                written = inputTable;
                passedOn = true;
            }
            float peak = 0.0f;
            if (metered && MeasureOutput(written, frames, channels, clamped, true, peak, entry.ownPairTables) &&
                (seen & kOutputMetersRead))
                GatherSide(false, peak, frames);
        });
        m_modular->m_runningHolder = nullptr;
        Send(written, frames, channels);
    }
    if (entry.alignment)
        m_modular->AlignColumns(*entry.alignment, inputs, frames, channels, stride);
    return passedOn;
}

// The host may hand other buffers every block: the entries naming host channels follow, by the
// plan's list of them for the block's layout, all at once before any entry runs (an entry's
// tables are only ever read by its own block).
inline void YAudioPluginModular::PointHostChannels(const RoutingPlan& plan, float** inputs, float** outputs,
                                                   int32_t channels, int32_t stride) noexcept
{
    if (channels != plan.hostSlotChannels || stride != plan.hostSlotStride) [[unlikely]]
    {
        FollowHostChannels(plan, inputs, outputs, channels, stride);
        return;
    }
    if (inputs)
        for (const RoutingPlan::HostPoint& point : plan.hostInputPoints)
            *point.slot = inputs[point.host];
    for (const RoutingPlan::HostPoint& point : plan.hostOutputPoints)
        *point.slot = outputs[point.host];
}

// Another layout than the plan's lists are for: each entry naming host channels follows it.
[[gnu::noinline]] void YAudioPluginModular::FollowHostChannels(const RoutingPlan& plan, float** inputs,
                                                               float** outputs, int32_t channels,
                                                               int32_t stride) noexcept
{
    for (int32_t i = 0; i < plan.orderCount; ++i)
    {
        RouteBuffers& entry = *plan.entries[static_cast<std::size_t>(i)];
        if (entry.hostChannels)
            entry.processor->FollowHostChannels(entry, inputs, outputs, channels, stride);
    }
}

bool YAudioPluginModular::Processor::PassResting(RouteBuffers& entry, float** inputs, int32_t frames,
                                                 int32_t channels, int32_t stride, bool swappedTables,
                                                 bool metersOn) noexcept
{
    YAudioPlugin& child = *m_plugin;
    // Values changed for the module ramp as while its blocks run.
    child.NoteRestingBlock();
    float** const routedInput = entry.inputChannels.empty() ? nullptr : entry.inputChannels.data();
    float** const routedOutput = entry.outputChannels.data();
    // Where the entry before passed its input on, that input is in this entry's output table.
    float** const inputTable = swappedTables ? routedOutput : routedInput;
    // An entry whose pair of tables the routing set and no host channel rewrites has both (either
    // is the input table).
    if (!entry.ownPairTables &&
        (!inputTable || !inputTable[0] || !inputTable[1] || !routedOutput[0] || !routedOutput[1]))
    {
        m_restFrames = 0;
        return false;
    }
    // The sides whose meters are read, from one look at the readers.
    const uint8_t seen = metersOn ? SeenSides() : 0;
    const YChannelPeak* const lastPeak = m_modular->m_lastPeak;
    // The peak the entry before left over this input, and what the module's block takes for a
    // clamped input: another module's clamp peak over it.
    const bool known = lastPeak && (entry.readsPrevious || lastPeak->Matches(inputTable, frames, channels));
    const bool clamped = known && lastPeak != &m_modular->m_measuredPeak;
    if (seen & kInputMetersRead)
        GatherSide(true, known ? lastPeak->peak : TableMagnitude(inputTable, frames, channels), frames);
    bool passedOn = false;
    float peak = 0.0f;
    if (!clamped)
    {
        // The module's clamp, with the peak it leaves for the next entry.
        peak = YKernels::ClampTwo(routedOutput[0], routedOutput[1], inputTable[0], inputTable[1], frames,
                                  YAudioPlugin::kOutputLimit);
        child.m_outputPeak.SetPair(routedOutput[0], routedOutput[1], frames, peak);
        m_modular->m_lastPeak = metersOn ? &child.m_outputPeak : nullptr;
    }
    else
    {
        // Copied as it is (or left where it is, the next entry reading this input where it is, as
        // after an unchanged pass); the peak goes on with the table that holds it.
        peak = lastPeak->peak;
        float* const* held = routedOutput;
        if (entry.passesBack && !swappedTables)
        {
            passedOn = true;
            held = inputTable;
        }
        else
        {
            for (int32_t k = 0; k < 2; ++k)
                if (inputTable[k] != routedOutput[k])
                    YVec::Copy(inputTable[k], routedOutput[k], frames);
        }
        child.m_outputPeak.SetPair(held[0], held[1], frames, peak);
        m_modular->m_lastPeak = &child.m_outputPeak;
    }
    if (seen & kOutputMetersRead)
        GatherSide(false, peak, frames);
    if (entry.alignment)
        m_modular->AlignColumns(*entry.alignment, inputs, frames, channels, stride);
    return passedOn;
}

// Only an entry that ran with its tables swapped and wrote its input table takes it.
[[gnu::noinline]] void YAudioPluginModular::Processor::CopyBack(RouteBuffers& entry, int32_t frames, int32_t channels)
{
    for (int32_t k = 0; k < channels; ++k)
    {
        const float* src = entry.inputChannels[static_cast<std::size_t>(k)];
        float* dst = entry.outputChannels[static_cast<std::size_t>(k)];
        if (src && dst && src != dst)
            YVec::Copy(src, dst, frames);
    }
}

// Out of the grid's expanded entry road: only the entries at the host's side take it.
[[gnu::noinline]] void YAudioPluginModular::Processor::FollowHostChannels(RouteBuffers& entry, float** inputs,
                                                                          float** outputs, int32_t channels,
                                                                          int32_t stride) noexcept
{
    if (entry.hostInputs && inputs)
    {
        float** table = entry.inputChannels.data();
        const int32_t* host = entry.inputHostChannel.data();
        for (int32_t i = 0; i < m_routedInputCount; ++i, table += stride, host += stride)
        {
            if (host[0] < 0)
                continue;
            if (channels == 1)
            {
                table[0] = inputs[host[0]];
                table[1] = inputs[host[0]];
                continue;
            }
            for (int32_t k = 0; k < channels; ++k)
                table[k] = inputs[host[k]];
        }
    }
    if (entry.hostOutputs)
    {
        float** table = entry.outputChannels.data();
        const int32_t* host = entry.outputHostChannel.data();
        for (int32_t o = 0; o < m_routedOutputCount; ++o, table += stride, host += stride)
        {
            if (host[0] < 0)
                continue;
            for (int32_t k = 0; k < channels; ++k)
                table[k] = outputs[host[k]];
        }
    }
}

[[gnu::noinline]] void YAudioPluginModular::Processor::Silence(RouteBuffers& entry, int32_t frames, int32_t channels)
{
    for (int32_t o = 0; o < m_routedOutputCount; ++o)
        for (int32_t k = 0; k < channels; ++k)
            if (float* dst = entry.outputChannels[static_cast<std::size_t>(o * m_modular->m_busStride + k)])
                YVec::Zero(dst, frames);
}

void YAudioPluginModular::Processor::Send(float* const* outputs, int32_t frames, int32_t channels)
{
    if (m_feedbackChannel < 0 || m_feedbackChannel >= kSendChannelCount || m_routedOutputCount < 1)
        return;
    YAudioPluginModular& owner = m_modular->GetSendOwner();
    owner.m_sendsHeld = true;
    YSendChannel& send = owner.m_sendChannels[static_cast<std::size_t>(m_feedbackChannel)];
    const bool fresh = send.Configure(frames, channels);
    const float gain = static_cast<float>(m_feedbackGain);
    YAnalyzerTap& tap = m_modular->GetSharedSettings().analyzerTaps[m_feedbackChannel];
    for (int32_t k = 0; k < channels && k < YAnalyzerTap::kMaxChannels; ++k)
    {
        const float* src = outputs[k];
        float* dst = send.buffers[static_cast<std::size_t>(k)].Data();
        if (!src)
            continue;
        if (fresh)
            YVec::MultiplyConstant(src, gain, dst, frames);
        else
            YKernels::AddScaled(dst, src, frames, gain);
        tap.channels[k] = dst;
    }
    tap.count = send.frameCount;
}

[[gnu::noinline]] void YAudioPluginModular::AlignColumns(ColumnAlignment& alignment, float** inputs, int32_t frames,
                                                        int32_t channels, int32_t stride, YBypassRing* recordLines,
                                                        int32_t lineChannels, std::vector<ColumnSlot>* buffers)
{
    const int32_t columns = std::min(m_columnCount, static_cast<int32_t>(alignment.delay.size()));
    for (int32_t c = 0; c < columns; ++c)
    {
        const std::size_t at = static_cast<std::size_t>(c);
        std::vector<float*>& pointers = alignment.buffers[at];
        if (pointers.empty() || !pointers[0] || alignment.delay[at] <= 0)
            continue;
        // A delay rewrites the column's buffers: a peak measured on them no longer holds.
        m_lastPeak = nullptr;
        const int32_t lineCount = recordLines ? lineChannels : static_cast<int32_t>(alignment.lines[at].size());
        const int32_t count = std::min({channels, static_cast<int32_t>(pointers.size()), lineCount});
        const int32_t bus = alignment.hostBus[at];
        for (int32_t k = 0; k < count; ++k)
        {
            float* buffer = pointers[static_cast<std::size_t>(k)];
            if (buffers)
            {
                // The record's own set: the same buffer of the column's slot.
                const std::size_t slot = static_cast<std::size_t>(c * m_slotsPerColumn + k);
                YFloatArray* own = slot < buffers->size() ? &(*buffers)[slot].buffers[alignment.buffer[at] & 1] : nullptr;
                buffer = own && own->Count() >= frames ? own->Data() : nullptr;
            }
            YBypassRing* line = recordLines ? &recordLines[c * lineChannels + k] : &alignment.lines[at][static_cast<std::size_t>(k)];
            if (!buffer || line->Capacity() <= 0)
                continue;
            if (bus >= 0)
            {
                const float* source = inputs ? inputs[static_cast<std::ptrdiff_t>(bus) * stride + k] : nullptr;
                if (source)
                    YVec::Copy(source, buffer, frames);
                else
                    YVec::Zero(buffer, frames);
            }
            line->Delay(buffer, buffer, frames);
        }
    }
}
