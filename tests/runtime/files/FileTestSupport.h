#pragma once

#include "platform/files/YVirtualDrive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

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
