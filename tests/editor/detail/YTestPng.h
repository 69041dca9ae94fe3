#pragma once

#include "graphics/raster/YBitmap.h"
#include "platform/files/YVirtualDrive.h"

#include <cstdlib>
#include <filesystem>
#include <string>

/// Writes the bitmap as name.png into BRV_TEST_PNG_DIR when that is set.
inline void SaveTestPng(const YBitmap& bitmap, const std::string& name)
{
    const char* folder = std::getenv("BRV_TEST_PNG_DIR");
    if (folder == nullptr)
        return;
    // The folder is a path of the machine, outside the scratch drive.
    const std::string path = (std::filesystem::path(folder) / (name + ".png")).string();
    const std::string root = YVirtualDrive::GetRoot();
    YVirtualDrive::SetRoot("/");
    bitmap.SavePNG(YString(path.c_str()));
    YVirtualDrive::SetRoot(root);
}
