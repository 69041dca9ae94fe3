/*
 * Checks that creating a module fills the GUI resource library from a file lying beside the
 * library, unless an embedded image is registered. The fixture maps the virtual drive to a scratch
 * folder and overrides the library path; a test writes the bytes built by MakeLibrary, and
 * YModuleGet does the loading that is then checked. Path override, drive root and embedded image
 * are process-wide, so they have to be in place before YModuleGet and are put back in TearDown.
 */
#include "runtime/module/YModule.h"

#include "platform/files/YVirtualDrive.h"
#include "platform/system/YLibraryFile.h"
#include "runtime/module/YEmbeddedResources.h"
#include "runtime/module/YGUIResources.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{

/// The file form of a library with one resource of the given id and content.
std::string MakeLibrary(const char* id, const std::string& content)
{
    YXMLNode root(nullptr, YString("library"));
    auto* list = new YXMLNode(&root, YString("resources"));
    auto* node = new YXMLNode(list, YString("resource"));
    node->SetAttribute(YXMLAttributeKey::FromLiteral("id"), YVariant(YString(id)));
    node->SetAttribute(YXMLAttributeKey::FromLiteral("offset"), YVariant(int32_t{0}));
    node->SetAttribute(YXMLAttributeKey::FromLiteral("size"), YVariant(static_cast<int32_t>(content.size())));
    YMemoryStream description;
    root.Save(description, true);
    // The 12 header bytes start as zero and the first four stay so. The description size goes to
    // byte 4 and the content size to byte 8, low byte first, so a size of 6 is stored as 06 00 00
    // 00.
    std::string bytes(12, '\0');
    const auto put = [&](size_t at, int64_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<size_t>(i)] = static_cast<char>(static_cast<uint64_t>(value) >> (8 * i));
    };
    put(4, description.GetSize());
    put(8, static_cast<int64_t>(content.size()));
    bytes.append(reinterpret_cast<const char*>(description.GetData()), static_cast<size_t>(description.GetSize()));
    return bytes + content;
}

/// A scratch folder on the virtual drive in which the library file "lies".
class YModuleResourceFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X in place, so the pattern has to be a writable string and
        // holds the real folder name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "brv-module-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        YVirtualDrive::SetRoot(m_root.string());
    }
    void TearDown() override
    {
        // The overrides outlive the fixture object, so without these resets the next test in the
        // process would start with this one's path, root and image.
        YLibraryFile::SetPathOverride(std::string());
        YVirtualDrive::SetRoot("/");
        YEmbeddedResources::Reset();
        // With an error code, remove_all reports a failure there instead of throwing out of
        // TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(m_root / name, std::ios::binary) << bytes;
    }
    void PlaceLibrary(const std::string& name) const { YLibraryFile::SetPathOverride((m_root / name).string()); }

    std::filesystem::path m_root;
};

} // namespace

TEST_F(YModuleResourceFileTest, TheResourceFileBesideTheLibraryIsLoaded)
{
    // Only the path is set, no Brenvatica.so is written. The resource file name comes from
    // replacing the extension, and the path reads C:/ because the scratch folder is the drive's
    // root.
    PlaceLibrary("Brenvatica.so");
    Write("Brenvatica.yrf", MakeLibrary("ystyle", "<style/>"));
    YModule* const module = YModuleGet(YString("file"), true);
    EXPECT_EQ(module->GetFilePath(), YString("C:/Brenvatica.so"));
    EXPECT_EQ(module->GetBaseName(), YString("Brenvatica"));
    EXPECT_TRUE(YGUIResources::Get().GetResourceLibrary().Contains(YString("YStyle")));
    YModuleDecRef(module);
}

TEST_F(YModuleResourceFileTest, ALibraryWithoutExtensionGetsTheExtensionAppended)
{
    PlaceLibrary("plugin");
    Write("plugin.yrf", MakeLibrary("icon", "x"));
    YModule* const module = YModuleGet(YString("plain"), true);
    EXPECT_EQ(module->GetBaseName(), YString("plugin"));
    EXPECT_TRUE(YGUIResources::Get().GetResourceLibrary().Contains(YString("icon")));
    YModuleDecRef(module);
}

TEST_F(YModuleResourceFileTest, AnEmbeddedImageKeepsTheFileFromBeingRead)
{
    // The image is a local that outlives the module, as Register is handed a bare pointer to its
    // bytes.
    const std::string image = MakeLibrary("embedded", "e");
    YEmbeddedResources::Register(image.data(), static_cast<int32_t>(image.size()));
    PlaceLibrary("Brenvatica.so");
    Write("Brenvatica.yrf", MakeLibrary("file", "f"));
    YModule* const module = YModuleGet(YString("embedded"), true);
    YResourceLibrary& library = YGUIResources::Get().GetResourceLibrary();
    EXPECT_TRUE(library.Contains(YString("embedded")));
    EXPECT_FALSE(library.Contains(YString("file")));
    YModuleDecRef(module);
}

TEST_F(YModuleResourceFileTest, ADamagedOrMissingFileLeavesTheModuleUsable)
{
    PlaceLibrary("Brenvatica.so");
    YModule* module = YModuleGet(YString("missing"), true);
    EXPECT_EQ(YGUIResources::Get().GetResourceLibrary().GetResourceCount(), 0);
    // This release deletes the module, so the request below builds a new one and looks for the
    // file again.
    YModuleDecRef(module);
    std::string damaged = MakeLibrary("icon", "pixels");
    // The header still announces 6 content bytes but only 4 are left. The load has to fail as a
    // whole, leaving neither a resource nor a child node.
    damaged.resize(damaged.size() - 2);
    Write("Brenvatica.yrf", damaged);
    module = YModuleGet(YString("damaged"), true);
    EXPECT_EQ(module->GetBaseName(), YString("Brenvatica"));
    EXPECT_EQ(YGUIResources::Get().GetResourceLibrary().GetResourceCount(), 0);
    EXPECT_EQ(YGUIResources::Get().GetResourceLibrary().GetChildCount(), 0);
    YModuleDecRef(module);
}
