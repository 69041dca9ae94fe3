/*
 * Checks the file-backed streams, YFile's copy and size calls and the console stream against real
 * files. The tests work in a scratch folder that the fixture presents as drive C:, with Native
 * giving the host path of a name, so each result can be checked behind the stream's back. Much of
 * the code is about kCreate: new contents stay apart from the old file until the stream is closed
 * or destroyed normally, and are dropped on an exception or a killed process. The failure tests
 * compare the full message and code, so a change to either breaks them.
 */
#include "runtime/streams/YFileStream.h"

#include "runtime/files/YFile.h"
#include "runtime/streams/YConsoleStream.h"
#include "runtime/streams/YMappedFileStream.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/runtime/files/FileTestSupport.h"
#include "tests/runtime/streams/StreamTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using FileStreamTest = ScratchDriveTest;

// Counts files and folders directly inside the folder, hidden ones included, without descending.
// The tests use it to show that no temporary file is left behind.
int CountEntries(const std::filesystem::path& folder)
{
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        (void)entry;
        ++n;
    }
    return n;
}

TEST_F(FileStreamTest, ReadsAnExistingFile)
{
    WriteFile("data.bin", "0123456789");
    YFileStream stream(YString("C:/data.bin"), YFileStream::kRead);
    EXPECT_TRUE(stream.IsOpen());
    EXPECT_EQ(stream.GetSize(), 10);
    char buffer[16] = {};
    // This Seek answers 0 for success, not the new position as the memory and mapped streams do.
    EXPECT_EQ(stream.Seek(7, YStream::kSeekStart), 0);
    EXPECT_FALSE(stream.IsEnd());
    // A short read at the end is no error.
    EXPECT_EQ(stream.Read(buffer, 10), 3);
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_TRUE(stream.IsEnd());
    EXPECT_EQ(stream.GetPosition(), 10);
    // The stream was opened for reading, so the refusal comes from the system's own write call.
    ExpectYException([&] { stream.Write("x", 1); }, "Error writing to file \"C:/data.bin\", error \"Bad file descriptor\".",
                     256);
    // 20 back from position 10 would be -10. The file stream reports that as an error, where the
    // mapped stream stops at 0.
    ExpectYException([&] { stream.Seek(-20, YStream::kSeekCurrent); },
                     "Error performing seek \"C:/data.bin\", error \"Invalid argument\".", 256);
}

TEST_F(FileStreamTest, OpenFailures)
{
    YFileStream* raw = nullptr;
    ExpectYException([&] { raw = new YFileStream(YString("C:/missing"), YFileStream::kRead); },
                     "File \"C:/missing\" could not be opened. Make sure that it exists.\nError: \"No such file or "
                     "directory\".",
                     257);
    // The constructor threw, so the assignment never took place and the language has already
    // released the memory.
    EXPECT_EQ(raw, nullptr);

    WriteFile("there", "x");
    YFileStream stream(YString("C:/there"), YFileStream::kRead);
    // An empty name opens the previous one again.
    EXPECT_EQ(stream.Open(YString(), YFileStream::kRead), 1);
    ExpectYException([&] { stream.Open(YString("C:/missing"), YFileStream::kRead); },
                     "File \"C:/missing\" could not be opened. Make sure that it exists.\nError: \"No such file or "
                     "directory\".",
                     257);
    // A failed Open does not fall back to the file that was open before: the stream ends up
    // closed, and later calls report code 258.
    EXPECT_FALSE(stream.IsOpen());
    char byte;
    ExpectYException([&] { stream.Read(&byte, 1); }, "File stream is not initialized.", 258);
    ExpectYException([&] { stream.GetPosition(); }, "File stream is not initialized.", 258);

    // Without read or write flags there is no mode to open with.
    ExpectYException([&] { stream.Open(YString("C:/there"), 0); },
                     "File \"C:/there\" could not be opened. Make sure that it exists.\nError: \"Invalid argument\".",
                     257);
    // With kCreate the message speaks of creating instead of opening, though the code is the same
    // 257.
    ExpectYException([&] { stream.Open(YString("C:/no/folder"), YFileStream::kWrite | YFileStream::kCreate); },
                     "File \"C:/no/folder\" could not be created. Make sure there is no write-protected file already "
                     "existing.\nError: \"No such file or directory\".",
                     257);

    // An empty name means the previous file only for a stream that has one; in the constructor
    // there is none yet.
    ExpectYException([] { YFileStream unnamed(YString(), YFileStream::kRead); },
                     "Empty filename cannot be created. This is an internal error.", 0);
}

TEST_F(FileStreamTest, CreateReplacesTheOldFileOnlyWhenClosed)
{
    WriteFile("settings.xml", "old contents");
    // A read-only old file does not prevent its replacement, because moving a new file onto a name
    // needs write permission for the folder, not for the file.
    chmod(Native("settings.xml").c_str(), 0444);
    {
        YFileStream stream(YString("C:/settings.xml"), YFileStream::kWrite | YFileStream::kCreate);
        // The stream starts on an empty file of its own, not on the old contents.
        EXPECT_EQ(stream.GetSize(), 0);
        stream.Write("new", 3);
        // A stream made with kWrite and kCreate can also read back what it wrote.
        stream.Seek(0, YStream::kSeekStart);
        char buffer[8] = {};
        EXPECT_EQ(stream.Read(buffer, 8), 3);
        EXPECT_EQ(std::string(buffer, 3), "new");
        // Until the stream is closed the old file is untouched.
        EXPECT_EQ(ReadFile("settings.xml"), "old contents");
        stream.Close();
    }
    EXPECT_EQ(ReadFile("settings.xml"), "new");
    // The new file is an ordinary writable file, and no temporary file is left.
    EXPECT_EQ(access(Native("settings.xml").c_str(), W_OK), 0);
    EXPECT_EQ(CountEntries(m_root), 2); // settings.xml and the current folder "work"
}

TEST_F(FileStreamTest, AReplacementKeepsThePermissionsOfTheFileItReplaces)
{
    // Settings, presets and state files are saved through this road: a private file stays private.
    struct Case
    {
        // Permission bits of the old file and those expected on its replacement. The pairs follow
        // one rule: keep the nine ordinary bits, add read and write for the owner, drop the rest.
        // So 0400 becomes 0600 and 04755 becomes 0755.
        mode_t before, after;
    };
    // Set-user-id, set-group-id and sticky bits are never handed on to the new file.
    for (const Case c : {Case{0600, 0600}, Case{0640, 0640}, Case{0604, 0604}, Case{0666, 0666}, Case{0400, 0600},
                         Case{04755, 0755}, Case{02775, 0775}, Case{06644, 0644}, Case{01644, 0644}})
    {
        WriteFile("private.xml", "old contents");
        ASSERT_EQ(chmod(Native("private.xml").c_str(), c.before), 0);
        struct stat planted{};
        ASSERT_EQ(stat(Native("private.xml").c_str(), &planted), 0);
        // A system may silently drop special bits on chmod. Without this check such a case would
        // pass without having tested anything.
        ASSERT_EQ(planted.st_mode & 07777, c.before) << "the system keeps the bits that are to be dropped";
        YXMLNode document(nullptr, YString("settings"));
        document.SaveToFile(YString("C:/private.xml"), true);
        struct stat info{};
        ASSERT_EQ(stat(Native("private.xml").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.after) << std::oct << c.before;
        // Shows that the save took place; otherwise an untouched file would pass wherever both
        // modes are equal.
        EXPECT_NE(ReadFile("private.xml"), "old contents");
    }
    // A new file takes the process's default.
    const mode_t mask = umask(022);
    YFileStream stream(YString("C:/new.xml"), YFileStream::kWrite | YFileStream::kCreate);
    stream.Write("new", 3);
    stream.Close();
    // The mask belongs to the whole process, so it is put back before an assertion can leave the
    // test early.
    umask(mask);
    struct stat info{};
    ASSERT_EQ(stat(Native("new.xml").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

// A writer killed while it writes (SIGKILL: nothing of its own runs any more) leaves the old file as
// it was and nothing beside it.
TEST_F(FileStreamTest, AWriterKilledMidWriteLeavesNothingBehind)
{
    // The first round has an old file that must survive, the second has none, so the name must not
    // appear at all.
    for (const bool replacing : {true, false})
    {
        SCOPED_TRACE(replacing);
        if (replacing)
            WriteFile("state.xml", "previous");
        // The child sends one byte through this pipe once its data is written, so the kill is
        // certain to land in the middle of a write and not before it.
        int written[2];
        ASSERT_EQ(pipe(written), 0);
        // Text still buffered at the fork would exist in both processes and could be printed
        // twice.
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t child = fork();
        if (child == 0)
        {
            close(written[0]);
            YFileStream stream(YString("C:/state.xml"), YFileStream::kWrite | YFileStream::kCreate);
            const std::string part(1 << 16, 'x');
            stream.Write(part.data(), static_cast<int64_t>(part.size()));
            // Hands the data to the system before the signal, so that there is something on the
            // file system which could be left behind.
            stream.Flush();
            const char done = 1;
            // On failure the child leaves through _exit, which runs no destructors: a normal
            // return would let the stream save its file and the child carry on with the parent's
            // tests.
            if (write(written[1], &done, 1) != 1)
                _exit(2);
            // pause returns after a handled signal, hence the loop. The scope must not be left, or
            // the stream's destructor would finish the file.
            for (;;)
                pause();
        }
        // While the parent held its own copy of the write end, the read below would wait forever
        // if the child died early. With it closed, the read returns 0 instead.
        close(written[1]);
        char done = 0;
        const bool wrote = read(written[0], &done, 1) == 1;
        close(written[0]);
        // The child is killed and collected before any assertion, so a failing test leaves no
        // process waiting.
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(wrote);
        // Proves that the signal ended the child, and not its own exit with code 2.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        std::vector<std::string> entries;
        for (const auto& entry : std::filesystem::directory_iterator(m_root))
            entries.push_back(entry.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted before the
        // comparison.
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(entries, replacing ? (std::vector<std::string>{"state.xml", "work"}) : std::vector<std::string>{"work"});
        if (replacing)
        {
            EXPECT_EQ(ReadFile("state.xml"), "previous");
        }
        // Clears the name for the second round; removing a file that does not exist is no error
        // here.
        std::filesystem::remove(Native("state.xml"));
    }
}

TEST_F(FileStreamTest, FailedWritesKeepTheOldFile)
{
    WriteFile("keep.xml", "previous");
    try
    {
        YFileStream stream(YString("C:/keep.xml"), YFileStream::kWrite | YFileStream::kCreate);
        stream.Write("partial", 7);
        // Thrown while the stream is alive, so its destructor runs during unwinding. It has to
        // discard the data there, yet save it in the normal case further down.
        throw YException("Writer stopped.");
    }
    catch (const YException&)
    {
    }
    EXPECT_EQ(ReadFile("keep.xml"), "previous");
    EXPECT_EQ(CountEntries(m_root), 2);

    // A stream destroyed normally saves its file.
    {
        YFileStream stream(YString("C:/keep.xml"), YFileStream::kWrite | YFileStream::kCreate);
        stream.Write("next", 4);
    }
    EXPECT_EQ(ReadFile("keep.xml"), "next");
}

// The count is in pieces, not bytes: 115 copies of a two-byte letter make 230 bytes. A count of 0
// gives an empty string.
std::string Repeated(const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

// Every name the folder takes as a final name can be written through the replacing stream, however
// close to the 255-byte name limit it comes and in whatever script.
TEST_F(FileStreamTest, NamesUpToTheNameLimitAreReplacedInPlace)
{
    // The limit counts bytes, not letters: 63 emoji of four bytes plus three letters reach 255. A
    // name of that length leaves no room for a suffix, so a temporary name built by appending to
    // the final one would be refused by the system.
    const std::vector<std::string> names = {
        Repeated("a", 230) + ".xml",         // 234 bytes
        Repeated("\xD1\x8F", 115) + ".xml",  // 115 Cyrillic letters, 234 bytes
        Repeated("b", 255),                  // the limit itself
        Repeated("\xCE\xBC", 127) + "x",     // Greek, 255 bytes
        Repeated("\xF0\x9F\x8E\xB9", 63) + "abc", // 63 emoji and three letters, 255 bytes
        Repeated("\xE6\x97\xA5", 85),        // 85 CJK letters, 255 bytes
    };
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        // Guards the table itself: a longer entry would fail for a reason unrelated to the stream.
        ASSERT_LE(name.size(), 255u);
        WriteFile(name, "old");
        {
            YFileStream stream(Text("C:/" + name), YFileStream::kWrite | YFileStream::kCreate);
            stream.Write("new", 3);
        }
        EXPECT_EQ(ReadFile(name), "new");
        // The file and the folder "work". Removing the file afterwards keeps this count right for
        // the next name.
        EXPECT_EQ(CountEntries(m_root), 2);
        std::filesystem::remove(Native(name));
    }
}

TEST_F(FileStreamTest, UpdateModeAndIsEndUseTheSizeAtOpening)
{
    WriteFile("log", "abc");
    // kWrite without kCreate opens the existing file in place: its contents stay, it can be read
    // too, and changes go straight into it.
    YFileStream stream(YString("C:/log"), YFileStream::kWrite);
    stream.Seek(0, YStream::kSeekEnd);
    stream.Write("defg", 4);
    EXPECT_EQ(stream.GetSize(), 7);
    stream.Seek(4, YStream::kSeekStart);
    // Position 4 lies beyond the 3 bytes the file had when opened, so this is the end, although
    // GetSize says 7 and three more bytes could be read.
    EXPECT_TRUE(stream.IsEnd());
    stream.Seek(1, YStream::kSeekStart);
    EXPECT_FALSE(stream.IsEnd());
    char c = 0;
    EXPECT_EQ(stream.Read(&c, 1), 1);
    EXPECT_EQ(c, 'b');
    // Reading and writing share one position: after reading 'b' it is 2, so the X replaces 'c' and
    // the file holds "abXdefg". Truncating at 5 then leaves "abXde".
    stream.Write("X", 1);
    stream.Seek(5, YStream::kSeekStart);
    stream.Truncate();
    stream.Close();
    EXPECT_EQ(ReadFile("log"), "abXde");
}

TEST_F(FileStreamTest, CopyAndSize)
{
    // A missing file is answered with -1, not with an exception, which keeps it distinct from an
    // empty one with size 0.
    EXPECT_EQ(YFile::GetFileSize(YString("C:/missing")), -1);

    // Copying an empty file moves no data but must still create the target.
    WriteFile("empty", "");
    YFile::Copy(YString("C:/empty"), YString("C:/empty2"));
    EXPECT_TRUE(std::filesystem::exists(Native("empty2")));
    EXPECT_EQ(YFile::GetFileSize(YString("C:/empty2")), 0);

    // Exactly one 64 KiB read: the second read returns nothing.
    std::string piece(65536, 'p');
    // The last byte differs from the others, so a copy that loses or misplaces the end of the
    // block is noticed.
    piece[65535] = 'q';
    WriteFile("piece", piece);
    WriteFile("target", "old");
    YFile::Copy(YString("C:/piece"), YString("C:/target"));
    EXPECT_EQ(ReadFile("target"), piece);
    EXPECT_EQ(YFile::GetFileSize(YString("C:/target")), 65536);

    // 200000 bytes are three full 64 KiB reads and a rest of 3392.
    std::string big(200000, 'b');
    WriteFile("big", big);
    YFile::Copy(YString("C:/big"), YString("C:/big2"));
    EXPECT_EQ(ReadFile("big2"), big);

    ExpectYException([] { YFile::Copy(YString("C:/missing"), YString("C:/target")); },
                     "File \"C:/missing\" could not be opened. Make sure that it exists.\nError: \"No such file or "
                     "directory\".",
                     257);
    // The failed copy must not have touched its target, so the source has to be opened before the
    // target is replaced.
    EXPECT_EQ(ReadFile("target"), piece);
}

TEST_F(FileStreamTest, MappedFile)
{
    std::filesystem::create_directory(Native("sub"));
    WriteFile("sub/mapped.bin", "ABCDEFGH");
    YMappedFileStream stream;
    EXPECT_FALSE(stream.IsOpen());
    stream.Open(YString("C:\\sub\\mapped.bin"));
    // Opens the file a second time without a Close in between, and shows that both kinds of slash
    // lead to it.
    stream.Open(YString("C:/sub/mapped.bin"));
    EXPECT_TRUE(stream.IsOpen());
    EXPECT_EQ(stream.GetSize(), 8);
    // The view is the bare file contents without a terminating zero, so the length has to be
    // given.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.GetView()), 8), "ABCDEFGH");

    // This Seek returns the new position, 8 - 1 = 7, and the next two calls show it held between 0
    // and the size.
    EXPECT_EQ(stream.Seek(-1, YStream::kSeekEnd), 7);
    char buffer[4] = {};
    EXPECT_EQ(stream.Read(buffer, 4), 1);
    EXPECT_EQ(buffer[0], 'H');
    EXPECT_TRUE(stream.IsEnd());
    EXPECT_EQ(stream.Seek(-100, YStream::kSeekCurrent), 0);
    EXPECT_EQ(stream.Seek(100, YStream::kSeekStart), 8);
    ExpectYException([&] { stream.Seek(0, 3); }, "Invalid seek origin.", 2);
    ExpectYException([&] { stream.Read(buffer, -1); }, "Trying to read a block of negative size.", 0);
    ExpectYException([&] { stream.Write("x", 1); }, "Service \"write to stream\" is not implemented.", 1);

    stream.Close();
    EXPECT_FALSE(stream.IsOpen());
    // Close also forgets the file name.
    EXPECT_TRUE(stream.GetFileName().IsEmpty());

    ExpectYException([&] { stream.Open(YString("C:/none")); },
                     "Could not open file C:/none for mapping. Error: No such file or directory", 0);
    WriteFile("zero", "");
    // The file exists and can be opened, but the system refuses a mapping of length 0, so an empty
    // file fails at the second step with its own message.
    ExpectYException([&] { stream.Open(YString("C:/zero")); },
                     "Could not create file mapping for C:/zero. Error: Invalid argument", 0);
}

TEST(ConsoleStreamTest, WritesToStandardOutput)
{
    YConsoleStream console;
    EXPECT_TRUE(console.IsOpen());
    testing::internal::CaptureStdout();
    // The letter U+00E9 must leave as the two UTF-8 bytes C3 A9. WriteLine adds the line feed;
    // WriteString and Write add nothing, hence "xyz" in one piece.
    console.WriteLine(YString(u"caf\u00e9"));
    console.WriteString(YString::FromLiteral("x"));
    console.Write("yz", 2);
    // Pushes out whatever still waits in the C library's buffer before the captured text is
    // fetched.
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "caf\xc3\xa9\nxyz");
}
} // namespace
