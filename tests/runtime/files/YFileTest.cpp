/*
 * Exercises YFile in two halves: functions that only work on path text, and operations on a
 * scratch drive. The text half is a table whose rows carry an operation code; a switch turns the
 * code into a YFile call and the result is compared as UTF-16 text. The disk half addresses files
 * by drive paths such as "C:/a.txt", while Native gives the host path of the same file, so
 * outcomes can be checked without going through YFile. Failures are compared by their whole
 * message, including the system's error text.
 */
#include "runtime/files/YFile.h"

#include "foundation/core/YException.h"
#include "platform/text/YUtf8.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <ostream>
#include <sys/stat.h>

namespace
{
// PrintTo and the failure text show these as integers, from 0 for Normalize to 7 for SetExtension,
// so inserting a value in the middle renumbers the cases in the output.
enum class Op
{
    Normalize,
    Join,
    Relative,
    Parent,
    Name,
    Extension,
    NameWithoutExtension,
    SetExtension,
};

// For operations that take one path, second stays empty and RunCase ignores it. For Join, Relative
// and SetExtension an empty second is a real argument with its own expected result.
struct PathCase
{
    Op op;
    std::u16string first;
    std::u16string second;
    std::u16string expected;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of PathCase; otherwise the rows would be printed as raw bytes. The texts are encoded because a
// char stream cannot print UTF-16 strings.
void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << "operation " << static_cast<int>(c.op) << " on \"" << YUtf8::Encode(c.first) << "\", \"" << YUtf8::Encode(c.second) << '"';
}

YString RunCase(const PathCase& c)
{
    const YString a{std::u16string_view(c.first)};
    const YString b{std::u16string_view(c.second)};
    switch (c.op)
    {
    case Op::Normalize:
        return YFile::NormalizePath(a);
    case Op::Join:
        return YFile::JoinPath(a, b);
    case Op::Relative:
        return YFile::GetRelativePath(a, b);
    case Op::Parent:
        return YFile::GetParentPath(a);
    case Op::Name:
        return YFile::GetFileName(a);
    case Op::Extension:
        return YFile::GetFileExtension(a);
    case Op::NameWithoutExtension:
        return YFile::GetFileNameWithoutExtension(a);
    case Op::SetExtension:
        return YFile::SetFileExtension(a, b);
    }
    // Reached only if op holds none of the listed values. Without a default label, a compiler that
    // warns about unhandled enumerators can point at a newly added Op.
    return YString();
}

// The current folder of every case is "C:/work" (see ScratchDriveTest).
const PathCase kPathCases[] = {
    {Op::Normalize, u"", u"", u""},
    {Op::Normalize, u"C:\\Music\\", u"", u"C:/Music"},
    {Op::Normalize, u"C:/", u"", u"C:"},
    {Op::Normalize, u"\\\\server\\share", u"", u"//server/share"},
    {Op::Normalize, u"//server/share", u"", u"C:/work///server/share"},
    {Op::Normalize, u"x", u"", u"C:/work/x"},
    {Op::Normalize, u"\\x", u"", u"C:/work//x"},
    {Op::Normalize, u"C:relative", u"", u"C:relative"},
    {Op::Normalize, u"C:/a//", u"", u"C:/a/"},
    {Op::Normalize, u"D:\\x\\..\\y", u"", u"D:/x/../y"},
    {Op::Normalize, u"C:/Caf\u00e9/x", u"", u"C:/Caf\u00e9/x"},
    {Op::Join, u"", u"x", u"x"},
    {Op::Join, u"/", u"x", u"x"},
    {Op::Join, u"\\", u"x", u"x"},
    {Op::Join, u"C:/a", u"", u"C:/a"},
    {Op::Join, u"C:/a", u"\\", u"C:/a"},
    {Op::Join, u"C:/a/", u"/b", u"C:/a/b"},
    {Op::Join, u"C:\\a\\", u"b", u"C:\\a\\/b"},
    {Op::Join, u"C:/a/b", u"../c", u"C:/a/c"},
    {Op::Join, u"C:/a/b", u"../../c", u"C:/c"},
    {Op::Join, u"C:", u"..", u""},
    {Op::Join, u"a", u"../../x", u"../x"},
    {Op::Join, u"..", u"..", u"../.."},
    {Op::Join, u"../", u"../x", u"../../x"},
    {Op::Join, u"C:/a", u"./b/../c", u"C:/a/./b/../c"},
    {Op::Relative, u"C:/a/b/c", u"C:/a/x", u"../b/c"},
    {Op::Relative, u"C:/a/b", u"C:/a", u"b"},
    {Op::Relative, u"C:/a", u"C:/a/b", u".."},
    {Op::Relative, u"C:/A/B", u"c:/a/b", u""},
    {Op::Relative, u"C:/a/\u00e9t\u00e9", u"C:/A/ETE/x", u".."},
    {Op::Relative, u"D:/a", u"C:/a", u"D:/a"},
    {Op::Relative, u"C:/a", u"", u"C:/a"},
    {Op::Parent, u"C:/a/b", u"", u"C:/a"},
    {Op::Parent, u"C:\\a\\b", u"", u"C:\\a"},
    {Op::Parent, u"C:\\a/b", u"", u"C:"},
    {Op::Parent, u"name", u"", u""},
    {Op::Name, u"C:/a/b.txt", u"", u"b.txt"},
    {Op::Name, u"C:/a/", u"", u""},
    {Op::Name, u"C:\\a/b", u"", u"a/b"},
    {Op::Name, u"name", u"", u"name"},
    {Op::Extension, u"C:/a/.profile", u"", u"profile"},
    {Op::Extension, u"name.", u"", u""},
    {Op::Extension, u"dir.d/name", u"", u""},
    {Op::Extension, u"archive.tar.gz", u"", u"gz"},
    {Op::NameWithoutExtension, u".profile", u"", u""},
    {Op::NameWithoutExtension, u"C:/x/archive.tar.gz", u"", u"archive.tar"},
    {Op::NameWithoutExtension, u"C:/x.d/name", u"", u"name"},
    {Op::SetExtension, u"dir/name.txt", u"xml", u"dir/name.xml"},
    {Op::SetExtension, u"dir.d/name", u"xml", u"dir.d/name.xml"},
    {Op::SetExtension, u"name.", u"xml", u"name.xml"},
    {Op::SetExtension, u"name.txt", u"", u"name."},
    {Op::SetExtension, u"dir.d\\name", u"xml", u"dir.d\\name.xml"},
};

// The scratch drive fixture is needed even for pure text cases, because Normalize puts the current
// folder in front of a relative path: "x" becomes "C:/work/x".
class FilePathTest : public ScratchDriveTest, public testing::WithParamInterface<PathCase>
{
};

TEST_P(FilePathTest, Text)
{
    const PathCase& c = GetParam();
    // Some rows explain each other. Join lets each leading ".." of the second path remove one
    // folder of the first: "C:/a/b" with "../../c" gives "C:/c", and "a" with "../../x" uses up
    // "a" and keeps "../x". Dots further in stay as they are. Parent and Name split at the
    // backslash if there is one, so in "C:\a/b" the name is "a/b". Relative ignores case and
    // accents, and returns the first path unchanged when the drives differ.
    EXPECT_EQ(RunCase(c), std::u16string_view(c.expected))
        << "case " << static_cast<int>(c.op) << " " << testing::PrintToString(YString(std::u16string_view(c.first)));
}

// Each row becomes its own test, numbered by its position in the table, so a new row needs no
// other change.
INSTANTIATE_TEST_SUITE_P(Cases, FilePathTest, testing::ValuesIn(kPathCases));

using FileOperationsTest = ScratchDriveTest;

TEST_F(FileOperationsTest, Tests)
{
    WriteFile("work/f.txt", "abc");
    // An empty path stands for the current folder: it exists and is a folder, but it is not a
    // file.
    EXPECT_TRUE(YFile::Exists(YString()));
    EXPECT_FALSE(YFile::IsFile(YString()));
    EXPECT_TRUE(YFile::DirectoryExists(YString()));
    // A bare drive name counts as an existing folder even if there is no such drive.
    // DirectoryExistsOnVolume below refuses the same "Q:", which is the difference between the two
    // functions.
    EXPECT_TRUE(YFile::DirectoryExists(YString("Q:")));
    EXPECT_FALSE(YFile::IsFile(YString("C:")));
    EXPECT_TRUE(YFile::DirectoryExists(YString("C:/work")));
    EXPECT_TRUE(YFile::DirectoryExists(YString("c:\\work\\")));
    EXPECT_TRUE(YFile::Exists(YString("C:/work/f.txt")));
    EXPECT_TRUE(YFile::IsFile(YString("C:/work/f.txt")));
    EXPECT_TRUE(YFile::IsFile(YString("f.txt")));
    EXPECT_FALSE(YFile::DirectoryExists(YString("C:/work/f.txt")));
    EXPECT_FALSE(YFile::Exists(YString("C:/work/none")));
    EXPECT_FALSE(YFile::Exists(YString("D:/work")));
    EXPECT_FALSE(YFile::Exists(YString("//server/share")));

    EXPECT_TRUE(YFile::DirectoryExistsOnVolume(YString()));
    EXPECT_TRUE(YFile::DirectoryExistsOnVolume(YString("C:/work")));
    EXPECT_TRUE(YFile::DirectoryExistsOnVolume(YString("C:")));
    EXPECT_FALSE(YFile::DirectoryExistsOnVolume(YString("Q:")));
    EXPECT_FALSE(YFile::DirectoryExistsOnVolume(YString("//server/share")));
    EXPECT_FALSE(YFile::DirectoryExistsOnVolume(YString("work")));
}

TEST_F(FileOperationsTest, CreatePathMakesEveryParent)
{
    YFile::CreatePath(YString("C:/a/b/c"));
    EXPECT_TRUE(std::filesystem::is_directory(Native("a/b/c")));
    // Creating a path that is already there must pass without an exception, in CreatePath as well
    // as in CreateFolder.
    YFile::CreatePath(YString("C:/a/b/c"));
    YFile::CreateFolder(YString("C:/a/b/c"));

    WriteFile("plain", "x");
    // The message names "C:/plain", the part that could not be made, and not the whole path asked
    // for.
    ExpectFileError([] { YFile::CreatePath(YString("C:/plain/sub")); },
                    "Could not create path \"C:/plain\". File exists");
    ExpectFileError([] { YFile::CreatePath(YString("D:/x")); },
                    "Could not create path \"D:/x\". No such file or directory");
}

TEST_F(FileOperationsTest, DeleteAndRemoveDirectory)
{
    WriteFile("work/ro.txt", "x");
    // Delete must succeed although the file is read-only. POSIX unlinking depends on the rights of
    // the folder, not on those of the file.
    chmod(Native("work/ro.txt").c_str(), 0444);
    YFile::Delete(YString("C:/work/ro.txt"));
    EXPECT_FALSE(std::filesystem::exists(Native("work/ro.txt")));
    // A second Delete of the same path throws: a missing file is an error, not a finished job.
    ExpectFileError([] { YFile::Delete(YString("C:/work/ro.txt")); },
                    "Could not delete file \"C:/work/ro.txt\". No such file or directory");

    std::filesystem::create_directories(Native("d/e"));
    // A folder that still holds something is refused and left alone, so nested folders have to be
    // removed from the innermost outwards, as the next two calls do.
    ExpectFileError([] { YFile::RemoveDirectory(YString("C:/d")); },
                    "Could not remove directory \"C:/d\". Directory not empty");
    YFile::RemoveDirectory(YString("C:/d/e"));
    YFile::RemoveDirectory(YString("C:/d"));
    EXPECT_FALSE(std::filesystem::exists(Native("d")));
}

TEST_F(FileOperationsTest, RenameNeverReplaces)
{
    WriteFile("a.txt", "a");
    WriteFile("b.txt", "b");
    // The POSIX rename call would silently replace the target. Here the call has to throw, and the
    // content of b.txt shows that the target was left untouched.
    ExpectFileError([] { YFile::Rename(YString("C:/a.txt"), YString("C:/b.txt")); },
                    "Could not rename file \"C:/a.txt\" to \"C:/b.txt\". File exists");
    EXPECT_EQ(ReadFile("b.txt"), "b");

    YFile::Rename(YString("C:/a.txt"), YString("C:/c.txt"));
    EXPECT_EQ(ReadFile("c.txt"), "a");
    EXPECT_FALSE(std::filesystem::exists(Native("a.txt")));

    // Names equal but for an accent are the same name: nothing happens.
    WriteFile("cafe", "x");
    YFile::Rename(YString("C:/cafe"), YString(u"C:/caf\u00e9"));
    EXPECT_TRUE(std::filesystem::exists(Native("cafe")));
    // Letter case counts: the file is renamed.
    YFile::Rename(YString("C:/cafe"), YString("C:/CAFE"));
    // These two checks need a host file system that tells upper from lower case; on another one
    // both spellings would find the same file.
    EXPECT_TRUE(std::filesystem::exists(Native("CAFE")));
    EXPECT_FALSE(std::filesystem::exists(Native("cafe")));
}

TEST_F(FileOperationsTest, NamesRoundTripAsUtf8AndRawBytes)
{
    YFile::CreateFolder(YString(u"C:/Caf\u00e9 \u266b"));
    // The expected bytes are the UTF-8 forms: U+00E9 is C3 A9 and U+266B is E2 99 AB.
    EXPECT_TRUE(std::filesystem::is_directory(Native("Caf\xc3\xa9 \xe2\x99\xab")));

    // A name whose bytes are not UTF-8 reads as raw-byte characters and reaches the same file.
    WriteFile("bad\xff\xfe", "raw");
    const YString folder = YFile::NormalizePath(YString("C:/"));
    // Each stray byte appears as one surrogate pair whose second half is 0xDE00 plus the byte: FF
    // gives DBFF DEFF, FE gives DBFF DEFE. The mapping must work backwards too, or Rename would
    // not find the file.
    YString name(u"C:/bad\xDBFF\xDEFF\xDBFF\xDEFE");
    EXPECT_TRUE(YFile::IsFile(name));
    YFile::Rename(name, YString("C:/good"));
    EXPECT_EQ(ReadFile("good"), "raw");
    EXPECT_EQ(folder, "C:");
}

TEST_F(FileOperationsTest, FileStampsTellSizeAndWriteTimeInMicroseconds)
{
    WriteFile("s.txt", "abc");
    // The first entry is the access time and the second the write time. 250001000 nanoseconds are
    // 250001 microseconds, the fraction expected in the stamp below.
    struct timespec times[2] = {{1714568829, 250001000}, {1714568829, 250001000}};
    utimensat(AT_FDCWD, Native("s.txt").c_str(), times, 0);
    const YFile::Stamp stamp = YFile::GetFileStamp(YString("C:/s.txt"));
    EXPECT_EQ(stamp.m_size, 3);
    EXPECT_EQ(stamp.m_lastWrite, int64_t{1714568829} * 1000000 + 250001);
    // One microsecond later with the size unchanged, so the stamps can differ only if the time is
    // kept to the microsecond.
    times[0].tv_nsec = times[1].tv_nsec = 250002000;
    utimensat(AT_FDCWD, Native("s.txt").c_str(), times, 0);
    EXPECT_FALSE(YFile::GetFileStamp(YString("C:/s.txt")) == stamp);
    // A missing file gives size -1 instead of an exception, which keeps it apart from an empty
    // file of size 0.
    EXPECT_EQ(YFile::GetFileStamp(YString("C:/none")).m_size, -1);
}

TEST_F(FileOperationsTest, FileTimes)
{
    WriteFile("t.txt", "x");
    YDateTime creation, write, access;
    YFile::GetFileTimes(YString("C:/t.txt"), &creation, &write, &access);
    EXPECT_GE(write.m_year, 2020);
    // Unlike the stamp, these times carry whole seconds.
    EXPECT_EQ(write.m_microsecond, 0);
    EXPECT_LE(creation.Compare(write), 0);
    // Any of the three outputs may be null when the caller does not want it.
    YFile::GetFileTimes(YString("C:/t.txt"), nullptr, nullptr, nullptr);

    // Set to a known instant, the write time reads back in UTC.
    struct timespec times[2] = {{1714568829, 0}, {1714568829, 0}};
    utimensat(AT_FDCWD, Native("t.txt").c_str(), times, 0);
    YFile::GetFileTimes(YString("C:/t.txt"), nullptr, &write, &access);
    EXPECT_EQ(write.ToText(), "2024-05-01 13:07:09");
    EXPECT_EQ(access.ToText(), "2024-05-01 13:07:09");

    // Null outputs do not skip the lookup: a missing file throws even when no time is asked for.
    ExpectFileError([] { YFile::GetFileTimes(YString("C:/none"), nullptr, nullptr, nullptr); },
                    "Cannot retrieve file time of  \"C:/none\". No such file or directory");
}
} // namespace
