// The drawing grammar of the build steps' pictures (see the header): shapes rasterised one by one
// with the project's software drawer and laid over the picture with their coverage.
#include "tools/drawing/YPictureDrawing.h"

#include "foundation/core/YException.h"
#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/drawer/YPen.h"
#include "runtime/xml/YXMLNode.h"
#include "tools/drawing/YBuildStep.h"

#include <cmath>
#include <cstring>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using YBuildStep::Failure;
using YBuildStep::Narrow;

YHashedName Key(const char* name)
{
    return YHashedName::FromLiteral(name);
}

int32_t Int(YXMLNode& node, const char* name)
{
    return node.GetRequiredAttribute(Key(name)).GetInt();
}

// The text is read as eight hex digits, red first and alpha last, so "FF000080" gives red 255 and
// alpha 128. With six digits everything moves down a byte: "FF0000" becomes red 0, green 255, blue
// 0 and alpha 0, and Lay then leaves the picture unchanged.
YColor ColourOf(const std::string& text)
{
    const uint32_t v = static_cast<uint32_t>(std::stoul(text, nullptr, 16));
    return YColor::FromRGBA(uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v));
}

YColor Colour(YXMLNode& node)
{
    return ColourOf(Narrow(node.GetRequiredAttribute(Key("colour")).GetString()));
}

// The drawer blends onto a picture's colours and keeps its alpha, so every shape is rasterised
// apart: drawn in white on opaque black, its brightness is its coverage, and its colour is laid
// over the picture with that coverage by the straight-alpha "over" rule.
class Canvas
{
public:
    Canvas(int32_t width, int32_t height) : picture(YSize{width, height}), m_coverage(YSize{width, height})
    {
        picture.Fill(YColor(0));
    }
    /// A drawer on a cleared coverage picture; Lay then puts the shape's colour down.
    YDrawer& Begin()
    {
        // The whole coverage picture is reset to black, or the previous shape would still be there
        // and be laid down again in the next colour.
        m_coverage.Fill(YColor::FromRGBA(0, 0, 0, 255));
        // The drawer is replaced on each call, so a reference returned by an earlier Begin is dead
        // once Begin runs again.
        m_drawer = std::make_unique<YDrawerToYBitmap>(&m_coverage);
        // The right and bottom edges of a YRect belong to it, hence the - 1; the same rule
        // explains the - 1 in the rectangles further down.
        m_drawer->SetClipRect(YRect{0, 0, m_coverage.GetWidth() - 1, m_coverage.GetHeight() - 1});
        return *m_drawer;
    }
    void Lay(YColor colour)
    {
        const int64_t count = int64_t{picture.GetWidth()} * picture.GetHeight();
        for (int64_t i = 0; i < count; ++i)
        {
            // Any channel would do, since the shape is white on black and the three are equal. A
            // colour with alpha 128 at coverage 128 gives 128 * 128 / 255 = 64.
            const uint32_t a = uint32_t{colour.Alpha()} * m_coverage.GetPixels()[i].Red() / 255;
            // Pixels the shape does not touch keep their value, and oa below is at least a, so the
            // division in mix never has a zero divisor.
            if (a == 0)
                continue;
            YColor& d = picture.GetPixels()[i];
            const uint32_t da = d.Alpha();
            // Opaque red at coverage 128 over opaque blue: a = 128, oa = 128 + 255 * 127 / 255 =
            // 255, red = 255 * 128 / 255 = 128 and blue = 127. Over an empty pixel da is 0, so oa
            // = a and the shape's colour goes in undiluted.
            const uint32_t oa = a + da * (255 - a) / 255;
            const auto mix = [&](uint32_t sc, uint32_t dc) {
                return static_cast<uint8_t>((sc * a + dc * da * (255 - a) / 255) / oa);
            };
            // The mixes read d's old channels; all of them are evaluated before the assignment
            // replaces the pixel.
            d = YColor::FromRGBA(mix(colour.Red(), d.Red()), mix(colour.Green(), d.Green()), mix(colour.Blue(), d.Blue()),
                                 static_cast<uint8_t>(oa));
        }
    }

    YBitmap picture;

private:
    YBitmap m_coverage;
    // Declared after m_coverage, whose address it was given, so that it is destroyed first.
    std::unique_ptr<YDrawerToYBitmap> m_drawer;
};

// A length of a shape, drawn k times larger.
int32_t At(YXMLNode& node, int32_t k, const char* name)
{
    return Int(node, name) * k;
}

// The numbers of a list attribute ("x1 y1 x2 y2 ..."), k times larger.
std::vector<double> Numbers(YXMLNode& node, const char* name, int32_t k)
{
    std::istringstream fields(Narrow(node.GetRequiredAttribute(Key(name)).GetString()));
    std::vector<double> out;
    // Reading ends at the first field that is not a number, without an error: "1,2" yields only 1.
    // The callers therefore check how many numbers they got. Fractions are kept, so "1.5 2" at k =
    // 4 gives 6 and 8.
    for (double v; fields >> v;)
        out.push_back(v * k);
    return out;
}

// A wide polyline with round joints and ends: a quadrilateral per segment, a disc per point.
void Stroke(YDrawer& drawer, const std::vector<double>& points, int32_t width, int32_t dy)
{
    if (points.size() < 4 || points.size() % 2 != 0 || width < 1)
        throw Failure("a stroke takes two points or more and a width");
    const YColor white = YColor::FromRGBA(255, 255, 255, 255);
    const double half = width / 2.0;
    // Points are stored as x, y pairs, so i steps by two and a segment needs i to i + 3. Writing
    // the bound as i + 3 < size keeps the unsigned arithmetic from wrapping.
    for (std::size_t i = 0; i + 3 < points.size(); i += 2)
    {
        const double x1 = points[i], y1 = points[i + 1] + dy, x2 = points[i + 2], y2 = points[i + 3] + dy;
        const double length = std::hypot(x2 - x1, y2 - y1);
        // Two equal points have no direction and would divide by zero below; the discs still mark
        // the spot.
        if (length <= 0.0)
            continue;
        // The segment's normal, scaled to half the width. For (0,0) to (10,0) at width 4 it is (0,
        // 2), so the corners are (0,2), (10,2), (10,-2) and (0,-2).
        const double nx = -(y2 - y1) / length * half, ny = (x2 - x1) / length * half;
        YDoublePointArray quad;
        quad.Add(YDoublePoint{x1 + nx, y1 + ny});
        quad.Add(YDoublePoint{x2 + nx, y2 + ny});
        quad.Add(YDoublePoint{x2 - nx, y2 - ny});
        quad.Add(YDoublePoint{x1 - nx, y1 - ny});
        drawer.FillPolygon(quad, white, 1, YPoint{});
    }
    // The discs overlap the quadrilaterals on the same coverage picture before it is laid once, so
    // a translucent colour does not get darker at the joints.
    for (std::size_t i = 0; i + 1 < points.size(); i += 2)
        drawer.FillCircle(YPoint{static_cast<int32_t>(std::lround(points[i])),
                                 static_cast<int32_t>(std::lround(points[i + 1])) + dy},
                          width / 2, white, 1);
}

// The block font of the "text" shape: 5 x 7 cells, one byte per row (bit 4 the left column).
struct Glyph
{
    char c;
    uint8_t rows[7];
};

// In 'T' the first row 0x1F sets all five columns and the others, 0x04, only the middle one. There
// are capitals, digits and four signs; a character outside the table makes Text fail, except the
// space, which it handles itself.
constexpr Glyph kGlyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'>', {0x10, 0x08, 0x04, 0x02, 0x04, 0x08, 0x10}}, {'<', {0x01, 0x02, 0x04, 0x08, 0x04, 0x02, 0x01}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}},
};

const Glyph* FindGlyph(char c)
{
    for (const Glyph& g : kGlyphs)
        if (g.c == c)
            return &g;
    return nullptr;
}

// A text in the block font, each cell a square of size pixels, one empty column between letters.
void Text(YDrawer& drawer, YXMLNode& shape, int32_t k, int32_t dy)
{
    const std::string text = Narrow(shape.GetRequiredAttribute(Key("text")).GetString());
    const int32_t size = At(shape, k, "size");
    if (size < 1)
        throw Failure("a text takes a cell size of 1 or more");
    const int32_t advance = 6 * size;
    int32_t x = At(shape, k, "x");
    // GetAttribute takes no name: it reads the attribute that the HasAttribute just before it
    // found, so the two must stay together in this order.
    if (shape.HasAttribute(Key("align")) && Narrow(shape.GetAttribute().GetString()) == "centre")
        x -= (static_cast<int32_t>(text.size()) * advance - size) / 2;
    const int32_t y = At(shape, k, "y") + dy;
    const YColor white = YColor::FromRGBA(255, 255, 255, 255);
    for (char c : text)
    {
        const Glyph* const g = FindGlyph(c);
        // A space has no glyph, so the row loop below is skipped and only the advance applies.
        // Narrow turns characters from 128 up into '?', which is not in the font and ends here
        // too.
        if (g == nullptr && c != ' ')
            throw Failure(std::string("the block font has no letter ") + c);
        for (int32_t row = 0; g != nullptr && row < 7; ++row)
            for (int32_t column = 0; column < 5; ++column)
            {
                // The mask starts at bit 4 for the left column and moves right to bit 0.
                if ((g->rows[row] & (0x10 >> column)) == 0)
                    continue;
                YRect cell{x + column * size, y + row * size, x + (column + 1) * size - 1, y + (row + 1) * size - 1};
                drawer.FillRectangle(cell, white, 1);
            }
        x += advance;
    }
}

// The shapes of one picture at k times its size, moved down by dy (a frame of a strip).
void DrawShapes(YXMLNode& picture, Canvas& canvas, int32_t dy, int32_t k, int32_t frame, int32_t frames)
{
    constexpr int32_t kBlend = 1;
    const YColor white = YColor::FromRGBA(255, 255, 255, 255);
    for (YXMLNode* shape = picture.GetFirstChild(); shape != nullptr; shape = shape->GetNextSibling())
    {
        const std::string kind = Narrow(shape->GetName());
        // A shape with a "frame" attribute appears in that frame alone, counted from 0; one
        // without it appears in all of them.
        if (shape->HasAttribute(Key("frame")) && shape->GetAttribute().GetInt() != frame)
            continue;
        YDrawer& drawer = canvas.Begin();
        if (kind == "disc")
            drawer.FillCircle(YPoint{At(*shape, k, "cx"), At(*shape, k, "cy") + dy}, At(*shape, k, "r"), white, kBlend);
        else if (kind == "ring")
            drawer.Circle(YPoint{At(*shape, k, "cx"), At(*shape, k, "cy") + dy}, At(*shape, k, "r"), white, kBlend);
        else if (kind == "rect")
        {
            const int32_t x = At(*shape, k, "x"), y = At(*shape, k, "y") + dy;
            YRect r{x, y, x + At(*shape, k, "w") - 1, y + At(*shape, k, "h") - 1};
            // The attribute is read as a required one, so a rectangle with square corners states a
            // radius of 0.
            const int32_t radius = At(*shape, k, "radius");
            if (radius > 0)
                drawer.FillRoundRectangle(r, radius, white, kBlend);
            else
                drawer.FillRectangle(r, white, kBlend);
        }
        else if (kind == "line")
            drawer.Line(YPoint{At(*shape, k, "x1"), At(*shape, k, "y1") + dy}, YPoint{At(*shape, k, "x2"), At(*shape, k, "y2") + dy},
                        YPen{white, 1, kBlend});
        else if (kind == "triangle")
        {
            const std::vector<double> p = Numbers(*shape, "points", k);
            if (p.size() != 6)
                throw Failure("a triangle takes three points");
            YDoublePointArray corners;
            for (std::size_t i = 0; i < 6; i += 2)
                corners.Add(YDoublePoint{p[i], p[i + 1] + dy});
            drawer.FillPolygon(corners, white, kBlend, YPoint{});
        }
        else if (kind == "stroke")
            Stroke(drawer, Numbers(*shape, "points", k), At(*shape, k, "width"), dy);
        else if (kind == "text")
            Text(drawer, *shape, k, dy);
        else if (kind == "level")
        {
            const int32_t x = At(*shape, k, "x"), y = At(*shape, k, "y") + dy;
            const int32_t w = At(*shape, k, "w"), h = At(*shape, k, "h");
            const std::string from = Narrow(shape->GetRequiredAttribute(Key("from")).GetString());
            const bool across = from == "left" || from == "right";
            const int32_t length = across ? w : h;
            // The fill grows evenly from nothing in frame 0 to the full length in the last: length
            // 40 in frame 2 of 5 gives 40 * 2 / 4 = 20. A single frame is drawn full, which also
            // avoids dividing by zero.
            const int32_t filled =
                frames > 1 ? static_cast<int32_t>(std::lround(double(length) * frame / (frames - 1))) : length;
            YRect r{x, y, x + w - 1, y + h - 1};
            // The side named in "from" stays put and the opposite one moves. With rows 0 to 39 and
            // filled = 20, top becomes 39 - 20 + 1 = 20, leaving rows 20 to 39.
            if (from == "bottom")
                r.top = r.bottom - filled + 1;
            else if (from == "top")
                r.bottom = r.top + filled - 1;
            else if (from == "left")
                r.right = r.left + filled - 1;
            else if (from == "right")
                r.left = r.right - filled + 1;
            else
                throw Failure("a level fills from the bottom, top, left or right");
            // At 0 the rectangle would be inside out, its top one below its bottom, so nothing is
            // drawn and Lay finds no coverage.
            if (filled > 0)
                drawer.FillRectangle(r, white, kBlend);
        }
        else
            throw Failure("unknown shape " + kind);
        // Shapes are laid in the order of the source, so a later one covers an earlier one.
        canvas.Lay(Colour(*shape));
    }
}

// A picture drawn k times larger brought to its size: each pixel the mean of its k x k block,
// colours weighted by their alpha.
YBitmap Reduced(const YBitmap& large, int32_t k)
{
    YBitmap out(YSize{large.GetWidth() / k, large.GetHeight() / k});
    for (int32_t y = 0; y < out.GetHeight(); ++y)
        for (int32_t x = 0; x < out.GetWidth(); ++x)
        {
            // With k at most 8 the largest sum is 64 * 255 * 255 = 4161600, well inside 32 bits.
            uint32_t r = 0, g = 0, b = 0, a = 0;
            for (int32_t j = 0; j < k; ++j)
                for (int32_t i = 0; i < k; ++i)
                {
                    const YColor c = large.GetPixels()[(y * k + j) * large.GetWidth() + x * k + i];
                    r += uint32_t{c.Red()} * c.Alpha();
                    g += uint32_t{c.Green()} * c.Alpha();
                    b += uint32_t{c.Blue()} * c.Alpha();
                    a += c.Alpha();
                }
            // Dividing by the summed alpha keeps edges from darkening: two opaque red and two
            // empty pixels at k = 2 give (130050 + 255) / 510 = 255 for red, and alpha (510 + 2) /
            // 4 = 128. A block with no alpha at all becomes 0 instead of dividing by zero.
            const auto channel = [a](uint32_t sum) { return static_cast<uint8_t>(a == 0 ? 0 : (sum + a / 2) / a); };
            out.GetPixels()[y * out.GetWidth() + x] = YColor::FromRGBA(
                channel(r), channel(g), channel(b), static_cast<uint8_t>((a + uint32_t(k * k) / 2) / uint32_t(k * k)));
        }
    return out;
}

// A picture drawn from its source: a strip of frames repeats the shapes per frame and turns the
// pointer over the knob's travel, from the lower left (value 0) over the top to the lower right.
} // namespace

YBitmap YPictureDrawing::Draw(YXMLNode& picture)
{
    const int32_t width = Int(picture, "width"), height = Int(picture, "height");
    const int32_t frames = picture.HasAttribute(Key("frames")) ? picture.GetAttribute().GetInt() : 1;
    const int32_t k = picture.HasAttribute(Key("oversample")) ? picture.GetAttribute().GetInt() : 1;
    if (k < 1 || k > 8 || (k > 1 && picture.HasAttribute(Key("pointer"))))
        throw Failure("oversample takes 1 to 8, without a pointer");
    if (k > 1)
    {
        // The canvas is k times larger both ways because DrawShapes multiplies each coordinate by
        // k; Reduced relies on these sizes being multiples of k.
        Canvas canvas(width * k, height * frames * k);
        DrawShapes(picture, canvas, 0, k, 0, 1);
        return Reduced(canvas.picture, k);
    }
    // Each frame is drawn on a canvas of its own size and copied into its place in the strip.
    YBitmap strip(YSize{width, height * frames});
    for (int32_t f = 0; f < frames; ++f)
    {
        // A canvas per frame cuts off whatever runs past the frame's edge, so it cannot spill into
        // the neighbouring frame; dy is 0 for the same reason.
        Canvas canvas(width, height);
        DrawShapes(picture, canvas, 0, 1, f, frames);
        if (picture.HasAttribute(Key("pointer")))
        {
            // "cx cy length width colour"
            std::istringstream fields(Narrow(picture.GetAttribute().GetString()));
            double cx, cy, length, thickness;
            std::string colour;
            fields >> cx >> cy >> length >> thickness >> colour;
            const double base = 0.7853981633974483;
            const double t = frames > 1 ? static_cast<double>(f) / (frames - 1) : 0.0;
            // With base a quarter of pi, u runs from -45 degrees at t = 0 through 90 at t = 0.5 to
            // 225 at t = 1, a sweep of 270. As y grows downwards and the end point is subtracted
            // from the centre, these point to the lower left, straight up and the lower right.
            const double u = base - 1.5707963267948966 + (6.283185307179586 - 2.0 * base) * t;
            const double ex = cx - std::cos(u) * length, ey = cy - std::sin(u) * length;
            YDrawer& drawer = canvas.Begin();
            // Parallel lines half a pixel apart leave no gaps at any angle; a thickness of 3 takes
            // seven, from -1.5 to 1.5. They share one coverage picture, so their overlaps do not
            // add up in the colour.
            for (double o = -thickness / 2.0; o <= thickness / 2.0; o += 0.5)
            {
                // Widened across the pointer's direction.
                const double nx = std::sin(u) * o, ny = -std::cos(u) * o;
                drawer.Line(YDoublePoint{cx + nx, cy + ny}, YDoublePoint{ex + nx, ey + ny},
                            YPen{YColor::FromRGBA(255, 255, 255, 255), 1, 1});
            }
            canvas.Lay(ColourOf(colour));
        }
        // Frames lie one below the other at the strip's own width, so each is one unbroken run of
        // pixels starting at f * height * width. Each run is overwritten whole, which is why the
        // strip is not filled beforehand.
        std::memcpy(strip.GetPixels() + int64_t{f} * height * width, canvas.picture.GetPixels(),
                    std::size_t(width) * height * sizeof(YColor));
    }
    return strip;
}

