/*
 * Checks a value whose positions are the entries of a caption list, in both directions: from
 * position to entry, caption and text, and from typed text back to entry and position. The fixture
 * fills a list of four captions and hands its address to the value, so the list has to be there
 * for as long as the value is attached to it.
 */
#include "gui/captions/YValueCaptionList.h"

#include "gui/captions/YValueCaptions.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

/// Four band kinds as the list a caption-list value selects from.
class YValueCaptionListTest : public testing::Test
{
protected:
    YValueCaptionListTest()
    {
        // The order of these texts fixes the entry numbers 0 to 3 that the tests compare with.
        for (const char* text : {"Low Cut", "Peak", "High shelf", "Notch"})
            m_captions.Add(MakeSharedCaption(YString(text), kValueCaptionFlags));
        m_value.SetCaptions(&m_captions);
    }

    // Declared before the value, so it is destroyed after the value that points to it.
    YCaptionList m_captions;
    YValueCaptionList m_value;
};

} // namespace

TEST_F(YValueCaptionListTest, ThePositionPicksTheEntryOfItsQuarter)
{
    struct Case
    {
        double x;
        int32_t entry;
    };
    // round(4 x - 0.5), halves to even, held to 0..3.
    for (const Case& c : {Case{0.0, 0}, Case{0.125, 0}, Case{0.25, 0}, Case{0.3, 1}, Case{0.375, 1}, Case{0.625, 2},
                          Case{0.75, 2}, Case{0.99, 3}, Case{1.0, 3}, Case{-2.0, 0}, Case{7.0, 3}})
    {
        // For x = 0.75, 4 x - 0.5 is 2.5, and the half goes to the even entry 2. For x = 1.0 it is
        // 3.5, which rounds to 4 and is held to 3.
        EXPECT_EQ(m_value.EntryAt(c.x), c.entry) << c.x;
        EXPECT_EQ(m_value.GetCaptionAtNormalized(c.x), m_captions[c.entry]) << c.x;
        EXPECT_EQ(m_value.FormatNormalized(c.x), m_captions[c.entry]->GetText()) << c.x;
    }
    // Setting a position selects the entry its text names.
    EXPECT_TRUE(m_value.SetNormalized(0.3));
    EXPECT_EQ(m_value.GetDisplayText(), YString("Peak"));
}

TEST_F(YValueCaptionListTest, TypedTextsSelectTheFirstEqualEntry)
{
    EXPECT_EQ(m_value.GetDisplayText(), YString("Low Cut"));
    // Case is ignored, and true means that the selection changed. False therefore covers both a
    // text already selected and one that matches no entry.
    EXPECT_TRUE(m_value.ParseDisplayText(YString("HIGH SHELF")));
    EXPECT_EQ(m_value.Get(), 2);
    EXPECT_EQ(m_value.GetCaption(), m_captions[2]);
    EXPECT_FALSE(m_value.ParseDisplayText(YString("high shelf"))) << "already selected";
    EXPECT_FALSE(m_value.ParseDisplayText(YString("Band pass"))) << "no such entry";
    EXPECT_EQ(m_value.Get(), 2);

    // Entry i of n stands at i / (n - 1), so entry 1 of 4 is at 1/3.
    EXPECT_DOUBLE_EQ(m_value.ParseNormalized(YString("peak")), 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(m_value.ParseNormalized(YString("Notch")), 1.0);
    // An unknown text gives the position of the first entry, so this result alone does not tell
    // the two apart.
    EXPECT_EQ(m_value.ParseNormalized(YString("Band pass")), 0.0);
    // The parsed position names the same entry again.
    EXPECT_EQ(m_value.EntryAt(m_value.ParseNormalized(YString("peak"))), 1);
    EXPECT_EQ(m_value.GetStepCount(), 4);
    EXPECT_EQ(GetStepCaption(m_value, 3), m_captions[3]);
}

TEST_F(YValueCaptionListTest, WithoutEntriesEveryTextIsEmpty)
{
    YValueCaptionList detached;
    EXPECT_TRUE(detached.GetDisplayText().IsEmpty());
    ASSERT_NE(detached.GetCaption(), nullptr);
    EXPECT_TRUE(detached.GetCaption()->GetText().IsEmpty());
    EXPECT_TRUE(detached.FormatNormalized(0.5).IsEmpty());
    EXPECT_FALSE(detached.ParseDisplayText(YString("Peak")));

    YCaptionList single;
    single.Add(MakeSharedCaption(YString("Only"), kValueCaptionFlags));
    detached.SetCaptions(&single);
    // With one entry, i / (n - 1) would be 0 / 0; the expected position is 0.
    EXPECT_EQ(detached.ParseNormalized(YString("only")), 0.0);
    EXPECT_EQ(detached.FormatNormalized(1.0), YString("Only"));

    // A caption handed out stays alive after its list is gone.
    YSharedCaption kept = m_value.GetCaptionAt(1);
    // The value is detached before the list is emptied, while kept holds its own share of the
    // caption.
    m_value.SetCaptions(nullptr);
    m_captions.Clear();
    EXPECT_EQ(kept->GetText(), YString("Peak"));
    EXPECT_TRUE(m_value.GetDisplayText().IsEmpty());
}
