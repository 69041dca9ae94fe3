#pragma once

#include "graphics/raster/YBitmap.h"
#include "platform/files/YVirtualDrive.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

/// Where a test's picture file goes: fileName in BRV_TEST_PNG_DIR, the folder made when it is
/// missing; an empty path when BRV_TEST_PNG_DIR is not set.
inline std::filesystem::path TestPngPath(const std::string& fileName)
{
    const char* folder = std::getenv("BRV_TEST_PNG_DIR");
    if (folder == nullptr || *folder == '\0')
        return {};
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return std::filesystem::absolute(std::filesystem::path(folder) / fileName);
}

/// Writes the bitmap as name.png into BRV_TEST_PNG_DIR when that is set.
inline void SaveTestPng(const YBitmap& bitmap, const std::string& name)
{
    const std::filesystem::path path = TestPngPath(name + ".png");
    if (path.empty())
        return;
    // The folder is a path of the machine, outside the scratch drive.
    const std::string root = YVirtualDrive::GetRoot();
    YVirtualDrive::SetRoot("/");
    bitmap.SavePNG(YString(path.string().c_str()));
    YVirtualDrive::SetRoot(root);
}
