#pragma once

#include "graphics/raster/YBitmap.h"
#include "gui/styles/YBaseStyle.h"
#include "runtime/module/YGUIResources.h"
#include "runtime/resources/YResourceLibrary.h"
#include "tests/gui/detail/YStubStyle.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/streams/YZlibStream.h"
#include "runtime/xml/YXMLNode.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/// A style file made by a test: a style document written as text XML and named resources (images
/// written as PNG, raw bytes, zlib streams), put together as a resource library and handed to a
/// style through `LoadResources`, as a style file reaches it.
class YStyleDocument
{
public:
    explicit YStyleDocument(std::string xml) : m_xml(std::move(xml)) {}

    void AddBytes(const std::string& name, std::vector<uint8_t> bytes) { m_resources.emplace_back(name, std::move(bytes)); }
    void AddImage(const std::string& name, const YBitmap& image)
    {
        YMemoryStream png;
        image.WritePNG(png);
        AddBytes(name, std::vector<uint8_t>(png.GetData(), png.GetData() + png.GetSize()));
    }
    void AddCompressed(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        YMemoryStream target;
        YZlibStream zlib;
        zlib.Init(&target, true, 6);
        zlib.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
        zlib.Finish();
        zlib.Terminate();
        AddBytes(name, std::vector<uint8_t>(target.GetData(), target.GetData() + target.GetSize()));
    }

    /// The resource-library file of the document and its resources.
    std::vector<uint8_t> Bytes() const
    {
        YMemoryStream text;
        text.Write(m_xml.data(), static_cast<int64_t>(m_xml.size()));
        text.Seek(0, 0);
        YXMLNode root;
        root.Load(text);
        auto* list = new YXMLNode(&root, YString("resources"));
        std::vector<uint8_t> data;
        for (const auto& [name, bytes] : m_resources)
        {
            auto* entry = new YXMLNode(list, YString("resource"));
            entry->SetAttribute(YHashedName::FromLiteral("id"), YVariant(YString(name.c_str())));
            entry->SetAttribute(YHashedName::FromLiteral("offset"), YVariant(static_cast<int64_t>(data.size())));
            entry->SetAttribute(YHashedName::FromLiteral("size"), YVariant(static_cast<int64_t>(bytes.size())));
            data.insert(data.end(), bytes.begin(), bytes.end());
        }
        YMemoryStream description;
        root.Save(description, true);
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
        return file;
    }

    /// Hands the file to the style as its resources.
    void LoadInto(YBaseStyle& style) const
    {
        const std::vector<uint8_t> file = Bytes();
        YMemoryStream stream;
        stream.Attach(file.data(), static_cast<int64_t>(file.size()));
        style.LoadResources(stream);
    }

private:
    std::string m_xml;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> m_resources;
};

/// A style read from a style file of the test's own; its palettes and fonts are open to the tests.
class YDocumentStyle : public YStubStyle
{
public:
    explicit YDocumentStyle(const YStyleDocument& document) { document.LoadInto(*this); }
    YColor Palette(int32_t i) const { return m_palette[i]; }
    YColor Alternate(int32_t i) const { return m_alternatePalette[i]; }
    float DisabledAlpha() const { return m_disabledAlpha; }
    float ClickedAlpha() const { return m_clickedAlpha; }
    YFont& Font(int32_t i) { return m_fonts[i]; }
};

/// The "fonts" element of test documents: every slot, faces that exist and one that does not.
inline const char* const kTestFonts = R"(<fonts>
  <normal height="10"><face name="No Such Face"/><face name="Roboto"/></normal>
  <bold bold="1"><face name="Roboto" height="14" width="9"/></bold>
  <italic height="11" width="0.5" spacebetweenchars="0.5" verticalshift="2" verticalspace="3"/>
  <small height="8"/><large1 height="16"/><large2 height="20"/><large3 height="7" width="5"/>
</fonts>)";

/// The check-list icons every textured style document must name (the masks may be missing).
inline const std::string kTestCheckIcons = R"(<controlcheckbox iconon="on" iconoff="off" icongrayed="grayed"/>)";

/// A style document: the root's attributes, the fonts and further children.
inline std::string StyleXML(const std::string& rootAttributes, const std::string& children = "",
                            const char* fonts = kTestFonts)
{
    return "<style " + rootAttributes + ">" + fonts + children + "</style>";
}

/// Puts a style document into the module's resource library as its built-in "ystyle" resource, as
/// the product's embedded resource image carries it; the destructor empties the library again.
class YBuiltInStyle
{
public:
    explicit YBuiltInStyle(const YStyleDocument& style)
    {
        YStyleDocument library("<library/>");
        library.AddBytes("ystyle", style.Bytes());
        m_bytes = library.Bytes();
        YMemoryStream stream;
        stream.Attach(m_bytes.data(), static_cast<int64_t>(m_bytes.size()));
        YGUIResources::Get().GetResourceLibrary().Load(stream);
    }
    ~YBuiltInStyle() { YGUIResources::Get().GetResourceLibrary().ClearAll(); }
    YBuiltInStyle(const YBuiltInStyle&) = delete;
    YBuiltInStyle& operator=(const YBuiltInStyle&) = delete;

private:
    std::vector<uint8_t> m_bytes;
};
