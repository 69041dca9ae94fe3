/*
 * Checks a fixed keyword table that turns a text into the index of the equal keyword, or -1. The
 * leading characters of a text are hashed to pick a slot, a chain of slots is followed from there,
 * and the whole word decides the match with case ignored. The tests pin hash values and slot
 * layout as well as answers, so a changed hash or build order shows here even while lookups still
 * succeed. Static tables are local to their test, so none arrives already used by another.
 */
#include "foundation/core/YStringSwitch.h"

#include "KeywordLists.inc"

#include <gtest/gtest.h>

#include <thread>
#include <type_traits>
#include <vector>

namespace
{

const char* const kWindowNames[9] = {"Rectangular", "Hamming", "Hann",     "Blackman", "Cosine",
                                     "Lanczos",     "Bartlett", "Gauss", "Kaiser"};
const char* const kTriggerNames[7] = {"Start single", "Start", "Start forced", "Start legato",
                                      "Stop single",  "Stop",  "Ignore"};
const char* const kTwoNames[2] = {"MIDI", "Audio"};
const char* const kUnits[10] = {"",      "percents",  "volume", "panorama", "time",
                                "phase", "frequency", "note",   "cents",    "noteandcents"};

YString Text(const char* s) { return YString(s); }

TEST(YStringSwitchTest, HashMatchesWorkedValues)
{
    const auto hash = [](const char* s) {
        return YStringSwitch<2>::Hash(YStringRef(s, static_cast<int32_t>(std::strlen(s)), YStringKind::Literal), 1000);
    };
    EXPECT_EQ(hash("a"), 484u);
    // Both cases must give 484, otherwise "HAMMING" would start from another slot than "Hamming"
    // and never meet it.
    EXPECT_EQ(hash("A"), 484u);
    EXPECT_EQ(hash("ab"), 936u);
    EXPECT_EQ(hash("abc"), 285u);
    EXPECT_EQ(hash(""), 1u);
    // The UTF-16 form of a Latin-1 text hashes like its 8-bit form.
    const YString wide(u"abc");
    EXPECT_EQ(YStringSwitch<2>::Hash(wide.Ref(), 1000), 285u);
}

TEST(YStringSwitchTest, WindowNamesBuildAsWorked)
{
    static const YStringSwitch<9> table(kWindowNames);
    EXPECT_EQ(table.PrefixLength(), 2);
    // Entries are keyword indexes, while next holds slot numbers, with 9, the slot count, ending a
    // chain. "Hamming" and "Hann" share the prefix "Ha": slot 7 holds keyword 1 and leads to slot
    // 0, which holds keyword 2 and ends the chain.
    const int32_t entries[9] = {2, 5, 0, 3, 4, 6, 7, 1, 8};
    const int32_t next[9] = {9, 9, 4, 9, 9, 6, 9, 0, 9};
    for (int32_t s = 0; s < 9; ++s)
    {
        EXPECT_EQ(table.SlotEntry(s), entries[s]) << "slot " << s;
        EXPECT_EQ(table.SlotNext(s), next[s]) << "slot " << s;
    }
}

TEST(YStringSwitchTest, TwoKeywordsShareOneBucket)
{
    static const YStringSwitch<2> table(kTwoNames);
    EXPECT_EQ(table.PrefixLength(), 1);
    EXPECT_EQ(table.SlotEntry(0), 0);
    EXPECT_EQ(table.SlotEntry(1), 1);
    EXPECT_EQ(table.SlotNext(0), 1);
    EXPECT_EQ(table.Find(Text("audio")), 1);
}

TEST(YStringSwitchTest, LookupIgnoresCaseAndNeedsTheWholeWord)
{
    static const YStringSwitch<9> windows(kWindowNames);
    static const YStringSwitch<7> triggers(kTriggerNames);
    struct Case
    {
        const char* text;
        int32_t window;
    };
    const Case cases[] = {{"HAMMING", 1}, {"hamming", 1}, {"Hamming", 1}, {"Hammings", -1},
                          {"", -1},        {"Kaiser", 8},  {"gAUSS", 7},   {"Ham", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(windows.Find(Text(c.text)), c.window) << c.text;

    // Six characters would leave three keywords alike as "Start "; the seventh tells "Start s",
    // "Start f" and "Start l" apart. "Start legatoX" has the same seven as keyword 3, so only the
    // comparison of the whole word can refuse it.
    EXPECT_EQ(triggers.PrefixLength(), 7);
    EXPECT_EQ(triggers.Find(Text("Start legato")), 3);
    EXPECT_EQ(triggers.Find(Text("Start legatoX")), -1);
}

TEST(YStringSwitchTest, AccentsFoldWhenTheBucketHoldsTheKeyword)
{
    static const YStringSwitch<9> windows(kWindowNames);
    // The accent lies beyond the two-character prefix, so the bucket is that of "Hamming".
    EXPECT_EQ(windows.Find(YString(u"Hamm\u00EDng")), 1);
}

TEST(YStringSwitchTest, EmptyTextFindsOnlyAnEmptyKeyword)
{
    static const YStringSwitch<10> units(kUnits);
    static const YStringSwitch<9> windows(kWindowNames);
    EXPECT_EQ(units.Find(YString()), 0);
    EXPECT_EQ(windows.Find(YString()), -1);
    EXPECT_EQ(units.IndexOf(Text("noteandcents")), 9);
}

TEST(YStringSwitchTest, LaterLookupsLeaveTheSlotsAlone)
{
    static const YStringSwitch<9> table(kWindowNames);
    // One lookup comes before the snapshot, so the slots are recorded from a table already in use.
    table.Find(Text("Hann"));
    std::vector<int32_t> before;
    for (int32_t s = 0; s < 9; ++s)
        before.push_back(table.SlotEntry(s));
    table.Find(Text("something else entirely"));
    for (int32_t s = 0; s < 9; ++s)
        EXPECT_EQ(table.SlotEntry(s), before[s]);
}

TEST(YStringSwitchTest, EveryKeywordOfEveryListIsFoundAtItsIndex)
{
    int lists = 0;
    ForEachKeywordList([&lists](const auto& keywords) {
        // The list length comes from the array type, so the lists must arrive as references to
        // arrays and not as pointers.
        constexpr int32_t n = static_cast<int32_t>(std::extent_v<std::remove_reference_t<decltype(keywords)>>);
        const YStringSwitch<n> table(keywords);
        ++lists;
        for (int32_t k = 0; k < n; ++k)
        {
            if (keywords[k] == nullptr)
                continue;
            // Two keywords of one list that differ only in case would fail here, since one text
            // cannot give two indexes.
            EXPECT_EQ(table.Find(Text(keywords[k])), k) << keywords[k];
        }
    });
    EXPECT_EQ(lists, 58);
}

TEST(YStringSwitchTest, FirstLookupsFromManyThreadsBuildOnce)
{
    static const YStringSwitch<9> table(kWindowNames);
    std::vector<std::thread> threads;
    // Sized before the threads start, so each writes its own element without moving the others.
    // The -2 tells an unwritten result from a failed lookup's -1.
    std::vector<int32_t> found(8, -2);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&found, t] { found[t] = table.Find(YString(kWindowNames[t])); });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(found[t], t);
    EXPECT_EQ(table.PrefixLength(), 2);
}

} // namespace
