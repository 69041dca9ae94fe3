#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

/// Runs work in a forked child whose address space may grow by at most budget bytes beyond what it
/// had at the fork (RLIMIT_AS), so that a call which would take gigabytes fails there instead of
/// taking the machine, and which the alarm ends after seconds, so that a call which never returns
/// fails too. The child ends with 0 when work answered true, 1 when it answered false; anything
/// else (a signal, an abort on exhausted memory) is the child's death. The result says which, for a
/// test's message: "ok", "refused" or how the child ended ("signal 14" for the alarm).
template <typename Work> std::string RunInBoundedChild(int64_t budget, Work&& work, unsigned seconds = 120)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child == 0)
    {
        // The sanitizers reserve terabytes of address space up front: the budget counts from here.
        int64_t mapped = 0;
        if (FILE* status = std::fopen("/proc/self/status", "r"))
        {
            char line[256];
            while (std::fgets(line, sizeof line, status))
                if (std::strncmp(line, "VmSize:", 7) == 0)
                    mapped = std::strtoll(line + 7, nullptr, 10) * 1024;
            std::fclose(status);
        }
        const rlimit limit{static_cast<rlim_t>(mapped + budget), static_cast<rlim_t>(mapped + budget)};
        setrlimit(RLIMIT_AS, &limit);
        alarm(seconds);
        _exit(work() ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return "no child";
    if (WIFEXITED(status))
        return WEXITSTATUS(status) == 0 ? "ok" : (WEXITSTATUS(status) == 1 ? "refused" : "exit " + std::to_string(WEXITSTATUS(status)));
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status));
    return "stopped";
}
