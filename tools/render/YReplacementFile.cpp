#include "tools/render/YReplacementFile.h"

#include "platform/files/YNativeFiles.h"
#include "platform/files/YVirtualDrive.h"
#include "platform/text/YUtf8.h"
#include "tools/render/YRenderError.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace
{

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
    m_file = YNativeFiles::CreateReplacement(FrameworkPath(target), m_temporary, error);
    if (m_file == nullptr)
        ThrowCannotWrite(target, error);
}

YReplacementFile::~YReplacementFile()
{
    if (m_file != nullptr)
        std::fclose(m_file);
    if (!m_committed)
        YNativeFiles::DiscardReplacement(m_temporary);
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
    if (const int error = YNativeFiles::CommitReplacement(m_temporary, FrameworkPath(m_target)))
        ThrowCannotWrite(m_target, error);
    m_committed = true;
}
