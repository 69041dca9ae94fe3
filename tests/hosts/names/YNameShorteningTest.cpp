#include "hosts/names/YNameShortening.h"

#include <gtest/gtest.h>

TEST(YNameShorteningTest, WordsAreCapitalisedJoinedAndCutEvenly)
{
    const struct
    {
        const char* text;
        int32_t maximum;
        const char* expected;
    } cases[] = {
        {"short name", 24, "short name"},                      // fits: unchanged, blanks kept
        {"output stage", 12, "output stage"},                  // exactly fits
        {"abcdef ghijkl mnop", 16, "AbcdefGhijklMnop"},        // joined: 16, nothing cut
        {"abcdef ghijkl mnop", 12, "AbcdGhijMnop"},            // k = 4 gives 12
        {"abcdef ghijkl mnop", 13, "AbcdGhijMnop"},            // k = 5 would give 14
        {"a b c d e f", 4, "ABCD"},                            // more words than characters
        {"alpha  beta gamma", 14, "AlphaBetaGamma"},           // two blanks: an empty word
        {"Compressor attack time long", 24, "CompressorAttackTimeLong"},
        {"multi follower compressor input gain", 16, "MulFolComInpGai"}, // k = 3: 15; k = 4: 20
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ShortenName(YString(c.text), c.maximum), YString(c.expected)) << c.text << " / " << c.maximum;
    }
}
