/*
 * Checks how the plug-in and global configuration files are located, read and written, using real
 * files in a scratch user folder. Six switches come from the plug-in file and are held for the
 * whole process, so they outlast a single test, and tests that need fresh values force a read. The
 * global file belongs to a plug-in and carries the layout index. Missing or damaged files have to
 * give defaults rather than errors.
 */
#include "plugin/config/YConfigurationFiles.h"

#include "runtime/module/YModule.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/plugin/detail/YRecordingAdapter.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace
{

// Relative, as the file helpers take it; the paths under test report the same folder with "C:/" in
// front.
constexpr const char* kUserFolder = "home/ana/.local/share/Ostrevane";

// Gives each test a scratch user folder that already exists, so a test can write its file directly
// or leave it out.
class YConfigurationFilesTest : public ScratchUserTest
{
protected:
    void SetUp() override
    {
        ScratchUserTest::SetUp();
        std::filesystem::create_directories(Native(kUserFolder));
    }

    void WriteConfiguration(const std::string& bytes) const
    {
        WriteFile(std::string(kUserFolder) + "/YPluginConfiguration.xml", bytes);
    }

    /// The six switches in the order ACM, Surround, Ambisonics, ConfirmationEnabled,
    /// DefaultColorsByType, AllowStyleChangeToFit.
    static std::vector<int> Switches()
    {
        return {YConfigurationFiles::GetACM(),
                YConfigurationFiles::GetSurround(),
                YConfigurationFiles::GetAmbisonics(),
                YConfigurationFiles::GetConfirmationEnabled(),
                YConfigurationFiles::GetDefaultColorsByType(),
                YConfigurationFiles::GetAllowStyleChangeToFit()};
    }

    // HasAttribute has to come first: GetAttribute takes no key and returns the attribute that the
    // lookup found. A result of -1 means the attribute is absent.
    static int32_t IntAttribute(YXMLNode& node, const char* key)
    {
        return node.HasAttribute(YHashedName::FromLiteral(key)) ? node.GetAttribute().GetInt() : -1;
    }
};

TEST_F(YConfigurationFilesTest, PluginConfigurationLivesInTheUserDataFolder)
{
    EXPECT_EQ(Utf8(YConfigurationFiles::GetPluginConfigurationPath()),
              "C:/home/ana/.local/share/Ostrevane/YPluginConfiguration.xml");
}

TEST_F(YConfigurationFilesTest, SwitchesFollowTheFileOrTheirDefaults)
{
    struct Case
    {
        std::optional<std::string> file; ///< none: no file
        std::vector<int> expected;
    };
    // An attribute that is absent gives its default: off for the first three switches, on for the
    // last three. ConfirmationEnabled="-1" shows the low byte at work, since -1 is 0xFF there and
    // reads as 255, while an ACM of 255 becomes 1. The last entry passes its length because the
    // text starts with a null character, where a plain C string would end.
    const Case cases[] = {
        {std::nullopt, {0, 0, 0, 1, 1, 1}},
        {"<Configuration Ambisonics=\"1\"/>", {0, 0, 1, 1, 1, 1}},
        {"<Configuration ACM=\"1\" Surround=\"7\" ConfirmationEnabled=\"0\" DefaultColorsByType=\"0\" "
         "AllowStyleChangeToFit=\"0\"/>",
         {1, 7, 0, 0, 0, 0}},
        // Only the low byte is kept: 256 counts as off, 257 as on.
        {"<Configuration Surround=\"256\" Ambisonics=\"257\" ConfirmationEnabled=\"-1\"/>", {0, 0, 1, 255, 1, 1}},
        // The not-loaded marker never survives a read.
        {"<Configuration ACM=\"255\"/>", {1, 0, 0, 1, 1, 1}},
        // Any root name is accepted.
        {"<Other Surround=\"1\"/>", {0, 1, 0, 1, 1, 1}},
        // Damaged or foreign files read as no file at all.
        {"<Configuration Surround=\"1\"", {0, 0, 0, 1, 1, 1}},
        {"not a document", {0, 0, 0, 1, 1, 1}},
        {"", {0, 0, 0, 1, 1, 1}},
        {std::string("\0YBX\x07garbage", 12), {0, 0, 0, 1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        // Takes away the previous case's file; std::filesystem::remove accepts that there may be
        // none.
        std::filesystem::remove(Native(std::string(kUserFolder) + "/YPluginConfiguration.xml"));
        if (c.file)
            WriteConfiguration(*c.file);
        // Reads again on every call, so a switch set by the previous case must fall back to its
        // default when this file doesn't name it.
        YConfigurationFiles::ReadPluginConfiguration();
        EXPECT_TRUE(YConfigurationFiles::IsPluginConfigurationLoaded());
        EXPECT_EQ(Switches(), c.expected) << c.file.value_or("(no file)");
    }
}

TEST_F(YConfigurationFilesTest, BinaryAndCompressedDocumentsAreRead)
{
    for (const bool compress : {false, true})
    {
        YXMLNode root(nullptr, YString("Configuration"));
        // One switch is stored as an integer and the other as text; both must read back as numbers
        // from either form of the file.
        root.SetAttribute(YHashedName::FromLiteral("Surround"), YVariant(int32_t{1}));
        root.SetAttribute(YHashedName::FromLiteral("DefaultColorsByType"), YVariant(YString("0")));
        root.SaveToFile(YConfigurationFiles::GetPluginConfigurationPath(), compress);
        YConfigurationFiles::ReadPluginConfiguration();
        EXPECT_EQ(Switches(), (std::vector<int>{0, 1, 0, 1, 0, 1})) << compress;
    }
}

TEST_F(YConfigurationFilesTest, DamagedFileGivesAnEmptyConfigurationAndIsKept)
{
    const std::string damaged = "<Configuration Surround=\"1\"><Unclosed>";
    WriteConfiguration(damaged);
    YXMLNode node;
    // An attribute already in the caller's node must be gone after loading, or old settings would
    // mix with an empty configuration.
    node.SetAttribute(YHashedName::FromLiteral("Stale"), YVariant(int32_t{3}));
    YConfigurationFiles::LoadPluginConfiguration(node);
    EXPECT_EQ(Utf8(node.GetName()), "Configuration");
    EXPECT_EQ(node.GetAttributeCount(), 0);
    EXPECT_EQ(node.GetChildCount(), 0);
    // Loading must not rewrite the file, so the user can still repair it by hand.
    EXPECT_EQ(ReadFile(std::string(kUserFolder) + "/YPluginConfiguration.xml"), damaged);
}

TEST_F(YConfigurationFilesTest, TheFileIsReadOncePerProcess)
{
    WriteConfiguration("<Configuration Surround=\"1\"/>");
    YConfigurationFiles::ReadPluginConfiguration();
    WriteConfiguration("<Configuration Surround=\"0\" Ambisonics=\"1\"/>");
    // Unlike ReadPluginConfiguration, this does nothing once the switches are loaded, and neither
    // does creating a plug-in. The values from the first file therefore stay: Surround 1 and
    // Ambisonics 0.
    YConfigurationFiles::EnsurePluginConfiguration();
    YTestPlugin plugin;
    EXPECT_EQ(YConfigurationFiles::GetSurround(), 1);
    EXPECT_EQ(YConfigurationFiles::GetAmbisonics(), 0);
}

TEST_F(YConfigurationFilesTest, GlobalConfigurationLocations)
{
    YTestPlugin plugin;
    // Name form 1 becomes a subfolder only when the flag is true; without a module, the false case
    // stays in the user folder itself.
    plugin.SetNameForm(1, YString("Second Form"));
    EXPECT_EQ(Utf8(YConfigurationFiles::GetGlobalConfigurationPath(plugin, false)),
              "C:/home/ana/.local/share/Ostrevane/GlobalConfiguration.xml");
    EXPECT_EQ(Utf8(YConfigurationFiles::GetGlobalConfigurationPath(plugin, true)),
              "C:/home/ana/.local/share/Ostrevane/Second Form/GlobalConfiguration.xml");

    // The module is declared before the plug-in that receives its pointer, so it is destroyed
    // after it. Its base name then becomes the subfolder even with the flag false.
    YModule module;
    module.SetBaseName(YString("Dynamo"));
    YPluginCreationRecord record = YTestPlugin::Record();
    record.module = &module;
    YAudioPlugin withModule(record);
    EXPECT_EQ(Utf8(YConfigurationFiles::GetGlobalConfigurationPath(withModule, false)),
              "C:/home/ana/.local/share/Ostrevane/Dynamo/GlobalConfiguration.xml");
}

TEST_F(YConfigurationFilesTest, SavingNamesTheRootAndDropsBandDefaults)
{
    YTestPlugin plugin;
    const std::string file = std::string(kUserFolder) + "/GlobalConfiguration.xml";
    WriteFile(file, "<Old GUI=\"2\"><BandPluginDefaultSettings A=\"1\"/><Keep/><BandPluginDefaultSettings/></Old>");

    YXMLNode node;
    YConfigurationFiles::LoadGlobalConfiguration(plugin, node, false);
    // Loading keeps all three children; the two band defaults are dropped by saving, which leaves
    // Keep alone.
    EXPECT_EQ(node.GetChildCount(), 3);
    YConfigurationFiles::SaveGlobalConfiguration(plugin, node);

    YXMLNode again;
    YConfigurationFiles::LoadGlobalConfiguration(plugin, again, false);
    EXPECT_EQ(Utf8(again.GetName()), "Configuration");
    EXPECT_EQ(IntAttribute(again, "GUI"), 2);
    ASSERT_EQ(again.GetChildCount(), 1);
    EXPECT_EQ(Utf8(again.GetFirstChild()->GetName()), "Keep");
    // No temporary file is left beside the configuration.
    int32_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Native(kUserFolder)))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(YConfigurationFilesTest, LayoutIndexIsTakenModuloTheLayoutCount)
{
    YTestPlugin plugin;
    const std::string file = std::string(kUserFolder) + "/GlobalConfiguration.xml";
    struct Case
    {
        const char* document; ///< nullptr: no file
        int32_t count;
        int32_t expected;
    };
    // The remainder is never negative: -1 with 3 layouts gives 2, where the % operator would give
    // -1. A count of 0 gives 0 instead of dividing by it, and so does an unclosed document.
    const Case cases[] = {
        {nullptr, 2, 0},
        {"<Configuration GUI=\"5\"/>", 2, 1},
        {"<Configuration GUI=\"5\"/>", 1, 0},
        {"<Configuration GUI=\"5\"/>", 0, 0},
        {"<Configuration GUI=\"-1\"/>", 3, 2},
        {"<Configuration GUI=\"1\"", 2, 0},
    };
    for (const Case& c : cases)
    {
        std::filesystem::remove(Native(file));
        if (c.document)
            WriteFile(file, c.document);
        EXPECT_EQ(YConfigurationFiles::ReadLayoutIndex(plugin, c.count), c.expected)
            << (c.document ? c.document : "(no file)") << " " << c.count;
    }
}

TEST_F(YConfigurationFilesTest, SwitchingTheLayoutStoresTheNextIndex)
{
    YTestPlugin plugin;
    const std::string file = std::string(kUserFolder) + "/GlobalConfiguration.xml";
    WriteFile(file, "<Configuration Other=\"x\" GUI=\"0\"/>");
    // Returns and stores one more than the index passed, without wrapping, because the call isn't
    // told how many layouts there are. The second switch stores 2, and reading with a count of 2
    // turns it into 0.
    EXPECT_EQ(YConfigurationFiles::SwitchLayout(plugin, 0), 1);
    EXPECT_EQ(YConfigurationFiles::ReadLayoutIndex(plugin, 2), 1);
    EXPECT_EQ(YConfigurationFiles::SwitchLayout(plugin, 1), 2);
    EXPECT_EQ(YConfigurationFiles::ReadLayoutIndex(plugin, 2), 0);
    YXMLNode node;
    YConfigurationFiles::LoadGlobalConfiguration(plugin, node, false);
    // Switching rewrites the file, so an attribute it doesn't use has to survive both calls.
    EXPECT_EQ(Utf8(node.GetAttributeString(YHashedName::FromLiteral("Other"), YString())), "x");
}

} // namespace
