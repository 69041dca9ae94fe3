/*
 * Runs font tests against a scratch set of folders and gives them an independent FreeType to
 * compare with. Before each test the fixture redirects three environment variables to a fresh
 * temporary tree, copies fonts into it and then starts the font library; afterwards it undoes this
 * and deletes the tree. The free helpers turn strings and exception messages into UTF-8 and build
 * font descriptions.
 */
#pragma once

#include "foundation/core/YException.h"
#include "foundation/text/YString.h"
#include "graphics/text/YFont.h"
#include "platform/text/YUtf8.h"
#include "runtime/files/detail/YSystemPathTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

/// The system's copies of the test fonts (Debian's fonts-roboto-unhinted and fonts-dejavu-core).
inline const std::filesystem::path kRobotoFolder = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF";
inline const std::filesystem::path kDejaVuFolder = "/usr/share/fonts/truetype/dejavu";

/// A scratch home, user data folder and all-users data folder below a temporary folder, with the
/// font library started; the all-users "Fonts" folder holds copies of a few test fonts. The drive
/// stays the whole file system, so the system's own font folders stay reachable.
class FontTest : public testing::Test
{
protected:
    // TearDown pairs these names with m_saved by index, so both must keep the same order.
    static constexpr const char* kSettings[] = {"HOME", "XDG_DATA_HOME", "BRENVATICA_SHARED_DATA"};

    void SetUp() override
    {
        // mkdtemp overwrites the six X's in place, hence a writable string instead of a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "brv-fonts-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        for (const char* name : kSettings)
        {
            const char* value = std::getenv(name);
            // The flag tells an unset variable from one set to an empty string, so that TearDown
            // can unset it again.
            m_saved.emplace_back(value != nullptr, value != nullptr ? value : "");
        }
        std::filesystem::create_directories(m_root / "home");
        std::filesystem::create_directories(FontsFolder());
        setenv("HOME", (m_root / "home").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_root / "home/data").c_str(), 1);
        setenv("BRENVATICA_SHARED_DATA", (m_root / "shared/Ostrevane").c_str(), 1);
        YSystemPathTable::Forget();
        AddFont(kRobotoFolder / "Roboto-Regular.ttf");
        AddFont(kRobotoFolder / "Roboto-Bold.ttf");
        AddFont(kRobotoFolder / "Roboto-Italic.ttf");
        AddFont(kRobotoFolder / "Roboto-Light.ttf");
        AddFont(kDejaVuFolder / "DejaVuSans.ttf");
        YFont::StartLibrary();
        // A library instance apart from YFont's, so reference faces stay usable when a test stops
        // YFont's library.
        ASSERT_EQ(FT_Init_FreeType(&m_reference), 0);
    }

    void TearDown() override
    {
        // This also destroys reference faces still open, so a test must not touch one after this
        // point.
        FT_Done_FreeType(m_reference);
        YFont::StopLibrary();
        YSystemPathTable::Forget();
        // Bounded by what was saved: if SetUp stopped at mkdtemp, no variable is changed here.
        for (size_t i = 0; i < m_saved.size(); ++i)
        {
            if (m_saved[i].first)
                setenv(kSettings[i], m_saved[i].second.c_str(), 1);
            else
                unsetenv(kSettings[i]);
        }
        // With an error code, a failed removal does not throw out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    std::filesystem::path FontsFolder() const { return m_root / "shared/Ostrevane/Fonts"; }
    std::filesystem::path CacheFile() const { return m_root / "home/data/Ostrevane/SystemFonts11all.cache"; }

    void AddFont(const std::filesystem::path& file) const
    {
        std::filesystem::copy_file(file, FontsFolder() / file.filename(), std::filesystem::copy_options::overwrite_existing);
    }

    /// A face opened directly with FreeType, for reference renderings.
    FT_Face OpenReference(const std::filesystem::path& file) const
    {
        // Stays null if opening fails, since the check below does not end the test. The caller
        // releases the face with FT_Done_Face.
        FT_Face face = nullptr;
        EXPECT_EQ(FT_New_Face(m_reference, file.c_str(), 0, &face), 0);
        return face;
    }

    std::filesystem::path m_root;
    std::vector<std::pair<bool, std::string>> m_saved;
    FT_Library m_reference = nullptr;
};

inline std::string Utf8(const YString& text)
{
    return YUtf8::Encode(text.ToStdU16());
}

inline std::string MessageOf(const YException& e)
{
    return Utf8(e.Message());
}

// A negative height is in pixels, a positive one in points. Without substitute, a missing style
// makes YFont::Set throw instead of being synthesised.
inline YFontDescription Description(const char* name, double height, bool bold = false, bool italic = false,
                                    bool substitute = true)
{
    YFontDescription d;
    d.name = YString(name);
    d.height = height;
    d.bold = bold;
    d.italic = italic;
    d.substituteStyle = substitute;
    return d;
}
