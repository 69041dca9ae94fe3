/*
 * Checks how colorizing settings are read from XML attributes and how they then tint a colour. The
 * first test fills a node, reads it into a record under a name prefix with a second record as the
 * source of defaults, and compares the fields, including those derived from others. The second
 * test sets the fields by hand, with no reading, and compares the results with the same Colorize
 * calls written out in order. Strength supplies the weights for those expected colours.
 */
#include "gui/styles/textured/YTexturedColorizing.h"

#include "runtime/xml/YXMLNode.h"
#include "tests/gui/detail/YTableStyle.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace
{

void Set(YXMLNode& node, std::initializer_list<std::pair<const char*, const char*>> attributes)
{
    for (const auto& [key, value] : attributes)
        node.SetAttribute(YHashedName(YString(key)), YVariant(YString(value)));
}

// Keeps the red, green and blue of the colour and puts the weight into its alpha. A colour of
// alpha 128 at level 128 gives 129 x 128 >> 8 = 64, and level 0 gives alpha 0.
YColor Strength(YColor c, int32_t level)
{
    return YColor((c.Value() & 0xFFFFFF) | ((((c.Alpha() + 1u) * uint32_t(level)) >> 8) << 24));
}

} // namespace

TEST(YTexturedColorizingTest, ReadsPrefixedLevelsAndDerivesTheByColorizeLevels)
{
    struct Case
    {
        // An initializer_list does not own its elements. The lists in the table live as long as
        // "cases" because each Case is initialised in place there; a Case copied out of it would
        // not keep them alive.
        std::initializer_list<std::pair<const char*, const char*>> attributes;
        int32_t colorByColorize, rectangleByColorize;
        uint8_t saturation, colorizeSaturation;
        int32_t algorithm;
    };
    // A negative "bycolorize" value falls back to the levels (-5 beside a level of 90 gives 90),
    // while 17 wins over a level of 300. Algorithm names match in any letter case, and an unknown
    // or empty one gives 0.
    const Case cases[] = {
        {{}, 0, 0, 1, 1, 0},
        {{{"labelchangecolortomain2", "200"}}, 200, 0, 1, 1, 0},
        {{{"labelchangecolortomain4", "255"}}, 0, 0, 1, 1, 0},
        {{{"labelchangecolortomain1", "90"}, {"labelchangecolorbycolorize", "-5"}}, 90, 0, 1, 1, 0},
        {{{"labelchangerectcolortomain0", "300"}, {"labelchangerectcolorbycolorize", "17"}}, 0, 17, 1, 1, 0},
        {{{"labelcolorizewithsaturation", "1"}, {"labelcolorizewithsaturation2", "1"}}, 0, 0, 1, 0, 0},
        {{{"labelcolorizewithsaturation", "0"}, {"labelcolorizewithsaturation2", "2"}}, 0, 0, 0, 1, 0},
        {{{"labelcolorizationalgorithm", "lINEAR bRIGHTNESS"}}, 0, 0, 1, 1, 1},
        {{{"labelcolorizationalgorithm", "Brightness only saturated"}}, 0, 0, 1, 1, 2},
        {{{"labelcolorizationalgorithm", "Full brightness"}}, 0, 0, 1, 1, 0},
        {{{"labelcolorizationalgorithm", ""}}, 0, 0, 1, 1, 0},
        {{{"labelcolorizationalgorithm", "Sepia"}}, 0, 0, 1, 1, 0},
        // Unprefixed names are not read under a prefix.
        {{{"changecolortomain2", "200"}}, 0, 0, 1, 1, 0},
    };
    for (const Case& c : cases)
    {
        YXMLNode node;
        Set(node, c.attributes);
        YTexturedColorizing defaults;
        YTexturedColorizing record;
        record.Read(node, defaults, "label");
        EXPECT_EQ(record.colorByColorize, c.colorByColorize);
        EXPECT_EQ(record.rectangleByColorize, c.rectangleByColorize);
        EXPECT_EQ(record.saturation, c.saturation);
        EXPECT_EQ(record.colorizeSaturation, c.colorizeSaturation);
        EXPECT_EQ(record.algorithm, c.algorithm);
    }
    // Levels keep their low byte; absent ones come from the defaults.
    YXMLNode node;
    Set(node, {{"changerectcolortomain0", "300"}, {"changecolortomain3", "7"}});
    YTexturedColorizing defaults;
    // The 44 is also what 300 & 0xFF gives below, but it gets there by another route: from the
    // defaults, not from the node.
    defaults.colorLevels[1] = 44;
    defaults.algorithm = 2;
    defaults.brightness = 0;
    YTexturedColorizing record;
    record.Read(node, defaults, "");
    EXPECT_EQ(record.rectangleLevels[0], 300 & 0xFF);
    EXPECT_EQ(record.colorLevels[1], 44);
    EXPECT_EQ(record.colorLevels[3], 7);
    // The derived level is worked out after the defaults are merged in: it takes the inherited 44,
    // not the 7 that the node itself holds.
    EXPECT_EQ(record.colorByColorize, 44);
    EXPECT_EQ(record.rectangleByColorize, 300 & 0xFF);
    EXPECT_EQ(record.algorithm, 2);
    EXPECT_EQ(record.brightness, 0);
}

TEST(YTexturedColorizingTest, MainColoursActInTurnAndTheColorizeColourReplacesThem)
{
    YTableStyle style(1.0);
    // The second colour is half transparent, so its own alpha has to weaken the level as well.
    const YColor main[5] = {YColor::FromRGBA(200, 30, 30, 255), YColor::FromRGBA(30, 200, 30, 128),
                            YColor::FromRGBA(30, 30, 200, 255), YColor::FromRGBA(90, 90, 10, 255),
                            YColor::FromRGBA(0, 250, 250, 255)};
    for (int32_t i = 0; i < 5; ++i)
        style.SetMainColor(i, main[i]);
    YTexturedColorizing record;
    record.colorLevels[0] = 255;
    record.colorLevels[1] = 128;
    record.colorLevels[4] = 60;
    record.rectangleLevels[2] = 255;
    record.algorithm = 1;
    record.colorByColorize = 100;
    const YColor start = YColor::FromRGBA(120, 160, 40, 77);

    // The order matters, as each call works on the result of the one before: indices 0, 1, 4, with
    // the unset levels 2 and 3 adding nothing.
    YColor expected = start;
    expected.Colorize(Strength(main[0], 255), true, true, 1);
    expected.Colorize(Strength(main[1], 128), true, true, 1);
    expected.Colorize(Strength(main[4], 60), true, true, 1);
    EXPECT_EQ(record.ApplyMainColors(start, style, false), expected);
    // The alpha of a main colour is only a weight; the colour being tinted keeps its own.
    EXPECT_EQ(record.ApplyMainColors(start, style, false).Alpha(), 77);
    // Full strength of an opaque colour is 255, a weight of 128 gives 128.
    EXPECT_EQ(Strength(main[0], 255).Alpha(), 255);
    EXPECT_EQ(Strength(main[0], 128).Alpha(), 128);
    YColor rectangle = start;
    rectangle.Colorize(main[2], true, true, 1);
    EXPECT_EQ(record.ApplyMainColors(start, style, true), rectangle);

    // The control's colour: once, at (alpha + 1) x level >> 8; alpha 0 changes nothing.
    const YColor colorize = YColor::FromRGBA(250, 120, 0, 200);
    YColor followed = start;
    EXPECT_TRUE(record.ApplyColorize(followed, colorize, false));
    YColor once = start;
    // The weight here is 201 x 100 >> 8 = 78.
    once.Colorize(Strength(colorize, 100), true, true, 1);
    EXPECT_EQ(followed, once);
    YColor kept = start;
    EXPECT_FALSE(record.ApplyColorize(kept, YColor(0x00FF0000), false));
    // The last argument selects the rectangle level, which this record leaves unset, so nothing is
    // applied.
    EXPECT_FALSE(record.ApplyColorize(kept, colorize, true));
    EXPECT_EQ(kept, start);
}
