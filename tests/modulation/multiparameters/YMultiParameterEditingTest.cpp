/*
 * Drives the editor-facing side of a macro control directly, without a host: the controls are
 * built with a null one. The text helpers are static and are compared through UTF-16 strings. The
 * remaining tests set mode and fields on one control and reuse it from case to case, so each step
 * starts from the state the previous one left.
 */
#include "modulation/multiparameters/YMultiParameter.h"

#include "foundation/core/YCriticalSection.h"

#include <gtest/gtest.h>

#include <string>

// What the editor asks of a macro control: the capitalisation of names, markup as plain text,
// the group key of the title enable buttons, the continuous or item editor, and a button's press.

namespace
{

std::u16string Capitalized(const char* text)
{
    return YMultiParameter::CapitalizeName(YString(text)).ToStdU16();
}

std::u16string Plain(const char16_t* text)
{
    YString s{std::u16string_view(text)};
    YMultiParameter::MarkupToPlainText(s);
    return s.ToStdU16();
}

} // namespace

// Surrounding blanks go and the first letter is raised. An upper-case second letter lowers the
// rest, so "iPhone" gives "Iphone"; a lower-case one leaves the rest alone, which keeps the A of
// "Room A".
TEST(YMultiParameterEditingTest, NamesAreCapitalisedByTheirSecondLetter)
{
    EXPECT_EQ(Capitalized("  BIG ROOM \t"), u"Big room");
    EXPECT_EQ(Capitalized("hello"), u"Hello");
    EXPECT_EQ(Capitalized("iPhone"), u"Iphone");
    EXPECT_EQ(Capitalized("Room A"), u"Room A");
    EXPECT_EQ(Capitalized("2ND BAND"), u"2nd band");
    EXPECT_EQ(Capitalized("   "), u"");
}

TEST(YMultiParameterEditingTest, MarkupBecomesPlainText)
{
    EXPECT_EQ(Plain(u"Line<br/>two <b>bold</b> &amp; x"), u"Line\ntwo bold & x");
    EXPECT_EQ(Plain(u"a<br>b<br />c"), u"a\nb\nc");
    // A lone closing bracket is dropped, while an opening one that is never closed stays as text.
    EXPECT_EQ(Plain(u"x > y < z"), u"x  y < z");
    // Entities are decoded without being read as tags again, otherwise the resulting <i> would
    // vanish.
    EXPECT_EQ(Plain(u"&lt;i&gt;&nbsp;!"), u"<i> !");
}

TEST(YMultiParameterEditingTest, GroupKeyAndEditorForm)
{
    YMultiParameter m(nullptr);
    m.m_group = YString("Filters#main");
    EXPECT_EQ(m.GroupKey().ToStdU16(), u"main");
    m.m_group = YString("Filters");
    EXPECT_EQ(m.GroupKey().ToStdU16(), u"Filters");
    struct Case
    {
        int32_t mode, editorMode;
        bool continuous;
    };
    // For banks the editor modes tested at 9 and 15 pick items; their neighbours 8 and 16 are
    // continuous.
    const Case cases[] = {{YMultiParameter::kNormal, 0, true},  {YMultiParameter::kSwitch, 0, false},
                          {YMultiParameter::kTrigger, 0, false}, {YMultiParameter::kBanks, 8, true},
                          {YMultiParameter::kBanks, 9, false},   {YMultiParameter::kBanks, 15, false},
                          {YMultiParameter::kBanks, 16, true}};
    for (const Case& c : cases)
    {
        m.SetMode(c.mode);
        m.m_guiEditorMode = c.editorMode;
        EXPECT_EQ(m.HasContinuousEditor(), c.continuous) << c.mode << " " << c.editorMode;
    }
}

TEST(YMultiParameterEditingTest, APressFlipsASwitchAndStartsItsTransition)
{
    YCriticalSection processing, events;
    YMultiParameter m(nullptr);
    m.SetMode(YMultiParameter::kSwitch);
    // 0.3 counts as off, so the press goes to 1.0 with direction 1.0; 0.7 below counts as on and
    // goes to 0.0.
    m.SetFromEditor(0.3);
    EXPECT_TRUE(m.Press(processing, events));
    EXPECT_EQ(m.GetValue(), 1.0);
    EXPECT_TRUE(m.IsSwitching());
    EXPECT_EQ(m.GetSwitchDirection(), 1.0);
    m.SetFromEditor(0.7);
    EXPECT_TRUE(m.Press(processing, events));
    EXPECT_EQ(m.GetValue(), 0.0);
    EXPECT_EQ(m.GetSwitchDirection(), -1.0);
    // An instant random trigger fires at once and tells the host nothing.
    m.SetMode(YMultiParameter::kTrigger);
    m.m_randomizer = true;
    EXPECT_FALSE(m.Press(processing, events));
    EXPECT_EQ(m.GetValue(), 0.0);
}
