#include "platform/system/YLibraryFile.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <mutex>
#include <unistd.h>

namespace
{

std::atomic<const void*> s_handle{nullptr};
std::mutex s_overrideLock;
std::string s_override;

/// Runs when the system loads the file that holds this code, as the library entry does on
/// attach: only the handle is recorded.
__attribute__((constructor)) void RecordLibraryHandle()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&RecordLibraryHandle), &info) != 0)
        s_handle.store(info.dli_fbase, std::memory_order_release);
}

std::string ProgramPath()
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

} // namespace

const void* YLibraryFile::GetHandle() noexcept
{
    return s_handle.load(std::memory_order_acquire);
}

void YLibraryFile::SetPathOverride(const std::string& path)
{
    std::lock_guard<std::mutex> lock(s_overrideLock);
    s_override = path;
}

std::string YLibraryFile::GetPath()
{
    {
        std::lock_guard<std::mutex> lock(s_overrideLock);
        if (!s_override.empty())
            return s_override;
    }
    Dl_info info{};
    link_map* map = nullptr;
    if (GetHandle() == nullptr ||
        dladdr1(reinterpret_cast<const void*>(&RecordLibraryHandle), &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0)
        return ProgramPath();
    // The program itself has an empty name in the loader's list.
    if (map == nullptr || map->l_name == nullptr || map->l_name[0] == '\0')
        return ProgramPath();
    char resolved[PATH_MAX];
    if (realpath(map->l_name, resolved) == nullptr)
        return map->l_name;
    return resolved;
}
