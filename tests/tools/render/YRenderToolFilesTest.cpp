#include "tests/support/YInflationBomb.h"
#include "tests/tools/detail/YToolProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The files brenvatica-render reads and writes, against a folder someone else can write into: a
// symbolic link planted at any temporary name the tool could pick never has its target written, a
// file the tool replaces keeps its permissions, and a state file that unpacks to a gigabyte is
// refused.

namespace
{

/// A short stereo sine the tool can render.
void WriteInput(const std::string& path)
{
    YSoundData data;
    data.channels = 2;
    data.rate = 48000;
    data.samples.resize(2 * 4800);
    for (std::size_t i = 0; i < data.samples.size(); ++i)
        data.samples[i] = static_cast<float>(0.25 * std::sin(0.05 * static_cast<double>(i / 2)));
    WriteSound(path, data);
}

/// Runs the tool with its arguments in a child whose process id is known before the tool starts:
/// plant(pid) runs first, in the parent, while the child waits; the tool then runs under that id
/// (exec keeps it). Answers the tool's exit status.
template <typename Plant> int RunWithPlantedNames(const std::vector<std::string>& arguments, Plant&& plant)
{
    int gate[2];
    if (pipe(gate) != 0)
        return -1;
    std::vector<std::string> all{BRV_RENDER_TOOL};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        close(gate[1]);
        char go = 0;
        if (read(gate[0], &go, 1) != 1)
            _exit(126);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(gate[0]);
    plant(child);
    const char go = 1;
    const bool started = write(gate[1], &go, 1) == 1;
    close(gate[1]);
    int status = 0;
    waitpid(child, &status, 0);
    return started && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// Every temporary name the tool may give a file of name in folder while running as pid: the
/// names it once used, and the first of the framework's own replacement names.
std::vector<std::string> TemporaryNames(const YScratchFolder& folder, const std::string& name, pid_t pid)
{
    char framework[64];
    std::snprintf(framework, sizeof framework, ".brv%x-0.tmp", static_cast<unsigned>(pid));
    return {folder / (name + ".partial"), folder / ("." + name + ".partial-" + std::to_string(pid)), folder / framework};
}

mode_t ModeOf(const std::string& path)
{
    struct stat info{};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

} // namespace

TEST(RenderToolFiles, ALinkPlantedAtATemporaryNameNeverHasItsTargetWritten)
{
    for (const std::string output : {"out.wav", "state.bin"})
    {
        SCOPED_TRACE(output);
        YScratchFolder folder;
        WriteInput(folder / "in.wav");
        const std::string victim = folder / "victim";
        {
            std::ofstream file(victim, std::ios::binary);
            file << "not the tool's to write";
        }
        const std::vector<std::string> arguments = output == "out.wav"
                                                       ? std::vector<std::string>{folder / "in.wav", folder / output}
                                                       : std::vector<std::string>{"--save-state", folder / output};
        std::vector<std::string> planted;
        const int status = RunWithPlantedNames(arguments, [&](pid_t pid) {
            for (const std::string& name : TemporaryNames(folder, output, pid))
            {
                ASSERT_EQ(symlink(victim.c_str(), name.c_str()), 0) << name;
                planted.push_back(name);
            }
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(ReadWholeFile(victim), "not the tool's to write");
        EXPECT_TRUE(S_ISREG(ModeOf(folder / output))) << "the output is a file of its own";
        EXPECT_GT(std::filesystem::file_size(folder / output), 44u);
        for (const std::string& name : planted)
            EXPECT_TRUE(S_ISLNK(ModeOf(name))) << name << " is left as it was found";
    }
}

TEST(RenderToolFiles, AReplacedFileKeepsItsPermissions)
{
    // Set-user-id, set-group-id and sticky bits are never handed on to the new file.
    struct Case
    {
        mode_t before, after;
    };
    for (const Case c : {Case{0600, 0600}, Case{0640, 0640}, Case{0664, 0664}, Case{04755, 0755}, Case{02750, 0750},
                         Case{07644, 0644}})
    {
        const mode_t mode = c.after;
        SCOPED_TRACE(c.before);
        YScratchFolder folder;
        WriteInput(folder / "in.wav");
        for (const std::string name : {"out.wav", "state.bin"})
        {
            std::ofstream(folder / name) << "old";
            ASSERT_EQ(chmod((folder / name).c_str(), c.before), 0);
            ASSERT_EQ(ModeOf(folder / name) & 07777, c.before) << "the system keeps the bits that are to be dropped";
        }
        ASSERT_EQ(RunTool(BRV_RENDER_TOOL, {folder / "in.wav", folder / "out.wav"}, folder).status, 0);
        ASSERT_EQ(RunTool(BRV_RENDER_TOOL, {"--save-state", folder / "state.bin"}, folder).status, 0);
        for (const std::string name : {"out.wav", "state.bin"})
        {
            EXPECT_EQ(ModeOf(folder / name) & 07777, mode) << name;
            EXPECT_NE(ReadWholeFile(folder / name), "old") << name;
        }
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"in.wav", "out.wav", "state.bin"})) << "no temporary file left";
    }
}

TEST(RenderToolFiles, AStateThatUnpacksToAGigabyteIsRefused)
{
    YScratchFolder folder;
    const std::vector<uint8_t> bomb = MakeInflationBomb(int64_t{1} << 30, YBXBombHead());
    {
        std::ofstream file(folder / "bomb.state", std::ios::binary);
        file.write(reinterpret_cast<const char*>(bomb.data()), static_cast<std::streamsize>(bomb.size()));
    }
    const YToolRun run = RunTool(BRV_RENDER_TOOL, {"--state", folder / "bomb.state", "--list"}, folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("the plug-in refused the state in"), std::string::npos) << run.err;
}

namespace
{

/// The little-endian number of n bytes at offset in bytes (0 past the end).
uint32_t LittleEndianAt(const std::string& bytes, std::size_t offset, std::size_t n)
{
    uint32_t value = 0;
    for (std::size_t i = 0; i < n && offset + i < bytes.size(); ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    return value;
}

/// The offset of a RIFF chunk's head (its tag) in a WAV file's bytes, or npos.
std::size_t ChunkAt(const std::string& bytes, const std::string& tag)
{
    for (std::size_t at = 12; at + 8 <= bytes.size();)
    {
        if (bytes.compare(at, 4, tag) == 0)
            return at;
        const uint32_t size = LittleEndianAt(bytes, at + 4, 4);
        at += 8 + size + (size & 1);
    }
    return std::string::npos;
}

} // namespace

TEST(RenderToolFiles, FloatWavFilesAreReadBySoxWithoutAWarning)
{
    const std::string sox = "/usr/bin/sox";
    if (access(sox.c_str(), X_OK) != 0)
        GTEST_SKIP() << "sox is not installed";
    YScratchFolder folder;
    WriteInput(folder / "in32.wav");
    {
        // 64-bit samples: the output keeps the input's encoding.
        const YSoundData data = ReadSound(folder / "in32.wav");
        SF_INFO info{};
        info.channels = data.channels;
        info.samplerate = data.rate;
        info.format = SF_FORMAT_WAV | SF_FORMAT_DOUBLE;
        SNDFILE* file = sf_open((folder / "in64.wav").c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr);
        sf_writef_float(file, data.samples.data(), data.Frames());
        sf_close(file);
    }
    ASSERT_EQ(RunTool(BRV_RENDER_TOOL, {folder / "in32.wav", folder / "out32.wav"}, folder).status, 0);
    ASSERT_EQ(RunTool(BRV_RENDER_TOOL, {folder / "in64.wav", folder / "out64.wav"}, folder).status, 0);
    ASSERT_EQ(RunTool(BRV_RENDER_TOOL, {"--demo-signal", folder / "demo.wav"}, folder).status, 0);
    struct Written
    {
        const char* name;
        uint32_t bits;
    };
    for (const Written file : {Written{"out32.wav", 32}, Written{"out64.wav", 64}, Written{"demo.wav", 32}})
    {
        SCOPED_TRACE(file.name);
        const std::string path = folder / file.name;
        const YToolRun info = RunTool(sox, {"--i", path}, folder);
        EXPECT_EQ(info.status, 0);
        EXPECT_EQ(info.err, "") << "sox --i warns";
        EXPECT_NE(info.out.find(std::to_string(file.bits) + "-bit Floating Point PCM"), std::string::npos) << info.out;
        // sox's own reading of every sample, beside libsndfile's (sox reads float samples to 25
        // bits: within a step of those).
        const YToolRun read = RunTool(sox, {"-V2", path, "-t", "f32", "-e", "floating-point", folder / "samples.f32"}, folder);
        EXPECT_EQ(read.status, 0);
        EXPECT_EQ(read.err, "") << "sox warns reading the file";
        const YSoundData data = ReadSound(path);
        const std::string raw = ReadWholeFile(folder / "samples.f32");
        ASSERT_EQ(raw.size(), data.samples.size() * sizeof(float));
        std::vector<float> soxSamples(data.samples.size());
        std::memcpy(soxSamples.data(), raw.data(), raw.size());
        double largest = 0.0;
        for (std::size_t i = 0; i < soxSamples.size(); ++i)
            largest = std::max(largest, std::fabs(static_cast<double>(soxSamples[i]) - data.samples[i]));
        EXPECT_LE(largest, std::ldexp(1.0, -24)) << "sox reads the samples written";
        EXPECT_GT(data.Frames(), 4000);
        std::remove((folder / "samples.f32").c_str());
        // The WAVE format's form for float samples: the IEEE float tag with its extension size,
        // and a `fact` chunk with the frame count.
        const std::string bytes = ReadWholeFile(path);
        const std::size_t format = ChunkAt(bytes, "fmt ");
        ASSERT_NE(format, std::string::npos);
        EXPECT_GE(LittleEndianAt(bytes, format + 4, 4), 18u);
        EXPECT_EQ(LittleEndianAt(bytes, format + 8, 2), 3u);
        EXPECT_EQ(LittleEndianAt(bytes, format + 22, 2), file.bits);
        EXPECT_EQ(LittleEndianAt(bytes, format + 24, 2), 0u) << "no extension";
        const std::size_t fact = ChunkAt(bytes, "fact");
        ASSERT_NE(fact, std::string::npos);
        EXPECT_EQ(LittleEndianAt(bytes, fact + 8, 4), static_cast<uint32_t>(data.Frames()));
        EXPECT_EQ(LittleEndianAt(bytes, 4, 4), bytes.size() - 8) << "the RIFF size";
    }
}

TEST(RenderToolFiles, AnOutputThatCannotBeWrittenIsRefusedBeforeAnythingRenders)
{
    struct Case
    {
        const char* name;
        /// The arguments, "{dir}" standing for the scratch folder.
        std::vector<std::string> arguments;
        const char* refused;
        /// The system's reason; null: whichever the system gives.
        const char* reason;
    };
    // /sys refuses new files to every user, root as well (for lack of rights, or as read-only).
    const Case cases[] = {
        {"audio in a missing folder", {"{dir}/in.wav", "{dir}/none/out.wav"}, "{dir}/none/out.wav",
         "No such file or directory"},
        {"audio in a folder closed to writing", {"{dir}/in.wav", "/sys/brv-out.wav"}, "/sys/brv-out.wav", nullptr},
        {"audio under a file", {"{dir}/in.wav", "{dir}/in.wav/out.wav"}, "{dir}/in.wav/out.wav", "Not a directory"},
        {"state in a missing folder", {"--save-state", "{dir}/none/state.bin", "{dir}/in.wav", "{dir}/out.wav"},
         "{dir}/none/state.bin", "No such file or directory"},
        {"state in a folder closed to writing", {"--save-state", "/sys/brv-state.bin", "{dir}/in.wav", "{dir}/out.wav"},
         "/sys/brv-state.bin", nullptr},
    };
    YScratchFolder folder;
    // Ten seconds: a refusal found after the render would have written the audio by then.
    YSoundData input;
    input.channels = 2;
    input.rate = 48000;
    input.samples.assign(2 * 480000, 0.125f);
    WriteSound(folder / "in.wav", input);
    const auto withFolder = [&](std::string text) {
        for (std::size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}"))
            text.replace(at, 5, folder.Path());
        return text;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments;
        for (const std::string& argument : c.arguments)
            arguments.push_back(withFolder(argument));
        const YToolRun run = RunTool(BRV_RENDER_TOOL, arguments, folder);
        EXPECT_EQ(run.status, 1);
        const std::string line = "brenvatica-render: cannot write \"" + withFolder(c.refused) + "\": ";
        if (c.reason != nullptr)
        {
            EXPECT_EQ(run.err, line + c.reason + "\n");
        }
        else
        {
            EXPECT_EQ(run.err.rfind(line, 0), 0u) << run.err;
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        }
        EXPECT_EQ(run.out, "") << "nothing was loaded or rendered";
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"in.wav"}) << "no output, no partial file";
    }
}

TEST(RenderToolFiles, AStateOfMillionsOfElementsIsRefusedWithinBoundedMemory)
{
    // Tens of kilobytes each, within the document byte bound: 16 M empty elements in YBX, 15 M in
    // text XML, and 2 M of each, which would still load within the gigabyte.
    for (const auto& [count, ybx] : {std::pair{int64_t{16} << 20, true}, std::pair{int64_t{15} << 20, false},
                                     std::pair{int64_t{2} << 20, true}, std::pair{int64_t{2} << 20, false}})
    {
        YScratchFolder folder;
        const std::vector<uint8_t> document = MakeSiblingDocument(count, ybx);
        {
            std::ofstream file(folder / "wide.state", std::ios::binary);
            file.write(reinterpret_cast<const char*>(document.data()), static_cast<std::streamsize>(document.size()));
        }
        const YToolRun run =
            RunToolWithin(int64_t{1} << 30, 60, BRV_RENDER_TOOL, {"--state", folder / "wide.state", "--list"}, folder);
        EXPECT_EQ(run.status, 1) << count << (ybx ? " in YBX" : " in text XML");
        EXPECT_NE(run.err.find("the plug-in refused the state in"), std::string::npos) << run.err;
    }
}

// A render killed on its way (SIGKILL, which nothing of the tool can catch) leaves no file beside
// its input: the output is written unnamed until it is complete.
TEST(RenderToolFiles, ARenderKilledMidWriteLeavesNothingBehind)
{
    YScratchFolder folder;
    {
        YSoundData data; // long enough to show its progress
        data.channels = 1;
        data.rate = 44100;
        data.samples.resize(44100 * 30);
        for (std::size_t i = 0; i < data.samples.size(); ++i)
            data.samples[i] = static_cast<float>(0.25 * std::sin(0.05 * static_cast<double>(i)));
        WriteSound(folder / "in.wav", data);
    }
    int errors[2];
    ASSERT_EQ(pipe(errors), 0);
    std::string tool = BRV_RENDER_TOOL, input = folder / "in.wav", output = folder / "out.wav";
    char* argv[] = {tool.data(), input.data(), output.data(), nullptr};
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child == 0)
    {
        close(errors[0]);
        dup2(errors[1], STDERR_FILENO);
        std::freopen("/dev/null", "w", stdout);
        execv(argv[0], argv);
        _exit(127);
    }
    close(errors[1]);
    // Killed once the first tenth is written.
    const std::string err = ReadUntilWritten(errors[0], "progress");
    kill(child, SIGKILL);
    close(errors[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << err;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"in.wav"});
}
