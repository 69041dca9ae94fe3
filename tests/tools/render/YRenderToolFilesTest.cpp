#include "tests/support/YInflationBomb.h"
#include "tests/tools/detail/YToolProcess.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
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
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0664}})
    {
        SCOPED_TRACE(mode);
        YScratchFolder folder;
        WriteInput(folder / "in.wav");
        for (const std::string name : {"out.wav", "state.bin"})
        {
            std::ofstream(folder / name) << "old";
            ASSERT_EQ(chmod((folder / name).c_str(), mode), 0);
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
