// JPEG files written by ImageMagick at test time, decoded within the error of the format; damaged
// and cut streams.
#include "graphics/raster/YBitmap.h"

#include "runtime/streams/YFileStream.h"
#include "runtime/streams/YMemoryStream.h"
#include "tests/graphics/image/ImageToolSupport.h"

#include <cstdlib>

namespace
{
// Builds small gradient pictures from formulas, has the external converter turn them into JPEG
// files, and checks what YBitmap::LoadJPEG makes of them against the same formulas. Each test
// writes the raw pictures first, because the converter reads them from the scratch folder, and
// then loads the result from a file or from memory. A lossy format rules out exact equality, so
// the first test bounds the worst and the mean error, while the others check sizes, error texts
// and codes.
constexpr int kWidth = 48;
constexpr int kHeight = 40;

// A smooth picture, as JPEG is made for: gradients in each channel.
YColor Smooth(int x, int y)
{
    // No channel wraps inside 48 x 40: red ends at 47 * 5 = 235, green at 39 * 6 = 234, and blue
    // falls to 200 - 94 - 39 = 67. A picture wider than 52 would wrap red and put a hard edge into
    // the gradient, which JPEG reproduces poorly.
    return YColor::FromRGBA(uint8_t(x * 5), uint8_t(y * 6), uint8_t(200 - x * 2 - y), 255);
}

// The grey picture the greyscale file is written from.
uint8_t Grey(int x, int y)
{
    return uint8_t(x * 3 + y * 2);
}

// The number of components of the first frame header of a JPEG file, or 0.
int Components(const std::vector<uint8_t>& file)
{
    // Starts behind the two-byte start marker; the bound keeps file[i + 9], the farthest byte
    // read, inside the vector.
    for (size_t i = 2; i + 9 < file.size();)
    {
        const uint8_t marker = file[i + 1];
        const size_t length = size_t(file[i + 2]) << 8 | file[i + 3];
        // In a frame header the component count follows the marker, length, precision, height and
        // width, which take nine bytes.
        if (marker >= 0xC0 && marker <= 0xC2)
            return file[i + 9];
        // The big-endian length counts its own two bytes but not the marker's, hence the extra 2:
        // a segment at 2 with length 16 puts the next one at 20.
        i += 2 + length;
    }
    return 0;
}

struct JpegCase
{
    const char* name;
    std::vector<std::string> options;
    // Compared with the frame header of the written file, so a converter that ignored the options
    // is noticed before decoding.
    int components;
    bool grey;          // written from the grey picture
    int maximumError;   // per channel
};

class BitmapJPEGFilesTest : public ImageScratchTest
{
protected:
    void WritePicture() const
    {
        std::vector<uint8_t> raw;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                const YColor c = Smooth(x, y);
                raw.insert(raw.end(), {c.Red(), c.Green(), c.Blue()});
            }
        WriteBytes("picture.rgb", raw);
        // The grey picture has a file of its own, so the expected values do not depend on how a
        // converter weighs red, green and blue into grey.
        std::vector<uint8_t> grey;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                grey.push_back(Grey(x, y));
        WriteBytes("picture.gray", grey);
    }
};

TEST_F(BitmapJPEGFilesTest, EveryFormDecodesWithinItsError)
{
    REQUIRE_IMAGE_CONVERTER();
    WritePicture();
    const JpegCase cases[] = {
        {"baseline", {}, 3, false, 10},
        {"fullChroma", {"-sampling-factor", "1x1"}, 3, false, 6},
        {"progressive", {"-interlace", "JPEG"}, 3, false, 10},
        {"grey", {"-type", "Grayscale"}, 1, true, 4},
        {"cmyk", {"-colorspace", "CMYK"}, 4, false, 10},
    };
    for (const JpegCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string file = std::string(c.name) + ".jpg";
        // Raw samples carry no header, so size and depth have to precede the input name; the
        // options of the case follow it and act on the picture already read.
        std::vector<std::string> arguments{"-size", std::to_string(kWidth) + "x" + std::to_string(kHeight), "-depth",
                                           "8", c.grey ? "gray:" + PathOf("picture.gray") : "rgb:" + PathOf("picture.rgb")};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.insert(arguments.end(), {"-quality", "95", PathOf(file)});
        ASSERT_TRUE(RunImageConverter(arguments));
        ASSERT_EQ(Components(ReadBytes(file)), c.components);

        YBitmap bitmap;
        YFileStream stream(FrameworkPath(file), YFileStream::kRead);
        bitmap.LoadJPEG(stream);
        ASSERT_EQ(bitmap.GetWidth(), kWidth);
        ASSERT_EQ(bitmap.GetHeight(), kHeight);
        ASSERT_FALSE(bitmap.IsPaletteMode());
        int worst = 0;
        double total = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                const YColor got = bitmap.GetPixels()[y * kWidth + x];
                const YColor want = Smooth(x, y);
                ASSERT_EQ(got.Alpha(), 255);
                const int wantRed = c.grey ? Grey(x, y) : want.Red();
                const int wantGreen = c.grey ? Grey(x, y) : want.Green();
                const int wantBlue = c.grey ? Grey(x, y) : want.Blue();
                for (int d : {got.Red() - wantRed, got.Green() - wantGreen, got.Blue() - wantBlue})
                {
                    worst = std::max(worst, std::abs(d));
                    total += std::abs(d);
                }
                if (c.grey)
                {
                    // The grey value may be off by up to 4, but one component feeds all three
                    // channels, so they must agree exactly.
                    ASSERT_EQ(got.Red(), got.Green());
                    ASSERT_EQ(got.Red(), got.Blue());
                }
            }
        EXPECT_LE(worst, c.maximumError);
        // The mean catches a broad shift that the worst case lets through: an error of 3 in every
        // sample passes a limit of 10 but fails here.
        EXPECT_LT(total / (kWidth * kHeight * 3), 2.0);
    }
}

TEST_F(BitmapJPEGFilesTest, EmptyCutAndDamagedStreams)
{
    REQUIRE_IMAGE_CONVERTER();
    WritePicture();
    ASSERT_TRUE(RunImageConverter({"-size", std::to_string(kWidth) + "x" + std::to_string(kHeight), "-depth", "8",
                                   "rgb:" + PathOf("picture.rgb"), "-quality", "90", PathOf("picture.jpg")}));
    const std::vector<uint8_t> file = ReadBytes("picture.jpg");

    // Captured from here to the end of the test, to show that neither failures nor warnings of the
    // decoder reach the console.
    testing::internal::CaptureStderr();
    YBitmap bitmap;
    YMemoryStream empty;
    ExpectImageError([&] { bitmap.LoadJPEG(empty); }, "Error loading JPEG file - Empty input file", 0);

    // A stream cut after its data began decodes as far as it goes, to the full size.
    YMemoryStream cut;
    cut.Attach(file.data(), static_cast<int64_t>(file.size() * 2 / 3));
    bitmap.LoadJPEG(cut);
    EXPECT_EQ(bitmap.GetWidth(), kWidth);
    EXPECT_EQ(bitmap.GetHeight(), kHeight);
    EXPECT_EQ(bitmap.GetPixels()[0].Alpha(), 255);

    // Not a JPEG stream at all.
    const char text[] = "this is no picture";
    YMemoryStream notJpeg;
    // sizeof takes in the terminating zero, so the stream holds 19 bytes.
    notJpeg.Attach(text, sizeof text);
    try
    {
        bitmap.LoadJPEG(notJpeg);
        ADD_FAILURE() << "decoded text";
    }
    catch (const YException& e)
    {
        // rfind from position 0 is a prefix test; the rest of the message is left open.
        EXPECT_EQ(MessageOf(e).rfind("Error loading JPEG file - ", 0), 0u) << MessageOf(e);
    }
    // Damaged entropy data decode to something or fail, quietly.
    std::vector<uint8_t> damaged = file;
    // Multiplying by 13 and adding 7 changes every byte value, since 12 * b + 7 is odd and so not
    // a multiple of 256; 0xFF becomes 0xFA.
    for (size_t i = file.size() / 2; i < file.size() / 2 + 40; ++i)
        damaged[i] = uint8_t(damaged[i] * 13 + 7);
    YMemoryStream damagedStream;
    damagedStream.Attach(damaged.data(), static_cast<int64_t>(damaged.size()));
    try
    {
        bitmap.LoadJPEG(damagedStream);
    }
    catch (const YException&)
    {
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A stream whose reads fail after some bytes: its own error passes on unchanged.
class FailingStream : public YMemoryStream
{
public:
    int64_t Read(void* buffer, int64_t maximum) override
    {
        // With reads capped at 64 bytes, a caller asking for more gets bytes 0 to 63, then 64 to
        // 127, and the third read throws at position 128. Without the cap one read could hand over
        // the whole file before any failure.
        if (GetPosition() > 100)
            throw YException("The device is gone.", 256);
        return YMemoryStream::Read(buffer, std::min<int64_t>(maximum, 64));
    }
};

TEST_F(BitmapJPEGFilesTest, AStreamFailurePassesOn)
{
    REQUIRE_IMAGE_CONVERTER();
    WritePicture();
    ASSERT_TRUE(RunImageConverter({"-size", std::to_string(kWidth) + "x" + std::to_string(kHeight), "-depth", "8",
                                   "rgb:" + PathOf("picture.rgb"), PathOf("picture.jpg")}));
    const std::vector<uint8_t> file = ReadBytes("picture.jpg");
    FailingStream stream;
    stream.Write(file.data(), static_cast<int64_t>(file.size()));
    // Writing leaves the position at the end, where the first read would already throw, before the
    // decoder had seen a byte.
    stream.Seek(0, YStream::kSeekStart);
    YBitmap bitmap;
    ExpectImageError([&] { bitmap.LoadJPEG(stream); }, "The device is gone.", 256);
}
} // namespace
