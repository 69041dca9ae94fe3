/*
 * Checks YFont and YFontFace against FreeType: library lifetime, face sharing, style choice, glyph
 * caching, text measuring and loading from streams. Expected values come from a second FreeType
 * library that opens the same font files, so they follow the installed fonts instead of being
 * fixed numbers. Render takes one character from such a reference face, and ExpectGlyphsMatch
 * compares it with the glyph that the tested face caches. The reference face must be given the
 * same pixel size and transform as the tested one before they are compared.
 */
#include "graphics/text/YFont.h"

#include "graphics/text/YFontFace.h"
#include "runtime/streams/YFileStream.h"
#include "runtime/streams/YMemoryStream.h"
#include "tests/graphics/text/FontTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{
// Uses no fixture, because FontTest::SetUp would already count as one user and the count could not
// start at zero.
TEST(YFontTest, TheLibraryOpensWithTheFirstUserAndClosesWithTheLast)
{
    EXPECT_EQ(YFont::GetLibraryUsers(), 0);
    EXPECT_EQ(YFont::GetLibrary(), nullptr);
    YFont::StartLibrary();
    FT_LibraryRec_* const library = YFont::GetLibrary();
    EXPECT_NE(library, nullptr);
    // A second start only raises the count: the handle stays the same, and it takes two stops to
    // close the library.
    YFont::StartLibrary();
    EXPECT_EQ(YFont::GetLibrary(), library);
    EXPECT_EQ(YFont::GetLibraryUsers(), 2);
    YFont::StopLibrary();
    EXPECT_EQ(YFont::GetLibrary(), library);
    YFont::StopLibrary();
    EXPECT_EQ(YFont::GetLibraryUsers(), 0);
    EXPECT_EQ(YFont::GetLibrary(), nullptr);
    // A stop without a user changes nothing.
    YFont::StopLibrary();
    EXPECT_EQ(YFont::GetLibraryUsers(), 0);
}

// What FreeType itself renders for one character: the same load flags as the face's glyph cache,
// and the advance the face keeps: the hinted one, or the design advance rounded to whole pixels
// where hinting made it shorter.
struct Reference
{
    // In 1/64 pixel, unlike the bitmap's position and size below, which are whole pixels.
    int32_t advanceX = 0;
    int32_t left = 0;
    // Distance from the baseline up to the bitmap's top row, positive upwards.
    int32_t top = 0;
    int32_t width = 0;
    int32_t rows = 0;
    // Total of all coverage bytes, compared with MaskSum in place of the single pixels.
    int64_t sum = 0;
};

// A character the font lacks, or one that fails to load, gives an all-zero result, which is also
// what the face's glyph is expected to hold. The values are copied out because the next load
// overwrites the face's glyph slot.
Reference Render(FT_Face face, char16_t c)
{
    Reference r;
    const FT_UInt index = FT_Get_Char_Index(face, c);
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT) != 0)
        return r;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    // The linear advance is 16.16 fixed point. Adding a half and shifting by 16 rounds it to whole
    // pixels, and the shift by 6 turns that into 1/64 pixel. For 6.6 pixels, 0x6999A + 0x8000 =
    // 0x7199A, which gives 7 and then 448; a hinted advance of 384 would lose to it in the maximum
    // below.
    const FT_Pos design = ((face->glyph->linearHoriAdvance + 0x8000) >> 16) << 6;
    r.advanceX = static_cast<int32_t>(std::max<FT_Pos>(face->glyph->advance.x, design));
    r.left = face->glyph->bitmap_left;
    r.top = face->glyph->bitmap_top;
    r.width = static_cast<int32_t>(bitmap.width);
    r.rows = static_cast<int32_t>(bitmap.rows);
    // Rows are stepped by pitch, as they may be padded beyond the width.
    for (uint32_t y = 0; y < bitmap.rows; ++y)
        for (uint32_t x = 0; x < bitmap.width; ++x)
            r.sum += bitmap.buffer[y * bitmap.pitch + x];
    return r;
}

int64_t MaskSum(const YAlphaMask& mask)
{
    int64_t sum = 0;
    // Reads the mask as one block of width times height bytes, with no padding between rows.
    for (int32_t i = 0; i < mask.GetWidth() * mask.GetHeight(); ++i)
        sum += mask.GetMask()[i];
    return sum;
}

// Goes through the text by UTF-16 unit, so it suits only characters up to U+FFFF; half of a
// surrogate pair would be looked up by itself.
void ExpectGlyphsMatch(YFontFace& face, FT_Face reference, const YString& text)
{
    for (int32_t i = 0; i < text.Length(); ++i)
    {
        const char16_t c = text[i];
        SCOPED_TRACE(testing::Message() << "character " << int{c});
        const YGlyph* glyph = face.GetGlyph(c);
        const Reference expected = Render(reference, c);
        EXPECT_TRUE(glyph->loaded);
        EXPECT_EQ(glyph->glyphIndex, FT_Get_Char_Index(reference, c));
        EXPECT_EQ(glyph->advanceX, expected.advanceX);
        // Characters without pixels, such as the space, must have no mask at all instead of an
        // empty one.
        if (expected.width == 0 || expected.rows == 0)
        {
            EXPECT_EQ(glyph->mask, nullptr);
            continue;
        }
        // A failure here leaves only this helper; the calling test goes on.
        ASSERT_NE(glyph->mask, nullptr);
        EXPECT_EQ(glyph->bitmapLeft, expected.left);
        EXPECT_EQ(glyph->bitmapTop, expected.top);
        EXPECT_EQ(glyph->mask->GetWidth(), expected.width);
        EXPECT_EQ(glyph->mask->GetHeight(), expected.rows);
        EXPECT_EQ(MaskSum(*glyph->mask), expected.sum);
    }
}

TEST_F(FontTest, RobotoAtTwelvePixelsMeasuresAndRendersAsFreeTypeDoes)
{
    YFont font;
    font.Set(Description("Roboto", -12));
    YFontFace* face = font.GetFace();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(Utf8(face->faceName), "Roboto");
    // The face must come from the copy in the all-users folder, not from the system's original.
    // Paths in a YString carry the drive prefix.
    EXPECT_EQ(Utf8(face->path), "C:" + (FontsFolder() / "Roboto-Regular.ttf").string());
    EXPECT_FALSE(face->bold);
    EXPECT_FALSE(face->italic);

    FT_Face reference = OpenReference(kRobotoFolder / "Roboto-Regular.ttf");
    // A width of 0 means the same as the height.
    ASSERT_EQ(FT_Set_Pixel_Sizes(reference, 0, 12), 0);
    const FT_Size_Metrics& metrics = reference->size->metrics;
    EXPECT_EQ(face->ascent, metrics.ascender / 64);
    // FreeType's descender is negative below the baseline, while the face keeps a positive
    // distance: -192 / 64 = -3 becomes 3.
    EXPECT_EQ(face->descent, -(metrics.descender / 64));
    EXPECT_EQ(face->lineHeight, std::max<int32_t>(static_cast<int32_t>(metrics.height / 64), face->ascent + face->descent));

    const YString text = YString::FromLiteral("Brenvatica: a dynamics processor, 0 dB!");
    int32_t expectedWidth = 0;
    // Each advance is cut to whole pixels before it is added, as GetTextWidth does: two advances
    // of 416 (6.5 pixels) count as 6 + 6 = 12, not 13.
    for (int32_t i = 0; i < text.Length(); ++i)
        expectedWidth += Render(reference, text[i]).advanceX / 64;
    // Keeps the comparison below from passing with two widths of zero.
    EXPECT_GT(expectedWidth, 100);
    EXPECT_EQ(font.GetTextWidth(text), expectedWidth);
    ExpectGlyphsMatch(*face, reference, text);
    ExpectGlyphsMatch(*face, reference, YString(u"\u03A9\u00E9\u2013"));
    FT_Done_Face(reference);

    // 12 points at 72 dots per inch is the same em as 12 pixels.
    YFont points;
    points.Set(Description("Roboto", 12));
    // The cache goes by the requested height, so points and pixels get separate faces even where
    // the size comes out equal.
    EXPECT_NE(points.GetFace(), face);
    EXPECT_EQ(points.GetTextWidth(text), expectedWidth);
}

TEST_F(FontTest, FacesAreSharedAndSetOnlyLoadsForANewDescription)
{
    YFont first;
    first.Set(Description("Roboto", -12));
    YFontFace* face = first.GetFace();
    first.Set(Description("Roboto", -12));
    EXPECT_EQ(first.GetFace(), face);
    // Setting the same description again took no second reference.
    EXPECT_EQ(face->GetRefCount(), 1);
    YFont second;
    // Family names match regardless of case, so this finds the cached face.
    second.Set(Description("rOBOTO", -12));
    EXPECT_EQ(second.GetFace(), face);
    EXPECT_EQ(face->GetRefCount(), 2);
    EXPECT_EQ(YFontFace::GetCachedFaceCount(), 1);
    // A new description releases the old face, which leaves it with the first font only.
    second.Set(Description("Roboto", -13));
    EXPECT_NE(second.GetFace(), face);
    EXPECT_EQ(face->GetRefCount(), 1);
    EXPECT_EQ(YFontFace::GetCachedFaceCount(), 2);
    // The face at -13 loses its last user and leaves the cache at once.
    second.Clear();
    EXPECT_EQ(YFontFace::GetCachedFaceCount(), 1);

    // A failed request keeps the previous face and is not taken as made: asked again, it fails again.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        try
        {
            first.Set(Description("No Such Family", -12));
            ADD_FAILURE() << "no exception";
        }
        catch (const YException& e)
        {
            EXPECT_EQ(MessageOf(e), "Font No Such Family was not found in the system.");
            EXPECT_EQ(e.Code(), 0);
        }
        EXPECT_EQ(first.GetFace(), face);
    }
}

TEST_F(FontTest, StylesAreChosenOrSynthesised)
{
    YFont bold;
    bold.Set(Description("Roboto", -12, true));
    EXPECT_EQ(bold.GetFace()->path.Ref().Length() > 0, true);
    EXPECT_NE(Utf8(bold.GetFace()->path).find("Roboto-Bold.ttf"), std::string::npos);
    EXPECT_TRUE(bold.GetFace()->bold);

    YFont light;
    // The light weight is listed as a family of its own, so it is requested by name and not by a
    // style flag.
    light.Set(Description("Roboto Light", -12));
    EXPECT_NE(Utf8(light.GetFace()->path).find("Roboto-Light.ttf"), std::string::npos);

    // DejaVu Sans names its regular style "Book", so it is listed as "DejaVu Sans Book"; only that
    // upright face is installed here: italic, and bold italic, are drawn through FreeType's transform.
    struct Case
    {
        bool bold;
        // In 16.16 fixed point, ordered xx, xy, yx, yy. The 0x4000 is 0.25 and shifts a point
        // right by a quarter of its height, so 8 pixels up moves 2 pixels right. For bold, 0x14000
        // stretches the width by 1.25.
        FT_Matrix matrix;
    };
    for (const Case& c : {Case{false, {0x10000, 0x4000, 0, 0x10000}}, Case{true, {0x14000, 0x4000, 0, 0x10000}}})
    {
        YFont sheared;
        sheared.Set(Description("DejaVu Sans Book", -16, c.bold, true));
        YFontFace* face = sheared.GetFace();
        EXPECT_TRUE(face->italic);
        EXPECT_EQ(face->bold, c.bold);
        FT_Face reference = OpenReference(kDejaVuFolder / "DejaVuSans.ttf");
        // FT_Set_Transform takes a pointer to a non-const matrix, and the case is const.
        FT_Matrix matrix = c.matrix;
        FT_Set_Transform(reference, &matrix, nullptr);
        ASSERT_EQ(FT_Set_Pixel_Sizes(reference, 0, 16), 0);
        ExpectGlyphsMatch(*face, reference, YString::FromLiteral("Slanted lH"));
        FT_Done_Face(reference);
    }

    YFont strict;
    try
    {
        strict.Set(Description("DejaVu Sans Book", -12, false, true, false));
        ADD_FAILURE() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(MessageOf(e), "Font DejaVu Sans Book was not found in the system with correct styles.");
    }
    // This font had no earlier face to keep, so the failed request leaves it without one.
    EXPECT_EQ(strict.GetFace(), nullptr);
}

TEST_F(FontTest, GlyphCacheRendersEachCharacterOnce)
{
    YFont font;
    font.Set(Description("DejaVu Sans Book", -12));
    YFontFace* face = font.GetFace();
    const YGlyph* a = face->GetGlyph(0x41);
    EXPECT_EQ(face->GetGlyph(0x41), a);
    EXPECT_NE(face->GetGlyph(256), face->GetGlyph(0));
    // Only 256 counts: characters below it, here 0x41 and 0, are kept apart from the mapped ones.
    EXPECT_EQ(face->GetMappedGlyphCount(), 1);
    // Characters of one bucket (c & 31 equal), asked in falling order so that later ones go in
    // front: each keeps its own glyph.
    FT_Face reference = OpenReference(kDejaVuFolder / "DejaVuSans.ttf");
    std::vector<const YGlyph*> glyphs;
    for (int32_t k = 40; k >= 0; --k)
        glyphs.push_back(face->GetGlyph(static_cast<uint16_t>(0x400 + 32 * k)));
    // The 41 characters of the loop plus 256, which falls into the same bucket.
    EXPECT_EQ(face->GetMappedGlyphCount(), 42);
    for (int32_t k = 40; k >= 0; --k)
    {
        const uint16_t c = static_cast<uint16_t>(0x400 + 32 * k);
        // The glyphs were stored in falling order, so k = 40 is at index 0 and k = 0 at index 40.
        EXPECT_EQ(face->GetGlyph(c), glyphs[static_cast<size_t>(40 - k)]);
        EXPECT_EQ(face->GetGlyph(c)->glyphIndex, FT_Get_Char_Index(reference, c));
    }
    EXPECT_EQ(face->GetMappedGlyphCount(), 42);
    FT_Done_Face(reference);
    // A space has an advance but no mask; a character the face lacks has neither.
    EXPECT_GT(face->GetGlyph(u' ')->advanceX, 0);
    EXPECT_EQ(face->GetGlyph(u' ')->mask, nullptr);
    const YGlyph* missing = face->GetGlyph(0xE000);
    // A missing character is cached as loaded too, with glyph index 0.
    EXPECT_TRUE(missing->loaded);
    EXPECT_EQ(missing->glyphIndex, 0u);
    EXPECT_EQ(missing->advanceX, 0);
    EXPECT_EQ(missing->mask, nullptr);
}

TEST_F(FontTest, MeasuringFittingAndWrapping)
{
    YFont font;
    font.Set(Description("Roboto", -12));
    const auto width = [&font](const char* text) { return font.GetTextWidth(YString(text)); };
    EXPECT_EQ(width(""), 0);
    const int32_t a = width("a");
    font.SetLetterSpacing(-64);
    // Letter spacing is in 1/64 pixel and is added before the division, so -64 takes one whole
    // pixel off the advance.
    EXPECT_EQ(width("a"), (font.GetFace()->GetGlyph(u'a')->advanceX - 64) / 64);
    font.SetLetterSpacing(0);

    int32_t w = -1;
    // Fitting stops in front of a line break and does not count it, however much width is left.
    EXPECT_EQ(font.GetFittingLength(YString("abc\ndef"), 1000, &w), 3);
    EXPECT_EQ(w, width("abc"));
    // The control character counts towards the length but takes no width, hence 4 units in the
    // width of three letters. The literal is split because "\x01cd" would be read as a single
    // escape.
    EXPECT_EQ(font.GetFittingLength(YString("ab\x01" "cd"), width("abc") , &w), 4);
    EXPECT_EQ(w, width("abc"));
    EXPECT_EQ(font.GetFittingLength(YString("abcd"), width("abc") - 1, &w), 2);
    EXPECT_EQ(w, width("ab"));

    // The break comes after the blank, which counts towards the position but not the width.
    // Without a blank, as in the next case, the word is cut where the width ends.
    EXPECT_EQ(font.GetWrapPosition(YString("abc def"), width("abc d") - 1, &w), 4);
    EXPECT_EQ(w, width("abc"));
    EXPECT_EQ(font.GetWrapPosition(YString("abcdefg"), width("abcdef") - 1, &w), 5);
    EXPECT_EQ(w, width("abcde"));
    // Unlike GetFittingLength, the wrap position includes the line break, so the next line starts
    // right at it.
    EXPECT_EQ(font.GetWrapPosition(YString("ab\ncd"), 1000, &w), 3);
    EXPECT_EQ(w, width("ab"));
    EXPECT_EQ(font.GetWrapPosition(YString("ab cd"), 1000, nullptr), 5);

    font.SetUpperCase(true);
    EXPECT_EQ(width("abc"), width("ABC"));
    EXPECT_NE(width("a"), a);
    // Upper case leaves this letter alone: it is still measured with its own small glyph.
    EXPECT_EQ(font.GetTextWidth(YString(u"\u00E9")), font.GetFace()->GetGlyph(0xE9)->advanceX / 64);
}

TEST_F(FontTest, PrivateFaceFromAStream)
{
    YFont font;
    YFileStream file(YString(("C:" + (kDejaVuFolder / "DejaVuSans.ttf").string()).c_str()), YFileStream::kRead);
    font.LoadFromStream(file, false, false, -12, 0);
    ASSERT_NE(font.GetFace(), nullptr);
    EXPECT_FALSE(font.GetFace()->IsShared());
    EXPECT_EQ(Utf8(font.GetFace()->faceName), "DejaVu Sans Book");
    EXPECT_GT(font.GetTextWidth(YString("Private")), 20);
    // A face loaded from a stream belongs to its font alone and never enters the shared cache.
    EXPECT_EQ(YFontFace::GetCachedFaceCount(), 0);

    // FreeType's own verdict on the bytes picks the message.
    const std::string bytes(4096, 'x');
    FT_Face refused = nullptr;
    const FT_Error error = FT_New_Memory_Face(m_reference, reinterpret_cast<const FT_Byte*>(bytes.data()),
                                              static_cast<FT_Long>(bytes.size()), 0, &refused);
    ASSERT_NE(error, 0);
    YMemoryStream garbage;
    garbage.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Back to the start, so that the load reads the bytes just written.
    garbage.Seek(0, 0);
    try
    {
        font.LoadFromStream(garbage, false, false, -12, 0);
        ADD_FAILURE() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(MessageOf(e), error == FT_Err_Unknown_File_Format ? "Invalid file contents. Unknown font file format."
                                                                    : "Invalid file contents. Invalid font file format.");
        EXPECT_EQ(e.Code(), YException::kStreamData);
    }
    // Unlike a failed Set, a failed load does not keep the previous face working: a face is there,
    // but text measures zero.
    ASSERT_NE(font.GetFace(), nullptr);
    EXPECT_EQ(font.GetTextWidth(YString("Empty")), 0);
}

TEST_F(FontTest, FacesHeldWhenTheLibraryStopsKeepTheirGlyphs)
{
    YFont font;
    font.Set(Description("Roboto", -12));
    const int32_t width = font.GetTextWidth(YString("Held"));
    // The fixture is the only user, so this really closes the library. The face loses its handle
    // but still serves the glyphs already rendered; "Z" was not among them and measures zero.
    YFont::StopLibrary();
    EXPECT_EQ(font.GetFace()->GetHandle(), nullptr);
    EXPECT_EQ(font.GetTextWidth(YString("Held")), width);
    EXPECT_EQ(font.GetTextWidth(YString("Z")), 0);
    // Set keeps the current face when the description is unchanged, so the font has to let go of
    // it before the request below can load a new one.
    font.Clear();
    // Also restores the user that TearDown's StopLibrary gives back.
    YFont::StartLibrary();
    font.Set(Description("Roboto", -12));
    EXPECT_EQ(font.GetTextWidth(YString("Held")), width);
}
} // namespace
