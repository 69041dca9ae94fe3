#pragma once

#include <cstdint>

/// One {key, text} pair of a GUI text source; a source ends with an entry whose key is null.
struct YGUITextEntry
{
    const char* key;
    const char* text;
};

/// The process-wide registration slot of the data embedded in the library: the product's static
/// constructors fill it before any module exists, and `YGUIResources::SetUp` reads it.
///
/// It holds the embedded resource image, an optional second data image and an optional GUI text
/// source. The registered bytes and texts belong to the library and must stay for its lifetime.
class YEmbeddedResources
{
public:
    /// Registers the embedded resource image (address and size in bytes) and counts one
    /// registration. Never fails.
    static void Register(const void* data, int32_t size) noexcept;

    /// Registers a second data image.
    static void RegisterSecondImage(const void* data, int32_t size) noexcept;

    /// Registers the GUI text source (an array ended by an entry with a null key).
    static void RegisterTextSource(const YGUITextEntry* entries) noexcept;

    /// The embedded resource image (null when none is registered) and its size.
    static const void* GetImage() noexcept;
    static int32_t GetImageSize() noexcept;
    /// The second data image (null when none) and its size.
    static const void* GetSecondImage() noexcept;
    static int32_t GetSecondImageSize() noexcept;
    /// The GUI text source, or null.
    static const YGUITextEntry* GetTextSource() noexcept;
    /// Number of resource images registered.
    static int32_t GetRegistrationCount() noexcept;

    /// Empties the slot (for tests that register data of their own).
    static void Reset() noexcept;
};
