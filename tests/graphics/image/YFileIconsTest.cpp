/*
 * Checks YFileIcons against a scratch directory tree in which files made through Native() are
 * looked up under matching C:/ paths. The first tests fix which built-in picture a path leads to,
 * the later ones how a .directoryicon file takes over for a folder and those below it. Bitmaps are
 * compared by address, so a second decoding of the same picture would show as a different pointer.
 */
#include "graphics/image/YFileIcons.h"

#include "graphics/raster/YBitmap.h"
#include "runtime/files/YFile.h"
#include "runtime/streams/YFileStream.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
namespace fs = std::filesystem;
using Icon = YFileIcons::Icon;

class FileIconsTest : public ScratchUserTest
{
protected:
    void SetUp() override
    {
        ScratchUserTest::SetUp();
        // The three folders under home/ana have icons of their own, while Music lies outside the
        // home folder and stands for a plain folder.
        for (const char* folder : {"home/ana/Documents", "home/ana/Downloads", "home/ana/Desktop", "Music"})
            fs::create_directories(Native(folder));
    }

    // Writes a square PNG of the given side as a folder's icon.
    void WriteIcon(const std::string& folder, int32_t side)
    {
        // The stream can create the file but its folder has to exist first. Missing parents are
        // made too: "Samples/Drums/Own" also yields Drums, which gets no icon.
        fs::create_directories(Native(folder));
        YBitmap bitmap(YSize{side, side});
        YFileStream stream(Text("C:/" + folder + "/.directoryicon"), YFileStream::kWrite | YFileStream::kCreate);
        bitmap.WritePNG(stream);
        stream.Close();
    }
};

struct IconCase
{
    const char* path;
    Icon icon;
};

TEST_F(FileIconsTest, BuiltInIconFollowsTheKindOfPath)
{
    // Of the file paths below only this one exists on disk, so the others must get their icon from
    // the name alone. The upper-case extension checks that case is ignored.
    WriteFile("Music/Kick.WAV", "x");
    const IconCase cases[] = {
        {"C:/home/ana", Icon::Home},
        {"C:/home/ana/Documents", Icon::Documents},
        {"C:/home/ana/Downloads", Icon::Downloads},
        {"C:/home/ana/Desktop", Icon::Desktop},
        {"C:/Music", Icon::Folder},
        {"C:", Icon::Folder},
        {"C:/Music/Kick.WAV", Icon::Audio},
        {"C:/Music/notes", Icon::File},
        {"C:/Pictures/a.YIMG", Icon::Image},
        {"C:/manual.pdf", Icon::Text},
        {"C:/x/unknown.bin", Icon::File},
    };
    for (const IconCase& c : cases)
        EXPECT_EQ(YFileIcons::GetBuiltInIcon(YString(c.path)), c.icon) << c.path;
}

TEST_F(FileIconsTest, BuiltInIconsAreDecodedOnceAtDoubleDensity)
{
    // Runs from 0 through Icon::File, so an enumerator placed after File would not be visited.
    for (int32_t i = 0; i <= static_cast<int32_t>(Icon::File); ++i)
    {
        const YBitmap* bitmap = YFileIcons::GetBuiltInBitmap(static_cast<Icon>(i));
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->GetWidth(), 32);
        EXPECT_EQ(bitmap->GetHeight(), 32);
        EXPECT_EQ(bitmap->GetDensity(), 2);
        EXPECT_NE(bitmap->GetFlags() & YRaster::kScaleWithGui, 0);
        // Each picture has transparent corners or a drawn middle: never a blank square.
        EXPECT_EQ(bitmap->GetPixels()[16 * 32 + 16].Alpha(), 255);
    }
    const YBitmap* first = YFileIcons::GetFileIcon(YString("C:/Music/notes"));
    EXPECT_EQ(first, YFileIcons::GetBuiltInBitmap(Icon::File));
    EXPECT_EQ(YFileIcons::GetFileIcon(YString("C:/Music/notes")), first);
    EXPECT_EQ(YFileIcons::GetFileIcon(YString("C:/home/ana/Documents")), YFileIcons::GetBuiltInBitmap(Icon::Documents));
}

TEST_F(FileIconsTest, FolderIconIsFoundInTheFolderOrAbove)
{
    WriteIcon("Samples", 32);
    WriteIcon("Samples/Drums/Own", 16);
    fs::create_directories(Native("Samples/Drums/Kicks"));

    // A side of 32 pixels is taken as density 2, the 16 pixels of Own further down as density 1.
    const YBitmap* samples = YFileIcons::GetFileIcon(YString("C:/Samples"));
    ASSERT_NE(samples, nullptr);
    EXPECT_EQ(samples->GetWidth(), 32);
    EXPECT_EQ(samples->GetDensity(), 2);
    // Neither Kicks nor Drums has an icon file, so the search climbs two levels and must return
    // the bitmap already loaded for Samples.
    EXPECT_EQ(YFileIcons::GetFileIcon(YString("C:/Samples/Drums/Kicks")), samples);
    EXPECT_EQ(YFileIcons::GetFileIcon(YString("C:/Samples")), samples);

    const YBitmap* own = YFileIcons::GetFileIcon(YString("C:/Samples/Drums/Own"));
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, samples);
    EXPECT_EQ(own->GetWidth(), 16);
    EXPECT_EQ(own->GetDensity(), 1);

    // Files take no folder icon.
    WriteFile("Samples/Drums/kick.wav", "x");
    EXPECT_EQ(YFileIcons::GetFileIcon(YString("C:/Samples/Drums/kick.wav")), YFileIcons::GetBuiltInBitmap(Icon::Audio));
}

TEST_F(FileIconsTest, UnreadableFolderIconGivesNullAndIsTriedAgain)
{
    fs::create_directories(Native("Broken/Below"));
    WriteFile("Broken/.directoryicon", "not a png");
    // A damaged icon file gives null, not the built-in folder picture, and the folder below
    // inherits that result.
    EXPECT_EQ(YFileIcons::GetFileIcon(YString("C:/Broken")), nullptr);
    EXPECT_EQ(YFileIcons::GetFileIcon(YString("C:/Broken/Below")), nullptr);
    WriteIcon("Broken", 8);
    // The path that gave null a moment ago now finds the new picture, which fails if the earlier
    // failure is remembered.
    const YBitmap* fixed = YFileIcons::GetFileIcon(YString("C:/Broken/Below"));
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->GetWidth(), 8);
}
} // namespace
