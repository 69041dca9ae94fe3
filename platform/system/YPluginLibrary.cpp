/*
 * Opens a shared library in the constructor, keeps either its handle or the loader's message, and
 * closes the handle in the destructor, so a symbol found through it must not be used after the
 * object is gone.
 */
#include "platform/system/YPluginLibrary.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/utsname.h>

YPluginLibrary::YPluginLibrary(const std::string& path)
{
    if (path.empty())
        return;
    m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
    {
        // Reading dlerror also clears it, so the text is fetched once and copied.
        const char* text = dlerror();
        m_error = text ? text : "the library could not be opened";
    }
}

YPluginLibrary::~YPluginLibrary()
{
    if (m_handle)
        dlclose(m_handle);
}

void* YPluginLibrary::Find(const char* name) const noexcept
{
    return m_handle ? dlsym(m_handle, name) : nullptr;
}

std::string YPluginLibrary::LibraryOfBundle(const std::string& path)
{
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    struct stat info
    {
    };
    const std::string suffix = ".vst3";
    // The size test keeps the subtraction from wrapping and turns away a bare ".vst3", whose stem
    // would be empty.
    if (folder.size() <= suffix.size() || folder.compare(folder.size() - suffix.size(), suffix.size(), suffix) != 0 ||
        stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return path;
    // On an x86_64 kernel "/p/Gain.vst3/" gives "/p/Gain.vst3/Contents/x86_64-linux/Gain.so".
    const std::size_t slash = folder.find_last_of('/');
    const std::string name = folder.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::string stem = name.substr(0, name.size() - suffix.size());
    utsname machine{};
    const std::string arch = uname(&machine) == 0 ? machine.machine : "x86_64";
    return folder + "/Contents/" + arch + "-linux/" + stem + ".so";
}
