#pragma once

#include "foundation/core/YColor.h"
#include "foundation/core/YException.h"
#include "foundation/text/YString.h"
#include "graphics/raster/YBitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

extern char** environ;

// Shared by the image-file tests: a scratch folder, ImageMagick's converter that writes the files
// the readers are checked against, and the pixels a bitmap holds whatever its form.

/// Debian's ImageMagick converter (CI installs it from scripts/packages.txt).
inline const char* ImageConverter()
{
    return "/usr/bin/convert";
}

/// Skips the test when the converter is missing.
#define REQUIRE_IMAGE_CONVERTER()                                                                  \
    do                                                                                             \
    {                                                                                              \
        if (access(ImageConverter(), X_OK) != 0)                                                   \
            GTEST_SKIP() << ImageConverter() << " is not installed";                               \
    } while (false)

/// Runs the converter with its arguments (no shell), its output discarded; true when it exits with 0.
inline bool RunImageConverter(const std::vector<std::string>& arguments)
{
    std::vector<std::string> all{ImageConverter()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int status = -1;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        waitpid(child, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return status == 0;
}

/// A scratch folder of one test, removed with everything in it afterwards.
class ImageScratchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "brv-images-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::string PathOf(const std::string& name) const { return (m_folder / name).string(); }
    YString FrameworkPath(const std::string& name) const { return YString(PathOf(name).c_str()); }

    void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::ofstream file(PathOf(name), std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::vector<uint8_t> ReadBytes(const std::string& name) const
    {
        std::ifstream file(PathOf(name), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    std::filesystem::path m_folder;
};

/// The colour of every pixel, row by row, read through the palette in the palette form.
inline std::vector<YColor> PixelsOf(const YBitmap& bitmap)
{
    std::vector<YColor> pixels;
    const size_t count = static_cast<size_t>(bitmap.GetWidth()) * static_cast<size_t>(bitmap.GetHeight());
    for (size_t i = 0; i < count; ++i)
        pixels.push_back(bitmap.IsPaletteMode() ? bitmap.GetPalette()[bitmap.GetIndices()[i]] : bitmap.GetPixels()[i]);
    return pixels;
}

/// The message of a YException as 8-bit text.
inline std::string MessageOf(const YException& e)
{
    std::string text;
    for (int32_t i = 0; i < e.Message().Length(); ++i)
        text += static_cast<char>(e.Message()[i]);
    return text;
}

/// Runs body and checks that it throws a YException with the message and code.
template <typename Body> void ExpectImageError(Body&& body, const std::string& message, int32_t code)
{
    try
    {
        body();
        ADD_FAILURE() << "expected " << message;
    }
    catch (const YException& e)
    {
        EXPECT_EQ(MessageOf(e), message);
        EXPECT_EQ(e.Code(), code);
    }
}

/// Appends a 32-bit little-endian value.
inline void PutInt32(std::vector<uint8_t>& out, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
}

/// A type-0 YIMG block of the pixels (4 bytes each), or of a given type with the pixels as its
/// zlib part.
inline std::vector<uint8_t> Yimg(int32_t width, int32_t height, int32_t type, const std::vector<uint8_t>& pixels)
{
    uLongf size = compressBound(pixels.size());
    std::vector<uint8_t> packed(size);
    compress2(packed.data(), &size, pixels.data(), pixels.size(), 9);
    packed.resize(size);
    std::vector<uint8_t> block = {'Y', 'I', 'M', 'G'};
    for (int32_t v : {width, height, 0, type, static_cast<int32_t>(packed.size()), 0})
        PutInt32(block, v);
    block.insert(block.end(), 8, 0xFF);
    block.insert(block.end(), packed.begin(), packed.end());
    return block;
}

