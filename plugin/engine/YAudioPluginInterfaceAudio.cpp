#include "plugin/YAudioPluginInterface.h"

#include "foundation/core/YCatchAll.h"
#include "platform/system/YFloatingPointControl.h"
#include "plugin/YAudioPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

/// Pointer slots of one direction's channel array (bus stride x buses) that a block cut into
/// pieces keeps on the stack.
constexpr int32_t kMaxSlots = 512;

/// Whether each of the buses names its first n channels.
bool NamesEveryChannel(float* const* pointers, int32_t buses, int32_t n, int32_t stride) noexcept
{
    // The usual table, one stereo bus: what the loops do for it.
    if (buses == 1 && n == 2)
        return pointers[0] && pointers[1];
    for (int32_t b = 0; b < buses; ++b)
        for (int32_t c = 0; c < n; ++c)
            if (!pointers[static_cast<std::ptrdiff_t>(b) * stride + c])
                return false;
    return true;
}

/// Whether each of the buses names its first n channels and none of them starts beyond the
/// output limit (or with a value that is not a number): the input table of the usual block,
/// which neither completing nor the garbage test would change.
bool NamesEveryCleanChannel(float* const* pointers, int32_t buses, int32_t n, int32_t stride) noexcept
{
    const auto clean = [](const float* channel) {
        return channel && std::fabs(channel[0]) <= YAudioPlugin::kOutputLimit;
    };
    // The usual table, one stereo bus: what the loops do for it.
    if (buses == 1 && n == 2)
        return clean(pointers[0]) && clean(pointers[1]);
    for (int32_t b = 0; b < buses; ++b)
        for (int32_t c = 0; c < n; ++c)
        {
            if (!clean(pointers[static_cast<std::ptrdiff_t>(b) * stride + c]))
                return false;
        }
    return true;
}

} // namespace

// Here, before its callers: the usual block (one piece) expands it in place.
[[gnu::always_inline]] inline void YAudioPluginInterface::ProcessPiece(float** inputs, float** outputs, int32_t frames, YTransportInfo& transport,
                                         const YBlockLayout& layout)
{
    YAudioPlugin& plugin = *m_plugin;
    const int32_t inputBuses = layout.inputBuses;
    const int32_t stride = layout.busStride;
    const int32_t n = layout.hostChannels;
    // The host's input pointers and samples stay the host's: the plug-in completes and
    // silences its own copy of the pointer array.
    float* ownInputs[kMaxSlots];
    const bool fed = inputs && inputBuses >= 1;
    if (fed)
    {
        const int32_t inSlots = stride * inputBuses;
        if (inSlots > kMaxSlots)
            return;
        // A few pointers: copied in place of a call (the usual stereo bus without the loop).
        if (inSlots == 2)
        {
            ownInputs[0] = inputs[0];
            ownInputs[1] = inputs[1];
        }
        else
            for (int32_t i = 0; i < inSlots; ++i)
                ownInputs[i] = inputs[i];
        inputs = ownInputs;
    }
    // The usual block: the host names every channel of every bus, none to complete, and every
    // input channel starts within the limit. Any other block takes the whole road below, which
    // leaves the usual one as it is.
    const bool usual = frames > 0 && n >= 1 && n <= stride && m_outputChannelCount >= n &&
                       NamesEveryChannel(outputs, layout.outputBuses, n, stride) &&
                       (!fed || (m_inputChannelCount >= n && NamesEveryCleanChannel(inputs, inputBuses, n, stride)));
    if (!usual)
        CompleteAndCleanChannels(fed ? inputs : nullptr, outputs, frames, layout);

    // The plug-in's output is heard latency samples later, so it plays the music of then.
    const int32_t latency = m_reportedLatency.load(std::memory_order_relaxed);
    if (latency > 0 && transport.position >= 0.0 && transport.tempo > 0.0 && plugin.m_sampleRate > 0.0)
    {
        transport.position -= latency * transport.tempo / (60.0 * plugin.m_sampleRate);
        if (transport.numerator < 1)
            transport.numerator = 4;
        transport.barStart = YTransportInfo::BarStartOf(transport.position, transport.numerator);
    }
    float** const fedInputs = inputBuses >= 1 ? inputs : nullptr;
    if (!plugin.ProcessTopBlock(fedInputs, outputs, frames, transport, layout))
        plugin.ProcessBlock(fedInputs, outputs, frames, transport, layout);
}

void YAudioPluginInterface::ProcessAudio(float** inputs, float** outputs, int32_t frames) noexcept
{
    if (m_plugin)
        ProcessAudio(inputs, outputs, frames, m_plugin->GetBlockLayout());
}

void YAudioPluginInterface::ProcessAudio(float** inputs, float** outputs, int32_t frames,
                                         const YBlockLayout& layout) noexcept
{
    // Denormal arithmetic in filters that decay towards silence would cost a hundred times the
    // normal time; the host's own mode is given back on every way out of the block.
    const YFloatingPointControl::FlushScope flush;
    if (!outputs || !outputs[0] || !m_plugin)
        return;
    m_transport.ForgetUnreachableSamplePosition();
    YCatchAll::Run("YAudioPluginInterface::ProcessAudio", [&] {
        const int32_t most = m_plugin->m_hostMaxBlockSize > 1 ? m_plugin->m_hostMaxBlockSize : 1;
        m_pieceStart = 0;
        if (frames <= most)
        {
            ProcessPiece(inputs, outputs, frames, m_transport, layout);
            return;
        }
        // A block longer than the host announced: every buffer of the road was sized for the
        // announced length at set-up, so the block goes through in pieces of that length. MIDI
        // events and automation points beyond a piece stay scheduled for the next one.
        const YAudioPlugin& plugin = *m_plugin;
        const int32_t inSlots = inputs ? layout.busStride * layout.inputBuses : 0;
        const int32_t outSlots = layout.busStride * layout.outputBuses;
        if (inSlots > kMaxSlots || outSlots > kMaxSlots)
            return;
        float* pieceIn[kMaxSlots];
        float* pieceOut[kMaxSlots];
        const YTransportInfo host = m_transport;
        const double rate = plugin.m_sampleRate;
        for (int32_t done = 0; done < frames;)
        {
            const int32_t n = frames - done < most ? frames - done : most;
            for (int32_t i = 0; i < inSlots; ++i)
                pieceIn[i] = inputs[i] ? inputs[i] + done : nullptr;
            for (int32_t i = 0; i < outSlots; ++i)
                pieceOut[i] = outputs[i] ? outputs[i] + done : nullptr;
            YTransportInfo transport = host;
            if (done > 0)
            {
                if (host.samplePosition >= 0)
                    transport.samplePosition += done;
                if (host.position >= 0.0 && host.tempo > 0.0 && rate > 0.0)
                    transport.position += done * host.tempo / (60.0 * rate);
                // The bar start follows from the position; jumps and changes belong to the first piece.
                transport.barStart = -1.0;
                transport.flags &= YTransportInfo::kPlaying;
            }
            if (!pieceOut[0])
                return;
            m_pieceStart = done;
            ProcessPiece(inputs ? pieceIn : nullptr, pieceOut, n, transport, layout);
            done += n;
        }
        m_pieceStart = 0;
    });
}

void YAudioPluginInterface::PrepareChannelPointers(float** pointers, int32_t supplied, int32_t buses, bool input,
                                                   int32_t frames)
{
    if (m_plugin)
        PrepareChannelPointers(pointers, supplied, buses, input, frames, m_plugin->GetBlockLayout());
}

void YAudioPluginInterface::PrepareChannelPointers(float** pointers, int32_t supplied, int32_t buses, bool input,
                                                   int32_t frames, const YBlockLayout& layout)
{
    if (!m_plugin || !pointers || frames < 0)
        return;
    const int32_t n = layout.hostChannels;
    const int32_t stride = layout.busStride;
    // The usual block: the host names every channel of every bus, and nothing is to complete.
    if (supplied >= n && n >= 1 && NamesEveryChannel(pointers, buses, n, stride))
        return;
    CompleteChannelPointers(pointers, supplied, buses, input, frames, layout);
}

void YAudioPluginInterface::CompleteAndCleanChannels(float** inputs, float** outputs, int32_t frames,
                                                     const YBlockLayout& layout)
{
    const int32_t inputBuses = layout.inputBuses;
    if (inputs)
        PrepareChannelPointers(inputs, m_inputChannelCount, inputBuses, true, frames, layout);
    PrepareChannelPointers(outputs, m_outputChannelCount, layout.outputBuses, false, frames, layout);

    // A host channel that starts beyond any sensible level carries garbage: the plug-in reads
    // silence in its place for the block rather than driving every filter of the chain into
    // overflow.
    if (inputs && frames > 0)
    {
        float* silence = nullptr;
        const int32_t channels = std::min(layout.hostChannels, layout.busStride);
        for (int32_t b = 0; b < inputBuses; ++b)
        {
            for (int32_t c = 0; c < channels; ++c)
            {
                float*& channel = inputs[static_cast<std::ptrdiff_t>(b) * layout.busStride + c];
                if (!channel || std::fabs(channel[0]) <= YAudioPlugin::kOutputLimit)
                    continue;
                if (!silence)
                {
                    silence = ScratchFor(true, frames);
                    std::memset(silence, 0, sizeof(float) * static_cast<std::size_t>(frames));
                }
                channel = silence;
            }
        }
    }
}
