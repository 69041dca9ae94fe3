#include "graphics/text/YFont.h"

#include <gtest/gtest.h>

TEST(YFontTest, TheLibraryOpensWithTheFirstUserAndClosesWithTheLast)
{
    EXPECT_EQ(YFont::GetLibraryUsers(), 0);
    EXPECT_EQ(YFont::GetLibrary(), nullptr);
    YFont::StartLibrary();
    FT_LibraryRec_* const library = YFont::GetLibrary();
    EXPECT_NE(library, nullptr);
    YFont::StartLibrary();
    EXPECT_EQ(YFont::GetLibrary(), library);
    EXPECT_EQ(YFont::GetLibraryUsers(), 2);
    YFont::StopLibrary();
    EXPECT_EQ(YFont::GetLibrary(), library);
    YFont::StopLibrary();
    EXPECT_EQ(YFont::GetLibraryUsers(), 0);
    EXPECT_EQ(YFont::GetLibrary(), nullptr);
    // A stop without a user changes nothing.
    YFont::StopLibrary();
    EXPECT_EQ(YFont::GetLibraryUsers(), 0);
}
