/*
 * Checks how the preset manager reads and writes its files: packing on save, the search order for
 * a missing file, rereading only after a change, and keeping damaged data. Tests place or save a
 * file in the scratch user folder, drive the manager, and then look at the bytes on disk or load
 * them through a second manager or a plain YXMLNode, so that the first manager's memory cannot
 * hide a failed write. Files are named from the preset type, which is why the last tests vary the
 * type itself.
 */
#include "foundation/core/YException.h"
#include "presets/YPresetFolderFiles.h"
#include "tests/presets/PresetTestSupport.h"
#include "tests/support/YInflationBomb.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>

namespace
{
const YHashedName kCompressed = YHashedName::FromLiteral("compressed");

using PresetManagerFilesTest = PresetFilesTest;

TEST_F(PresetManagerFilesTest, PresetsAreSavedPackedAndReloadedWithTheirSettings)
{
    m_owner.m_gain = 3;
    m_owner.m_mode = "warm";
    // The slash separates folder from preset name; the same place reads "Pads~Warm" as an ID
    // further down.
    ASSERT_TRUE(m_manager.CreatePreset(YString("Pads/Warm"), true, true));
    m_owner.m_gain = -5;
    m_owner.m_mode = "cold";
    // An empty name lets the manager choose one, here "Preset 1". This root preset is listed
    // before Warm although it was saved later, since a folder's own presets precede its
    // sub-folders.
    ASSERT_TRUE(m_manager.AddPreset(YString()));
    EXPECT_TRUE(std::filesystem::exists(Native(UserFile("Test.presets"))));

    // A second manager of the type reads the file: the presets are packed and give the settings back.
    TestPresetable owner;
    YPresetManager other;
    other.SetPresetType(&owner, YString("Test"), YString());
    other.LoadPresets();
    std::vector<YXMLNode*> list;
    YPresetManager::CollectPresets(other.GetDocument(), list, true);
    ASSERT_EQ(Names(list), (std::vector<std::string>{"Preset 1", "Warm"}));
    for (YXMLNode* preset : list)
    {
        EXPECT_TRUE(preset->HasAttribute(kCompressed));
        // The mode element is inside the packed value, so it is no child until the preset is
        // expanded.
        EXPECT_EQ(preset->GetChildCount(), 0);
    }
    EXPECT_EQ(Utf8(YPresetManager::GetPresetID(*list[1], list)), "Pads~Warm");
    ASSERT_TRUE(other.ApplyPreset(*list[1]));
    EXPECT_EQ(owner.m_gain, 3);
    EXPECT_EQ(owner.m_mode, "warm");
    EXPECT_EQ(owner.m_flagsSeen & YXMLNode::kPresetDocument, YXMLNode::kPresetDocument);
    ASSERT_TRUE(other.ApplyPreset(*list[0]));
    EXPECT_EQ(owner.m_gain, -5);
    EXPECT_EQ(owner.m_mode, "cold");
}

TEST_F(PresetManagerFilesTest, AnImportedFolderFileThatUnpacksToAGigabyteIsRefused)
{
    const std::vector<uint8_t> bomb = MakeInflationBomb(int64_t{1} << 30, YBXBombHead());
    {
        std::ofstream file(Native(UserFile("bomb.presets")), std::ios::binary);
        file.write(reinterpret_cast<const char*>(bomb.data()), static_cast<std::streamsize>(bomb.size()));
    }
    // The name serves as a marker: it must survive, because a refused file may not alter the
    // destination.
    YXMLNode imported(nullptr, YString("kept"));
    try
    {
        ReadPresetFolderFile(YString(("C:/" + UserFile("bomb.presets")).c_str()), imported);
        ADD_FAILURE() << "the file was read";
    }
    catch (const YException& e)
    {
        EXPECT_TRUE(YXMLNode::IsDocumentTooLarge(e));
    }
    EXPECT_EQ(imported.GetName(), "kept");
}

TEST_F(PresetManagerFilesTest, AnUnchangedFileIsNotReadAgain)
{
    ASSERT_TRUE(m_manager.CreatePreset(YString("One"), false, true));
    const YHashedName mark = YHashedName::FromLiteral("inMemoryOnly");
    // The mark exists only in memory and is not saved, so its presence after LoadPresets shows
    // that the document was kept, and its absence that the file was read again.
    m_manager.GetDocument().SetAttribute(mark, YVariant(int32_t{1}));
    m_manager.LoadPresets();
    EXPECT_TRUE(m_manager.GetDocument().HasAttribute(mark));

    // Another write time, same size: read again.
    struct timespec times[2] = {{1714568829, 250000000}, {1714568829, 250000000}};
    // Only the times change, so the file size cannot give the change away.
    ASSERT_EQ(utimensat(AT_FDCWD, Native(UserFile("Test.presets")).c_str(), times, 0), 0);
    m_manager.LoadPresets();
    EXPECT_FALSE(m_manager.GetDocument().HasAttribute(mark));
    // A write time that differs in microseconds only is noticed too.
    m_manager.GetDocument().SetAttribute(mark, YVariant(int32_t{1}));
    // The seconds stay equal and the fraction moves from 250 to 251 milliseconds, a step that a
    // comparison of whole seconds would miss.
    times[0].tv_nsec = times[1].tv_nsec = 251000000;
    ASSERT_EQ(utimensat(AT_FDCWD, Native(UserFile("Test.presets")).c_str(), times, 0), 0);
    m_manager.LoadPresets();
    EXPECT_FALSE(m_manager.GetDocument().HasAttribute(mark));
}

TEST_F(PresetManagerFilesTest, MissingFileFallsBackToTheLegacyFileThenTheAllUsersCopy)
{
    WriteFile(UserFile("Testpresets.xml"),
              "<Testpresets><preset name=\"Old\" gain=\"4\"><mode>old</mode></preset></Testpresets>");
    WriteFile(std::string(kGlobalFolder) + "Test.presets",
              "<Testpresets><preset name=\"Shared\" gain=\"9\"><mode>shared</mode></preset></Testpresets>");
    // Both fallback files exist now; their bytes are kept to show later that saving leaves them
    // alone.
    const std::string legacy = ReadFile(UserFile("Testpresets.xml"));
    const std::string global = ReadFile(std::string(kGlobalFolder) + "Test.presets");

    // StepPreset loads the document itself, and reading the legacy file does not yet create
    // Test.presets.
    ASSERT_TRUE(m_manager.StepPreset(1));
    EXPECT_EQ(m_owner.m_mode, "old");
    EXPECT_EQ(Utf8(m_manager.GetCurrentPresetName()), "Old");
    EXPECT_FALSE(std::filesystem::exists(Native(UserFile("Test.presets"))));
    ASSERT_TRUE(m_manager.AddPreset(YString("New")));
    EXPECT_TRUE(std::filesystem::exists(Native(UserFile("Test.presets"))));
    EXPECT_EQ(ReadFile(UserFile("Testpresets.xml")), legacy);

    // Without the legacy file the all-users copy is read; it is never written.
    std::filesystem::remove(Native(UserFile("Test.presets")));
    std::filesystem::remove(Native(UserFile("Testpresets.xml")));
    // A new manager has no document in memory and must search the files again.
    YPresetManager fresh;
    TestPresetable owner;
    fresh.SetPresetType(&owner, YString("Test"), YString());
    ASSERT_TRUE(fresh.StepPreset(1));
    EXPECT_EQ(owner.m_mode, "shared");
    ASSERT_TRUE(fresh.AddPreset(YString("Mine")));
    EXPECT_EQ(ReadFile(std::string(kGlobalFolder) + "Test.presets"), global);

    // A custom file that is missing reads nothing else.
    YPresetManager custom;
    custom.SetPresetType(&owner, YString("Test"), YString("C:/work/mine.presets"));
    custom.LoadPresets();
    // The all-users Test.presets still exists here, so an empty document shows that a custom path
    // has no fallback.
    EXPECT_EQ(custom.GetDocument().GetChildCount(), 0);
}

TEST_F(PresetManagerFilesTest, UnpackedPresetsReadFromAFileAreWrittenBackPacked)
{
    WriteFile(UserFile("Test.presets"),
              "<Testpresets><preset name=\"A\" gain=\"1\"><mode>a</mode></preset></Testpresets>");
    // Loading alone rewrites the file in packed form; no save is called.
    m_manager.LoadPresets();
    YXMLNode written;
    written.LoadFromFile(YString("C:/home/ana/.local/share/Ostrevane/Test.presets"));
    ASSERT_NE(written.GetFirstChild(), nullptr);
    EXPECT_TRUE(written.GetFirstChild()->HasAttribute(kCompressed));
}

TEST_F(PresetManagerFilesTest, ADamagedFileIsKeptAsideBeforeTheFirstSave)
{
    // The explicit length 4 keeps the leading zero byte, where a plain C string would end.
    const std::string damaged = std::string("\x00YBX", 4) + "\x01garbage that is no document";
    WriteFile(UserFile("Test.presets"), damaged);
    m_manager.LoadPresets();
    EXPECT_EQ(m_manager.GetDocument().GetChildCount(), 0);
    // Loading never writes it.
    EXPECT_EQ(ReadFile(UserFile("Test.presets")), damaged);

    ASSERT_TRUE(m_manager.CreatePreset(YString("Fresh"), false, true));
    // The damaged bytes are copied before the save replaces them, and the path of the copy is
    // available to the caller.
    EXPECT_EQ(Utf8(m_manager.GetDamagedFileCopy()), "C:/home/ana/.local/share/Ostrevane/Test.presets.damaged");
    EXPECT_EQ(ReadFile(UserFile("Test.presets.damaged")), damaged);
    YXMLNode written;
    written.LoadFromFile(YString("C:/home/ana/.local/share/Ostrevane/Test.presets"));
    EXPECT_EQ(written.GetChildCount(), 1);

    // A second damaged file does not replace the first copy.
    WriteFile(UserFile("Test.presets"), damaged + "again");
    m_manager.ReloadPresets();
    ASSERT_TRUE(m_manager.CreatePreset(YString("Later"), false, true));
    EXPECT_EQ(ReadFile(UserFile("Test.presets.damaged")), damaged);
    EXPECT_EQ(ReadFile(UserFile("Test.presets.damaged2")), damaged + "again");
}

// A preset type whose file name comes near the folder's 255-byte name limit saves and reloads.
TEST_F(PresetManagerFilesTest, TypesWithLongNamesInAnyScriptAreSaved)
{
    std::string cyrillic, greek;
    for (int i = 0; i < 115; ++i)
        cyrillic += "\xD0\x9F"; // 115 letters and ".presets": 238 bytes
    for (int i = 0; i < 123; ++i)
        greek += "\xCE\xB1"; // 123 letters and ".presets": 254 bytes
    // The limit counts bytes, not letters: 240 letters T and the 8 bytes of ".presets" make 248,
    // and two-byte letters reach it in half the number.
    for (const std::string& type : {std::string(240, 'T'), cyrillic, greek})
    {
        SCOPED_TRACE(type);
        TestPresetable owner;
        owner.m_gain = 11;
        YPresetManager manager;
        manager.SetPresetType(&owner, Text(type), YString());
        ASSERT_NO_THROW(ASSERT_TRUE(manager.CreatePreset(YString("Long"), false, true)));
        EXPECT_TRUE(std::filesystem::exists(Native(UserFile(type + ".presets"))));

        TestPresetable reader;
        YPresetManager other;
        other.SetPresetType(&reader, Text(type), YString());
        other.LoadPresets();
        std::vector<YXMLNode*> list;
        YPresetManager::CollectPresets(other.GetDocument(), list, true);
        ASSERT_EQ(Names(list), (std::vector<std::string>{"Long"}));
        ASSERT_TRUE(other.ApplyPreset(*list[0]));
        EXPECT_EQ(reader.m_gain, 11);
    }
}

TEST_F(PresetManagerFilesTest, TypesThatWouldLeaveTheDataFolderAreRefused)
{
    // The four types try a parent step, both kinds of slash and a drive prefix. Setting such a
    // type does not throw; the error comes when a file path is needed.
    for (const char* type : {"../escape", "a/b", "a\\b", "C:x"})
    {
        YPresetManager manager;
        manager.SetPresetType(&m_owner, YString(type), YString());
        EXPECT_THROW(manager.LoadPresets(), YException) << type;
        EXPECT_THROW(manager.GetLegacyFilePath(), YException) << type;
    }
}

TEST_F(PresetManagerFilesTest, AnInactiveManagerDoesNothing)
{
    YPresetManager manager;
    // An empty type makes the manager inactive: calls return false, zero or an empty text instead
    // of throwing, and saving writes no file.
    manager.SetPresetType(&m_owner, YString(), YString());
    EXPECT_FALSE(manager.StepPreset(1));
    EXPECT_FALSE(manager.SelectRandomPreset());
    EXPECT_FALSE(manager.AddPreset(YString("x")));
    EXPECT_EQ(manager.Randomize(), 0);
    EXPECT_TRUE(manager.ClipboardCopy(false).IsEmpty());
    manager.SavePresets();
    EXPECT_TRUE(std::filesystem::is_empty(Native(kUserFolder)));
}

TEST_F(PresetManagerFilesTest, SameTypeInAnotherCaseKeepsTheDocument)
{
    ASSERT_TRUE(m_manager.CreatePreset(YString("One"), false, false));
    m_manager.SetPresetType(&m_owner, YString("TEST"), YString());
    // Types are compared without regard to case, so "TEST" keeps the preset while "Other" starts
    // with an empty document.
    EXPECT_EQ(m_manager.GetDocument().GetChildCount(), 1);
    m_manager.SetPresetType(&m_owner, YString("Other"), YString());
    EXPECT_EQ(m_manager.GetDocument().GetChildCount(), 0);
}
} // namespace
