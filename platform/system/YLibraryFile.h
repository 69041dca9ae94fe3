#pragma once

#include <string>

/// The loaded library file that holds the framework's code, recorded when the system loads it.
///
/// When the framework is linked into a program rather than a library, the program's own file
/// stands for it.
class YLibraryFile
{
public:
    /// The system's handle of the library recorded at load (its load address); null before load.
    static const void* GetHandle() noexcept;

    /// The absolute system name of the library file (UTF-8 bytes); the program's file when the
    /// library is part of the program or when no library was recorded.
    static std::string GetPath();

    /// Makes GetPath answer path instead (absolute system name, UTF-8); the empty path restores
    /// the recorded library. For tests, which put a library's neighbours in a scratch folder.
    static void SetPathOverride(const std::string& path);
};
