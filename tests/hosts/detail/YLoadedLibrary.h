#pragma once

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <string>

/// A built plug-in library opened as a host opens it (its own symbols kept local), closed again
/// when the object goes; with an empty path nothing is opened.
class YLoadedLibrary
{
public:
    explicit YLoadedLibrary(const std::string& path)
        : m_handle(path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        if (!path.empty())
        {
            EXPECT_NE(m_handle, nullptr) << dlerror();
        }
    }
    ~YLoadedLibrary()
    {
        if (m_handle)
            dlclose(m_handle);
    }
    YLoadedLibrary(const YLoadedLibrary&) = delete;
    YLoadedLibrary& operator=(const YLoadedLibrary&) = delete;

    void* Handle() const noexcept { return m_handle; }
    /// The exported symbol, or null.
    template <typename T> T Symbol(const char* name) const
    {
        return m_handle ? reinterpret_cast<T>(dlsym(m_handle, name)) : nullptr;
    }

private:
    void* m_handle;
};
