#include "graphics/raster/YBitmap.h"

#include "foundation/core/YException.h"
#include "graphics/raster/YDeviceContext.h"
#include "graphics/raster/YGdiBitmap.h"
#include "platform/gdi/YGdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

// Bitmaps whose memory is a system bitmap, their system copies, and the device-context and
// bitmap wrappers, on the in-memory GDI.
namespace
{
void ExpectMessage(const std::function<void()>& call, const char* message, int32_t code)
{
    try
    {
        call();
        ADD_FAILURE() << "no exception, expected " << message;
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Message(), YString(message));
        EXPECT_EQ(e.Code(), code);
    }
}

YGdi::BitmapRecord RecordOf(const YGdiBitmap& bitmap)
{
    YGdi::BitmapRecord record;
    YGdi::GetObjectW(bitmap.GetHandle(), sizeof(record), &record);
    return record;
}

TEST(YBitmapSystem, PixelsLiveInTheSystemBitmap)
{
    const int32_t before = YGdi::LiveObjectCount();
    {
        YBitmap bitmap;
        bitmap.SetFlag(YRaster::kChanged, false);
        bitmap.SetSizeSystem(YSize{5, 3});
        ASSERT_NE(bitmap.GetSystemBitmap(), nullptr);
        EXPECT_EQ(bitmap.GetSystemBitmap()->GetWidth(), 5);
        EXPECT_EQ(bitmap.GetSystemBitmap()->GetHeight(), 3);
        EXPECT_EQ(RecordOf(*bitmap.GetSystemBitmap()).bits, static_cast<void*>(bitmap.GetPixels()));
        EXPECT_EQ(bitmap.GetPixels()[0].Value(), 0u);
        EXPECT_EQ(bitmap.GetFlags() & YRaster::kChanged, 0);
        EXPECT_EQ(bitmap.GetClipRect(), (YRect{0, 0, 4, 2}));
        bitmap.GetPixels()[7] = YColor(0xFF102030u);
        // The same size keeps the memory and its pixels.
        YGdiBitmap* system = bitmap.GetSystemBitmap();
        bitmap.SetSizeSystem(YSize{5, 3});
        EXPECT_EQ(bitmap.GetSystemBitmap(), system);
        EXPECT_EQ(bitmap.GetPixels()[7].Value(), 0xFF102030u);
        EXPECT_EQ(bitmap.GetFlags() & YRaster::kChanged, 0);
        // The clip is limited for the bitmap and kept as asked for the system bitmap.
        bitmap.SetClip(YRect{-5, 0, 1000, 10});
        EXPECT_EQ(bitmap.GetClipRect(), (YRect{0, 0, 4, 2}));
        EXPECT_EQ(bitmap.GetSystemBitmap()->GetClip(), (YRect{-5, 0, 1000, 10}));
        // A copy owns its memory.
        YBitmap copy(bitmap);
        EXPECT_EQ(copy.GetSystemBitmap(), nullptr);
        EXPECT_EQ(copy.GetPixels()[7].Value(), 0xFF102030u);
        // Width 0 releases the system bitmap without throwing.
        bitmap.SetSizeSystem(YSize{0, 3});
        EXPECT_EQ(bitmap.GetSystemBitmap(), nullptr);
        EXPECT_EQ(bitmap.GetPixels(), nullptr);
        EXPECT_EQ(copy.GetPixels()[7].Value(), 0xFF102030u);
    }
    EXPECT_EQ(YGdi::LiveObjectCount(), before);
}

TEST(YBitmapSystem, PaletteIndicesLiveInTheSystemBitmap)
{
    uint8_t palette[1024];
    for (int i = 0; i < 1024; ++i)
        palette[i] = static_cast<uint8_t>(i * 7);
    YBitmap bitmap;
    bitmap.SetSizePaletteSystem(YSize{5, 2}, palette);
    ASSERT_TRUE(bitmap.IsPaletteMode());
    ASSERT_NE(bitmap.GetSystemBitmap(), nullptr);
    EXPECT_EQ(RecordOf(*bitmap.GetSystemBitmap()).bits, static_cast<const void*>(bitmap.GetIndices()));
    EXPECT_EQ(std::memcmp(bitmap.GetPalette(), palette, 1024), 0);
    EXPECT_NE(bitmap.GetFlags() & YRaster::kChanged, 0);
    for (int i = 0; i < 10; ++i)
        bitmap.GetIndices()[i] = static_cast<uint8_t>(i + 1);
    // A copy keeps its own indices after the source is released.
    YBitmap copy(bitmap);
    bitmap.Release();
    EXPECT_EQ(copy.GetIndices()[9], 10);
    EXPECT_EQ(copy.GetSystemBitmap(), nullptr);

    // The system copy of a palette bitmap has the indices row by row in padded rows, under the
    // palette as its colour table, and shows them through it.
    copy.CreateSystemBitmap();
    ASSERT_NE(copy.GetSystemBitmap(), nullptr);
    const YGdi::BitmapRecord record = RecordOf(*copy.GetSystemBitmap());
    ASSERT_NE(record.bits, nullptr);
    EXPECT_EQ(record.bitsPixel, 8);
    EXPECT_EQ(static_cast<const uint8_t*>(record.bits)[8 + 4], 10);
    YGdi::HWND window = YGdi::CreateWindowSurface(5, 2);
    {
        YDeviceContext windowDC(window);
        YDeviceContext memory;
        memory.CreateCompatible(windowDC);
        memory.SelectBitmap(*copy.GetSystemBitmap());
        windowDC.BitBlt(0, 0, 5, 2, memory, 0, 0, YGdi::kSourceCopy);
        memory.DeselectBitmap(*copy.GetSystemBitmap());
        const uint8_t* entry = palette + 4 * 10;
        EXPECT_EQ(YGdi::WindowPixels(window)[9], uint32_t{entry[0]} | uint32_t{entry[1]} << 8 | uint32_t{entry[2]} << 16);
    }
    YGdi::DestroyWindowSurface(window);
}

TEST(YBitmapSystem, SystemCopiesOfABitmap)
{
    YBitmap bitmap(YSize{2, 1});
    bitmap.GetPixels()[0] = YColor::FromRGBA(0, 128, 255, 128);
    bitmap.GetPixels()[1] = YColor::FromRGBA(10, 20, 30, 255);
    bitmap.CreateAlphaSystemBitmap();
    ASSERT_NE(bitmap.GetAlphaSystemBitmap(), nullptr);
    const auto* premultiplied = static_cast<const uint32_t*>(RecordOf(*bitmap.GetAlphaSystemBitmap()).bits);
    // (blue 255, green 128, red 0, alpha 128) is stored as (127, 64, 0, 128).
    EXPECT_EQ(premultiplied[0], 0x8000407Fu);
    // channel x alpha >> 8 at alpha 255 too.
    EXPECT_EQ(premultiplied[1], 0xFF000000u | (10u * 255 >> 8) << 16 | (20u * 255 >> 8) << 8 | (30u * 255 >> 8));
    bitmap.ReleaseAlphaSystemBitmap();
    EXPECT_EQ(bitmap.GetAlphaSystemBitmap(), nullptr);

    bitmap.CreateSystemBitmap();
    ASSERT_NE(bitmap.GetSystemBitmap(), nullptr);
    EXPECT_NE(RecordOf(*bitmap.GetSystemBitmap()).bits, static_cast<void*>(bitmap.GetPixels()));
    EXPECT_EQ(std::memcmp(RecordOf(*bitmap.GetSystemBitmap()).bits, bitmap.GetPixels(), 8), 0);

    // A bitmap whose pixels are system memory keeps them when its system bitmap is replaced.
    YBitmap back;
    back.SetSizeSystem(YSize{3, 3});
    back.GetPixels()[4] = YColor(0x12345678u);
    back.CreateSystemBitmap();
    EXPECT_EQ(back.GetPixels()[4].Value(), 0x12345678u);
    EXPECT_EQ(static_cast<const uint32_t*>(RecordOf(*back.GetSystemBitmap()).bits)[4], 0x12345678u);

    // Failing system creations.
    YGdi::FailNextCreations(1);
    ExpectMessage([&] { bitmap.CreateAlphaSystemBitmap(); }, "Could not create system bitmap with alpha.", 0);
    YGdi::FailNextCreations(1);
    bitmap.CreateSystemBitmap();
    ASSERT_NE(bitmap.GetSystemBitmap(), nullptr);
    EXPECT_EQ(bitmap.GetSystemBitmap()->GetHandle(), nullptr);
    YGdi::FailNextCreations(1);
    YBitmap failing;
    ExpectMessage([&] { failing.SetSizeSystem(YSize{4, 4}); }, "Could not create system bitmap with direct access.", 0);
    EXPECT_EQ(failing.GetPixels(), nullptr);
    uint8_t palette[1024] = {};
    YGdi::FailNextCreations(1);
    ExpectMessage([&] { failing.SetSizePaletteSystem(YSize{4, 4}, palette); },
                  "Could not create system bitmap with direct access.", 0);
    EXPECT_EQ(failing.GetIndices(), nullptr);
}

TEST(YDeviceContext, WrappersShareAndDestroyTheirHandles)
{
    const int32_t before = YGdi::LiveObjectCount();
    YGdi::HWND window = YGdi::CreateWindowSurface(30, 30);
    {
        YDeviceContext windowDC(window);
        YDeviceContext memory;
        memory.CreateCompatible(windowDC);
        EXPECT_EQ(YGdi::LiveObjectCount(), before + 2);
        {
            YDeviceContext shared = memory;
            EXPECT_EQ(shared.GetHandle(), memory.GetHandle());
        }
        // The last wrapper of a memory context destroys it; the copy above did not.
        EXPECT_EQ(YGdi::LiveObjectCount(), before + 2);
        YGdiBitmap never;
        YGdiBitmap unselected(static_cast<YGdi::HBITMAP>(nullptr));
        memory.DeselectBitmap(unselected); // never selected: nothing
        ExpectMessage([&] { memory.SelectBitmap(never); }, "Specified GDI object is not initialized.", 0);
        ExpectMessage([&] { memory.DeselectBitmap(never); }, "Specified GDI object is not initialized.", 0);
        YGdiBitmap empty(static_cast<YGdi::HBITMAP>(nullptr));
        ExpectMessage([&] { memory.SelectBitmap(empty); }, "Specified GDI object is not initialized.", 0);
        // Selecting into a window's context is refused by the system.
        YBitmap back;
        back.SetSizeSystem(YSize{4, 4});
        ExpectMessage([&] { windowDC.SelectBitmap(*back.GetSystemBitmap()); }, "GDI operation error.", 768);
        ExpectMessage([&] { windowDC.BitBlt(0, 0, 4, 4, memory, 0, 0, 0x00EE0086u); }, "GDI operation error.", 768);
        // The focus rectangle of the inclusive (10, 10, 19, 19) is 10 pixels wide.
        windowDC.DrawFocusRect(10, 10, 19, 19);
        const uint32_t* p = YGdi::WindowPixels(window);
        EXPECT_EQ(p[10 * 30 + 10], 0x00FFFFFFu);
        EXPECT_EQ(p[10 * 30 + 18], 0x00FFFFFFu);
        EXPECT_EQ(p[11 * 30 + 19], 0x00FFFFFFu);
        EXPECT_EQ(p[12 * 30 + 20], 0u);
        // A lent context is never destroyed by its wrapper.
        YGdi::HDC lentHandle = YGdi::GetDC(window);
        {
            YDeviceContext lent = YDeviceContext::Lent(lentHandle);
            EXPECT_EQ(lent.GetHandle(), lentHandle);
        }
        EXPECT_EQ(YGdi::ReleaseDC(window, lentHandle), 1);
    }
    EXPECT_EQ(YGdi::LiveObjectCount(), before);
    YGdi::DestroyWindowSurface(window);
    YGdi::FailNextCreations(1);
    ExpectMessage([&] { YDeviceContext dc(nullptr); }, "Could create device context for a window.", 0);
    YDeviceContext screen(nullptr);
    YDeviceContext memory;
    YGdi::FailNextCreations(1);
    ExpectMessage([&] { memory.CreateCompatible(screen); }, "Could not create a memory device context.", 0);
}
} // namespace
