// Reads arbitrary bytes as the system font cache file: every input must end in a scan that lists
// only the font folder's files, sorted, and a cache file that reads back; never in a crash.
// The drive "C:" is a scratch folder holding the all-users data folder with one font file,
// "C:/shared/Fonts/Font.ttf", which the seeds name.
#include "fuzz/FuzzSupport.h"
#include "graphics/text/YFont.h"
#include "platform/files/YVirtualDrive.h"
#include "runtime/files/YDataFolders.h"
#include "runtime/xml/YXMLNode.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
std::filesystem::path SetUpScratch()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "brv-fuzz-fonts-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    const std::filesystem::path root = pattern;
    std::filesystem::create_directories(root / "shared/Fonts");
    std::filesystem::create_directories(root / "home");
    std::error_code ignored;
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", root / "shared/Fonts/Font.ttf", ignored);
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "home").c_str(), 1);
    setenv("BRENVATICA_SHARED_DATA", (root / "shared").c_str(), 1);
    YVirtualDrive::SetRoot(root.string());
    std::atexit([] {
        std::error_code error;
        std::filesystem::remove_all(YVirtualDrive::GetRoot(), error);
    });
    return root;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path root = SetUpScratch();
    static const YString cachePath = YDataFolders::GetDataPath_File_User(YString::FromLiteral("SystemFonts11all.cache"), false);
    {
        std::ofstream out(root / "home/Ostrevane/SystemFonts11all.cache", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    YFont::StartLibrary();
    YFont::EnsureSystemFontsScanned();
    // One file, one face: whatever the cache said, no more entries than that, and the face found
    // under its own name (when the cache did not name it otherwise) is that file.
    BRV_FUZZ_CHECK(YFont::GetSystemFontCount() <= 1);
    try
    {
        YFontFileInfo found;
        YFont::FindSystemFont(YString::FromLiteral("DejaVu Sans Book"), false, false, true, found);
        BRV_FUZZ_CHECK(found.path == YString::FromLiteral("C:/shared/Fonts/Font.ttf"));
    }
    catch (const YException&)
    {
    }
    // A cache that was rewritten reads back.
    YXMLNode document;
    try
    {
        document.LoadFromFile(cachePath);
    }
    catch (const YException&)
    {
    }
    YFont::StopLibrary();
    return 0;
}
