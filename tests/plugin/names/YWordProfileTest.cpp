/*
 * Checks how BuildWordProfile cuts a name into words, running a table of texts through a helper
 * that returns the result as standard strings.
 */
#include "plugin/names/detail/YWordProfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::vector<std::u16string> WordsOf(const char16_t* text)
{
    YStringArray words;
    BuildWordProfile(YString(std::u16string_view(text)), words);
    std::vector<std::u16string> out;
    for (const YString& word : words)
        out.push_back(word.ToStdU16());
    return out;
}

TEST(YWordProfileTest, NumbersJoinTheWordBeforeThem)
{
    struct Case
    {
        const char16_t* text;
        std::vector<std::u16string> words;
    };
    // In "Mod 3 - 12 - Rate" both numbers join "Mod" across the dash, giving "Mod 3 12". "12dB" is
    // not a plain number and stays a word, and a leading "1" has nothing before it to join.
    const Case cases[] = {
        {u"Band 1 Gain", {u"Band 1", u"Gain"}},
        {u"LFO2 Rate", {u"LFO2", u"Rate"}},
        {u"Band 1 - Gain", {u"Band 1", u"Gain"}},
        {u"Mod 3 - 12 - Rate", {u"Mod 3 12", u"Rate"}},
        {u"Band 12dB", {u"Band", u"12dB"}},
        {u"  1 Gain", {u"1", u"Gain"}},
        {u"Ga\u00efn (Left)", {u"Gain", u"Left"}},
        {u"Output 2", {u"Output 2"}},
        {u" - ", {}},
        {u"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WordsOf(c.text), c.words) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
}

} // namespace
