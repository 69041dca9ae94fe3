#include "foundation/containers/YMemoryBlock.h"
#include "foundation/format/YFormatter.h"
#include "parameters/classes/YParameterDouble.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YAudioPluginInterface.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

/// A host that ignores whatever the plug-in tells it.
class QuietHost final : public YAudioPluginInterface
{
public:
    void BeginParameterEdit(int32_t) override {}
    void SetParameterAutomated(int32_t, double) override {}
    void EndParameterEdit(int32_t) override {}
    void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
};

/// A plug-in with a typical state: 64 stored real-valued parameters, most off their defaults.
class TypicalPlugin final : public YAudioPlugin
{
public:
    TypicalPlugin() : YAudioPlugin(Record())
    {
        for (int32_t i = 0; i < 64; ++i)
        {
            auto parameter = std::make_unique<YParameterDouble>();
            YFormatter name(YString::FromLiteral("Parameter{0}"));
            name.ArgInt(i);
            parameter->Init(this, name.GetResult(), YString(), YString());
            parameter->SetNormalized((i % 8) / 8.0 + 0.01);
            m_owned.push_back(std::move(parameter));
        }
    }
    static YPluginCreationRecord Record()
    {
        YPluginCreationRecord record;
        record.name = YString("Typical Plugin");
        return record;
    }

private:
    std::vector<std::unique_ptr<YParameterDouble>> m_owned;
};

/// The chunk of a typical state, saved as the host asks for it (state.range(0): 1 for text XML).
void BM_SaveState(benchmark::State& state)
{
    YXMLNode::SetTextXMLSetting(state.range(0) != 0);
    QuietHost host;
    host.AttachPlugin(new TypicalPlugin, YString("Host"));
    host.SetSampleRate(48000.0);
    host.SetupPlugin(false);
    int64_t bytes = 0;
    for (auto _ : state)
    {
        YMemoryStream stream;
        host.SaveState(stream);
        bytes = stream.GetSize();
        benchmark::DoNotOptimize(stream.GetData());
    }
    state.counters["chunk bytes"] = static_cast<double>(bytes);
    YXMLNode::SetTextXMLSetting(false);
}
BENCHMARK(BM_SaveState)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

/// The same chunk handed back to the plug-in: read, applied under the locks, resent.
void BM_LoadState(benchmark::State& state)
{
    YXMLNode::SetTextXMLSetting(state.range(0) != 0);
    QuietHost host;
    host.AttachPlugin(new TypicalPlugin, YString("Host"));
    host.SetSampleRate(48000.0);
    host.SetupPlugin(false);
    YMemoryStream stream;
    host.SaveState(stream);
    YMemoryBlock chunk;
    chunk.Attach(const_cast<uint8_t*>(stream.GetData()), stream.GetSize());
    for (auto _ : state)
        benchmark::DoNotOptimize(host.LoadState(chunk));
    YXMLNode::SetTextXMLSetting(false);
}
BENCHMARK(BM_LoadState)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
