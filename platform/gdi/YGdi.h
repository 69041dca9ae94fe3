#pragma once

#include <cstdint>

/// Our stand-in for the system's graphics device interface, in memory: the device contexts,
/// device-independent bitmap sections and copies that the framework's GDI wrappers use. A window
/// is a 32-bit surface that the window layer makes (`CreateWindowSurface`) and whose pixels tests
/// read back; the screen is one more surface. Device-independent bitmaps are top-down, 32 bits
/// (bytes blue, green, red, alpha) or 8 bits with a colour table, their rows padded to 4 bytes as
/// the system pads them.
///
/// The calls keep the system's names, arguments and results, so the wrappers read as written:
/// failures return null or false and leave an error number for `GetLastError` where the system
/// does. Handles are checked: a handle that was never made or is already destroyed is refused
/// with `kErrorInvalidHandle`. A test can make the next creations fail (`FailNextCreations`), as
/// a system out of GDI resources does. GUI thread; the last error is kept per thread.
class YGdi
{
public:
    struct Context;
    struct Bitmap;
    struct Window;
    using HDC = Context*;
    using HBITMAP = Bitmap*;
    using HGDIOBJ = Bitmap*;
    using HWND = Window*;

    /// The raster operation that copies the source: the only one the stand-in carries out.
    static constexpr uint32_t kSourceCopy = 0x00CC0020;
    /// `CreateDIBSection` usage: the colour table holds colours.
    static constexpr uint32_t kDibRgbColors = 0;
    /// The compression of an uncompressed bitmap.
    static constexpr uint32_t kBiRgb = 0;
    /// Error numbers left for `GetLastError`.
    static constexpr uint32_t kErrorInvalidHandle = 6;
    static constexpr uint32_t kErrorNotEnoughMemory = 8;
    static constexpr uint32_t kErrorInvalidParameter = 87;
    /// The size of the screen surface.
    static constexpr int32_t kScreenWidth = 1920;
    static constexpr int32_t kScreenHeight = 1080;

    /// The header of a device-independent bitmap, as the system lays it out (40 bytes).
    struct BitmapInfoHeader
    {
        uint32_t size = 40;
        int32_t width = 0;
        int32_t height = 0; ///< negative: top-down rows
        uint16_t planes = 1;
        uint16_t bitCount = 32;
        uint32_t compression = kBiRgb;
        uint32_t sizeImage = 0;
        int32_t xPelsPerMeter = 0;
        int32_t yPelsPerMeter = 0;
        uint32_t colorsUsed = 0;
        uint32_t colorsImportant = 0;
    };
    /// One colour table entry: blue, green, red, reserved.
    struct RgbQuad
    {
        uint8_t blue = 0, green = 0, red = 0, reserved = 0;
    };
    /// The header with its colour table (256 entries of which colorsUsed are read).
    struct BitmapInfo
    {
        BitmapInfoHeader header;
        RgbQuad colors[256];
    };
    /// What `GetObjectW` reports of a bitmap.
    struct BitmapRecord
    {
        int32_t type = 0;
        int32_t width = 0;
        int32_t height = 0;
        int32_t widthBytes = 0;
        uint16_t planes = 1;
        uint16_t bitsPixel = 0;
        void* bits = nullptr;
    };
    /// An exclusive rectangle, as the system's calls take it (right and bottom are outside).
    struct Rect
    {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
    };

    /// A window's surface of width x height 32-bit pixels, all 0; null for a size below 1 x 1 (or
    /// when a creation is to fail).
    static HWND CreateWindowSurface(int32_t width, int32_t height) noexcept;
    /// Gives a window's surface a new size (at least 1 x 1), every pixel 0; false for a handle not
    /// made here or a size beyond 2^28 pixels.
    static bool ResizeWindowSurface(HWND window, int32_t width, int32_t height) noexcept;
    /// Destroys a window's surface; nothing for null or a window not made here.
    static void DestroyWindowSurface(HWND window) noexcept;
    /// A window's pixels row by row (the screen's for null), its width and height; null and 0 for
    /// a handle not made here.
    static uint32_t* WindowPixels(HWND window) noexcept;
    static int32_t WindowWidth(HWND window) noexcept;
    static int32_t WindowHeight(HWND window) noexcept;

    /// The device context of a window, drawing into its surface (the screen for null); null for
    /// an unknown window or a failing creation.
    static HDC GetDC(HWND window) noexcept;
    /// Gives a window's device context back; 1 when it was one of that window's, else 0.
    static int32_t ReleaseDC(HWND window, HDC dc) noexcept;
    /// A memory device context like dc (null: like the screen), with the system's 1 x 1 stock
    /// bitmap selected; null for an invalid dc or a failing creation.
    static HDC CreateCompatibleDC(HDC dc) noexcept;
    /// Destroys a memory device context; its selected bitmap is deselected, not destroyed.
    static bool DeleteDC(HDC dc) noexcept;
    /// A device-independent bitmap section of the header's size and depth (32, or 8 with the
    /// colour table); *bits receives its memory, zeroed. Null (and *bits null) for a depth other
    /// than 8 or 32, a compressed header, a size below 1 x 1 or beyond 2^28 pixels, or a failing
    /// creation. The file-mapping arguments must be null and 0.
    static HBITMAP CreateDIBSection(HDC dc, const BitmapInfo* info, uint32_t usage, void** bits, void* section,
                                    uint32_t offset) noexcept;
    /// Selects a bitmap into a memory device context and returns the one selected before; null
    /// with `kErrorInvalidHandle` for an invalid handle, a window's context or a bitmap selected
    /// into another context.
    static HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) noexcept;
    /// Destroys a bitmap and frees its memory; false for an invalid handle, the stock bitmap or a
    /// bitmap still selected into a context.
    static bool DeleteObject(HGDIOBJ object) noexcept;
    /// Writes the bitmap's record (at most size bytes of it) and returns the bytes written; 0 for
    /// an invalid handle.
    static int32_t GetObjectW(HGDIOBJ object, int32_t size, void* out) noexcept;
    /// Copies width x height pixels from (sourceX, sourceY) of source's surface to (x, y) of
    /// dest's, cut to both surfaces; an 8-bit source goes through its colour table (alpha 0). A
    /// 32-bit target is required; false for an invalid context, another target depth or another
    /// raster operation than `kSourceCopy`.
    static bool BitBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t sourceX,
                       int32_t sourceY, uint32_t rop) noexcept;
    /// Inverts (XOR of blue, green and red) every other pixel of the outline of rect, cut to the
    /// surface, as the system's dotted focus rectangle; false for an invalid context or a surface
    /// that is not 32-bit.
    static bool DrawFocusRect(HDC dc, const Rect* rect) noexcept;

    /// The calling thread's last error number; `SetLastError` sets it.
    static uint32_t GetLastError() noexcept;
    static void SetLastError(uint32_t error) noexcept;

    /// Makes the next count creations (window surfaces, window and memory contexts, bitmap
    /// sections) fail with `kErrorNotEnoughMemory`; 0 ends that.
    static void FailNextCreations(int32_t count) noexcept;
    /// Number of live contexts and bitmaps made by the calls above (the stock bitmap and window
    /// surfaces not counted): what a test checks for leaks.
    static int32_t LiveObjectCount() noexcept;
};
