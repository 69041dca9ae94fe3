/*
 * Feeds small XML descriptions to YTextStyle and checks where attributes are looked up, how their
 * texts are read, how shown text is rewritten, and how font and drawing follow the scale. Each
 * case wraps its text in a Description, passes the control element to ReadDescription and then
 * queries or draws with the style. The element needs its surrounding tree, because templates are
 * found among its siblings and a disabled alpha can come from its parent.
 */
#include "gui/shared/description/YTextStyle.h"
#include "tests/support/YTestPng.h"

#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/text/YTextLayout.h"
#include "gui/shared/description/YDescriptionAttributes.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/graphics/text/FontTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
// The first "control" element of a description written in the test.
class Description
{
public:
    // The text is copied into a member declared before m_root, so the bytes given to the stream
    // outlive the parsed tree.
    explicit Description(const std::string& text) : m_text(text)
    {
        YMemoryStream stream;
        stream.Attach(m_text.data(), static_cast<int64_t>(m_text.size()));
        m_root.LoadXML(stream);
    }
    // Returns a reference into m_root: the Description must outlive its use, and the text must
    // hold a control element.
    YXMLNode& Control() { return *m_root.FindSubItem(YString::FromLiteral("control")); }

private:
    std::string m_text;
    YXMLNode m_root;
};

// Takes ints so that the cases can use plain literals; each must lie in 0..255, as the cast keeps
// only the low byte.
YColor Rgba(int r, int g, int b, int a)
{
    return YColor::FromRGBA(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a));
}

// The template: named by "font" + "fonttemplate" among the siblings, any case; the element's own
// attributes first, the template's next, the defaults last.
TEST(YTextStyle, ElementThenTemplateThenDefaults)
{
    Description d(R"(<gui disabledalpha="50"><FONTBIG fontheight="30" color="FF0000" fontbold="1" disabledalpha="77"/>)"
                  R"(<control fonttemplate="Big" fontheight="12" disabledalpha="99"/></gui>)");
    YTextStyle style;
    style.ReadDescription(d.Control());
    // The height is in both places and the element's 12 beats the template's 30; colour and weight
    // are in the template alone; family and layout are in neither and show the defaults.
    EXPECT_EQ(style.GetHeight(), 12.0);
    EXPECT_EQ(style.GetColor(), Rgba(255, 0, 0, 255));
    EXPECT_TRUE(style.IsBold());
    EXPECT_EQ(style.GetFamily(), "Roboto");
    EXPECT_EQ(style.GetLayout(), YTextStyle::kLayoutCenter);
    // With a template the control's own "disabledalpha" is not read: the template's wins.
    EXPECT_EQ(style.GetDisabledAlpha(), 77);
}

// Disabled alphas: template, then parent; without a template, the element over the parent; with
// neither, 30.
TEST(YTextStyle, DisabledAlpha)
{
    // In the first case the template exists but has no alpha, so the lookup goes on to the
    // parent's 50 and still ignores the control's 99.
    struct Case
    {
        const char* description;
        int alpha;
    } cases[] = {
        {R"(<gui disabledalpha="50"><fontt/><control fonttemplate="t" disabledalpha="99"/></gui>)", 50},
        {R"(<gui disabledalpha="50"><control disabledalpha="99"/></gui>)", 99},
        {R"(<gui disabledalpha="50"><control/></gui>)", 50},
        {R"(<gui><control/></gui>)", 30},
    };
    for (const Case& c : cases)
    {
        Description d(c.description);
        YTextStyle style;
        style.ReadDescription(d.Control());
        EXPECT_EQ(style.GetDisabledAlpha(), c.alpha) << c.description;
    }
}

// Shifts, layouts, colours and flags as texts give them.
TEST(YTextStyle, AttributeTexts)
{
    // Both ";" and "," separate a shift, a lone number sets x, and text that is not a number gives
    // 0. Eight colour digits end in the alpha, 80 being 128, while a leading "#" gives the same
    // opaque black as no colour at all. A bold value of 3 counts as set but 256 does not, so the
    // flag is not a plain test for non-zero.
    struct Case
    {
        const char* attributes;
        YPoint shift;
        uint8_t layout;
        YColor colour;
        bool bold;
    } cases[] = {
        {R"(fontshift="3;-2" fontlayout="right" color="00FF00")", {3, -2}, 10, Rgba(0, 255, 0, 255), false},
        {R"(fontshift="7" fontlayout="" color="00FF0080")", {7, 0}, 9, Rgba(0, 255, 0, 128), false},
        {R"(fontshift="a,b" fontlayout="LEFT" color="#00FF00" fontbold="256")", {0, 0}, 8, Rgba(0, 0, 0, 255), false},
        {R"(fontshift="4,5" fontlayout="middle" fontbold="3")", {4, 5}, 9, Rgba(0, 0, 0, 255), true},
    };
    for (const Case& c : cases)
    {
        Description d(std::string("<gui><control ") + c.attributes + "/></gui>");
        YTextStyle style;
        style.ReadDescription(d.Control());
        EXPECT_EQ(style.GetShift().x, c.shift.x) << c.attributes;
        EXPECT_EQ(style.GetShift().y, c.shift.y) << c.attributes;
        EXPECT_EQ(style.GetLayout(), c.layout) << c.attributes;
        EXPECT_EQ(style.GetColor(), c.colour) << c.attributes;
        EXPECT_EQ(style.IsBold(), c.bold) << c.attributes;
    }
}

// Rewriting: the steps in their order, each flag on its own and together.
TEST(YTextStyle, TransformText)
{
    // Decimals are cut, not rounded, and the text after them stays: "-0.7 %" becomes "-0 %". Both
    // "^" and "#" act without any attribute: the first breaks the line, the second vanishes with
    // one of the spaces around it. Upper case leaves the non-ASCII letter as it is.
    struct Case
    {
        const char* attributes;
        const char* text;
        const char* shown;
    } cases[] = {
        {R"(removedecimals="1")", "3.25", "3"},
        {R"(removedecimals="1")", "-0.7 %", "-0 %"},
        {R"(removedecimals="1")", "12", "12"},
        {R"(removedecimals="1")", "12.50 dB", "12 dB"},
        {R"(removeunits="1" removedecimals="1")", "12.5 dB", "12"},
        {R"(removeunits="1")", "12.5 dB", "12.5"},
        {R"(spaceisnewline="1" spacechars="/-")", "L/R-M", "L\nR\nM"},
        {R"(spaceisnewline="1")", "a b", "a\nb"},
        {"", "Gain^Left", "Gain\nLeft"},
        {"", "In # Out", "In Out"},
        {R"(uppercase="1")", "Gain 3.5 dB ä", "GAIN 3.5 DB ä"},
    };
    for (const Case& c : cases)
    {
        Description d(std::string("<gui><control ") + c.attributes + "/></gui>");
        YTextStyle style;
        style.ReadDescription(d.Control());
        EXPECT_EQ(style.TransformText(YString(c.text)), c.shown) << c.attributes << " " << c.text;
    }
}

// GoogleTest does not let TEST and TEST_F share a suite name, so the tests that need fonts get a
// fixture of their own.
class YTextStyleFontTest : public FontTest
{
};

// The face is loaded once per scale; a new scale reloads it with the height scaled; spacings are
// scaled at every call; an unknown family falls back to Roboto.
TEST_F(YTextStyleFontTest, SetScaleLoadsOncePerScale)
{
    Description d(R"(<gui><control font="NoSuchFamilyAtAll" fontheight="16" fontspacebetweenchars="0.5")"
                  R"( fontverticalshift="3" fontverticalspace="-5"/></gui>)");
    YTextStyle style;
    style.ReadDescription(d.Control());
    style.SetScale(1.0, 1.0);
    ASSERT_NE(style.GetFont().GetFace(), nullptr);
    // Kept to compare addresses: the second call with the same scale must leave this very face in
    // place.
    const YFontFace* first = style.GetFont().GetFace();
    // 0.5 comes back as 32, which is 0.5 x 64.
    EXPECT_EQ(style.GetFont().GetLetterSpacing(), 32);
    EXPECT_EQ(style.GetFont().GetVerticalShift(), 3);
    style.SetScale(1.0, 1.0);
    EXPECT_EQ(style.GetFont().GetFace(), first);
    // The fallback changes the face, not the family name that was read.
    EXPECT_EQ(style.GetFamily(), "NoSuchFamilyAtAll");
    style.SetScale(1.0, 1.5);
    // 3 x 1.5 = 4.5 rounds to even, -5 x 1.5 = -7.5 too.
    EXPECT_EQ(style.GetFont().GetVerticalShift(), 4);
    EXPECT_EQ(style.GetFont().GetVerticalSpace(), -8);
    EXPECT_EQ(style.GetFont().GetDescription().height, 24.0);
}

// A disabled control draws with alpha ((255 + 1) x 30) >> 8 = 30 in the shifted extent; alpha 0
// draws nothing.
TEST_F(YTextStyleFontTest, DrawTextDimsAndShifts)
{
    Description d(R"(<gui><control fontshift="2,-1" color="204060FF" fontheight="14"/></gui>)");
    YTextStyle style;
    style.ReadDescription(d.Control());
    YBitmap got(YSize{60, 24});
    got.Fill(Rgba(255, 255, 255, 255));
    YDrawerToYBitmap drawer(&got);
    // The shift is scaled per axis, 2 x 2.0 = 4 and -1 x 1.0 = -1, so the 60 x 24 extent becomes
    // the inclusive rectangle 4..63 by -1..22 used for the reference.
    style.DrawText(drawer, 60, 24, YString("Ab"), false, 2.0, 1.0);

    YBitmap want(YSize{60, 24});
    want.Fill(Rgba(255, 255, 255, 255));
    YDrawerToYBitmap reference(&want);
    // Drawn after DrawText because it borrows the style's font, and this test makes no SetScale
    // call of its own.
    reference.AlignedTextOut(style.GetFont(), YRect{4, -1, 63, 22}, YString("Ab"), 9, Rgba(0x20, 0x40, 0x60, 30), 1);
    // Two blank bitmaps would also show no differences, so the painted pixels are counted as well.
    int differences = 0, painted = 0;
    for (int32_t i = 0; i < 60 * 24; ++i)
    {
        differences += got.GetPixels()[i] != want.GetPixels()[i];
        painted += got.GetPixels()[i] != Rgba(255, 255, 255, 255);
    }
    EXPECT_EQ(differences, 0);
    EXPECT_GT(painted, 10);
    SaveTestPng(got, "text-style-disabled");

    // Drawn as enabled, so the zero alpha comes from the colour itself and not from the dimming.
    Description clear(R"(<gui><control color="20406000"/></gui>)");
    YTextStyle invisible;
    invisible.ReadDescription(clear.Control());
    got.Fill(Rgba(255, 255, 255, 255));
    invisible.DrawText(drawer, 60, 24, YString("Ab"), true, 1.0, 1.0);
    for (int32_t i = 0; i < 60 * 24; ++i)
        ASSERT_EQ(got.GetPixels()[i], Rgba(255, 255, 255, 255));
}
} // namespace
