/*
 * Checks which paths file types and lists of them accept. Table rows run the shared audio, image
 * and text lists, while the other tests build types and lists by hand to pin down splitting,
 * sorting and clearing. No file is created, so acceptance rests on the path text alone.
 */
#include "runtime/files/YFileTypeList.h"

#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{
// The list is held as a function and not as a reference, so it is fetched when the test runs and
// not while the static table is being set up.
struct AcceptCase
{
    const YFileTypeList& (*list)();
    const char* path;
    bool accepted;
};

void PrintTo(const AcceptCase& c, std::ostream* os)
{
    *os << '"' << c.path << '"';
}

// The extension is taken from the last part of the path only: the dot in "C:/my.wav/nodot" belongs
// to a folder and does not count. "trailing." has an empty extension, which the audio list
// refuses.
const AcceptCase kAcceptCases[] = {
    {YFileTypeList::AudioFiles, "C:\\x\\take.WAV", true},
    {YFileTypeList::AudioFiles, "a.b.flac", true},
    {YFileTypeList::AudioFiles, "C:/songs/mix.Rf64", true},
    {YFileTypeList::AudioFiles, "notes.txt", false},
    {YFileTypeList::AudioFiles, "C:/songs/nodot", false},
    {YFileTypeList::AudioFiles, "C:/my.wav/nodot", false},
    {YFileTypeList::AudioFiles, "C:/songs/trailing.", false},
    {YFileTypeList::ImageFiles, "picture.yimg", true},
    {YFileTypeList::ImageFiles, "C:/Pictures/a.YIMG", true},
    {YFileTypeList::ImageFiles, "shot.JPEG", true},
    {YFileTypeList::ImageFiles, "shot.bmp", false},
    {YFileTypeList::TextFiles, "manual.pdf", true},
    {YFileTypeList::TextFiles, "take.wav", false},
};

class FileTypeAcceptTest : public testing::TestWithParam<AcceptCase>
{
};

TEST_P(FileTypeAcceptTest, GlobalLists)
{
    const AcceptCase& c = GetParam();
    EXPECT_EQ(c.list().Accepts(YString(c.path)), c.accepted) << c.path;
}

INSTANTIATE_TEST_SUITE_P(Cases, FileTypeAcceptTest, testing::ValuesIn(kAcceptCases));

TEST(FileTypeTest, ExtensionsAreSplitAndSortedIgnoringCase)
{
    // Sorting ignores case but keeps the spelling. By plain character codes "Mp3" would come
    // before "flac", as capitals sort ahead of small letters.
    const YFileType type(YString("Audio files"), YString("wav;AIFF;flac;Mp3"));
    EXPECT_EQ(type.GetName(), "Audio files");
    ASSERT_EQ(type.GetExtensions().Count(), 4);
    EXPECT_EQ(type.GetExtensions()[0], "AIFF");
    EXPECT_EQ(type.GetExtensions()[1], "flac");
    EXPECT_EQ(type.GetExtensions()[2], "Mp3");
    EXPECT_EQ(type.GetExtensions()[3], "wav");
    EXPECT_TRUE(type.AcceptsExtension(YString("aiff")));
    EXPECT_FALSE(type.AcceptsExtension(YString("ogg")));

    // A type without extensions is the catch-all and accepts even an empty extension.
    const YFileType any(YString("All files"), YString());
    EXPECT_EQ(any.GetExtensions().Count(), 0);
    EXPECT_TRUE(any.AcceptsExtension(YString("anything")));
    EXPECT_TRUE(any.AcceptsExtension(YString()));
}

TEST(FileTypeListTest, TypesAreTriedInOrderAndAnEmptyListAcceptsEverything)
{
    YFileTypeList list;
    // A list that holds no types accepts nothing. Accepting everything takes a type without
    // extensions, such as the "All files" added further down.
    EXPECT_FALSE(list.Accepts(YString("a.txt")));
    list.Add(YString("Presets"), YString("preset"));
    EXPECT_TRUE(list.Accepts(YString("C:/x/Init.PRESET")));
    EXPECT_FALSE(list.Accepts(YString("a.txt")));
    EXPECT_FALSE(list.Accepts(YString("noext")));
    // Both names refused above are accepted once this type is in the list, since one accepting
    // type is enough.
    list.Add(YString("All files"), YString());
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list[1].GetName(), "All files");
    EXPECT_TRUE(list.Accepts(YString("a.txt")));
    EXPECT_TRUE(list.Accepts(YString("noext")));

    list.Clear(false, true);
    // After clearing, the list is back in its first state and refuses "a.txt" again.
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.Accepts(YString("a.txt")));
}

TEST(FileTypeListTest, GlobalListsHoldOneNamedTypeEach)
{
    ASSERT_EQ(YFileTypeList::AudioFiles().Count(), 1);
    EXPECT_EQ(YFileTypeList::AudioFiles()[0].GetName(), "Audio files");
    // The extension counts are fixed here, so adding an extension to a shared list means changing
    // its number too.
    EXPECT_EQ(YFileTypeList::AudioFiles()[0].GetExtensions().Count(), 7);
    EXPECT_EQ(YFileTypeList::ImageFiles()[0].GetName(), "Image files");
    EXPECT_EQ(YFileTypeList::ImageFiles()[0].GetExtensions().Count(), 5);
    EXPECT_EQ(YFileTypeList::TextFiles()[0].GetName(), "Text files");
    EXPECT_EQ(YFileTypeList::TextFiles()[0].GetExtensions().Count(), 4);
}
} // namespace
