#include "tests/editor/presets/PresetWindowTestSupport.h"

#include "presets/YPresetBackup.h"
#include "runtime/largeresources/YLargeResourceLibrary.h"
#include "runtime/largeresources/YLargeResourceWriter.h"
#include "runtime/streams/YFileStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

} // namespace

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
