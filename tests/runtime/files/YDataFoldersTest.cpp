/*
 * Checks which folders `YFile::GetSystemPath` and `YDataFolders` derive from the user's
 * environment settings, and what each call creates or copies on disk. The fixture clears the
 * settings and points the main ones below a scratch drive. Results are compared in their "C:/"
 * form, while `Native`, `WriteFile` and `ReadFile` reach the same places through system paths. The
 * folder table is cached, so a setting changed in mid-test shows only when it is made through
 * `Set`, which drops the cached table. The fixture creates only "home/ana", "tmp" and "work", so
 * any other folder found was made by the test or by the call under test.
 */
#include "runtime/files/YDataFolders.h"

#include "runtime/files/YFile.h"
#include "runtime/files/YFileList.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

using DataFoldersTest = ScratchUserTest;

std::string Entry(int32_t index)
{
    return Utf8(YFile::GetSystemPath(index));
}

TEST_F(DataFoldersTest, SystemFoldersComeFromTheUsersSettings)
{
    EXPECT_EQ(Entry(YFile::kGlobalData), "C:/shared/Ostrevane");
    EXPECT_EQ(Entry(YFile::kUserData), "C:/home/ana/.local/share/Ostrevane");
    EXPECT_EQ(Entry(YFile::kUserProfile), "C:/home/ana");
    // With no shared documents setting, this entry falls back to the user's own documents folder,
    // hence the same path as `kDocuments`.
    EXPECT_EQ(Entry(YFile::kSharedDocuments), "C:/home/ana/Documents");
    EXPECT_EQ(Entry(YFile::kDocuments), "C:/home/ana/Documents");
    EXPECT_EQ(Entry(YFile::kDesktop), "C:/home/ana/Desktop");
    EXPECT_EQ(Entry(YFile::kGlobalLibrary), "C:/shared/Ostrevane/LIB");
    EXPECT_EQ(Entry(YFile::kDownloads), "C:/home/ana/Downloads");
    EXPECT_EQ(Entry(YFile::kMusic), "C:/home/ana/Music");
    EXPECT_EQ(Entry(YFile::kVideos), "C:/home/ana/Videos");
    EXPECT_EQ(Entry(YFile::kPictures), "C:/home/ana/Pictures");
    EXPECT_EQ(Entry(YFile::kStartMenu), "C:/home/ana/.local/share/applications");
    EXPECT_EQ(Entry(YFile::kTemp), "C:/tmp");
    // An entry without a folder answers with an empty text, and so do the indexes -1 and 22; none
    // of them throws.
    EXPECT_EQ(Entry(YFile::kSharedDesktop), "");
    EXPECT_EQ(Entry(-1), "");
    EXPECT_EQ(Entry(22), "");
    // Asking for entries creates nothing but the private temporary folder.
    EXPECT_FALSE(fs::exists(Native("home/ana/.local")));
}

TEST_F(DataFoldersTest, PrivateTempFolderIsMadeWhenAskedFor)
{
    // The fixture made only "home/ana", so this one call has to create ".local", "share" and
    // "Ostrevane" as well as "!temp".
    EXPECT_EQ(Entry(YFile::kPrivateTemp), "C:/home/ana/.local/share/Ostrevane/!temp");
    EXPECT_TRUE(fs::is_directory(Native("home/ana/.local/share/Ostrevane/!temp")));
    // Asking again when the folder already exists must give the same path, not an error or a
    // second folder.
    EXPECT_EQ(Entry(YFile::kPrivateTemp), "C:/home/ana/.local/share/Ostrevane/!temp");
}

TEST_F(DataFoldersTest, MovedFoldersAndSharedDocuments)
{
    // Each `Set` forgets the table, so the first `Entry` below reads it with all three settings in
    // place.
    Set("XDG_DATA_HOME", "data/ana");
    Set("XDG_DOCUMENTS_DIR", "elsewhere/Papers");
    Set("BRENVATICA_SHARED_DOCUMENTS", "shared/docs");
    // The setting names the parent only; the vendor folder is appended, so "data/ana" gives
    // "C:/data/ana/Ostrevane".
    EXPECT_EQ(Entry(YFile::kUserData), "C:/data/ana/Ostrevane");
    EXPECT_EQ(Entry(YFile::kDocuments), "C:/elsewhere/Papers");
    // The profile folder is the parent of the documents folder, not `HOME`: "elsewhere/Papers"
    // gives "C:/elsewhere" while `HOME` still names "home/ana". Downloads follows the profile
    // folder.
    EXPECT_EQ(Entry(YFile::kUserProfile), "C:/elsewhere");
    EXPECT_EQ(Entry(YFile::kDownloads), "C:/elsewhere/Downloads");
    EXPECT_EQ(Entry(YFile::kSharedDocuments), "C:/shared/docs");
}

TEST_F(DataFoldersTest, TableIsReadOnce)
{
    EXPECT_EQ(Entry(YFile::kDocuments), "C:/home/ana/Documents");
    // Plain `setenv` is needed here: `Set` would also forget the table, and the second `Entry`
    // would then read the new value.
    setenv("XDG_DOCUMENTS_DIR", Native("later").c_str(), 1);
    EXPECT_EQ(Entry(YFile::kDocuments), "C:/home/ana/Documents");
}

TEST_F(DataFoldersTest, SharedFolderThatCannotBeWrittenFallsBackToTheUsers)
{
    // The super-user is not bound by permission bits, so the shared folder could be created and
    // the fallback would not happen.
    if (geteuid() == 0)
        GTEST_SKIP() << "the super-user may write everywhere";
    fs::create_directories(Native("locked"));
    // Mode 0555 allows reading and entering but not writing, so "Ostrevane" cannot be created
    // inside "locked".
    chmod(Native("locked").c_str(), 0555);
    Set("BRENVATICA_SHARED_DATA", "locked/Ostrevane");
    EXPECT_EQ(Entry(YFile::kGlobalData), "C:/home/ana/.local/share/Ostrevane");
    chmod(Native("locked").c_str(), 0755);
}

TEST_F(DataFoldersTest, DataPaths)
{
    // The call makes the folder as well as naming it; the fixture did not create "shared".
    EXPECT_EQ(Utf8(YDataFolders::GetDataPath_Global(YString("Brenvatica"))), "C:/shared/Ostrevane/Brenvatica");
    EXPECT_TRUE(fs::is_directory(Native("shared/Ostrevane/Brenvatica")));

    // The user's folder is missing: the all-users one answers and only it is made.
    EXPECT_EQ(Utf8(YDataFolders::GetDataPath_User(YString("Fonts"), true)), "C:/shared/Ostrevane/Fonts");
    EXPECT_TRUE(fs::is_directory(Native("shared/Ostrevane/Fonts")));
    EXPECT_FALSE(fs::exists(Native("home/ana/.local/share/Ostrevane/Fonts")));

    // These three calls depend on their order. With `true`, a missing user's folder yields the
    // all-users path; with `false`, the user's folder is created and returned. Because it now
    // exists, the last call with `true` answers with the user's path.
    EXPECT_EQ(Utf8(YDataFolders::GetDataPath_User(YString("Fonts"), false)),
              "C:/home/ana/.local/share/Ostrevane/Fonts");
    EXPECT_TRUE(fs::is_directory(Native("home/ana/.local/share/Ostrevane/Fonts")));
    EXPECT_EQ(Utf8(YDataFolders::GetDataPath_User(YString("Fonts"), true)),
              "C:/home/ana/.local/share/Ostrevane/Fonts");

    EXPECT_EQ(Utf8(YDataFolders::GetDataPath_File_Global(YString("GPU.xml"))), "C:/shared/Ostrevane/GPU.xml");
    // The two-argument form puts the first name between the vendor folder and the file as a
    // subfolder.
    EXPECT_EQ(Utf8(YDataFolders::GetDataPath_File_Global(YString("Brenvatica"), YString("a.cfg"))),
              "C:/shared/Ostrevane/Brenvatica/a.cfg");

    // A folder that cannot be made is not reported: the path comes back all the same.
    WriteFile("shared/Ostrevane/blocked", "x");
    // "blocked" is a plain file, so no folder "sub" can be created beneath it.
    EXPECT_EQ(Utf8(YDataFolders::GetDataPath_Global(YString("blocked/sub"))), "C:/shared/Ostrevane/blocked/sub");
}

TEST_F(DataFoldersTest, UsersFileIsSeededFromTheAllUsersCopyOnce)
{
    fs::create_directories(Native("shared/Ostrevane/Brenvatica"));
    WriteFile("shared/Ostrevane/Brenvatica/YPluginConfiguration.xml", "first");
    const YString module("Brenvatica");
    const YString name("YPluginConfiguration.xml");

    // The user has no "Brenvatica" folder yet, so seeding has to create the folder before it can
    // copy the file.
    EXPECT_EQ(Utf8(YDataFolders::GetDataPath_File_User(module, name, true)),
              "C:/home/ana/.local/share/Ostrevane/Brenvatica/YPluginConfiguration.xml");
    EXPECT_EQ(ReadFile("home/ana/.local/share/Ostrevane/Brenvatica/YPluginConfiguration.xml"), "first");

    // Changing the all-users copy makes a second seeding visible: the user's file must still read
    // "first", so that the user's own edits are not overwritten.
    WriteFile("shared/Ostrevane/Brenvatica/YPluginConfiguration.xml", "second");
    YDataFolders::GetDataPath_File_User(module, name, true);
    EXPECT_EQ(ReadFile("home/ana/.local/share/Ostrevane/Brenvatica/YPluginConfiguration.xml"), "first");

    // Without copying, or without an all-users copy, the path is given and nothing is made.
    EXPECT_EQ(Utf8(YDataFolders::GetDataPath_File_User(module, YString("none.xml"), true)),
              "C:/home/ana/.local/share/Ostrevane/Brenvatica/none.xml");
    EXPECT_FALSE(fs::exists(Native("home/ana/.local/share/Ostrevane/Brenvatica/none.xml")));
}

TEST_F(DataFoldersTest, VendorFileAndFolderAreSeededWhole)
{
    fs::create_directories(Native("shared/Ostrevane/Styles/dark"));
    WriteFile("shared/Ostrevane/Styles/dark/style.xml", "dark");
    WriteFile("shared/Ostrevane/Styles/.order", "1");
    WriteFile("shared/Ostrevane/GlobalConfiguration.xml", "g");

    // With `false` the path is returned but nothing is copied, although an all-users file is there
    // to copy.
    EXPECT_EQ(Utf8(YDataFolders::GetDataPath_File_User(YString("GlobalConfiguration.xml"), false)),
              "C:/home/ana/.local/share/Ostrevane/GlobalConfiguration.xml");
    EXPECT_FALSE(fs::exists(Native("home/ana/.local/share/Ostrevane/GlobalConfiguration.xml")));
    YDataFolders::GetDataPath_File_User(YString("GlobalConfiguration.xml"), true);
    EXPECT_EQ(ReadFile("home/ana/.local/share/Ostrevane/GlobalConfiguration.xml"), "g");

    // The name may also be a folder: it is then copied with its subfolders and with names that
    // begin with a dot, such as ".order".
    YDataFolders::GetDataPath_File_User(YString("Styles"), true);
    EXPECT_EQ(ReadFile("home/ana/.local/share/Ostrevane/Styles/dark/style.xml"), "dark");
    EXPECT_EQ(ReadFile("home/ana/.local/share/Ostrevane/Styles/.order"), "1");
}

TEST_F(DataFoldersTest, EmptyPathListsDrivesThenTheUserFolders)
{
    YFileList list = YFile::GetFileList(YString(), true, true);
    YFileListEntry entry;
    ASSERT_TRUE(list.Next(entry));
    EXPECT_EQ(entry.m_name, "C:");
    EXPECT_TRUE(entry.m_folder);
    EXPECT_FALSE(entry.m_fullPath);
    // The fixture never made Desktop, Documents or Downloads, so the user's folders are listed
    // whether or not they exist on disk.
    const char* expected[] = {"C:/home/ana", "C:/home/ana/Desktop", "C:/home/ana/Documents", "C:/home/ana/Downloads"};
    for (const char* path : expected)
    {
        ASSERT_TRUE(list.Next(entry));
        EXPECT_EQ(Utf8(entry.m_name), path);
        EXPECT_TRUE(entry.m_folder && entry.m_fullPath && entry.m_userFolder);
    }
    EXPECT_FALSE(list.Next(entry));
    // Calling `Next` again after the end must keep answering false.
    EXPECT_FALSE(list.Next(entry));
}
} // namespace
