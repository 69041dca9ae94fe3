// PNG files written by ImageMagick at test time in every colour type, bit depth and interlacing,
// read back to the exact pixels they were written from.
#include "graphics/raster/YBitmap.h"

#include "runtime/streams/YFileStream.h"
#include "runtime/streams/YMemoryStream.h"
#include "tests/graphics/image/ImageToolSupport.h"

#include <cstring>

namespace
{
constexpr int kWidth = 13; // odd sides: every pass of an interlaced image holds a partial block
constexpr int kHeight = 11;

enum class Pattern
{
    Grey,      // grey values over the whole range, opaque
    GreyLevels, // the four grey values a 2-bit image holds
    GreyAlpha, // grey values with varying alpha
    Colour,    // red, green and blue independent, opaque
    ColourAlpha,
    FewColours, // 12 opaque colours, fit for a 4-bit palette (the converter keeps no alpha in one)
    Translucent, // 40 colours with alpha, which the converter keeps unquantised in a palette
};

YColor Expected(Pattern pattern, int x, int y)
{
    const uint8_t grey = uint8_t((x * 19 + y * 7) % 256);
    const uint8_t alpha = uint8_t((x * 31 + y * 5) % 255 + 1);
    switch (pattern)
    {
    case Pattern::Grey:
        return YColor::FromRGBA(grey, grey, grey, 255);
    case Pattern::GreyLevels:
    {
        const uint8_t level = uint8_t(((x + 2 * y) % 4) * 85);
        return YColor::FromRGBA(level, level, level, 255);
    }
    case Pattern::GreyAlpha:
        return YColor::FromRGBA(grey, grey, grey, alpha);
    case Pattern::Colour:
        return YColor::FromRGBA(grey, uint8_t(x * 20 + 3), uint8_t(y * 23 + 1), 255);
    case Pattern::ColourAlpha:
        return YColor::FromRGBA(grey, uint8_t(x * 20 + 3), uint8_t(y * 23 + 1), alpha);
    case Pattern::FewColours:
    {
        const int k = (x + 3 * y) % 12;
        return YColor::FromRGBA(uint8_t(k * 21), uint8_t(255 - k * 20), uint8_t(k * 7 + 30), 255);
    }
    case Pattern::Translucent:
    {
        const int k = (x + 3 * y) % 40;
        return YColor::FromRGBA(uint8_t(k * 6), uint8_t(255 - k * 5), uint8_t(k * 3 + 30), uint8_t(k * 6 + 10));
    }
    }
    return YColor();
}

/// One file form: what the converter is asked for and what its IHDR must then say.
struct PngCase
{
    const char* name;
    Pattern pattern;
    int colourType;
    int bitDepth;
    bool interlaced;
    bool paletteForm; // read into the palette form
};

const PngCase kCases[] = {
    {"grey8", Pattern::Grey, 0, 8, false, true},
    {"grey2", Pattern::GreyLevels, 0, 2, false, true},
    {"grey16", Pattern::Grey, 0, 16, false, true},
    {"greyAlpha8", Pattern::GreyAlpha, 4, 8, false, false},
    {"greyAlpha16", Pattern::GreyAlpha, 4, 16, false, false},
    {"rgb8", Pattern::Colour, 2, 8, false, false},
    {"rgb16", Pattern::Colour, 2, 16, false, false},
    {"rgba8", Pattern::ColourAlpha, 6, 8, false, false},
    {"rgba16", Pattern::ColourAlpha, 6, 16, false, false},
    {"palette8", Pattern::Translucent, 3, 8, false, true},
    {"palette4", Pattern::FewColours, 3, 4, false, true},
    {"interlacedGrey8", Pattern::Grey, 0, 8, true, true},
    {"interlacedGreyAlpha16", Pattern::GreyAlpha, 4, 16, true, false},
    {"interlacedRgb8", Pattern::Colour, 2, 8, true, false},
    {"interlacedRgba16", Pattern::ColourAlpha, 6, 16, true, false},
    {"interlacedPalette4", Pattern::FewColours, 3, 4, true, true},
};

class BitmapPNGFilesTest : public ImageScratchTest
{
protected:
    // Raw 16-bit big-endian RGBA samples of the pattern for the converter: each 8-bit value v as
    // v x 257, which scales back to v exactly.
    void WriteRaw(Pattern pattern) const
    {
        std::vector<uint8_t> raw;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                const YColor c = Expected(pattern, x, y);
                for (uint8_t v : {c.Red(), c.Green(), c.Blue(), c.Alpha()})
                    raw.insert(raw.end(), {v, v});
            }
        WriteBytes("pattern.rgba", raw);
    }
};

TEST_F(BitmapPNGFilesTest, EveryFormDecodesToItsPixels)
{
    REQUIRE_IMAGE_CONVERTER();
    for (const PngCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        WriteRaw(c.pattern);
        const std::string file = std::string(c.name) + ".png";
        std::vector<std::string> arguments{"-size", std::to_string(kWidth) + "x" + std::to_string(kHeight), "-depth",
                                           "16", "rgba:" + PathOf("pattern.rgba")};
        const bool opaque = c.colourType == 0 || c.colourType == 2;
        if (opaque)
            arguments.insert(arguments.end(), {"-alpha", "off"});
        // The converter keeps a palette's alpha only when it chooses the colour type itself.
        if (c.colourType == 3)
            arguments.insert(arguments.end(), {"-type", c.pattern == Pattern::FewColours ? "Palette" : "PaletteAlpha"});
        else
            arguments.insert(arguments.end(), {"-define", "png:color-type=" + std::to_string(c.colourType)});
        arguments.insert(arguments.end(), {"-define", "png:bit-depth=" + std::to_string(c.bitDepth), "-interlace",
                                           c.interlaced ? "PNG" : "None", PathOf(file)});
        ASSERT_TRUE(RunImageConverter(arguments));

        // The file is of the form asked for.
        const std::vector<uint8_t> bytes = ReadBytes(file);
        ASSERT_GT(bytes.size(), 33u);
        ASSERT_EQ(std::memcmp(bytes.data() + 12, "IHDR", 4), 0);
        EXPECT_EQ(bytes[24], c.bitDepth);
        EXPECT_EQ(bytes[25], c.colourType);
        EXPECT_EQ(bytes[28], c.interlaced ? 1 : 0);

        YBitmap bitmap;
        bitmap.LoadPNGFile(FrameworkPath(file));
        ASSERT_EQ(bitmap.GetWidth(), kWidth);
        ASSERT_EQ(bitmap.GetHeight(), kHeight);
        EXPECT_EQ(bitmap.IsPaletteMode(), c.paletteForm);
        const std::vector<YColor> pixels = PixelsOf(bitmap);
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (pixels[size_t(y) * kWidth + x] != Expected(c.pattern, x, y) && ++wrong <= 3)
                    ADD_FAILURE() << "pixel " << x << ", " << y << ": " << std::hex
                                  << pixels[size_t(y) * kWidth + x].Value() << " for "
                                  << Expected(c.pattern, x, y).Value();
        EXPECT_EQ(wrong, 0);
        // A greyscale image keeps the grey ramp, one index per grey value.
        if (c.colourType == 0)
        {
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ(bitmap.GetPalette()[i], YColor::FromRGBA(uint8_t(i), uint8_t(i), uint8_t(i), 255));
        }
    }
}

TEST_F(BitmapPNGFilesTest, SavedBitmapsReloadExactly)
{
    YBitmap colour(YSize{kWidth, kHeight});
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            colour.GetPixels()[y * kWidth + x] = Expected(Pattern::ColourAlpha, x, y);
    // A transparent pixel keeps its colour bytes.
    colour.GetPixels()[5] = YColor(0x00123456u);
    colour.SavePNG(FrameworkPath("colour.png"));
    YBitmap colourCopy;
    colourCopy.LoadPNGFile(FrameworkPath("colour.png"));
    ASSERT_FALSE(colourCopy.IsPaletteMode());
    EXPECT_EQ(PixelsOf(colourCopy), PixelsOf(colour));

    YBitmap palette;
    palette.SetSizePalette(YSize{kWidth, kHeight});
    for (int i = 0; i < 256; ++i)
        palette.GetPalette()[i] = YColor::FromRGBA(uint8_t(i), uint8_t(i * 3), uint8_t(255 - i), uint8_t(i * 5));
    for (int i = 0; i < kWidth * kHeight; ++i)
        palette.GetIndices()[i] = uint8_t(i * 37);
    palette.SavePNG(FrameworkPath("palette.png"));
    YBitmap paletteCopy;
    paletteCopy.LoadPNGFile(FrameworkPath("palette.png"));
    ASSERT_TRUE(paletteCopy.IsPaletteMode());
    EXPECT_EQ(std::memcmp(paletteCopy.GetPalette(), palette.GetPalette(), 1024), 0);
    EXPECT_EQ(std::memcmp(paletteCopy.GetIndices(), palette.GetIndices(), kWidth * kHeight), 0);

    // ImageMagick reads the saved files to the same pixels.
    REQUIRE_IMAGE_CONVERTER();
    for (const char* name : {"colour", "palette"})
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(RunImageConverter({PathOf(std::string(name) + ".png"), "-depth", "8", "rgba:" + PathOf("out.rgba")}));
        const std::vector<uint8_t> raw = ReadBytes("out.rgba");
        const std::vector<YColor> expected = PixelsOf(std::string(name) == "colour" ? colour : palette);
        ASSERT_EQ(raw.size(), expected.size() * 4);
        for (size_t i = 0; i < expected.size(); ++i)
        {
            const YColor got = YColor::FromRGBA(raw[i * 4], raw[i * 4 + 1], raw[i * 4 + 2], raw[i * 4 + 3]);
            // ImageMagick gives a fully transparent pixel no defined colour.
            if (expected[i].Alpha() == 0)
            {
                EXPECT_EQ(got.Alpha(), 0);
            }
            else
            {
                EXPECT_EQ(got, expected[i]) << i;
            }
        }
    }
}

TEST_F(BitmapPNGFilesTest, DamagedFilesFailQuietly)
{
    YBitmap source(YSize{40, 40});
    for (int i = 0; i < 1600; ++i)
        source.GetPixels()[i] = YColor(uint32_t(i) * 2654435761u);
    YMemoryStream full;
    source.WritePNG(full);
    std::vector<uint8_t> bytes(full.GetData(), full.GetData() + full.GetSize());

    testing::internal::CaptureStderr();
    // A damaged chunk checksum, a damaged image data stream, a cut file.
    std::vector<uint8_t> badChecksum = bytes;
    badChecksum[30] ^= 0x40;
    std::vector<uint8_t> badData = bytes;
    for (size_t i = 60; i < 90; ++i)
        badData[i] ^= 0x5A;
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + bytes.size() / 2);
    for (const std::vector<uint8_t>* damaged : {&badChecksum, &badData, &cut})
    {
        YMemoryStream stream;
        stream.Attach(damaged->data(), static_cast<int64_t>(damaged->size()));
        YBitmap bitmap;
        ExpectImageError([&] { bitmap.ReadPNG(stream); }, "Error loading a PNG file.", 0);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A stream whose writes fail after a few bytes, as a full disk does.
class FullStream : public YMemoryStream
{
public:
    void Write(const void* data, int64_t count) override
    {
        if (GetSize() + count > 40)
            throw YException("The disk is full.", 256);
        YMemoryStream::Write(data, count);
    }
};

TEST_F(BitmapPNGFilesTest, AWriteFailureIsReportedAsOne)
{
    YBitmap bitmap(YSize{4, 4});
    FullStream full;
    ExpectImageError([&] { bitmap.WritePNG(full); }, "The disk is full.", 256);

    // A file that cannot be created fails as the file stream does; nothing is left behind.
    try
    {
        bitmap.SavePNG(FrameworkPath("missing-folder/image.png"));
        ADD_FAILURE() << "saved into a missing folder";
    }
    catch (const YException& e)
    {
        EXPECT_NE(MessageOf(e), "Error loading a PNG file.");
    }
}
} // namespace
