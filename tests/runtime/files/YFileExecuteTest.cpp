/*
 * Checks which processes `YFile::Execute`, `ExecuteWWW` and `ExecuteMail` ask for, without
 * starting any. The fixture installs a `RecordingLauncher`, which stores each request in
 * `m_starts` and answers from the queue `m_answers`. A negative errno value stands for a start
 * that failed, zero or more for a result to hand back, and an empty queue answers 0. `Execute` may
 * make two requests, first for the file itself and then for the desktop's handler "xdg-open", so
 * the order of the queued answers decides which path a test takes.
 */
#include "runtime/files/YFile.h"

#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <vector>

namespace
{
namespace fs = std::filesystem;


// googletest builds a new fixture object for each test, so recorded starts and queued answers do
// not carry over from one test to the next.
class FileExecuteTest : public ScratchDriveTest
{
protected:
    void SetUp() override
    {
        ScratchDriveTest::SetUp();
        YProcessLauncher::SetCurrent(&m_launcher);
    }

    void TearDown() override
    {
        // The launcher is a member of this fixture, so the pointer given in `SetUp` would dangle
        // once the test object is destroyed.
        YProcessLauncher::SetCurrent(nullptr);
        ScratchDriveTest::TearDown();
    }

    // Expects exactly one start: the desktop's handler given target alone.
    void ExpectOpened(const std::string& target)
    {
        // A failed assertion leaves only this helper, before `m_starts[0]` is read from an empty
        // vector; the calling test goes on.
        ASSERT_EQ(m_launcher.m_starts.size(), 1u);
        const YProcessStart& start = m_launcher.m_starts[0];
        EXPECT_EQ(start.m_program, "xdg-open");
        EXPECT_TRUE(start.m_searchPath);
        EXPECT_EQ(start.m_arguments, std::vector<std::string>{target});
        EXPECT_FALSE(start.m_wait);
    }

    RecordingLauncher m_launcher;
};

TEST_F(FileExecuteTest, EmptyWebAddressStartsNothing)
{
    YFile::ExecuteWWW(YString());
    EXPECT_TRUE(m_launcher.m_starts.empty());
}

TEST_F(FileExecuteTest, WebAddressGoesOnlyToTheHandlerUnchanged)
{
    YFile::ExecuteWWW(YString("https://www.ostrevane.com/brenvatica?from=plugin"));
    ExpectOpened("https://www.ostrevane.com/brenvatica?from=plugin");
    // `ExpectOpened` wants exactly one start in total, so the record is emptied before each
    // further call.
    m_launcher.m_starts.clear();
    // The scheme is recognised in capitals, too, and the address is passed on with its case
    // unchanged.
    YFile::ExecuteWWW(YString("HTTP://ostrevane.com"));
    ExpectOpened("HTTP://ostrevane.com");
}

TEST_F(FileExecuteTest, OtherSchemesAreRefused)
{
    for (const char* address : {"file:///etc/passwd", "ftp://host/x", "javascript:alert(1)", "smb://server/share"})
        YFile::ExecuteWWW(YString(address));
    EXPECT_TRUE(m_launcher.m_starts.empty());
    // The script is empty, so the launcher would have answered 0; the error therefore comes from
    // `Execute` itself. The message shows the address with its slashes turned into backslashes.
    ExpectFileError([] { YFile::Execute(YString("ftp://host/x"), nullptr, YString(), false, false); },
                    "Could not execute file \"ftp:\\\\host\\x\". Invalid argument");
}

TEST_F(FileExecuteTest, WebAddressCallNeverStartsAProgram)
{
    // Program names, on the search path or as paths, start nothing; a document still opens.
    for (const char* text : {"sh", "xterm -e sh", "C:/tools/run.sh", "www.ostrevane.com"})
        YFile::ExecuteWWW(YString(text));
    EXPECT_TRUE(m_launcher.m_starts.empty());
    WriteFile("manual.html", "<html/>");
    YFile::ExecuteWWW(YString("C:/manual.html"));
    // The handler receives the system path, not the "C:/" form.
    ExpectOpened(Native("manual.html").string());
}

TEST_F(FileExecuteTest, MailAddressAndSubjectArePercentEncoded)
{
    YFile::ExecuteMail(YString("support@ostrevane.com"), YString("Compressor 2"));
    ExpectOpened("mailto:support@ostrevane.com?subject=Compressor%202");

    m_launcher.m_starts.clear();
    // An empty subject leaves out the whole "?subject=" part.
    YFile::ExecuteMail(YString("support@ostrevane.com"), YString());
    ExpectOpened("mailto:support@ostrevane.com");

    m_launcher.m_starts.clear();
    // The "?" in the address becomes %3F, so "cc=" stays part of the address and cannot start a
    // header field. In the subject "&", "=" and "#" are encoded as well, and the two UTF-8 bytes
    // C3 BC become "%C3%BC".
    YFile::ExecuteMail(YString("a@b.com?cc=x@y.com"), Text("Q&A=1 \xC3\xBC#"));
    ExpectOpened("mailto:a@b.com%3Fcc=x@y.com?subject=Q%26A%3D1%20%C3%BC%23");
}

TEST_F(FileExecuteTest, FolderOpensInTheHandlerAfterTheDirectStartFails)
{
    fs::create_directories(Native("Presets"));
    // Only the direct start is scripted to fail; the handler's start finds the queue empty, gets
    // 0, and that is what `Execute` returns.
    m_launcher.m_answers = {-EACCES};
    EXPECT_EQ(YFile::Execute(YString("C:/Presets"), nullptr, YString(), false, false), 0);
    ASSERT_EQ(m_launcher.m_starts.size(), 2u);
    EXPECT_EQ(m_launcher.m_starts[0].m_program, Native("Presets").string());
    EXPECT_FALSE(m_launcher.m_starts[0].m_searchPath);
    EXPECT_EQ(m_launcher.m_starts[1].m_program, "xdg-open");
    EXPECT_EQ(m_launcher.m_starts[1].m_arguments, std::vector<std::string>{Native("Presets").string()});
}

TEST_F(FileExecuteTest, ShellOnlyNeverStartsTheFileItself)
{
    WriteFile("manual.html", "<html/>");
    // The last argument skips the direct start, so the handler's request is the first and only
    // one.
    EXPECT_EQ(YFile::Execute(YString("C:/manual.html"), nullptr, YString(), false, true), 0);
    ASSERT_EQ(m_launcher.m_starts.size(), 1u);
    EXPECT_EQ(m_launcher.m_starts[0].m_program, "xdg-open");
    EXPECT_EQ(m_launcher.m_starts[0].m_arguments, std::vector<std::string>{Native("manual.html").string()});
}

TEST_F(FileExecuteTest, ProgramGetsItsArgumentsSeparatelyAndItsExitCodeComesBack)
{
    YStringArray arguments;
    arguments.Add(YString("-a"));
    arguments.Add(YString("b c"));
    // A positive answer is an exit code and is returned as it is, without a try at the handler.
    m_launcher.m_answers = {7};
    EXPECT_EQ(YFile::Execute(YString("tool"), &arguments, YString("C:/work/songs"), true, false), 7);
    ASSERT_EQ(m_launcher.m_starts.size(), 1u);
    const YProcessStart& start = m_launcher.m_starts[0];
    EXPECT_EQ(start.m_program, "tool");
    // A bare name is looked up on the search path; a full path, such as "C:/Presets" in the folder
    // test, is not.
    EXPECT_TRUE(start.m_searchPath);
    EXPECT_EQ(start.m_arguments, (std::vector<std::string>{"-a", "b c"}));
    EXPECT_EQ(start.m_workingFolder, Native("work/songs").string());
    EXPECT_TRUE(start.m_wait);
    // The caller's own folder stays where it was.
    EXPECT_EQ(fs::current_path(), Native("work"));
}

TEST_F(FileExecuteTest, WaitingForTheHandlerGivesItsExitCode)
{
    WriteFile("doc.pdf", "x");
    // The first answer goes to the direct start and the second to the handler, whose 3 becomes the
    // result. The wait flag must reach that second request too.
    m_launcher.m_answers = {-EACCES, 3};
    EXPECT_EQ(YFile::Execute(YString("C:/doc.pdf"), nullptr, YString(), true, false), 3);
    ASSERT_EQ(m_launcher.m_starts.size(), 2u);
    EXPECT_TRUE(m_launcher.m_starts[1].m_wait);
}

TEST_F(FileExecuteTest, MissingFileThrows)
{
    // Unlike -EACCES, -ENOENT does not lead to the handler: there is one start, and then the
    // exception.
    m_launcher.m_answers = {-ENOENT};
    ExpectFileError([] { YFile::Execute(YString("C:/missing.xyz"), nullptr, YString(), false, false); },
                    "Could not execute file \"C:\\missing.xyz\". No such file or directory");
    ASSERT_EQ(m_launcher.m_starts.size(), 1u);
    // The web call on the same missing file must not throw; an exception here would fail the test.
    YFile::ExecuteWWW(YString("C:/missing.xyz"));
}

TEST_F(FileExecuteTest, HandlerThatCannotStartThrows)
{
    fs::create_directories(Native("Presets"));
    // Both starts fail with different errors, and the message carries the handler's, not the
    // "permission denied" of the first.
    m_launcher.m_answers = {-EACCES, -ENOENT};
    ExpectFileError([] { YFile::Execute(YString("C:/Presets"), nullptr, YString(), false, false); },
                    "Could not execute file \"C:\\Presets\". No such file or directory");
}
} // namespace
