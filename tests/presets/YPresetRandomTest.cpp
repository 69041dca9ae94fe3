/*
 * Checks random preset names and random preset loading by predicting the generator. Each
 * prediction copies the seed into a local state, steps it with Draw in the order the tested code
 * is expected to draw, and compares the outcome with what MakeRandomPresetName or Randomize did.
 * Where the final generator state is compared too, an extra or a missing draw fails the test even
 * if the result looks right. The shared generator has to be seeded right before each tested call,
 * because its state carries over between calls.
 */
#include "foundation/core/YException.h"
#include "foundation/core/YGlobalRandom.h"
#include "presets/YPresetNames.h"
#include "tests/presets/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
const YHashedName kMerge = YHashedName::FromLiteral("Merge");
const YHashedName kProbability = YHashedName::FromLiteral("Probability");

// The draw that follows state, as the shared generator makes it.
uint32_t Draw(uint64_t& state)
{
    // The state is taken by reference, so successive calls walk the same sequence as the shared
    // generator, and the copy can later be compared with YGlobalRandom::State().
    state = YGlobalRandom::Advance(state);
    return static_cast<uint32_t>(state >> 16);
}

// The word a draw picks in a file: the line after the one that holds byte r.
std::string WordAt(const std::string& file, uint32_t draw)
{
    // For "zero\n  ALPHA \nbeta\n" (19 bytes) r = 0 to 4 finds the line feed at 4 and gives
    // "ALPHA", r = 5 to 13 gives "beta", and r = 14 to 18 finds the final line feed with nothing
    // after it and gives "<end>". The first line can never be picked.
    const size_t r = draw % file.size();
    const size_t start = file.find('\n', r);
    if (start == std::string::npos || start + 1 >= file.size())
        return "<end>";
    const size_t end = file.find('\n', start + 1);
    std::string word = file.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
    // A word of blanks alone becomes empty here: npos erases it whole, and on the next line npos +
    // 1 wraps to 0, which is a valid position.
    word.erase(0, word.find_first_not_of(" \t\r"));
    word.erase(word.find_last_not_of(" \t\r") + 1);
    return word;
}

using PresetNamesTest = PresetFilesTest;

TEST_F(PresetNamesTest, NamesAreTwoWordsDrawnFromTheLists)
{
    const std::string first = "zero\n  ALPHA \nbeta\n";
    const std::string second = "zero\n\tGamma Ray\ndelta\n";
    WriteFile(UserFile("WORDLIST1.txt"), first);
    WriteFile(UserFile("WORDLIST2.txt"), second);
    std::set<std::string> seen;
    for (uint64_t seed = 1; seed < 60; ++seed)
    {
        uint64_t state = seed * 7919;
        YGlobalRandom::SetState(state);
        // The second list is drawn first.
        const std::string secondWord = WordAt(second, Draw(state));
        const std::string firstWord = secondWord == "<end>" ? "" : WordAt(first, Draw(state));
        if (secondWord == "<end>" || firstWord == "<end>")
        {
            // A draw that lands in the last line of either list has no following word, and the
            // call has to throw instead of returning half a name.
            EXPECT_THROW(MakeRandomPresetName(), YException);
            continue;
        }
        std::string expected = firstWord + " " + secondWord;
        // Only the first letter of the whole name is a capital, so "ALPHA" and "Gamma Ray" give
        // "Alpha gamma ray".
        for (char& c : expected)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        expected[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(expected[0])));
        const std::string name = Utf8(MakeRandomPresetName());
        EXPECT_EQ(name, expected) << seed;
        seen.insert(name);
    }
    for (const std::string& name : seen)
        EXPECT_TRUE(name == "Alpha gamma ray" || name == "Alpha delta" || name == "Beta gamma ray" ||
                    name == "Beta delta")
            << name;
}

TEST_F(PresetNamesTest, AnEmptyListGivesNoNameAndAMissingOneFails)
{
    WriteFile(UserFile("WORDLIST1.txt"), "zero\n1st\nsecond\n");
    WriteFile(UserFile("WORDLIST2.txt"), "");
    YGlobalRandom::SetState(5);
    EXPECT_TRUE(MakeRandomPresetName().IsEmpty());
    // The state is still the seed, so the empty list ended the call before any draw was made.
    EXPECT_EQ(YGlobalRandom::State(), 5u);
    std::filesystem::remove(Native(UserFile("WORDLIST2.txt")));
    EXPECT_THROW(MakeRandomPresetName(), YException);
}

class PresetRandomizeTest : public PresetFilesTest
{
protected:
    // n presets in folder with gains 0 .. n-1.
    static void Fill(YXMLNode& folder, int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
            AddTestPreset(folder, std::string("p").append(std::to_string(i)).c_str(), i);
    }
};

TEST_F(PresetRandomizeTest, CountsAndMarksOfARandomMix)
{
    struct Case
    {
        // The result is the number Randomize returns: the preset count for presets at the root,
        // and its square inside "Randomizer Multi", as 10 gives 100 and 2 gives 4.
        int32_t presets;
        bool multi;
        int32_t result;
    } cases[] = {{10, false, 10}, {10, true, 100}, {1, false, 1}, {2, true, 4}};
    for (const Case& c : cases)
    {
        YXMLNode& root = m_manager.GetDocument();
        // One document serves all cases, so the presets of the case before have to go first.
        root.Clear();
        Fill(c.multi ? *AddFolder(root, "Randomizer Multi") : root, c.presets);
        m_manager.SavePresets();
        m_manager.SetCurrentPreset(YString("p1"), YString("p1"));
        PresetEventCounter events(m_manager);
        // The owner keeps counting across the cases, so only the difference belongs to this one.
        const int32_t loadsBefore = m_owner.m_loads;
        YGlobalRandom::SetState(99);
        EXPECT_EQ(m_manager.Randomize(), c.result) << c.presets << c.multi;
        EXPECT_TRUE(m_manager.GetCurrentPresetPath().IsEmpty());
        EXPECT_EQ(events.m_randomized, 1);
        EXPECT_EQ(events.m_loaded, 1);
        // With a single preset both events still fire and 1 is returned, but nothing is loaded
        // into the owner.
        EXPECT_EQ(m_owner.m_loads - loadsBefore, c.presets >= 2 ? 1 : 0);
        if (c.presets >= 2)
        {
            EXPECT_TRUE(m_owner.m_active);
            EXPECT_EQ(m_owner.m_flagsSeen, YXMLNode::kPresetDocument | YXMLNode::kRandomizerPass);
        }
    }
}

TEST_F(PresetRandomizeTest, WithoutMergingOnePresetIsLoadedAsDrawn)
{
    YXMLNode& root = m_manager.GetDocument();
    root.SetAttribute(kMerge, YVariant(int32_t{0}));
    Fill(root, 10);
    m_manager.SavePresets();
    for (uint64_t seed : {3ull, 4ull, 1000ull})
    {
        YGlobalRandom::SetState(seed);
        uint64_t state = seed;
        // Fill gives preset i the gain i and the name "p" + i, so the drawn index can be read back
        // from either one.
        const uint32_t first = Draw(state) % 10;
        ASSERT_EQ(m_manager.Randomize(), 10);
        EXPECT_EQ(m_owner.m_gain, static_cast<int32_t>(first)) << seed;
        EXPECT_EQ(m_owner.m_mode, "p" + std::to_string(first));
        // The draw and nothing more: no merge.
        EXPECT_EQ(YGlobalRandom::State(), state);
    }
}

TEST_F(PresetRandomizeTest, WeightedFoldersAndPostProcessing)
{
    YXMLNode& root = m_manager.GetDocument();
    YXMLNode* randomizer = AddFolder(root, "Randomizer");
    YXMLNode* never = AddFolder(*randomizer, "never");
    never->SetAttribute(kProbability, YVariant(int32_t{0}));
    Fill(*never, 3);
    YXMLNode* always = AddFolder(*randomizer, "always");
    always->SetAttribute(kMerge, YVariant(int32_t{0}));
    always->SetAttribute(YHashedName::FromLiteral("AllowPostProcessing"), YVariant(int32_t{0}));
    AddTestPreset(*always, "w0", 100);
    AddTestPreset(*always, "w1", 101);
    m_manager.SavePresets();
    for (uint64_t seed = 1; seed < 40; ++seed)
    {
        YGlobalRandom::SetState(seed);
        uint64_t state = seed;
        // With "Randomizer" a coin is drawn (there is no "Randomizer Multi" to take); then the
        // folder draw r = draw % 100 picks "never" only for r = 0.
        Draw(state);
        const uint32_t r = Draw(state) % 100;
        // The last draw is taken modulo the number of presets in the chosen folder: 3 in "never",
        // 2 in "always".
        const uint32_t first = Draw(state) % (r == 0 ? 3 : 2);
        m_manager.Randomize();
        if (r != 0)
        {
            // Gains of 100 and 101 exist only in "always", so they prove the folder as well as the
            // preset.
            EXPECT_EQ(m_owner.m_gain, static_cast<int32_t>(100 + first)) << seed;
            EXPECT_EQ(m_owner.m_postProcessed, 0);
        }
        else
            m_owner.m_postProcessed = 0;
    }
}

TEST_F(PresetRandomizeTest, ZeroIterationsMergeNothing)
{
    YXMLNode& root = m_manager.GetDocument();
    // Merging is not switched off here, yet with zero iterations the one draw for the preset is
    // the only one made.
    root.SetAttribute(YHashedName::FromLiteral("Iterations"), YVariant(int32_t{0}));
    Fill(root, 6);
    m_manager.SavePresets();
    YGlobalRandom::SetState(12345);
    uint64_t state = 12345;
    const uint32_t first = Draw(state) % 6;
    ASSERT_EQ(m_manager.Randomize(), 6);
    EXPECT_EQ(m_owner.m_gain, static_cast<int32_t>(first));
    EXPECT_EQ(YGlobalRandom::State(), state);
}
} // namespace
