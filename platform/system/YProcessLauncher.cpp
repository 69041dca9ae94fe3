/*
 * Starts a child program with posix_spawn and turns its end into one number. Launch builds the
 * argument vector, spawns, then either waits itself or leaves the wait to a detached thread; both
 * ways reap the child through WaitFor. Current hands out the launcher given to SetCurrent, or the
 * static system launcher when none is set.
 */
#include "platform/system/YProcessLauncher.h"

#include <atomic>
#include <cerrno>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace
{
int WaitFor(pid_t child)
{
    int status = 0;
    // A signal handled by this thread can interrupt the wait; the child still has to be reaped, so
    // EINTR repeats the call.
    while (waitpid(child, &status, 0) < 0)
    {
        if (errno != EINTR)
            return -errno;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // A child ended by SIGKILL (9) gives 137.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return 0;
}

class SystemLauncher final : public YProcessLauncher
{
public:
    int Launch(const YProcessStart& start) override
    {
        // The pointers refer to the strings in start, which must stay unchanged until the spawn
        // call returns.
        std::vector<char*> argv;
        argv.reserve(start.m_arguments.size() + 2);
        argv.push_back(const_cast<char*>(start.m_program.c_str()));
        for (const std::string& argument : start.m_arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        // The array has to end in a null pointer; the reserve counts this entry and the program's
        // name.
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        if (int error = posix_spawn_file_actions_init(&actions))
            return -error;
        int error = 0;
        // The child changes its own folder; the process's current folder is shared by every thread
        // of the host and stays as it is.
        if (!start.m_workingFolder.empty())
            error = posix_spawn_file_actions_addchdir_np(&actions, start.m_workingFolder.c_str());
        pid_t child = 0;
        if (error == 0)
            error = start.m_searchPath
                        ? posix_spawnp(&child, start.m_program.c_str(), &actions, nullptr, argv.data(), environ)
                        : posix_spawn(&child, start.m_program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The spawn functions return the error number themselves, so errno is not consulted.
        if (error != 0)
            return -error;
        if (start.m_wait)
            return WaitFor(child);
        // Reaped in the background, so that no finished child lingers in the host's process table.
        std::thread([child] { WaitFor(child); }).detach();
        // Zero says only that the child was started; its exit code is dropped.
        return 0;
    }
};

SystemLauncher s_system;
std::atomic<YProcessLauncher*> s_current{nullptr};
} // namespace

YProcessLauncher::~YProcessLauncher() = default;

YProcessLauncher& YProcessLauncher::Current()
{
    YProcessLauncher* launcher = s_current.load(std::memory_order_acquire);
    return launcher != nullptr ? *launcher : s_system;
}

void YProcessLauncher::SetCurrent(YProcessLauncher* launcher) noexcept
{
    s_current.store(launcher, std::memory_order_release);
}
