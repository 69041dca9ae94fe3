/*
 * Drives the drawing layer through whole sequences of calls: create a surface, a context and a
 * bitmap, select, copy, then read the window's pixels directly. Live objects, the last error and
 * the pending failures belong to the layer, not to a test, so each test gives back what it
 * creates. Bitmaps are selected out before they are deleted.
 */
#include "platform/gdi/YGdi.h"

#include <gtest/gtest.h>

#include <cstring>

// The in-memory GDI: contexts of window surfaces and memory contexts, bitmap sections, selection,
// copies between them, the focus rectangle, refused handles and failing creations.
namespace
{
YGdi::BitmapInfo Header(int32_t width, int32_t height, uint16_t bits)
{
    YGdi::BitmapInfo info;
    info.header.width = width;
    info.header.height = height;
    info.header.bitCount = bits;
    return info;
}

TEST(YGdi, MemoryContextCopiesASectionOntoAWindow)
{
    // Compared again after the clean-up, so a leak here shows whatever other tests have left
    // alive.
    const int32_t before = YGdi::LiveObjectCount();
    YGdi::HWND window = YGdi::CreateWindowSurface(8, 6);
    ASSERT_NE(window, nullptr);
    YGdi::HDC windowDC = YGdi::GetDC(window);
    YGdi::HDC memory = YGdi::CreateCompatibleDC(windowDC);
    ASSERT_NE(memory, nullptr);
    // The negative height asks for rows stored from the top down, so pixels[0] is the top left;
    // the record below still reports 3.
    const YGdi::BitmapInfo info = Header(4, -3, 32);
    void* bits = nullptr;
    YGdi::HBITMAP section = YGdi::CreateDIBSection(memory, &info, YGdi::kDibRgbColors, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    ASSERT_NE(bits, nullptr);
    auto* pixels = static_cast<uint32_t*>(bits);
    // Each pixel carries its own index, and the set top byte shows whether the fourth byte is
    // copied too.
    for (uint32_t i = 0; i < 12; ++i)
        pixels[i] = 0x80000000u | i;
    YGdi::BitmapRecord record;
    EXPECT_EQ(YGdi::GetObjectW(section, sizeof(record), &record), int32_t(sizeof(record)));
    EXPECT_EQ(record.width, 4);
    EXPECT_EQ(record.height, 3);
    EXPECT_EQ(record.bitsPixel, 32);
    EXPECT_EQ(record.bits, bits);

    // Selecting returns the bitmap held before; it is kept because putting it back is what
    // releases the section.
    YGdi::HGDIOBJ stock = YGdi::SelectObject(memory, section);
    ASSERT_NE(stock, nullptr);
    // Copied to (5, 4): only the part inside the window lands, all four bytes.
    EXPECT_TRUE(YGdi::BitBlt(windowDC, 5, 4, 4, 3, memory, 0, 0, YGdi::kSourceCopy));
    const uint32_t* shown = YGdi::WindowPixels(window);
    EXPECT_EQ(shown[4 * 8 + 5], 0x80000000u);
    // The window is 8 wide and 6 high, so columns 5 to 7 and rows 4 and 5 land. Window pixel (7,
    // 5) comes from source (2, 1), index 1 * 4 + 2 = 6.
    EXPECT_EQ(shown[5 * 8 + 7], 0x80000006u);
    EXPECT_EQ(shown[4 * 8 + 4], 0u);
    EXPECT_FALSE(YGdi::BitBlt(windowDC, 0, 0, 4, 3, memory, 0, 0, 0x00EE0086u));
    // A selected bitmap cannot be deleted nor selected elsewhere.
    EXPECT_FALSE(YGdi::DeleteObject(section));
    YGdi::HDC other = YGdi::CreateCompatibleDC(nullptr);
    // Cleared so that the code read afterwards must come from the refused selection.
    YGdi::SetLastError(0);
    EXPECT_EQ(YGdi::SelectObject(other, section), nullptr);
    EXPECT_EQ(YGdi::GetLastError(), YGdi::kErrorInvalidHandle);
    EXPECT_EQ(YGdi::SelectObject(memory, stock), section);
    EXPECT_TRUE(YGdi::DeleteObject(section));
    EXPECT_TRUE(YGdi::DeleteDC(other));
    EXPECT_TRUE(YGdi::DeleteDC(memory));
    EXPECT_EQ(YGdi::ReleaseDC(window, windowDC), 1);
    YGdi::DestroyWindowSurface(window);
    EXPECT_EQ(YGdi::LiveObjectCount(), before);
    // Destroyed handles are refused.
    YGdi::SetLastError(0);
    // The handle variables still hold their old values; the layer has to recognise them as dead.
    EXPECT_EQ(YGdi::SelectObject(memory, section), nullptr);
    EXPECT_EQ(YGdi::GetLastError(), YGdi::kErrorInvalidHandle);
    EXPECT_FALSE(YGdi::DeleteDC(memory));
    EXPECT_EQ(YGdi::GetDC(window), nullptr);
}

TEST(YGdi, EightBitSectionsCopyThroughTheirColourTable)
{
    YGdi::BitmapInfo info = Header(3, -2, 8);
    info.header.colorsUsed = 256;
    // The quad's order is blue, green, red, so this entry reads 0x001E140A as a pixel: 30 is 1E,
    // 20 is 14, 10 is 0A.
    info.colors[7] = YGdi::RgbQuad{10, 20, 30, 0};
    void* bits = nullptr;
    YGdi::HBITMAP section = YGdi::CreateDIBSection(nullptr, &info, YGdi::kDibRgbColors, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    YGdi::BitmapRecord record;
    YGdi::GetObjectW(section, sizeof(record), &record);
    EXPECT_EQ(record.widthBytes, 4); // rows padded to 4 bytes
    // Row 1 starts at byte 4, not 3, because of the padding; the window's rows have none, hence 3
    // + 2 in the check below.
    static_cast<uint8_t*>(bits)[4 + 2] = 7; // pixel (2, 1)
    YGdi::HWND window = YGdi::CreateWindowSurface(3, 2);
    YGdi::HDC windowDC = YGdi::GetDC(window);
    YGdi::HDC memory = YGdi::CreateCompatibleDC(windowDC);
    YGdi::HGDIOBJ stock = YGdi::SelectObject(memory, section);
    EXPECT_TRUE(YGdi::BitBlt(windowDC, 0, 0, 3, 2, memory, 0, 0, YGdi::kSourceCopy));
    EXPECT_EQ(YGdi::WindowPixels(window)[3 + 2], 0x001E140Au);
    // An 8-bit target is not painted.
    EXPECT_FALSE(YGdi::BitBlt(memory, 0, 0, 3, 2, windowDC, 0, 0, YGdi::kSourceCopy));
    YGdi::SelectObject(memory, stock);
    YGdi::DeleteObject(section);
    YGdi::DeleteDC(memory);
    YGdi::ReleaseDC(window, windowDC);
    YGdi::DestroyWindowSurface(window);
}

TEST(YGdi, RefusedSectionsAndFailingCreations)
{
    // Starts non-null so that the null seen after the refusal must have been written by the call.
    void* bits = reinterpret_cast<void*>(1);
    const YGdi::BitmapInfo sixteen = Header(4, 4, 16);
    EXPECT_EQ(YGdi::CreateDIBSection(nullptr, &sixteen, YGdi::kDibRgbColors, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    // 32768 * 16384 * 4 bytes is 2^31, one more than a signed 32-bit size can hold.
    const YGdi::BitmapInfo huge = Header(1 << 15, 1 << 14, 32);
    EXPECT_EQ(YGdi::CreateDIBSection(nullptr, &huge, YGdi::kDibRgbColors, &bits, nullptr, 0), nullptr);
    const YGdi::BitmapInfo empty = Header(0, 4, 32);
    EXPECT_EQ(YGdi::CreateDIBSection(nullptr, &empty, YGdi::kDibRgbColors, &bits, nullptr, 0), nullptr);
    // The memory context and the first GetDC use up the two failures, so the second GetDC
    // succeeds.
    YGdi::FailNextCreations(2);
    EXPECT_EQ(YGdi::CreateCompatibleDC(nullptr), nullptr);
    EXPECT_EQ(YGdi::GetLastError(), YGdi::kErrorNotEnoughMemory);
    EXPECT_EQ(YGdi::GetDC(nullptr), nullptr);
    YGdi::HDC screen = YGdi::GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    // A null window stands for the screen, here and in GetDC and ReleaseDC.
    EXPECT_EQ(YGdi::WindowWidth(nullptr), YGdi::kScreenWidth);
    EXPECT_EQ(YGdi::ReleaseDC(nullptr, screen), 1);
}

TEST(YGdi, FocusRectangleInvertsEveryOtherOutlinePixel)
{
    YGdi::HWND window = YGdi::CreateWindowSurface(30, 30);
    YGdi::HDC dc = YGdi::GetDC(window);
    const YGdi::Rect rect{10, 10, 20, 20};
    EXPECT_TRUE(YGdi::DrawFocusRect(dc, &rect));
    // Read again after the second call, so the pointer must keep showing the live surface.
    const uint32_t* p = YGdi::WindowPixels(window);
    const auto at = [p](int x, int y) { return p[y * 30 + x]; };
    EXPECT_EQ(at(10, 10), 0x00FFFFFFu);
    EXPECT_EQ(at(11, 10), 0u);
    EXPECT_EQ(at(12, 10), 0x00FFFFFFu);
    // The inverted outline pixels are those with an even x + y: 19 + 11 = 30 is, 11 + 10 = 21 is
    // not. Both (20, 10) and (15, 15) have even sums, so they stay 0 only because they are off the
    // outline.
    EXPECT_EQ(at(19, 11), 0x00FFFFFFu);
    EXPECT_EQ(at(20, 10), 0u); // right is outside
    EXPECT_EQ(at(15, 15), 0u);
    // A second call takes it away again.
    EXPECT_TRUE(YGdi::DrawFocusRect(dc, &rect));
    EXPECT_EQ(at(10, 10), 0u);
    YGdi::ReleaseDC(window, dc);
    YGdi::DestroyWindowSurface(window);
}
} // namespace
