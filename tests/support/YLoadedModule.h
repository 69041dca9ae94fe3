#pragma once

#include <dlfcn.h>

/// A library of the tests (tests/<layer>/modules/<name>.cpp, built as
/// BRV_TEST_MODULE_DIR "/libbrv_<layer>_<name>.so") loaded at run time as a host loads the plug-in,
/// with its own copy of the code and its own thread-local data; closed when the object goes.
class YLoadedModule
{
public:
    explicit YLoadedModule(const char* path) noexcept : m_handle(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
    ~YLoadedModule()
    {
        if (m_handle)
            dlclose(m_handle);
    }
    YLoadedModule(const YLoadedModule&) = delete;
    YLoadedModule& operator=(const YLoadedModule&) = delete;

    /// Whether the library was loaded; otherwise `Error` says why.
    bool IsLoaded() const noexcept { return m_handle != nullptr; }
    static const char* Error() noexcept
    {
        const char* text = dlerror();
        return text ? text : "";
    }
    /// The exported function of that name as a pointer of type Function, or null.
    template <typename Function>
    Function Find(const char* name) const noexcept
    {
        return m_handle ? reinterpret_cast<Function>(dlsym(m_handle, name)) : nullptr;
    }

private:
    void* m_handle;
};
