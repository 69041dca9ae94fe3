#pragma once

#include "foundation/core/YException.h"
#include "foundation/text/YString.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The allocator hooks of the address sanitizer, when the tests run under it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*))
    __attribute__((weak));

// Shared by the audio-file tests: a scratch folder, the independent tools that write and read
// the files, and a watch on the largest allocation a read makes.

/// True when the program is on the search path.
inline bool ToolExists(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size())
    {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate = std::filesystem::path(folders.substr(start, end - start)) / name;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

/// Runs a program with its arguments (no shell), its output discarded; true when it exits with 0.
inline bool RunTool(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// Skips the test when a tool is missing (CI installs them all from scripts/packages.txt).
#define REQUIRE_TOOL(name)                                                                         \
    do                                                                                             \
    {                                                                                              \
        if (!ToolExists(name))                                                                     \
            GTEST_SKIP() << name << " is not installed";                                           \
    } while (false)

/// A scratch folder removed after the test.
class AudioScratchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "brv-audio-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::string PathOf(const std::string& name) const { return (m_folder / name).string(); }
    YString FrameworkPath(const std::string& name) const { return YString(PathOf(name).c_str()); }

    void WriteBytes(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
    }

    std::string ReadBytes(const std::string& name) const
    {
        std::ifstream in(PathOf(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::filesystem::path m_folder;
};

/// The folder for pictures the tests write for a person to look at: test-artefacts/generators
/// beside the test program.
inline std::filesystem::path ArtefactFolder(const char* layer)
{
    std::error_code error;
    std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    if (error)
        folder = std::filesystem::temp_directory_path();
    folder /= "test-artefacts";
    folder /= layer;
    std::filesystem::create_directories(folder, error);
    return folder;
}

/// Watches the largest single allocation while it lives (address sanitizer builds only).
class LargestAllocation
{
public:
    LargestAllocation()
    {
        if (__sanitizer_install_malloc_and_free_hooks != nullptr)
        {
            static const bool installed = __sanitizer_install_malloc_and_free_hooks(Record, Ignore) != 0;
            m_available = installed;
        }
        s_largest = 0;
        s_watching = true;
    }
    ~LargestAllocation() { s_watching = false; }

    /// False when the build has no allocation hooks.
    bool Available() const noexcept { return m_available; }
    int64_t Bytes() const noexcept { return s_largest.load(); }

private:
    static void Record(const volatile void*, size_t size)
    {
        if (!s_watching.load(std::memory_order_relaxed))
            return;
        int64_t seen = s_largest.load(std::memory_order_relaxed);
        while (static_cast<int64_t>(size) > seen &&
               !s_largest.compare_exchange_weak(seen, static_cast<int64_t>(size), std::memory_order_relaxed))
        {
        }
    }
    static void Ignore(const volatile void*) {}

    bool m_available = false;
    static inline std::atomic<bool> s_watching{false};
    static inline std::atomic<int64_t> s_largest{0};
};

/// The message of a YException as 8-bit text.
inline std::string MessageText(const YException& e)
{
    std::string text;
    for (int32_t i = 0; i < e.Message().Length(); ++i)
        text += static_cast<char>(e.Message()[i]);
    return text;
}

/// Runs body and reports a YException as a failure with its message.
inline void ExpectNoAudioError(const std::function<void()>& body)
{
    try
    {
        body();
    }
    catch (const YException& e)
    {
        ADD_FAILURE() << "unexpected exception: " << MessageText(e);
    }
}

/// Runs body and expects a YException with the message and code.
inline void ExpectAudioError(const std::function<void()>& body, const std::string& message, int32_t code)
{
    try
    {
        body();
        ADD_FAILURE() << "no exception, expected: " << message;
    }
    catch (const YException& e)
    {
        EXPECT_EQ(MessageText(e), message);
        EXPECT_EQ(e.Code(), code) << message;
    }
}

/// Least-squares fit of a sine of frequency f (cycles per sample) to x[0..n): its amplitude and
/// the RMS of what is left.
inline void FitSine(const float* x, int n, double f, double& amplitude, double& residual)
{
    double cc = 0.0, cs = 0.0, ss = 0.0, xc = 0.0, xs = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double c = std::cos(2.0 * M_PI * f * i);
        const double s = std::sin(2.0 * M_PI * f * i);
        cc += c * c;
        cs += c * s;
        ss += s * s;
        xc += x[i] * c;
        xs += x[i] * s;
    }
    const double det = cc * ss - cs * cs;
    const double a = (xc * ss - xs * cs) / det;
    const double b = (xs * cc - xc * cs) / det;
    amplitude = std::hypot(a, b);
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double e = x[i] - a * std::cos(2.0 * M_PI * f * i) - b * std::sin(2.0 * M_PI * f * i);
        sum += e * e;
    }
    residual = std::sqrt(sum / n);
}
