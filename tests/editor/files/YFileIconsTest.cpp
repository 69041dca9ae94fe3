#include "editor/files/YFileIcons.h"

#include "editor/files/YFileIconImages.h"
#include "graphics/raster/YBitmap.h"
#include "runtime/files/YFile.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

// The file icons over a scratch drive with the user's folders in it: the built-in icon each kind
// of path gets, the folders' own ".directoryicon" pictures (found upwards, kept once, unusable
// ones passed over), and the built-in pictures as the build step drew them.

namespace
{

namespace fs = std::filesystem;

class YFileIconsTest : public ScratchUserTest
{
protected:
    void SetUp() override
    {
        ScratchUserTest::SetUp();
        for (const char* folder : {"home/ana/Documents", "home/ana/Downloads", "home/ana/Desktop", "music", "art/own/deep",
                                   "art/big", "art/bad"})
            fs::create_directories(Native(folder));
        for (const char* file : {"music/Kick.WAV", "music/notes", "art/a.YIMG", "home/ana/Documents/read.txt"})
            WriteFile(file, "x");
    }
    /// A PNG picture of side pixels, written with the framework's own writer.
    void WriteIcon(const std::string& folder, int32_t side)
    {
        YBitmap picture(YSize{side, side});
        picture.SavePNG(YString(("C:/" + folder + "/.directoryicon").c_str()));
    }
    /// The name of the built-in icon a path gets, or "custom" / "none".
    std::string Kind(const char* path)
    {
        const YBitmap* icon = YFileIcons::Get(YString(path));
        if (icon == nullptr)
            return "none";
        for (const char* name : {"home", "documents", "downloads", "desktop", "folder", "audio", "image", "text", "file"})
            if (icon == YFileIcons::Get(BuiltInSample(name)))
                return name;
        return "custom";
    }
    // A path that is known to get each built-in icon.
    YString BuiltInSample(const std::string& name)
    {
        static const std::map<std::string, const char*> samples = {
            {"home", "C:/home/ana"},          {"documents", "C:/home/ana/Documents"}, {"downloads", "C:/home/ana/Downloads"},
            {"desktop", "C:/home/ana/Desktop"}, {"folder", "C:/music"},              {"audio", "C:/music/Kick.WAV"},
            {"image", "C:/art/a.YIMG"},       {"text", "C:/home/ana/Documents/read.txt"}, {"file", "C:/music/notes"}};
        return YString(samples.at(name));
    }
};

} // namespace

TEST_F(YFileIconsTest, EachKindOfPathGetsItsBuiltInIcon)
{
    // The nine pictures are distinct, 32 pixels drawn for 16 units (density 2).
    std::map<const YBitmap*, std::string> seen;
    for (const char* name : {"home", "documents", "downloads", "desktop", "folder", "audio", "image", "text", "file"})
    {
        const YBitmap* icon = YFileIcons::Get(BuiltInSample(name));
        ASSERT_NE(icon, nullptr) << name;
        EXPECT_EQ(icon->GetWidth(), 32);
        EXPECT_EQ(icon->GetHeight(), 32);
        EXPECT_EQ(icon->GetDensity(), 2);
        EXPECT_NE(icon->GetFlags() & YRaster::kScaleWithGui, 0);
        EXPECT_EQ(icon->GetPixels()[16 * 32 + 16].Alpha(), 255) << name << ": drawn, not a blank square";
        EXPECT_TRUE(seen.emplace(icon, name).second) << name << " shares a picture with " << seen[icon];
    }
    struct Case
    {
        const char* path;
        const char* kind;
    };
    const Case cases[] = {
        {"C:/music/Kick.WAV", "audio"},
        {"C:/music/notes", "file"},
        {"C:/art/a.YIMG", "image"},
        {"C:", "folder"},
        {"C:/music/gone.flac", "audio"}, // a file that is not there is told by its extension
    };
    for (const Case& c : cases)
        EXPECT_EQ(Kind(c.path), c.kind) << c.path;
    EXPECT_EQ(YFileIcons::Get(YString("C:/music")), YFileIcons::Get(YString("C:/music"))) << "decoded once";
    EXPECT_EQ(YFileIconImages::Images().size(), 9u);
}

TEST_F(YFileIconsTest, AFoldersOwnIconServesItAndTheFoldersBelowUnlessUnusable)
{
    WriteIcon("art", 16);
    WriteIcon("art/big", 32);
    const YBitmap* own = YFileIcons::Get(YString("C:/art"));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(Kind("C:/art"), "custom");
    EXPECT_EQ(own->GetDensity(), 1) << "16 pixels: shown as they are";
    EXPECT_EQ(YFileIcons::Get(YString("C:/art/own/deep")), own) << "found upwards, the same picture";
    const YBitmap* big = YFileIcons::Get(YString("C:/art/big"));
    ASSERT_NE(big, own);
    EXPECT_EQ(big->GetDensity(), 2) << "wider than 19 pixels: double resolution";
    EXPECT_EQ(Kind("C:/art/a.YIMG"), "image") << "files keep their own kinds";

    // A damaged picture and one too large are passed over: the search goes on upwards.
    WriteFile("art/bad/.directoryicon", "not a picture");
    EXPECT_EQ(YFileIcons::Get(YString("C:/art/bad")), own);
    fs::create_directories(Native("art/huge"));
    WriteIcon("art/huge", YFileIcons::kMaxCustomIconSide + 1);
    EXPECT_EQ(YFileIcons::Get(YString("C:/art/huge")), own);
    // Mended later, the damaged one is read on the next call.
    WriteIcon("art/bad", 16);
    EXPECT_EQ(Kind("C:/art/bad"), "custom");
    EXPECT_NE(YFileIcons::Get(YString("C:/art/bad")), own);
}
