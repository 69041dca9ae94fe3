/*
 * Reads textured elements from small style documents and checks which state, image, frame and
 * colours they show, mostly by painting into a tiny bitmap and sampling its pixels. A test first
 * puts its pictures into images, then calls Load, which hands them to the document, and then Read,
 * which fills an element from a named node. Value links and flags may be set on the element's
 * states before Paint is called with a drawer over Target. All drawers of a test share that one
 * target, and each call of Target resizes and clears it, so a picture has to be checked before the
 * next one is requested. State choice, inversion and transposition are checked on the objects
 * themselves, without painting.
 */
#include "gui/styles/textured/YTexturedElement.h"

#include "graphics/drawer/YDrawerToYBitmap.h"
#include "gui/controls/YControl.h"
#include "runtime/files/YFile.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/graphics/text/FontTestSupport.h"
#include "tests/gui/detail/YStyleDocument.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

YColor Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    return YColor::FromRGBA(r, g, b, a);
}

// Drops alpha so that a pixel can be compared with a plain hex colour, red in the highest byte:
// (200, 40, 40) reads as 0xC82828 and the untouched target as 0x1E1E1E.
uint32_t Rgb(YColor c)
{
    return c.Value() & 0xFFFFFFu;
}

// Scales the colour's alpha by a level and leaves the channels alone. The added 1 keeps a full
// alpha exact: (256 x 200) >> 8 = 200. An alpha of 0 stays 0, as (1 x 200) >> 8 is 0.
YColor Strength(YColor c, int32_t level)
{
    return YColor((c.Value() & 0xFFFFFF) | ((((c.Alpha() + 1u) * uint32_t(level & 0xFF)) >> 8) << 24));
}

/// A vertical strip of square frames of side w, frame k filled with a colour of its own.
YBitmap Strip(int32_t w, int32_t frames)
{
    // Red and green name the frame, blue names the place inside it. Blue repeats every 7 pixels,
    // which does not divide the widths used here, so a frame shifted by a column or a row no
    // longer matches: at width 4 the first row starts 0, 30, 60, 90 and the second 120, 150, 180,
    // 0.
    YBitmap strip(YSize{w, w * frames});
    for (int32_t k = 0; k < frames; ++k)
        for (int32_t i = 0; i < w * w; ++i)
            strip.GetPixels()[k * w * w + i] = Rgba(uint8_t(20 * k + 10), uint8_t(200 - 15 * k), uint8_t(i % 7 * 30));
    return strip;
}

// The colour Strip gives to pixel i of frame k, counted row by row from the frame's top left. The
// formula stands in both places and has to be changed in both.
YColor FrameColour(int32_t k, int32_t i)
{
    return Rgba(uint8_t(20 * k + 10), uint8_t(200 - 15 * k), uint8_t(i % 7 * 30));
}

// Writes a picture for viewing by eye, only when the environment variable names a folder; the
// outcome of a test does not depend on it.
void SaveArtefact(const YBitmap& picture, const char* name)
{
    const char* const folder = std::getenv("BRV_TEST_ARTEFACTS");
    if (folder == nullptr)
        return;
    YFile::CreatePath(YString(folder));
    picture.SavePNG(YFile::JoinPath(YString(folder), YString(name)));
}

class TexturedStatePaintTest : public FontTest
{
protected:
    // The images list is read but not emptied, so a second Load within one test offers the same
    // pictures to the new document.
    YDocumentStyle& Load(const std::string& root, const std::string& elements)
    {
        document = std::make_unique<YStyleDocument>(StyleXML(root, elements));
        for (auto& [name, image] : images)
            document->AddImage(name, image);
        style = std::make_unique<YDocumentStyle>(*document);
        style->Initialize(nullptr);
        return *style;
    }
    // The node must exist in the loaded document, since the lookup is dereferenced at once. Every
    // call makes a new element with its own allocation, so references from earlier calls stay
    // valid.
    YTexturedElement& Read(const char* name, int32_t force = 0)
    {
        elements.push_back(std::make_unique<YTexturedElement>());
        elements.back()->Read(*style->GetResources().FindSubItem(YString(name).Ref()), *style, force);
        return *elements.back();
    }
    /// A target of the size filled with opaque dark grey.
    YBitmap& Target(int32_t w, int32_t h)
    {
        // The returned reference is always the same member, so a drawer made earlier in the test
        // points at the newly sized and cleared bitmap as well.
        target.SetSize(YSize{w, h});
        target.Fill(Rgba(30, 30, 30));
        return target;
    }
    // The coordinates must lie inside the current target; the index is computed without a check.
    YColor At(int32_t x, int32_t y) const { return target.GetPixels()[y * target.GetWidth() + x]; }

    // The name of each pair is what the image id in the XML refers to.
    std::vector<std::pair<std::string, YBitmap>> images;
    std::unique_ptr<YStyleDocument> document;
    std::unique_ptr<YDocumentStyle> style;
    std::vector<std::unique_ptr<YTexturedElement>> elements;
    YBitmap target;
};

} // namespace

TEST_F(TexturedStatePaintTest, TheStateFollowsTheControlFlagsAndTheAlphaFollowsTheFlagsAlone)
{
    // Three elements for three cases: one with a child for every state, one with the alphas but no
    // state children, and one with only focused and clicked children.
    Load("", R"(
      <all normalalpha="10" Focusedalpha="20" HLalpha="30" FocusedHLalpha="40" Clickedalpha="50" ClickedHLalpha="60"
           Disabledalpha="70">
        <normal/><focused/><hl/><focusedhl/><clicked/><clickedhl/><disabled/>
      </all>
      <plain normalalpha="10" Focusedalpha="20" HLalpha="30" FocusedHLalpha="40" Clickedalpha="50" ClickedHLalpha="60"
             Disabledalpha="70"/>
      <some><focused/><clicked/></some>)");
    const YTexturedElement& all = Read("all");
    const YTexturedElement& plain = Read("plain");
    const YTexturedElement& some = Read("some");
    using E = YTexturedElement;
    // Expected state for each of the three elements and the alpha for the flags. A state without a
    // child falls back to a simpler one: for 1 | 4 | 8 the full element gives pressed and
    // highlighted, "some" gives pressed and "plain" gives normal. Without flag 1 the other flags
    // no longer count.
    struct Case
    {
        uint8_t flags;
        int32_t all, plain, some;
        uint8_t alpha;
    };
    // Flags: 1 enabled, 2 focused, 4 highlighted, 8 pressed.
    const Case cases[] = {
        {0, E::kDisabled, E::kNormal, E::kNormal, 70},
        {2 | 4 | 8, E::kDisabled, E::kNormal, E::kNormal, 70},
        {1, E::kNormal, E::kNormal, E::kNormal, 10},
        {1 | 2, E::kFocused, E::kNormal, E::kFocused, 20},
        {1 | 4, E::kHighlighted, E::kNormal, E::kNormal, 30},
        {1 | 2 | 4, E::kFocusedHighlighted, E::kNormal, E::kFocused, 40},
        {1 | 8, E::kPressed, E::kNormal, E::kPressed, 50},
        {1 | 4 | 8, E::kPressedHighlighted, E::kNormal, E::kPressed, 60},
        {1 | 2 | 8, E::kPressed, E::kNormal, E::kPressed, 50},
        {1 | 2 | 4 | 8, E::kPressedHighlighted, E::kNormal, E::kPressed, 60},
    };
    for (const Case& c : cases)
    {
        uint8_t alpha = 0;
        EXPECT_EQ(all.ChooseState(c.flags, alpha), c.all) << int(c.flags);
        EXPECT_EQ(alpha, c.alpha);
        // The chosen state differs from the full element's, but the alpha must not: it is looked
        // up by the flags before any fallback shows.
        EXPECT_EQ(plain.ChooseState(c.flags, alpha), c.plain) << int(c.flags);
        EXPECT_EQ(alpha, c.alpha);
        // This element declares no alphas, so only its state is compared.
        uint8_t ignored = 0;
        EXPECT_EQ(some.ChooseState(c.flags, ignored), c.some) << int(c.flags);
    }
}

TEST_F(TexturedStatePaintTest, ImagesAreChosenBySizeAndLaidOutPixelForPixel)
{
    // Two flat colours make it plain which image was taken, whatever stretching was applied to it.
    YBitmap wide(YSize{6, 3}), narrow(YSize{3, 3});
    wide.Fill(Rgba(200, 40, 40));
    narrow.Fill(Rgba(40, 40, 200));
    images.emplace_back("wide", wide);
    images.emplace_back("narrow", narrow);
    Load("", R"(<value><normal><image id="wide" minw="6"/><image id="narrow"/></normal></value>
                <half alpha="127"><normal><image id="wide"/></normal></half>)");
    YTexturedElement& element = Read("value");
    YDrawerToYBitmap drawer(&Target(10, 5));
    // A 6-pixel rectangle takes the first image, a 5-pixel one the second (stretched).
    element.Paint(drawer, nullptr, YRect{2, 1, 7, 3}, 1, 1);
    EXPECT_EQ(Rgb(At(2, 1)), 0xC82828u);
    EXPECT_EQ(Rgb(At(7, 3)), 0xC82828u);
    // The rectangle ends at column 7 inclusive, so column 8 must still show the background.
    EXPECT_EQ(Rgb(At(8, 1)), 0x1E1E1Eu);
    // Painted over the first result without clearing: pixel (4, 2) was red before and has to be
    // blue now.
    element.Paint(drawer, nullptr, YRect{0, 0, 4, 2}, 1, 1);
    EXPECT_EQ(Rgb(At(0, 0)), 0x2828C8u);
    EXPECT_EQ(Rgb(At(4, 2)), 0x2828C8u);

    // The image alpha is (state alpha x ("alpha" + 1)) >> 8: 128 over the grey here.
    YTexturedElement& half = Read("half");
    YDrawerToYBitmap second(&Target(6, 3));
    half.Paint(second, nullptr, YRect{0, 0, 5, 2}, 1, 1);
    // Gives 127, so red becomes (30 x 128 + 200 x 127) >> 8 = 114 and green (30 x 128 + 40 x 127)
    // >> 8 = 34. The checks allow one step either way for rounding in the blend.
    const uint32_t a = (255u * 128) >> 8;
    const auto mix = [a](uint32_t d, uint32_t s) { return (d * (255 - a) + s * a) >> 8; };
    const YColor p = At(3, 1);
    EXPECT_NEAR(p.Red(), mix(30, 200), 1);
    EXPECT_NEAR(p.Green(), mix(30, 40), 1);
}

TEST_F(TexturedStatePaintTest, ValueStripsShowTheFrameOfTheValue)
{
    images.emplace_back("strip", Strip(4, 10));
    Load("", R"(<knob><normal><image id="strip"/></normal></knob>)");
    YTexturedElement& element = Read("knob");
    double value = 0.0;
    // The state keeps the address and reads the value at each Paint, so the loop below only
    // changes the variable. The variable has to outlive the painting.
    element.states[0].valueLink = &value;
    struct Case
    {
        double value;
        int32_t frame;
    };
    // Frame (frames - 1) x value, to the nearest (4.5 to the even 4).
    const Case cases[] = {{0.0, 0}, {1.0, 9}, {0.5, 4}, {0.62, 6}, {0.05, 0}, {0.06, 1}};
    // The values close to a half step show the rounding: 0.05 x 9 = 0.45 stays at frame 0, 0.06 x
    // 9 = 0.54 moves on to frame 1, and 0.62 x 9 = 5.58 gives 6.
    for (const Case& c : cases)
    {
        value = c.value;
        YDrawerToYBitmap drawer(&Target(4, 4));
        element.Paint(drawer, nullptr, YRect{0, 0, 3, 3}, 1, 1);
        // The target is as large as one frame, so every pixel is compared and a frame cut at the
        // wrong row would show.
        for (int32_t i = 0; i < 16; ++i)
            EXPECT_EQ(Rgb(At(i % 4, i / 4)), Rgb(FrameColour(c.frame, i))) << c.value << " " << i;
    }
}

TEST_F(TexturedStatePaintTest, ArcsTurnedImagesAndCentredImages)
{
    // Red on the left, blue on the right, so a half turn or a shift can be seen from one pixel on
    // each side.
    YBitmap halves(YSize{20, 20});
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x)
            halves.GetPixels()[y * 20 + x] = x < 10 ? Rgba(250, 0, 0) : Rgba(0, 0, 250);
    images.emplace_back("halves", halves);
    images.emplace_back("strip", Strip(20, 1));
    Load("", R"(<turn><normal><image id="halves"/></normal></turn><arc><normal><image id="strip"/></normal></arc>
                <mark><normal><image id="halves"/></normal></mark>)");
    YTexturedElement& turn = Read("turn");
    // Shared by the turned image and the arc below, which both hold its address; the later change
    // to 1.0 therefore reaches the arc without linking it again.
    double value = 0.5;
    turn.states[0].valueLink = &value;
    turn.states[0].rotation = 1;
    YDrawerToYBitmap drawer(&Target(20, 20));
    // Half of the travel with no dead sector turns by -pi: the halves change sides.
    turn.Paint(drawer, nullptr, YRect{0, 0, 19, 19}, 1, 1);
    EXPECT_EQ(Rgb(At(3, 10)), 0x0000FAu);
    EXPECT_EQ(Rgb(At(16, 10)), 0xFA0000u);
    SaveArtefact(target, "textured-state-turned.png");

    YTexturedElement& arc = Read("arc");
    double origin = 0.0;
    arc.states[0].valueLink = &value;
    // The arc spans from the default position to the value, so an origin of 0 makes it start at
    // the beginning of the travel.
    arc.states[0].defaultLink = &origin;
    arc.states[0].arc = 1;
    YDrawerToYBitmap arcDrawer(&Target(20, 20));
    // From straight down clockwise to straight up: the left half of the frame.
    arc.Paint(arcDrawer, nullptr, YRect{0, 0, 19, 19}, 1, 1);
    EXPECT_EQ(Rgb(At(3, 10)), Rgb(FrameColour(0, 10 * 20 + 3)));
    // The part outside the arc is not painted at all and keeps the background.
    EXPECT_EQ(Rgb(At(16, 10)), 0x1E1E1Eu);
    SaveArtefact(target, "textured-state-arc.png");
    // The whole travel from 0 draws the whole frame.
    value = 1.0;
    YDrawerToYBitmap full(&Target(20, 20));
    arc.Paint(full, nullptr, YRect{0, 0, 19, 19}, 1, 1);
    // A stride of 37 samples eleven pixels spread over different rows and columns of the 20 x 20
    // frame, instead of comparing all 400.
    for (int32_t i = 0; i < 400; i += 37)
        EXPECT_EQ(Rgb(At(i % 20, i / 20)), Rgb(FrameColour(0, i))) << i;

    // Layout 0: centred at its own size, shrunk in proportion into a smaller rectangle.
    YTexturedElement& mark = Read("mark");
    YDrawerToYBitmap centred(&Target(30, 30));
    // The 20-pixel image leaves (30 - 20) / 2 = 5 columns on each side, so it covers columns 5 to
    // 24; the four samples sit on both sides of those edges.
    mark.Paint(centred, nullptr, YRect{0, 0, 29, 29}, 1, 0);
    EXPECT_EQ(Rgb(At(4, 15)), 0x1E1E1Eu);
    EXPECT_EQ(Rgb(At(5, 15)), 0xFA0000u);
    EXPECT_EQ(Rgb(At(24, 15)), 0x0000FAu);
    EXPECT_EQ(Rgb(At(25, 15)), 0x1E1E1Eu);
    YDrawerToYBitmap shrunk(&Target(30, 10));
    // The height of 10 sets the factor to one half, so the picture is 10 wide and covers columns
    // 10 to 19. The samples at 11 and 18 keep away from the seam in the middle, where filtering
    // may mix red and blue.
    mark.Paint(shrunk, nullptr, YRect{0, 0, 29, 9}, 1, 0);
    // Halved by filtering: the colours stay within a few steps of the picture's.
    EXPECT_EQ(Rgb(At(9, 5)), 0x1E1E1Eu);
    EXPECT_GE(At(11, 5).Red(), 240);
    EXPECT_LE(At(11, 5).Blue(), 10);
    EXPECT_GE(At(18, 5).Blue(), 240);
    EXPECT_LE(At(18, 5).Red(), 10);
    EXPECT_EQ(Rgb(At(20, 5)), 0x1E1E1Eu);
}

TEST_F(TexturedStatePaintTest, ShapesFillTheirInsetRectangleWithTheGradientsFarColour)
{
    Load("", R"(<flat color="C86432" gradient="0" cornertype="Normal" rectangleborderx="2" rectanglebordery="1"
                      rectangleofsx="1"/>
                <light color="C86432" gradienttype="Vertical" cornertype="Normal"/>
                <dark color="000000" gradienttype="Vertical" cornertype="Normal"/>
                <both color="00000000" rectanglecolor="FFFFFF" cornertype="Normal"/>)");
    YDrawerToYBitmap drawer(&Target(12, 8));
    Read("flat").Paint(drawer, nullptr, YRect{0, 0, 11, 7}, 1, 1);
    // Inset by 2 and 1, moved right by 1: columns 3..10, rows 1..6.
    EXPECT_EQ(Rgb(At(2, 3)), 0x1E1E1Eu);
    // The near and far corners of the filled area have the same colour, because "gradient" is 0
    // here.
    EXPECT_EQ(Rgb(At(3, 3)), 0xC86432u);
    EXPECT_EQ(Rgb(At(10, 6)), 0xC86432u);
    EXPECT_EQ(Rgb(At(11, 3)), 0x1E1E1Eu);
    EXPECT_EQ(Rgb(At(5, 0)), 0x1E1E1Eu);
    EXPECT_EQ(Rgb(At(5, 7)), 0x1E1E1Eu);

    // A light fill darkens toward the far side by "gradient" (16): largest channel 200 gives 184.
    YDrawerToYBitmap light(&Target(4, 8));
    Read("light").Paint(light, nullptr, YRect{0, 0, 3, 7}, 1, 1);
    EXPECT_EQ(Rgb(At(1, 0)), 0xC86432u);
    // All channels shrink by the same ratio, which keeps the hue: 200, 100 and 50 become 184, 92
    // and 46, or 0xB85C2E.
    EXPECT_EQ(Rgb(At(1, 7)), uint32_t(200 * 184 / 200) << 16 | uint32_t(100 * 184 / 200) << 8 | uint32_t(50 * 184 / 200));
    // A black fill lightens to grey 16.
    YDrawerToYBitmap dark(&Target(4, 8));
    Read("dark").Paint(dark, nullptr, YRect{0, 0, 3, 7}, 1, 1);
    EXPECT_EQ(Rgb(At(1, 0)), 0u);
    EXPECT_EQ(Rgb(At(1, 7)), 0x101010u);
    // Insets, widths and corners at the ends of the int32 range paint within the target.
    Load("", R"(<wild color="FFFFFF" rectangleborderx="-2147483648" rectanglebordery="2147483647" rectangleofsx="-2147483648"
                      linewidth="2147483647" cornersize="2147483647" gradient="-2147483648"/>
                <dark color="000000" gradienttype="Vertical" cornertype="Normal"/>
                <both color="00000000" rectanglecolor="FFFFFF" cornertype="Normal"/>)");
    YDrawerToYBitmap wild(&Target(6, 6));
    // No pixel is compared afterwards; the test is that extreme values can be read and painted
    // without trouble.
    Read("wild").Paint(wild, nullptr, YRect{0, 0, 5, 5}, 1, 1);
    // Only the outline.
    YDrawerToYBitmap outline(&Target(6, 6));
    // The fill colour has an alpha of zero, so the interior keeps the background and just the
    // rectangle colour shows, along the edge.
    Read("both").Paint(outline, nullptr, YRect{0, 0, 5, 5}, 1, 1);
    EXPECT_EQ(Rgb(At(0, 3)), 0xFFFFFFu);
    EXPECT_EQ(Rgb(At(3, 3)), 0x1E1E1Eu);
}

TEST_F(TexturedStatePaintTest, ControlColoursAreFollowedThroughTheColourisedImageCache)
{
    YBitmap grey(YSize{4, 4});
    for (int32_t i = 0; i < 16; ++i)
        grey.GetPixels()[i] = Rgba(uint8_t(60 + i * 10), uint8_t(60 + i * 10), uint8_t(60 + i * 9));
    images.emplace_back("grey", grey);
    // The by-colorize levels and the second saturation switch are read per state, not inherited.
    Load("", R"(<follow color="808080" gradient="0"><normal changecolorbycolorize="200" colorizewithsaturation="1"
                        colorizewithsaturation2="1"><image id="grey"/></normal></follow>)");
    YTexturedElement& element = Read("follow");
    // Refers to the image inside the element, so the cache count below is that of the very image
    // that Paint uses.
    YTexturedImage& image = *element.states[0].images[0];
    YControl control;
    const YColor colorize = Rgba(250, 120, 10, 255);
    control.SetColorize(colorize);
    YDrawerToYBitmap drawer(&Target(4, 4));
    element.Paint(drawer, &control, YRect{0, 0, 3, 3}, 1, 1);
    // The image is colourised at ((alpha + 1) x 200) >> 8 with the colorize saturation flag (off
    // here: "colorizewithsaturation2" turns it over), brightness on, algorithm 0; then the fill
    // follows the same colour over it.
    YColor fill = Rgba(128, 128, 128);
    // The same call as for the image. With full alpha the strength is (256 x 200) >> 8 = 200, and
    // the saturation argument is false because the second switch cancels the first.
    fill.Colorize(Strength(colorize, 200), false, true, 0);
    for (int32_t i = 0; i < 16; i += 5)
    {
        YColor expected = grey.GetPixels()[i];
        expected.Colorize(Strength(colorize, 200), false, true, 0);
        // The target cannot show the image, since the fill lies over it, so the colourised copy is
        // fetched directly. It is asked for with the same colour and level that Paint used, which
        // finds the stored copy instead of adding one, as the count of 1 after the loop confirms.
        EXPECT_EQ(Rgb(image.GetColorized(colorize, 200, element.states[0].layout.colorizing).GetPixels()[i]),
                  Rgb(expected));
        EXPECT_EQ(Rgb(At(i % 4, i / 4)), Rgb(fill)) << i;
    }
    EXPECT_EQ(image.GetCacheCount(), 1);
    // Painting again in the same colour must reuse the copy.
    element.Paint(drawer, &control, YRect{0, 0, 3, 3}, 1, 1);
    EXPECT_EQ(image.GetCacheCount(), 1);
    // Colours without alpha colourise nothing; many colours keep 32 copies and the newest.
    control.SetColorize(YColor(0x00FF0000));
    element.Paint(drawer, &control, YRect{0, 0, 3, 3}, 1, 1);
    EXPECT_EQ(image.GetCacheCount(), 1);
    // Red runs from 0 to 234 in steps of 6 without wrapping, so these are 40 different colours,
    // more than the cache keeps.
    for (int32_t i = 0; i < 40; ++i)
    {
        control.SetColorize(Rgba(uint8_t(i * 6), 50, 200));
        element.Paint(drawer, &control, YRect{0, 0, 3, 3}, 1, 1);
    }
    EXPECT_EQ(image.GetCacheCount(), 33);
    // The image itself stays as it was read.
    EXPECT_EQ(image.bitmap.GetPixels()[5], grey.GetPixels()[5]);
}

TEST_F(TexturedStatePaintTest, AutomaticInversionComparesTheFillsBrightnessWithTheLimit)
{
    // The first two fills lie one step apart, 127 and 128, on either side of the limit. The others
    // carry an explicit inversion setting that has to win over their brightness.
    Load("AutoColorInvertPhysical=\"0\"", R"(<dim color="7F7F7F"/><lit color="808080"/><on color="000000" inversion="Inverted"/>
        <off color="FFFFFF" inversion="Not inverted"/><parent inversion="By the parent"/>)");
    YControl root;
    root.SetStyle(style.get());
    // Created under the root so that it has a parent whose inversion it can follow.
    YControl child(&root, YString("child"));
    struct Case
    {
        const char* element;
        bool parentInverted;
        bool inverted;
    };
    // "on" is black and still inverted; "off" is white under an inverted parent and still is not.
    // Only "parent" changes with the parent's flag.
    const Case cases[] = {{"dim", false, false}, {"lit", false, true}, {"on", false, true},
                          {"off", true, false},  {"parent", true, true}, {"parent", false, false}};
    for (const Case& c : cases)
    {
        root.SetInvertedColors(c.parentInverted);
        // Starts from the opposite of the expected result, so the check passes only if
        // ApplyInversion really writes the flag, also when the answer is false.
        child.SetInvertedColors(!c.inverted);
        Read(c.element).states[0].ApplyInversion(child);
        EXPECT_EQ(child.HasInvertedColors(), c.inverted) << c.element;
    }
    root.SetStyle(nullptr);
}

TEST_F(TexturedStatePaintTest, TransposedElementsAreTurnedAQuarterClockwise)
{
    YBitmap image(YSize{3, 2});
    // Red is 40 times the pixel index, so all six pixels differ and each can be traced to its new
    // place.
    for (int32_t i = 0; i < 6; ++i)
        image.GetPixels()[i] = Rgba(uint8_t(i * 40), 0, 0);
    images.emplace_back("bar", image);
    Load("", R"(<tracker borderx="5" bordery="1" contentoffsetx="3" deflayoutbordery="4">
          <normal width="30" height="8" minw="9" minh="2" hfill="Pattern" rectangleborderx="2" rectangleofsy="1">
            <image id="bar" hcorner="1" minw="4" hfill="HPattern"/></normal></tracker>)");
    YTexturedElement& element = Read("tracker");
    element.Transpose();
    const YTexturedState& s = element.states[0];
    // Everything that belongs to one axis moves to the other: the document's 30 x 8 becomes 8 x
    // 30, and the minimal sizes follow in the same way.
    EXPECT_EQ(s.shape.width, 8);
    EXPECT_EQ(s.shape.height, 30);
    EXPECT_EQ(s.layout.minWidth, 2);
    EXPECT_EQ(s.layout.minHeight, 9);
    // The horizontal pattern fill is now the vertical one, and the horizontal fill receives the 0
    // that the vertical one had.
    EXPECT_EQ(s.layout.vFill, 3);
    EXPECT_EQ(s.layout.hFill, 0);
    EXPECT_EQ(s.shape.rectangleBorderY, 2);
    EXPECT_EQ(s.shape.rectangleOffsetX, 1);
    // The element's own borders and offsets are swapped along with those of its states.
    EXPECT_EQ(element.borderX, 1);
    EXPECT_EQ(element.borderY, 5);
    EXPECT_EQ(element.contentOffsetY, 3);
    EXPECT_EQ(element.defaultLayoutBorderX, 4);
    const YTexturedImage& turned = *s.images[0];
    EXPECT_EQ(turned.layout.vCorner, 1);
    EXPECT_EQ(turned.layout.minHeight, 4);
    EXPECT_EQ(turned.layout.vFill, 1);
    // The loop below computes indices from a 2 x 3 bitmap, so a wrong size has to stop the test
    // here. For example, the source pixel at column 2, row 1 (index 5) lands at column 0, row 2,
    // which is index 4.
    ASSERT_EQ(turned.bitmap.GetWidth(), 2);
    ASSERT_EQ(turned.bitmap.GetHeight(), 3);
    // The pixel at column x, row y of an image of height h moves to column h - 1 - y, row x.
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(turned.bitmap.GetPixels()[x * 2 + (2 - 1 - y)], image.GetPixels()[y * 3 + x]);
}
