#pragma once

#include "tools/host/YVst3HostInstance.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class YReplacementFile;

/// A parameter the plug-in publishes for automation: its id, title and flags.
struct YRenderParameter
{
    YVst3::ParamID id = 0;
    std::string title;
    int32_t stepCount = 0;
    int32_t flags = 0;
};

/// The render tool's host of one VST3 instance: it loads the bundle, finds parameters by name,
/// reads values as the parameter's text or normalised, loads and saves state chunks, and runs
/// blocks of 32-bit samples offline with the position of each block. Every failure is a
/// YException with a one-line message. Main thread.
class YRenderHost
{
public:
    /// Loads the bundle (a "*.vst3" folder or its library) and makes one initialised instance.
    explicit YRenderHost(const std::string& bundle);
    ~YRenderHost();
    YRenderHost(const YRenderHost&) = delete;
    YRenderHost& operator=(const YRenderHost&) = delete;

    /// The automatable parameters, the bypass among them, in the plug-in's order.
    const std::vector<YRenderParameter>& Parameters() const noexcept { return m_parameters; }
    /// The parameter of a title (case ignored), else the only one whose last part after a group
    /// separator (" - " or " -> ") is that name. Throws for an unknown or an ambiguous name.
    const YRenderParameter& Find(const std::string& name) const;
    /// The normalised value of a value text: a plain number from 0 to 1 is a normalised position;
    /// anything else must be a text of the parameter (as `Text` shows it, units and spaces
    /// optional), "on"/"off" for a bypass. Throws when the parameter cannot take it.
    double Resolve(const YRenderParameter& parameter, const std::string& value) const;
    /// The parameter's text of a normalised value.
    std::string TextOf(const YRenderParameter& parameter, double normalized) const;
    /// The parameter's text of its current value.
    std::string Text(const YRenderParameter& parameter) const;
    /// The parameter's current normalised value.
    double Value(const YRenderParameter& parameter) const;
    /// The bypass parameter, or null when the plug-in has none.
    const YRenderParameter* Bypass() const noexcept;

    /// Loads a saved state chunk; throws when the file cannot be read or the plug-in refuses it.
    void LoadState(const std::string& path);
    /// Writes the current state chunk into file (opened before the render, committed by the
    /// caller); throws on failure.
    void SaveState(YReplacementFile& file, const std::string& path);

    /// Sets the instance up for channels in and out at rate with blocks of up to maxBlock frames,
    /// offline, and starts it. Throws when the plug-in takes no such layout.
    void Start(double rate, int32_t channels, int32_t maxBlock);
    /// Sends normalised values in a block without samples, as hosts flush parameter changes.
    void Apply(const std::vector<std::pair<YVst3::ParamID, double>>& values);
    /// The latency the plug-in reports, in samples.
    int32_t Latency() const;
    /// Processes one block (frames <= maxBlock) of channel pointers at a position in samples.
    void Process(float* const* inputs, float* const* outputs, int32_t frames, int64_t position);
    /// Stops processing.
    void Stop();

private:
    std::unique_ptr<YVst3HostInstance> m_instance;
    std::vector<YRenderParameter> m_parameters;
    YVst3Host::Handler m_handler;
    YVst3Host::Events m_outputEvents;
    std::vector<float*> m_inPointers;
    std::vector<float*> m_outPointers;
    int32_t m_channels = 0;
    double m_rate = 0.0;
};
