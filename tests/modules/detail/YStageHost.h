#pragma once

#include "foundation/text/YString.h"
#include "plugin/YAudioPlugin.h"
#include "tests/plugin/detail/YRecordingAdapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

/// A stereo host around one effect module made by its registry factory, as a host drives a
/// plug-in: blocks through the interface, parameter values from the host by host name.
template <class Module> struct YStageHost
{
    explicit YStageHost(int32_t frames = 256, double rate = 48000.0, int32_t channels = 2) : blockFrames(frames)
    {
        YPluginCreationRecord record;
        record.name = YString("Module Test");
        module = static_cast<Module*>(Module::Create(record));
        adapter.AttachPlugin(module, YString("Host"));
        adapter.SetSampleRate(rate);
        adapter.SetChannelCounts(channels, channels);
        adapter.SetupPlugin(false);
        in.assign(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(frames), 0.0f));
        out = in;
    }

    /// Sets a parameter from the host by its host name to a value in the parameter's own units.
    template <class Parameter> void Set(const char* hostName, Parameter& parameter, double value)
    {
        const int32_t index = module->LookupParameterName(YString(hostName));
        ASSERT_GE(index, 0) << hostName;
        module->SetParameterFromHost(0, index, parameter.GetValueObject()->ToNormalized(value));
    }
    /// Selects item index of a list parameter from the host by its host name.
    void Choose(const char* hostName, int32_t index, int32_t count)
    {
        const int32_t at = module->LookupParameterName(YString(hostName));
        ASSERT_GE(at, 0) << hostName;
        module->SetParameterFromHost(0, at, static_cast<double>(index) / (count - 1));
    }
    /// Sets a switch from the host by its host name.
    void Switch(const char* hostName, bool on)
    {
        const int32_t index = module->LookupParameterName(YString(hostName));
        ASSERT_GE(index, 0) << hostName;
        module->SetParameterFromHost(0, index, on ? 1.0 : 0.0);
    }

    /// One block of the current inputs. The pointer tables hold a slot for every channel of two
    /// buses of at least two channels, as the host's layout is read; slots beyond the channels
    /// point at spare blocks.
    void Run()
    {
        const std::size_t slots = 2 * std::max<std::size_t>(in.size(), 2);
        if (inputs.size() != slots)
        {
            spare.resize(2 * slots, std::vector<float>(static_cast<std::size_t>(blockFrames), 0.0f));
            inputs.resize(slots);
            outputs.resize(slots);
        }
        for (std::size_t c = 0; c < slots; ++c)
        {
            inputs[c] = c < in.size() ? in[c].data() : spare[c].data();
            outputs[c] = c < out.size() ? out[c].data() : spare[slots + c].data();
        }
        adapter.ProcessAudio(inputs.data(), outputs.data(), blockFrames);
    }
    /// Runs blocks until the parameters set since the last call have settled, then one more.
    void Settle(int32_t blocks = 3)
    {
        for (int32_t b = 0; b < blocks; ++b)
            Run();
    }
    /// Fills channel c with a constant.
    void Fill(std::size_t c, float value) { in[c].assign(static_cast<std::size_t>(blockFrames), value); }

    YRecordingAdapter adapter;
    Module* module = nullptr;
    int32_t blockFrames;
    std::vector<std::vector<float>> in;
    std::vector<std::vector<float>> out;
    std::vector<std::vector<float>> spare;
    std::vector<float*> inputs;
    std::vector<float*> outputs;
};

/// A text as 8-bit characters, for messages.
template <class Text> std::string Narrow(const Text& text)
{
    std::string result;
    for (int32_t i = 0; i < text.Length(); ++i)
        result += static_cast<char>(text[i] < 128 ? text[i] : '?');
    return result;
}

/// The stored attribute name of a parameter key.
inline YHashedName StoredKey(const char* key)
{
    YString name(YString::FromLiteral("#"));
    name.Append(YString(key));
    return YHashedName(name);
}

/// The host index of the plug-in's parameter whose host name ends with the text, or -1.
inline int32_t HostIndexEndingWith(YAudioPlugin& plugin, const std::string& ending)
{
    for (int32_t i = 0; i < plugin.GetRecordCount(); ++i)
    {
        const std::string name = Narrow(plugin.GetParameterName(i, true));
        if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            return i;
    }
    return -1;
}

/// How many samples of two equally long runs differ, and where the first of them is (the
/// length when none does).
struct YSampleDifference
{
    std::size_t count = 0;
    std::size_t first = 0;
};
inline YSampleDifference CompareSamples(const std::vector<float>& a, const std::vector<float>& b)
{
    YSampleDifference d;
    d.first = a.size();
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
        {
            ++d.count;
            d.first = std::min(d.first, i);
        }
    return d;
}

/// The host names of a plug-in's host list, for messages.
inline std::string HostNames(YAudioPlugin& plugin)
{
    std::string names;
    for (int32_t i = 0; i < plugin.GetRecordCount(); ++i)
        names += Narrow(plugin.GetParameterName(i, true)) + "; ";
    return names;
}
