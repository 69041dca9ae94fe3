#pragma once

#include "tools/render/YRenderOptions.h"

#include <cstdint>
#include <cstdio>

/// One run of brenvatica-render: the plug-in loaded, its state and settings applied, the
/// parameters listed, the input rendered in blocks into the output (latency removed, so the
/// output lines up with the input) and the figures printed: latency, realtime factor, input and
/// output peak and RMS, clipping. Failures are YExceptions with one-line messages.
class YRenderJob
{
public:
    /// bundle is the VST3 bundle to load; report receives the figures.
    YRenderJob(const YRenderOptions& options, std::string bundle, std::FILE* report);

    /// Does everything the options ask for.
    void Run();

private:
    /// Says on stderr that the input holds fewer frames than it promised, and that those held
    /// are rendered.
    void NoteCutInput(int64_t held, int64_t promised);

    YRenderOptions m_options;
    std::string m_bundle;
    std::FILE* m_report;
};
