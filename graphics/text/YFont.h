#pragma once

#include <cstdint>

struct FT_LibraryRec_;

/// The font library's process-wide start and stop.
///
/// Every module starts the library once when it is created and stops it once when it is
/// destroyed; the first start opens FreeType and the last stop closes it. Starts and stops come
/// from one thread at a time (module creation and destruction run under the module lock).
class YFont
{
public:
    /// Counts one more user; the first opens FreeType. Throws YException "Could not initialize
    /// the font library." (code 0) when FreeType cannot be opened; the count is then unchanged.
    static void StartLibrary();

    /// Counts one user less; the last closes FreeType. Does nothing without users.
    static void StopLibrary() noexcept;

    /// The open FreeType library, or null while there is no user.
    static FT_LibraryRec_* GetLibrary() noexcept;

    /// Number of users.
    static int32_t GetLibraryUsers() noexcept;
};
