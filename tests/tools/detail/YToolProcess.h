#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

/// A scratch folder of one test, removed with everything in it when the object goes.
class YScratchFolder
{
public:
    YScratchFolder()
    {
        char pattern[] = "/tmp/brv-tools-XXXXXX";
        const char* made = mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        m_path = made ? made : "/tmp";
    }
    ~YScratchFolder()
    {
        std::error_code ignored;
        if (m_path.rfind("/tmp/brv-tools-", 0) == 0)
            std::filesystem::remove_all(m_path, ignored);
    }
    YScratchFolder(const YScratchFolder&) = delete;
    YScratchFolder& operator=(const YScratchFolder&) = delete;

    std::string operator/(const std::string& name) const { return m_path + "/" + name; }
    const std::string& Path() const { return m_path; }

    /// The names in the folder, sorted.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string m_path;
};

/// The exit status and the two output streams of one run of a program.
struct YToolRun
{
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

/// The program followed by its arguments, and the null-ended vector of pointers into them that
/// exec takes.
inline std::vector<std::string> ProgramAndArguments(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return all;
}
inline std::vector<char*> ArgumentVector(std::vector<std::string>& all)
{
    std::vector<char*> argv;
    for (std::string& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return argv;
}

/// What a running program writes to the pipe descriptor, read until it has written text (or ended):
/// the moment a test acts on a program that is under way, such as at its first "progress" line.
inline std::string ReadUntilWritten(int descriptor, const std::string& text)
{
    std::string written;
    char piece[256];
    ssize_t got = 0;
    while (written.find(text) == std::string::npos && (got = read(descriptor, piece, sizeof piece)) > 0)
        written.append(piece, static_cast<std::size_t>(got));
    return written;
}

/// Runs a program with an argument vector (no shell), its output streams caught in files of the folder.
inline YToolRun RunTool(const std::string& program, const std::vector<std::string>& arguments,
                        const YScratchFolder& folder)
{
    std::vector<std::string> all = ProgramAndArguments(program, arguments);
    std::vector<char*> argv = ArgumentVector(all);
    // The streams go to files beside the scratch folder, so a listing of the folder never sees them.
    const std::string outPath = folder.Path() + ".stdout", errPath = folder.Path() + ".stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    YToolRun run;
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) == 0)
    {
        int status = 0;
        waitpid(child, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = ReadWholeFile(outPath);
    run.err = ReadWholeFile(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return run;
}

/// RunTool with the program's address space bounded to budget bytes (RLIMIT_AS; not under the
/// address sanitizer, whose shadow memory alone is terabytes of it) and an alarm that ends it
/// after seconds, so that a run which would take gigabytes or never end fails instead.
inline YToolRun RunToolWithin(int64_t budget, unsigned seconds, const std::string& program,
                              const std::vector<std::string>& arguments, const YScratchFolder& folder)
{
    std::vector<std::string> all = ProgramAndArguments(program, arguments);
    std::vector<char*> argv = ArgumentVector(all);
    const std::string outPath = folder.Path() + ".stdout", errPath = folder.Path() + ".stderr";
    std::fflush(stdout);
    std::fflush(stderr);
    YToolRun run;
    const pid_t child = fork();
    if (child == 0)
    {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
#if !defined(__SANITIZE_ADDRESS__)
        const rlimit limit{static_cast<rlim_t>(budget), static_cast<rlim_t>(budget)};
        setrlimit(RLIMIT_AS, &limit);
#else
        (void)budget;
#endif
        alarm(seconds);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    if (child > 0)
    {
        int status = 0;
        waitpid(child, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    run.out = ReadWholeFile(outPath);
    run.err = ReadWholeFile(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return run;
}

/// Interleaved float frames of a sound file read with libsndfile; empty when it cannot be read.
struct YSoundData
{
    int32_t channels = 0;
    int32_t rate = 0;
    std::vector<float> samples;
    int64_t Frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
};

inline YSoundData ReadSound(const std::string& path)
{
    YSoundData data;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return data;
    data.channels = info.channels;
    data.rate = info.samplerate;
    data.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    EXPECT_EQ(sf_readf_float(file, data.samples.data(), info.frames), info.frames);
    sf_close(file);
    return data;
}

/// Writes interleaved frames as a 32-bit float WAV file with libsndfile.
inline void WriteSound(const std::string& path, const YSoundData& data)
{
    SF_INFO info{};
    info.channels = data.channels;
    info.samplerate = data.rate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(sf_writef_float(file, data.samples.data(), data.Frames()), data.Frames());
    sf_close(file);
}
