#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/// The system clipboard and movable global memory of the headless window system, under the
/// system's call names and flags, so that the clipboard code reads as written for the system. The
/// clipboard holds one memory object per format; opening it is exclusive to one caller until it
/// is closed; setting data hands the memory object to the clipboard, which frees it when emptied.
///
/// Tests stand in for other programs and for a system short of memory: they place bytes under a
/// format, read what is there, and make the next operations of a kind fail (the failing call
/// leaves an error number for `GetLastError`). GUI thread.
class YHeadlessClipboard
{
public:
    struct MemoryObject;
    using HGLOBAL = MemoryObject*;
    using HANDLE = void*;
    using HWND = void*;

    /// Clipboard formats.
    static constexpr uint32_t CF_TEXT = 1, CF_UNICODETEXT = 13;
    /// Memory flags.
    static constexpr uint32_t GMEM_MOVEABLE = 0x0002, GMEM_DDESHARE = 0x2000;
    /// Error numbers left by failures.
    static constexpr uint32_t ERROR_NOT_ENOUGH_MEMORY = 8, ERROR_ACCESS_DENIED = 5,
                              ERROR_CLIPBOARD_NOT_OPEN = 1418;

    // --- Global memory ---------------------------------------------------------------------------
    /// A memory object of size bytes (zeroed); null on failure.
    static HGLOBAL GlobalAlloc(uint32_t flags, std::size_t size) noexcept;
    /// The object's bytes, counting the locks; null for null or on failure.
    static void* GlobalLock(HGLOBAL memory) noexcept;
    static bool GlobalUnlock(HGLOBAL memory) noexcept;
    /// The object's size; 0 for null.
    static std::size_t GlobalSize(HGLOBAL memory) noexcept;
    /// Frees the object; null on success, the object on failure (one held by the clipboard).
    static HGLOBAL GlobalFree(HGLOBAL memory) noexcept;

    // --- The clipboard -----------------------------------------------------------------------------
    /// Opens the clipboard for the caller; false while it is open already.
    static bool OpenClipboard(HWND owner) noexcept;
    /// Frees every object on the clipboard; false unless it is open.
    static bool EmptyClipboard() noexcept;
    /// Puts the object under the format (the clipboard owns it from then on, freeing the one it
    /// replaces) and returns it; null unless the clipboard is open, or on failure.
    static HANDLE SetClipboardData(uint32_t format, HANDLE data) noexcept;
    /// The object under the format, still owned by the clipboard; null when there is none or the
    /// clipboard is not open.
    static HANDLE GetClipboardData(uint32_t format) noexcept;
    static bool CloseClipboard() noexcept;
    /// The error number of the last failure.
    static uint32_t GetLastError() noexcept;

    // --- The test's side ---------------------------------------------------------------------------
    /// What the next count calls of a kind do: fail.
    enum class Failure
    {
        Allocate, ///< GlobalAlloc
        Lock,     ///< GlobalLock
        Open,     ///< OpenClipboard (another program holds the clipboard)
        SetData,  ///< SetClipboardData
    };
    static void FailNext(Failure kind, int32_t count) noexcept;
    /// Replaces the clipboard's content by bytes under a format, as another program would.
    static void Place(uint32_t format, const std::vector<uint8_t>& bytes);
    /// The bytes under a format (empty when none), and whether the format is there.
    static std::vector<uint8_t> Read(uint32_t format);
    static bool Has(uint32_t format) noexcept;
    /// Memory objects allocated and not yet freed (those on the clipboard included).
    static int32_t LiveObjects() noexcept;
    /// Whether the clipboard is open now.
    static bool IsOpen() noexcept;
    /// Empties the clipboard, frees every object, clears the failures: the state after start-up.
    static void Reset() noexcept;
};
