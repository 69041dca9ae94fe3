#include "plugins/modular/YAudioPluginModular.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YTryLock.h"
#include "kernels/YKernels.h"
#include "platform/primitives/YVec.h"
#include "plugins/modular/YAudioPluginModularProcessor.h"
#include "plugins/modular/YAudioPluginModularRoute.h"
#include "plugins/modular/YModuleStateSnapshot.h"
#include "plugins/modular/detail/YModularBuses.h"
#include "plugins/modular/detail/YModularParts.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>

using namespace YModularBuses;

namespace
{

/// A modular plug-in's record nested in another's, released with its own sub-records.
void ReleaseNestedRecord(YStateSubRecord& record) noexcept
{
    YAudioPluginModular::ReleaseStateRecord(&record);
}

/// The kinds of record: a modular plug-in's own, and the head a module without a state record
/// of its own gets.
constexpr YStateRecordKind kModularRecordKind{&ReleaseNestedRecord};
constexpr YStateRecordKind kDefaultSubRecordKind{};

constexpr int64_t kHeadBytes = static_cast<int64_t>(sizeof(YModuleStateSnapshot));
constexpr int64_t kLeastSubRecord = static_cast<int64_t>(sizeof(YStateSubRecord));

/// Every part of a record starts on 8 bytes, so that the pointers of its head are aligned.
constexpr int64_t Align(int64_t bytes) noexcept
{
    return (bytes + 7) & ~int64_t{7};
}

/// Channel tables of the state road longer than this are not handled.
constexpr int32_t kMaxStatePointers = 512;

} // namespace

int32_t YAudioPluginModular::StateSize(void* record)
{
    return YCatchAll::Run("YAudioPluginModular::StateSize", 0, [&]() -> int32_t {
        const int32_t count = GetProcessorCount();
        const auto moduleOf = [this](int32_t i) -> YAudioPlugin* {
            YChildPlugin* processor = GetProcessor(i);
            return processor ? processor->m_plugin.get() : nullptr;
        };
        int64_t size = Align(kHeadBytes + 4 * static_cast<int64_t>(count));
        for (int32_t i = 0; i < count; ++i)
        {
            YAudioPlugin* module = moduleOf(i);
            size += Align(std::max<int64_t>(kLeastSubRecord, module ? module->StateSize(nullptr) : 0));
        }
        // What a sub-record of its own needs: the module's size asked without a record. A module
        // without one gets the default sub-record, which reads nothing of the module.
        const auto ownRecord = [](YAudioPlugin* module) { return module && module->StateSize(nullptr) >= kLeastSubRecord; };
        if (!record)
            return static_cast<int32_t>(size);

        std::byte* const base = static_cast<std::byte*>(record);
        auto* state = new (record) YModuleStateSnapshot();
        state->head.kind = &kModularRecordKind;
        state->head.owner = this;
        state->routingGeneration = GetRoutingGeneration();
        state->processorCount = count;
        state->offsets = reinterpret_cast<int32_t*>(base + kHeadBytes);
        auto buffers = std::make_unique<StateBuffers>();
        LayOutStateBuffers(*buffers);

        int64_t offset = Align(kHeadBytes + 4 * static_cast<int64_t>(count));
        for (int32_t i = 0; i < count; ++i)
        {
            state->offsets[i] = static_cast<int32_t>(offset);
            YAudioPlugin* module = moduleOf(i);
            if (!ownRecord(module))
            {
                new (base + offset) YStateSubRecord{&kDefaultSubRecordKind, {0, 0}, module, 0};
                state->laidOutCount = i + 1;
                offset += kLeastSubRecord;
                continue;
            }
            // The module lays its part out beside its blocks, which go on (a block that meets the
            // lock runs without its scheduled events, which reach the next one): its event lock
            // keeps out the set-ups and loads that change what the layout reads. Held elsewhere
            // (one of them runs, or a block takes its events), the record is stale from the start.
            const YTryLock events(module->GetEventLock());
            if (!events.Held())
            {
                state->routingGeneration -= 1;
                break;
            }
            int64_t bytes = module->StateSize(base + offset);
            if (bytes < kLeastSubRecord)
            {
                new (base + offset) YStateSubRecord{&kDefaultSubRecordKind, {0, 0}, nullptr, 0};
                bytes = kLeastSubRecord;
            }
            reinterpret_cast<YStateSubRecord*>(base + offset)->owner = module;
            state->laidOutCount = i + 1;
            offset += Align(bytes);
            if (offset > size)
            {
                // The module laid out more than it asked for.
                state->routingGeneration -= 1;
                break;
            }
        }
        state->stateBuffers = buffers.release();
        return static_cast<int32_t>(size);
    });
}

void YAudioPluginModular::ReleaseStateRecord(void* record) noexcept
{
    auto* state = static_cast<YModuleStateSnapshot*>(record);
    if (!state)
        return;
    // Every sub-record laid out ends its life by its kind; its module may be gone already.
    for (int32_t i = 0; i < std::min(state->laidOutCount, state->processorCount); ++i)
    {
        YStateSubRecord* sub = state->SubRecord(i);
        if (sub->kind && sub->kind->release)
            sub->kind->release(*sub);
        sub->kind = nullptr;
    }
    state->laidOutCount = 0;
    delete static_cast<StateBuffers*>(state->stateBuffers);
    state->stateBuffers = nullptr;
}

int32_t YAudioPluginModular::ProcessVoice(double value, void* record, float** inputs, float** outputs,
                                          int32_t frames, bool ownBuffers)
{
    auto* state = static_cast<YModuleStateSnapshot*>(record);
    if (!state || state->routingGeneration != GetRoutingGeneration() || state->processorCount != m_plan->orderCount ||
        !state->stateBuffers)
        return 3;
    if (!outputs || frames <= 0)
        return 0;
    StartBlockValues();
    NoteMeterReaders();
    if (ownBuffers)
    {
        auto* buffers = static_cast<StateBuffers*>(state->stateBuffers);
        if (!buffers)
            return 3;
        // Sized when the record was laid out; a set-up since then may ask for longer buffers.
        SizeColumnBuffers(buffers->columns, m_columnCount, std::max(2, m_channelCount), m_busStride, m_columnLength);
    }
    StateBuffers& own = *static_cast<StateBuffers*>(state->stateBuffers);
    const int32_t factor = m_oversampler ? m_oversampler->Factor() : 1;
    if (factor >= 2)
    {
        // Laid out for another oversampling: not handled, as a record of another routing.
        if (own.oversampledFactor != factor || own.oversampledProcessed != m_processedChannelCount)
            return 3;
        return ProcessStateOversampled(value, *state, inputs, outputs, frames, ownBuffers);
    }
    int32_t result = 0;
    RunInParts(inputs, outputs, frames, [&](float** in, float** out, int32_t n) {
        result = ProcessStateGrid(value, *state, in, out, n, ownBuffers);
        return result != 3;
    });
    return result;
}

int32_t YAudioPluginModular::ProcessStateOversampled(double value, YModuleStateSnapshot& record, float** inputs,
                                                     float** outputs, int32_t frames, bool ownBuffers)
{
    StateBuffers& own = *static_cast<StateBuffers*>(record.stateBuffers);
    YOversampler& oversampler = *m_oversampler;
    const int32_t factor = own.oversampledFactor;
    const int32_t processed = own.oversampledProcessed;
    const int32_t stride = m_busStride;
    const int32_t inBuses = inputs ? m_inputBusCount : 0;
    const int32_t outBuses = m_outputBusCount;
    const int32_t buses = std::max(inBuses, outBuses);
    if (stride * buses > kMaxStatePointers || processed > stride)
        return 3;
    float* upIn[kMaxStatePointers] = {};
    float* upOut[kMaxStatePointers] = {};
    int32_t result = 0;
    // As the plug-in's own oversampled blocks: every (bus, channel) up, the grid at the higher
    // rate, then down into the outputs and held to the output ceiling.
    for (int32_t at = 0; at < frames && result != 3; at += own.oversampledFrames)
    {
        const int32_t n = std::min(own.oversampledFrames, frames - at);
        for (int32_t b = 0; b < buses; ++b)
            for (int32_t c = 0; c < processed; ++c)
            {
                const int32_t index = b * processed + c;
                if (index >= own.oversampledCount)
                    continue;
                YOversamplerChannel& channel = own.oversampled[index];
                const int32_t slot = b * stride + c;
                if (inBuses > 0)
                {
                    const float* source = b < inBuses && inputs[slot] ? inputs[slot] + at : nullptr;
                    oversampler.Upsample(channel, source, n);
                }
                else
                {
                    oversampler.PrepareOutput(channel, n);
                }
                upIn[slot] = inBuses > 0 ? channel.m_input.Data() : nullptr;
                upOut[slot] = channel.m_output.Data();
            }
        RunInParts(inBuses > 0 ? upIn : nullptr, upOut, n * factor, [&](float** in, float** out, int32_t part) {
            result = ProcessStateGrid(value, record, in, out, part, ownBuffers);
            return result != 3;
        });
        if (result == 3)
            break;
        const double ceiling = GetOutputCeiling();
        for (int32_t b = 0; b < outBuses; ++b)
            for (int32_t c = 0; c < processed; ++c)
            {
                const int32_t index = b * processed + c;
                float* out = outputs[static_cast<std::ptrdiff_t>(b) * stride + c];
                if (index >= own.oversampledCount || !out)
                    continue;
                oversampler.Downsample(own.oversampled[index], out + at, n, false);
                if (ceiling >= 0.0 && b == 0)
                    YKernels::Clamp(out + at, out + at, n, static_cast<float>(-ceiling), static_cast<float>(ceiling));
            }
    }
    return result;
}

int32_t YAudioPluginModular::ProcessStateGrid(double value, YModuleStateSnapshot& record, float** inputs,
                                              float** outputs, int32_t frames, bool ownBuffers)
{
    const int32_t channels = std::max(1, m_activeChannelCount);
    const int32_t stride = m_busStride;
    const int32_t outputBuses = std::min(m_outputBusCount, kMaxOutputBuses);
    const int32_t inputBuses = inputs ? m_inputBusCount : 0;
    if (m_plan->orderCount == 0)
    {
        for (int32_t b = 0; b < outputBuses; ++b)
        {
            if (b < inputBuses)
                PutBus(inputs, b, outputs, b, channels, stride, frames, false);
            else
                ZeroBus(outputs, b, channels, stride, frames);
        }
        return 0;
    }
    RestartSends();
    bool written[kMaxOutputBuses] = {};
    if (inputBuses >= 1 && outputBuses >= 1 && IsColumnPassThrough(0))
    {
        PutBus(inputs, 0, outputs, 0, channels, stride, frames, false);
        written[0] = true;
    }
    StateBuffers& own = *static_cast<StateBuffers*>(record.stateBuffers);
    std::vector<ColumnSlot>* buffers = ownBuffers ? &own.columns : &m_columnBuffers;
    for (int32_t i = 0; i < m_plan->orderCount; ++i)
    {
        const std::size_t at = static_cast<std::size_t>(i);
        RouteBuffers& entry = *m_plan->entries[at];
        const int32_t result = entry.processor->ProcessState(entry, value, *record.SubRecord(i), inputs, outputs,
                                                             frames, channels, stride, buffers, ownBuffers);
        if (result == 3)
            return 3;
        // The row's columns are delayed by the record's own lines, as the plug-in's blocks delay
        // them by the plug-in's.
        if (entry.alignment && at < own.lines.size() && !own.lines[at].empty())
            AlignColumns(*entry.alignment, inputs, frames, channels, stride, own.lines[at].data(), own.channels,
                         ownBuffers ? buffers : nullptr);
    }
    if (m_plan->hasLatency)
        written[0] = false;
    if (m_plan->directOutput)
        written[0] = true;
    AssembleOutputs(inputs, outputs, frames, *buffers, written, false);
    return 0;
}

void YAudioPluginModular::LayOutStateBuffers(StateBuffers& buffers)
{
    const int32_t factor = m_oversampler ? m_oversampler->Factor() : 1;
    if (factor >= 2)
    {
        const int32_t processed = m_processedChannelCount;
        buffers.oversampledFactor = factor;
        buffers.oversampledProcessed = processed;
        buffers.oversampledFrames = std::max(1, m_hostMaxBlockSize);
        buffers.oversampledCount = std::max(m_inputBusCount, m_outputBusCount) * processed;
        buffers.oversampled = std::make_unique<YOversamplerChannel[]>(static_cast<std::size_t>(buffers.oversampledCount));
        for (int32_t i = 0; i < buffers.oversampledCount; ++i)
        {
            m_oversampler->Reserve(buffers.oversampled[i], buffers.oversampledFrames);
            m_oversampler->ResetChannel(buffers.oversampled[i]);
        }
    }
    SizeColumnBuffers(buffers.columns, m_columnCount, std::max(2, m_channelCount), m_busStride, m_columnLength);
    const int32_t channels = std::max(1, m_activeChannelCount);
    buffers.channels = channels;
    buffers.lines.resize(static_cast<std::size_t>(m_plan->orderCount));
    for (int32_t i = 0; i < m_plan->orderCount; ++i)
    {
        const ColumnAlignment* alignment = m_plan->entries[static_cast<std::size_t>(i)]->alignment;
        std::vector<YBypassRing>& lines = buffers.lines[static_cast<std::size_t>(i)];
        if (!alignment)
            continue;
        lines.resize(static_cast<std::size_t>(m_columnCount * channels));
        const int32_t columns = std::min(m_columnCount, static_cast<int32_t>(alignment->delay.size()));
        for (int32_t c = 0; c < columns; ++c)
        {
            const int32_t delay = alignment->delay[static_cast<std::size_t>(c)];
            if (delay <= 0 || alignment->buffers[static_cast<std::size_t>(c)].empty())
                continue;
            // Starts from silence, as the plug-in's own lines do after a changed delay; a moved
            // delay makes the record stale, so no room is kept above it.
            for (int32_t k = 0; k < channels; ++k)
            {
                YBypassRing& line = lines[static_cast<std::size_t>(c * channels + k)];
                line.Reserve(delay);
                line.SetLength(delay);
            }
        }
    }
}

void YAudioPluginModular::StateNotify(int32_t argument)
{
    for (int32_t i = 0; i < m_plan->orderCount; ++i)
        if (YAudioPlugin* module = m_plan->entries[static_cast<std::size_t>(i)]->processor->m_plugin.get())
            module->StateNotify(argument);
}

bool YAudioPluginModular::AcceptsNote(int32_t index, const YMIDINoteEvent& note)
{
    if (index < 0 || index >= m_plan->orderCount)
        return false;
    Processor* processor = m_plan->entries[static_cast<std::size_t>(index)]->processor;
    return processor && processor->AcceptsNote(note);
}

int32_t YAudioPluginModular::Processor::ProcessState(RouteBuffers& entry, double value, YStateSubRecord& sub,
                                                     float** inputs, float** outputs, int32_t frames,
                                                     int32_t channels, int32_t stride,
                                                     std::vector<ColumnSlot>* buffers, bool ownBuffers)
{
    YAudioPlugin& module = *m_plugin;
    const std::size_t inputSlots = static_cast<std::size_t>(std::max(0, m_routedInputCount) * stride);
    const std::size_t outputSlots = static_cast<std::size_t>(std::max(0, m_routedOutputCount) * stride);
    if (inputSlots > kMaxStatePointers || outputSlots > kMaxStatePointers || inputSlots > entry.inputChannels.size() ||
        outputSlots > entry.outputChannels.size() || stride < 2)
        return 3;
    // The entry's tables stay as routed: the record's block works on copies of them.
    float* in[kMaxStatePointers];
    float* out[kMaxStatePointers];
    std::copy_n(entry.inputChannels.data(), inputSlots, in);
    std::copy_n(entry.outputChannels.data(), outputSlots, out);

    const int32_t slotsPerColumn = m_modular->m_slotsPerColumn;
    const auto columnBuffer = [&](int32_t firstSlot, int32_t buffer, int32_t k) -> float* {
        if (!buffers || buffer < 0 || buffer > 1)
            return nullptr;
        const std::size_t slot = static_cast<std::size_t>((firstSlot / stride) * slotsPerColumn + k);
        if (slot >= buffers->size())
            return nullptr;
        YFloatArray& samples = (*buffers)[slot].buffers[buffer];
        return samples.Count() >= frames ? samples.Data() : nullptr;
    };
    // One table's entries: host channels as given now, column buffers of the record (with
    // ownBuffers), and a one-channel plug-in's second channel repeating the first.
    const auto resolve = [&](float** table, float** host, const std::vector<int32_t>& hostChannel,
                             const std::vector<int32_t>& column, const std::vector<int32_t>& buffer, int32_t count) {
        for (int32_t i = 0; i < count; ++i)
        {
            const int32_t at = i * stride;
            const int32_t h = hostChannel[static_cast<std::size_t>(at)];
            if (h >= 0)
            {
                if (channels == 1)
                {
                    table[at] = host ? host[h] : nullptr;
                    table[at + 1] = table[at];
                    continue;
                }
                for (int32_t k = 0; k < channels; ++k)
                {
                    const int32_t hk = hostChannel[static_cast<std::size_t>(at + k)];
                    table[at + k] = host && hk >= 0 ? host[hk] : nullptr;
                }
                continue;
            }
            if (ownBuffers)
            {
                const int32_t first = column[static_cast<std::size_t>(i)];
                const int32_t which = buffer[static_cast<std::size_t>(i)];
                for (int32_t k = 0; k < channels; ++k)
                    table[at + k] = columnBuffer(first, which, k);
            }
            if (channels == 1)
                table[at + 1] = table[at];
        }
    };
    resolve(in, inputs, entry.inputHostChannel, entry.inputSourceColumn, entry.inputSourceBuffer,
            m_routedInputCount);
    resolve(out, outputs, entry.outputHostChannel, entry.outputTargetColumn, entry.outputTargetBuffer,
            m_routedOutputCount);

    // What a module that does not run leaves: its inputs passed on (silence when muted).
    const auto copyThrough = [&] {
        for (int32_t o = 0; o < m_routedOutputCount; ++o)
            for (int32_t k = 0; k < channels; ++k)
            {
                float* dst = out[o * stride + k];
                if (!dst)
                    continue;
                const float* src = !m_mute && o < m_routedInputCount ? in[o * stride + k] : nullptr;
                if (!src)
                    YVec::Zero(dst, frames);
                else if (src != dst)
                    YVec::Copy(src, dst, frames);
            }
    };
    const auto silence = [&] {
        for (std::size_t i = 0; i < outputSlots; ++i)
            if (out[i] && static_cast<int32_t>(i % static_cast<std::size_t>(stride)) < channels)
                YVec::Zero(out[i], frames);
    };

    const bool bypassed = module.m_bypass.IsOn();
    if (bypassed && m_dwb)
    {
        // Skipped: the column carries the input on, not what it held before; nothing is metered
        // or sent.
        copyThrough();
        return 1;
    }
    // As on the plug-in's own road: the meters see what the module is handed and what leaves it,
    // and the send carries what leaves it.
    const int32_t result = YCatchAll::Run("YAudioPluginModular::Processor::Process plugin", 3, [&]() -> int32_t {
        const bool metered = !bypassed && MetersOn();
        const float inputPeak = metered && m_routedInputCount > 0 ? InputPeak(in, frames, channels) : -1.0f;
        int32_t done = 0;
        if (!sub.participates)
        {
            copyThrough();
        }
        else
        {
            module.UpdateTransport(m_modular->GetTransport());
            if (bypassed)
            {
                copyThrough();
            }
            else
            {
                const uint32_t failures = module.m_failedSubBlocks;
                module.StartBlockValues();
                done = module.ProcessVoiceLocked(value, &sub, m_routedInputCount > 0 ? in : nullptr, out, frames,
                                                 ownBuffers);
                // A failed module leaves silence, not what its buffers held from an earlier block.
                if (m_mute || module.m_failedSubBlocks != failures)
                    silence();
            }
        }
        if (metered)
            UpdateMeters(inputPeak, out, frames, channels);
        return done;
    });
    if (result != 3)
        Send(out, frames, channels);
    return result;
}
