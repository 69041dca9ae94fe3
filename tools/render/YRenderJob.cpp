#include "tools/render/YRenderJob.h"

#include "tools/render/YLevelMeter.h"
#include "tools/render/YProgressBar.h"
#include "tools/render/YRenderError.h"
#include "tools/render/YRenderHost.h"
#include "tools/render/YReplacementFile.h"
#include "tools/render/YSoundFileReader.h"
#include "tools/render/YSoundFileWriter.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace
{

/// Files longer than this many seconds show a progress bar.
constexpr double kProgressSeconds = 10.0;

void PrintLevels(std::FILE* out, const char* label, const YLevelMeter& meter)
{
    char peak[32], rms[32];
    YLevelMeter::FormatDb(meter.Peak(), peak, sizeof peak);
    YLevelMeter::FormatDb(meter.Rms(), rms, sizeof rms);
    std::fprintf(out, "%-14s peak %s, RMS %s\n", label, peak, rms);
}

/// The samples a safety limiter held at the product's ceiling, beside the clipping line: peaks
/// flattened there are no clipping, but they are heard.
void PrintCeiling(std::FILE* out, const YLevelMeter& meter)
{
    const double ceiling = 20.0 * std::log10(static_cast<double>(YLevelMeter::kCeiling));
    if (meter.AtCeiling() == 0)
    {
        std::fprintf(out, "ceiling        none held at %.2f dBFS\n", ceiling);
        return;
    }
    const double share = 100.0 * static_cast<double>(meter.AtCeiling()) / static_cast<double>(meter.Count());
    std::fprintf(out, "ceiling        %lld output samples (%.3f %%) held at %.2f dBFS by the safety limiter\n",
                 static_cast<long long>(meter.AtCeiling()), share, ceiling);
}

} // namespace

void YRenderJob::NoteCutInput(int64_t held, int64_t promised)
{
    std::fflush(m_report);
    std::fprintf(stderr, "brenvatica-render: \"%s\" ended early: %lld of %lld frames; rendering the %lld it holds\n",
                 m_options.input.c_str(), static_cast<long long>(held), static_cast<long long>(promised),
                 static_cast<long long>(held));
}

YRenderJob::YRenderJob(const YRenderOptions& options, std::string bundle, std::FILE* report)
    : m_options(options), m_bundle(std::move(bundle)), m_report(report)
{
}

void YRenderJob::Run()
{
    // The input is opened before the plug-in loads, so a bad file fails at once.
    std::unique_ptr<YSoundFileReader> reader;
    if (m_options.Renders())
    {
        reader = std::make_unique<YSoundFileReader>(m_options.input);
        if (YSoundFileWriter::FormOfName(m_options.output) == 0)
            ThrowRenderError("cannot write \"" + m_options.output +
                             "\": the name must end in .wav, .aif, .aiff or .flac");
        // The output replaces its file only when the render is done: an output that is the input
        // (by any path or link) would be lost with it.
        struct stat input
        {
        };
        struct stat output
        {
        };
        if (stat(m_options.input.c_str(), &input) == 0 && stat(m_options.output.c_str(), &output) == 0 &&
            input.st_dev == output.st_dev && input.st_ino == output.st_ino)
            ThrowRenderError("\"" + m_options.output + "\" is the input file: give the output another name");
    }
    // Every file the run writes is opened before the plug-in loads: an output that cannot be
    // written (its folder missing or closed to the tool) fails before anything is rendered, and
    // neither file takes its name unless both are done.
    std::unique_ptr<YSoundFileWriter> writer;
    if (reader)
        writer = std::make_unique<YSoundFileWriter>(m_options.output, reader->Channels(), reader->SampleRate(),
                                                    reader->Format());
    std::unique_ptr<YReplacementFile> stateFile;
    if (!m_options.saveState.empty())
        stateFile = std::make_unique<YReplacementFile>(m_options.saveState);

    YRenderHost host(m_bundle);
    if (!m_options.state.empty())
        host.LoadState(m_options.state);
    std::vector<std::pair<YVst3::ParamID, double>> values;
    std::vector<const YRenderParameter*> changed;
    for (const auto& [name, value] : m_options.settings)
    {
        const YRenderParameter& parameter = host.Find(name);
        values.emplace_back(parameter.id, host.Resolve(parameter, value));
        changed.push_back(&parameter);
    }
    if (m_options.bypass)
    {
        const YRenderParameter* bypass = host.Bypass();
        if (!bypass)
            ThrowRenderError("the plug-in has no bypass parameter");
        values.emplace_back(bypass->id, 1.0);
        changed.push_back(bypass);
    }

    const double rate = reader ? reader->SampleRate() : 48000.0;
    const int32_t channels = reader ? reader->Channels() : 2;
    host.Start(rate, channels, m_options.block);
    host.Apply(values);
    for (const YRenderParameter* parameter : changed)
        std::fprintf(m_report, "set %s = %s\n", parameter->title.c_str(), host.Text(*parameter).c_str());
    if (m_options.list)
        for (const YRenderParameter& parameter : host.Parameters())
            std::fprintf(m_report, "  %s = %s\n", parameter.title.c_str(), host.Text(parameter).c_str());

    if (reader)
    {
        const int32_t latency = host.Latency();
        int64_t frames = reader->Frames();
        if (reader->PromisedFrames() > frames)
            NoteCutInput(frames, reader->PromisedFrames());
        std::fprintf(m_report, "input          %s: %d channel%s, %d Hz, %.2f s\n", m_options.input.c_str(), channels,
                     channels == 1 ? "" : "s", reader->SampleRate(), static_cast<double>(frames) / rate);
        std::fprintf(m_report, "latency        %d samples (%.2f ms)\n", latency, 1000.0 * latency / rate);

        const auto block = static_cast<std::size_t>(m_options.block);
        const auto width = static_cast<std::size_t>(channels);
        std::vector<float> interleaved(block * width), written(block * width);
        std::vector<std::vector<float>> in(width, std::vector<float>(block)), out(width, std::vector<float>(block));
        std::vector<float*> inPointers(width), outPointers(width);
        for (std::size_t c = 0; c < width; ++c)
        {
            inPointers[c] = in[c].data();
            outPointers[c] = out[c].data();
        }
        YLevelMeter inputLevel, outputLevel;
        YProgressBar progress(frames + latency, static_cast<double>(frames) > kProgressSeconds * rate);
        std::chrono::steady_clock::duration busy{};
        // The plug-in runs latency frames past the input's end (fed with silence), and the first
        // latency frames of its output are dropped, so the output lines up with the input.
        int64_t fed = 0, kept = 0, skipped = 0, read = 0;
        bool inputEnded = false;
        while (kept < frames)
        {
            // Every block but the last is full: past the input's end it is filled with silence.
            const int64_t n = std::min<int64_t>(static_cast<int64_t>(block), frames + latency - fed);
            if (n <= 0)
                break;
            int64_t got = 0;
            if (!inputEnded)
            {
                got = reader->Read(interleaved.data(), n);
                inputEnded = got < n;
                inputLevel.Add(interleaved.data(), got * channels);
                read += got;
                if (inputEnded && read < frames)
                {
                    // A file that holds less than it said: what it holds is rendered, and the
                    // output is as long.
                    NoteCutInput(read, frames);
                    frames = read;
                }
            }
            for (std::size_t c = 0; c < width; ++c)
                for (int64_t i = 0; i < n; ++i)
                    in[c][static_cast<std::size_t>(i)] =
                        i < got ? interleaved[static_cast<std::size_t>(i) * width + c] : 0.0f;
            const auto started = std::chrono::steady_clock::now();
            host.Process(inPointers.data(), outPointers.data(), static_cast<int32_t>(n), fed);
            busy += std::chrono::steady_clock::now() - started;
            fed += n;
            const int64_t drop = std::min<int64_t>(n, latency - skipped);
            skipped += drop;
            const int64_t keep = std::min<int64_t>(n - drop, frames - kept);
            for (int64_t i = 0; i < keep; ++i)
                for (std::size_t c = 0; c < width; ++c)
                    written[static_cast<std::size_t>(i) * width + c] = out[c][static_cast<std::size_t>(drop + i)];
            if (keep > 0)
            {
                writer->Write(written.data(), keep);
                outputLevel.Add(written.data(), keep * channels);
                kept += keep;
            }
            progress.Update(fed);
        }
        // The bar leaves its line before the summary takes it.
        progress.Finish();
        host.Stop();

        const double seconds = std::chrono::duration<double>(busy).count();
        const double audio = static_cast<double>(frames) / rate;
        std::fprintf(m_report, "render         %d-frame blocks, %.3f s of processing, realtime factor %.1fx\n",
                     m_options.block, seconds, seconds > 0.0 ? audio / seconds : 0.0);
        PrintLevels(m_report, "input level", inputLevel);
        PrintLevels(m_report, "output level", outputLevel);
        if (outputLevel.OverFullScale() == 0)
            std::fprintf(m_report, "clipping       none\n");
        else
            std::fprintf(m_report, "clipping       %lld output samples beyond full scale%s\n",
                         static_cast<long long>(outputLevel.OverFullScale()),
                         writer->HoldsOverFullScale() ? " (kept: the file holds floating point)"
                                                     : " (clipped in the file)");
        PrintCeiling(m_report, outputLevel);
        if (outputLevel.NotFinite() > 0)
            std::fprintf(m_report, "warning        %lld output samples are not finite\n",
                         static_cast<long long>(outputLevel.NotFinite()));
    }
    else
    {
        host.Stop();
    }
    if (stateFile)
        host.SaveState(*stateFile, m_options.saveState);
    if (writer)
        writer->Commit();
    if (stateFile)
        stateFile->Commit();
    if (writer)
        std::fprintf(m_report, "output         %s\n", m_options.output.c_str());
    if (stateFile)
        std::fprintf(m_report, "state saved    %s\n", m_options.saveState.c_str());
}
