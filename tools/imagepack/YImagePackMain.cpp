// Build step of the product's images: draws each picture of the drawing sources with the project's
// own drawer (`YPictureDrawing`), stores it as a YIMG image (type 0: the 36-byte header, then the
// zlib-compressed pixels), checks that the framework's reader takes it back, and emits a C++ source
// that holds the images as constant arrays with a table of their names in source order.
//
// Usage: brv_imagepack <images.xml> <output.cpp> [--include <header>] [--class <name>] [--png <folder>]
//
// With --png every picture is also saved in the folder as PNG, for people to look at. The header
// named by --include (root-relative) declares the table's accessor, <name>::Images (the class
// YProductImages unless --class names another), a span of `YEmbeddedImage`.

#include "foundation/core/YException.h"
#include "graphics/raster/YBitmap.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/streams/YZlibStream.h"
#include "runtime/xml/YXMLNode.h"
#include "tools/drawing/YBuildStep.h"
#include "tools/drawing/YPictureDrawing.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using YBuildStep::Failure;
using YBuildStep::Narrow;
using YBuildStep::WriteFile;

void Put32(std::vector<uint8_t>& out, int64_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
}

/// The picture as a YIMG image of type 0; frameRows is the height of one frame of a strip.
std::vector<uint8_t> Yimg(const YBitmap& picture, int32_t frameRows)
{
    YMemoryStream packed;
    YZlibStream deflater;
    deflater.Init(&packed, true, 91);
    deflater.Write(picture.GetPixels(), int64_t{picture.GetWidth()} * picture.GetHeight() * 4);
    deflater.Finish();
    deflater.Terminate();
    std::vector<uint8_t> out = {'Y', 'I', 'M', 'G'};
    Put32(out, picture.GetWidth());
    Put32(out, picture.GetHeight());
    Put32(out, frameRows);
    Put32(out, 0);
    Put32(out, packed.GetSize());
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    out.insert(out.end(), packed.GetData(), packed.GetData() + packed.GetSize());
    // The framework's reader must give the same pixels back.
    YBitmap check;
    check.LoadYIMGData(out.data(), static_cast<int64_t>(out.size()));
    if (check.GetWidth() != picture.GetWidth() || check.GetHeight() != picture.GetHeight() ||
        std::memcmp(check.GetPixels(), picture.GetPixels(), std::size_t(picture.GetWidth()) * picture.GetHeight() * 4))
        throw Failure("the YIMG reader does not give the picture back");
    return out;
}


} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s <images.xml> <output.cpp> [--include <header>] [--class <name>] [--png <folder>]\n",
                     argv[0]);
        return 2;
    }
    std::string header, pngFolder, owner = "YProductImages";
    for (int i = 3; i + 1 < argc; ++i)
    {
        if (std::strcmp(argv[i], "--include") == 0)
            header = argv[++i];
        else if (std::strcmp(argv[i], "--png") == 0)
            pngFolder = argv[++i];
        else if (std::strcmp(argv[i], "--class") == 0)
            owner = argv[++i];
    }
    try
    {
        std::ifstream file(argv[1], std::ios::binary);
        if (!file)
            throw Failure(std::string("cannot open ") + argv[1] + ": " + std::strerror(errno));
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        YMemoryStream input;
        input.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
        input.Seek(0, 0);
        YXMLNode images;
        images.ReadXML(input);

        std::ostringstream arrays, table;
        int32_t index = 0;
        for (YXMLNode* picture = images.GetFirstChild(); picture != nullptr; picture = picture->GetNextSibling())
        {
            const std::string id =
                Narrow(picture->GetRequiredAttribute(YHashedName::FromLiteral("id")).GetString());
            const YBitmap bitmap = YPictureDrawing::Draw(*picture);
            const int32_t frames = picture->HasAttribute(YHashedName::FromLiteral("frames"))
                                       ? picture->GetAttribute().GetInt()
                                       : 1;
            const std::vector<uint8_t> yimg = Yimg(bitmap, frames > 1 ? bitmap.GetHeight() / frames : 0);
            if (!pngFolder.empty())
            {
                YMemoryStream png;
                bitmap.WritePNG(png);
                WriteFile(pngFolder + "/" + id + ".png", png.GetData(), static_cast<std::size_t>(png.GetSize()));
            }
            arrays << "alignas(8) const uint8_t kImage" << index << "[] = {";
            for (std::size_t i = 0; i < yimg.size(); ++i)
                arrays << (i % 24 == 0 ? "\n    " : " ") << static_cast<int>(yimg[i]) << ",";
            arrays << "\n};\n";
            table << "    {\"" << id << "\", kImage" << index << ", sizeof(kImage" << index << ")},\n";
            ++index;
        }
        std::ostringstream source;
        source << "// Generated by brv_imagepack from " << argv[1] << "; do not edit.\n"
               << (header.empty() ? std::string() : "#include \"" + header + "\"\n")
               << "#include <cstdint>\n\nnamespace\n{\n"
               << arrays.str() << "const YEmbeddedImage kTable[] = {\n"
               << table.str() << "};\n} // namespace\n\n"
               << "std::span<const YEmbeddedImage> " << owner << "::Images()\n{\n    return kTable;\n}\n";
        const std::string text = source.str();
        WriteFile(argv[2], text.data(), text.size());
    }
    catch (const YException& e)
    {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], Narrow(e.Message()).c_str());
        return 1;
    }
    return 0;
}
