/*
 * Parses one element whose attributes cover the accepted spellings, then reads each by name
 * through the colour and point readers and compares the result, with the integer parser checked
 * directly at the end.
 */
#include "gui/shared/description/YDescriptionAttributes.h"

#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
YColor Rgba(int r, int g, int b, int a)
{
    return YColor::FromRGBA(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a));
}

// Colours and points of an element: six digits opaque, eight with their alpha last, an empty text
// opaque black, an absent attribute the default; points by comma, else semicolon.
TEST(YDescriptionAttributes, ColoursAndPointsOfAnElement)
{
    std::string text = R"(<control six="00FF00" eight="00FF0080" empty="" comma="3,4" semi="-2;9" one="7"/>)";
    YMemoryStream stream;
    stream.Attach(text.data(), static_cast<int64_t>(text.size()));
    YXMLNode root;
    root.LoadXML(stream);
    // Accepts the element either as the loaded node itself or as its child.
    YXMLNode& element = root.GetName() == "control" ? root : *root.FindSubItem(YString::FromLiteral("control"));
    const YColor fallback = Rgba(1, 2, 3, 4);
    struct ColourCase
    {
        const char* name;
        // The alpha digits 80 are hexadecimal, hence 128.
        YColor want;
    } colours[] = {{"six", Rgba(0, 255, 0, 255)}, {"eight", Rgba(0, 255, 0, 128)}, {"empty", Rgba(0, 0, 0, 255)},
                   {"absent", fallback}};
    for (const ColourCase& c : colours)
    {
        YColor out;
        EXPECT_EQ(ReadColorAttribute(element, out, c.name, fallback), c.want) << c.name;
    }
    struct PointCase
    {
        const char* name;
        // "one" gives no y, which reads as 0 and not as the default's 6; the default applies only
        // when the whole attribute is absent.
        int x, y;
    } points[] = {{"comma", 3, 4}, {"semi", -2, 9}, {"one", 7, 0}, {"absent", 5, 6}};
    for (const PointCase& c : points)
    {
        YPoint out;
        ReadPointAttribute(element, out, c.name, YPoint{5, 6});
        EXPECT_EQ(out.x, c.x) << c.name;
        EXPECT_EQ(out.y, c.y) << c.name;
    }
    // Parsing stops at the first character that is no digit; without leading digits the result is
    // 0.
    EXPECT_EQ(LeadingInt32(YString("-12x")), -12);
    EXPECT_EQ(LeadingInt32(YString("x")), 0);
}
} // namespace
