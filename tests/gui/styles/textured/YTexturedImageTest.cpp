/*
 * Checks what happens to the pixels of an image while its element is read: contrast, brightness,
 * saturation, inversion, tinting by palette colours and the unpacking of compressed frame strips.
 * Prepare wraps the "swatch" bitmap in a one-image document, reads the element and returns the
 * finished image. ExpectPixels then compares that image with the swatch after a formula given by
 * the test. The swatch and the "extra" resources must therefore be set before Prepare, and the
 * swatch must stay unchanged until the comparison. The returned reference lasts only until the
 * next Prepare, which replaces the element.
 */
#include "gui/styles/textured/YTexturedElement.h"

#include "runtime/xml/YXMLNode.h"
#include "tests/graphics/text/FontTestSupport.h"
#include "tests/gui/detail/YStyleDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace
{

YColor Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    return YColor::FromRGBA(r, g, b, a);
}

/// Eight pixels of different hue, saturation, brightness and alpha, then black and white.
YBitmap Swatch()
{
    // Black is included because inversion would divide by its largest channel, and a colour with
    // alpha 0 because transparent pixels are adjusted like the others.
    const YColor colours[] = {Rgba(200, 100, 0),   Rgba(10, 20, 30, 40), Rgba(255, 255, 255), Rgba(0, 0, 0),
                              Rgba(90, 180, 45, 200), Rgba(127, 127, 127), Rgba(250, 5, 128, 0), Rgba(1, 2, 3)};
    YBitmap image(YSize{4, 2});
    std::copy(std::begin(colours), std::end(colours), image.GetPixels());
    return image;
}

// Applies the function to red, green and blue only. The alpha is passed through, so each test
// built on this also checks that an adjustment leaves alpha alone.
YColor Map(YColor p, const std::function<uint8_t(uint8_t)>& f)
{
    return YColor::FromRGBA(f(p.Red()), f(p.Green()), f(p.Blue()), p.Alpha());
}

class TexturedImageTest : public FontTest
{
protected:
    /// The first image of the normal state of a "value" element holding one image element with
    /// the attributes, read from a style with the root attributes.
    const YTexturedImage& Prepare(const std::string& root, const std::string& imageAttributes)
    {
        document = std::make_unique<YStyleDocument>(
            StyleXML(root, "<value><normal><image id=\"swatch\" " + imageAttributes + "/></normal></value>"));
        document->AddImage("swatch", swatch);
        // Raw resources beside the swatch, such as a separate alpha stream; they are stored under
        // the exact name that is looked up.
        for (auto& [name, bytes] : extra)
            document->AddBytes(name, bytes);
        style = std::make_unique<YDocumentStyle>(*document);
        style->Initialize(nullptr);
        element = std::make_unique<YTexturedElement>();
        // Force 0 and no scale in the root attributes: the image keeps its pixel count, so it can
        // be compared index by index.
        element->Read(*style->GetResources().FindSubItem(YString("value").Ref()), *style, 0);
        return *element->states[0].images[0];
    }

    // Fits only the eight pixel swatch; the strip tests use other sizes and compare in loops of
    // their own. A failed assertion here leaves this helper, not the calling test.
    void ExpectPixels(const YTexturedImage& image, const std::function<YColor(YColor)>& expected) const
    {
        ASSERT_EQ(image.bitmap.GetWidth(), swatch.GetWidth());
        ASSERT_NE(image.bitmap.GetPixels(), nullptr);
        for (int32_t i = 0; i < 8; ++i)
            EXPECT_EQ(image.bitmap.GetPixels()[i].Value(), expected(swatch.GetPixels()[i]).Value()) << i;
    }

    // Serves both as the input of Prepare and as the reference of ExpectPixels.
    YBitmap swatch = Swatch();
    std::vector<std::pair<std::string, std::vector<uint8_t>>> extra;
    std::unique_ptr<YStyleDocument> document;
    std::unique_ptr<YDocumentStyle> style;
    std::unique_ptr<YTexturedElement> element;
};

} // namespace

TEST_F(TexturedImageTest, NeutralAdjustmentsLeaveTheImageUntouched)
{
    // By the formula of the next test these values give k = 255 and m = 127, so (c - 127) x 255 /
    // 255 + 127 is c again.
    const YTexturedImage& image = Prepare("", "changecontrast=\"1\" changebrightness=\"0\" multiplysaturation=\"1\"");
    ExpectPixels(image, [](YColor p) { return p; });
}

TEST_F(TexturedImageTest, ContrastAndBrightnessFollowTheirTruncatedFactors)
{
    struct Case
    {
        const char* attributes;
        double contrast, brightness;
    };
    // An attribute that is left out counts as contrast 1 or brightness 0, and the numbers beside
    // it say so.
    const Case cases[] = {{"changecontrast=\"1.5\" changebrightness=\"0.1\"", 1.5, 0.1},
                          {"changecontrast=\"0\"", 0.0, 0.0},
                          {"changebrightness=\"1\"", 1.0, 1.0},
                          {"changecontrast=\"0.37\" changebrightness=\"-0.2\"", 0.37, -0.2}};
    for (const Case& c : cases)
    {
        const YTexturedImage& image = Prepare("", c.attributes);
        // k = trunc(contrast x 255), m = trunc(brightness x 255) + 127, c' = clamp((c - 127) k / 255 + m).
        const int64_t k = static_cast<int64_t>(c.contrast * 255), m = static_cast<int64_t>(c.brightness * 255) + 127;
        ExpectPixels(image, [&](YColor p) {
            // The division cuts towards zero. With contrast 1.5 and brightness 0.1, k is 382 and m
            // is 152: channel 100 gives -10314 / 255 = -40, so 112, while channel 200 gives 109 +
            // 152 = 261 and is clamped to 255.
            return Map(p, [&](uint8_t v) { return uint8_t(std::clamp<int64_t>((int64_t{v} - 127) * k / 255 + m, 0, 255)); });
        });
        EXPECT_NE(image.bitmap.GetFlags() & YRaster::kChanged, 0);
    }
    // Contrast 0 turns every channel to 127; brightness 1 every channel to 255.
    ExpectPixels(Prepare("", "changecontrast=\"0\""), [](YColor p) { return Map(p, [](uint8_t) { return uint8_t(127); }); });
    // Here k is 255 and m is 382, so even channel 0 reaches -127 + 382 = 255.
    ExpectPixels(Prepare("", "changebrightness=\"1\""), [](YColor p) { return Map(p, [](uint8_t) { return uint8_t(255); }); });
}

TEST_F(TexturedImageTest, SaturationIsOffsetAndScaledInHueSaturationValue)
{
    const YTexturedImage& image = Prepare("", "changesaturation=\"-20.7\" multiplysaturation=\"1.6\"");
    ExpectPixels(image, [](YColor p) {
        uint8_t h, s, v;
        p.ToHSV(h, s, v);
        // The factor is applied first and the offset added after it, both cut to whole numbers:
        // -20.7 counts as -20. A saturation of 10 gives 16 - 20 = -4, clamped to 0; 255 gives 408
        // - 20 = 388, clamped to 255.
        p.FromHSV(h, uint8_t(std::clamp<int64_t>(-20 + static_cast<int64_t>(s * 1.6f), 0, 255)), v);
        return p;
    });
}

TEST_F(TexturedImageTest, InversionTurnsTheLightnessOfEveryPixel)
{
    const YTexturedImage& image = Prepare("InvertColors=\"1\"", "");
    ExpectPixels(image, [](YColor p) {
        const uint32_t v = std::max({p.Red(), p.Green(), p.Blue()});
        // Black has no largest channel to divide by, so it becomes white directly and keeps its
        // alpha.
        if (v == 0)
            return YColor::FromRGBA(255, 255, 255, p.Alpha());
        // The largest channel v becomes 255 - v and the others keep their ratio to it. For (200,
        // 100, 0) the factor is 55 / 200, which gives (55, 27, 0).
        return Map(p, [v](uint8_t c) { return uint8_t(c * (255 - v) / v); });
    });
    EXPECT_EQ(image.bitmap.GetPixels()[0], Rgba(55, 27, 0));
    EXPECT_EQ(image.bitmap.GetPixels()[2], Rgba(0, 0, 0));
    EXPECT_EQ(image.bitmap.GetPixels()[3], Rgba(255, 255, 255));
}

TEST_F(TexturedImageTest, PaletteLevelsColouriseInTurnWithTheirStrength)
{
    const std::string root = "MainColor1=\"20C040\" MainColor3=\"FF000080\"";
    const YTexturedImage& image =
        Prepare(root, "changecolortomain1=\"128\" changecolortomain3=\"255\" colorizationalgorithm=\"Linear brightness\"");
    // Taken from the style that Prepare has just built, so the expected pixels do not depend on
    // how the root attributes are parsed.
    const YColor one = style->GetMainColor(1), three = style->GetMainColor(3);
    ExpectPixels(image, [&](YColor p) {
        // Colour 1 comes before colour 3, and the second call tints the result of the first. An
        // opaque colour at level 128 has the weight 256 x 128 >> 8 = 128.
        p.Colorize(YColor((one.Value() & 0xFFFFFF) | (((one.Alpha() + 1u) * 128 >> 8) << 24)), true, true, 1);
        p.Colorize(YColor((three.Value() & 0xFFFFFF) | (((three.Alpha() + 1u) * 255 >> 8) << 24)), true, true, 1);
        return p;
    });
    EXPECT_NE(image.bitmap.GetFlags() & YRaster::kChanged, 0);
}

TEST_F(TexturedImageTest, CompressedStripsAreDecodedFrameByFrame)
{
    // Three frames of 2 x 2 pixels, stored as differences to the frame above (+128).
    YBitmap frames(YSize{2, 6});
    // With i up to 11 every channel stays within a byte; the largest alpha is 210.
    for (int32_t i = 0; i < 12; ++i)
        frames.GetPixels()[i] = Rgba(uint8_t(i * 20), uint8_t(255 - i * 9), uint8_t(i * i), uint8_t(100 + i * 10));
    YBitmap stored(YSize{2, 6});
    for (int32_t i = 0; i < 12; ++i)
    {
        const YColor now = frames.GetPixels()[i];
        // A frame has four pixels, so the same place in the frame above is four indices back. The
        // first frame has none above it and is stored as it is.
        const YColor before = i >= 4 ? frames.GetPixels()[i - 4] : YColor(0);
        // Wraps around at 256 on purpose. Red goes from 0 to 80 between pixels 0 and 4: 80 - 0 -
        // 128 is stored as 208, and 0 + 208 + 128 = 336 wraps back to 80.
        const auto delta = [](uint8_t a, uint8_t b) { return uint8_t(a - b - 128); };
        stored.GetPixels()[i] = i < 4 ? now
                                      : YColor::FromRGBA(delta(now.Red(), before.Red()), delta(now.Green(), before.Green()),
                                                         delta(now.Blue(), before.Blue()), delta(now.Alpha(), before.Alpha()));
    }
    swatch.CopyFrom(stored);
    const YTexturedImage& decoded = Prepare("", "knobcompression=\"1\"");
    for (int32_t i = 0; i < 12; ++i)
        EXPECT_EQ(decoded.bitmap.GetPixels()[i], frames.GetPixels()[i]) << i;

    // Form 2: the colours as they are, the alpha from "<id>alpha", deflated, one byte a pixel.
    YBitmap opaque(YSize{2, 6});
    // The stored colours are fully opaque, so the right alpha in the result can come only from the
    // separate stream.
    for (int32_t i = 0; i < 12; ++i)
        opaque.GetPixels()[i] = YColor((frames.GetPixels()[i].Value() & 0xFFFFFF) | 0xFF000000u);
    swatch.CopyFrom(opaque);
    std::vector<uint8_t> alpha(12);
    // The same difference rule for a single channel: pixel 4 has alpha 140 under 100, and 140 -
    // 100 - 128 is stored as 168.
    for (int32_t i = 0; i < 12; ++i)
        alpha[i] = i < 4 ? frames.GetPixels()[i].Alpha()
                         : uint8_t(frames.GetPixels()[i].Alpha() - frames.GetPixels()[i - 4].Alpha() - 128);
    {
        YMemoryStream target;
        YZlibStream zlib;
        zlib.Init(&target, true, 6);
        zlib.Write(alpha.data(), 12);
        // Must come before the target is read, because a deflate stream may hold back output until
        // it is finished.
        zlib.Finish();
        zlib.Terminate();
        extra.emplace_back("swatchalpha", std::vector<uint8_t>(target.GetData(), target.GetData() + target.GetSize()));
    }
    const YTexturedImage& withAlpha = Prepare("", "knobcompression=\"2\"");
    for (int32_t i = 0; i < 12; ++i)
        EXPECT_EQ(withAlpha.bitmap.GetPixels()[i], frames.GetPixels()[i]) << i;

    // One frame only: nothing to decode.
    swatch = Swatch();
    // The strip of 2 x 6 held three square frames; 3 x 3 holds a single one, with no frame above
    // to add.
    swatch.CopyFrom(YBitmap(YSize{3, 3}));
    extra.clear();
    const YTexturedImage& single = Prepare("", "knobcompression=\"1\"");
    EXPECT_EQ(single.bitmap.GetPixels()[8].Value(), 0xFFFFFFFFu);
}

TEST_F(TexturedImageTest, DamagedStripsAndMissingAlphaFailClearly)
{
    struct Case
    {
        std::vector<uint8_t> alpha;
        bool present;
    };
    // Two frames of 2 x 2, so there is something to decode and eight alpha bytes are needed; the
    // short stream below unpacks to only three.
    swatch.CopyFrom(YBitmap(YSize{2, 4}));
    // No alpha resource, a short one, bytes that are no zlib stream.
    YMemoryStream target;
    YZlibStream zlib;
    zlib.Init(&target, true, 6);
    const uint8_t few[3] = {1, 2, 3};
    zlib.Write(few, 3);
    zlib.Finish();
    zlib.Terminate();
    const Case cases[] = {{{}, false},
                          {std::vector<uint8_t>(target.GetData(), target.GetData() + target.GetSize()), true},
                          {std::vector<uint8_t>(20, 0x33), true}};
    for (const Case& c : cases)
    {
        // Keeps the alpha resource of the previous case out of the next document.
        extra.clear();
        if (c.present)
            extra.emplace_back("swatchalpha", c.alpha);
        try
        {
            Prepare("", "knobcompression=\"2\"");
            // Reached only if Prepare returns, which would mean that the damaged input was
            // accepted.
            ADD_FAILURE();
        }
        catch (const YException& e)
        {
            // The exact message is checked only for the missing resource. The two damaged streams
            // just have to raise a YException; another type would not be caught here and would
            // fail the test.
            if (!c.present)
            {
                EXPECT_EQ(Utf8(e.Message()), "Cannot find requested resource (swatchalpha).");
            }
        }
    }
    // An image resource whose header is damaged fails before anything is sized.
    extra.clear();
    swatch = Swatch();
    // Built by hand, because Prepare puts the swatch into the document and refers to it.
    document = std::make_unique<YStyleDocument>(StyleXML("", "<value><normal><image id=\"bad\"/></normal></value>"));
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 8, 6, 0, 0, 0};
    // Added as raw bytes, not as a bitmap, so that decoding them is left to the code under test.
    document->AddBytes("bad", png);
    style = std::make_unique<YDocumentStyle>(*document);
    style->Initialize(nullptr);
    YTexturedElement bad;
    // Only the read is expected to throw. Building and initialising the style above must succeed
    // even with the damaged resource in the document.
    EXPECT_THROW(bad.Read(*style->GetResources().FindSubItem(YString("value").Ref()), *style, 0), YException);
}
