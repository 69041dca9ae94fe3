/*
 * Checks YAlphaMask from loading to resizing, mostly against values worked out by hand or by a
 * formula repeated in the test. MaskStream builds the byte layout that Load reads, and Zlib packs
 * it for the compressed form; the damaged cases are made by altering such a stream. The remaining
 * tests fill, colour or scale small masks and read the bytes back through GetMask, indexed as row
 * times width plus column. Each test makes its own masks, so none depends on another.
 */
#include "graphics/raster/YAlphaMask.h"

#include "foundation/core/YException.h"
#include "runtime/streams/YMemoryStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>
#include <zlib.h>

namespace
{
// Narrows each character to char, which is enough for the plain ASCII messages compared here.
std::string Message(const YException& e)
{
    std::string text;
    for (int32_t i = 0; i < e.Message().Length(); ++i)
        text += static_cast<char>(e.Message()[i]);
    return text;
}

// Builds a 20-byte header, the four letters and four 32-bit fields with the low byte first,
// followed by the coverage bytes. The byte count is not held to width x height, so a test can ask
// for a stream that is too short.
std::vector<uint8_t> MaskStream(int32_t width, int32_t height, const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> stream = {'M', 'A', 'S', 'K'};
    for (int32_t v : {width, height, 0, 0})
        for (int i = 0; i < 4; ++i)
            stream.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    stream.insert(stream.end(), bytes.begin(), bytes.end());
    return stream;
}

std::vector<uint8_t> Zlib(const std::vector<uint8_t>& plain)
{
    // compressBound gives the largest size the packed data can need; compress2 then sets size to
    // what it used, and the resize drops the tail.
    uLongf size = compressBound(plain.size());
    std::vector<uint8_t> packed(size);
    compress2(packed.data(), &size, plain.data(), plain.size(), 9);
    packed.resize(size);
    return packed;
}

TEST(AlphaMaskTest, LoadsPlainAndCompressedStreams)
{
    const std::vector<uint8_t> plain = MaskStream(2, 1, {0, 255});
    for (bool compressedForm : {false, true})
        for (bool compressedFlag : {false, true})
        {
            // Three combinations remain. Plain data must load with the flag set too, so the flag
            // permits compression without requiring it.
            if (compressedForm && !compressedFlag)
                continue;
            const std::vector<uint8_t> data = compressedForm ? Zlib(plain) : plain;
            YAlphaMask mask;
            mask.Load(data.data(), static_cast<int64_t>(data.size()), compressedFlag);
            ASSERT_EQ(mask.GetWidth(), 2);
            ASSERT_EQ(mask.GetHeight(), 1);
            EXPECT_EQ(mask.GetClipRect(), (YRect{0, 0, 1, 0}));
            EXPECT_EQ(mask.GetMask()[0], 0);
            EXPECT_EQ(mask.GetMask()[1], 255);
            EXPECT_EQ(mask.GetFlags() & YRaster::kChanged, 0);
        }
}

TEST(AlphaMaskTest, DamagedStreamsFailAndLeaveTheMaskAsItWas)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> data;
        const char* message;
    };
    std::vector<uint8_t> wrongMagic = MaskStream(2, 1, {0, 255});
    wrongMagic[0] = 'N';
    std::vector<uint8_t> shortHeader = MaskStream(2, 1, {});
    // Cuts the 20-byte header inside its third field, after a valid magic, width and height.
    shortHeader.resize(15);
    const char* invalid = "Alphamask stream content is invalid.";
    const char* shortRead = "Could not read the required data from stream.";
    // Streams that end too soon and streams with bad content have different messages but share one
    // code. 65536 x 65536 is 2^32, which is 0 in 32 bits, and 0x10001 x 0x10000 would wrap to
    // 65536, so the size check has to use a wider product.
    const Case cases[] = {
        {"wrong magic", wrongMagic, invalid},
        {"header ends early", shortHeader, shortRead},
        {"negative width", MaskStream(-2, 1, {1, 2}), invalid},
        {"negative height", MaskStream(2, -1, {1, 2}), invalid},
        {"product beyond the cap", MaskStream(65536, 65536, {}), invalid},
        {"product that wraps in 32 bits", MaskStream(0x10001, 0x10000, {}), invalid},
        {"coverage ends early", MaskStream(3, 3, {1, 2, 3, 4}), shortRead},
        {"empty", {}, shortRead},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (bool compressed : {false, true})
        {
            YAlphaMask mask;
            mask.Create(YSize{1, 1});
            // A known size and byte to look for after the failure: Load must not touch the mask
            // before the whole stream has proved good.
            mask.GetMask()[0] = 77;
            try
            {
                mask.Load(c.data.data(), static_cast<int64_t>(c.data.size()), compressed);
                ADD_FAILURE() << "no exception";
            }
            catch (const YException& e)
            {
                EXPECT_EQ(Message(e), c.message);
                EXPECT_EQ(e.Code(), YException::kStreamData);
            }
            ASSERT_EQ(mask.GetWidth(), 1);
            EXPECT_EQ(mask.GetMask()[0], 77);
        }
    }
    // The same damage inside a compressed stream is reported by the plain attempt.
    YAlphaMask mask;
    const std::vector<uint8_t> packed = Zlib(MaskStream(3, 3, {1, 2, 3, 4}));
    EXPECT_THROW(mask.Load(packed.data(), static_cast<int64_t>(packed.size()), true), YException);
    // This mask was never created, so left as it was means still empty.
    EXPECT_EQ(mask.GetWidth(), 0);
}

TEST(AlphaMaskTest, FillCircle)
{
    YAlphaMask mask;
    mask.Create(YSize{5, 5});
    mask.Fill(0);
    // Radius 0 draws nothing, not even the centre, so the next circle starts from a cleared mask.
    mask.FillCircle(YPoint{2, 2}, 0, 255);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(mask.GetMask()[i], 0);

    mask.FillCircle(YPoint{2, 2}, 1, 255);
    // Corners: coverage 2 - sqrt(2), 149 of 255.
    const int corner = static_cast<int>(std::nearbyint((2.0f - std::sqrt(2.0f)) * 255.0f));
    ASSERT_EQ(corner, 149);
    const uint8_t expected[5][5] = {{0, 0, 0, 0, 0},
                                    {0, 149, 255, 149, 0},
                                    {0, 255, 255, 255, 0},
                                    {0, 149, 255, 149, 0},
                                    {0, 0, 0, 0, 0}};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(mask.GetMask()[y * 5 + x], expected[y][x]) << x << ", " << y;

    YAlphaMask large;
    large.Create(YSize{21, 21});
    large.Fill(0);
    large.FillCircle(YPoint{10, 10}, 8, 127);
    // The coverage is scaled by value + 1 and shifted: 255 x 128 >> 8 is 127, so full coverage
    // yields exactly the value given.
    EXPECT_EQ(large.GetMask()[10 * 21 + 10], (128 * 255) >> 8);
    EXPECT_EQ(large.GetMask()[10 * 21 + 1], 0);
    // Every written byte follows the coverage formula or is the full value inside.
    const auto coverage = [](int dx, int dy) {
        const float c = std::fmin(8.0f - std::sqrt(static_cast<float>(dx * dx + dy * dy)) + 1.0f, 1.0f);
        return static_cast<int>((static_cast<unsigned>(std::nearbyint(std::fmax(c, 0.0f) * 255.0f)) & 255) * 128 >> 8);
    };
    EXPECT_EQ(large.GetMask()[2 * 21 + 10], coverage(0, -8));
    EXPECT_EQ(large.GetMask()[10 * 21 + 18], coverage(8, 0));

    // Clipped: only the clip rectangle changes; a centre far outside writes nothing.
    YAlphaMask clipped;
    clipped.Create(YSize{5, 5});
    clipped.Fill(9);
    // With radius 3 the disc stays right of x = 16, while the mask ends at x = 4.
    clipped.FillCircle(YPoint{20, 2}, 3, 255);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(clipped.GetMask()[i], 9);
    clipped.FillCircle(YPoint{0, 0}, 2, 255);
    EXPECT_EQ(clipped.GetMask()[0], 255);
    // Pixel (4, 0) is 4 from the centre, where 2 + 1 - 4 is below zero, so it keeps its old 9.
    EXPECT_EQ(clipped.GetMask()[4], 9);
}

TEST(AlphaMaskTest, ColorizedBitmapIsKeptPerColour)
{
    YAlphaMask mask;
    const std::vector<uint8_t> data = MaskStream(3, 1, {255, 128, 0});
    mask.Load(data.data(), static_cast<int64_t>(data.size()), false);
    YBitmap* opaque = mask.GetColorizedBitmap(YColor(0xFF102030u));
    ASSERT_EQ(opaque->GetWidth(), 3);
    EXPECT_EQ(opaque->GetPixels()[0].Value(), 0xFF102030u);
    EXPECT_EQ(opaque->GetPixels()[1].Value(), 0x80102030u);
    EXPECT_EQ(opaque->GetPixels()[2].Value(), 0x00102030u);
    // The same pointer comes back, so a repeated colour is not built again.
    EXPECT_EQ(mask.GetColorizedBitmap(YColor(0xFF102030u)), opaque);
    EXPECT_EQ(mask.GetColorizedBitmap(YColor(0x00102030u))->GetPixels()[0].Value(), 0x00102030u);
    mask.Fill(255);
    EXPECT_EQ(mask.GetColorizedBitmap(YColor(0x00102030u))->GetPixels()[2].Value(), 0x00102030u);
    // The third pixel had coverage 0 before the Fill, so alpha 255 shows that the kept bitmap was
    // renewed. The colour with alpha 0 cannot show this, as its pixels look the same either way.
    EXPECT_EQ(mask.GetColorizedBitmap(YColor(0xFF102030u))->GetPixels()[2].Value(), 0xFF102030u);
}

TEST(AlphaMaskTest, ResizeUsesTheByteFilters)
{
    YAlphaMask mask;
    mask.Create(YSize{32, 22});
    for (int i = 0; i < 32 * 22; ++i)
        mask.GetMask()[i] = static_cast<uint8_t>(i * 7);
    YAlphaMask original;
    original.ResizeInto(mask, YSize{0, 0}, 0); // the current size of an empty target: a copy
    ASSERT_EQ(original.GetWidth(), 32);
    // Cleared so that the next check proves a resize to the current size does not mark the mask as
    // changed.
    mask.SetFlag(YRaster::kChanged, false);
    mask.Resize(YSize{32, 22}, 0);
    EXPECT_EQ(mask.GetFlags() & YRaster::kChanged, 0);

    // An enlarged width with filter 0 filters bilinearly on bytes.
    mask.Resize(YSize{64, 44}, 0);
    ASSERT_EQ(mask.GetWidth(), 64);
    EXPECT_NE(mask.GetFlags() & YRaster::kChanged, 0);
    const float stepX = 31.0f / 63.0f;
    const float stepY = 21.0f / 43.0f;
    int wrong = 0;
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const float sx = static_cast<float>(x) * stepX;
            const float sy = static_cast<float>(y) * stepY;
            // Held to 30 so that ix + 1 stays in the row; the last column then has a fraction of
            // about 1 and takes byte 31. Rows are held to 20 likewise.
            const int ix = std::min(static_cast<int>(sx), 30);
            const int iy = std::min(static_cast<int>(sy), 20);
            const float fx = sx - static_cast<float>(ix);
            const float fy = sy - static_cast<float>(iy);
            const auto m = [&](int px, int py) { return static_cast<float>(original.GetMask()[py * 32 + px]); };
            // Each row is cut to an integer before the rows are mixed, and the order affects the
            // result. Target (1, 0) lies at 0.492 between bytes 0 and 7: 3.44 becomes 3.
            const int top = static_cast<int>(m(ix, iy) * (1.0f - fx) + m(ix + 1, iy) * fx);
            const int bottom = static_cast<int>(m(ix, iy + 1) * (1.0f - fx) + m(ix + 1, iy + 1) * fx);
            const int v = static_cast<int>(static_cast<float>(bottom - top) * fy + static_cast<float>(top)) & 255;
            // Scaling by 255 this way returns every byte unchanged: for 128, 255 x 129 >> 8 is
            // 128.
            wrong += mask.GetMask()[y * 64 + x] != ((255 * (v + 1)) >> 8);
        }
    EXPECT_EQ(wrong, 0);

    // Shrinking with filter 0 takes the nearest byte.
    YAlphaMask small;
    small.ResizeInto(original, YSize{11, 8}, 0);
    // The steps are 31 / 10 and 21 / 7, so the last target byte reads the last source byte, and
    // target column 1 reads 3.1, rounded to 3.
    EXPECT_EQ(small.GetMask()[7 * 11 + 10], (255 * (original.GetMask()[21 * 32 + 31] + 1)) >> 8);
    EXPECT_EQ(small.GetMask()[1], (255 * (original.GetMask()[static_cast<int>(std::nearbyint(31.0f / 10.0f))] + 1)) >> 8);
}
} // namespace
