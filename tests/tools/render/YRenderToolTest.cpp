#include "foundation/containers/YMemoryBlock.h"
#include "hosts/YHostEntry.h"
#include "parameters/base/YParameter.h"
#include "platform/text/YUtf8.h"
#include "plugin/YAudioPlugin.h"
#include "runtime/streams/YMemoryStream.h"
#include "tests/plugin/detail/YRecordingAdapter.h"
#include "tests/hosts/detail/YProductValueTexts.h"
#include "tests/support/YSignalDelay.h"
#include "tests/tools/detail/YToolProcess.h"

#include <gtest/gtest.h>

#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <charconv>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// brenvatica-render run as a person runs it, its output file compared sample for sample with the
// same blocks rendered through the plug-in's interface inside the test program; and its answers to
// bad input.

namespace
{

constexpr double kRate = 48000.0;
constexpr int32_t kNoOffset = 0x7fffffff;

/// A signal of known level: a sine of amplitude 0.25 (-12.0 dBFS) at 997 Hz on the first
/// channel and at half the amplitude on the others, then a stretch at 0.5 (-6.0 dBFS) on all.
YSoundData KnownLevelSignal(int64_t frames, int32_t channels = 2)
{
    YSoundData data;
    data.channels = channels;
    data.rate = static_cast<int32_t>(kRate);
    data.samples.resize(static_cast<std::size_t>(channels * frames));
    for (int64_t i = 0; i < frames; ++i)
    {
        const double amplitude = i < frames / 2 ? 0.25 : 0.5;
        const double x = amplitude * std::sin(2.0 * M_PI * 997.0 * static_cast<double>(i) / kRate);
        for (int32_t c = 0; c < channels; ++c)
            data.samples[static_cast<std::size_t>(channels * i + c)] =
                static_cast<float>(c > 0 && i < frames / 2 ? 0.5 * x : x);
    }
    return data;
}

double RmsDb(const std::vector<float>& samples, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return 10.0 * std::log10(sum / static_cast<double>(to - from));
}

/// RMS in dB of the first channel of interleaved frames [from, to).
double FirstChannelRmsDb(const YSoundData& data, int64_t from, int64_t to)
{
    double sum = 0.0;
    for (int64_t i = from; i < to; ++i)
    {
        const double x = data.samples[static_cast<std::size_t>(data.channels * i)];
        sum += x * x;
    }
    return 10.0 * std::log10(sum / static_cast<double>(to - from));
}

/// The rise in dB of the first channel from the settled quiet stretch of KnownLevelSignal to the
/// settled loud one (the last half of each): 6 dB at the input, less where a compressor works.
double LevelStepDb(const YSoundData& data)
{
    const int64_t frames = data.Frames();
    return FirstChannelRmsDb(data, 3 * frames / 4, frames) - FirstChannelRmsDb(data, frames / 4, frames / 2);
}

/// The plug-in made as the VST3 entry makes it and driven through YAudioPluginInterface as the
/// VST3 adapter drives it for an offline render: set-up, host values before the first block,
/// then blocks with their positions.
class DirectRender
{
public:
    /// With a state chunk, the chunk is loaded before the set-up, as the tool's --state does.
    DirectRender(int32_t channels, int32_t block, const std::string& chunk = "") : m_channels(channels), m_block(block)
    {
        YHostEntry entry(YString::FromLiteral("Brenvatica"), YString::FromLiteral("Dynamics"));
        adapter.AttachPlugin(entry.CreateProductPlugin(), YString::FromLiteral("VST3"));
        if (!chunk.empty())
        {
            YMemoryBlock block;
            block.Attach(const_cast<char*>(chunk.data()), static_cast<int64_t>(chunk.size()));
            EXPECT_TRUE(adapter.LoadState(block));
        }
        adapter.SetChannelCounts(channels, channels);
        adapter.UpdateOfflineFlag(true);
        adapter.SetMaximumBlockSize(block);
        adapter.SetSampleRate(kRate);
        adapter.SetupPlugin(false);
    }

    YAudioPlugin& Plugin() { return *adapter.GetPlugin(); }

    /// The state chunk the interface writes, as bytes.
    std::string SaveChunk()
    {
        YMemoryStream stream;
        adapter.SaveState(stream);
        return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<std::size_t>(stream.GetSize()));
    }

    /// The host index of a parameter title, or -1.
    int32_t IndexOf(const std::string& title)
    {
        for (int32_t i = 0; i < Plugin().GetHostParameterCount(); ++i)
            if (YUtf8::Encode(Plugin().GetParameterName(i, true).ToStdU16()) == title)
                return i;
        return -1;
    }

    /// Sends a value as the host does before the first block: a number from 0 to 1 as it is, any
    /// other text through the parameter's own reading.
    void Set(const std::string& title, const std::string& value)
    {
        const int32_t index = IndexOf(title);
        ASSERT_GE(index, 0) << title;
        double normalized = 0.0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), normalized);
        if (error != std::errc() || end != value.data() + value.size() || normalized < 0.0 || normalized > 1.0)
            normalized = Plugin().GetParameterRecord(index).parameter->ParseNormalized(YString(YUtf8::Decode(value)));
        Plugin().SetParameterFromHost(kNoOffset, index, normalized);
    }

    /// Renders interleaved frames in blocks, with latency frames of silence after them, and gives
    /// back everything the plug-in produced (frames + latency frames).
    std::vector<float> Render(const YSoundData& input, int32_t latency)
    {
        const int64_t frames = input.Frames() + latency;
        const auto width = static_cast<std::size_t>(m_channels);
        std::vector<float> result(static_cast<std::size_t>(frames) * width);
        std::vector<std::vector<float>> in(width, std::vector<float>(static_cast<std::size_t>(m_block)));
        std::vector<std::vector<float>> out(width, std::vector<float>(static_cast<std::size_t>(m_block)));
        for (int64_t at = 0; at < frames; at += m_block)
        {
            const int64_t n = std::min<int64_t>(m_block, frames - at);
            std::array<float*, 256> inputs{}, outputs{};
            for (std::size_t c = 0; c < width; ++c)
            {
                for (int64_t i = 0; i < n; ++i)
                {
                    const int64_t frame = at + i;
                    in[c][static_cast<std::size_t>(i)] =
                        frame < input.Frames() ? input.samples[static_cast<std::size_t>(frame) * width + c] : 0.0f;
                }
                inputs[c] = in[c].data();
                outputs[c] = out[c].data();
            }
            adapter.GetTransport() = YTransportInfo();
            adapter.GetTransport().samplePosition = at;
            adapter.ProcessAudio(inputs.data(), outputs.data(), static_cast<int32_t>(n));
            for (int64_t i = 0; i < n; ++i)
                for (std::size_t c = 0; c < width; ++c)
                    result[static_cast<std::size_t>(at + i) * width + c] = out[c][static_cast<std::size_t>(i)];
        }
        return result;
    }

    YRecordingAdapter adapter;

private:
    int32_t m_channels;
    int32_t m_block;
};

/// The titles of the plug-in's host-visible parameters, as the VST3 entry publishes them.
std::vector<std::string> HostTitles()
{
    YHostEntry entry(YString::FromLiteral("Brenvatica"), YString::FromLiteral("Dynamics"));
    YRecordingAdapter adapter;
    adapter.AttachPlugin(entry.CreateProductPlugin(), YString::FromLiteral("VST3"));
    adapter.SetupPlugin(false);
    std::vector<std::string> titles;
    YAudioPlugin& plugin = *adapter.GetPlugin();
    for (int32_t i = 0; i < plugin.GetHostParameterCount(); ++i)
        titles.push_back(YUtf8::Encode(plugin.GetParameterName(i, true).ToStdU16()));
    return titles;
}

/// A parameter name of the tables: "@n" stands for the title of host parameter n (from 0), so the
/// rows hold whatever the product puts first; other names are as written. Empty when the
/// plug-in has no such parameter.
std::string ParameterTitle(const std::string& name)
{
    const std::vector<std::string> titles = HostTitles();
    if (!name.empty() && name[0] == '@')
    {
        const auto index = static_cast<std::size_t>(std::atoi(name.c_str() + 1));
        return index < titles.size() ? titles[index] : std::string();
    }
    const auto endsWith = [](const std::string& title, const std::string& end) {
        return title.size() > end.size() && title.compare(title.size() - end.size(), std::string::npos, end) == 0;
    };
    for (const std::string& title : titles)
        if (title == name || endsWith(title, " - " + name) || endsWith(title, " -> " + name))
            return title;
    return std::string();
}

/// The latency the tool printed ("latency        N samples").
int32_t PrintedLatency(const std::string& report)
{
    const std::size_t at = report.find("latency");
    if (at == std::string::npos)
        return -1;
    return std::atoi(report.c_str() + report.find_first_not_of(' ', at + 7));
}

/// One render of the table: the file's channels and the block size, the tool's settings (names
/// as `ParameterTitle` reads them; a row whose parameter the product does not have yet is
/// skipped), the processing oversampling factor stored in the state chunk the tool loads (1: no
/// chunk), and for settings that compress by how many dB at least the output's level step between
/// the quiet and the loud stretch is smaller than the input's 6 dB (0: no check of compression).
struct RenderCase
{
    const char* name;
    int32_t channels;
    int32_t block;
    std::vector<std::pair<std::string, std::string>> settings;
    bool bypass;
    int32_t oversampling;
    double minimumReductionDb;
};

void PrintTo(const RenderCase& c, std::ostream* os)
{
    *os << c.name;
}

class RenderAgainstTheInterface : public testing::TestWithParam<RenderCase>
{
};

// Rows of the product's controls; a compressing control goes in with the reduction it brings.
const RenderCase kRenderCases[] = {
    {"Defaults", 2, 512, {}, false, 1, 0.0},
    {"OddBlocks", 2, 97, {}, false, 1, 0.0},
    {"Mono", 1, 512, {}, false, 1, 0.0},
    {"FirstControlsMoved", 2, 256, {{"@0", "0.8"}, {"@1", "0.1"}, {"@3", "1"}}, false, 1, 0.0},
    {"Bypassed", 2, 128, {{"@0", "0.3"}}, true, 1, 0.0},
    {"OversampledWithLatency", 2, 300, {}, false, 4, 0.0},
    {"Squashed", 2, 512, {{"Squash", "1"}}, false, 1, 1.0},
};

TEST_P(RenderAgainstTheInterface, OutputMatchesTheInterfaceAlignedByTheLatency)
{
    const RenderCase& c = GetParam();
    std::vector<std::pair<std::string, std::string>> settings;
    for (const auto& [name, value] : c.settings)
    {
        const std::string title = ParameterTitle(name);
        if (title.empty())
            GTEST_SKIP() << "the product has no parameter " << name << " yet";
        settings.emplace_back(title, value);
    }
    YScratchFolder folder;
    const YSoundData input = KnownLevelSignal(96000 + 77, c.channels);
    WriteSound(folder / "in.wav", input);
    std::string chunk;
    if (c.oversampling > 1)
    {
        DirectRender maker(c.channels, c.block);
        ChooseOversampling(maker.Plugin(), c.oversampling);
        chunk = maker.SaveChunk();
        std::ofstream(folder / "state.bin", std::ios::binary) << chunk;
    }

    std::vector<std::string> arguments{"--block", std::to_string(c.block)};
    if (!chunk.empty())
        arguments.insert(arguments.end(), {"--state", folder / "state.bin"});
    for (const auto& [name, value] : settings)
        arguments.insert(arguments.end(), {"--set", name + "=" + value});
    if (c.bypass)
        arguments.push_back("--bypass");
    arguments.insert(arguments.end(), {folder / "in.wav", folder / "out.wav"});
    const YToolRun run = RunTool(BRV_RENDER_TOOL, arguments, folder);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("realtime factor"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("input level    peak -6.0 dBFS"), std::string::npos) << run.out;

    DirectRender direct(c.channels, c.block, chunk);
    for (const auto& [name, value] : settings)
        direct.Set(name, value);
    if (c.bypass)
        direct.Plugin().SetBypass(true);
    const int32_t latency = direct.Plugin().GetReportedLatency();
    EXPECT_EQ(PrintedLatency(run.out), latency) << run.out;
    if (c.oversampling > 1)
    {
        EXPECT_GT(latency, 0) << "the oversampling filters delay the signal";
    }
    const std::vector<float> expected = direct.Render(input, latency);

    const YSoundData output = ReadSound(folder / "out.wav");
    ASSERT_EQ(output.channels, c.channels);
    ASSERT_EQ(output.rate, input.rate);
    ASSERT_EQ(output.Frames(), input.Frames()) << "the output lines up with the input";
    // The product's modulator draws a fresh random value in every instance ("TrueRandom") and
    // moves the saturator's threshold by up to a tenth of its range with it, which changes a
    // sample by a few thousandths at most; a frame too early or too late moves samples of this
    // signal by more than 0.3. So the tool's output matches the interface's frame by frame within
    // the modulator's reach.
    constexpr float kModulatorReach = 0.02f;
    int64_t differing = 0, first = -1;
    float largest = 0.0f;
    for (std::size_t i = 0; i < output.samples.size(); ++i)
    {
        const float difference = std::fabs(output.samples[i] - expected[i + static_cast<std::size_t>(c.channels * latency)]);
        largest = std::max(largest, difference);
        if (difference > kModulatorReach)
        {
            ++differing;
            if (first < 0)
                first = static_cast<int64_t>(i);
        }
    }
    EXPECT_EQ(differing, 0) << "first at sample " << first << ", largest difference " << largest;

    const double inputStep = LevelStepDb(input);
    EXPECT_NEAR(inputStep, 6.02, 0.01);
    if (c.minimumReductionDb > 0.0)
    {
        EXPECT_LE(LevelStepDb(output), inputStep - c.minimumReductionDb) << "the level step is compressed";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RenderAgainstTheInterface, testing::ValuesIn(kRenderCases),
                         [](const testing::TestParamInfo<RenderCase>& info) { return std::string(info.param.name); });

/// A command that must fail: its arguments (with "{dir}" standing for the scratch folder and
/// "{first}" for the title of the first host parameter) and a part of the one-line message.
struct FailureCase
{
    const char* name;
    std::vector<std::string> arguments;
    const char* message;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class RenderFailures : public testing::TestWithParam<FailureCase>
{
};

const FailureCase kFailureCases[] = {
    {"MissingInput", {"{dir}/none.wav", "{dir}/out.wav"}, "cannot read \"{dir}/none.wav\""},
    {"InputNotAudio", {"{dir}/state.bin", "{dir}/out.wav"}, "cannot read \"{dir}/state.bin\""},
    {"UnknownParameter", {"--set", "Sparkle=0.5", "{dir}/in.wav", "{dir}/out.wav"}, "no parameter named \"Sparkle\""},
    {"ValueOutOfRange", {"--set", "{first}=1e9", "{dir}/in.wav", "{dir}/out.wav"}, "cannot take the value \"1e9\""},
    {"ValueNotAText", {"--set", "{first}=loud", "{dir}/in.wav", "{dir}/out.wav"},
     "cannot take the value \"loud\""},
    {"BypassWord", {"--set", "Bypass=maybe", "{dir}/in.wav", "{dir}/out.wav"}, "takes on, off, 0 or 1"},
    {"StateRefused", {"--state", "{dir}/state.bin", "{dir}/in.wav", "{dir}/out.wav"}, "refused the state"},
    {"StateMissing", {"--state", "{dir}/none.bin", "{dir}/in.wav", "{dir}/out.wav"}, "cannot read the state file"},
    {"OutputForm", {"{dir}/in.wav", "{dir}/out.ogg"}, "must end in .wav, .aif, .aiff or .flac"},
    {"OutputFolderMissing", {"{dir}/in.wav", "{dir}/no/out.wav"}, "cannot write \"{dir}/no/out.wav\""},
    {"BlockSize", {"--block", "0", "{dir}/in.wav", "{dir}/out.wav"}, "--block takes a frame count"},
    {"PluginMissing", {"--plugin", "{dir}/None.vst3", "{dir}/in.wav", "{dir}/out.wav"}, "cannot load the plug-in"},
    {"OneFile", {"{dir}/in.wav"}, "give an INPUT and an OUTPUT"},
    {"UnknownOption", {"--louder", "{dir}/in.wav", "{dir}/out.wav"}, "unknown option \"--louder\""},
    {"OutputIsTheInput", {"{dir}/in.wav", "{dir}/in.wav"}, "\"{dir}/in.wav\" is the input file"},
    {"OutputIsTheInputByAnotherPath", {"{dir}/in.wav", "{dir}/./in.wav"}, "is the input file"},
    {"PlainNumberBeyondTheNormalisedRange", {"--set", "{first}=1.5", "{dir}/in.wav", "{dir}/out.wav"},
     "a plain number is a normalised position from 0 to 1"},
};

std::string WithFolder(std::string text, const std::string& folder)
{
    for (std::size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}"))
        text.replace(at, 5, folder);
    if (const std::size_t at = text.find("{first}"); at != std::string::npos)
        text.replace(at, 7, ParameterTitle("@0"));
    return text;
}

TEST_P(RenderFailures, GiveOneLineAndLeaveNoFile)
{
    const FailureCase& c = GetParam();
    YScratchFolder folder;
    WriteSound(folder / "in.wav", KnownLevelSignal(1000));
    {
        std::ofstream state(folder / "state.bin", std::ios::binary);
        state << "not a state chunk";
    }
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments)
        arguments.push_back(WithFolder(argument, folder.Path()));
    const YToolRun run = RunTool(BRV_RENDER_TOOL, arguments, folder);
    EXPECT_EQ(run.status, 1);
    const std::string prefix = "brenvatica-render: ";
    const std::size_t line = run.err.rfind(prefix);
    ASSERT_NE(line, std::string::npos) << run.err;
    const std::string message = run.err.substr(line);
    EXPECT_EQ(message.find('\n'), message.size() - 1) << "one line: " << message;
    EXPECT_NE(message.find(WithFolder(c.message, folder.Path())), std::string::npos) << message;
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"in.wav", "state.bin"})) << "no output, no partial file";
}

INSTANTIATE_TEST_SUITE_P(Cases, RenderFailures, testing::ValuesIn(kFailureCases),
                         [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(RenderTool, SavedStateComesBackWithItsTexts)
{
    YScratchFolder folder;
    const std::string first = ParameterTitle("@0"), third = ParameterTitle("@2");
    ASSERT_FALSE(third.empty());
    const YToolRun save =
        RunTool(BRV_RENDER_TOOL, {"--set", third + "=0.2", "--bypass", "--list", "--save-state", folder / "state.bin"}, folder);
    ASSERT_EQ(save.status, 0) << save.err;
    // The text the setting gave, and the first parameter's text as it stayed.
    const auto textAfter = [](const std::string& report, const std::string& start) {
        const std::size_t at = report.find(start);
        return at == std::string::npos ? std::string("(missing)")
                                       : report.substr(at + start.size(), report.find('\n', at) - at - start.size());
    };
    const std::string setText = textAfter(save.out, "set " + third + " = ");
    const std::string firstText = textAfter(save.out, "  " + first + " = ");
    EXPECT_EQ(textAfter(save.out, "  " + third + " = "), setText) << save.out;

    const YToolRun list = RunTool(BRV_RENDER_TOOL, {"--state", folder / "state.bin", "--list"}, folder);
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(textAfter(list.out, "  " + third + " = "), setText) << list.out;
    EXPECT_EQ(textAfter(list.out, "  " + first + " = "), firstText) << list.out;
    EXPECT_EQ(textAfter(list.out, "  Bypass = "), "On") << list.out;
    const YToolRun fresh = RunTool(BRV_RENDER_TOOL, {"--list"}, folder);
    EXPECT_NE(textAfter(fresh.out, "  " + third + " = "), setText) << "the setting came from the state";
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"state.bin"}));
}

TEST(RenderTool, AnInputCutShortRendersWhatItHolds)
{
    YScratchFolder folder;
    const YSoundData input = KnownLevelSignal(48000);
    WriteSound(folder / "in.wav", input);
    // The header still promises 48000 frames; a quarter of the data is gone.
    const auto size = std::filesystem::file_size(folder / "in.wav");
    std::filesystem::resize_file(folder / "in.wav", size - 2 * 4 * 12000);
    const YToolRun run = RunTool(BRV_RENDER_TOOL, {folder / "in.wav", folder / "out.wav"}, folder);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("ended early: 36000 of 48000 frames"), std::string::npos) << run.err;
    const YSoundData output = ReadSound(folder / "out.wav");
    EXPECT_EQ(output.Frames(), 36000);
}

TEST(RenderTool, AFileAtARateThePlugInCannotServeIsRefusedBeforeAnythingIsWritten)
{
    // Below 100 Hz and past 3.072 MHz the plug-in refuses the set-up: rendering at another rate
    // than the file's would be a wrong result reported as success.
    for (const int32_t rate : {50, 4000000})
    {
        YScratchFolder folder;
        YSoundData input;
        input.channels = 2;
        input.rate = rate;
        input.samples.assign(2 * 4800, 0.25f);
        WriteSound(folder / "in.wav", input);
        const YToolRun run = RunTool(BRV_RENDER_TOOL, {folder / "in.wav", folder / "out.wav"}, folder);
        EXPECT_EQ(run.status, 1) << rate;
        EXPECT_NE(run.err.find("the plug-in cannot process at " + std::to_string(rate) + " Hz"), std::string::npos)
            << run.err;
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"in.wav"}));
    }
}

TEST(RenderTool, ALongRenderLogsItsProgressWhenStderrIsNoTerminal)
{
    YScratchFolder folder;
    WriteSound(folder / "in.wav", KnownLevelSignal(48000 * 12, 1));
    const YToolRun run = RunTool(BRV_RENDER_TOOL, {"--block", "4096", folder / "in.wav", folder / "out.wav"}, folder);
    ASSERT_EQ(run.status, 0) << run.err;
    std::string expected;
    for (int32_t tenth = 1; tenth <= 10; ++tenth)
    {
        char line[32];
        std::snprintf(line, sizeof line, "progress %3d%%\n", 10 * tenth);
        expected += line;
    }
    EXPECT_EQ(run.err, expected);
}

TEST(RenderTool, ALongRenderOnATerminalWipesItsBarBeforeTheSummary)
{
    // On a terminal the bar is redrawn on one line; the summary that follows starts a line of its
    // own, at its first column, not after the bar's "100%".
    YScratchFolder folder;
    WriteSound(folder / "in.wav", KnownLevelSignal(48000 * 12, 1));
    const std::string program = BRV_RENDER_TOOL, input = folder / "in.wav", output = folder / "out.wav";
    std::vector<std::string> all{program, "--block", "4096", input, output};
    std::vector<char*> argv;
    for (std::string& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    std::string screen;
    char buffer[4096];
    for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;)
        screen.append(buffer, static_cast<std::size_t>(got));
    close(terminal);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << screen;
    EXPECT_NE(screen.find("] 100%"), std::string::npos) << "the bar was drawn: " << screen;
    for (const char* line : {"render         ", "input level    ", "output level   ", "clipping       ", "ceiling        "})
    {
        const std::size_t at = screen.find(line);
        ASSERT_NE(at, std::string::npos) << line << "in: " << screen;
        ASSERT_GT(at, 0u);
        EXPECT_TRUE(screen[at - 1] == '\n' || screen[at - 1] == '\r') << "\"" << line << "\" starts its line: " << screen;
    }
}

TEST(RenderTool, ARenderStoppedByASignalLeavesNoFile)
{
    YScratchFolder folder;
    WriteSound(folder / "in.wav", KnownLevelSignal(48000 * 120, 2));
    for (const int signal : {SIGINT, SIGTERM})
    {
        SCOPED_TRACE(signal);
        const std::string program = BRV_RENDER_TOOL, input = folder / "in.wav", output = folder / "out.wav";
        std::vector<std::string> all{program, "--block", "64", input, output};
        // The state file waiting for the render's end goes too.
        if (signal == SIGTERM)
            all.insert(all.begin() + 1, {"--save-state", folder / "state.bin"});
        std::vector<char*> argv;
        for (std::string& argument : all)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        int errors[2];
        ASSERT_EQ(pipe(errors), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, errors[0]);
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(errors[1]);
        // The render is under way once it reports its first tenth (its output is written unnamed,
        // so nothing of it shows in the folder before the end).
        const std::string err = ReadUntilWritten(errors[0], "progress");
        EXPECT_NE(err.find("progress"), std::string::npos) << err;
        kill(child, signal);
        close(errors[0]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the program ends by the signal";
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"in.wav"}) << "no output, no partial file";
    }
}

TEST(RenderTool, MacrosAreSetByTheirTargetsTexts)
{
    YScratchFolder folder;
    const std::string output = ParameterTitle("Output");
    const std::string style = ParameterTitle("Style");
    const std::string compressorGain = ParameterTitle("Compressor -> Gain");
    ASSERT_FALSE(output.empty());
    ASSERT_FALSE(style.empty());
    ASSERT_FALSE(compressorGain.empty());
    const YToolRun run = RunTool(BRV_RENDER_TOOL,
                                 {"--set", output + "=-6 dB", "--set", style + "=0.25", "--set", compressorGain + "=3 dB", "--list"},
                                 folder);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto textAfter = [&](const std::string& start) {
        const std::size_t at = run.out.find(start);
        return at == std::string::npos ? std::string("(missing)")
                                       : run.out.substr(at + start.size(), run.out.find('\n', at) - at - start.size());
    };
    EXPECT_EQ(textAfter("  " + output + " = ").rfind("-6.0", 0), 0u) << run.out;
    EXPECT_EQ(textAfter("  " + output + " = ").find('%'), std::string::npos) << "the target's own text: " << run.out;
    EXPECT_EQ(textAfter("  " + style + " = "), "50% British, 50% American") << run.out;
    // The compressor's gain is a gain in decibels, so its macro shows one.
    EXPECT_EQ(textAfter("  " + compressorGain + " = "), "+3.00 dB") << run.out;
}

TEST(RenderTool, StyleIsSetByTheTextsItShows)
{
    YScratchFolder folder;
    const std::string style = ParameterTitle("Style");
    ASSERT_FALSE(style.empty());
    for (const std::string text : {"American", "50% American, 50% German", "german"})
    {
        const YToolRun run = RunTool(BRV_RENDER_TOOL, {"--set", style + "=" + text, "--list"}, folder);
        ASSERT_EQ(run.status, 0) << text << ": " << run.err;
        const std::string start = "  " + style + " = ";
        const std::size_t at = run.out.find(start);
        ASSERT_NE(at, std::string::npos) << run.out;
        const std::string shown = run.out.substr(at + start.size(), run.out.find('\n', at) - at - start.size());
        EXPECT_EQ(shown, text == "german" ? "German" : text) << run.out;
    }
}

TEST(RenderTool, DemoSignalHasItsSteppedLevels)
{
    YScratchFolder folder;
    const YToolRun run = RunTool(BRV_RENDER_TOOL, {"--demo-signal", folder / "demo.wav"}, folder);
    ASSERT_EQ(run.status, 0) << run.err;
    const YSoundData demo = ReadSound(folder / "demo.wav");
    ASSERT_EQ(demo.channels, 2);
    ASSERT_EQ(demo.rate, 48000);
    ASSERT_EQ(demo.Frames(), 6 * (38400 + 19200));
    for (int32_t burst = 0; burst < 6; ++burst)
    {
        // The middle of each burst, clear of its fades: RMS within 0.2 dB of its step.
        const auto start = static_cast<std::size_t>(2 * (burst * 57600 + 4800));
        EXPECT_NEAR(RmsDb(demo.samples, start, start + 2 * 28800), -36.0 + 6.0 * burst, 0.2) << "burst " << burst;
        const auto pause = static_cast<std::size_t>(2 * (burst * 57600 + 38400));
        EXPECT_EQ(RmsDb(demo.samples, pause, pause + 2 * 19200), -INFINITY) << "pause " << burst;
    }
}

/// Stereo noise of the given RMS level (a sum of two uniform values per sample) from its first
/// frame on.
YSoundData NoiseSignal(int64_t frames, double rmsDb)
{
    YSoundData data;
    data.channels = 2;
    data.rate = static_cast<int32_t>(kRate);
    data.samples.resize(static_cast<std::size_t>(2 * frames));
    uint32_t state = 2463534242u;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 16777216.0;
    };
    // The triangular sum's RMS is 1/sqrt(6) of its peak.
    const double peak = std::pow(10.0, rmsDb / 20.0) * std::sqrt(6.0);
    for (float& x : data.samples)
        x = static_cast<float>(peak * (next() + next() - 1.0));
    return data;
}

/// RMS in dB of both channels of interleaved frames [from, to).
double FramesRmsDb(const YSoundData& data, int64_t from, int64_t to)
{
    return RmsDb(data.samples, static_cast<std::size_t>(2 * from), static_cast<std::size_t>(2 * to));
}

TEST(RenderTool, ValuesSetBeforeTheRenderHoldFromItsFirstSample)
{
    // A value given with --set reaches the plug-in after its set-up and before its first block:
    // nothing was heard yet, so it holds from the first sample, as the same value loaded from a
    // state does. Noise that starts at once: its first 20 ms come out as the state's render has
    // them, within 0.1 dB, and so do the following 20 ms stretches.
    YScratchFolder folder;
    WriteSound(folder / "in.wav", NoiseSignal(48000, -20.0));
    const std::vector<std::pair<std::string, std::string>> settings = {{"Output", "0.2"}, {"Preamp -> Gain", "0.8"}};
    for (const auto& [name, value] : settings)
    {
        SCOPED_TRACE(name);
        const std::string title = ParameterTitle(name);
        ASSERT_FALSE(title.empty());
        const std::string set = title + "=" + value;
        ASSERT_EQ(RunTool(BRV_RENDER_TOOL, {"--set", set, "--save-state", folder / "state.bin"}, folder).status, 0);
        const YToolRun stated = RunTool(BRV_RENDER_TOOL, {"--state", folder / "state.bin", folder / "in.wav", folder / "stated.wav"}, folder);
        ASSERT_EQ(stated.status, 0) << stated.err;
        const YToolRun given = RunTool(BRV_RENDER_TOOL, {"--set", set, folder / "in.wav", folder / "set.wav"}, folder);
        ASSERT_EQ(given.status, 0) << given.err;
        const YSoundData a = ReadSound(folder / "set.wav"), b = ReadSound(folder / "stated.wav");
        ASSERT_EQ(a.Frames(), b.Frames());
        const YToolRun fresh = RunTool(BRV_RENDER_TOOL, {folder / "in.wav", folder / "fresh.wav"}, folder);
        ASSERT_EQ(fresh.status, 0) << fresh.err;
        const YSoundData defaults = ReadSound(folder / "fresh.wav");
        EXPECT_GT(std::fabs(FramesRmsDb(b, 24000, 48000) - FramesRmsDb(defaults, 24000, 48000)), 1.0)
            << "the value moves the level";
        for (int64_t from = 0; from < 4800; from += 960)
            EXPECT_NEAR(FramesRmsDb(a, from, from + 960), FramesRmsDb(b, from, from + 960), 0.1) << "from frame " << from;
    }
}

/// The first channel of interleaved frames.
std::vector<float> FirstChannel(const YSoundData& data)
{
    std::vector<float> channel(static_cast<std::size_t>(data.Frames()));
    for (std::size_t i = 0; i < channel.size(); ++i)
        channel[i] = data.samples[i * static_cast<std::size_t>(data.channels)];
    return channel;
}

TEST(RenderTool, ALookAheadSetBeforeTheRenderIsInTheLatencyItRemoves)
{
    // The balancer's look-ahead ("Seer") reaches the plug-in before its first block, after the
    // set-up; the tool reads the latency then, and removes it: the output lines up with the input
    // at every look-ahead, and bypassed it is the input, sample for sample.
    YScratchFolder folder;
    for (const int32_t rate : {44100, 48000})
    {
        YSoundData input = NoiseSignal(rate, -20.0);
        input.rate = rate;
        WriteSound(folder / "in.wav", input);
        const std::vector<float> in = FirstChannel(input);
        const std::string seer = ParameterTitle("Seer");
        ASSERT_FALSE(seer.empty());
        // The balancer's window at its "Fast" mode and Speed 0.5: trunc(0.025 x rate) samples.
        const auto window = static_cast<int32_t>(((0.01 - 0.04) * 0.5 + 0.04) * rate);
        int32_t withoutLookAhead = -1;
        for (const char* value : {"0", "0.5", "1"})
        {
            SCOPED_TRACE(testing::Message() << rate << " Hz, Seer " << value);
            const std::string set = seer + "=" + value;
            const YToolRun processed = RunTool(BRV_RENDER_TOOL, {"--set", set, folder / "in.wav", folder / "out.wav"}, folder);
            ASSERT_EQ(processed.status, 0) << processed.err;
            const int32_t latency = PrintedLatency(processed.out);
            if (withoutLookAhead < 0)
                withoutLookAhead = latency;
            EXPECT_EQ(latency - withoutLookAhead, static_cast<int32_t>(window * std::atof(value)))
                << "the look-ahead is latency";
            // The output is measured 2000 samples late, so that an early one shows too: an aligned
            // output lags 2000 samples behind the input then.
            constexpr int32_t kShift = 2000;
            std::vector<float> out(kShift, 0.0f);
            const std::vector<float> rendered = FirstChannel(ReadSound(folder / "out.wav"));
            out.insert(out.end(), rendered.begin(), rendered.end());
            const auto from = static_cast<std::size_t>(rate / 2 + kShift);
            EXPECT_EQ(MeasuredDelay(in, out, from, static_cast<std::size_t>(rate / 4), 2 * kShift), kShift)
                << "the output lines up with the input";

            const YToolRun bypassed =
                RunTool(BRV_RENDER_TOOL, {"--set", set, "--bypass", folder / "in.wav", folder / "bypassed.wav"}, folder);
            ASSERT_EQ(bypassed.status, 0) << bypassed.err;
            EXPECT_EQ(PrintedLatency(bypassed.out), latency);
            const YSoundData output = ReadSound(folder / "bypassed.wav");
            ASSERT_EQ(output.samples.size(), input.samples.size());
            float largest = 0.0f;
            for (std::size_t i = 0; i < input.samples.size(); ++i)
                largest = std::max(largest, std::fabs(output.samples[i] - input.samples[i]));
            EXPECT_EQ(largest, 0.0f) << "bypassed, the output is the input";
        }
    }
}

TEST(RenderTool, AValueTextSetsThePositionItNames)
{
    // --set with a parameter's text sets the position the text names exactly: the plug-in's state
    // after it is the state after the same position given as a number, for every unit's text.
    YScratchFolder folder;
    const auto savedState = [&](const std::string& setting) {
        const YToolRun run = RunTool(BRV_RENDER_TOOL, {"--set", setting, "--save-state", folder / "state.bin"}, folder);
        EXPECT_EQ(run.status, 0) << setting << ": " << run.err;
        return ReadWholeFile(folder / "state.bin");
    };
    int32_t compared = 0;
    for (const YProductValueText& row : kProductValueTexts)
    {
        // A plain number is a normalised position on this road; the infinities read as numbers.
        double number = 0.0;
        const char* end = row.text + std::char_traits<char>::length(row.text);
        if (std::isnan(row.position) || std::from_chars(row.text, end, number).ptr == end)
            continue;
        SCOPED_TRACE(std::string(row.title) + " = " + row.text);
        char position[32];
        std::snprintf(position, sizeof position, "%.17g", row.position);
        EXPECT_EQ(savedState(std::string(row.title) + "=" + row.text), savedState(std::string(row.title) + "=" + position));
        ++compared;
    }
    EXPECT_GE(compared, 30);

    // The look-ahead at "100%" is the whole look-ahead, as at 1.
    YSoundData input = KnownLevelSignal(44100);
    input.rate = 44100;
    WriteSound(folder / "in.wav", input);
    const std::string seer = ParameterTitle("Seer");
    std::vector<int32_t> latencies;
    for (const char* value : {"1", "100%", "100 %"})
    {
        const YToolRun run = RunTool(BRV_RENDER_TOOL, {"--set", seer + "=" + value, folder / "in.wav", folder / "out.wav"}, folder);
        ASSERT_EQ(run.status, 0) << run.err;
        latencies.push_back(PrintedLatency(run.out));
    }
    EXPECT_EQ(latencies[1], latencies[0]);
    EXPECT_EQ(latencies[2], latencies[0]);
}

/// The count the report's ceiling line gives ("ceiling        N output samples ..."), 0 for
/// "none", -1 without the line.
int64_t ReportedAtCeiling(const std::string& report)
{
    const std::size_t at = report.find("\nceiling        ");
    if (at == std::string::npos)
        return -1;
    const std::string rest = report.substr(at + 16, report.find('\n', at + 1) - at - 16);
    if (rest == "none held at -0.05 dBFS")
        return 0;
    return std::atoll(rest.c_str());
}

TEST(RenderTool, TheReportCountsTheSamplesHeldAtTheCeiling)
{
    // Beside the clipping (samples beyond full scale, none with the product's safety limiter) the
    // report gives the samples the limiter held at its ceiling, -0.05 dBFS, with their share of
    // all output samples: the number the output file holds at that magnitude.
    YScratchFolder folder;
    WriteSound(folder / "in.wav", KnownLevelSignal(48000));
    const std::string output = ParameterTitle("Output");
    ASSERT_FALSE(output.empty());
    const float ceiling = static_cast<float>(std::pow(10.0, -0.05 / 20.0));
    for (const char* level : {"0.0 dB", "+12 dB"})
    {
        SCOPED_TRACE(level);
        const YToolRun run = RunTool(BRV_RENDER_TOOL, {"--set", output + "=" + level, folder / "in.wav", folder / "out.wav"}, folder);
        ASSERT_EQ(run.status, 0) << run.err;
        const YSoundData data = ReadSound(folder / "out.wav");
        int64_t held = 0;
        for (const float x : data.samples)
            held += std::fabs(x) >= ceiling && std::fabs(x) <= 1.0f ? 1 : 0;
        EXPECT_EQ(ReportedAtCeiling(run.out), held) << run.out;
        EXPECT_NE(run.out.find("clipping       none\n"), std::string::npos) << run.out;
        if (held > 0)
        {
            char line[128];
            std::snprintf(line, sizeof line, "ceiling        %lld output samples (%.3f %%) held at -0.05 dBFS by the safety limiter\n",
                          static_cast<long long>(held), 100.0 * static_cast<double>(held) / static_cast<double>(data.samples.size()));
            EXPECT_NE(run.out.find(line), std::string::npos) << run.out;
        }
        else
            EXPECT_NE(run.out.find("ceiling        none held at -0.05 dBFS\n"), std::string::npos) << run.out;
        if (std::string(level) == "+12 dB")
        {
            EXPECT_GT(held, 1000) << "12 dB more drives the loud half into the ceiling";
        }
    }
}

TEST(RenderTool, TheDemoAtTheDefaultsStaysWithinFullScale)
{
    // The main job as the README gives it: the demo signal rendered at the defaults. Nothing
    // clipped, and the safety limiter held fewer than one sample in a thousand at its ceiling.
    YScratchFolder folder;
    ASSERT_EQ(RunTool(BRV_RENDER_TOOL, {"--demo-signal", folder / "demo.wav"}, folder).status, 0);
    const YToolRun run = RunTool(BRV_RENDER_TOOL, {folder / "demo.wav", folder / "out.wav"}, folder);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("clipping       none\n"), std::string::npos) << run.out;
    const YSoundData output = ReadSound(folder / "out.wav");
    ASSERT_EQ(output.Frames(), 6 * (38400 + 19200));
    float peak = 0.0f;
    for (const float x : output.samples)
        peak = std::max(peak, std::fabs(x));
    EXPECT_LE(peak, static_cast<float>(std::pow(10.0, -0.05 / 20.0)));
    EXPECT_GT(peak, 0.5f) << "the loudest bursts come out loud";
    const int64_t held = ReportedAtCeiling(run.out);
    ASSERT_GE(held, 0) << run.out;
    EXPECT_LT(static_cast<double>(held), 0.001 * static_cast<double>(output.samples.size())) << run.out;
}

} // namespace
