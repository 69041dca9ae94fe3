/*
 * Keeps windows, drawing contexts and bitmaps in plain memory and copies or inverts pixels between
 * them, with no display behind it. Handles are bare pointers, which the functions look up in one
 * registry, under its mutex, before following them. A window's context comes from GetDC and goes
 * back through ReleaseDC; a memory context comes from CreateCompatibleDC, gets a bitmap through
 * SelectObject and ends in DeleteDC. A bitmap can be deleted only while no context holds it. Pixel
 * pointers handed to callers are used outside the lock, so callers must order their own drawing.
 */
#include "platform/gdi/YGdi.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_set>
#include <vector>

// A drawing surface of 32-bit pixels, stored row by row from the top without padding: pixel (x, y)
// is pixels[y * width + x].
struct YGdi::Window
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

struct YGdi::Bitmap
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitCount = 0;
    int32_t stride = 0;
    // Null in the stock bitmap only; CreateDIBSection registers no bitmap without bits.
    std::unique_ptr<uint8_t[]> bits;
    RgbQuad colors[256];
    // The back link to the context that holds this bitmap, null when free. SelectObject and
    // DeleteDC keep it in step with Context::selected, and DeleteObject relies on it.
    Context* selectedInto = nullptr;
};

// At most one of window and selected is set, and that one decides where drawing goes. Both are
// null once the window is destroyed.
struct YGdi::Context
{
    Window* window = nullptr;   // a window's context draws into its surface
    Bitmap* selected = nullptr; // a memory context draws into its selected bitmap
    bool orphaned = false;      // a window's context whose window is gone: draws nowhere
};

namespace
{
// The handles made here and not yet destroyed, so that a stale or foreign handle is refused
// rather than followed.
struct Registry
{
    std::mutex lock;
    // Contexts and bitmaps together. Windows have a set of their own, and the screen and the stock
    // bitmap are in neither, so they can't be destroyed through a handle.
    std::unordered_set<const void*> live;
    std::unordered_set<const void*> windows;
    // A subset of live: the contexts made by GetDC. It tells them from memory contexts, which
    // follow other rules for release and selection.
    std::unordered_set<YGdi::Context*> windowContexts;
    // How many of the coming creations are still to fail, set by FailNextCreations.
    int32_t failures = 0;
    YGdi::Window screen;
    YGdi::Bitmap stock; // the 1 x 1 monochrome bitmap a new memory context holds
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

// One value per thread, so SetLastError needs no lock and may be called with the registry's lock
// held.
thread_local uint32_t t_lastError = 0;

// True when the creation is to fail; the failure is then counted down.
bool CreationFails(Registry& r) noexcept
{
    if (r.failures <= 0)
        return false;
    --r.failures;
    YGdi::SetLastError(YGdi::kErrorNotEnoughMemory);
    return true;
}

// Compares the address only and never reads through it, so a dangling pointer can be tested. The
// caller holds r.lock.
bool IsLive(Registry& r, const void* handle) noexcept
{
    return handle != nullptr && r.live.count(handle) != 0;
}

// Turns a window handle into its surface, null when unknown; a null handle means the screen. The
// screen's pixels are allocated at the first such use. The caller holds r.lock.
YGdi::Window* KnownWindow(Registry& r, YGdi::HWND window) noexcept
{
    if (window == nullptr)
    {
        if (r.screen.pixels.empty())
        {
            r.screen.width = YGdi::kScreenWidth;
            r.screen.height = YGdi::kScreenHeight;
            r.screen.pixels.assign(size_t(YGdi::kScreenWidth) * YGdi::kScreenHeight, 0u);
        }
        return &r.screen;
    }
    return r.windows.count(window) != 0 ? window : nullptr;
}

// The pixels a context draws into.
struct Surface
{
    uint8_t* bits = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    int32_t bitCount = 0;
    const YGdi::RgbQuad* colors = nullptr;
};

// Gives the context's target in one common form. An orphaned context, or a memory context that
// still holds the stock bitmap, yields null bits, which the drawing functions refuse.
Surface SurfaceOf(const YGdi::Context& dc) noexcept
{
    Surface s;
    if (dc.window != nullptr)
    {
        s.bits = reinterpret_cast<uint8_t*>(dc.window->pixels.data());
        s.width = dc.window->width;
        s.height = dc.window->height;
        s.stride = dc.window->width * 4;
        s.bitCount = 32;
    }
    else if (dc.selected != nullptr && dc.selected->bits != nullptr)
    {
        s.bits = dc.selected->bits.get();
        s.width = dc.selected->width;
        s.height = dc.selected->height;
        s.stride = dc.selected->stride;
        s.bitCount = dc.selected->bitCount;
        s.colors = dc.selected->colors;
    }
    return s;
}

// Does no range check, so the caller must clip x and y first. An 8-bit pixel is looked up in the
// color table: red 1, green 2, blue 3 gives 0x010203. 32-bit pixels are returned unchanged.
uint32_t PixelAt(const Surface& s, int32_t x, int32_t y) noexcept
{
    const uint8_t* row = s.bits + static_cast<int64_t>(y) * s.stride;
    if (s.bitCount == 32)
    {
        uint32_t v;
        std::memcpy(&v, row + 4 * int64_t{x}, 4);
        return v;
    }
    const YGdi::RgbQuad& c = s.colors[row[x]];
    return uint32_t{c.blue} | uint32_t{c.green} << 8 | uint32_t{c.red} << 16;
}
} // namespace

YGdi::HWND YGdi::CreateWindowSurface(int32_t width, int32_t height) noexcept
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    // The limit of 2^28 pixels means 1 GiB at 4 bytes each; the product is taken in 64 bits so
    // that it can't overflow. CreationFails stands last, so a refused size does not use up a
    // planned failure.
    if (width < 1 || height < 1 || int64_t{width} * height > (int64_t{1} << 28) || CreationFails(r))
        return nullptr;
    try
    {
        auto window = std::make_unique<Window>();
        window->width = width;
        window->height = height;
        window->pixels.assign(size_t(width) * size_t(height), 0u);
        // Registered while the unique_ptr still owns it: if the insertion throws, the window is
        // freed.
        r.windows.insert(window.get());
        return window.release();
    }
    catch (const std::bad_alloc&)
    {
        SetLastError(kErrorNotEnoughMemory);
        return nullptr;
    }
}

bool YGdi::ResizeWindowSurface(HWND window, int32_t width, int32_t height) noexcept
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    // A size of zero or less becomes 1, where CreateWindowSurface refuses it.
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (window == nullptr || r.windows.count(window) == 0 || int64_t{width} * height > (int64_t{1} << 28))
        return false;
    try
    {
        // The old picture is cleared, not kept, and the storage may move, so a pointer from
        // WindowPixels must be fetched again. The size is stored only after the allocation has
        // succeeded.
        window->pixels.assign(size_t(width) * size_t(height), 0u);
        window->width = width;
        window->height = height;
        return true;
    }
    catch (const std::bad_alloc&)
    {
        SetLastError(kErrorNotEnoughMemory);
        return false;
    }
}

void YGdi::DestroyWindowSurface(HWND window) noexcept
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    // The erase is both the check and the removal, so a second call with the same handle does
    // nothing.
    if (window == nullptr || r.windows.erase(window) == 0)
        return;
    // Contexts of the window that were not given back draw nowhere from now on.
    for (Context* dc : r.windowContexts)
        if (dc->window == window)
        {
            // Without this the context would keep pointing at freed memory. It stays registered
            // until ReleaseDC, which the orphaned mark lets accept it.
            dc->window = nullptr;
            dc->orphaned = true;
        }
    delete window;
}

// The pointer outlives the lock: it holds until the window is resized or destroyed. Null for an
// unknown window.
uint32_t* YGdi::WindowPixels(HWND window) noexcept
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    Window* known = KnownWindow(r, window);
    return known != nullptr ? known->pixels.data() : nullptr;
}

int32_t YGdi::WindowWidth(HWND window) noexcept
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    Window* known = KnownWindow(r, window);
    return known != nullptr ? known->width : 0;
}

int32_t YGdi::WindowHeight(HWND window) noexcept
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    Window* known = KnownWindow(r, window);
    return known != nullptr ? known->height : 0;
}

YGdi::HDC YGdi::GetDC(HWND window) noexcept
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    Window* known = KnownWindow(r, window);
    if (known == nullptr)
    {
        SetLastError(kErrorInvalidHandle);
        return nullptr;
    }
    if (CreationFails(r))
        return nullptr;
    Context* dc = new (std::nothrow) Context;
    if (dc == nullptr)
        return nullptr;
    // Each call makes a new context, even for the same window, and each has to be given back
    // through ReleaseDC.
    dc->window = known;
    r.live.insert(dc);
    r.windowContexts.insert(dc);
    return dc;
}

int32_t YGdi::ReleaseDC(HWND window, HDC dc) noexcept
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    // The context must come from GetDC and belong to the window given. For an orphaned one the
    // window is not compared, as its handle is no longer known.
    if (!IsLive(r, dc) || r.windowContexts.count(dc) == 0 || (!dc->orphaned && dc->window != KnownWindow(r, window)))
        return 0;
    r.live.erase(dc);
    r.windowContexts.erase(dc);
    delete dc;
    return 1;
}

YGdi::HDC YGdi::CreateCompatibleDC(HDC dc) noexcept
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    // The context given is only checked; the new one takes nothing from it.
    if (dc != nullptr && !IsLive(r, dc))
    {
        SetLastError(kErrorInvalidHandle);
        return nullptr;
    }
    if (CreationFails(r))
        return nullptr;
    Context* memory = new (std::nothrow) Context;
    if (memory == nullptr)
        return nullptr;
    // Starting with the stock bitmap gives the first SelectObject a non-null handle to return,
    // which the caller can select again later to free its own bitmap.
    memory->selected = &r.stock;
    r.live.insert(memory);
    return memory;
}

bool YGdi::DeleteDC(HDC dc) noexcept
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    // Contexts from GetDC are refused here; they go back through ReleaseDC.
    if (!IsLive(r, dc) || r.windowContexts.count(dc) != 0)
    {
        SetLastError(kErrorInvalidHandle);
        return false;
    }
    // Unlinks the bitmap, which stays alive and can then be deleted or selected elsewhere. The
    // stock bitmap is shared and carries no link.
    if (dc->selected != nullptr && dc->selected != &r.stock)
        dc->selected->selectedInto = nullptr;
    r.live.erase(dc);
    delete dc;
    return true;
}

YGdi::HBITMAP YGdi::CreateDIBSection(HDC dc, const BitmapInfo* info, uint32_t usage, void** bits, void* section,
                                     uint32_t offset) noexcept
{
    // Cleared before the checks, so that the caller finds null after each failure.
    if (bits != nullptr)
        *bits = nullptr;
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    if ((dc != nullptr && !IsLive(r, dc)) || info == nullptr || usage != kDibRgbColors || section != nullptr ||
        offset != 0)
    {
        SetLastError(kErrorInvalidParameter);
        return nullptr;
    }
    const BitmapInfoHeader& h = info->header;
    // A negative height counts by its size: -480 gives 480 rows. Widening before the negation
    // keeps the lowest 32-bit value from overflowing.
    const int64_t width = h.width, height = h.height < 0 ? -int64_t{h.height} : h.height;
    if ((h.bitCount != 32 && h.bitCount != 8) || h.compression != kBiRgb || h.planes != 1 || width < 1 ||
        height < 1 || width * height > (int64_t{1} << 28))
    {
        SetLastError(kErrorInvalidParameter);
        return nullptr;
    }
    if (CreationFails(r))
        return nullptr;
    auto bitmap = std::unique_ptr<Bitmap>(new (std::nothrow) Bitmap);
    if (bitmap == nullptr)
        return nullptr;
    bitmap->width = static_cast<int32_t>(width);
    bitmap->height = static_cast<int32_t>(height);
    bitmap->bitCount = h.bitCount;
    // Rows are padded to 4 bytes.
    bitmap->stride = static_cast<int32_t>(((width * h.bitCount + 31) / 32) * 4);
    // The closing () sets the bits to zero. A row of five 8-bit pixels has (40 + 31) / 32 = 2
    // groups of 4 bytes, so its stride is 8.
    bitmap->bits.reset(new (std::nothrow) uint8_t[size_t(bitmap->stride) * size_t(height)]());
    if (bitmap->bits == nullptr)
    {
        SetLastError(kErrorNotEnoughMemory);
        return nullptr;
    }
    if (h.bitCount == 8)
    {
        // 0 or more than 256 means a full table, so the caller's info must then really hold 256
        // entries.
        const uint32_t used = h.colorsUsed == 0 || h.colorsUsed > 256 ? 256 : h.colorsUsed;
        std::copy_n(info->colors, used, bitmap->colors);
    }
    // The bitmap keeps ownership of these bits; the pointer is valid until DeleteObject.
    if (bits != nullptr)
        *bits = bitmap->bits.get();
    r.live.insert(bitmap.get());
    return bitmap.release();
}

YGdi::HGDIOBJ YGdi::SelectObject(HDC dc, HGDIOBJ object) noexcept
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    // The stock bitmap is not in live, so it needs this exception. Many contexts may hold it at
    // once, hence its selectedInto is never set.
    const bool stock = object == &r.stock;
    // A bitmap can be in one context at a time; selecting it again into the context that already
    // holds it is allowed.
    if (!IsLive(r, dc) || r.windowContexts.count(dc) != 0 || (!stock && !IsLive(r, object)) ||
        (!stock && object->selectedInto != nullptr && object->selectedInto != dc))
    {
        SetLastError(kErrorInvalidHandle);
        return nullptr;
    }
    // The old link is cleared before the new one is set. When object is the bitmap already
    // selected, the other order would leave it marked as free while the context still uses it.
    Bitmap* previous = dc->selected;
    if (previous != nullptr && previous != &r.stock)
        previous->selectedInto = nullptr;
    dc->selected = object;
    if (!stock)
        object->selectedInto = dc;
    return previous;
}

bool YGdi::DeleteObject(HGDIOBJ object) noexcept
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    // A selected bitmap is refused, since its context would be left with a dangling pointer.
    // Select another one first, or delete the context.
    if (!IsLive(r, object) || object->selectedInto != nullptr)
    {
        SetLastError(kErrorInvalidHandle);
        return false;
    }
    r.live.erase(object);
    delete object;
    return true;
}

int32_t YGdi::GetObjectW(HGDIOBJ object, int32_t size, void* out) noexcept
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    if ((object != &r.stock && !IsLive(r, object)) || out == nullptr || size <= 0)
        return 0;
    // The stock bitmap's own fields are zero, so its values are given here: 1 x 1, one bit per
    // pixel, rows of 2 bytes, null bits.
    BitmapRecord record;
    record.width = object == &r.stock ? 1 : object->width;
    record.height = object == &r.stock ? 1 : object->height;
    record.bitsPixel = static_cast<uint16_t>(object == &r.stock ? 1 : object->bitCount);
    record.widthBytes = object == &r.stock ? 2 : object->stride;
    record.bits = object->bits.get();
    // A smaller buffer gets just the leading bytes of the record, and the count returned says how
    // many.
    const int32_t written = std::min<int32_t>(size, static_cast<int32_t>(sizeof(record)));
    std::memcpy(out, &record, static_cast<size_t>(written));
    return written;
}

bool YGdi::BitBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t sourceX,
                  int32_t sourceY, uint32_t rop) noexcept
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    if (!IsLive(r, dest) || !IsLive(r, source))
    {
        SetLastError(kErrorInvalidHandle);
        return false;
    }
    const Surface to = SurfaceOf(*dest), from = SurfaceOf(*source);
    // The target must have 32 bits per pixel; the source may have 8, as PixelAt converts it.
    if (rop != kSourceCopy || to.bits == nullptr || to.bitCount != 32 || from.bits == nullptr)
    {
        SetLastError(kErrorInvalidParameter);
        return false;
    }
    // The offsets i, j that land inside both surfaces.
    const int64_t i0 = std::max({int64_t{0}, -int64_t{x}, -int64_t{sourceX}});
    const int64_t j0 = std::max({int64_t{0}, -int64_t{y}, -int64_t{sourceY}});
    // With x = -3, sourceX = 2, width 20, a target 10 wide and a source 8 wide, i runs from 3 to
    // below min(20, 13, 6) = 6: source columns 5 to 7 go to target columns 0 to 2. An empty range
    // copies nothing and still returns true.
    const int64_t i1 = std::min({int64_t{width}, int64_t{to.width} - x, int64_t{from.width} - sourceX});
    const int64_t j1 = std::min({int64_t{height}, int64_t{to.height} - y, int64_t{from.height} - sourceY});
    for (int64_t j = j0; j < j1; ++j)
    {
        uint8_t* row = to.bits + (y + j) * to.stride;
        for (int64_t i = i0; i < i1; ++i)
        {
            const uint32_t v = PixelAt(from, static_cast<int32_t>(sourceX + i), static_cast<int32_t>(sourceY + j));
            std::memcpy(row + 4 * (x + i), &v, 4);
        }
    }
    return true;
}

bool YGdi::DrawFocusRect(HDC dc, const Rect* rect) noexcept
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    if (!IsLive(r, dc) || rect == nullptr)
    {
        SetLastError(kErrorInvalidHandle);
        return false;
    }
    const Surface s = SurfaceOf(*dc);
    if (s.bits == nullptr || s.bitCount != 32)
    {
        SetLastError(kErrorInvalidParameter);
        return false;
    }
    const auto invert = [&s](int64_t px, int64_t py) {
        // The dots fall on every other pixel, by the parity of x + y.
        if (px < 0 || py < 0 || px >= s.width || py >= s.height || ((px + py) & 1) != 0)
            return;
        // Inverting is its own undo: drawing the same rectangle a second time restores the
        // picture. The fourth byte of the pixel is left alone.
        uint8_t* p = s.bits + py * s.stride + 4 * px;
        p[0] ^= 0xFF;
        p[1] ^= 0xFF;
        p[2] ^= 0xFF;
    };
    // The right and bottom edges are exclusive: left 0 and right 4 cover columns 0 to 3. An empty
    // rectangle draws nothing and succeeds.
    const int64_t left = rect->left, top = rect->top, right = int64_t{rect->right} - 1, bottom = int64_t{rect->bottom} - 1;
    if (right < left || bottom < top)
        return true;
    for (int64_t px = left; px <= right; ++px)
    {
        invert(px, top);
        // In a rectangle one row high, inverting the same row twice would erase the dots again;
        // the test on right below does the same for a single column.
        if (bottom != top)
            invert(px, bottom);
    }
    // The top and bottom rows are left out, so that the corners are not inverted twice.
    for (int64_t py = top + 1; py < bottom; ++py)
    {
        invert(left, py);
        if (right != left)
            invert(right, py);
    }
    return true;
}

uint32_t YGdi::GetLastError() noexcept
{
    // The value stays until the next error on this thread; success does not reset it, so read it
    // only after a failed call.
    return t_lastError;
}

void YGdi::SetLastError(uint32_t error) noexcept
{
    t_lastError = error;
}

void YGdi::FailNextCreations(int32_t count) noexcept
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    // Counts for windows, contexts and bitmaps alike; zero or a negative count cancels what is
    // left.
    r.failures = std::max(count, 0);
}

int32_t YGdi::LiveObjectCount() noexcept
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    // Counts contexts and bitmaps not yet released; windows, the screen and the stock bitmap are
    // left out.
    return static_cast<int32_t>(r.live.size());
}
