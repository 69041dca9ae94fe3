#pragma once

#include "foundation/core/YException.h"
#include "foundation/text/YString.h"
#include "platform/files/YVirtualDrive.h"
#include "platform/system/YProcessLauncher.h"
#include "platform/text/YUtf8.h"
#include "runtime/files/detail/YSystemPathTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

/// A scratch folder that is the root of the virtual drive "C:" for the duration of a test, with the
/// current folder at "C:/work" inside it. Everything is removed afterwards.
class ScratchDriveTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "brv-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        std::filesystem::create_directory(m_root / "work");
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_root / "work");
        YVirtualDrive::SetRoot(m_root.string());
    }

    void TearDown() override
    {
        YVirtualDrive::SetRoot("/");
        std::filesystem::current_path(m_oldFolder);
        std::error_code ignored;
        std::filesystem::permissions(m_root, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_root, ignored);
    }

    /// The system path of a name below the drive's root ("a/b" is "<root>/a/b").
    std::filesystem::path Native(const std::string& name) const { return m_root / name; }

    /// Writes bytes to a file below the drive's root.
    void WriteFile(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(Native(name), std::ios::binary) << bytes;
    }

    /// The bytes of a file below the drive's root.
    std::string ReadFile(const std::string& name) const
    {
        std::ifstream in(Native(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::filesystem::path m_root;
    std::filesystem::path m_oldFolder;
};

/// Records every start and answers from a script (0 when the script is empty); starts nothing.
class RecordingLauncher final : public YProcessLauncher
{
public:
    int Launch(const YProcessStart& start) override
    {
        m_starts.push_back(start);
        if (m_answers.empty())
            return 0;
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    std::vector<YProcessStart> m_starts;
    std::deque<int> m_answers;
};

/// The UTF-8 form of a text, for comparisons in test expectations.
inline std::string Utf8(const YString& text)
{
    return YUtf8::Encode(text.ToStdU16());
}

/// A text from UTF-8 bytes.
inline YString Text(const std::string& bytes)
{
    return YString(std::u16string_view(YUtf8::Decode(bytes)));
}

/// Runs body and expects a file-system failure: a `YException` with code 0, no context and exactly
/// the message.
template <typename Body> void ExpectFileError(Body&& body, const std::string& message)
{
    try
    {
        body();
        ADD_FAILURE() << "expected YException " << message;
    }
    catch (const YException& e)
    {
        EXPECT_EQ(Utf8(e.Message()), message);
        EXPECT_EQ(e.Code(), 0);
        EXPECT_TRUE(e.Context().IsEmpty());
    }
}

/// A scratch drive on which the user "ana" has her home at "C:/home/ana" and the all-users vendor
/// folder is "C:/shared/Ostrevane", with the temporary folder "C:/tmp"; the other settings of the
/// user's folders are cleared, so the defaults below the home folder apply. The table of system
/// folders is read afresh for each test. Everything is restored afterwards.
class ScratchUserTest : public ScratchDriveTest
{
protected:
    static constexpr const char* kSettings[] = {
        "HOME",          "XDG_DATA_HOME",   "XDG_DOCUMENTS_DIR",      "XDG_DESKTOP_DIR",
        "XDG_MUSIC_DIR", "XDG_VIDEOS_DIR",  "XDG_PICTURES_DIR",       "BRENVATICA_SHARED_DATA",
        "TMPDIR",        "BRENVATICA_SHARED_DOCUMENTS"};

    void SetUp() override
    {
        ScratchDriveTest::SetUp();
        for (const char* name : kSettings)
        {
            const char* value = std::getenv(name);
            m_saved.emplace_back(value != nullptr, value != nullptr ? value : "");
            unsetenv(name);
        }
        std::filesystem::create_directories(Native("home/ana"));
        std::filesystem::create_directories(Native("tmp"));
        Set("HOME", "home/ana");
        Set("BRENVATICA_SHARED_DATA", "shared/Ostrevane");
        Set("TMPDIR", "tmp");
        YSystemPathTable::Forget();
    }

    void TearDown() override
    {
        YSystemPathTable::Forget();
        for (size_t i = 0; i < m_saved.size(); ++i)
        {
            if (m_saved[i].first)
                setenv(kSettings[i], m_saved[i].second.c_str(), 1);
            else
                unsetenv(kSettings[i]);
        }
        ScratchDriveTest::TearDown();
    }

    /// Points a setting at a folder below the drive's root and reads the table afresh.
    void Set(const char* name, const std::string& below)
    {
        setenv(name, Native(below).c_str(), 1);
        YSystemPathTable::Forget();
    }

    std::vector<std::pair<bool, std::string>> m_saved;
};
