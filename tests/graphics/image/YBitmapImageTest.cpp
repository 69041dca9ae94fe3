#include "graphics/raster/YBitmap.h"

#include "foundation/core/YException.h"
#include "runtime/streams/YMemoryStream.h"
#include "tests/graphics/image/ImageToolSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

namespace
{
} // namespace

namespace
{
TEST(BitmapYIMGTest, RawPixelsComeBackExactly)
{
    std::vector<uint8_t> pixels(46 * 92 * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i * 7 + 3);
    // A transparent pixel keeps its colour bytes.
    pixels[0] = pixels[1] = pixels[2] = 0xFF;
    pixels[3] = 0;
    const std::vector<uint8_t> block = Yimg(46, 92, 0, pixels);
    YBitmap bitmap;
    bitmap.LoadYIMGData(block.data(), static_cast<int64_t>(block.size()));
    ASSERT_EQ(bitmap.GetWidth(), 46);
    ASSERT_EQ(bitmap.GetHeight(), 92);
    EXPECT_EQ(std::memcmp(bitmap.GetPixels(), pixels.data(), pixels.size()), 0);
}

TEST(BitmapYIMGTest, BadBlocks)
{
    YBitmap bitmap;
    std::vector<uint8_t> block = Yimg(2, 2, 0, std::vector<uint8_t>(16, 1));
    ExpectImageError([&] { bitmap.LoadYIMGData(block.data(), 35); }, "Could not read the required data from stream.",
                     256);
    std::vector<uint8_t> wrongMagic = block;
    wrongMagic[3] = 'X';
    ExpectImageError([&] { bitmap.LoadYIMGData(wrongMagic.data(), 36); }, "YIMG file is corrupt.", 0);
    ExpectImageError([&] { bitmap.LoadYIMGData(Yimg(262145, 1, 0, {}).data(), 36); }, "YIMG file is corrupt.", 0);
    ExpectImageError([&] { bitmap.LoadYIMGData(Yimg(1, -1, 0, {}).data(), 36); }, "YIMG file is corrupt.", 0);
    // Each side is allowed, but together they ask for far more memory than any image needs.
    ExpectImageError([&] { bitmap.LoadYIMGData(Yimg(262144, 262144, 0, {}).data(), 36); }, "YIMG file is corrupt.", 0);
    ExpectImageError([&] { bitmap.LoadYIMGData(Yimg(2, 2, 3, {}).data(), 36); },
                     "Unknown YIMG file type. Please update the software.", 0);
    // The pixel data ends early.
    const std::vector<uint8_t> shortData = Yimg(2, 2, 0, std::vector<uint8_t>(12, 1));
    ExpectImageError([&] { bitmap.LoadYIMGData(shortData.data(), static_cast<int64_t>(shortData.size())); },
                     "Could not read the required data from stream.", 256);

    const std::vector<uint8_t> empty = Yimg(0, 7, 0, {});
    bitmap.LoadYIMGData(empty.data(), 36);
    EXPECT_EQ(bitmap.GetWidth(), 0);
    EXPECT_EQ(bitmap.GetPixels(), nullptr);
}

TEST(BitmapPNGTest, RoundTripOf32BitAndPaletteBitmaps)
{
    YBitmap source(YSize{5, 3});
    for (int i = 0; i < 15; ++i)
        source.GetPixels()[i] = YColor::FromRGBA(uint8_t(i * 10), uint8_t(i * 3), uint8_t(255 - i), uint8_t(i * 17));
    YMemoryStream stream;
    source.WritePNG(stream);
    stream.Seek(0, YStream::kSeekStart);
    YBitmap copy;
    copy.ReadPNG(stream);
    ASSERT_EQ(copy.GetWidth(), 5);
    ASSERT_EQ(copy.GetHeight(), 3);
    ASSERT_FALSE(copy.IsPaletteMode());
    EXPECT_EQ(std::memcmp(copy.GetPixels(), source.GetPixels(), 15 * 4), 0);

    YBitmap palette;
    palette.SetSizePalette(YSize{4, 2});
    for (int i = 0; i < 256; ++i)
        palette.GetPalette()[i] = YColor::FromRGBA(uint8_t(i), 0, uint8_t(255 - i), i < 3 ? uint8_t(i * 50) : 255);
    for (int i = 0; i < 8; ++i)
        palette.GetIndices()[i] = uint8_t(i);
    YMemoryStream paletteStream;
    palette.WritePNG(paletteStream);
    paletteStream.Seek(0, YStream::kSeekStart);
    YBitmap paletteCopy;
    paletteCopy.ReadPNG(paletteStream);
    ASSERT_TRUE(paletteCopy.IsPaletteMode());
    EXPECT_EQ(std::memcmp(paletteCopy.GetPalette(), palette.GetPalette(), 1024), 0);
    EXPECT_EQ(std::memcmp(paletteCopy.GetIndices(), palette.GetIndices(), 8), 0);
}

TEST(BitmapPNGTest, Failures)
{
    YBitmap bitmap;
    YMemoryStream stream;
    ExpectImageError([&] { bitmap.WritePNG(stream); }, "Empty image cannot be saved to PNG.", 0);
    const char garbage[] = "not a png image at all";
    stream.Attach(garbage, sizeof(garbage));
    ExpectImageError([&] { bitmap.ReadPNG(stream); }, "Error loading a PNG file.", 0);

    // A cut image fails in the read callback.
    YBitmap source(YSize{40, 40});
    YMemoryStream full;
    source.WritePNG(full);
    YMemoryStream cut;
    cut.Attach(full.GetData(), full.GetSize() / 2);
    ExpectImageError([&] { bitmap.ReadPNG(cut); }, "Error loading a PNG file.", 0);

    // A header that claims 60000 x 60000 pixels fails as a damaged file, not as an allocation failure.
    std::vector<uint8_t> huge(full.GetData(), full.GetData() + full.GetSize());
    for (int offset : {16, 20})
    {
        const uint32_t side = 60000;
        for (int i = 0; i < 4; ++i)
            huge[offset + i] = static_cast<uint8_t>(side >> (24 - 8 * i));
    }
    const uint32_t crc = static_cast<uint32_t>(crc32(0, huge.data() + 12, 17));
    for (int i = 0; i < 4; ++i)
        huge[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    YMemoryStream hugeStream;
    hugeStream.Attach(huge.data(), static_cast<int64_t>(huge.size()));
    ExpectImageError([&] { bitmap.ReadPNG(hugeStream); }, "Error loading a PNG file.", 0);
}
} // namespace

namespace
{
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& bytes)
{
    uLongf size = compressBound(bytes.size());
    std::vector<uint8_t> packed(size);
    compress2(packed.data(), &size, bytes.data(), bytes.size(), 9);
    packed.resize(size);
    return packed;
}

// A YIMG block of type 1 or 2 around a JPEG stream, with a zlib alpha plane for type 2.
std::vector<uint8_t> JpegYimg(int32_t width, int32_t height, int32_t frameRows, int32_t type,
                              const std::vector<uint8_t>& jpeg, const std::vector<uint8_t>& alpha)
{
    const std::vector<uint8_t> packed = type == 2 ? Deflate(alpha) : std::vector<uint8_t>();
    std::vector<uint8_t> block = {'Y', 'I', 'M', 'G'};
    for (int32_t v : {width, height, frameRows, type, type == 2 ? static_cast<int32_t>(jpeg.size()) : 0,
                      static_cast<int32_t>(packed.size())})
        PutInt32(block, v);
    block.insert(block.end(), 8, 0xFF);
    block.insert(block.end(), jpeg.begin(), jpeg.end());
    block.insert(block.end(), packed.begin(), packed.end());
    return block;
}

class BitmapYIMGJpegTest : public ImageScratchTest
{
protected:
    // A JPEG stream of a flat grey picture written by the converter.
    std::vector<uint8_t> FlatJpeg(int width, int height)
    {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        EXPECT_TRUE(RunImageConverter({"-size", size, "xc:#808080", "-quality", "95", PathOf("flat.jpg")}));
        return ReadBytes("flat.jpg");
    }
};

TEST_F(BitmapYIMGJpegTest, ColourPartAndAlphaPlaneWithFrameDifferences)
{
    REQUIRE_IMAGE_CONVERTER();
    constexpr int kWidth = 32;
    constexpr int kHeight = 80; // two whole frames of 32 rows and a partial one
    constexpr int kFrame = kWidth * 32;
    const std::vector<uint8_t> jpeg = FlatJpeg(kWidth, kHeight);

    // The alpha wanted, and the plane stored with every frame after the first as its difference
    // to the first: (alpha[i] - alpha[i mod P] + 128) mod 256.
    std::vector<uint8_t> alpha(kWidth * kHeight);
    for (size_t i = 0; i < alpha.size(); ++i)
        alpha[i] = uint8_t(i * 7 + i / 50);
    std::vector<uint8_t> stored = alpha;
    for (size_t i = kFrame; i < alpha.size(); ++i)
        stored[i] = uint8_t(alpha[i] - alpha[i % kFrame] + 128);

    for (const int32_t frameRows : {32, 0, 80})
    {
        SCOPED_TRACE(frameRows);
        const std::vector<uint8_t>& plane = frameRows == 32 ? stored : alpha;
        const std::vector<uint8_t> block = JpegYimg(kWidth, kHeight, frameRows, 2, jpeg, plane);
        YBitmap bitmap;
        bitmap.LoadYIMGData(block.data(), static_cast<int64_t>(block.size()));
        ASSERT_EQ(bitmap.GetWidth(), kWidth);
        ASSERT_EQ(bitmap.GetHeight(), kHeight);
        for (size_t i = 0; i < alpha.size(); ++i)
        {
            const YColor p = bitmap.GetPixels()[i];
            ASSERT_EQ(p.Alpha(), alpha[i]) << i;
            ASSERT_NEAR(p.Red(), 128, 2);
            ASSERT_NEAR(p.Blue(), 128, 2);
        }
    }

    // Type 1: the JPEG alone, opaque.
    const std::vector<uint8_t> type1 = JpegYimg(kWidth, kHeight, 0, 1, jpeg, {});
    YBitmap opaque;
    opaque.LoadYIMGData(type1.data(), static_cast<int64_t>(type1.size()));
    ASSERT_EQ(opaque.GetWidth(), kWidth);
    EXPECT_EQ(opaque.GetPixels()[kWidth * kHeight - 1].Alpha(), 255);

    // The header's size is known without decoding.
    YMemoryStream stream;
    stream.Attach(type1.data(), static_cast<int64_t>(type1.size()));
    YBitmap sized;
    sized.ReadYIMGSize(stream);
    EXPECT_EQ(sized.GetWidth(), kWidth);
    EXPECT_EQ(sized.GetHeight(), kHeight);
    EXPECT_EQ(sized.GetPixels(), nullptr);
    sized.Release();
}

TEST_F(BitmapYIMGJpegTest, APartOfAnotherSizeIsCorrupt)
{
    REQUIRE_IMAGE_CONVERTER();
    // The header claims more rows than the colour part has: the alpha plane and the difference
    // pass must not run past the decoded image.
    const std::vector<uint8_t> jpeg = FlatJpeg(16, 8);
    const std::vector<uint8_t> tall = JpegYimg(16, 4000, 8, 2, jpeg, std::vector<uint8_t>(16 * 4000, 128));
    YBitmap bitmap;
    ExpectImageError([&] { bitmap.LoadYIMGData(tall.data(), static_cast<int64_t>(tall.size())); },
                     "YIMG file is corrupt.", 0);
    const std::vector<uint8_t> narrow = JpegYimg(8, 8, 0, 2, jpeg, std::vector<uint8_t>(64, 1));
    ExpectImageError([&] { bitmap.LoadYIMGData(narrow.data(), static_cast<int64_t>(narrow.size())); },
                     "YIMG file is corrupt.", 0);
    // A short alpha plane.
    const std::vector<uint8_t> shortPlane = JpegYimg(16, 8, 0, 2, jpeg, std::vector<uint8_t>(100, 1));
    ExpectImageError([&] { bitmap.LoadYIMGData(shortPlane.data(), static_cast<int64_t>(shortPlane.size())); },
                     "Could not read the required data from stream.", 256);
    // A negative part size.
    std::vector<uint8_t> negative = JpegYimg(16, 8, 0, 2, jpeg, std::vector<uint8_t>(128, 1));
    negative[23] = 0x80;
    ExpectImageError([&] { bitmap.LoadYIMGData(negative.data(), static_cast<int64_t>(negative.size())); },
                     "YIMG file is corrupt.", 0);
}

TEST(BitmapFrameDeltaTest, FilmstripsDecodeFromTheFrameAbove)
{
    // Three frames of 2 x 2: each byte after the first frame is stored as its difference to the
    // byte one frame above, plus 128.
    constexpr int kFrame = 4;
    std::vector<uint8_t> wanted(3 * kFrame * 4);
    for (size_t i = 0; i < wanted.size(); ++i)
        wanted[i] = uint8_t(i * i * 3 + 11);
    std::vector<uint8_t> stored = wanted;
    for (size_t i = kFrame * 4; i < wanted.size(); ++i)
        stored[i] = uint8_t(wanted[i] - wanted[i - kFrame * 4] + 128);
    YBitmap bitmap(YSize{2, 6});
    std::memcpy(bitmap.GetPixels(), stored.data(), stored.size());
    bitmap.UndoFrameDelta(2);
    EXPECT_EQ(std::memcmp(bitmap.GetPixels(), wanted.data(), wanted.size()), 0);

    // Every byte 0x80 after the first frame makes each frame a copy of the first.
    std::memset(reinterpret_cast<uint8_t*>(bitmap.GetPixels() + kFrame), 0x80, 2 * kFrame * 4);
    bitmap.UndoFrameDelta(2);
    EXPECT_EQ(std::memcmp(bitmap.GetPixels() + kFrame, wanted.data(), kFrame * 4), 0);
    EXPECT_EQ(std::memcmp(bitmap.GetPixels() + 2 * kFrame, wanted.data(), kFrame * 4), 0);

    // frameRows covering the image changes nothing.
    const std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(bitmap.GetPixels()),
                                      reinterpret_cast<uint8_t*>(bitmap.GetPixels()) + wanted.size());
    bitmap.UndoFrameDelta(6);
    EXPECT_EQ(std::memcmp(bitmap.GetPixels(), before.data(), before.size()), 0);
}

TEST(BitmapFrameDeltaTest, AlphaPlaneAgainstTheFirstFrame)
{
    // 32 x 80 with frames of 32 rows: rows 32 to 63 and the partial frame 64 to 79 refer to the
    // first frame; nothing is written beyond the last pixel (the address sanitizer watches).
    constexpr int kWidth = 32;
    constexpr int kHeight = 80;
    constexpr int kFrame = kWidth * 32;
    std::vector<uint8_t> alpha(kWidth * kHeight), stored(kWidth * kHeight);
    for (size_t i = 0; i < alpha.size(); ++i)
    {
        alpha[i] = uint8_t(i * 13 + 5);
        stored[i] = i < kFrame ? alpha[i] : uint8_t(alpha[i] - alpha[i % kFrame] + 128);
    }
    YBitmap bitmap(YSize{kWidth, kHeight});
    bitmap.Fill(YColor(0x00405060u));
    YMemoryStream stream;
    stream.Attach(stored.data(), static_cast<int64_t>(stored.size()));
    bitmap.LoadFrameDeltaAlpha(32, stream);
    for (size_t i = 0; i < alpha.size(); ++i)
    {
        ASSERT_EQ(bitmap.GetPixels()[i].Alpha(), alpha[i]) << i;
        ASSERT_EQ(bitmap.GetPixels()[i].Value() & 0xFFFFFFu, 0x405060u);
    }
    // A short stream is the stream read error.
    YMemoryStream shortStream;
    shortStream.Attach(stored.data(), 100);
    ExpectImageError([&] { bitmap.LoadFrameDeltaAlpha(32, shortStream); },
                     "Could not read the required data from stream.", 256);
}
} // namespace
