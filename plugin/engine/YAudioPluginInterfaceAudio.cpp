#include "plugin/YAudioPluginInterface.h"

#include "foundation/core/YCatchAll.h"
#include "plugin/YAudioPlugin.h"

#include <cmath>
#include <cstring>
#include <xmmintrin.h>

namespace
{

/// MXCSR bits: flush-to-zero (15) and denormals-are-zero (6). Denormal arithmetic in filters
/// that decay towards silence would otherwise cost a hundred times the normal time.
constexpr unsigned kFlushDenormals = 0x8040;

} // namespace

void YAudioPluginInterface::ProcessAudio(float** inputs, float** outputs, int32_t frames) noexcept
{
    _mm_setcsr(_mm_getcsr() | kFlushDenormals);
    if (!outputs || !outputs[0] || !m_plugin)
        return;
    YCatchAll::Run("YAudioPluginInterface::ProcessAudio", [&] {
        YAudioPlugin& plugin = *m_plugin;
        const int32_t inputBuses = plugin.m_inputBusCount;
        if (inputBuses >= 1 && inputs)
            PrepareChannelPointers(inputs, m_inputChannelCount, inputBuses, true, frames);
        PrepareChannelPointers(outputs, m_outputChannelCount, plugin.m_outputBusCount, false, frames);

        // A host channel that starts beyond any sensible level carries garbage: it is replaced
        // by silence for the block rather than driving every filter of the chain into overflow.
        if (inputs && frames > 0)
        {
            for (int32_t b = 0; b < inputBuses; ++b)
            {
                for (int32_t c = 0; c < m_inputChannelCount; ++c)
                {
                    float* const channel = inputs[static_cast<std::ptrdiff_t>(b) * plugin.m_busStride + c];
                    if (channel && !(std::fabs(channel[0]) <= YAudioPlugin::kOutputLimit))
                        std::memset(channel, 0, sizeof(float) * static_cast<std::size_t>(frames));
                }
            }
        }

        // The plug-in's output is heard latency samples later, so it plays the music of then.
        YTransportInfo& transport = m_transport;
        if (m_reportedLatency > 0 && transport.position >= 0.0 && transport.tempo > 0.0 && plugin.m_sampleRate > 0.0)
        {
            transport.position -= m_reportedLatency * transport.tempo / (60.0 * plugin.m_sampleRate);
            if (transport.numerator < 1)
                transport.numerator = 4;
            const int64_t whole = static_cast<int64_t>(transport.position);
            transport.barStart = static_cast<double>(whole - whole % transport.numerator);
        }
        plugin.ProcessBlock(inputBuses >= 1 ? inputs : nullptr, outputs, frames, transport);
    });
}
