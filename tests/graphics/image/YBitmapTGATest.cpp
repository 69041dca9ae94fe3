// TGA images written by ImageMagick at test time and built byte by byte, damaged headers, and the
// image-file entry that picks a reader by the extension.
#include "graphics/raster/YBitmap.h"

#include "runtime/streams/YFileStream.h"
#include "runtime/streams/YMemoryStream.h"
#include "tests/graphics/image/ImageToolSupport.h"

#include <cstring>

namespace
{
// Checks YBitmap's TGA reader and its choice of reader for image files against pictures whose
// pixels are known exactly. Load feeds bytes in memory to LoadTGA; they come either from a file
// the converter wrote or from Header with map and pixel bytes appended by hand. Failures pass
// through Load as exceptions, whose text and code the damaged cases compare. The last test goes
// through LoadImageFile instead, and needs the converter just for its closing JPEG step.
constexpr int kWidth = 13;
constexpr int kHeight = 11;

// The 143 pixels all differ in colour, which still fits a 256-entry palette, so the palette cases
// can be compared exactly. Nothing wraps: red reaches 12 * 19 + 10 = 238 and alpha 12 * 17 + 10 *
// 3 + 1 = 235. Alpha starts at 1, so no pixel is fully transparent and free to lose its colour.
YColor Pattern(int x, int y, bool alpha)
{
    return YColor::FromRGBA(uint8_t(x * 19 + y), uint8_t(y * 23 + 4), uint8_t(200 - x * 9),
                            alpha ? uint8_t(x * 17 + y * 3 + 1) : 255);
}

// An 18-byte TGA header.
std::vector<uint8_t> Header(int idLength, int mapType, int imageType, int mapLength, int entryBits, int width,
                            int height, int depth, int descriptor)
{
    // Two-byte fields are stored low byte first: a map length of 300 becomes 44, 1. The fixed
    // zeros are the first map index and the picture's origin. The tests read the image type back
    // at offset 2, the depth at 16 and the descriptor at 17, so the order must stay.
    return {uint8_t(idLength),
            uint8_t(mapType),
            uint8_t(imageType),
            0,
            0,
            uint8_t(mapLength),
            uint8_t(mapLength >> 8),
            uint8_t(entryBits),
            0,
            0,
            0,
            0,
            uint8_t(width),
            uint8_t(width >> 8),
            uint8_t(height),
            uint8_t(height >> 8),
            uint8_t(depth),
            uint8_t(descriptor)};
}

// The stream lives just for this call, so a temporary vector may be passed.
YBitmap Load(const std::vector<uint8_t>& bytes)
{
    YMemoryStream stream;
    stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
    YBitmap bitmap;
    bitmap.LoadTGA(stream);
    return bitmap;
}

class BitmapTGATest : public ImageScratchTest
{
};

TEST_F(BitmapTGATest, FilesOfTheConverterDecodeExactly)
{
    REQUIRE_IMAGE_CONVERTER();
    struct Case
    {
        const char* name;
        std::vector<std::string> options;
        bool alpha;
        bool grey;
        int imageType; // as the file must say
        int depth;
        // Expected of the colour-mapped types 1 and 9; greyscale files must come out as direct
        // pixels.
        bool paletteForm;
    };
    // The converter writes its rows in the order it holds them and marks the file top-down only
    // when told to; a file marked bottom-up is written from the flipped picture.
    const std::vector<std::string> topDown{"-orient", "TopLeft"};
    // The flip and the reader's reversal of bottom-up rows cancel out, so both row orders are
    // compared with the same unflipped samples.
    const std::vector<std::string> bottomUp{"-flip"};
    // Run-length encoding adds 8 to the image type: 2 becomes 10, 3 becomes 11 and 1 becomes 9.
    const Case cases[] = {
        {"truecolour24", {"-alpha", "off", "-compress", "None"}, false, false, 2, 24, false},
        {"truecolour32", {"-compress", "None"}, true, false, 2, 32, false},
        {"encoded24", {"-alpha", "off", "-compress", "RLE"}, false, false, 10, 24, false},
        {"encoded32", {"-compress", "RLE"}, true, false, 10, 32, false},
        {"grey", {"-alpha", "off", "-type", "Grayscale", "-compress", "None"}, false, true, 3, 8, false},
        {"encodedGrey", {"-alpha", "off", "-type", "Grayscale", "-compress", "RLE"}, false, true, 11, 8, false},
        {"palette", {"-alpha", "off", "-type", "Palette", "-compress", "None"}, false, false, 1, 8, true},
        {"encodedPalette", {"-alpha", "off", "-type", "Palette", "-compress", "RLE"}, false, false, 9, 8, true},
    };
    for (const Case& c : cases)
        for (bool top : {true, false})
        {
            SCOPED_TRACE(std::string(c.name) + (top ? " top-down" : " bottom-up"));
            std::vector<uint8_t> raw;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                {
                    YColor p = Pattern(x, y, c.alpha);
                    // Red is copied to all channels, so turning the picture into greyscale leaves
                    // its values unchanged.
                    if (c.grey)
                        p = YColor::FromRGBA(p.Red(), p.Red(), p.Red(), 255);
                    raw.insert(raw.end(), {p.Red(), p.Green(), p.Blue(), p.Alpha()});
                }
            WriteBytes("pattern.rgba", raw);
            std::vector<std::string> arguments{"-size", std::to_string(kWidth) + "x" + std::to_string(kHeight),
                                               "-depth", "8", "rgba:" + PathOf("pattern.rgba")};
            arguments.insert(arguments.end(), c.options.begin(), c.options.end());
            // Both vectors are const objects of one type, so the conditional yields the vector
            // itself and begin and end belong together. If the types differed, each conditional
            // could make its own temporary copy and the iterators would not match.
            arguments.insert(arguments.end(), (top ? topDown : bottomUp).begin(), (top ? topDown : bottomUp).end());
            const std::string file = std::string(c.name) + ".tga";
            arguments.push_back(PathOf(file));
            ASSERT_TRUE(RunImageConverter(arguments));
            const std::vector<uint8_t> bytes = ReadBytes(file);
            ASSERT_GE(bytes.size(), 18u);
            // These checks make sure that the intended reader path is tested, as the converter
            // might pick another encoding. Bit 0x20 of the descriptor marks the top row as first.
            ASSERT_EQ(bytes[2], c.imageType);
            ASSERT_EQ(bytes[16], c.depth);
            ASSERT_EQ((bytes[17] & 0x20) != 0, top);

            const YBitmap bitmap = Load(bytes);
            ASSERT_EQ(bitmap.GetWidth(), kWidth);
            ASSERT_EQ(bitmap.GetHeight(), kHeight);
            EXPECT_EQ(bitmap.IsPaletteMode(), c.paletteForm);
            const std::vector<YColor> pixels = PixelsOf(bitmap);
            for (size_t i = 0; i < pixels.size(); ++i)
                ASSERT_EQ(pixels[i], YColor::FromRGBA(raw[i * 4], raw[i * 4 + 1], raw[i * 4 + 2], raw[i * 4 + 3])) << i;
        }
}

TEST_F(BitmapTGATest, BuiltFiles)
{
    // 16-bit pixels, stored top row first: five bits a channel, the top bit half alpha.
    std::vector<uint8_t> sixteen = Header(0, 0, 2, 0, 0, 2, 1, 16, 0x20);
    // Pixels are little-endian: 0x8000 has just the alpha bit, giving 128 over black, and 0x7FFF
    // has all colour bits, each channel 31 * 8 = 248, with alpha 0.
    sixteen.insert(sixteen.end(), {0x00, 0x80, 0xFF, 0x7F});
    YBitmap bitmap = Load(sixteen);
    ASSERT_EQ(bitmap.GetWidth(), 2);
    EXPECT_EQ(bitmap.GetPixels()[0], YColor::FromRGBA(0, 0, 0, 128));
    EXPECT_EQ(bitmap.GetPixels()[1], YColor::FromRGBA(248, 248, 248, 0));

    // A 200-byte ID field is passed over; bottom-up rows come out upright.
    std::vector<uint8_t> bottomUp = Header(200, 0, 2, 0, 0, 1, 2, 24, 0);
    bottomUp.insert(bottomUp.end(), 200, 0xAB);
    // Bytes are blue, green, red, and the bottom row comes first: 1, 2, 3 is the lower pixel (3,
    // 2, 1) and lands at index 1.
    bottomUp.insert(bottomUp.end(), {1, 2, 3, 4, 5, 6});
    bitmap = Load(bottomUp);
    ASSERT_EQ(bitmap.GetHeight(), 2);
    EXPECT_EQ(bitmap.GetPixels()[0], YColor::FromRGBA(6, 5, 4, 255));
    EXPECT_EQ(bitmap.GetPixels()[1], YColor::FromRGBA(3, 2, 1, 255));

    // A run that claims more pixels than remain fills the image to its last pixel.
    std::vector<uint8_t> overlong = Header(0, 0, 10, 0, 0, 3, 1, 24, 0x20);
    // Packet byte 0x00 announces one literal pixel, and 0xFF a run of 127 + 1 = 128 pixels where
    // two remain. The reader has to clip the run to the image.
    overlong.insert(overlong.end(), {0x00, 9, 9, 9, 0xFF, 7, 8, 9});
    bitmap = Load(overlong);
    EXPECT_EQ(bitmap.GetPixels()[0], YColor::FromRGBA(9, 9, 9, 255));
    EXPECT_EQ(bitmap.GetPixels()[1], YColor::FromRGBA(9, 8, 7, 255));
    EXPECT_EQ(bitmap.GetPixels()[2], YColor::FromRGBA(9, 8, 7, 255));

    // A colour map with 32-bit entries; entries the map leaves out are opaque white.
    std::vector<uint8_t> mapped = Header(0, 1, 1, 2, 32, 3, 1, 8, 0x20);
    // The first eight bytes are two map entries in blue, green, red, alpha order; the indices 1,
    // 0, 7 follow. Index 7 lies beyond the two-entry map and so takes the white default.
    mapped.insert(mapped.end(), {10, 20, 30, 40, 50, 60, 70, 80, 1, 0, 7});
    bitmap = Load(mapped);
    ASSERT_TRUE(bitmap.IsPaletteMode());
    EXPECT_EQ(PixelsOf(bitmap), (std::vector<YColor>{YColor::FromRGBA(70, 60, 50, 80), YColor::FromRGBA(30, 20, 10, 40),
                                                     YColor(0xFFFFFFFFu)}));

    // A truecolour image may carry a colour map it does not use (here of 16-bit entries).
    std::vector<uint8_t> unusedMap = Header(0, 1, 2, 3, 16, 1, 1, 24, 0x20);
    // Three entries of two bytes must be skipped before the pixel. Read as pixel data, the map
    // would give (2, 1, 1) instead. The same 16-bit entries are refused when the image does use
    // its map, as the damaged headers show.
    unusedMap.insert(unusedMap.end(), {1, 1, 2, 2, 3, 3, 40, 50, 60});
    bitmap = Load(unusedMap);
    EXPECT_EQ(bitmap.GetPixels()[0], YColor::FromRGBA(60, 50, 40, 255));

    // Width 0 is an empty image.
    bitmap = Load(Header(0, 0, 2, 0, 0, 0, 5, 24, 0));
    // The header alone is a complete file here: with no columns, the five rows need no pixel data.
    EXPECT_EQ(bitmap.GetWidth(), 0);
    EXPECT_EQ(bitmap.GetPixels(), nullptr);
}

TEST_F(BitmapTGATest, DamagedFiles)
{
    const std::string invalid = "Invalid file contents. Invalid TGA header.";
    // Every header here must be refused with one message and code. The largest, 65535 x 65535 at
    // 32 bits, would need about 17 GB of pixels.
    const struct
    {
        const char* what;
        std::vector<uint8_t> header;
    } headers[] = {
        {"16-bit map entries", Header(0, 1, 1, 4, 16, 2, 2, 8, 0)},
        {"300 map entries", Header(0, 1, 1, 300, 24, 2, 2, 8, 0)},
        {"28-bit map entries", Header(0, 1, 1, 4, 28, 2, 2, 8, 0)},
        {"40-bit map entries", Header(0, 1, 1, 4, 40, 2, 2, 8, 0)},
        {"colour-mapped without a map", Header(0, 0, 1, 0, 0, 2, 2, 8, 0)},
        {"16-bit indices", Header(0, 1, 1, 4, 24, 2, 2, 16, 0)},
        {"12-bit pixels", Header(0, 0, 2, 0, 0, 2, 2, 12, 0)},
        {"image type 0", Header(0, 0, 0, 0, 0, 2, 2, 24, 0)},
        {"image type 5", Header(0, 0, 5, 0, 0, 2, 2, 24, 0)},
        {"colour-map type 2", Header(0, 2, 2, 0, 0, 2, 2, 24, 0)},
        {"65535 x 65535 pixels", Header(0, 0, 2, 0, 0, 65535, 65535, 32, 0)},
        // The first bytes of a PNG file: the signature is no TGA header.
        {"a PNG signature", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D, 'I', 'H', 'D', 'R', 0, 0}},
    };
    for (const auto& h : headers)
    {
        SCOPED_TRACE(h.what);
        std::vector<uint8_t> file = h.header;
        // The filler exceeds the 12 bytes that a 2 x 2 picture of 24 bits takes, so such a file is
        // refused for its header and not for being short.
        file.insert(file.end(), 64, 0x11);
        ExpectImageError([&] { Load(file); }, invalid, 256);
    }
    // One byte less than a header gets a message of its own.
    ExpectImageError([&] { Load(std::vector<uint8_t>(17, 0)); }, "Invalid file contents. No TGA header present.", 256);

    // Short pixel data: a block of 32-bit pixels or indices, a single value.
    std::vector<uint8_t> shortBlock = Header(0, 0, 2, 0, 0, 4, 4, 32, 0);
    // The picture needs 4 * 4 * 4 = 64 bytes and has 20.
    shortBlock.insert(shortBlock.end(), 20, 1);
    ExpectImageError([&] { Load(shortBlock); }, "TGA image file is corrupt.", 0);
    std::vector<uint8_t> shortIndices = Header(0, 1, 1, 1, 24, 4, 4, 8, 0);
    // Three bytes complete the single map entry, leaving 5 of the 16 indices.
    shortIndices.insert(shortIndices.end(), 3 + 5, 0);
    ExpectImageError([&] { Load(shortIndices); }, "TGA image file is corrupt.", 0);
    std::vector<uint8_t> shortValues = Header(0, 0, 2, 0, 0, 4, 4, 24, 0);
    // Ten bytes are three 24-bit pixels and one stray byte, so reading stops inside a pixel. The
    // text and code differ from the two cases above.
    shortValues.insert(shortValues.end(), 10, 1);
    ExpectImageError([&] { Load(shortValues); }, "Could not read the required data from stream.", 256);
}

TEST_F(BitmapTGATest, ImageFilesAreReadByTheirExtension)
{
    // One picture in each format, named with its extension in some letter case.
    YBitmap picture(YSize{3, 2});
    for (int i = 0; i < 6; ++i)
        picture.GetPixels()[i] = YColor::FromRGBA(uint8_t(i * 40), uint8_t(i), 7, 255);
    picture.SavePNG(FrameworkPath("IMAGE.PNG"));
    std::vector<uint8_t> tga = Header(0, 0, 2, 0, 0, 3, 2, 32, 0x20);
    // The six pixels are copied as they lie in memory, 6 * 4 = 24 bytes. This relies on YColor
    // being stored in TGA's blue, green, red, alpha order, and on the descriptor 0x20, which keeps
    // the rows top first.
    tga.insert(tga.end(), reinterpret_cast<const uint8_t*>(picture.GetPixels()),
               reinterpret_cast<const uint8_t*>(picture.GetPixels()) + 24);
    for (const char* name : {"x.png", "noextension", "picture.bmp"})
        WriteBytes(name, tga);
    std::filesystem::create_directory(m_folder / "my.images");
    WriteBytes("my.images/icon", tga);
    // IMAGE.PNG is the one real PNG file; the others hold TGA data. They cover a misleading
    // extension, none at all, an unrelated one, and a dot that belongs to the folder name.
    for (const char* name : {"IMAGE.PNG", "x.png", "noextension", "picture.bmp", "my.images/icon"})
    {
        SCOPED_TRACE(name);
        YBitmap bitmap;
        bitmap.LoadImageFile(FrameworkPath(name));
        EXPECT_EQ(PixelsOf(bitmap), PixelsOf(picture));
    }

    // A damaged PNG file does not load as noise through the TGA fallback.
    std::vector<uint8_t> damagedPng = ReadBytes("IMAGE.PNG");
    // Half the file still starts with the PNG signature, which the TGA reader refuses as a header,
    // so both readers fail and the error names the file.
    damagedPng.resize(damagedPng.size() / 2);
    WriteBytes("damaged.png", damagedPng);
    YBitmap bitmap;
    ExpectImageError([&] { bitmap.LoadImageFile(FrameworkPath("damaged.png")); },
                     "Could not load image \"" + PathOf("damaged.png") + "\".", 0);
    ExpectImageError([&] { bitmap.LoadImageFile(FrameworkPath("missing.png")); },
                     "Could not load image \"" + PathOf("missing.png") + "\".", 0);

    // Placed after the checks that need no external tool.
    REQUIRE_IMAGE_CONVERTER();
    ASSERT_TRUE(
        RunImageConverter({PathOf("IMAGE.PNG"), "-quality", "100", "-sampling-factor", "1x1", PathOf("photo.jpeg")}));
    bitmap.LoadImageFile(FrameworkPath("photo.jpeg"));
    ASSERT_EQ(bitmap.GetWidth(), 3);
    // Index 5 is the last pixel, written with red 5 * 40 = 200; the margin of 6 allows for JPEG's
    // loss.
    EXPECT_NEAR(bitmap.GetPixels()[5].Red(), 200, 6);
}
} // namespace
