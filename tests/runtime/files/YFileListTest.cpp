/*
 * Checks how `YFile` lists, walks, copies and deletes folders, with most attention on links, dot
 * names and paths that cannot be reached. Each test builds a tree through `Native` and `WriteFile`
 * and then names it by its "C:/" path. The system returns folder entries in no fixed order, so
 * results are sorted before they are compared, except for `AddToFileList`, whose own order is
 * under test. Expected failures go through `ExpectFileError`, which compares the whole message.
 */
#include "runtime/files/YFileList.h"

#include "runtime/files/YFile.h"
#include "runtime/files/YFileTypeList.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

struct Listed
{
    std::string name;
    bool folder;
};

// Drains the list with `Next` and sorts by the bytes of the names, so "..data" comes before
// ".hidden" and capitals before small letters. The full-path and user-folder flags are dropped.
std::vector<Listed> ReadAll(const YString& path, bool folders, bool files, const YFileTypeList* filter = nullptr)
{
    YFileList list = YFile::GetFileList(path, folders, files, filter);
    YFileListEntry entry;
    std::vector<Listed> result;
    while (list.Next(entry))
        result.push_back({Utf8(entry.m_name), entry.m_folder});
    std::sort(result.begin(), result.end(), [](const Listed& a, const Listed& b) { return a.name < b.name; });
    return result;
}

std::vector<std::string> Names(const std::vector<Listed>& listed)
{
    std::vector<std::string> names;
    for (const Listed& l : listed)
        names.push_back(l.name);
    return names;
}

// Keeps the order of the array, so a test can check the order that a call produced.
std::vector<std::string> Names(const YStringArray& array)
{
    std::vector<std::string> names;
    for (const YString& s : array)
        names.push_back(Utf8(s));
    return names;
}

using FileListTest = ScratchDriveTest;

TEST_F(FileListTest, ListsEveryNameButDotAndDotDot)
{
    fs::create_directories(Native("f/sub"));
    for (const char* name : {"f/a.txt", "f/.hidden", "f/.x", "f/..data", "f/b.wav"})
        WriteFile(name, "x");

    // Only the exact names "." and ".." are left out; "..data" merely begins with them and must be
    // listed.
    EXPECT_EQ(Names(ReadAll(YString("C:/f"), false, true)),
              (std::vector<std::string>{"..data", ".hidden", ".x", "a.txt", "b.wav"}));
    const std::vector<Listed> folders = ReadAll(YString("C:/f"), true, false);
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0].name, "sub");
    EXPECT_TRUE(folders[0].folder);
    // The filter applies to files only: "a.txt" is dropped, but the folder "sub" stays.
    EXPECT_EQ(Names(ReadAll(YString("C:/f"), true, true, &YFileTypeList::AudioFiles())),
              (std::vector<std::string>{"b.wav", "sub"}));
    EXPECT_TRUE(ReadAll(YString("C:/f"), false, false).empty());
}

TEST_F(FileListTest, NamesThatNoPathCanNameAreLeftOut)
{
    fs::create_directories(Native("f"));
    WriteFile("f/plain", "x");
    // To the system this is one file name that contains backslashes. In a "C:/" path a backslash
    // separates folders, so the name would lead out of "f" instead of to this file.
    WriteFile("f/..\\..\\outside", "x");
    EXPECT_EQ(Names(ReadAll(YString("C:/f"), true, true)), (std::vector<std::string>{"plain"}));
}

TEST_F(FileListTest, FolderThatCannotBeReachedThrows)
{
    // The exception comes from `GetFileList` itself, before any `Next`. A server path, a drive
    // other than "C:" and a missing folder all give the same reason.
    ExpectFileError([] { YFile::GetFileList(YString("//server/share"), true, true); },
                    "Could not access path \"//server/share\" to get file list. No such file or directory");
    ExpectFileError([] { YFile::GetFileList(YString("D:/x"), true, true); },
                    "Could not access path \"D:/x\" to get file list. No such file or directory");
    ExpectFileError([] { YFile::GetFileList(YString("C:/none"), true, true); },
                    "Could not access path \"C:/none\" to get file list. No such file or directory");
    WriteFile("plain", "x");
    // A path that exists but is a file gets a reason of its own.
    ExpectFileError([] { YFile::GetFileList(YString("C:/plain"), true, true); },
                    "Could not access path \"C:/plain\" to get file list. Not a directory");
}

TEST_F(FileListTest, EmptyPathWithoutFoldersYieldsNothing)
{
    // Drives and the user's folders, which an empty path lists, count as folders, so asking for
    // files alone leaves nothing.
    EXPECT_TRUE(ReadAll(YString(), false, true).empty());
}

TEST_F(FileListTest, RecursedCollectsRelativeNames)
{
    fs::create_directories(Native("p/sub/deeper"));
    WriteFile("p/top.xml", "x");
    WriteFile("p/sub/kick.xml", "x");
    WriteFile("p/sub/deeper/snare.xml", "x");

    YStringArray files;
    // Subfolders are entered even when folders are not wanted in the result. "R" is put before
    // every relative name, so "sub/kick.xml" becomes "R/sub/kick.xml".
    YFile::GetFileListRecursed(false, true, YString("C:/p"), YString("R"), true, files);
    std::vector<std::string> names = Names(files);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"R/sub/deeper/snare.xml", "R/sub/kick.xml", "R/top.xml"}));

    YStringArray all;
    YFile::GetFileListRecursed(true, true, YString("C:/p"), YString(), true, all);
    names = Names(all);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"sub", "sub/deeper", "sub/deeper/snare.xml", "sub/kick.xml", "top.xml"}));

    YStringArray kept;
    kept.Add(YString("before"));
    // Unlike `GetFileList`, a missing folder does not throw here, and what the array held before
    // is kept.
    YFile::GetFileListRecursed(true, true, YString("C:/missing"), YString(), true, kept);
    EXPECT_EQ(Names(kept), (std::vector<std::string>{"before"}));
}

TEST_F(FileListTest, RecursedEntersLinkedFoldersButNeverItsOwnAncestors)
{
    fs::create_directories(Native("p/sub"));
    fs::create_directories(Native("shared"));
    WriteFile("p/sub/a", "x");
    WriteFile("shared/s", "x");
    // "up" leads back to the tree's root and "self" to the folder that contains it; entering
    // either would never end. "linked" leads to a folder outside the current chain, so it can be
    // entered.
    fs::create_directory_symlink(Native("p"), Native("p/sub/up"));
    fs::create_directory_symlink(Native("p/sub"), Native("p/sub/self"));
    fs::create_directory_symlink(Native("shared"), Native("p/linked"));

    YStringArray all;
    YFile::GetFileListRecursed(true, true, YString("C:/p"), YString(), true, all);
    std::vector<std::string> names = Names(all);
    std::sort(names.begin(), names.end());
    // "sub/self" and "sub/up" appear as names with nothing below them, while "linked/s" shows that
    // the harmless link was followed.
    EXPECT_EQ(names, (std::vector<std::string>{"linked", "linked/s", "sub", "sub/a", "sub/self", "sub/up"}));
}

TEST_F(FileListTest, AddToFileListIsRelativeToTheBaseAndNaturallySorted)
{
    fs::create_directories(Native("Presets/Drums"));
    for (const char* name : {"Presets/Drums/kick.xml", "Presets/Drums/Take 10.xml", "Presets/Drums/Take 2.xml",
                             "Presets/Drums/take 1.xml"})
        WriteFile(name, "x");

    YStringArray list;
    // The third argument is the base that is cut off, the fourth the folder to list:
    // "C:/Presets/Drums/kick.xml" becomes "Drums/kick.xml". Digits compare as numbers and case is
    // ignored, giving 1, 2, 10; by bytes "Take 10" would come before "Take 2", and both before
    // "kick".
    YFile::AddToFileList(true, true, YString("C:/Presets"), YString("C:/Presets/Drums"), false, list);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Drums/kick.xml", "Drums/take 1.xml", "Drums/Take 2.xml",
                                                     "Drums/Take 10.xml"}));

    YStringArray bare;
    // Backslashes and a trailing separator do not keep the folder from matching the base, so bare
    // names remain.
    YFile::AddToFileList(true, true, YString("C:/Presets/Drums"), YString("C:\\Presets\\Drums\\"), true, bare);
    EXPECT_EQ(Names(bare), (std::vector<std::string>{"kick.xml", "take 1.xml", "Take 2.xml", "Take 10.xml"}));

    YStringArray single;
    // A path to a file adds that file, and an empty base leaves its full path.
    YFile::AddToFileList(false, true, YString(), YString("C:/Presets/Drums/kick.xml"), false, single);
    EXPECT_EQ(Names(single), (std::vector<std::string>{"C:/Presets/Drums/kick.xml"}));
    // Neither a file the filter rejects nor a missing one adds anything or throws, so the count
    // stays at 1.
    YFile::AddToFileList(false, true, YString(), YString("C:/Presets/Drums/kick.xml"), false, single,
                         &YFileTypeList::AudioFiles());
    YFile::AddToFileList(false, true, YString(), YString("C:/Presets/none.xml"), false, single);
    EXPECT_EQ(single.Count(), 1);
}

TEST_F(FileListTest, LogicalDrivesAndHiddenEntries)
{
    YStringArray drives;
    YFile::GetLogicalDrives(drives);
    EXPECT_EQ(Names(drives), (std::vector<std::string>{"C:"}));

    // The folder must begin with a drive for an entry to count as hidden: an empty path and "C"
    // without its colon do not.
    EXPECT_FALSE(YFile::IsHiddenEntry(YString(), YString(".x")));
    EXPECT_FALSE(YFile::IsHiddenEntry(YString("C"), YString(".x")));
    EXPECT_TRUE(YFile::IsHiddenEntry(YString("C:"), YString(".config")));
    // On a drive an empty name counts as hidden, while "pagefile.sys", which has no leading dot,
    // does not.
    EXPECT_TRUE(YFile::IsHiddenEntry(YString("C:/a"), YString()));
    EXPECT_FALSE(YFile::IsHiddenEntry(YString("C:"), YString("pagefile.sys")));
}

struct Visit
{
    std::string path;
    bool folder;
    bool operator==(const Visit&) const = default;
};

// The walk hands `user` through untyped, so callers must pass a pointer to a vector of `Visit`;
// the cast cannot check it.
void Record(const YString& path, void* user, bool isFolder)
{
    static_cast<std::vector<Visit>*>(user)->push_back({Utf8(path), isFolder});
}

TEST_F(FileListTest, ForEachInTreeReportsFoldersAfterTheirContents)
{
    fs::create_directories(Native("t/sub"));
    WriteFile("t/sub/a", "x");
    WriteFile("t/.b", "x");

    std::vector<Visit> visits;
    YFile::ForEachInTree(YString("C:/t"), Record, &visits, false);
    // The four visits are "sub/a", "sub", ".b" and "t" itself.
    ASSERT_EQ(visits.size(), 4u);
    EXPECT_EQ(visits.back(), (Visit{"C:/t", true}));
    const auto at = [&](const Visit& v) { return std::find(visits.begin(), visits.end(), v) - visits.begin(); };
    // Siblings come in no fixed order, so only relative positions are checked: a folder after its
    // contents, and ".b" somewhere before the root at index 3.
    EXPECT_LT(at({"C:/t/sub/a", false}), at({"C:/t/sub", true}));
    EXPECT_LT(at({"C:/t/.b", false}), 3);

    visits.clear();
    // The last argument leaves out the visit of the root itself, so three of the four remain.
    YFile::ForEachInTree(YString("C:/t"), Record, &visits, true);
    EXPECT_EQ(visits.size(), 3u);
    EXPECT_EQ(std::count(visits.begin(), visits.end(), Visit{"C:/t", true}), 0);

    visits.clear();
    // A path to a file gives one visit for that file, and an empty path gives none.
    YFile::ForEachInTree(YString("C:/t/sub/a"), Record, &visits, false);
    EXPECT_EQ(visits, (std::vector<Visit>{{"C:/t/sub/a", false}}));

    visits.clear();
    YFile::ForEachInTree(YString(), Record, &visits, false);
    EXPECT_TRUE(visits.empty());
}

TEST_F(FileListTest, DeleteTreeRemovesEverythingButWhatLinksPointAt)
{
    // "keep" lies outside the tree to be deleted and is reached only through links, so any loss in
    // it shows that a link was followed.
    fs::create_directories(Native("keep/inner"));
    WriteFile("keep/inner/precious", "x");
    WriteFile("keep/file", "x");
    fs::create_directories(Native("t/sub/.cache"));
    WriteFile("t/sub/.cache/x", "x");
    WriteFile("t/.a", "x");
    WriteFile("t/..b", "x");
    WriteFile("t/ro", "x");
    chmod(Native("t/ro").c_str(), 0444);
    fs::create_directory_symlink(Native("keep"), Native("t/folder-link"));
    fs::create_symlink(Native("keep/file"), Native("t/sub/file-link"));
    // The target does not exist, so a check that follows links would take this entry for missing
    // and leave it behind, and "t" could not be removed.
    fs::create_symlink(Native("nowhere"), Native("t/dangling"));

    YFile::DeleteTree(YString("C:/t"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(Native("t"))));
    EXPECT_TRUE(fs::exists(Native("keep/inner/precious")));
    EXPECT_TRUE(fs::exists(Native("keep/file")));

    // A link given as the tree itself goes alone, too.
    fs::create_directory_symlink(Native("keep"), Native("top-link"));
    YFile::DeleteTree(YString("C:/top-link"));
    // `symlink_status` looks at the link itself, so a link left behind would be noticed even if
    // its target were gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Native("top-link"))));
    EXPECT_TRUE(fs::exists(Native("keep/inner/precious")));

    // A single file is accepted as a tree; deleting it a second time throws, so a missing path is
    // not silently ignored.
    YFile::DeleteTree(YString("C:/keep/file"));
    EXPECT_FALSE(fs::exists(Native("keep/file")));
    ExpectFileError([] { YFile::DeleteTree(YString("C:/keep/file")); },
                    "Could not delete file \"C:/keep/file\". No such file or directory");
}

TEST_F(FileListTest, CopyTreeCopiesDotNamesAndLinksAsLinks)
{
    fs::create_directories(Native("src/sub/.cache"));
    WriteFile("src/sub/.cache/x", "cache");
    WriteFile("src/.a", "dot");
    WriteFile("src/..b", "dotdot");
    WriteFile("src/sub/c", "c");
    fs::create_directories(Native("outside"));
    WriteFile("outside/secret", "s");
    fs::create_directory_symlink(Native("outside"), Native("src/folder-link"));
    // The target is stored as the text "sub/c", which the system resolves from the folder that
    // holds the link.
    fs::create_symlink("sub/c", Native("src/relative-link"));

    // "C:/dst" does not exist yet, so the copy has to create the parent folders too.
    YFile::CopyTree(YString("C:/src"), YString("C:/dst/copy"));
    EXPECT_EQ(ReadFile("dst/copy/sub/.cache/x"), "cache");
    EXPECT_EQ(ReadFile("dst/copy/.a"), "dot");
    EXPECT_EQ(ReadFile("dst/copy/..b"), "dotdot");
    EXPECT_EQ(ReadFile("dst/copy/sub/c"), "c");
    ASSERT_TRUE(fs::is_symlink(Native("dst/copy/folder-link")));
    // Link targets are copied word for word. The absolute one still leads to the original
    // "outside", while the relative one leads to "sub/c" within the copy.
    EXPECT_EQ(fs::read_symlink(Native("dst/copy/folder-link")), Native("outside"));
    ASSERT_TRUE(fs::is_symlink(Native("dst/copy/relative-link")));
    EXPECT_EQ(fs::read_symlink(Native("dst/copy/relative-link")), fs::path("sub/c"));

    YFile::CopyTree(YString("C:/src/sub/c"), YString("C:/single"));
    EXPECT_EQ(ReadFile("single"), "c");
    // The first copy already put a link there; it is not replaced, and the call fails.
    ExpectFileError([] { YFile::CopyTree(YString("C:/src/folder-link"), YString("C:/dst/copy/folder-link")); },
                    "Could not copy file \"C:/src/folder-link\" to \"C:/dst/copy/folder-link\". File exists");
}

TEST_F(FileListTest, ListItemTakesItsDisplayName)
{
    YFileListEntry entry;
    entry.m_name = YString("C:/home/ana/Documents");
    entry.m_folder = entry.m_fullPath = entry.m_userFolder = true;
    const YFileListItem item(entry);
    EXPECT_EQ(item.m_path, "C:/home/ana/Documents");
    // The display name is the last part of the path; a name without a separator, such as
    // "take.wav" below, is its own display name.
    EXPECT_EQ(item.m_displayName, "Documents");
    EXPECT_TRUE(item.m_folder && item.m_fullPath && item.m_userFolder);

    entry.m_name = YString("take.wav");
    entry.m_folder = entry.m_fullPath = entry.m_userFolder = false;
    const YFileListItem plain(entry);
    EXPECT_EQ(plain.m_displayName, "take.wav");
    EXPECT_FALSE(plain.m_folder || plain.m_fullPath || plain.m_userFolder);
}
} // namespace
