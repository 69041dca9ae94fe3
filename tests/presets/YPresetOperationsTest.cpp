/*
 * Exercises what a manager does with a preset tree: listing, addressing by path or index,
 * stepping, random choice, replacing, copying shared attributes and the clipboard. SetUp builds
 * one fixed tree, and the expected lists and paths in the fixture's tests follow from it, so
 * adding or moving an element there changes many expectations. Stepping and random choice pick
 * from the same flat order and end by loading the chosen preset into the owner.
 */
#include "foundation/core/YException.h"
#include "foundation/core/YGlobalRandom.h"
#include "presets/YPresetPacking.h"
#include "tests/presets/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const YHashedName kName = YHashedName::FromLiteral("name");

// Root presets b, a; folders "zeta" (z1), "Alpha" (a1, sub-folder "Beta" with b1), "Randomizer" (r1).
class PresetOperationsTest : public PresetFilesTest
{
protected:
    void SetUp() override
    {
        PresetFilesTest::SetUp();
        YXMLNode& root = m_manager.GetDocument();
        AddTestPreset(root, "b", 1);
        // In the document zeta stands between b and a, so browsing order cannot simply be document
        // order.
        YXMLNode* zeta = AddFolder(root, "zeta");
        AddTestPreset(*zeta, "z1", 2);
        AddTestPreset(root, "a", 3);
        YXMLNode* alpha = AddFolder(root, "Alpha");
        AddTestPreset(*alpha, "a1", 4);
        AddTestPreset(*AddFolder(*alpha, "Beta"), "b1", 5);
        AddTestPreset(*AddFolder(root, "Randomizer"), "r1", 6);
        // Saving lets tests that open a second manager find this tree in the file.
        m_manager.SavePresets();
    }

    std::string StepFrom(const char* path, int32_t step)
    {
        // Setting the current preset only names a position; the step is what loads a preset.
        m_manager.SetCurrentPreset(YString(path), YString());
        EXPECT_TRUE(m_manager.StepPreset(step));
        return Utf8(m_manager.GetCurrentPresetPath());
    }
};

TEST_F(PresetOperationsTest, BrowsingOrderIsOwnPresetsThenFoldersByName)
{
    std::vector<YXMLNode*> list;
    YPresetManager::CollectPresets(m_manager.GetDocument(), list, true);
    // With true, the root folder Randomizer is left out, so r1 is missing; presets keep document
    // order and folders are sorted by name.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"b", "a", "a1", "b1", "z1"}));
    list.clear();
    YPresetManager::CollectPresets(m_manager.GetDocument(), list, false);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"b", "a", "a1", "b1", "r1", "z1"}));
}

TEST_F(PresetOperationsTest, PathsNameThePresetsOfTheList)
{
    std::vector<YXMLNode*> list;
    YPresetManager::CollectPresets(m_manager.GetDocument(), list, true);
    // Names match without regard to case, as in "alpha~beta~B1". A leading tilde gives an index
    // instead: the list has five entries, so "~4" is the last and "~5" is no preset.
    // "Randomizer~r1" fails because the list was collected without that folder.
    struct Case
    {
        const char* path;
        int32_t index;
    } cases[] = {{"b", 0},      {"Alpha~a1", 2}, {"alpha~beta~B1", 3}, {"zeta~z1", 4}, {"~4", 4},  {"~5", -1},
                 {"~-1", -1},   {"", -1},        {"Alpha~z1", -1},     {"Randomizer~r1", -1}, {"nope", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(YPresetManager::FindPresetIndex(m_manager.GetDocument(), list, YString(c.path)), c.index) << c.path;
    EXPECT_EQ(Utf8(YPresetManager::GetPresetPath(*list[3])), "Alpha~Beta~b1");
}

TEST_F(PresetOperationsTest, SteppingWrapsAndStartsWhereNoPresetIsCurrent)
{
    // The list: b, a, Alpha~a1, Alpha~Beta~b1, zeta~z1.
    EXPECT_EQ(StepFrom("", 1), "b");
    // No current preset counts as index -1: a step of 1 gives 0, and a step of -1 gives -2, which
    // wraps among five entries to 3. "~7" lies past the end and behaves the same way.
    EXPECT_EQ(StepFrom("", -1), "Alpha~Beta~b1");
    EXPECT_EQ(StepFrom("b", -1), "zeta~z1");
    EXPECT_EQ(StepFrom("zeta~z1", 1), "b");
    EXPECT_EQ(StepFrom("a", 1), "Alpha~a1");
    EXPECT_EQ(StepFrom("~7", 1), "b");
    EXPECT_EQ(m_owner.m_gain, 1);
    EXPECT_EQ(Utf8(m_manager.GetCurrentPresetName()), "b");
}

TEST_F(PresetOperationsTest, ARandomPresetIsDrawnFromTheSharedGenerator)
{
    PresetEventCounter events(m_manager);
    for (uint64_t seed : {1ull, 77ull, 123456789ull})
    {
        // The current preset is b (index 0): the first draw that names another one wins.
        m_manager.SetCurrentPreset(YString("b"), YString("b"));
        // The shared generator is seeded just before the call, as any other draw from it would
        // shift the sequence.
        YGlobalRandom::SetState(seed);
        uint64_t state = seed;
        uint32_t index = 0;
        for (int draw = 0; draw < 10; ++draw)
        {
            // This loop repeats the manager's draw: advance, drop the low 16 bits, take the
            // remainder by 5. A value of 12 after the shift gives 2, Alpha~a1; a remainder of 0 is
            // the current preset and costs another draw, up to ten.
            state = YGlobalRandom::Advance(state);
            index = static_cast<uint32_t>(state >> 16) % 5;
            if (index != 0)
                break;
        }
        const char* expected[] = {"b", "a", "Alpha~a1", "Alpha~Beta~b1", "zeta~z1"};
        ASSERT_TRUE(m_manager.SelectRandomPreset());
        EXPECT_EQ(Utf8(m_manager.GetCurrentPresetPath()), expected[index]) << seed;
    }
    EXPECT_EQ(events.m_randomPreset, 3);
    EXPECT_EQ(events.m_loaded, 3);
}

TEST_F(PresetOperationsTest, ReplacingTheCurrentPresetKeepsItsNameAndInformation)
{
    EXPECT_THROW(m_manager.ReplaceCurrentPreset(false), YException);
    m_manager.SetCurrentPreset(YString("Alpha~a1"), YString("a1"));
    m_owner.m_gain = 42;
    m_owner.m_mode = "replaced";
    ASSERT_TRUE(m_manager.ReplaceCurrentPreset(true));
    TestPresetable owner;
    YPresetManager other;
    other.SetPresetType(&owner, YString("Test"), YString());
    // The second manager reads the saved file; one step from a reaches Alpha~a1.
    other.SetCurrentPreset(YString("a"), YString());
    ASSERT_TRUE(other.StepPreset(1));
    EXPECT_EQ(owner.m_gain, 42);
    EXPECT_EQ(owner.m_mode, "replaced");
    EXPECT_EQ(owner.m_loadedName, "A1");
}

TEST_F(PresetOperationsTest, RefusedSavesLeaveTheDocumentAsItWas)
{
    m_owner.m_refuse = true;
    const int32_t before = m_manager.GetDocument().GetChildCount();
    EXPECT_FALSE(m_manager.AddPreset(YString()));
    EXPECT_FALSE(m_manager.CreatePreset(YString("New/Folder/x"), true, true));
    // The folders made for it stay, the preset does not.
    EXPECT_EQ(m_manager.GetDocument().GetChildCount(), before + 1);
    // Only New is added at the root, Folder being inside it, and the six presets of SetUp are
    // still the only ones.
    EXPECT_EQ(m_manager.GetDocument().CountSubItemsRecursive(YString("preset")), 6);
    m_owner.m_refuse = false;
    EXPECT_THROW(m_manager.CreatePreset(YString(""), true, true), YException);
}

TEST_F(PresetOperationsTest, PresetsByIndexAndTheirSettings)
{
    m_manager.LoadPresets();
    EXPECT_EQ(Utf8(m_manager.GetPresetByIndex(1).GetAttributeString(kName, YString())), "a");
    // Only presets directly below the root are counted: b is 0, a is 1, and the folder between
    // them takes no number.
    EXPECT_THROW(m_manager.GetPresetByIndex(2), YException);
    YXMLNode settings;
    m_manager.GetPresetSettings(1, settings);
    EXPECT_EQ(settings.GetRequiredAttribute(YHashedName::FromLiteral("gain")).GetInt(), 3);
}

TEST(PresetSharedAttributesTest, NumbersAreCopiedUpToTheFirstGap)
{
    struct Case
    {
        std::vector<int> onFolder, onPreset;
        std::vector<int> copied;
    } cases[] = {{{0}, {1}, {0, 1}}, {{}, {1}, {}}, {{0, 1, 3}, {2}, {0, 1, 2, 3}}, {{0}, {0, 2}, {0}}};
    // Folder and preset are looked at together. Numbers 0, 1, 3 on the folder and 2 on the preset
    // give 0 to 3; with 0 and 2 on the preset, the missing 1 ends the copy after 0.
    for (const Case& c : cases)
    {
        YXMLNode root;
        YXMLNode* folder = AddFolder(root, "f");
        YXMLNode* preset = AddTestPreset(*folder, "p", 1);
        auto key = [](int n) { return YHashedName(YString(("SharedAttribute" + std::to_string(n)).c_str())); };
        // Folder values start at 100 and preset values at 0, so a copied value shows where it came
        // from.
        for (int n : c.onFolder)
            folder->SetAttribute(key(n), YVariant(int32_t{100 + n}));
        for (int n : c.onPreset)
            preset->SetAttribute(key(n), YVariant(int32_t{n}));
        YXMLNode document;
        YPresetManager::CopySharedAttributes(*preset, document);
        std::vector<int> copied;
        for (int n = 0; n < 5; ++n)
        {
            if (document.HasAttribute(key(n)))
                copied.push_back(n);
        }
        EXPECT_EQ(copied, c.copied);
        // A preset's own value wins over its folder's.
        if (!c.copied.empty() && !c.onPreset.empty() && c.onPreset[0] == 0)
        {
            EXPECT_EQ(document.GetRequiredAttribute(key(0)).GetInt(), 0);
        }
    }
}

TEST_F(PresetOperationsTest, ClipboardCopyAndPasteRoundTrip)
{
    PresetEventCounter events(m_manager);
    m_owner.m_gain = 11;
    m_owner.m_mode = "copied";
    const YString packed = m_manager.ClipboardCopy(false);
    const YString text = m_manager.ClipboardCopy(true);
    ASSERT_FALSE(packed.IsEmpty());
    EXPECT_EQ(packed[0], u'$');
    EXPECT_EQ(text[0], u'<');
    for (const YString* clip : {&packed, &text})
    {
        // The fields are cleared so the expected values can only come from the pasted text.
        m_owner.m_gain = 0;
        m_owner.m_mode = "";
        ASSERT_TRUE(m_manager.ClipboardPaste(*clip));
        EXPECT_EQ(m_owner.m_gain, 11);
        EXPECT_EQ(m_owner.m_mode, "copied");
    }
    EXPECT_EQ(events.m_loaded, 2);
    EXPECT_FALSE(m_manager.ClipboardPaste(YString()));
    // The first character selects the format, and a failure in either one returns false rather
    // than throwing.
    EXPECT_FALSE(m_manager.ClipboardPaste(YString("$not base64 at all")));
    EXPECT_FALSE(m_manager.ClipboardPaste(YString("<broken")));
    EXPECT_TRUE(m_manager.GetCurrentPresetPath().IsEmpty());
}

TEST(PresetExpandTest, InflationIsCapped)
{
    // 16 MiB more than the bound, of one byte, deflate to a few tens of kilobytes.
    std::vector<uint8_t> zeros(static_cast<size_t>(YPresetManager::kMaxSettingsBytes + (int64_t{16} << 20)), 0);
    YVariant bomb;
    bomb.SetBuffer(zeros.data(), static_cast<int64_t>(zeros.size()), true);
    YXMLNode document;
    EXPECT_THROW(ExpandPresetValue(bomb, document, YPresetManager::kMaxSettingsBytes), YException);

    // The same bomb as clipboard text.
    TestPresetable owner;
    YPresetManager manager;
    manager.SetPresetType(&owner, YString("Test"), YString("C:/none/custom.presets"));
    // Pasting turns the same refusal into false, and the owner accepts no load.
    EXPECT_FALSE(manager.ClipboardPaste(bomb.GetString()));
    EXPECT_EQ(owner.m_loads, 0);
}
} // namespace
