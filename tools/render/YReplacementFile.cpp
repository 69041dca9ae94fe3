#include "tools/render/YReplacementFile.h"

#include "platform/files/YNativeFiles.h"
#include "platform/files/YVirtualDrive.h"
#include "platform/text/YUtf8.h"
#include "tools/render/YRenderError.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace
{

/// The temporary files open now, for the signal handler: a handler may only call functions that
/// are safe in one, so the names wait in fixed buffers (the tool holds at most an audio file and
/// a state file at once).
constexpr int kSlots = 4;
char s_temporaryPaths[kSlots][4096];
volatile std::sig_atomic_t s_temporaryOpen[kSlots] = {};

void RemoveTemporariesAndEnd(int signal)
{
    for (int i = 0; i < kSlots; ++i)
        if (s_temporaryOpen[i])
            unlink(s_temporaryPaths[i]);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

/// The slot that holds path for the handler, or -1 when none is free or the path is too long.
int RegisterTemporary(const std::string& path)
{
    if (path.empty() || path.size() >= sizeof s_temporaryPaths[0])
        return -1;
    for (int i = 0; i < kSlots; ++i)
        if (!s_temporaryOpen[i])
        {
            std::memcpy(s_temporaryPaths[i], path.c_str(), path.size() + 1);
            s_temporaryOpen[i] = 1;
            return i;
        }
    return -1;
}

void ForgetTemporary(int slot)
{
    if (slot >= 0)
        s_temporaryOpen[slot] = 0;
}

/// The framework path of a name the user gave: absolute names through the virtual drive,
/// relative ones as they are (the framework reads them from the current folder).
std::u16string FrameworkPath(const std::string& name)
{
    return !name.empty() && name[0] == '/' ? YVirtualDrive::FromNative(name) : YUtf8::Decode(name);
}

[[noreturn]] void ThrowCannotWrite(const std::string& target, int error)
{
    ThrowRenderError("cannot write \"" + target + "\": " + std::strerror(error));
}

} // namespace

YReplacementFile::YReplacementFile(const std::string& target) : m_target(target)
{
    int error = 0;
    m_file = YNativeFiles::CreateReplacement(FrameworkPath(target), m_replacement, error);
    if (m_file == nullptr)
        ThrowCannotWrite(target, error);
    m_signalSlot = RegisterTemporary(m_replacement.m_name);
}

YReplacementFile::~YReplacementFile()
{
    if (m_file != nullptr)
        std::fclose(m_file);
    if (!m_committed)
        YNativeFiles::DiscardReplacement(m_replacement);
    ForgetTemporary(m_signalSlot);
}

void YReplacementFile::RemoveTemporariesOnSignals()
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
    {
        struct sigaction action
        {
        };
        action.sa_handler = RemoveTemporariesAndEnd;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

int YReplacementFile::TakeDescriptor()
{
    const int descriptor = dup(fileno(m_file));
    const int error = errno;
    std::fclose(m_file);
    m_file = nullptr;
    if (descriptor < 0)
        ThrowCannotWrite(m_target, error);
    return descriptor;
}

void YReplacementFile::Commit()
{
    if (m_file != nullptr)
    {
        const bool failed = std::ferror(m_file) != 0;
        const int closed = std::fclose(m_file);
        m_file = nullptr;
        if (failed || closed != 0)
            ThrowCannotWrite(m_target, failed ? EIO : errno);
    }
    // Once moved, the temporary name is the target's: a signal must not remove it.
    ForgetTemporary(m_signalSlot);
    m_signalSlot = -1;
    if (const int error = YNativeFiles::CommitReplacement(m_replacement, FrameworkPath(m_target)))
        ThrowCannotWrite(m_target, error);
    m_committed = true;
}
