// Writes the seed corpus of every fuzz target into fuzz/corpus/<target>/ from the framework's own
// writers, so the seeds always have the forms the readers expect. Run by hand when a form changes:
//     build/fuzz/fuzz/brv_make_fuzz_corpus fuzz/corpus
#include "fuzz/ModularFuzzPlugin.h"
#include "generators/audio/YAudioBuffer.h"
#include "graphics/raster/YAlphaMask.h"
#include "graphics/raster/YBitmap.h"
#include "gui/styles/YBuiltInResources.h"
#include "runtime/resources/YResource.h"
#include "runtime/resources/YResourceLibrary.h"
#include "runtime/largeresources/YLargeResourceLibrary.h"
#include "runtime/largeresources/YLargeResourceWriter.h"
#include "runtime/streams/YBufferText.h"
#include "runtime/streams/YBzip2Stream.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/streams/YZlibStream.h"
#include "runtime/xml/YBXWriter.h"
#include "runtime/xml/YXMLNode.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

std::filesystem::path s_root;

void Save(const char* target, const char* name, YMemoryStream& bytes)
{
    const std::filesystem::path folder = s_root / target;
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.GetData()), static_cast<std::streamsize>(bytes.GetSize()));
}

/// Appends size bytes at data, compressed at the highest quality, to packed.
template <class Compressor> void Compress(YMemoryStream& packed, const void* data, int64_t size)
{
    Compressor stream;
    stream.Init(&packed, true, 100);
    stream.Write(data, size);
    stream.Finish();
    stream.Terminate();
}

template <class Compressor> void SaveCompressed(const char* target, const char* name, const std::string& text)
{
    YMemoryStream packed;
    Compress<Compressor>(packed, text.data(), static_cast<int64_t>(text.size()));
    // The stream targets read their first byte as the size of each read.
    YMemoryStream seed;
    const uint8_t pieceSize = 27;
    seed.Write(&pieceSize, 1);
    seed.Write(packed.GetData(), packed.GetSize());
    Save(target, name, seed);
}

const std::vector<std::pair<const char*, std::string>>& Texts()
{
    static const std::vector<std::pair<const char*, std::string>> texts = {
        {"empty", ""},
        {"short", "Brenvatica"},
        {"settings", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Settings Gain=\"0.5\" Mode=\"Opto\"/>\n"},
        {"repeated", std::string(5000, 'a') + std::string(300, 'b')},
    };
    return texts;
}

// YBX seeds: an empty root, a small settings tree with every value type, and the same tree
// zlib-compressed as a saved state is.
void SaveYBXSeeds()
{
    YXMLNode empty;
    empty.SetName(YString::FromLiteral("R"));
    YMemoryStream emptyBytes;
    YBXWriter::WriteDocument(empty, emptyBytes);
    Save("ybx", "empty", emptyBytes);

    YXMLNode root;
    root.SetName(YString::FromLiteral("Brenvaticasettings"));
    root.SetAttribute(YXMLAttributeKey::FromLiteral("Version"), YVariant(int32_t{70000}));
    root.SetAttribute(YXMLAttributeKey::FromLiteral("Big"), YVariant(int64_t{1} << 40));
    YXMLNode* module = new YXMLNode(&root, YString(u"Modul\u00E9"));
    module->SetAttribute(YXMLAttributeKey::FromLiteral("Gain"), YVariant(0.5));
    module->SetAttribute(YXMLAttributeKey::FromLiteral("Mix"), YVariant(0.25f));
    module->SetAttribute(YXMLAttributeKey::FromLiteral("Name"), YVariant(YString(u"\u041A\u043E\u043C\u043F")));
    module->SetAttribute(YXMLAttributeKey::FromLiteral("Short"), YVariant(int16_t{-300}));
    module->Value() = YVariant(YString::FromLiteral("text value"));
    YXMLNode* data = new YXMLNode(module, YString::FromLiteral("Data"));
    const char raw[] = "raw bytes of a block";
    data->SetValueData(raw, sizeof raw, false);
    YXMLNode* packed = new YXMLNode(module, YString::FromLiteral("Packed"));
    packed->SetValueData(raw, sizeof raw, true);
    YMemoryStream treeBytes;
    YBXWriter::WriteDocument(root, treeBytes);
    Save("ybx", "settings", treeBytes);

    YMemoryStream compressed;
    Compress<YZlibStream>(compressed, treeBytes.GetData(), treeBytes.GetSize());
    Save("ybx", "settings_zlib", compressed);
}

// Text XML seeds: the writer's two layouts of a settings tree, and hand-written documents with a
// declaration, comments, CDATA, entities and another encoding. Document seeds: the tree in every
// stored form and as a clipboard line.
void SaveTextSeeds()
{
    YXMLNode root;
    root.SetName(YString::FromLiteral("Brenvaticasettings"));
    root.SetAttribute(YXMLAttributeKey::FromLiteral("Version"), YVariant(int32_t{70000}));
    YXMLNode* module = new YXMLNode(&root, YString(u"Modul\u00E9"));
    module->SetAttribute(YXMLAttributeKey::FromLiteral("Name"), YVariant(YString(u"<\u041A & \"q\">")));
    module->SetAttribute(YXMLAttributeKey::FromLiteral("Gain"), YVariant(0.5));
    module->Value() = YVariant(YString::FromLiteral("a value long enough to be wrapped by the indented layout at its sixty-character mark"));
    (new YXMLNode(module, YString::FromLiteral("Lines")))->Value() = YVariant(YString::FromLiteral("one\ntwo"));
    new YXMLNode(&root, YString::FromLiteral("Empty"));

    YMemoryStream indented;
    root.WriteXML(indented, false, false);
    Save("text_xml", "indented", indented);
    YMemoryStream compact;
    root.WriteXML(compact, false, true);
    Save("text_xml", "compact", compact);
    const std::pair<const char*, std::string> documents[] = {
        {"markup", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE a>\n<!-- comment -->\n"
                   "<a x=\"1\" y=2 z='3'>hello &amp;lt; &#10; <![CDATA[ x < y ]]><b/>world</a>\n"},
        {"codepage", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<a v=\"\xE9\">\x80</a>"},
        {"utf16", std::string("\xFF\xFE<\0a\0/\0>\0", 10)},
        {"names", "<r Low cut=\"1\" \" lead\"=\"2\" \"\"=\"3\" \"?\"=\"4\"><\"Low cut\" \"a&lt;b=&quot;\"=\"5\">"
                  "<\"?pi\"/></\"Low cut\"></r>\n"},
    };
    for (const auto& [name, text] : documents)
    {
        YMemoryStream bytes;
        bytes.Write(text.data(), static_cast<int64_t>(text.size()));
        Save("text_xml", name, bytes);
    }

    for (bool textForm : {false, true})
        for (bool compress : {false, true})
        {
            YXMLNode::SetTextXMLSetting(textForm);
            YMemoryStream saved;
            root.Save(saved, compress);
            Save("document_load", textForm ? (compress ? "text_zlib" : "text") : (compress ? "ybx_zlib" : "ybx"), saved);
        }
    YXMLNode::SetTextXMLSetting(false);
    const YString clipboard = root.ToClipboardText();
    // A clipboard text is ASCII, so each unit is one byte of the seed.
    const std::u16string units = clipboard.ToStdU16();
    const std::string ascii(units.begin(), units.end());
    YMemoryStream line;
    line.Write(ascii.data(), static_cast<int64_t>(ascii.size()));
    Save("document_load", "clipboard", line);
}

// State chunk seeds: a plug-in settings document with the key-form marker, parameter keys, the
// version, global options and a surround element, as compressed YBX and compressed text XML.
void SaveStateChunkSeeds()
{
    YXMLNode root(nullptr, YString::FromLiteral("FuzzPluginsettings"));
    root.SetAttribute(YXMLAttributeKey::FromLiteral("#"), YVariant(static_cast<int8_t>(1)));
    root.SetAttribute(YXMLAttributeKey::FromLiteral("#Gain"), YVariant(0.25));
    root.SetAttribute(YXMLAttributeKey::FromLiteral("#Active"), YVariant(static_cast<int8_t>(0)));
    root.SetAttribute(YXMLAttributeKey::FromLiteral("Version"), YVariant(int32_t{196608}));
    root.SetAttribute(YXMLAttributeKey::FromLiteral("ChannelMode"), YVariant(YString::FromLiteral("Surround")));
    root.SetAttribute(YXMLAttributeKey::FromLiteral("SurroundChannelsEnable"), YVariant(YString::FromLiteral("1101")));
    root.SetAttribute(YXMLAttributeKey::FromLiteral("Upsampling"), YVariant(int32_t{12}));
    root.SetAttribute(YXMLAttributeKey::FromLiteral("MC5"), YVariant(int32_t{74}));
    YXMLNode* volume = root.GetOrAddSubItem(YString::FromLiteral("SurroundVolume"));
    volume->SetAttribute(YXMLAttributeKey::FromLiteral("Channel1"), YVariant(0.5));
    for (bool textForm : {false, true})
    {
        YXMLNode::SetTextXMLSetting(textForm);
        YMemoryStream saved;
        root.Save(saved, true);
        Save("state_chunk", textForm ? "text_zlib" : "ybx_zlib", saved);
    }
    YXMLNode::SetTextXMLSetting(false);
}

// Chain document seeds: the state chunk of a modular plug-in with its default chain, saved by the
// plug-in itself, and documents derived from it: a chain naming a module type the plug-in lacks, a
// multiband document holding the chain as band 0, and an older single-module plug-in's document;
// each as compressed YBX and compressed text XML.
void SaveChainDocumentSeeds()
{
    ModularFuzz::QuietHost host;
    host.AttachPlugin(new ModularFuzz::Plugin, YString::FromLiteral("Host"));
    host.SetSampleRate(48000.0);
    host.SetupPlugin(false);
    YMemoryStream chunk;
    host.SaveState(chunk);
    YXMLNode chain;
    chunk.Seek(0, YStream::kSeekStart);
    chain.Load(chunk);

    YXMLNode missing;
    missing.CopyFrom(chain);
    YXMLNode* plugins = missing.FindSubItem(YString::FromLiteral("Plugins").Ref());
    if (plugins != nullptr && plugins->GetFirstChild() != nullptr)
        plugins->GetFirstChild()->SetAttribute(YXMLAttributeKey::FromLiteral("Name"), YVariant(YString::FromLiteral("Vanished")));

    YXMLNode multiband(nullptr, chain.GetName());
    YXMLNode* band = new YXMLNode(&multiband, YString::FromLiteral("band0"));
    band->CopyFrom(chain);
    band->SetName(YString::FromLiteral("band0"));

    YXMLNode single(nullptr, YString::FromLiteral("YOldScaleMBsettings"));
    single.SetAttribute(YXMLAttributeKey::FromLiteral("#"), YVariant(static_cast<int8_t>(1)));
    single.SetAttribute(YXMLAttributeKey::FromLiteral("#Factor"), YVariant(0.5));

    const std::pair<const char*, const YXMLNode*> documents[] = {
        {"chain", &chain}, {"missing_module", &missing}, {"multiband", &multiband}, {"single_module", &single}};
    for (const auto& [name, document] : documents)
        for (bool textForm : {false, true})
        {
            YXMLNode::SetTextXMLSetting(textForm);
            YMemoryStream saved;
            document->Save(saved, true);
            Save("chain_document", (std::string(name) + (textForm ? "_text_zlib" : "_ybx_zlib")).c_str(), saved);
        }
    YXMLNode::SetTextXMLSetting(false);
}

// Expression seeds: the mode byte (8-bit text, x = 0.5) and texts of every token kind, the
// grouping rules, a function of each arity, a message of each kind and a deep nesting.
void SaveExpressionSeeds()
{
    const std::pair<const char*, std::string> texts[] = {
        {"variable", "x"},
        {"mirror", "1-x"},
        {"parameters", "p1*2+x*mp1"},
        {"choice", "x>0.5?limit(x*2-1,0,1):0"},
        {"nested_choice", "1?0:1?5:6"},
        {"decibels", "to01(todb(fromdb(x*48-48)*0.5),-60,0)"},
        {"frequency", "f01(ffrom01(x)*2^(p1*2-1))"},
        {"numbers", "2*-3+1e-5-1.5E+2%7/0"},
        {"logic", "!x||x<=0.5&&x!=1^^x>=0==0"},
        {"functions", "sqrt(abs(sin(x)^2-cos(x)))+round(ln(e)*log(8,2))+rand(1)"},
        {"blanks", " ( 1 +\t2 "},
        {"unknown", "foo*$+sinx"},
        {"empty", "sin()"},
        {"arguments", "2+"},
        {"terminated", "1,2"},
        {"function", "sin+1"},
        {"float", "1e5"},
        {"deep", std::string(300, '(') + "x" + std::string(300, ')')},
    };
    for (const auto& [name, text] : texts)
    {
        YMemoryStream seed;
        const uint8_t mode = 64;
        seed.Write(&mode, 1);
        seed.Write(text.data(), static_cast<int64_t>(text.size()));
        Save("expression", name, seed);
    }
}


void PutInt32(YMemoryStream& stream, int64_t value)
{
    const auto v = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                              static_cast<uint8_t>(v >> 24)};
    stream.Write(bytes, 4);
}

// A resource library with one stored and one zlib-compressed resource.
void SaveResourceLibrarySeeds()
{
    YXMLNode root(nullptr, YString("library"));
    auto* list = new YXMLNode(&root, YString("resources"));
    YMemoryStream data;
    const std::string plain = "<style colour=\"#102030\"/>";
    YMemoryStream packed;
    Compress<YZlibStream>(packed, plain.data(), static_cast<int64_t>(plain.size()));
    const struct
    {
        const char* id;
        const void* bytes;
        int64_t size;
        bool compressed;
    } entries[] = {{"ystyle", plain.data(), static_cast<int64_t>(plain.size()), false},
                   {"packed", packed.GetData(), packed.GetSize(), true}};
    for (const auto& entry : entries)
    {
        auto* node = new YXMLNode(list, YString("resource"));
        node->SetAttribute(YXMLAttributeKey::FromLiteral("id"), YVariant(YString(entry.id)));
        node->SetAttribute(YXMLAttributeKey::FromLiteral("offset"), YVariant(data.GetSize()));
        node->SetAttribute(YXMLAttributeKey::FromLiteral("size"), YVariant(entry.size));
        if (entry.compressed)
            node->SetAttribute(YXMLAttributeKey::FromLiteral("compressed"), YVariant(int32_t{1}));
        data.Write(entry.bytes, entry.size);
    }
    YMemoryStream description;
    root.Save(description, true);
    YMemoryStream file;
    PutInt32(file, 0);
    PutInt32(file, description.GetSize());
    PutInt32(file, data.GetSize());
    file.Write(description.GetData(), description.GetSize());
    file.Write(data.GetData(), data.GetSize());
    Save("resource_library", "two_resources", file);
}

// Style files: a document with fonts, metrics, colours and elements whose states draw a plate
// image and a knob strip stored as frame differences with its alpha plane apart; and a document
// of element grammar alone, with oversampling, inheritance and names of every list.
void SaveStyleDocumentSeeds()
{
    const auto library = [](const char* name, const std::string& xml, const std::vector<std::pair<std::string, YMemoryStream*>>& resources) {
        YMemoryStream text;
        text.Write(xml.data(), static_cast<int64_t>(xml.size()));
        text.Seek(0, 0);
        YXMLNode root;
        root.Load(text);
        auto* list = new YXMLNode(&root, YString("resources"));
        YMemoryStream data;
        for (const auto& [id, bytes] : resources)
        {
            auto* node = new YXMLNode(list, YString("resource"));
            node->SetAttribute(YXMLAttributeKey::FromLiteral("id"), YVariant(YString(id.c_str())));
            node->SetAttribute(YXMLAttributeKey::FromLiteral("offset"), YVariant(data.GetSize()));
            node->SetAttribute(YXMLAttributeKey::FromLiteral("size"), YVariant(bytes->GetSize()));
            data.Write(bytes->GetData(), bytes->GetSize());
        }
        // Plain text XML, so that mutations reach the grammar rather than a compressed stream.
        YMemoryStream description;
        root.WriteXML(description, false, false);
        YMemoryStream file;
        PutInt32(file, 0);
        PutInt32(file, description.GetSize());
        PutInt32(file, data.GetSize());
        file.Write(description.GetData(), description.GetSize());
        file.Write(data.GetData(), data.GetSize());
        Save("style_document", name, file);
    };
    YBitmap plate(YSize{6, 4});
    for (int32_t i = 0; i < 24; ++i)
        plate.GetPixels()[i] = YColor(0xFF000000u | uint32_t(i * 0x0A0B0C));
    YMemoryStream platePNG;
    plate.WritePNG(platePNG);
    YBitmap strip(YSize{4, 12});
    YMemoryStream stripPNG;
    strip.WritePNG(stripPNG);
    uint8_t alpha[48];
    for (int32_t i = 0; i < 48; ++i)
        alpha[i] = uint8_t(i < 16 ? 200 : 138);
    YMemoryStream stripAlpha;
    Compress<YZlibStream>(stripAlpha, alpha, sizeof alpha);
    library("frames",
            "<style Resize=\"1.5\" InvertColors=\"1\" MainColor1=\"20C040\" XSpaceInYContent=\"6\">"
            "<fonts><normal height=\"10\"><face name=\"Roboto\"/></normal><bold/><italic/><small/><large1/>"
            "<large2/><large3 height=\"7\"/></fonts><colors red=\"FF0000\" disabledalpha=\"0.5\"/>"
            "<contentrendering><button textshadowalpha=\"90\"/></contentrendering>"
            "<value color=\"10203040\" fill=\"HPattern\" changecolortomain1=\"128\"><normal>"
            "<image id=\"plate\" hcorner=\"2\" changecontrast=\"1.5\" changesaturation=\"10\"/></normal>"
            "<hl op=\"Screen\" cornertype=\"Triangle\"><image id=\"plate\" Oversampling=\"2\"/></hl></value>"
            "<knob><normal><image id=\"strip\" knobcompression=\"2\"/></normal>"
            "<clicked><image id=\"strip\" knobcompression=\"1\"/></clicked></knob></style>",
            {{"plate", &platePNG}, {"strip", &stripPNG}, {"stripalpha", &stripAlpha}});
    library("grammar",
            "<style><tracker borderx=\"6\" rectanglecolor=\"FFFFFF80\" gradienttype=\"Horizontal double\" "
            "inversion=\"By the parent\" Clickedalpha=\"90\"><normal minw=\"5\" hcorner=\"3\" "
            "rectangleborderx=\"2\"/><focused/><disabled alpha=\"100\" fill=\"Pattern\"/></tracker>"
            "<selector changecolorbycolorize=\"200\" colorizationalgorithm=\"Linear brightness\"/></style>",
            {});
    // The built-in style with every element and its drawn pictures, its description as text XML.
    const std::span<const uint8_t> image = YBuiltInResources::Image();
    YMemoryStream imageBytes;
    imageBytes.Attach(image.data(), static_cast<int64_t>(image.size()));
    YResourceLibrary resources;
    resources.Load(imageBytes);
    YResourceLibrary neon;
    neon.Load(resources.Find(YString("ystyle").Ref()).GetStream());
    YMemoryStream description;
    neon.WriteXML(description, false, false);
    YMemoryStream file;
    PutInt32(file, 0);
    PutInt32(file, description.GetSize());
    PutInt32(file, neon.GetData().Size());
    file.Write(description.GetData(), description.GetSize());
    file.Write(neon.GetData().Data(), neon.GetData().Size());
    Save("style_document", "neon", file);
}

// A backup of two files, the second in a folder, with a plain and a compressed definition.
void SaveLargeResourceLibrarySeeds()
{
    for (const int32_t flags : {0, YLargeResourceLibrary::kCompressDefinition})
    {
        YMemoryStream file;
        YXMLNode tree(nullptr, YString("backup"));
        auto* folder = new YXMLNode(&tree, YString("dir"));
        folder->SetAttribute(YXMLAttributeKey::FromLiteral("path"), YVariant(YString("Presets")));
        const char* const names[] = {"readme.txt", "Presets/first.xml"};
        const std::string contents[] = {"backup", "<preset name=\"first\"/>"};
        for (int i = 0; i < 2; ++i)
        {
            auto* entry = new YXMLNode(i == 0 ? &tree : folder, YString("file"));
            entry->SetAttribute(YXMLAttributeKey::FromLiteral("path"), YVariant(YString(names[i])));
            entry->SetAttribute(YXMLAttributeKey::FromLiteral("filestart"), YVariant(file.GetSize()));
            entry->SetAttribute(YXMLAttributeKey::FromLiteral("filesize"), YVariant(static_cast<int64_t>(contents[i].size())));
            file.Write(contents[i].data(), static_cast<int64_t>(contents[i].size()));
        }
        WriteLargeResourceDefinition(tree, file, flags);
        Save("large_resource_library", flags == 0 ? "two_files" : "two_files_packed", file);
    }
}

// Preset backups as the backup writes them (zlib entries and definition) and with bzip2: a preset
// file to merge into the data folder's named one, one to replace its unnamed one, a new file in a
// folder and a file of the older naming.
void SavePresetBackupRestoreSeeds()
{
    const char* const paths[] = {"Test.presets", "Plain.presets", "Other/Echo.presets", "Oldpresets.xml"};
    const std::string contents[] = {"<Testpresets><preset name=\"Warm\"><mode>Hot</mode></preset>"
                                    "<preset name=\"Cold\"/></Testpresets>",
                                    "<Plainpresets><preset><y/></preset></Plainpresets>",
                                    "<Echopresets><preset name=\"Far\"/></Echopresets>", "<Oldpresets/>"};
    for (const int32_t flags : {3, 7})
    {
        YMemoryStream file;
        YXMLNode tree(nullptr, YString("PresetBackup"));
        for (int i = 0; i < 4; ++i)
        {
            auto* entry = new YXMLNode(&tree, YString("file"));
            entry->SetAttribute(YXMLAttributeKey::FromLiteral("path"), YVariant(YString(paths[i])));
            entry->SetAttribute(YXMLAttributeKey::FromLiteral("filestart"), YVariant(file.GetSize()));
            entry->SetAttribute(YXMLAttributeKey::FromLiteral("filesize"), YVariant(static_cast<int64_t>(contents[i].size())));
            if (flags == 7)
                Compress<YBzip2Stream>(file, contents[i].data(), static_cast<int64_t>(contents[i].size()));
            else
                Compress<YZlibStream>(file, contents[i].data(), static_cast<int64_t>(contents[i].size()));
        }
        WriteLargeResourceDefinition(tree, file, flags);
        Save("preset_backup_restore", flags == 3 ? "four_files" : "four_files_bzip2", file);
    }
}

// A 32-bit PNG and a raw-pixel YIMG image of the same few pixels. (The JPEG seeds, and the YIMG
// seeds of types 1 and 2 around one of them, are files ImageMagick wrote: no writer here makes JPEG.)
void SaveImageSeeds()
{
    YBitmap bitmap(YSize{3, 2});
    bitmap.GetPixels()[1] = YColor(0x80102030u);
    YMemoryStream png;
    bitmap.WritePNG(png);
    Save("image", "rgba.png", png);

    YMemoryStream packed;
    Compress<YZlibStream>(packed, bitmap.GetPixels(), 3 * 2 * 4);
    YMemoryStream yimg;
    yimg.Write("YIMG", 4);
    for (int64_t v : {int64_t{3}, int64_t{2}, int64_t{0}, int64_t{0}, packed.GetSize(), int64_t{0}})
        PutInt32(yimg, v);
    const uint8_t reserved[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    yimg.Write(reserved, 8);
    yimg.Write(packed.GetData(), packed.GetSize());
    Save("image", "raw.yimg", yimg);
}

// TGA images of each kind, built byte by byte: 32-bit top-down, 24-bit run-length encoded
// bottom-up, 16-bit, grey, and colour-mapped with 24-bit entries and run-length indices.
void SaveTgaSeeds()
{
    const auto header = [](YMemoryStream& out, int mapType, int imageType, int mapLength, int entryBits, int depth,
                           int descriptor) {
        const uint8_t bytes[18] = {0, uint8_t(mapType), uint8_t(imageType), 0, 0, uint8_t(mapLength), 0,
                                   uint8_t(entryBits), 0, 0, 0, 0, 3, 0, 2, 0, uint8_t(depth), uint8_t(descriptor)};
        out.Write(bytes, 18);
    };
    YMemoryStream truecolour;
    header(truecolour, 0, 2, 0, 0, 32, 0x28);
    for (int i = 0; i < 6 * 4; ++i)
    {
        const uint8_t byte = uint8_t(i * 41 + 7);
        truecolour.Write(&byte, 1);
    }
    Save("tga", "truecolour32.tga", truecolour);

    YMemoryStream encoded;
    header(encoded, 0, 10, 0, 0, 24, 0);
    const uint8_t packets[] = {0x82, 10, 20, 30, 0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    encoded.Write(packets, sizeof packets);
    Save("tga", "encoded24.tga", encoded);

    YMemoryStream sixteen;
    header(sixteen, 0, 2, 0, 0, 16, 0x20);
    const uint8_t values[] = {0x00, 0x80, 0xFF, 0x7F, 0x1F, 0x00, 0xE0, 0x03, 0x00, 0x7C, 0x55, 0xAA};
    sixteen.Write(values, sizeof values);
    Save("tga", "direct16.tga", sixteen);

    YMemoryStream grey;
    header(grey, 0, 3, 0, 0, 8, 0x20);
    const uint8_t levels[] = {0, 51, 102, 153, 204, 255};
    grey.Write(levels, sizeof levels);
    Save("tga", "grey8.tga", grey);

    YMemoryStream mapped;
    header(mapped, 1, 9, 3, 24, 8, 0x20);
    const uint8_t map[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0x81, 2, 0x03, 0, 1, 2, 1};
    mapped.Write(map, sizeof map);
    Save("tga", "mapped_encoded.tga", mapped);
}

// A small mask stream, plain and zlib-compressed, as the library's built-in masks are stored.
void SaveAlphaMaskSeeds()
{
    YMemoryStream plain;
    plain.Write("MASK", 4);
    for (int64_t v : {int64_t{3}, int64_t{2}, int64_t{0}, int64_t{0}})
        PutInt32(plain, v);
    const uint8_t coverage[6] = {0, 64, 128, 192, 255, 17};
    plain.Write(coverage, 6);
    Save("alpha_mask", "plain", plain);
    YMemoryStream packed;
    Compress<YZlibStream>(packed, plain.GetData(), plain.GetSize());
    Save("alpha_mask", "zlib", packed);
}

// The system font cache as the scan writes it, in both document forms, naming the one font file
// that the font cache target keeps in its scratch drive.
void SaveFontCacheSeeds()
{
    YXMLNode document;
    document.SetName(YString::FromLiteral("YSystemFontCacheAll"));
    YXMLNode* font = new YXMLNode(&document, YString::FromLiteral("Font"));
    font->SetAttribute(YXMLAttributeKey::FromLiteral("Path"), YVariant(YString::FromLiteral("C:/shared/Fonts/Font.ttf")));
    font->SetAttribute(YXMLAttributeKey::FromLiteral("Face"), YVariant(YString::FromLiteral("DejaVu Sans Book")));
    YXMLNode* bold = new YXMLNode(&document, YString::FromLiteral("Font"));
    bold->SetAttribute(YXMLAttributeKey::FromLiteral("Path"), YVariant(YString::FromLiteral("C:/shared/Fonts/Gone.ttf")));
    bold->SetAttribute(YXMLAttributeKey::FromLiteral("Face"), YVariant(YString::FromLiteral("Gone")));
    bold->SetAttribute(YXMLAttributeKey::FromLiteral("B"), YVariant(int8_t{1}));
    YXMLNode::SetTextXMLSetting(false);
    YMemoryStream ybx;
    document.Save(ybx, false);
    Save("font_cache", "ybx", ybx);
    YXMLNode::SetTextXMLSetting(true);
    YMemoryStream text;
    document.Save(text, false);
    Save("font_cache", "text", text);
    YXMLNode::SetTextXMLSetting(false);
}

/// Bytes of an integer, least significant first (little) or most significant first (big).
std::string Bytes(uint64_t value, int count, bool bigEndian)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s.push_back(static_cast<char>(value >> (8 * (bigEndian ? count - 1 - i : i))));
    return s;
}

std::string RiffChunk(const char* id, const std::string& payload)
{
    std::string s = std::string(id, 4) + Bytes(payload.size(), 4, false) + payload;
    return payload.size() % 2 != 0 ? s + '\0' : s;
}

std::string AiffChunk(const char* id, const std::string& payload)
{
    std::string s = std::string(id, 4) + Bytes(payload.size(), 4, true) + payload;
    return payload.size() % 2 != 0 ? s + '\0' : s;
}

void SaveBytes(const char* target, const char* name, const std::string& bytes)
{
    YMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    Save(target, name, stream);
}

/// A short ramp of interleaved 16-bit samples.
std::string Ramp16(int samples, bool bigEndian)
{
    std::string s;
    for (int i = 0; i < samples; ++i)
        s += Bytes(static_cast<uint16_t>(i * 2111 - 30000), 2, bigEndian);
    return s;
}

// WAV files of integer and float samples (one with sampler and instrument chunks), AIFF and AIFC
// files, and a yaf file, each of a few frames.
void SaveAudioPCMSeeds()
{
    const auto format = [](int tag, int channels, int rate, int bits) {
        return Bytes(tag, 2, false) + Bytes(channels, 2, false) + Bytes(rate, 4, false) +
               Bytes(rate * channels * bits / 8, 4, false) + Bytes(channels * bits / 8, 2, false) + Bytes(bits, 2, false);
    };
    const auto riff = [](const std::string& chunks) { return "RIFF" + Bytes(chunks.size() + 4, 4, false) + "WAVE" + chunks; };
    SaveBytes("audio_pcm", "stereo16.wav", riff(RiffChunk("fmt ", format(1, 2, 44100, 16)) + RiffChunk("data", Ramp16(16, false))));
    std::string floats;
    for (int i = 0; i < 8; ++i)
    {
        const float v = 0.125f * static_cast<float>(i) - 0.5f;
        uint32_t b;
        std::memcpy(&b, &v, 4);
        floats += Bytes(b, 4, false);
    }
    SaveBytes("audio_pcm", "mono_float.wav", riff(RiffChunk("fmt ", format(3, 1, 48000, 32)) + RiffChunk("data", floats)));
    std::string smpl(60, '\0');
    smpl[28] = 1;
    smpl[44] = 4;
    SaveBytes("audio_pcm", "loop24.wav",
              riff(RiffChunk("fmt ", format(1, 1, 96000, 24)) + RiffChunk("smpl", smpl) + RiffChunk("inst", "\x3c\0\0\x7f\0\x7f\0") +
                   RiffChunk("data", Ramp16(9, false))));

    // COMM: channels, frames, bits and 44100 Hz as an 80-bit extended float.
    const std::string rate44100 = Bytes(0x400E, 2, true) + Bytes(0xAC44000000000000ull, 8, true);
    const std::string common = Bytes(2, 2, true) + Bytes(8, 4, true) + Bytes(16, 2, true) + rate44100;
    const std::string sound = Bytes(0, 4, true) + Bytes(0, 4, true);
    const std::string aiffChunks = AiffChunk("COMM", common) + AiffChunk("SSND", sound + Ramp16(16, true));
    SaveBytes("audio_pcm", "stereo16.aiff", "FORM" + Bytes(aiffChunks.size() + 4, 4, true) + "AIFF" + aiffChunks);
    const std::string aifcChunks = AiffChunk("COMM", common + "sowt" + std::string("\x03raw", 4)) +
                                   AiffChunk("SSND", sound + Ramp16(16, false));
    SaveBytes("audio_pcm", "sowt.aifc", "FORM" + Bytes(aifcChunks.size() + 4, 4, true) + "AIFC" + aifcChunks);

    std::string yaf = "YAF1" + std::string(32, '\0') + Bytes(48000, 4, false) + Bytes(2, 4, false) + Bytes(3, 4, false);
    const float scale = 0.5f;
    uint32_t scaleBits;
    std::memcpy(&scaleBits, &scale, 4);
    yaf += Bytes(scaleBits, 4, false) + std::string(8, '\0');
    for (uint32_t v : {0x7FFFFFFFu, 0u, 0x80000001u, 0x40000000u, 12345u, 0xFFFFFFFFu})
        yaf += Bytes(v, 4, false);
    SaveBytes("audio_pcm", "stereo.yaf", yaf);
}

// FLAC streams from the framework's own encoder: 16-bit stereo and 24-bit mono.
void SaveFLACSeeds()
{
    for (const int bits : {16, 24})
    {
        YAudioBuffer buffer;
        const int channels = bits == 16 ? 2 : 1;
        buffer.Create(channels, bits == 16 ? 44100.0 : 96000.0, 300, false);
        buffer.SetSourceBits(bits);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < 300; ++i)
                buffer.Channel(c)[i] = static_cast<float>(0.5 * std::sin(0.05 * (c + 1) * i));
        YMemoryStream flac;
        buffer.SaveFLAC(flac);
        Save("flac", bits == 16 ? "stereo16.flac" : "mono24.flac", flac);
    }
}

// MPEG audio: frames of silence (a header and zero side information and data), three MPEG-1
// layer III frames at 128 kbit/s, 44100 Hz mono, and two at 64 kbit/s, 48000 Hz stereo.
void SaveMP3Seeds()
{
    std::string mono;
    for (int i = 0; i < 3; ++i)
        mono += std::string("\xFF\xFB\x90\xC0", 4) + std::string(417 - 4, '\0');
    SaveBytes("mp3", "mono44100.mp3", mono);
    std::string stereo;
    for (int i = 0; i < 2; ++i)
        stereo += std::string("\xFF\xFB\x54\x00", 4) + std::string(192 - 4, '\0');
    SaveBytes("mp3", "stereo48000.mp3", stereo);
}

} // namespace

int main(int argc, char** argv)
{
    s_root = argc > 1 ? argv[1] : "fuzz/corpus";
    if (s_root.string().starts_with('-'))
    {
        std::fprintf(stderr, "usage: %s [corpus folder]\n", argv[0]);
        return 2;
    }
    for (const auto& [name, text] : Texts())
    {
        SaveCompressed<YZlibStream>("zlib_stream", name, text);
        SaveCompressed<YBzip2Stream>("bzip2_stream", name, text);
    }
    for (const auto& [name, text] : Texts())
    {
        YMemoryStream source;
        source.Write(text.data(), static_cast<int64_t>(text.size()));
        YString encoded;
        Base64EncodeStream(source, encoded, true, true);
        // Buffer texts are ASCII, so each unit is one byte of the seed.
        const std::u16string units = encoded.ToStdU16();
        const std::string ascii(units.begin(), units.end());
        YMemoryStream seed;
        seed.Write(ascii.data(), static_cast<int64_t>(ascii.size()));
        Save("buffer_text", name, seed);
    }
    YMemoryStream hex;
    hex.Write("00ff10Ab7", 9);
    Save("buffer_text", "hexadecimal", hex);
    SaveYBXSeeds();
    SaveTextSeeds();
    SaveStateChunkSeeds();
    SaveChainDocumentSeeds();
    SaveExpressionSeeds();
    SaveResourceLibrarySeeds();
    SaveStyleDocumentSeeds();
    SaveImageSeeds();
    SaveTgaSeeds();
    SaveAlphaMaskSeeds();
    SaveFontCacheSeeds();
    SaveLargeResourceLibrarySeeds();
    SavePresetBackupRestoreSeeds();
    SaveAudioPCMSeeds();
    SaveFLACSeeds();
    SaveMP3Seeds();
    std::printf("corpus written to %s\n", s_root.c_str());
    return 0;
}
