#include "hosts/aax/YAudioPluginAAXAdapter.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YTryLock.h"
#include "plugin/YAudioPlugin.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

using namespace YAax;

namespace
{

/// Room for the channel pointers of both input sets (main and side chain) of a plug-in.
constexpr std::size_t kMaxPointers = 256;

/// A musical position truncated toward zero into 32 bits.
int32_t TruncatedQuarters(double position) noexcept
{
    if (!(position > -2147483648.0))
        return std::numeric_limits<int32_t>::min();
    if (!(position < 2147483647.0))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(position);
}

} // namespace

extern "C" void YAAXProcessCallback(RenderContext const* first, RenderContext const* end)
{
    YCatchAll::Run("YAudioPluginAAXAdapter::YAAXProcessCallback", [&] {
        for (RenderContext const* instance = first; instance && instance < end; ++instance)
        {
            RenderContext context = *instance;
            if (!context)
                continue;
            const auto* block = static_cast<void* const*>(context[YAudioPluginAAXAdapter::kFieldPrivateData]);
            if (block && *block)
                static_cast<YAudioPluginAAXAdapter*>(*block)->Process(context);
        }
    });
}

Result YAudioPluginAAXAdapter::PreparePrivateData(uint32_t field, void* block, uint32_t size)
{
    if (field == kFieldPrivateData && block && size >= sizeof(void*))
    {
        std::memset(block, 0, size);
        YAudioPluginAAXAdapter* const self = this;
        std::memcpy(block, &self, sizeof self);
    }
    return kSuccess;
}

void YAudioPluginAAXAdapter::GetPlaybackInfo()
{
    YTransportInfo& t = GetTransport();
    t = YTransportInfo();
    YCatchAll::Run("YAudioPluginAAXAdapter::GetPlaybackInfo", [&] {
        ITransport* transport = Controller() ? Controller()->Transport() : nullptr;
        if (!transport)
            return;
        int64_t samples = 0;
        if (transport->SampleLocation(&samples) == kSuccess)
            t.samplePosition = samples;
        double tempo = -1.0;
        transport->Tempo(&tempo);
        t.tempo = tempo;
        int64_t ticks = 0;
        transport->TickPosition(&ticks);
        t.position = static_cast<double>(ticks) / static_cast<double>(ITransport::kTicksPerQuarter);
        int32_t numerator = 4;
        int32_t denominator = 4;
        transport->Meter(&numerator, &denominator);
        if (numerator < 1 || denominator < 1)
            numerator = denominator = 4;
        t.numerator = numerator;
        t.denominator = denominator;
        // The bar start: the truncated position less its remainder in the bar (the remainder
        // keeps the sign, so -1.5 quarters in 4/4 start their bar at 0).
        const int32_t quarters = TruncatedQuarters(t.position);
        t.barStart = static_cast<double>(static_cast<int64_t>(quarters) - quarters % numerator);
        bool looping = false;
        int64_t loopStart = 0;
        int64_t loopEnd = 0;
        transport->LoopState(&looping, &loopStart, &loopEnd);
        if (looping)
        {
            t.loopStart = static_cast<double>(loopStart) / static_cast<double>(ITransport::kTicksPerQuarter);
            t.loopEnd = static_cast<double>(loopEnd) / static_cast<double>(ITransport::kTicksPerQuarter);
        }
        bool playing = false;
        transport->IsPlaying(&playing);
        if (playing)
            t.flags |= YTransportInfo::kPlaying;
    });
}

void YAudioPluginAAXAdapter::Process(RenderContext context)
{
    YCatchAll::Run("YAudioPluginAAXAdapter::Process", [&] {
        const auto* length = static_cast<const int32_t*>(context[kFieldBufferLength]);
        const int32_t frames = length ? *length : 0;
        if (frames < 0)
            return;
        GetPlaybackInfo();
        YAudioPlugin& plugin = *GetPlugin();
        const uint8_t features = plugin.m_config.featureFlags1;
        if (features & YPluginConfiguration::kReceivesMIDI)
            if (auto* node = static_cast<IMIDIInputNode*>(context[kFieldMIDIIn]))
                if (const MIDIBuffer* buffer = node->GetNodeBuffer(); buffer && buffer->packets)
                    for (uint32_t i = 0; i < buffer->count; ++i)
                    {
                        const MIDIPacket& packet = buffer->packets[i];
                        plugin.ScheduleMIDIEvent(static_cast<int32_t>(std::min<uint32_t>(packet.timestamp, 0x7fffffff)),
                                                 packet.data);
                    }

        // The plug-in's input table: c pointers per set, the main set and then the side chain.
        // One read of the layout for the whole block: a set-up beside it never changes it midway.
        const YBlockLayout layout = plugin.GetBlockLayout();
        const int32_t c = std::clamp<int32_t>(layout.hostChannels, 1, static_cast<int32_t>(kMaxPointers / 2));
        const int32_t sets = std::min<int32_t>(layout.inputBuses, 2);
        std::array<float*, kMaxPointers> inputs{};
        const auto* hostInputs = static_cast<float* const*>(context[kFieldAudioIn]);
        const int32_t n = std::min(m_inputChannels, c);
        if (sets >= 1 && hostInputs)
            for (int32_t k = 0; k < n; ++k)
                inputs[static_cast<std::size_t>(k)] = hostInputs[k];
        if (sets >= 2 && hostInputs && context[kFieldSideChainIn])
        {
            // The side chain follows the main channels in the host's array, with as many channels.
            const int32_t side = *static_cast<const int32_t*>(context[kFieldSideChainIn]);
            if (side >= 0 && side <= m_inputChannels)
                for (int32_t k = 0; k < n; ++k)
                    inputs[static_cast<std::size_t>(c + k)] = hostInputs[side + k];
        }
        std::array<float*, kMaxPointers> outputs{};
        if (const auto* hostOutputs = static_cast<float* const*>(context[kFieldAudioOut]))
            for (int32_t k = 0; k < std::min(m_outputChannels, c); ++k)
                outputs[static_cast<std::size_t>(k)] = hostOutputs[k];
        ProcessAudio(sets >= 1 ? inputs.data() : nullptr, outputs.data(), frames, layout);

        if (features & YPluginConfiguration::kHasArpeggiator)
            PostMIDIOutput(static_cast<IMIDIOutputNode*>(context[kFieldMIDIOut]));
    });
}

void YAudioPluginAAXAdapter::PostMIDIOutput(IMIDIOutputNode* node)
{
    // Held elsewhere, the queued packets go out with the next block.
    const YTryLock lock(m_midiOutputLock);
    if (!lock.Held())
        return;
    m_midiOutputSpill.TakeAll([this](int32_t at, const uint8_t* bytes) { QueueMIDIOutput(at, bytes); });
    if (node)
        for (const MIDIPacket& packet : m_midiOutput)
            node->PostMIDIPacket(&packet);
    // The storage stays for the next blocks: the audio road never gives memory back.
    m_midiOutput.clear();
}

void YAudioPluginAAXAdapter::GenerateMIDIEvent(int32_t offset, const uint8_t* message)
{
    if (!message)
        return;
    YCatchAll::Run("YAudioPluginAAXAdapter::GenerateMIDIEvent", [&] {
        // The output lock is only tried: while another thread holds it the packet waits in the
        // spill, which the next holder empties first, so the packets keep their order.
        const YTryLock lock(m_midiOutputLock);
        if (!lock.Held())
        {
            m_midiOutputSpill.Push(offset, message);
            return;
        }
        m_midiOutputSpill.TakeAll([this](int32_t at, const uint8_t* bytes) { QueueMIDIOutput(at, bytes); });
        QueueMIDIOutput(offset, message);
    });
}

void YAudioPluginAAXAdapter::QueueMIDIOutput(int32_t offset, const uint8_t* message)
{
    MIDIPacket packet{};
    packet.timestamp = static_cast<uint32_t>(std::max(0, offset));
    packet.length = 4;
    std::memcpy(packet.data, message, 4);
    // A full queue grows to the next power of two.
    if (m_midiOutput.size() == m_midiOutput.capacity())
        m_midiOutput.reserve(std::max<std::size_t>(16, m_midiOutput.capacity() * 2));
    m_midiOutput.push_back(packet);
}
