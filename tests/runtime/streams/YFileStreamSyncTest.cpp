#include "runtime/streams/YFileStream.h"

#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

// A file replaced by a new one reaches the disk before its name moves, and the move itself is
// synced with the folder: a power cut leaves the old file or the whole new one, never an empty
// one. The test binary stands in for the system's fsync to see when it is called.

namespace
{

/// One call of fsync: what the descriptor named, and what the replaced file held at that moment.
struct Sync
{
    std::string path;
    std::string target;
};

/// The file being watched and the syncs seen while a test watches it.
struct SyncLog
{
    std::string watched;
    std::vector<Sync> syncs;
};
SyncLog* g_log = nullptr;

std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int fsync(int descriptor)
{
    if (g_log != nullptr)
    {
        char name[4096] = {};
        const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
        const ssize_t length = readlink(link.c_str(), name, sizeof name - 1);
        g_log->syncs.push_back({length > 0 ? std::string(name, static_cast<size_t>(length)) : std::string(),
                                Contents(g_log->watched)});
    }
    return static_cast<int>(syscall(SYS_fsync, descriptor));
}

namespace
{

using FileStreamSyncTest = ScratchDriveTest;

TEST_F(FileStreamSyncTest, TheNewFileIsSyncedBeforeItsRenameAndTheFolderAfter)
{
    WriteFile("settings.txt", "old");
    const std::string target = std::filesystem::canonical(Native("settings.txt")).string();
    const std::string folder = std::filesystem::canonical(Native("")).string();
    SyncLog log{target, {}};
    g_log = &log;
    {
        YFileStream file(YString("C:/settings.txt"), YFileStream::kWrite | YFileStream::kCreate);
        file.Write("new contents", 12);
        file.Close();
    }
    g_log = nullptr;
    EXPECT_EQ(ReadFile("settings.txt"), "new contents");
    ASSERT_EQ(log.syncs.size(), 2u);
    // The temporary file, while the old file still had its name.
    EXPECT_NE(log.syncs[0].path, target);
    EXPECT_EQ(std::filesystem::path(log.syncs[0].path).parent_path().string(), folder);
    EXPECT_EQ(log.syncs[0].target, "old");
    // Then the folder, once the name had moved.
    EXPECT_EQ(log.syncs[1].path, folder);
    EXPECT_EQ(log.syncs[1].target, "new contents");
}

TEST_F(FileStreamSyncTest, AFileLeftUnfinishedIsNeitherSyncedNorRenamed)
{
    WriteFile("settings.txt", "old");
    SyncLog log{std::filesystem::canonical(Native("settings.txt")).string(), {}};
    g_log = &log;
    try
    {
        YFileStream file(YString("C:/settings.txt"), YFileStream::kWrite | YFileStream::kCreate);
        file.Write("half", 4);
        throw std::runtime_error("cut");
    }
    catch (const std::runtime_error&)
    {
    }
    g_log = nullptr;
    EXPECT_TRUE(log.syncs.empty());
    EXPECT_EQ(ReadFile("settings.txt"), "old");
}

} // namespace
