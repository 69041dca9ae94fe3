// Build step of the built-in style: draws the style's pictures from their drawing sources with the
// project's own drawer, puts them with the style document into a style file (a resource library
// whose description is the document), wraps that file as the resource "ystyle" of the library's
// resource image, and emits a C++ source that holds the image as a constant array.
//
// Usage: brv_stylepack <style.xml> <drawings.xml> <output.cpp> <style file> [<picture folder>]
//
// The style file is written too (for people and tests to open); with a picture folder every
// drawn picture is also saved there as PNG. The drawing grammar is `YPictureDrawing`'s.

#include "foundation/core/YException.h"
#include "graphics/raster/YBitmap.h"
#include "runtime/resources/YResourceLibrary.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"
#include "tools/drawing/YBuildStep.h"
#include "tools/drawing/YPictureDrawing.h"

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

using YBuildStep::Failure;
using YBuildStep::Narrow;

using Resource = std::pair<std::string, std::vector<uint8_t>>;

YHashedName Key(const char* name)
{
    return YHashedName::FromLiteral(name);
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
    YBuildStep::WriteFile(path, bytes.data(), bytes.size());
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
            const YBitmap bitmap = YPictureDrawing::Draw(*picture);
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
