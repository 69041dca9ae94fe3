// Build step of the built-in style: draws the style's pictures from their drawing sources with the
// project's own drawer, puts them with the style document into a style file (a resource library
// whose description is the document), wraps that file as the resource "ystyle" of the library's
// resource image, and emits a C++ source that holds the image as a constant array.
//
// Usage: brv_stylepack <style.xml> <drawings.xml> <output.cpp> <style file> [<picture folder>]
//
// The style file is written too (for people and tests to open); with a picture folder every
// drawn picture is also saved there as PNG. The drawing grammar is described in drawings.xml.

#include "foundation/core/YException.h"
#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/drawer/YPen.h"
#include "graphics/raster/YBitmap.h"
#include "runtime/resources/YResourceLibrary.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Resource = std::pair<std::string, std::vector<uint8_t>>;

// A failure of the build step, told on the error output.
YException Failure(const std::string& text)
{
    return YException(YString(), YString(text.c_str()), YException::kGeneral);
}

std::string Narrow(const YString& text)
{
    std::string result;
    for (int32_t i = 0; i < text.Length(); ++i)
        result += static_cast<char>(text[i] < 128 ? text[i] : '?');
    return result;
}

YHashedName Key(const char* name)
{
    return YHashedName::FromLiteral(name);
}

int32_t Int(YXMLNode& node, const char* name)
{
    return node.GetRequiredAttribute(Key(name)).GetInt();
}

YColor Colour(YXMLNode& node)
{
    const std::string text = Narrow(node.GetRequiredAttribute(Key("colour")).GetString());
    const uint32_t v = static_cast<uint32_t>(std::stoul(text, nullptr, 16));
    return YColor::FromRGBA(uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v));
}

void ReadText(const char* path, YXMLNode& out)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw Failure("cannot open " + std::string(path) + ": " + std::strerror(errno));
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    YMemoryStream input;
    input.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    input.Seek(0, 0);
    out.ReadXML(input);
}

std::vector<uint8_t> Bytes(YMemoryStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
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
        m_coverage.Fill(YColor::FromRGBA(0, 0, 0, 255));
        m_drawer = std::make_unique<YDrawerToYBitmap>(&m_coverage);
        m_drawer->SetClipRect(YRect{0, 0, m_coverage.GetWidth() - 1, m_coverage.GetHeight() - 1});
        return *m_drawer;
    }
    void Lay(YColor colour)
    {
        const int64_t count = int64_t{picture.GetWidth()} * picture.GetHeight();
        for (int64_t i = 0; i < count; ++i)
        {
            const uint32_t a = uint32_t{colour.Alpha()} * m_coverage.GetPixels()[i].Red() / 255;
            if (a == 0)
                continue;
            YColor& d = picture.GetPixels()[i];
            const uint32_t da = d.Alpha();
            const uint32_t oa = a + da * (255 - a) / 255;
            const auto mix = [&](uint32_t sc, uint32_t dc) {
                return static_cast<uint8_t>((sc * a + dc * da * (255 - a) / 255) / oa);
            };
            d = YColor::FromRGBA(mix(colour.Red(), d.Red()), mix(colour.Green(), d.Green()), mix(colour.Blue(), d.Blue()),
                                 static_cast<uint8_t>(oa));
        }
    }

    YBitmap picture;

private:
    YBitmap m_coverage;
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
    for (std::size_t i = 0; i + 3 < points.size(); i += 2)
    {
        const double x1 = points[i], y1 = points[i + 1] + dy, x2 = points[i + 2], y2 = points[i + 3] + dy;
        const double length = std::hypot(x2 - x1, y2 - y1);
        if (length <= 0.0)
            continue;
        const double nx = -(y2 - y1) / length * half, ny = (x2 - x1) / length * half;
        YDoublePointArray quad;
        quad.Add(YDoublePoint{x1 + nx, y1 + ny});
        quad.Add(YDoublePoint{x2 + nx, y2 + ny});
        quad.Add(YDoublePoint{x2 - nx, y2 - ny});
        quad.Add(YDoublePoint{x1 - nx, y1 - ny});
        drawer.FillPolygon(quad, white, 1, YPoint{});
    }
    for (std::size_t i = 0; i + 1 < points.size(); i += 2)
        drawer.FillCircle(YPoint{static_cast<int32_t>(std::lround(points[i])),
                                 static_cast<int32_t>(std::lround(points[i + 1])) + dy},
                          width / 2, white, 1);
}

// The shapes of one picture at k times its size, moved down by dy (a frame of a strip).
void DrawShapes(YXMLNode& picture, Canvas& canvas, int32_t dy, int32_t k)
{
    constexpr int32_t kBlend = 1;
    const YColor white = YColor::FromRGBA(255, 255, 255, 255);
    for (YXMLNode* shape = picture.GetFirstChild(); shape != nullptr; shape = shape->GetNextSibling())
    {
        const std::string kind = Narrow(shape->GetName());
        YDrawer& drawer = canvas.Begin();
        if (kind == "disc")
            drawer.FillCircle(YPoint{At(*shape, k, "cx"), At(*shape, k, "cy") + dy}, At(*shape, k, "r"), white, kBlend);
        else if (kind == "ring")
            drawer.Circle(YPoint{At(*shape, k, "cx"), At(*shape, k, "cy") + dy}, At(*shape, k, "r"), white, kBlend);
        else if (kind == "rect")
        {
            const int32_t x = At(*shape, k, "x"), y = At(*shape, k, "y") + dy;
            YRect r{x, y, x + At(*shape, k, "w") - 1, y + At(*shape, k, "h") - 1};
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
        else
            throw Failure("unknown shape " + kind);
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
            const auto channel = [a](uint32_t sum) { return static_cast<uint8_t>(a == 0 ? 0 : (sum + a / 2) / a); };
            out.GetPixels()[y * out.GetWidth() + x] = YColor::FromRGBA(
                channel(r), channel(g), channel(b), static_cast<uint8_t>((a + uint32_t(k * k) / 2) / uint32_t(k * k)));
        }
    return out;
}

// A picture drawn from its source: a strip of frames repeats the shapes per frame and turns the
// pointer over the knob's travel, from the lower left (value 0) over the top to the lower right.
YBitmap Draw(YXMLNode& picture)
{
    const int32_t width = Int(picture, "width"), height = Int(picture, "height");
    const int32_t frames = picture.HasAttribute(Key("frames")) ? picture.GetAttribute().GetInt() : 1;
    const int32_t k = picture.HasAttribute(Key("oversample")) ? picture.GetAttribute().GetInt() : 1;
    if (k < 1 || k > 8 || (k > 1 && picture.HasAttribute(Key("pointer"))))
        throw Failure("oversample takes 1 to 8, without a pointer");
    Canvas canvas(width * k, height * frames * k);
    if (k > 1)
    {
        DrawShapes(picture, canvas, 0, k);
        return Reduced(canvas.picture, k);
    }
    for (int32_t f = 0; f < frames; ++f)
    {
        DrawShapes(picture, canvas, f * height, 1);
        if (picture.HasAttribute(Key("pointer")))
        {
            // "cx cy length width colour"
            std::istringstream fields(Narrow(picture.GetAttribute().GetString()));
            double cx, cy, length, thickness;
            std::string colour;
            fields >> cx >> cy >> length >> thickness >> colour;
            const uint32_t v = static_cast<uint32_t>(std::stoul(colour, nullptr, 16));
            const YColor c = YColor::FromRGBA(uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v));
            const double base = 0.7853981633974483;
            const double t = frames > 1 ? static_cast<double>(f) / (frames - 1) : 0.0;
            const double u = base - 1.5707963267948966 + (6.283185307179586 - 2.0 * base) * t;
            const double ex = cx - std::cos(u) * length, ey = cy - std::sin(u) * length;
            YDrawer& drawer = canvas.Begin();
            for (double o = -thickness / 2.0; o <= thickness / 2.0; o += 0.5)
            {
                // Widened across the pointer's direction.
                const double nx = std::sin(u) * o, ny = -std::cos(u) * o;
                drawer.Line(YDoublePoint{cx + nx, cy + ny + f * height}, YDoublePoint{ex + nx, ey + ny + f * height},
                            YPen{YColor::FromRGBA(255, 255, 255, 255), 1, 1});
            }
            canvas.Lay(c);
        }
    }
    return canvas.picture;
}

// A coverage mask from a drawn picture: alpha x brightness, so dark shapes cut into light ones.
std::vector<uint8_t> Mask(const YBitmap& picture)
{
    std::vector<uint8_t> out = {'M', 'A', 'S', 'K'};
    const auto put = [&out](int32_t v) {
        for (int32_t shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> shift));
    };
    put(picture.GetWidth());
    put(picture.GetHeight());
    put(0);
    put(0);
    const int64_t count = int64_t{picture.GetWidth()} * picture.GetHeight();
    for (int64_t i = 0; i < count; ++i)
    {
        const YColor c = picture.GetPixels()[i];
        const uint32_t v = std::max({uint32_t{c.Red()}, uint32_t{c.Green()}, uint32_t{c.Blue()}});
        out.push_back(static_cast<uint8_t>(c.Alpha() * v / 255));
    }
    return out;
}

// A resource library as `YResourceLibrary::Save` lays it out: the description (the document with
// its resource list) and the data block of the resources one after the other.
std::vector<uint8_t> Library(YXMLNode& document, const std::vector<Resource>& resources)
{
    auto* list = new YXMLNode(&document, YString("resources"));
    std::vector<uint8_t> data;
    for (const auto& [name, bytes] : resources)
    {
        auto* entry = new YXMLNode(list, YString("resource"));
        entry->SetAttribute(Key("id"), YVariant(YString(name.c_str())));
        entry->SetAttribute(Key("offset"), YVariant(static_cast<int64_t>(data.size())));
        entry->SetAttribute(Key("size"), YVariant(static_cast<int64_t>(bytes.size())));
        data.insert(data.end(), bytes.begin(), bytes.end());
    }
    YMemoryStream description;
    document.Save(description, true);
    std::vector<uint8_t> file;
    const auto put = [&file](int64_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            file.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
    };
    put(0);
    put(description.GetSize());
    put(static_cast<int64_t>(data.size()));
    file.insert(file.end(), description.GetData(), description.GetData() + description.GetSize());
    file.insert(file.end(), data.begin(), data.end());
    // The framework's reader must take it back.
    YMemoryStream check;
    check.Attach(file.data(), static_cast<int64_t>(file.size()));
    YResourceLibrary library;
    library.Load(check);
    for (const auto& resource : resources)
        (void)library.Find(YString(resource.first.c_str()).Ref());
    return file;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream output(path, std::ios::binary | std::ios::trunc);
    output << bytes;
    if (!output)
        throw Failure("cannot write " + path);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5)
    {
        std::fprintf(stderr, "usage: %s <style.xml> <drawings.xml> <output.cpp> <style file> [<picture folder>]\n",
                     argv[0]);
        return 2;
    }
    try
    {
        YXMLNode::SetTextXMLSetting(false);
        YXMLNode document, drawings;
        ReadText(argv[1], document);
        ReadText(argv[2], drawings);
        std::vector<Resource> pictures;
        for (YXMLNode* picture = drawings.GetFirstChild(); picture != nullptr; picture = picture->GetNextSibling())
        {
            const std::string kind = Narrow(picture->GetName());
            const std::string id = Narrow(picture->GetRequiredAttribute(Key("id")).GetString());
            const YBitmap bitmap = Draw(*picture);
            YMemoryStream png;
            bitmap.WritePNG(png);
            if (argc > 5)
                WriteFile(std::string(argv[5]) + "/" + id + ".png", std::string(png.GetData(), png.GetData() + png.GetSize()));
            if (kind == "image")
                pictures.emplace_back(id, Bytes(png));
            else if (kind == "mask")
                pictures.emplace_back(id, Mask(bitmap));
            else
                throw Failure("unknown picture kind " + kind);
        }
        const std::vector<uint8_t> style = Library(document, pictures);
        WriteFile(argv[4], std::string(style.begin(), style.end()));
        YXMLNode image(nullptr, YString("library"));
        const std::vector<uint8_t> resources = Library(image, {{"ystyle", style}});

        std::ostringstream source;
        source << "// Generated by brv_stylepack from " << argv[1] << " and " << argv[2] << "; do not edit.\n"
               << "#include \"gui/styles/YBuiltInResources.h\"\n\nnamespace\n{\n"
               << "alignas(8) const uint8_t kBytes[] = {";
        for (std::size_t i = 0; i < resources.size(); ++i)
            source << (i % 20 == 0 ? "\n    " : " ") << static_cast<int>(resources[i]) << ",";
        source << "\n};\n} // namespace\n\nstd::span<const uint8_t> YBuiltInResources::Image() noexcept\n{\n"
               << "    return {kBytes, sizeof(kBytes)};\n}\n";
        WriteFile(argv[3], source.str());
    }
    catch (const YException& e)
    {
        std::fprintf(stderr, "%s: %s\n", argv[0], Narrow(e.Message()).c_str());
        return 1;
    }
    return 0;
}
