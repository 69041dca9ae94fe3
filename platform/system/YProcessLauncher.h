#pragma once

#include <string>
#include <vector>

/// One program to start: what `YProcessLauncher::Launch` receives.
struct YProcessStart
{
    std::string m_program;                ///< a system path, or a bare name with m_searchPath
    bool m_searchPath = false;            ///< look the bare name up in the program path ($PATH)
    std::vector<std::string> m_arguments; ///< the arguments after the program's own name
    std::string m_workingFolder;          ///< the child's current folder (system path); empty: the caller's
    bool m_wait = false;                  ///< wait for the child to end
};

/// Starts programs with an argument vector, never through a command shell, and never changes the
/// caller's current folder. One launcher is current for the process; tests put in one that only
/// records what it was asked.
class YProcessLauncher
{
public:
    virtual ~YProcessLauncher();

    /// Starts the program: with m_wait, blocks until it ends and answers its exit code (128 plus
    /// the signal number when a signal ended it); without, answers 0 at once (the child is reaped
    /// in the background). A negative result is minus the system's error number: the program could
    /// not be started.
    virtual int Launch(const YProcessStart& start) = 0;

    /// The current launcher: the system's, unless a replacement was set.
    static YProcessLauncher& Current();
    /// Makes launcher current (not owned; it must outlive its use); nullptr restores the system's.
    static void SetCurrent(YProcessLauncher* launcher) noexcept;
};
