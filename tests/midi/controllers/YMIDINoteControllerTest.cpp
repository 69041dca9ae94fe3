/*
 * Checks how a note controller turns a MIDI note into a parameter value, and how its settings are
 * saved, loaded and reset. Each test builds an entry on a YMIDISectionTestHost, writes its fields
 * directly and calls one operation. MapNote places the note within a range according to the mode,
 * then scales that position between m_value and m_maxValue. Store resolves the saved parameter
 * name through the host, so a test fills host.names before it loads.
 */
#include "midi/controllers/YMIDINoteController.h"

#include "runtime/xml/YStoreContext.h"
#include "tests/midi/detail/YMIDISectionTestHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// One row of the mapping table: the entry's settings, the note played and the outcome.
struct MapCase
{
    int32_t mode;
    int32_t noteMin;
    int32_t noteMax;
    // Decides what a note outside noteMin..noteMax does: false refuses it, true maps it to the
    // nearer end of the range.
    bool fonr;
    int32_t shift;
    double value;
    double maxValue;
    int32_t note;
    bool mapped;
    double expected;
};

} // namespace

TEST(YMIDINoteControllerTest, MapNotePositions)
{
    // Mode 0 is linear in the note: (60 - 36) / (84 - 36) = 0.5. Mode 1 uses the place in the
    // octave: 66 % 12 = 6, giving 6 / 11. Over 0..127, modes 2 and 3 measure frequency from 20 Hz
    // to 20 kHz, so 440 Hz gives 420 / 19980 and ln(22) / ln(1000). A narrower range supplies its
    // own end frequencies. A range of one note has no width: that note and those above give 1,
    // those below 0.
    const MapCase cases[] = {
        {0, 36, 84, false, 0, 0.0, 1.0, 60, true, 0.5},
        {0, 36, 84, false, 0, 0.0, 1.0, 30, false, 0.0},
        {0, 36, 84, true, 0, 0.0, 1.0, 30, true, 0.0},
        {1, 0, 127, false, 0, 0.0, 1.0, 60, true, 0.0},
        {1, 0, 127, false, 0, 0.0, 1.0, 71, true, 1.0},
        {1, 0, 127, false, 0, 0.0, 1.0, 66, true, 6.0 / 11.0},
        {3, 0, 127, false, 0, 0.0, 1.0, 69, true, 0.4474742269407354},
        {2, 0, 127, false, 0, 0.0, 1.0, 69, true, 0.021021021021021023},
        {2, 60, 72, false, 0, 0.0, 1.0, 66, true, 0.41421356237309515},
        {3, 60, 72, false, 0, 0.0, 1.0, 66, true, 0.5},
        {3, 0, 127, false, 48, 0.2, 0.8, 127, true, 1.0},
        {0, 60, 60, false, 0, 0.0, 1.0, 60, true, 1.0},
        {0, 60, 60, true, 0, 0.0, 1.0, 59, true, 0.0},
        {2, 60, 60, true, 0, 0.0, 1.0, 61, true, 1.0},
        {3, 60, 60, true, 0, 0.0, 1.0, 59, true, 0.0},
    };
    YMIDISectionTestHost host;
    for (const MapCase& c : cases)
    {
        YMIDINoteController entry(&host, 0);
        entry.m_mode = c.mode;
        entry.m_noteMin = c.noteMin;
        entry.m_noteMax = c.noteMax;
        entry.m_fonr = c.fonr;
        entry.m_shift.Value().Reference().Set(c.shift);
        entry.m_value.Value().Reference().Set(c.value);
        entry.m_maxValue.Value().Reference().Set(c.maxValue);
        // A value no mapping yields, so a refused note can be seen to leave the output untouched.
        double out = -1.0;
        EXPECT_EQ(entry.MapNote(static_cast<int8_t>(c.note), 0.0, out), c.mapped) << c.mode << " " << c.note;
        if (c.mapped)
            EXPECT_NEAR(out, c.expected, 1e-12) << c.mode << " " << c.note;
        else
            EXPECT_EQ(out, -1.0);
    }
}

TEST(YMIDINoteControllerTest, FullRangePositionsAreNotHeld)
{
    YMIDISectionTestHost host;
    YMIDINoteController entry(&host, 0);
    entry.m_value.Value().Reference().Set(0.5);
    // The end lies just below the start, so a position of about -0.13 lifts the result by roughly
    // 1.3e-10. A position held at 0 would give exactly 0.5 and fail the strict comparison.
    entry.m_maxValue.Value().Reference().Set(0.5 - 1e-9);
    double out = 0.0;
    // Note 0 lies below 20 Hz: its position is negative, so the result moves the other way.
    ASSERT_TRUE(entry.MapNote(0, 0.0, out));
    EXPECT_GT(out, 0.5);
}

TEST(YMIDINoteControllerTest, StoresModeByNameAndReadsTheOlderSwitch)
{
    YMIDISectionTestHost host;
    host.names = {"Cutoff"};
    YMIDINoteController entry(&host, 0);
    entry.m_parameterName = YString("Cutoff");
    auto root = std::make_unique<YXMLNode>();
    entry.Store(YStoreContext{YStoreContext::kSave, root.get()});
    EXPECT_EQ(root->GetAttributeCount(), 2);
    EXPECT_EQ(root->GetAttributeString(YXMLAttributeKey::FromLiteral("Mode"), YString()), YString("Logarithmic"));

    struct LoadCase
    {
        const char* mode;      // null: no Mode attribute
        int32_t logarithmic;   // -1: no Logarithmic attribute
        int32_t expected;
    };
    // A missing Mode gives 3, while an unknown name gives 0. Names match regardless of case. When
    // the Logarithmic attribute is present it overrides Mode, so "Key" becomes 2 or 3 by the
    // switch alone.
    const LoadCase cases[] = {{nullptr, -1, 3}, {"logarithmic", -1, 3}, {"", -1, 0},         {"Nonsense", -1, 0},
                              {"Key", 0, 2},    {"Key", 1, 3},          {"velocity (OFF)", -1, 10}};
    for (const LoadCase& c : cases)
    {
        auto node = std::make_unique<YXMLNode>();
        node->SetAttribute(YXMLAttributeKey::FromLiteral("ParameterName"), YVariant(YString("Cutoff")));
        if (c.mode)
            node->SetAttribute(YXMLAttributeKey::FromLiteral("Mode"), YVariant(YString(c.mode)));
        if (c.logarithmic >= 0)
            node->SetAttribute(YXMLAttributeKey::FromLiteral("Logarithmic"),
                               YVariant(static_cast<int8_t>(c.logarithmic)));
        YMIDINoteController loaded(&host, 0);
        loaded.Store(YStoreContext{0, node.get()});
        EXPECT_EQ(loaded.m_mode, c.expected) << (c.mode ? c.mode : "(none)");
        // "Cutoff" is the host's first name, so it resolves to index 0.
        EXPECT_EQ(loaded.m_targetIndex, 0);
    }
}

TEST(YMIDINoteControllerTest, ResetRestoresEveryDefault)
{
    YMIDISectionTestHost host;
    YMIDINoteController entry(&host, 4);
    // The entry's index counts from 0 but its label from 1: index 4 reads "5 Shift".
    EXPECT_EQ(entry.m_shift.GetNameText(), YString("5 Shift"));
    entry.m_mode = 6;
    entry.m_note = 60;
    entry.m_noteMax = 90;
    entry.m_fonr = true;
    entry.m_targetIndex = 3;
    entry.m_shift.Value().Reference().Set(12);
    entry.Reset();
    EXPECT_EQ(entry.m_mode, 3);
    EXPECT_EQ(entry.m_note, 48);
    EXPECT_EQ(entry.m_noteMax, 127);
    EXPECT_FALSE(entry.m_fonr);
    // -1 means that no target is resolved.
    EXPECT_EQ(entry.m_targetIndex, -1);
    EXPECT_EQ(entry.m_shift.Value().Get(), 0);
}
