#include "tests/editor/presets/PresetWindowTestSupport.h"

#include "presets/YPresetBackup.h"
#include "runtime/largeresources/YLargeResourceLibrary.h"
#include "runtime/largeresources/YLargeResourceWriter.h"
#include "runtime/streams/YBzip2Stream.h"
#include "runtime/streams/YFileStream.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/streams/YZlibStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

// Backups of every preset file of the data folder and their restore, and exported preset folders
// imported by replacing and by adding, all through the window's buttons and its dialogs.

namespace
{

namespace fs = std::filesystem;
const YHashedName kName = YHashedName::FromLiteral("name");
const YHashedName kInfo = YHashedName::FromLiteral("info");

class YPresetBackupWindowTest : public PresetWindowTest
{
protected:
    void SetUp() override
    {
        PresetWindowTest::SetUp();
        AddTestPreset(Root(), "Warm", 1);
        AddTestPreset(*Folder(Root(), "Keys"), "Bell", 2);
        SaveDocument();
        // Another product's preset file in a sub folder, and an old safety copy.
        fs::create_directories(Native(UserFile("Other")));
        fs::create_directories(Native(UserFile("PRESETBACKUP")));
        Write(UserFile("Other/Echo.presets"), "<Echopresets><preset name=\"Far\"/></Echopresets>");
        Write(UserFile("PRESETBACKUP/Old.presets"), "<Oldpresets/>");
        fs::create_directories(Native("home/ana/backups"));
    }
    void Write(const std::string& path, const std::string& text)
    {
        std::ofstream(Native(path), std::ios::binary) << text;
    }
    std::string Read(const std::string& path)
    {
        std::ifstream in(Native(path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

/// head and then zeros, count bytes in all, compressed into target (bzip2 or zlib) in pieces.
void Pack(YStream& target, const std::string& head, int64_t count, bool bzip2)
{
    YZlibStream zlib;
    YBzip2Stream bz;
    YStream* packer = &zlib;
    if (bzip2)
    {
        bz.Init(&target, true, 100);
        packer = &bz;
    }
    else
        zlib.Init(&target, true, 100);
    packer->Write(head.data(), static_cast<int64_t>(head.size()));
    const std::vector<char> zeros(size_t{1} << 20, 0);
    for (int64_t left = count - static_cast<int64_t>(head.size()); left > 0;)
    {
        const int64_t n = std::min<int64_t>(left, static_cast<int64_t>(zeros.size()));
        packer->Write(zeros.data(), n);
        left -= n;
    }
    if (bzip2)
    {
        bz.Finish();
        bz.Terminate();
    }
    else
    {
        zlib.Finish();
        zlib.Terminate();
    }
}

/// The files of the data folder as they are now, to compare after a restore (the file window's
/// remembered places aside).
std::map<std::string, std::string> FilesBelow(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() != ".winstate")
        {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    return files;
}

} // namespace

TEST_F(YPresetBackupWindowTest, ABackupWhoseDefinitionUnpacksPastTheDocumentBoundIsRefusedWhileItInflates)
{
    // A few hundred kilobytes of zlib, and a few hundred bytes of bzip2, that unpack to 128 MB: the
    // restore stops at the bound of every compressed document and changes nothing.
    YPresetManagementWindow& window = OpenWindow();
    for (const int32_t flags : {3, 7})
    {
        const std::string path = "home/ana/backups/bomb" + std::to_string(flags) + ".presetbackup";
        {
            YFileStream file(YString(("C:/" + path).c_str()), YFileStream::kWrite | YFileStream::kCreate);
            Pack(file, std::string("\0YBX", 4), int64_t{128} << 20, flags == 7);
            const int64_t stored = file.GetPosition();
            ASSERT_LE(stored, YLargeResourceLibrary::kMaxDefinitionSize);
            uint8_t trailer[28] = {};
            for (int i = 0; i < 8; ++i)
                trailer[16 + i] = static_cast<uint8_t>(static_cast<uint64_t>(stored) >> (8 * i));
            trailer[24] = static_cast<uint8_t>(flags);
            file.Write(trailer, sizeof trailer);
            file.Close();
        }
        const auto before = FilesBelow(Native(UserFile("")));
        PresetScript script;
        script.Then("C:/" + path, 1);
        script.Then("", 0); // Yes, replace.
        script.Then("", 0); // The error.
        Toolbar(window, "Restore");
        ASSERT_FALSE(script.messages.empty());
        EXPECT_EQ(script.asked.back(), "message: Error");
        EXPECT_EQ(script.messages.back(), "The document unpacks to more than the largest document (64 MB).")
            << "flags " << flags;
        EXPECT_EQ(FilesBelow(Native(UserFile(""))), before) << "flags " << flags;
    }
}

TEST_F(YPresetBackupWindowTest, AnEntryIsRestoredOnlyWhenItHoldsTheSizeItRecords)
{
    // Each entry's zlib block and the size its element records: one that holds what it says, ones
    // holding fewer or more bytes, one whose size is past the document bound (its block unpacks to
    // a megabyte) and an existing file's entry that holds fewer.
    struct Entry
    {
        const char* path;
        std::string content;
        int64_t zeros, recorded;
    };
    const std::string exact = "<Exactpresets><preset name=\"One\"/></Exactpresets>";
    const Entry entries[] = {
        {"Exact.presets", exact, 0, static_cast<int64_t>(exact.size())},
        {"Short.presets", exact, 0, static_cast<int64_t>(exact.size()) + 1},
        {"Long.presets", exact, 0, static_cast<int64_t>(exact.size()) - 1},
        {"Huge.presets", exact, int64_t{1} << 20, int64_t{1} << 40},
        {"Test.presets", exact, 0, static_cast<int64_t>(exact.size()) + 100},
    };
    YXMLNode definition(nullptr, YString("PresetBackup"));
    {
        YFileStream file(YString("C:/home/ana/backups/sizes.presetbackup"), YFileStream::kWrite | YFileStream::kCreate);
        for (const Entry& e : entries)
        {
            YXMLNode* element = new YXMLNode(&definition, YString("file"));
            element->SetAttribute(YHashedName::FromLiteral("path"), YVariant(YString(e.path)));
            element->SetAttribute(YHashedName::FromLiteral("filestart"), YVariant(file.GetPosition()));
            element->SetAttribute(YHashedName::FromLiteral("filesize"), YVariant(e.recorded));
            Pack(file, e.content, static_cast<int64_t>(e.content.size()) + e.zeros, false);
        }
        WriteLargeResourceDefinition(definition, file, 3);
        file.Close();
    }
    const auto before = FilesBelow(Native(UserFile("")));
    YPresetManagementWindow& window = OpenWindow();
    PresetScript script;
    script.Then("C:/home/ana/backups/sizes.presetbackup", 1);
    script.Then("", 0); // Yes, replace.
    script.Then("", 0); // The report.
    Toolbar(window, "Restore");
    ASSERT_FALSE(script.shown.empty());
    EXPECT_EQ(script.shown.back(), "There have been errors:\n\n"
                                   "Resource library file is corrupt.\n"
                                   "Resource library file is corrupt.\n"
                                   "The document unpacks to more than the largest document (64 MB).\n"
                                   "Resource library file is corrupt.\n"
                                   "\nProcessed 1 preset files:\n\n"
                                   "Exact.presets, Short.presets, Long.presets, Huge.presets, Test.presets");
    auto expected = before;
    expected[Native(UserFile("Exact.presets")).string()] = exact;
    EXPECT_EQ(FilesBelow(Native(UserFile(""))), expected) << "only the entry that holds its size is written";
}

TEST_F(YPresetBackupWindowTest, EveryPresetFileIsBackedUpAndRestoredByMergingWithASafetyCopy)
{
    YPresetManagementWindow& window = OpenWindow();
    PresetScript script;
    script.Then("C:/home/ana/backups/all.presetbackup", 1);
    script.Then("", 0);
    Toolbar(window, "Backup");
    ASSERT_TRUE(fs::exists(Native("home/ana/backups/all.presetbackup")));
    {
        YLargeResourceLibrary library;
        library.OpenFile(YString("C:/home/ana/backups/all.presetbackup"));
        std::vector<std::string> paths;
        for (YXMLNode* file = library.GetFirstChild(); file != nullptr; file = file->GetNextSibling())
            paths.push_back(Utf8(file->GetAttributeString(YHashedName::FromLiteral("path"), YString())));
        EXPECT_EQ(paths, (std::vector<std::string>{"Other/Echo.presets", "Test.presets"}))
            << "the safety folder is left out";
        EXPECT_EQ(library.GetFlags(), 3);
    }

    // The user changes things; the restore merges the backup's presets back and keeps the rest.
    Write(UserFile("Other/Echo.presets"), "<Echopresets><preset name=\"Near\"/></Echopresets>");
    Root().GetFirstChild()->Delete();
    AddTestPreset(Root(), "Mine", 9);
    SaveDocument();
    fs::remove(Native(UserFile("PRESETBACKUP/Old.presets")));
    script.Then("C:/home/ana/backups/all.presetbackup", 1);
    script.Then("", 0); // Yes, replace.
    script.Then("", 0); // The report.
    Toolbar(window, "Restore");
    EXPECT_EQ(Read(UserFile("PRESETBACKUP/Other/Echo.presets")),
              "<Echopresets><preset name=\"Near\"/></Echopresets>")
        << "the file before the restore is kept aside";
    YXMLNode echoNow;
    echoNow.LoadFromFile(YString(("C:/" + UserFile("Other/Echo.presets")).c_str()));
    EXPECT_EQ(NamesIn(echoNow), (std::vector<std::string>{"Near", "Far"}));
    EXPECT_EQ(NamesIn(Root()), (std::vector<std::string>{"Keys", "Mine", "Warm"})) << "the window reloaded";
    EXPECT_EQ(Rows(window), (std::vector<std::string>{"Mine", "Warm"}));
    EXPECT_EQ(script.shown.back(),
              "Restore has been successful, processed 2 preset files:\n\nOther/Echo.presets, Test.presets");
}

TEST_F(YPresetBackupWindowTest, ACraftedBackupWritesNothingOutsideTheDataFolder)
{
    // A library whose entries name places outside the data folder, and other kinds of file.
    fs::create_directories(Native("home/ana/evil"));
    Write("home/ana/evil/payload.presets", "<Xpresets><preset name=\"Bad\"/></Xpresets>");
    YXMLNode definition(nullptr, YString("PresetBackup"));
    for (const char* path : {"../../../evil.presets", "/tmp/abs.presets", "C:/tmp/drive.presets", "Sub/../../up.presets",
                             "script.sh", "PRESETBACKUP/nest.presets", "Good.presets", "Oldpresets.xml"})
    {
        YXMLNode* file = new YXMLNode(&definition, YString("file"));
        file->SetAttribute(YHashedName::FromLiteral("path"), YVariant(YString(path)));
        file->SetAttribute(YHashedName::FromLiteral("srcpath"), YVariant(YString("evil/payload.presets")));
    }
    {
        YFileStream target(YString("C:/home/ana/backups/crafted.presetbackup"), YFileStream::kWrite | YFileStream::kCreate);
        YLargeResourceSourceOpener opener;
        WriteLargeResourceLibrary(YString("C:/home/ana"), definition, target, opener, 3);
        target.Close();
    }
    const auto before = [&] {
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(Native("")))
            files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        return files;
    }();
    const YPresetRestoreReport report =
        RestorePresetBackup(YFile::GetSystemPath(YFile::kUserData), YString("C:/home/ana/backups/crafted.presetbackup"));
    EXPECT_EQ(report.processed, 2);
    std::vector<std::string> after;
    for (const auto& entry : fs::recursive_directory_iterator(Native("")))
        after.push_back(entry.path().string());
    std::sort(after.begin(), after.end());
    std::vector<std::string> added;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
    EXPECT_EQ(added, (std::vector<std::string>{Native(UserFile("Good.presets")).string(),
                                               Native(UserFile("Old.presets")).string()}));
    EXPECT_EQ(Read(UserFile("Good.presets")), Read("home/ana/evil/payload.presets")) << "written as stored";
    const std::u16string errors = report.errors.ToStdU16();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), u'\n'), 6) << Utf8(report.errors);
}

TEST_F(YPresetBackupWindowTest, AnExportedFolderIsImportedByReplacingOrByAdding)
{
    YPresetManagementWindow& window = OpenWindow();
    PresetScript script;
    ClickFolder(window, 1);
    ASSERT_EQ(Utf8(window.GetShownFolder()->text), "Keys");
    script.Then("C:/home/ana/backups/keys.ypresets", 1);
    ClickCommand(window, "export");
    ASSERT_TRUE(fs::exists(Native("home/ana/backups/keys.ypresets")));

    // Added next to the root's presets, with text put in front of their information.
    ClickFolder(window, 0);
    script.extraText = "From Keys. ";
    script.Then("C:/home/ana/backups/keys.ypresets", 1);
    script.Then("", 0); // Add.
    script.Then("", 0); // The report.
    ClickCommand(window, "import");
    EXPECT_EQ(NamesIn(Root()), (std::vector<std::string>{"Warm", "Keys", "Bell"}));
    EXPECT_EQ(Utf8(Root().GetLastChild()->GetAttributeString(kInfo, YString())), "From Keys.");
    EXPECT_EQ(Rows(window), (std::vector<std::string>{"Warm", "Bell"}));

    // Replacing the folder "Keys" with the file's contents; the file on the disk follows.
    ClickFolder(window, 1);
    script.extraText.clear();
    AddTestPreset(*Root().FindSubItem(YString("Directory").Ref()), "Extra", 5);
    SaveDocument();
    script.Then("C:/home/ana/backups/keys.ypresets", 1);
    script.Then("", 1); // Replace.
    script.Then("", 0);
    ClickCommand(window, "import");
    YXMLNode file;
    ReadFile(file);
    EXPECT_EQ(NamesIn(*file.FindSubItem(YString("Directory").Ref())), (std::vector<std::string>{"Bell"}));
    EXPECT_EQ(script.asked.back(), "message: Information");
}

// A preset pack unpacked with symbolic links in it: every level of "Pack" links twice to the next,
// a path for each of 2^20 combinations. The backup lists each real folder once, under its shortest
// link, and is done at once; an ordinary linked folder is backed up under its link as before. The
// backup runs in a child of its own, which an alarm ends should the walk not.
TEST_F(YPresetBackupWindowTest, ALinkPyramidIsBackedUpOnceAndAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr int kLevels = 20;
    const auto level = [](int i) { return "home/ana/pack/" + std::to_string(i); };
    std::set<std::string> expected{"Other/Echo.presets", "Test.presets", "Shared/Lead.presets"};
    std::string linked = "Pack/";
    for (int i = 0; i <= kLevels; ++i, linked += "a/")
    {
        fs::create_directories(Native(level(i)));
        Write(level(i) + "/x.presets", "<Xpresets><preset name=\"L" + std::to_string(i) + "\"/></Xpresets>");
        expected.insert(linked + "x.presets");
    }
    for (int i = 0; i < kLevels; ++i)
        for (const char* name : {"/a", "/b"})
            fs::create_directory_symlink(Native(level(i + 1)), Native(level(i) + name));
    fs::create_directory_symlink(Native(level(0)), Native(UserFile("Pack")));
    fs::create_directories(Native("home/ana/shared"));
    Write("home/ana/shared/Lead.presets", "<Leadpresets/>");
    fs::create_directory_symlink(Native("home/ana/shared"), Native(UserFile("Shared")));

    EXPECT_EXIT(
        {
            alarm(20);
            YPresetManagementWindow& window = OpenWindow();
            PresetScript script;
            script.Then("C:/home/ana/backups/all.presetbackup", 1);
            script.Then("", 0);
            Toolbar(window, "Backup");
            YLargeResourceLibrary library;
            library.OpenFile(YString("C:/home/ana/backups/all.presetbackup"));
            std::set<std::string> paths;
            int count = 0;
            for (YXMLNode* file = library.GetFirstChild(); file != nullptr; file = file->GetNextSibling(), ++count)
                paths.insert(Utf8(file->GetAttributeString(YHashedName::FromLiteral("path"), YString())));
            for (const std::string& path : paths)
                std::fprintf(stderr, "%s\n", path.c_str());
            std::exit(paths == expected && count == static_cast<int>(expected.size()) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Preset files whose names are not UTF-8 come back from a backup under their own names, each of
// them: no byte is lost or turned into another character, so two names never meet in one. An entry
// whose name holds an overlong form ("/" written in two bytes) is refused by name, never taken for a
// separator, and the rest is restored.
TEST_F(YPresetBackupWindowTest, NamesThatAreNotUtf8ComeBackUnderTheirOwnNames)
{
    const std::vector<std::string> names = {"Bass \xD6.presets", "Pad\xFF.presets", "Pad\xFE.presets",
                                            "Lat\xE9n/Keys\xC3.presets"};
    const std::string overlong = "x\xC0\xAF.presets";
    fs::create_directories(Native(UserFile("Lat\xE9n")));
    for (const std::string& name : names)
        Write(UserFile(name), "<" + std::to_string(name.size()) + "presets/>");
    Write(UserFile(overlong), "<Xpresets/>");
    YPresetManagementWindow& window = OpenWindow();
    PresetScript script;
    script.Then("C:/home/ana/backups/all.presetbackup", 1);
    script.Then("", 0);
    Toolbar(window, "Backup");

    for (const std::string& name : names)
        fs::remove(Native(UserFile(name)));
    fs::remove(Native(UserFile(overlong)));
    script.Then("C:/home/ana/backups/all.presetbackup", 1);
    script.Then("", 0); // Yes, replace.
    script.Then("", 0); // The report.
    Toolbar(window, "Restore");
    for (const std::string& name : names)
        EXPECT_EQ(Read(UserFile(name)), "<" + std::to_string(name.size()) + "presets/>") << name;
    EXPECT_FALSE(fs::exists(Native(UserFile(overlong))));
    EXPECT_FALSE(fs::exists(Native(UserFile("x")))) << "no folder made of the overlong form";
    ASSERT_FALSE(script.shown.empty());
    EXPECT_NE(script.shown.back().find("Invalid entry path \"" + overlong + "\"."), std::string::npos)
        << script.shown.back();
    std::set<std::string> restored;
    for (const auto& entry : fs::recursive_directory_iterator(Native(UserFile(""))))
        if (entry.is_regular_file() && entry.path().extension() == ".presets" &&
            entry.path().string().find("PRESETBACKUP") == std::string::npos)
            restored.insert(fs::relative(entry.path(), Native(UserFile(""))).string());
    EXPECT_EQ(restored, (std::set<std::string>{"Bass \xD6.presets", "Pad\xFF.presets", "Pad\xFE.presets",
                                               "Lat\xE9n/Keys\xC3.presets", "Other/Echo.presets", "Test.presets"}));
}

// An imported preset folder whose presets have attributes of names no XML name could be (a blank
// inside, a character beyond 8 bits) is saved with the presets and reads back equal.
TEST_F(YPresetBackupWindowTest, AnImportedFolderWithOddAttributeNamesReadsBackEqual)
{
    Write("home/ana/backups/odd.ypresets", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                           "<Directory><preset name=\"Odd\" x y=\"1\" \xCE\xA9 z=\"2\"/></Directory>\n");
    YPresetManagementWindow& window = OpenWindow();
    PresetScript script;
    ClickFolder(window, 0);
    script.Then("C:/home/ana/backups/odd.ypresets", 1);
    script.Then("", 0); // Add.
    script.Then("", 0); // The report.
    ClickCommand(window, "import");
    const auto odd = [](YXMLNode& folder) -> YXMLNode* {
        for (YXMLNode* node = folder.GetFirstChild(); node != nullptr; node = node->GetNextSibling())
            if (Utf8(node->GetAttributeString(kName, YString())) == "Odd")
                return node;
        return nullptr;
    };
    YXMLNode* imported = odd(Root());
    ASSERT_NE(imported, nullptr);
    YXMLNode file;
    ReadFile(file);
    YXMLNode* saved = odd(file);
    ASSERT_NE(saved, nullptr);
    // Presets are kept packed: as documents of their own they hold the names as imported.
    YXMLNode importedPreset, savedPreset;
    YPresetManager::ExpandPreset(*imported, importedPreset);
    YPresetManager::ExpandPreset(*saved, savedPreset);
    EXPECT_EQ(savedPreset.Compare(importedPreset), 0);
    std::vector<std::string> names;
    for (const YXMLAttribute* a = savedPreset.GetFirstAttribute(); a != nullptr; a = a->m_next)
        names.push_back(Utf8(YString(a->m_key.Text())));
    EXPECT_EQ(names, (std::vector<std::string>{"name", "x y", "? z"}));
}
