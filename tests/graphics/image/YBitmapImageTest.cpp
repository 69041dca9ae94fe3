#include "graphics/raster/YBitmap.h"

#include "foundation/core/YException.h"
#include "runtime/streams/YMemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

namespace
{
std::string Message(const YException& e)
{
    std::string text;
    for (int32_t i = 0; i < e.Message().Length(); ++i)
        text += static_cast<char>(e.Message()[i]);
    return text;
}

void PutInt32(std::vector<uint8_t>& out, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
}

std::vector<uint8_t> Yimg(int32_t width, int32_t height, int32_t type, const std::vector<uint8_t>& pixels)
{
    uLongf size = compressBound(pixels.size());
    std::vector<uint8_t> packed(size);
    compress2(packed.data(), &size, pixels.data(), pixels.size(), 9);
    packed.resize(size);
    std::vector<uint8_t> block = {'Y', 'I', 'M', 'G'};
    for (int32_t v : {width, height, 0, type, static_cast<int32_t>(packed.size()), 0})
        PutInt32(block, v);
    block.insert(block.end(), 8, 0xFF);
    block.insert(block.end(), packed.begin(), packed.end());
    return block;
}

template <typename Body> void ExpectImageError(Body&& body, const std::string& message, int32_t code)
{
    try
    {
        body();
        ADD_FAILURE() << "expected " << message;
    }
    catch (const YException& e)
    {
        EXPECT_EQ(Message(e), message);
        EXPECT_EQ(e.Code(), code);
    }
}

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
