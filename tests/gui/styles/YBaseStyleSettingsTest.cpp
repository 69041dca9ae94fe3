/*
 * Checks how a base style turns its XML document and user settings into scale, flags, colours,
 * metrics, fonts and dialog bitmaps, and how numbered colour schemes reach it from preset files. A
 * test writes the document as text, wraps it in a style document and builds the style on it.
 * Loading settings changes the document's root, or the node passed in when a scheme is asked for,
 * and Initialize then turns the root into live values; so a test that loads settings initializes
 * again before it reads colours or scale. Scheme tests first write a preset file under the
 * fixture's folder, since the style and the preset managers read it from there.
 */
#include "foundation/core/YException.h"
#include "graphics/raster/YBitmap.h"
#include "gui/captions/YCaption.h"
#include "gui/controls/YControl.h"
#include "gui/styles/YBaseStyle.h"
#include "gui/styles/YStyleSettings.h"
#include "runtime/events/YEventListener.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/graphics/drawer/detail/YRecordingDrawer.h"
#include "tests/graphics/text/FontTestSupport.h"
#include "tests/gui/detail/YStubStyle.h"
#include "tests/gui/detail/YStyleDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

// The fonts argument has a default because Initialize throws when the fonts element or a required
// slot is missing, so even a test about colours needs the slots in its document.
std::string Document(const std::string& rootAttributes, const std::string& children = "",
                     const char* fonts = kTestFonts)
{
    return StyleXML(rootAttributes, children, fonts);
}

using DocumentStyle = YDocumentStyle;

// Writes the pairs into the caller's node and returns that same node, so a call can stand inside
// another, as in SettingsEqual(Settings(node, ...)). Values go in as strings, which leaves the
// parsing of numbers and colours to the style.
YXMLNode& Settings(YXMLNode& node, std::initializer_list<std::pair<const char*, const char*>> attributes)
{
    for (const auto& [key, value] : attributes)
        node.SetAttribute(YHashedName(YString(key)), YVariant(YString(value)));
    return node;
}

YColor Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    return YColor::FromRGBA(r, g, b, a);
}

// Reads the bytes unformatted, so no whitespace or line end is lost. A file that cannot be opened
// gives an empty vector rather than an error here.
std::vector<uint8_t> FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

using BaseStyleSettingsTest = FontTest;

} // namespace

TEST_F(BaseStyleSettingsTest, SettingsGoIntoTheResourcesRootAndInitializeReadsThem)
{
    DocumentStyle style(YStyleDocument(Document("MainColor0=\"102030\" MainColor3=\"405060\"")));
    YXMLNode settings;
    // "-3x" shows that the scheme number is read up to the first character that is no digit: the
    // result is -3, and it is there before Initialize runs.
    Settings(settings, {{"Resize", "2"}, {"InvertColors", "1"}, {"MainColor1", "0A0B0C80"}, {"ColorScheme", "-3x"}});
    style.LoadSettings(settings);
    YXMLNode& root = style.GetResources();
    EXPECT_EQ(root.GetAttributeString(YHashedName::FromLiteral("Resize"), YString()), "2");
    EXPECT_EQ(root.GetAttributeString(YHashedName::FromLiteral("InvertColors"), YString()), "1");
    EXPECT_EQ(root.GetAttributeString(YHashedName::FromLiteral("EnableUpperCase"), YString()), "0");
    EXPECT_EQ(style.GetColorScheme(), -3);
    style.Initialize(nullptr);
    EXPECT_DOUBLE_EQ(style.GetScale(), 2.0);
    EXPECT_TRUE(style.GetInvertColors());
    // The user's colours as given; the style's inverted in lightness (V the largest channel).
    EXPECT_EQ(style.GetUserMainColor(0), Rgba(0x10, 0x20, 0x30));
    EXPECT_EQ(style.GetUserMainColor(1), Rgba(10, 11, 12, 0x80));
    // The largest channel is 12, so the inverted lightness is 255 - 12 = 243 and each channel is
    // multiplied by 243 / 12. In whole numbers that gives 202, 222 and 243, with the alpha of 0x80
    // untouched.
    EXPECT_EQ(style.GetMainColor(1), Rgba(10 * 243 / 12, 11 * 243 / 12, 12 * 243 / 12, 0x80));
    // Absent colours: opaque grey for 0..3, colour 3 without alpha for 4.
    EXPECT_EQ(style.GetUserMainColor(2), Rgba(127, 127, 127));
    EXPECT_EQ(style.GetUserMainColor(4), Rgba(0x40, 0x50, 0x60, 0));

    // Stored back: the user's colours as eight digits, flags as 0/1, the resize, the scheme.
    YXMLNode saved;
    style.SaveSettings(saved);
    EXPECT_EQ(saved.GetAttributeString(YHashedName::FromLiteral("MainColor1"), YString()), "0A0B0C80");
    EXPECT_EQ(saved.GetAttributeString(YHashedName::FromLiteral("InvertColors"), YString()), "1");
    EXPECT_EQ(saved.GetAttributeString(YHashedName::FromLiteral("EnableUpperCase"), YString()), "0");
    // A scheme number below 0 is not written; one of 0 or more is.
    EXPECT_FALSE(saved.HasAttribute(YHashedName::FromLiteral("ColorScheme")));
    EXPECT_TRUE(style.SettingsEqual(saved));
    YXMLNode scheme;
    Settings(scheme, {{"ColorScheme", "12ab"}});
    // No Initialize follows this load, and the comparisons below still match a resize of 2 with
    // inversion on: SettingsEqual works on the live values, not on the node loaded last.
    style.LoadSettings(scheme);
    EXPECT_EQ(style.GetColorScheme(), 12);
    YXMLNode withScheme;
    style.SaveSettings(withScheme);
    EXPECT_EQ(withScheme.GetAttributeString(YHashedName::FromLiteral("ColorScheme"), YString()), "12");

    // Compared: resize, the two flags and each colour the node has; not the scheme.
    struct Case
    {
        // The array behind this list lives as long as the cases array, because the cases are
        // brace-initialized in place. A Case copied out of that scope would hold a dangling view.
        std::initializer_list<std::pair<const char*, const char*>> attributes;
        bool equal;
    };
    // A flag missing from the node counts as off, which is why "Resize" alone differs from a style
    // that inverts. The resize is compared with a tolerance: a difference of 1e-11 passes, 0.001
    // does not. Colours are compared with the user's own, not the inverted ones.
    const Case cases[] = {
        {{{"Resize", "2"}, {"InvertColors", "1"}}, true},
        {{{"Resize", "2"}}, false},
        {{{"Resize", "2.00000000001"}, {"InvertColors", "1"}}, true},
        {{{"Resize", "2.001"}, {"InvertColors", "1"}}, false},
        {{{"Resize", "2"}, {"InvertColors", "1"}, {"EnableUpperCase", "1"}}, false},
        {{{"Resize", "2"}, {"InvertColors", "1"}, {"MainColor0", "102030"}}, true},
        {{{"Resize", "2"}, {"InvertColors", "1"}, {"MainColor0", "102031"}}, false},
        {{{"Resize", "2"}, {"InvertColors", "1"}, {"ColorScheme", "7"}}, true},
    };
    for (const Case& c : cases)
    {
        // A fresh node for each case, so that attributes of an earlier case cannot take part in
        // the comparison.
        YXMLNode node;
        EXPECT_EQ(style.SettingsEqual(Settings(node, c.attributes)), c.equal);
    }
}

TEST_F(BaseStyleSettingsTest, SettingsWithoutResizeSchemeOrColoursKeepTheStylesOwn)
{
    DocumentStyle style(YStyleDocument(Document("Resize=\"3\" MainColor2=\"00FF00\"")));
    YXMLNode settings;
    style.LoadSettings(settings);
    EXPECT_EQ(style.GetColorScheme(), 0);
    style.Initialize(nullptr);
    // The document says 3, yet after a load without "Resize" the style is at 1. The colour below
    // does survive such a load, so the two must not be treated alike.
    EXPECT_DOUBLE_EQ(style.GetResize(), 1.0);
    EXPECT_EQ(style.GetUserMainColor(2), Rgba(0, 255, 0));
    YXMLNode plain;
    Settings(plain, {{"Resize", "1"}});
    EXPECT_TRUE(style.SettingsEqual(plain));

    // A scheme asked for by number that cannot be had leaves the style's colours: the colour keys
    // are removed from the settings before they are copied.
    YXMLNode scheme;
    Settings(scheme, {{"SetDefaultColors", "1"}, {"ColorScheme", "2"}, {"MainColor2", "FF0000"}, {"InvertColors", "1"}});
    style.LoadSettings(scheme);
    // The load edits the node it is given, not a copy. A caller that still needs the original
    // colours has to keep them elsewhere.
    EXPECT_FALSE(scheme.HasAttribute(YHashedName::FromLiteral("MainColor2")));
    EXPECT_FALSE(scheme.HasAttribute(YHashedName::FromLiteral("InvertColors")));
    EXPECT_TRUE(scheme.HasAttribute(YHashedName::FromLiteral("SetDefaultColors")));
    style.Initialize(nullptr);
    // Had the removal come after the copy into the resources, the FF0000 asked for would show here
    // instead of the document's green.
    EXPECT_EQ(style.GetUserMainColor(2), Rgba(0, 255, 0));
    EXPECT_FALSE(style.GetInvertColors());

    YStyleSettings schemes;
    EXPECT_EQ(schemes.GetPresetType(), "StyleSettings");
    schemes.SetStyleName(YString("Amber"));
    // The style name becomes a suffix of the preset type, and the type names the preset file: the
    // scheme tests below store theirs as StyleSettings_Amber.presets. Two styles therefore never
    // share a list of schemes unless they share a name.
    EXPECT_EQ(schemes.GetPresetType(), "StyleSettings_Amber");

    // Without resources the settings cannot be placed.
    YStubStyle empty;
    YXMLNode node;
    EXPECT_THROW(empty.LoadSettings(node), YException);
    EXPECT_THROW(empty.SaveSettings(node), YException);
}

TEST_F(BaseStyleSettingsTest, MetricsTakeTheirDefaultsAndScale)
{
    // No settings are loaded in this test, so the "Resize" of 2 written in the document itself is
    // the scale that Initialize uses.
    DocumentStyle style(YStyleDocument(Document(
        "Resize=\"2\" XSpaceInYContent=\"5\" YSpaceInYContent=\"5\" AutoColorInvertLimit=\"0\" HSplitterSize=\"7\"")));
    style.Initialize(nullptr);
    struct Case
    {
        int32_t index;
        int32_t value;
    };
    // Written and scaled, written and kept, defaults scaled or kept; "DefLayoutSpace" grows by
    // S(2) - 2 and a limit of 0 is 128.
    const Case cases[] = {{0, 10}, {1, 5}, {2, 4}, {3, 0}, {4, 3}, {5, 16}, {8, 14}, {18, 32}, {21, 96}, {22, 14},
                          {25, 6}, {26, 255}, {27, 128}, {33, 32}, {35, 200}, {49, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(style.GetMetric(c.index), c.value) << c.index;
    // "Resize" below 0.1 counts as 1.
    DocumentStyle small(YStyleDocument(Document("Resize=\"0.05\"")));
    small.Initialize(nullptr);
    EXPECT_DOUBLE_EQ(small.GetScale(), 1.0);
    // At scale 1 the growth of S(2) - 2 is 0 and the metric stays 1. At scale 2 above it is 1 + (4
    // - 2) = 3, where plain doubling would have given 2.
    EXPECT_EQ(small.GetMetric(4), 1);
}

TEST_F(BaseStyleSettingsTest, InvertingMainColoursTurnsTheirLightness)
{
    struct Case
    {
        YColor in, out;
    };
    // The new largest channel is 255 minus the old one, and the others keep their ratio to it: for
    // (200, 100, 0) it is 55, and 100 * 55 / 200 is 27 after truncation. Full lightness turns
    // black and loses its hue. Black has no ratio to keep and becomes white. Alpha passes through.
    const Case cases[] = {{Rgba(255, 128, 0, 128), Rgba(0, 0, 0, 128)},
                          {Rgba(0, 0, 0), Rgba(255, 255, 255)},
                          {Rgba(64, 64, 64), Rgba(191, 191, 191)},
                          {Rgba(200, 100, 0), Rgba(55, 27, 0)}};
    for (const Case& c : cases)
        EXPECT_EQ(YBaseStyle::InvertLightness(c.in), c.out);
}

TEST_F(BaseStyleSettingsTest, PaletteStateAlphasAndTextShadows)
{
    const std::string children = R"(<colors red="FF0000" green="00FF00" blue="4080C0" disabledalpha="0.5" clickedalpha="0.25"/>
      <contentrendering><button textshadowalpha="300"/><knob textshadowalpha="60"/></contentrendering>)";
    // The first two cases enclose the limit between dark and light: a largest channel of 0x60 (96)
    // is still brightened to 255, one of 0x80 (128) stays as it is. Black has no hue to brighten
    // and becomes white.
    struct Case
    {
        const char* mainColor2;
        YColor palette, alternate;
    };
    // Dark text colours are brightened to full lightness (the dark one is the alternate); light
    // ones stay and take black as their alternate.
    const Case cases[] = {{"000060", Rgba(0, 0, 255), Rgba(0, 0, 0x60)},
                          {"000080", Rgba(0, 0, 0x80), Rgba(0, 0, 0)},
                          {"000000", Rgba(255, 255, 255), Rgba(0, 0, 0)}};
    for (const Case& c : cases)
    {
        // "NoColor2ForTextAndShapes" has to be 0 for main colour 2 to reach the text entries. With
        // its default, checked after the loop, the text is white whatever that colour is.
        DocumentStyle style(YStyleDocument(
            Document(std::string("NoColor2ForTextAndShapes=\"0\" MainColor2=\"") + c.mainColor2 + "\"", children)));
        style.Initialize(nullptr);
        EXPECT_EQ(style.Palette(0), c.palette) << c.mainColor2;
        EXPECT_EQ(style.Palette(1), c.palette);
        EXPECT_EQ(style.Alternate(0), c.alternate);
        // Red, green, blue keep their hue and saturation at the text's lightness, and 128 in the
        // alternates.
        const uint8_t l = std::max({c.palette.Red(), c.palette.Green(), c.palette.Blue()});
        // The source colour is split into hue, saturation and lightness once, then rebuilt twice
        // with another lightness: first the text's (255, 128 and 255 in the three cases), then 128
        // for the alternate. h and s must therefore be taken before expected is overwritten.
        YColor expected = Rgba(0x40, 0x80, 0xC0);
        uint8_t h, s, v;
        expected.ToHSV(h, s, v);
        expected.FromHSV(h, s, l);
        EXPECT_EQ(style.Palette(4), expected);
        expected.FromHSV(h, s, 128);
        EXPECT_EQ(style.Alternate(4), expected);
    }
    DocumentStyle style(YStyleDocument(Document("", children)));
    style.Initialize(nullptr);
    // The default "NoColor2ForTextAndShapes" 255: white text, black alternates.
    EXPECT_EQ(style.Palette(0), Rgba(255, 255, 255));
    EXPECT_EQ(style.Alternate(1), Rgba(0, 0, 0));
    EXPECT_FLOAT_EQ(style.DisabledAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(style.ClickedAlpha(), 0.25f);
    YControl button;
    button.SetControlType(8);
    // The attribute is cut to eight bits, not clamped: 300 becomes 300 - 256 = 44. Control type 8
    // reads the button element and type 14 the knob element, while type 3 has none in this
    // document and gets 0.
    EXPECT_EQ(style.GetTextShadowAlpha(&button), 300 & 0xFF);
    button.SetControlType(14);
    EXPECT_EQ(style.GetTextShadowAlpha(&button), 60);
    button.SetControlType(3);
    EXPECT_EQ(style.GetTextShadowAlpha(&button), 0);
    // Missing content-rendering children are added to the document.
    EXPECT_NE(style.GetResources().FindSubItem(YString("contentrendering").Ref())->FindSubItem(YString("menubar").Ref()),
              nullptr);
}

TEST_F(BaseStyleSettingsTest, FontsComeFromFacesResourcesOrTheFallbacks)
{
    YStyleDocument document(Document("Resize=\"2\""));
    DocumentStyle style(document);
    style.Initialize(nullptr);
    // The first named face that exists; sizes truncated and scaled, a width below 1 the height.
    const YFontDescription& normal = style.Font(0).GetDescription();
    EXPECT_EQ(Utf8(normal.name), "Roboto");
    EXPECT_DOUBLE_EQ(normal.height, 20);
    EXPECT_DOUBLE_EQ(normal.width, 20);
    const YFontDescription& bold = style.Font(1).GetDescription();
    EXPECT_DOUBLE_EQ(bold.height, 28);
    EXPECT_DOUBLE_EQ(bold.width, 18);
    EXPECT_FALSE(bold.bold); // a face's own styles
    // Without faces: "Roboto" in the slot's styles; spacing in 1/64 pixel.
    EXPECT_EQ(Utf8(style.Font(2).GetDescription().name), "Roboto");
    EXPECT_DOUBLE_EQ(style.Font(2).GetDescription().width, 22);
    // 32 units of 1/64 pixel are half a pixel.
    EXPECT_EQ(style.Font(2).GetLetterSpacing(), 32);
    EXPECT_EQ(style.Font(2).GetVerticalShift(), 2);
    EXPECT_EQ(style.Font(2).GetVerticalSpace(), 3);
    // "large4" absent: "large3" at three times its size.
    EXPECT_DOUBLE_EQ(style.Font(7).GetDescription().height, 42);
    EXPECT_DOUBLE_EQ(style.Font(7).GetDescription().width, 30);

    // A slot without "height" is 12 high and as wide, scaled.
    DocumentStyle unsized(YStyleDocument(Document("Resize=\"1.5\"", "", R"(<fonts><normal/><bold/><italic/><small/>
        <large1/><large2/><large3/><large4/></fonts>)")));
    // The slot elements are present but empty. That is enough for Initialize: an absent attribute
    // falls back to a default, whereas an absent required element throws.
    unsized.Initialize(nullptr);
    EXPECT_DOUBLE_EQ(unsized.Font(0).GetDescription().height, 18);
    EXPECT_DOUBLE_EQ(unsized.Font(0).GetDescription().width, 18);

    // A font resource of the style.
    YStyleDocument embedded(Document("", "", R"(<fonts><normal height="9" id="face"/><bold/><italic/><small/>
        <large1/><large2/><large3/></fonts>)"));
    // The key must equal the slot's id attribute, since that is how Initialize finds the bytes. An
    // id without a resource throws, as the next test shows.
    embedded.AddBytes("face", FileBytes(kDejaVuFolder / "DejaVuSans.ttf"));
    DocumentStyle own(embedded);
    own.Initialize(nullptr);
    ASSERT_NE(own.Font(0).GetFace(), nullptr);
    EXPECT_GT(own.Font(0).GetTextWidth(YString("Wide")), 0);
}

TEST_F(BaseStyleSettingsTest, DamagedFontsAndMissingSlotsFailClearly)
{
    struct Case
    {
        const char* fonts;
        const char* message;
    };
    // "large4" is the one slot that may be left out, as the second and fourth cases do without
    // drawing a complaint about it. "large3" stays required even when "large4" is there, because
    // it is the fallback for it.
    const Case cases[] = {
        {"", "Could not find required subitem (fonts)."},
        {"<fonts><normal/><italic/><small/><large1/><large2/><large3/></fonts>", "Could not find required subitem (bold)."},
        {"<fonts><normal/><bold/><italic/><small/><large1/><large2/><large4/></fonts>",
         "Could not find required subitem (large3)."},
        {"<fonts><normal id=\"missing\"/><bold/><italic/><small/><large1/><large2/><large3/></fonts>",
         "Cannot find requested resource (missing)."},
    };
    for (const Case& c : cases)
    {
        DocumentStyle style(YStyleDocument(Document("", "", c.fonts)));
        try
        {
            style.Initialize(nullptr);
            // Reached only when Initialize did not throw. Without it, a case that wrongly succeeds
            // would pass unnoticed, since the message check sits in the handler.
            ADD_FAILURE() << c.fonts;
        }
        catch (const YException& e)
        {
            EXPECT_EQ(Utf8(e.Message()), c.message);
        }
    }
    // Bytes that are no font.
    YStyleDocument damaged(Document("", "", "<fonts><normal id=\"face\"/><bold/><italic/><small/><large1/><large2/><large3/></fonts>"));
    // This resource is found but cannot be read as a font, a different path from the missing id
    // above. The text of the exception is left open here.
    damaged.AddBytes("face", std::vector<uint8_t>(300, 0x5A));
    DocumentStyle style(damaged);
    EXPECT_THROW(style.Initialize(nullptr), YException);
}

TEST_F(BaseStyleSettingsTest, DialogBitmapsComeFromTheResourcesAndMayBeInverted)
{
    YBitmap yes(YSize{2, 1});
    yes.GetPixels()[0] = Rgba(10, 20, 30, 40);
    yes.GetPixels()[1] = Rgba(200, 100, 0, 255);
    YStyleDocument document(Document("invertbitmaps=\"1\""));
    document.AddImage("bitmapyes", yes);
    DocumentStyle style(document);
    style.Initialize(nullptr);
    const YBitmap& shown = style.GetDialogBitmap(0);
    ASSERT_EQ(shown.GetWidth(), 2);
    // Bitmaps are inverted channel by channel as 255 - c, with alpha kept: 10 becomes 245. This is
    // not the lightness inversion of the main colours, which turns (200, 100, 0) into (55, 27, 0)
    // and not into (55, 155, 255).
    EXPECT_EQ(shown.GetPixels()[0], Rgba(245, 235, 225, 40));
    EXPECT_EQ(shown.GetPixels()[1], Rgba(55, 155, 255, 255));
    // A missing one is 1 x 1 transparent black, inverted like the others.
    ASSERT_EQ(style.GetDialogBitmap(1).GetWidth(), 1);
    EXPECT_EQ(style.GetDialogBitmap(1).GetPixels()[0].Value(), 0x00FFFFFFu);
}

namespace
{

// A colour-scheme preset file as a user's data folder holds it: three root presets and one in a
// folder, which does not count among the numbered ones.
constexpr const char* kAmberSchemes = R"(<StyleSettings_Amberpresets>
  <preset name="Dusk" MainColor0="101010FF" MainColor1="202020FF" MainColor2="303030FF" MainColor3="404040FF" MainColor4="50505080"/>
  <Directory name="More">
    <preset name="Hidden" MainColor0="FFFFFFFF"/>
  </Directory>
  <preset name="Noon" MainColor0="F0E0D0FF" MainColor1="0000FFFF" MainColor2="00FF00FF" MainColor3="FF0000FF" MainColor4="12345678" InvertColors="1" EnableUpperCase="1"/>
  <preset name="Bare" MainColor0="010203FF" MainColor1="040506FF" MainColor2="070809FF" MainColor4="0A0B0CFF"/>
</StyleSettings_Amberpresets>
)";

class StyleSchemeTest : public BaseStyleSettingsTest
{
protected:
    // Must be the same folder that the style and the preset managers use, or they would not find
    // the files written here.
    std::filesystem::path UserFolder() const { return m_root / "home/data/Ostrevane"; }

    // Replaces a file of the same name, which a later test relies on to swap the presets. The
    // stream is a temporary, so the file is flushed and closed when the statement ends and can be
    // read at once.
    void WriteSchemes(const char* file, const std::string& bytes) const
    {
        std::filesystem::create_directories(UserFolder());
        std::ofstream(UserFolder() / file, std::ios::binary) << bytes;
    }
};

} // namespace

TEST_F(StyleSchemeTest, ASchemeNumberTakesThatPresetOfTheStylesFile)
{
    WriteSchemes("StyleSettings_Amber.presets", kAmberSchemes);
    DocumentStyle style(YStyleDocument(Document("MainColor2=\"00FF00\"")));
    YXMLNode settings;
    // Only root presets are numbered, from 0: "Dusk" is 0, "Noon" 1 and "Bare" 2, with "Hidden" in
    // its folder skipped. If it counted, number 1 would be "Hidden".
    Settings(settings, {{"SetDefaultColors", "1"}, {"ColorScheme", "1"}, {"Style", "Amber"}, {"MainColor2", "777777FF"}});
    style.LoadSettings(settings);
    // The second root preset ("Noon") is merged into the node, overwriting the colour given.
    EXPECT_EQ(settings.GetAttributeString(YHashedName::FromLiteral("MainColor2"), YString()), "00FF00FF");
    EXPECT_EQ(settings.GetAttributeString(YHashedName::FromLiteral("name"), YString()), "Noon");
    EXPECT_TRUE(settings.HasAttribute(YHashedName::FromLiteral("SetDefaultColors")));
    style.Initialize(nullptr);
    EXPECT_EQ(style.GetUserMainColor(0), Rgba(0xF0, 0xE0, 0xD0));
    EXPECT_EQ(style.GetUserMainColor(3), Rgba(255, 0, 0));
    EXPECT_EQ(style.GetUserMainColor(4), Rgba(0x12, 0x34, 0x56, 0x78));
    EXPECT_TRUE(style.GetInvertColors());
    EXPECT_TRUE(style.GetEnableUpperCase());

    // Number 0 is the first root preset; a node without "SetDefaultColors" keeps its own colours.
    YXMLNode first;
    Settings(first, {{"SetDefaultColors", "1"}, {"ColorScheme", "0"}, {"Style", "Amber"}});
    style.LoadSettings(first);
    EXPECT_EQ(first.GetAttributeString(YHashedName::FromLiteral("MainColor4"), YString()), "50505080");
    YXMLNode own;
    Settings(own, {{"ColorScheme", "1"}, {"Style", "Amber"}, {"MainColor2", "777777FF"}});
    // The scheme number alone does nothing to the colours; it takes "SetDefaultColors" as well for
    // the preset to be merged in.
    style.LoadSettings(own);
    EXPECT_EQ(own.GetAttributeString(YHashedName::FromLiteral("MainColor2"), YString()), "777777FF");
}

TEST_F(StyleSchemeTest, ASchemeThatCannotBeHadLeavesTheStylesOwnColours)
{
    WriteSchemes("StyleSettings_Amber.presets", kAmberSchemes);
    const std::string damaged = "<StyleSettings_Neonpresets><preset name=";
    WriteSchemes("StyleSettings_Neon.presets", damaged);
    struct Case
    {
        const char* style;
        // The file has three root presets, 0 to 2, so "3" is the first number past the end. It
        // would reach "Bare" if the preset in the folder were counted.
        const char* number;
    };
    // Beyond the root presets, a style without a preset file, the default style's damaged file.
    const Case cases[] = {{"Amber", "3"}, {"Amber", "-1"}, {"Cobalt", "0"}, {nullptr, "0"}};
    for (const Case& c : cases)
    {
        YXMLNode settings;
        Settings(settings, {{"SetDefaultColors", "1"}, {"ColorScheme", c.number}, {"InvertColors", "1"}, {"EnableUpperCase", "1"}});
        // Sets every main colour, so that the loop after the load can prove the removal key by
        // key.
        for (int32_t i = 0; i < YBaseStyle::kPalette; ++i)
            settings.SetAttribute(YBaseStyle::MainColorKey(i), YVariant(YString("123456FF")));
        if (c.style != nullptr)
            settings.SetAttribute(YHashedName::FromLiteral("Style"), YVariant(YString(c.style)));
        DocumentStyle style(YStyleDocument(Document("MainColor1=\"00FF00\"")));
        style.LoadSettings(settings);
        for (int32_t i = 0; i < YBaseStyle::kPalette; ++i)
            EXPECT_FALSE(settings.HasAttribute(YBaseStyle::MainColorKey(i))) << c.number << " " << i;
        EXPECT_FALSE(settings.HasAttribute(YHashedName::FromLiteral("InvertColors")));
        // The inversion flag goes together with the colours, but the upper-case flag is no part of
        // them and stays in the node.
        EXPECT_TRUE(settings.HasAttribute(YHashedName::FromLiteral("EnableUpperCase")));
        EXPECT_TRUE(settings.HasAttribute(YHashedName::FromLiteral("SetDefaultColors")));
        style.Initialize(nullptr);
        EXPECT_EQ(style.GetUserMainColor(1), Rgba(0, 255, 0));
        EXPECT_FALSE(style.GetInvertColors());
    }
    // The damaged file is the user's: it is read, never rewritten.
    std::ifstream in(UserFolder() / "StyleSettings_Neon.presets", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
    // Looking for the scheme of a style that has no preset file must not create one.
    EXPECT_FALSE(std::filesystem::exists(UserFolder() / "StyleSettings_Cobalt.presets"));
}

TEST_F(StyleSchemeTest, SchemesSaveAndLoadTheStylesColoursAndShowThemAsSwatches)
{
    DocumentStyle style(YStyleDocument(Document("MainColor0=\"102030\" MainColor4=\"A0B0C040\" InvertColors=\"1\"")));
    style.Initialize(nullptr);
    YStyleSettings schemes;
    // Without a style there are no colours to store, and the call answers false instead of
    // throwing.
    EXPECT_FALSE(schemes.AddPreset(YString("Nothing"))); // no style yet
    schemes.SetStyle(&style);
    schemes.SetStyleName(YString("Amber"));
    ASSERT_TRUE(schemes.AddPreset(YString("Mine")));

    // Another manager of the type reads the written file: the user's colours and both flags.
    YXMLNode saved;
    // A second manager holds nothing in memory from the first, so what it returns must have come
    // from the file. It needs the style name to find that file, but no style.
    YStyleSettings reader;
    reader.SetStyleName(YString("Amber"));
    reader.GetPreset(0, saved);
    // The style inverts, yet the colour is stored as the user gave it, with its alpha added.
    // Storing the inverted one beside the flag would invert it again on loading.
    EXPECT_EQ(saved.GetAttributeString(YHashedName::FromLiteral("MainColor0"), YString()), "102030FF");
    EXPECT_EQ(saved.GetAttributeString(YHashedName::FromLiteral("MainColor4"), YString()), "A0B0C040");
    EXPECT_EQ(saved.GetAttributeString(YHashedName::FromLiteral("InvertColors"), YString()), "1");
    EXPECT_EQ(saved.GetAttributeString(YHashedName::FromLiteral("EnableUpperCase"), YString()), "0");
    EXPECT_THROW(reader.GetPreset(1, saved), YException);

    // Loading a scheme without colour 3 and without the two flags: white, no inversion, upper case.
    WriteSchemes("StyleSettings_Amber.presets", kAmberSchemes);
    // The target starts with inversion on, so that finding it off at the end proves the preset
    // without the flag has reset it.
    DocumentStyle target(YStyleDocument(Document("InvertColors=\"1\"")));
    target.Initialize(nullptr);
    YStyleSettings loader;
    loader.SetStyle(&target);
    loader.SetStyleName(YString("Amber"));
    int32_t loaded = 0;
    struct Counter : YEventListener
    {
        int32_t* count;
        void Loaded(YPresetEventArgs&) { ++*count; }
    } counter;
    // The pointer has no initial value and must be set before the listener can be called.
    counter.count = &loaded;
    loader.OnPresetLoaded.AddListener(&counter, &Counter::Loaded);
    loader.LoadPresets();
    ASSERT_TRUE(loader.ApplyPreset(loader.GetPresetByIndex(2)));
    EXPECT_EQ(loaded, 1);
    // A scheme without colour 3 gives white here, unlike a style document without it, where the
    // colour is grey.
    const YColor expected[] = {Rgba(1, 2, 3), Rgba(4, 5, 6), Rgba(7, 8, 9), Rgba(255, 255, 255), Rgba(10, 11, 12)};
    for (int32_t i = 0; i < YBaseStyle::kPalette; ++i)
    {
        EXPECT_EQ(target.GetUserMainColor(i), expected[i]) << i;
        // The shown colours equal the user's because applying the scheme has turned inversion off.
        // No Initialize is needed after ApplyPreset for either to change.
        EXPECT_EQ(target.GetMainColor(i), expected[i]) << i;
    }
    EXPECT_FALSE(target.GetInvertColors());
    EXPECT_TRUE(target.GetEnableUpperCase());

    // The swatch: five 24 x 24 squares in the scheme's colours, colour 3 white.
    YXMLNode bare;
    loader.GetPreset(2, bare);
    YSharedCaption caption;
    YStyleSettings::GetSchemeCaption(bare, caption);
    ASSERT_NE(caption.Get(), nullptr);
    YRecordingDrawer drawer;
    const YBitmap* swatch = caption.GetImage(drawer).bitmap;
    ASSERT_NE(swatch, nullptr);
    // The size is asserted, not just expected, because the loop below indexes pixels with a fixed
    // row length of 120.
    ASSERT_EQ(swatch->GetWidth(), 120);
    ASSERT_EQ(swatch->GetHeight(), 24);
    // Two opposite corners and a point near the middle of each square: for square 1 these are x =
    // 24, 47 and 35. The corners would reveal a gap, a border or a square shifted by one pixel.
    for (int32_t i = 0; i < YBaseStyle::kPalette; ++i)
        for (const YPoint p : {YPoint(24 * i, 0), YPoint(24 * i + 23, 23), YPoint(24 * i + 11, 12)})
            EXPECT_EQ(swatch->GetPixels()[p.y * 120 + p.x], expected[i]) << i << " " << p.x;
}
