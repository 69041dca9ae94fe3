#include "graphics/text/YFont.h"

#include "platform/files/YFontFolders.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/graphics/text/FontTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace
{
namespace fs = std::filesystem;

using SystemFontsTest = FontTest;

std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

YString FrameworkPath(const fs::path& file)
{
    return YString(("C:" + file.string()).c_str());
}

// The face names, styles and file names of the cache file's elements, in order.
std::vector<std::string> CacheEntries(const fs::path& cache)
{
    YXMLNode document;
    document.LoadFromFile(FrameworkPath(cache));
    EXPECT_EQ(Utf8(document.GetName()), "YSystemFontCacheAll");
    std::vector<std::string> entries;
    const auto key = [](const char* name) { return YXMLAttributeKey::FromLiteral(name); };
    for (YXMLNode* node = document.GetFirstChild(); node != nullptr; node = node->GetNextSibling())
    {
        EXPECT_EQ(Utf8(node->GetName()), "Font");
        const std::string path = Utf8(node->GetAttributeString(key("Path"), YString()));
        entries.push_back(Utf8(node->GetAttributeString(key("Face"), YString())) + "|" +
                          (node->HasAttribute(key("I")) ? "I" : "") + (node->HasAttribute(key("B")) ? "B" : "") + "|" +
                          fs::path(path).filename().string());
    }
    return entries;
}

std::string FileOf(const char* name, bool bold, bool italic, bool substitute = false)
{
    YFontFileInfo info;
    YFont::FindSystemFont(YString(name), bold, italic, substitute, info);
    return fs::path(Utf8(info.path)).filename().string();
}

void Restart()
{
    YFont::StopLibrary();
    YFont::StartLibrary();
}

// The font file with the name records of its family (name ids 1, 16 and 21) renumbered, so that
// FreeType finds no family name in it.
std::string WithoutFamilyName(const fs::path& file)
{
    std::string bytes = ReadBytes(file);
    const auto u16 = [&](size_t at) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at]) << 8 | static_cast<uint8_t>(bytes[at + 1])); };
    const auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
    const uint32_t tables = u16(4);
    for (uint32_t t = 0; t < tables; ++t)
    {
        const size_t record = 12 + 16 * t;
        if (bytes.compare(record, 4, "name") != 0)
            continue;
        const size_t name = u32(record + 8);
        const uint32_t count = u16(name + 2);
        for (uint32_t r = 0; r < count; ++r)
        {
            const size_t id = name + 6 + 12 * r + 6;
            const uint32_t nameId = u16(id);
            if (nameId == 1 || nameId == 16 || nameId == 21)
            {
                bytes[id] = 0x7F;
                bytes[id + 1] = 0x00;
            }
        }
    }
    return bytes;
}

TEST_F(SystemFontsTest, TheProgramsFontFolderIsScannedAndItsFacesNamed)
{
    EXPECT_EQ(FileOf("Roboto", false, false), "Roboto-Regular.ttf");
    EXPECT_EQ(FileOf("roboto", true, false), "Roboto-Bold.ttf");
    EXPECT_EQ(FileOf("ROBOTO", false, true), "Roboto-Italic.ttf");
    EXPECT_EQ(FileOf("Roboto Light", false, false), "Roboto-Light.ttf");
    // A family's first entry is its upright regular face: the substitute for missing styles.
    EXPECT_EQ(FileOf("Roboto", true, true, true), "Roboto-Regular.ttf");
    EXPECT_EQ(YFont::GetSystemFontCount(), 5);
    try
    {
        FileOf("Roboto", true, true);
        ADD_FAILURE() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(MessageOf(e), "Font Roboto was not found in the system with correct styles.");
        EXPECT_EQ(e.Code(), 0);
    }
    // The first run opened every file and wrote one element per face, in path order.
    const std::vector<std::string> expected = {"DejaVu Sans Book||DejaVuSans.ttf", "Roboto|B|Roboto-Bold.ttf",
                                               "Roboto|I|Roboto-Italic.ttf", "Roboto Light||Roboto-Light.ttf",
                                               "Roboto||Roboto-Regular.ttf"};
    EXPECT_EQ(CacheEntries(CacheFile()), expected);
}

TEST_F(SystemFontsTest, TheFontCacheRoundTrips)
{
    YFont::EnsureSystemFontsScanned();
    ASSERT_EQ(YFont::GetSystemFontCount(), 5);

    // A known file is taken from the cache, not opened: a face name changed in the cache is believed,
    // and the unchanged set of files leaves the cache file as it was.
    {
        YXMLNode document;
        document.LoadFromFile(FrameworkPath(CacheFile()));
        for (YXMLNode* node = document.GetFirstChild(); node != nullptr; node = node->GetNextSibling())
            if (Utf8(node->GetAttributeString(YXMLAttributeKey::FromLiteral("Face"), YString())) == "Roboto Light")
            {
                node->SetAttribute(YXMLAttributeKey::FromLiteral("Face"), YVariant(YString("Cached Light")));
                // Written under another case: still the same file, found under the folder's spelling.
                node->SetAttribute(YXMLAttributeKey::FromLiteral("Path"), YVariant(FrameworkPath(FontsFolder() / "ROBOTO-light.TTF")));
            }
        // A second element for a path already taken is dropped.
        YXMLNode* duplicate = new YXMLNode(&document, YString("Font"));
        duplicate->SetAttribute(YXMLAttributeKey::FromLiteral("Path"), YVariant(FrameworkPath(FontsFolder() / "Roboto-Regular.ttf")));
        duplicate->SetAttribute(YXMLAttributeKey::FromLiteral("Face"), YVariant(YString("Duplicate")));
        document.SaveToFile(FrameworkPath(CacheFile()), false);
    }
    const std::string written = ReadBytes(CacheFile());
    Restart();
    EXPECT_EQ(FileOf("Cached Light", false, false), "Roboto-Light.ttf");
    EXPECT_THROW(FileOf("Duplicate", false, false), YException);
    EXPECT_EQ(YFont::GetSystemFontCount(), 5);
    EXPECT_EQ(ReadBytes(CacheFile()), written);

    // A deleted file leaves the list; the cache keeps its element until a new face is found.
    fs::remove(FontsFolder() / "Roboto-Italic.ttf");
    Restart();
    EXPECT_EQ(FileOf("Roboto", false, true, true), "Roboto-Regular.ttf");
    EXPECT_EQ(YFont::GetSystemFontCount(), 4);
    EXPECT_EQ(ReadBytes(CacheFile()), written);

    AddFont(kDejaVuFolder / "DejaVuSans-Bold.ttf");
    Restart();
    EXPECT_EQ(FileOf("DejaVu Sans", true, false), "DejaVuSans-Bold.ttf");
    const std::vector<std::string> expected = {"DejaVu Sans Book||DejaVuSans.ttf", "Roboto|B|Roboto-Bold.ttf",
                                               "Cached Light||Roboto-Light.ttf", "Roboto||Roboto-Regular.ttf",
                                               "DejaVu Sans|B|DejaVuSans-Bold.ttf"};
    EXPECT_EQ(CacheEntries(CacheFile()), expected);
}

TEST_F(SystemFontsTest, DamagedCacheAndFilesThatAreNoUsableFont)
{
    WriteBytes(CacheFile(), "this is no document");
    // First in path order: a file FreeType refuses and a face without a family name. Neither ends
    // the scan; the files after them are listed and the list is sorted.
    WriteBytes(FontsFolder() / "A-Broken.ttf", std::string(2048, 'x'));
    WriteBytes(FontsFolder() / "A-NoFamily.ttf", WithoutFamilyName(kDejaVuFolder / "DejaVuSans.ttf"));
    {
        FT_Face face = OpenReference(FontsFolder() / "A-NoFamily.ttf");
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->family_name, nullptr);
        FT_Done_Face(face);
    }
    EXPECT_EQ(FileOf("Roboto", false, false), "Roboto-Regular.ttf");
    EXPECT_EQ(FileOf("DejaVu Sans Book", false, false), "DejaVuSans.ttf");
    EXPECT_EQ(FileOf("Roboto Light", false, false), "Roboto-Light.ttf");
    EXPECT_EQ(YFont::GetSystemFontCount(), 5);
    EXPECT_EQ(CacheEntries(CacheFile()).size(), 5u);

    // Cache elements without a path, without a face name or for unknown files are dropped.
    {
        YXMLNode document;
        document.SetName(YString("YSystemFontCacheAll"));
        new YXMLNode(&document, YString("Font"));
        YXMLNode* nameless = new YXMLNode(&document, YString("Font"));
        nameless->SetAttribute(YXMLAttributeKey::FromLiteral("Path"), YVariant(FrameworkPath(FontsFolder() / "Roboto-Bold.ttf")));
        YXMLNode* gone = new YXMLNode(&document, YString("Font"));
        gone->SetAttribute(YXMLAttributeKey::FromLiteral("Path"), YVariant(YString("C:/nowhere/Gone.ttf")));
        gone->SetAttribute(YXMLAttributeKey::FromLiteral("Face"), YVariant(YString("Gone")));
        document.SaveToFile(FrameworkPath(CacheFile()), false);
    }
    Restart();
    EXPECT_EQ(FileOf("Roboto", true, false), "Roboto-Bold.ttf");
    EXPECT_THROW(FileOf("Gone", false, false), YException);
    EXPECT_EQ(CacheEntries(CacheFile()).size(), 5u);
}

TEST_F(SystemFontsTest, WithoutProgramFontsTheSystemsFontFoldersAreScanned)
{
    const std::vector<std::string> folders = YFontFolders::Get();
    EXPECT_NE(std::find(folders.begin(), folders.end(), "/usr/share/fonts"), folders.end());
    for (const fs::directory_entry& entry : fs::directory_iterator(FontsFolder()))
        fs::remove(entry.path());
    YFontFileInfo info;
    YFont::FindSystemFont(YString("Roboto"), true, false, false, info);
    EXPECT_EQ(Utf8(info.path), "C:" + (kRobotoFolder / "Roboto-Bold.ttf").string());
    YFont::FindSystemFont(YString("DejaVu Sans Book"), false, false, false, info);
    EXPECT_EQ(Utf8(info.path), "C:" + (kDejaVuFolder / "DejaVuSans.ttf").string());
}
} // namespace
