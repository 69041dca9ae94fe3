/*
 * Checks the base style's arithmetic, lookups and embedded pictures through YTableStyle, a test
 * style built with a scale factor, whose table values the expected numbers rest on. Tests that
 * need a style build their own, so no metric, colour or decoded picture passes from one to the
 * next. Controls supply what the style reads, such as type, caption, inversion and size. The
 * cursor and icon tests compare decoded pixels and then write PNG sheets for viewing, while the
 * resource tests pin the exceptions raised when nothing has been loaded.
 */
#include "gui/styles/YBaseStyle.h"
#include "gui/styles/YStdIconData.h"

#include "tests/gui/detail/YTableStyle.h"

#include "foundation/core/YException.h"
#include "gui/controls/YControl.h"
#include "foundation/text/YStringArray.h"
#include "runtime/files/YFile.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/streams/YZlibStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>


TEST(YBaseStyleTest, ScalesLengthsByTheEffectiveScale)
{
    struct Case
    {
        double resize;
        int32_t in, out;
    };
    // Products are rounded to the nearest integer with ties going to the even one: 1.5 x 5 = 7.5
    // gives 8, but 1.5 x 3 = 4.5 gives 4. Plain rounding up would break the second case, and
    // truncation would break 1.25 x 7 = 8.75, which must give 9.
    const Case cases[] = {{1.005, 7, 7}, {1.25, 7, 9}, {1.5, 5, 8}, {1.5, 3, 4}, {2.0, 13, 26}, {0.75, 13, 10}};
    for (const Case& c : cases)
    {
        YTableStyle style(c.resize);
        EXPECT_EQ(style.ScaleX(c.in), c.out) << c.resize << " " << c.in;
        EXPECT_EQ(style.ScaleY(c.in), c.out) << c.resize << " " << c.in;
        EXPECT_DOUBLE_EQ(style.GetScale(), c.resize);
    }
}

TEST(YBaseStyleTest, AnswersMetricsAndDefaultBordersFromItsTables)
{
    YTableStyle style(1.0);
    for (int32_t i : {0, 4, 5, 26, 49})
        EXPECT_EQ(style.GetMetric(i), 100 + i);
    // Index 24 is the exception to the 100 + i pattern of the test table.
    EXPECT_EQ(style.GetMetric(24), 6);
    YControl button(nullptr, YString("button"));
    button.SetControlType(8);
    YPoint border;
    style.GetDefaultLayoutBorder(border, &button);
    EXPECT_EQ(border, (YPoint{3, 2}));
    EXPECT_EQ(style.GetTextShadowAlpha(&button), 77);
    button.SetControlType(30);
    // The point still holds (3, 2) from the call before, so the zeros prove that a type without a
    // border of its own overwrites the output instead of leaving it alone.
    style.GetDefaultLayoutBorder(border, &button);
    EXPECT_EQ(border, (YPoint{0, 0}));
}

TEST(YBaseStyleTest, ColoursFollowTheStateAlphasAndInversion)
{
    YTableStyle style(1.0);
    YControl control(nullptr, YString("knob"));
    struct Case
    {
        const YControl* control;
        uint8_t state;
        bool inverted;
        YColor expected;
    };
    // Alpha factors multiply and the result is truncated: 255 x 0.5 = 127.5 gives 127. The
    // highlighted case lacks the enabled bit, so it takes the disabled factor as well as its own.
    // Without a control the state is ignored, which is why state 0 keeps alpha 255 in the first
    // row.
    const Case cases[] = {
        {nullptr, 0, false, YColor::FromRGBA(10, 20, 30, 255)},                        // no control: as stored
        {&control, YStyle::kStateEnabled, false, YColor::FromRGBA(10, 20, 30, 255)},  // enabled: full
        {&control, 0, false, YColor::FromRGBA(10, 20, 30, 127)},                       // disabled: 0.5
        {&control, YStyle::kStateHighlighted, false, YColor::FromRGBA(10, 20, 30, 102)}, // 255 x 0.5 x 0.8
        {&control, YStyle::kStateEnabled, true, YColor::FromRGBA(200, 210, 220, 255)}, // inverted palette
    };
    for (const Case& c : cases)
    {
        // The one control serves several rows, so inversion is set afresh for each before the
        // colour is asked for.
        control.SetInvertedColors(c.inverted);
        YColor out;
        style.GetColor(out, 0, c.control, c.state);
        EXPECT_EQ(out.Value(), c.expected.Value()) << int(c.state) << c.inverted;
    }
}

TEST(YBaseStyleTest, AdjustsColoursThatLieFarFromTheShapeBrightness)
{
    YTableStyle style(1.0);
    YControl control(nullptr, YString("knob"));
    YColor dark = YColor::FromRGBA(20, 20, 20, 255);
    YColor out;
    style.AdjustColorForControl(out, dark, &control, YStyle::kStateEnabled);
    EXPECT_EQ(out.Value(), YColor::FromRGBA(255, 255, 255, 255).Value()); // grey lifted to the light side
    // The colour passed in is rewritten along with the output, so a caller that still needs the
    // original must keep a copy.
    EXPECT_EQ(dark.Value(), out.Value());
    YColor light = YColor::FromRGBA(200, 200, 200, 255);
    style.AdjustColorForControl(out, light, &control, YStyle::kStateEnabled);
    // A colour already on the light side comes back unchanged.
    EXPECT_EQ(out.Value(), YColor::FromRGBA(200, 200, 200, 255).Value());
}

TEST(YBaseStyleTest, FontsTakeTheUpperCaseSettingWhereTheControlAllowsIt)
{
    YTableStyle style(1.0);
    YControl label(nullptr, YString("label"));
    EXPECT_TRUE(style.GetFont(1, nullptr).GetUpperCase());
    // The font index stays the same in all three requests; only the control's permission changes
    // the answer. With no control, the style's own setting applies.
    EXPECT_TRUE(style.GetFont(1, &label).GetUpperCase());
    label.SetUpperCaseAllowed(false);
    EXPECT_FALSE(style.GetFont(1, &label).GetUpperCase());
}

TEST(YBaseStyleTest, GeometryAroundBordersAndCaptionBands)
{
    YTableStyle style(1.0);
    YControl window(nullptr, YString("window"));
    window.SetFlag(YControlFlag::AutoSize, false); // sized by hand: a caption change keeps the size
    window.SetSize(200, 100);
    YControl panel(&window, YString("panel"));
    panel.SetFlag(YControlFlag::AutoSize, false);
    panel.SetControlType(3); // borders (3, 4) outer, (5, 6) inner
    panel.SetSize(80, 60);
    // Both borders of an axis count, and the flag picks the vertical one: the window's (6, 4)
    // gives 50 + 2 x 6 = 62 across and 50 + 2 x 4 = 58 down. The panel subtracts its outer border:
    // 50 - 2 x 3 = 44 and 50 - 2 x 4 = 42.
    EXPECT_EQ(style.AddBorder(&window, false, 50), 62);
    EXPECT_EQ(style.AddBorder(&window, true, 50), 58);
    EXPECT_EQ(style.SubtractBorder(&panel, false, 50), 44);
    EXPECT_EQ(style.SubtractBorder(&panel, true, 50), 42);
    YRect outer, inner;
    style.GetClientRect(&panel, outer, inner);
    // Right and bottom are inclusive, hence the extra one: 80 - 1 - 3 = 76 and 60 - 1 - 4 = 55 for
    // the outer rectangle, 80 - 1 - 5 = 74 and 60 - 1 - 6 = 53 for the inner.
    EXPECT_EQ(outer, (YRect{3, 4, 76, 55}));
    EXPECT_EQ(inner, (YRect{5, 6, 74, 53}));
    panel.SetCaptionType(2);
    style.GetClientRect(&panel, outer, inner);
    // A caption band replaces the top border instead of adding to it, so both rectangles start at
    // 20 and not at 24 or 26.
    EXPECT_EQ(outer.top, 20);
    EXPECT_EQ(inner.top, 20);
    YSize size;
    style.GetCaptionSize(size, &panel);
    EXPECT_EQ(size, (YSize{0, 20}));
    // The band covers rows 0 to 19; row 20 is the first of the client area.
    EXPECT_TRUE(style.IsInCaptionBand(&panel, YPoint{0, 19}));
    EXPECT_FALSE(style.IsInCaptionBand(&panel, YPoint{0, 20}));
    style.GetContentRect(size, &panel, YSize{10, 10}, 1);
    // With 1 as the last argument the inner borders are added: 10 + 2 x 5 = 20 across. Down, only
    // the bottom border counts, because the caption height of 20 stands in for the top one.
    EXPECT_EQ(size, (YSize{20, 10 + 6 + 20}));
    panel.SetCaptionType(0);
    style.GetCaptionSize(size, &panel);
    EXPECT_EQ(size, (YSize{0, 12}));
    window.SetCaptionType(1);
    style.GetClientRect(&window, outer, inner);
    // Caption type 1 puts the top at 15; the other sides follow from the border (6, 4): 200 - 1 -
    // 6 = 193 and 100 - 1 - 4 = 95.
    EXPECT_EQ(outer, (YRect{6, 15, 193, 95}));
    style.GetContentRect(size, &window, YSize{10, 10}, 0);
    EXPECT_EQ(size, (YSize{22, 10 + 4 + 15}));
}

TEST(YBaseStyleTest, StandardCursorsCarryTheirHotspotsAndIndex)
{
    YTableStyle style(1.0);
    YCursorImage& a = style.GetStdCursor(14);
    YCursorImage& b = style.GetStdCursor(15);
    ASSERT_NE(a.GetImage(), nullptr);
    ASSERT_NE(b.GetImage(), nullptr);
    EXPECT_EQ(a.GetImage()->GetWidth(), 64);
    EXPECT_EQ(a.GetHotspotX(), 1);
    EXPECT_EQ(b.GetHotspotY(), 1);
    // Indices 14 and 15 share one picture, yet the tag read below is still 14 after 15 was
    // requested, so each index keeps its own cursor data.
    EXPECT_EQ(0, std::memcmp(a.GetImage()->GetPixels(), b.GetImage()->GetPixels(), 64 * 64 * 4));
    EXPECT_EQ(a.GetAlphaThreshold(), 50);
    EXPECT_EQ(a.Attachments().GetInteger(YCursorImage::kIndexTag, YCursorImage::kHomePlace, -1), 14);
    EXPECT_EQ(style.GetStdCursor(9).GetHotspotX(), 35);
    EXPECT_EQ(style.GetStdCursor(9).GetHotspotY(), 33);
}

/// The sixteen standard cursors as a sheet of four rows on a grey checkerboard, each hotspot a red
/// pixel, for a person to look at.
void WriteCursorSheet(YBaseStyle& style)
{
    // A cell holds a 64 pixel cursor with a margin of 4 on each side.
    constexpr int32_t cell = 72;
    YBitmap sheet(YSize{4 * cell, 4 * cell});
    YColor* out = sheet.GetPixels();
    for (int32_t y = 0; y < 4 * cell; ++y)
        for (int32_t x = 0; x < 4 * cell; ++x)
        {
            const uint8_t grey = ((x / 8 + y / 8) % 2) != 0 ? 140 : 100;
            out[y * 4 * cell + x] = YColor::FromRGBA(grey, grey, grey);
        }
    for (int32_t i = 0; i < 16; ++i)
    {
        YCursorImage& cursor = style.GetStdCursor(i);
        const YColor* in = cursor.GetImage()->GetPixels();
        // Cells fill row by row: cursor 5 lies in column 1 of row 1, so its picture starts at 1 x
        // 72 + 4 = 76 both ways.
        const int32_t left = (i % 4) * cell + 4, top = (i / 4) * cell + 4;
        for (int32_t y = 0; y < 64; ++y)
            for (int32_t x = 0; x < 64; ++x)
            {
                const YColor s = in[y * 64 + x];
                YColor& d = out[(top + y) * 4 * cell + left + x];
                // Lays the cursor over the checkerboard by its alpha: 255 gives the cursor's
                // channel, 0 leaves the ground. The products are computed as int, so they cannot
                // overflow a byte before the division.
                const auto mix = [&](uint8_t a, uint8_t b) { return uint8_t((a * (255 - s.Alpha()) + b * s.Alpha()) / 255); };
                d = YColor::FromRGBA(mix(d.Red(), s.Red()), mix(d.Green(), s.Green()), mix(d.Blue(), s.Blue()));
            }
        // Drawn after the picture, which would otherwise cover the mark.
        out[(top + cursor.GetHotspotY()) * 4 * cell + left + cursor.GetHotspotX()] = YColor::FromRGBA(255, 0, 0);
    }
    const char* const name = std::getenv("BRV_TEST_ARTEFACTS");
    const YString folder(name != nullptr ? name : "/tmp/brv-test-artefacts");
    // The folder has to exist before the sheet is saved into it.
    YFile::CreatePath(folder);
    sheet.SavePNG(YFile::JoinPath(folder, YString("standard-cursors.png")));
}

TEST(YBaseStyleTest, StandardCursorsAreDistinctPicturesAtDoubleDensity)
{
    // Name and hotspot of each standard cursor index.
    struct Expected
    {
        const char* name;
        int16_t x, y;
    };
    const Expected expected[16] = {{"arrow", 1, 1},     {"wait", 14, 22},    {"cross", 25, 22},   {"ibeam", 13, 19},
                                   {"link", 19, 1},     {"no", 25, 18},      {"pen", 8, 0},       {"eraser", 14, 5},
                                   {"selection", 10, 0}, {"move", 35, 33},   {"size", 30, 18},    {"arrowud", 30, 23},
                                   {"arrowlr", 36, 16}, {"hollow", 10, 0},   {"unnamed 14", 1, 1}, {"unnamed 15", 1, 1}};
    YTableStyle style(1.0);
    for (int32_t i = 0; i < 16; ++i)
    {
        SCOPED_TRACE(expected[i].name);
        YCursorImage& cursor = style.GetStdCursor(i);
        const YBitmap* image = cursor.GetImage();
        // These are ASSERTs because the pixel loop below reads 64 x 64 colours through the
        // pointer; a null, smaller or palette image must end the test before that.
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->GetWidth(), 64);
        ASSERT_EQ(image->GetHeight(), 64);
        ASSERT_FALSE(image->IsPaletteMode());
        EXPECT_EQ(image->GetDensity(), 2);
        EXPECT_EQ(cursor.GetHotspotX(), expected[i].x);
        EXPECT_EQ(cursor.GetHotspotY(), expected[i].y);
        EXPECT_EQ(cursor.GetAlphaThreshold(), 50);
        EXPECT_EQ(cursor.Attachments().GetInteger(YCursorImage::kIndexTag, YCursorImage::kHomePlace, -1), i);
        // The hotspot sits on the picture: an opaque pixel within two pixels of it.
        int32_t nearHotspot = 0, opaque = 0, black = 0, white = 0;
        for (int32_t y = 0; y < 64; ++y)
            for (int32_t x = 0; x < 64; ++x)
            {
                const YColor c = image->GetPixels()[y * 64 + x];
                // The cut-off equals the alpha threshold expected of the cursor above, so pixels
                // below it count as outside the picture.
                if (c.Alpha() < 50)
                    continue;
                ++opaque;
                // Red alone stands for brightness here. Values from 64 to 192, such as smoothed
                // edges, count as opaque but as neither black nor white.
                black += c.Red() < 64 ? 1 : 0;
                white += c.Red() > 192 ? 1 : 0;
                if (std::abs(x - expected[i].x) <= 2 && std::abs(y - expected[i].y) <= 2)
                    ++nearHotspot;
            }
        EXPECT_GT(nearHotspot, 0);
        // An outlined white picture of some size, inside the frame.
        EXPECT_GT(opaque, 150);
        EXPECT_GT(black, 60);
        EXPECT_GT(white, 20);
        EXPECT_LT(opaque, 64 * 64 / 2);
    }
    const auto same = [&](int32_t a, int32_t b)
    { return std::memcmp(style.GetStdCursor(a).GetImage()->GetPixels(), style.GetStdCursor(b).GetImage()->GetPixels(), 64 * 64 * 4) == 0; };
    EXPECT_TRUE(same(14, 15));
    // Both loops stop before 15, since it is the twin of 14 and would fail the comparison.
    for (int32_t a = 0; a < 15; ++a)
        for (int32_t b = a + 1; b < 15; ++b)
            EXPECT_FALSE(same(a, b)) << expected[a].name << " and " << expected[b].name;
    // A second request hands out the decoded cursor as it is.
    const YBitmap* first = style.GetStdCursor(3).GetImage();
    EXPECT_EQ(style.GetStdCursor(3).GetImage(), first);
    WriteCursorSheet(style);
}

/// The mask of an embedded icon entry, inflated and read as it is stored, then resized smoothly.
std::unique_ptr<YAlphaMask> DecodeIcon(const YStdIconEntry& entry, int32_t side)
{
    // Declared before the inflater, which is given its address, so it is destroyed after it.
    YMemoryStream bytes;
    bytes.Attach(entry.bytes, entry.byteCount);
    YZlibStream inflater;
    inflater.Init(&bytes, false, 0);
    auto mask = std::make_unique<YAlphaMask>();
    mask->LoadStream(inflater);
    // The result is compared byte for byte with the style's masks, so this filter has to match the
    // one the style resizes with.
    mask->Resize(YSize{side, side}, YBitmap::kFilterBicubic);
    return mask;
}

bool SameMask(const YAlphaMask& a, const YAlphaMask& b)
{
    // The sizes are compared first, so memcmp runs only when both masks hold the same number of
    // bytes, one per pixel.
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           std::memcmp(a.GetMask(), b.GetMask(), size_t(a.GetWidth()) * size_t(a.GetHeight())) == 0;
}

TEST(YBaseStyleTest, StandardIconsComeFromTheSetOfTheScaledIconSize)
{
    constexpr int32_t add = 12, help = 30, facebook = 102, downTriangle = 11;
    // The stored masks are 13 x 13 and 26 x 26.
    EXPECT_EQ(DecodeIcon(kStdIconsSmall[add], 13)->GetWidth(), 13);
    YTableStyle small(1.0);
    const YAlphaMask& plus = small.GetStdIconMask(add);
    ASSERT_EQ(plus.GetWidth(), 13);
    ASSERT_EQ(plus.GetHeight(), 13);
    // Masks are stored row by row, so a pixel's index is row x width + column; 6, 6 is the middle
    // of 0 to 12.
    EXPECT_GT(plus.GetMask()[6 * 13 + 6], 200); // the centre of the plus
    EXPECT_EQ(plus.GetMask()[0], 0);             // a corner outside it
    EXPECT_TRUE(SameMask(plus, *DecodeIcon(kStdIconsSmall[add], 13)));
    // A name without a picture is handed out empty.
    EXPECT_EQ(small.GetStdIconMask(facebook).GetWidth(), 0);
    // The help icon: a question mark in a ring, its dot below the centre and the middle of its
    // hook's opening clear.
    YTableStyle twice(2.0);
    const YAlphaMask& helpMask = twice.GetStdIconMask(help);
    ASSERT_EQ(helpMask.GetWidth(), 26);
    EXPECT_GT(helpMask.GetMask()[19 * 26 + 13], 200); // the dot
    EXPECT_GT(helpMask.GetMask()[13 * 26 + 2], 200);  // the ring's left side
    EXPECT_LT(helpMask.GetMask()[17 * 26 + 13], 60);  // between the stem and the dot
    EXPECT_LT(helpMask.GetMask()[13 * 26 + 6], 60);   // inside the ring, left of the mark
    // The down triangle covers more of its upper half than of its lower.
    const YAlphaMask& triangle = small.GetStdIconMask(downTriangle);
    ASSERT_EQ(triangle.GetWidth(), 13);
    int32_t upper = 0, lower = 0;
    // Rows 0 to 5 are summed against rows 7 to 12. The middle row 6 is left out so that both
    // halves have six rows.
    for (int32_t i = 0; i < 13 * 6; ++i)
        upper += triangle.GetMask()[i];
    for (int32_t i = 13 * 7; i < 13 * 13; ++i)
        lower += triangle.GetMask()[i];
    EXPECT_GT(upper, 2 * lower);

    // 13 x 1.3 = 16.9 gives 17: the small set; 13 x 1.385 = 18.005 gives 18: the large set.
    YTableStyle below(1.3);
    ASSERT_EQ(below.GetStdIconMask(add).GetWidth(), 17);
    // Both sets resize to the same width, so the width alone can't tell which was used; matching
    // one set and differing from the other does.
    EXPECT_TRUE(SameMask(below.GetStdIconMask(add), *DecodeIcon(kStdIconsSmall[add], 17)));
    EXPECT_FALSE(SameMask(below.GetStdIconMask(add), *DecodeIcon(kStdIconsLarge[add], 17)));
    YTableStyle above(1.385);
    ASSERT_EQ(above.GetStdIconMask(add).GetWidth(), 18);
    EXPECT_TRUE(SameMask(above.GetStdIconMask(add), *DecodeIcon(kStdIconsLarge[add], 18)));
    EXPECT_FALSE(SameMask(above.GetStdIconMask(add), *DecodeIcon(kStdIconsSmall[add], 18)));

    // Initialize clears the decoded masks; the next request decodes again.
    small.Initialize(nullptr);
    // The mask is requested again instead of read through the reference taken earlier, which dates
    // from before the clear.
    EXPECT_TRUE(SameMask(small.GetStdIconMask(add), *DecodeIcon(kStdIconsSmall[add], 13)));

    // Every drawn icon at both sizes on one sheet, for a person to look at.
    YTableStyle large(2.0);
    // Sixteen columns by nine rows give 144 cells, enough for the 138 indices. Each cell is 28
    // pixels wide: a 26 pixel mask and a margin of 1 on each side.
    YBitmap sheet(YSize{16 * 28, 9 * 28});
    sheet.Fill(YColor::FromRGBA(40, 40, 40));
    YColor* out = sheet.GetPixels();
    for (int32_t i = 0; i < 138; ++i)
    {
        const YAlphaMask& mask = large.GetStdIconMask(i);
        // The cell of an empty mask stays blank, so an icon's position still tells its index: icon
        // 30 is in column 14 of row 1.
        if (mask.GetWidth() == 0)
            continue;
        ASSERT_EQ(mask.GetWidth(), 26);
        const int32_t left = (i % 16) * 28 + 1, top = (i / 16) * 28 + 1;
        for (int32_t y = 0; y < 26; ++y)
            for (int32_t x = 0; x < 26; ++x)
            {
                // The floor of 40 equals the sheet's fill, so uncovered mask pixels merge with the
                // background.
                const uint8_t v = std::max<uint8_t>(40, mask.GetMask()[y * 26 + x]);
                out[(top + y) * 16 * 28 + left + x] = YColor::FromRGBA(v, v, v);
            }
    }
    const char* const name = std::getenv("BRV_TEST_ARTEFACTS");
    const YString folder(name != nullptr ? name : "/tmp/brv-test-artefacts");
    YFile::CreatePath(folder);
    sheet.SavePNG(YFile::JoinPath(folder, YString("standard-icons.png")));
}

TEST(YBaseStyleTest, MissingResourcesAndCloningAreRefused)
{
    YTableStyle style(1.0);
    YMemoryStream stream;
    try
    {
        style.SaveResources(stream);
        // Reached only if nothing was thrown; it ends the test as failed.
        FAIL();
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Message(), "Style resources have not been loaded.");
    }
    try
    {
        style.Clone();
        FAIL();
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Message(), "Service \"Clone style\" is not implemented.");
        EXPECT_EQ(e.Code(), YException::kNotImplemented);
    }
}

TEST(YBaseStyleTest, ListsTheStyleFilesOfItsFolder)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "brv-style-folder";
    // Leftovers of an interrupted run would change the count of names below.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The names are created out of order, with one extension in capitals and one of another kind.
    // The list must ignore the extension's case, skip the text file, drop the extension and come
    // out sorted.
    for (const char* name : {"neon.ystyle", "Amber.YSTYLE", "notes.txt", "Blue.ystyle"})
        std::ofstream(folder / name) << "x";
    YTableStyle style(1.0);
    // A drive prefix is put before the host path, and the names found below show that the folder
    // is still reached.
    style.SetStyleFolderSetting(YString(("C:" + folder.string()).c_str()));
    YStringArray names;
    style.GetAvailableStyles(names);
    // Stops the test before the indexing below if fewer names were found.
    ASSERT_EQ(names.Count(), 3);
    EXPECT_EQ(names[0], "Amber");
    EXPECT_EQ(names[1], "Blue");
    EXPECT_EQ(names[2], "neon");
    std::filesystem::remove_all(folder);
}

TEST(YBaseStyleTest, AbsentStyleImagesAreTransparentOrEmpty)
{
    YTableStyle style(2.0);
    YBitmap bitmap;
    style.LoadStyleBitmap(bitmap, YString("knob"), false);
    ASSERT_EQ(bitmap.GetWidth(), 1);
    EXPECT_EQ(bitmap.GetPixels()[0].Value(), 0u);
    style.LoadStyleBitmap(bitmap, YString("knob"), true);
    // With the flag set, the one-pixel substitute comes out two pixels wide at scale 2.0.
    EXPECT_EQ(bitmap.GetWidth(), 2);
    YAlphaMask mask;
    style.LoadStyleMask(mask, YString("icon"), false);
    EXPECT_EQ(mask.GetWidth(), 0);
}

TEST(YBaseStyleTest, WithoutBuiltInResourcesTheStyleStaysWithoutResources)
{
    // Without the built-in resource the settings are loaded from an empty node, which the base
    // style refuses for want of resources.
    YTableStyle style(1.0);
    try
    {
        style.LoadBuiltInResources();
        FAIL();
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Message(), "Style resources have not been loaded.");
    }
    // The refused load must leave nothing behind: resources still can't be fetched, and they don't
    // count as fixed.
    EXPECT_THROW(style.GetResources(), YException);
    EXPECT_FALSE(style.AreResourcesFixed());
}

TEST(YBaseStyleTest, ValueBarAndOverlayColoursWithoutTints)
{
    YTableStyle style(1.0);
    YControl knob(nullptr, YString("knob"));
    knob.SetColorize(YColor(0)); // no tint of its own
    // Zero for the colorize metrics, together with the control's empty tint, leaves the stored
    // grey of 250 unchanged, so that only alpha varies between the first two results and the bar
    // meter's.
    style.SetMetric(YBaseStyle::kMetricValueButtonColorize, 0);
    style.SetMetric(YBaseStyle::kMetricValueButtonAlpha, 128);
    style.SetMetric(YBaseStyle::kMetricBarMeterColorize, 0);
    YColor out;
    style.GetValueColor(out, &knob, YStyle::kStateEnabled);
    EXPECT_EQ(out.Value(), YColor::FromRGBA(250, 250, 250, (256 * 128) / 256).Value());
    style.GetValueColor2(out, &knob, YStyle::kStateEnabled);
    EXPECT_EQ(out.Value(), YColor::FromRGBA(250, 250, 250, 128).Value());
    style.GetBarMeterColor(out, &knob);
    EXPECT_EQ(out.Value(), YColor::FromRGBA(250, 250, 250, 255).Value());
    style.SetMainColor(4, YColor::FromRGBA(1, 2, 3, 255));
    style.GetOverlayColor(out, &knob);
    // The overlay takes its red, green and blue from main colour 4, while its alpha falls from 255
    // to 32768 / 256 = 128.
    EXPECT_EQ(out.Value(), YColor::FromRGBA(1, 2, 3, (255 * 128 + 128) / 256).Value());
}

TEST(YBaseStyleTest, BlendsByTheLaidColoursAlpha)
{
    const YColor d = YColor::FromRGBA(200, 100, 0, 77);
    struct Case
    {
        YColor s;
        YColor expected;
    };
    // The destination's alpha of 77 is kept throughout. In between, the weights are 255 - a and a
    // over 256: red is (25400 + 1280) / 256 = 104 after truncation. Alphas 0 and 255 must be
    // exact, which that formula would miss: 200 x 255 / 256 gives 199.
    const Case cases[] = {
        {YColor::FromRGBA(10, 20, 30, 255), YColor::FromRGBA(10, 20, 30, 77)},
        {YColor::FromRGBA(10, 20, 30, 0), d},
        {YColor::FromRGBA(10, 20, 30, 128), YColor::FromRGBA((200 * 127 + 10 * 128) / 256, (100 * 127 + 20 * 128) / 256,
                                                            (0 * 127 + 30 * 128) / 256, 77)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YBaseStyle::Blend(d, c.s).Value(), c.expected.Value()) << int(c.s.Alpha());
}
