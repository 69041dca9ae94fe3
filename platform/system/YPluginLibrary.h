#pragma once

#include <string>

/// A plug-in's shared library opened as a host opens it: every symbol bound at once and kept
/// local to the library, so two plug-ins built on this framework never share one. Closed again
/// when the object goes; an empty path opens nothing.
class YPluginLibrary
{
public:
    explicit YPluginLibrary(const std::string& path);
    ~YPluginLibrary();
    YPluginLibrary(const YPluginLibrary&) = delete;
    YPluginLibrary& operator=(const YPluginLibrary&) = delete;

    /// Whether the library is open; otherwise `Error` says why.
    bool IsOpen() const noexcept { return m_handle != nullptr; }
    /// The loader's message of a failed open, empty otherwise.
    const std::string& Error() const noexcept { return m_error; }
    /// The loader's handle, as a VST3 module's entry receives it; null when not open.
    void* Handle() const noexcept { return m_handle; }
    /// The exported symbol of that name, or null.
    template <typename T> T Symbol(const char* name) const noexcept { return reinterpret_cast<T>(Find(name)); }

    /// The library inside a VST3 bundle: "<bundle>/Contents/<machine>-linux/<stem>.so" for a
    /// folder whose name ends in ".vst3" (the machine name as the kernel reports it); any other
    /// path names the library itself.
    static std::string LibraryOfBundle(const std::string& path);

private:
    void* Find(const char* name) const noexcept;

    void* m_handle = nullptr;
    std::string m_error;
};
