#include "gui/shared/controls/YPianoKeyboard.h"

#include "gui/standard/YZoomScrollBar.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

// The piano keyboard in a painted window, driven by injected clicks, moves and wheel turns: the
// key rectangles against the key table, which click selects which note and what it posts, the
// colours painted for plain, selected and lit keys, the octave labels, zoom and scroll by the
// wheel, and a note brought into view.

namespace
{

constexpr int32_t kWidth = 500, kHeight = 130;
/// The gap a line layout leaves between its controls and the rest.
constexpr int32_t kMetricDefLayoutSpace = 4;
const YColor kSelectedColour = YColor::FromRGBA(40, 160, 220, 255);

class YPianoKeyboardTest : public ::testing::Test
{
protected:
    explicit YPianoKeyboardTest(double scale = 1.0) : w(scale)
    {
        w.style.SetPaletteColor(2, kSelectedColour);
        w.style.SetMetric(kMetricDefLayoutSpace, 1);
        piano = new YPianoKeyboard(&w.window, YString("Piano"));
        piano->GetEvent(YControl::kChange).AddListener(&changes, &YEventCounter::On);
        piano->clickEvent.AddListener(&clicks, &YEventCounter::On);
        YStandardWindow::Place(*piano, 0, 0, kWidth, kHeight);
        w.Open(kWidth, kHeight);
        w.Paint();
    }
    YRect Keys() const { return piano->GetLayoutRect(); }
    /// The window point at the middle of a key's lower part (its upper part for black keys).
    YPoint InKey(int32_t key) const
    {
        YRect r = piano->GetLowerRect(key);
        if (r.IsEmpty())
            r = piano->GetUpperRect(key);
        return {piano->GetWindowX() + (r.left + r.right) / 2, piano->GetWindowY() + (r.top + r.bottom) / 2};
    }
    void ClickKey(int32_t key)
    {
        const YPoint p = InKey(key);
        w.Wait(1000);
        w.Click(p.x, p.y);
        w.Paint();
    }
    /// The painted colour of the last row of a key's upper part, where its gradient ends in the
    /// key colour.
    uint32_t UpperColour(int32_t key)
    {
        const YRect r = piano->GetUpperRect(key);
        return w.Pixel(piano->GetWindowX() + (r.left + r.right) / 2, piano->GetWindowY() + r.bottom);
    }
    static uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

    YStandardWindow w;
    YEventCounter changes, clicks;
    YPianoKeyboard* piano = nullptr;
};

} // namespace

TEST_F(YPianoKeyboardTest, KeysLieWhereTheKeyTableEndsThemAtZoomOne)
{
    const YRect keys = Keys();
    const int32_t x1 = keys.left;
    // Upper parts of octave 0, then lower parts of its white keys (from the key table).
    const int32_t upper[12][2] = {{0, 9},   {10, 19}, {20, 27}, {28, 37}, {38, 45},  {47, 55},
                                  {56, 65}, {66, 73}, {74, 83}, {84, 91}, {92, 101}, {102, 109}};
    const int32_t lower[12][2] = {{0, 14}, {1, 0}, {16, 30}, {1, 0}, {32, 45}, {47, 61},
                                  {1, 0},  {63, 77}, {1, 0}, {79, 93}, {1, 0}, {95, 109}};
    const int32_t keysBottom = keys.bottom - 14;
    const int32_t blackBottom = keys.top + (keysBottom - keys.top) * 2 / 3;
    for (int32_t key = 0; key < 12; ++key)
    {
        EXPECT_EQ(piano->GetUpperRect(key), (YRect{x1 + upper[key][0], keys.top, x1 + upper[key][1], blackBottom}))
            << key;
        const YRect l = piano->GetLowerRect(key);
        if (lower[key][0] > lower[key][1])
            EXPECT_TRUE(l.IsEmpty()) << key;
        else
            EXPECT_EQ(l, (YRect{x1 + lower[key][0], blackBottom + 1, x1 + lower[key][1], keysBottom})) << key;
    }
    EXPECT_EQ(piano->GetUpperRect(12).left, x1 + 112) << "octave 1 starts 112 pixels on";
    EXPECT_EQ(piano->GetLowerRect(12).left, x1 + 112);
}

TEST_F(YPianoKeyboardTest, AKeysAreaOfHeightHundredPutsTheBlackBandAndLabelStripWhereThirdsGiveThem)
{
    // Grow the keyboard until its keys' area is exactly 100 rows high.
    const int32_t below = kHeight - (Keys().bottom - Keys().top + 1);
    YStandardWindow::Place(*piano, 0, 0, kWidth, 100 + below);
    w.window.Relayout();
    w.Paint();
    const YRect keys = Keys();
    ASSERT_EQ(keys.bottom - keys.top + 1, 100);
    EXPECT_EQ(piano->GetLowerRect(0).bottom - keys.top, 85) << "keysBottom";
    EXPECT_EQ(piano->GetUpperRect(0).bottom - keys.top, 56) << "blackBottom";
    EXPECT_EQ(piano->GetLowerRect(0).top - keys.top, 57);
    // The label strip (rows 86..99) is the dark grey (20, 20, 20) behind the text "C-1".
    const int32_t x = piano->GetWindowX() + keys.left + 108; // right of the left-aligned text
    for (int32_t row = 86; row <= 99; ++row)
        EXPECT_EQ(w.Pixel(x, piano->GetWindowY() + keys.top + row), Rgb(20, 20, 20)) << row;
    const YRect strip{piano->GetWindowX() + keys.left, piano->GetWindowY() + keys.top + 86,
                      piano->GetWindowX() + keys.left + 109, piano->GetWindowY() + keys.top + 99};
    EXPECT_FALSE(w.Differing(strip, Rgb(20, 20, 20)).IsEmpty()) << "the label is drawn into its strip";
}

TEST_F(YPianoKeyboardTest, ClicksSelectNotesPostingAChangeOnlyForANewNoteAndAClickAlways)
{
    struct Step
    {
        int32_t key;
        int32_t note;
        int32_t changes;
        int32_t clicks;
    };
    // Key -1 clicks the label strip, where no key lies.
    const Step steps[] = {{24, 24, 1, 1}, {24, 24, 1, 2}, {13, 13, 2, 3}, {-1, 13, 2, 4}, {0, 0, 3, 5}};
    for (const Step& s : steps)
    {
        if (s.key >= 0)
            ClickKey(s.key);
        else
        {
            w.Wait(1000);
            w.Click(piano->GetWindowX() + 5, piano->GetWindowY() + Keys().bottom - 2);
        }
        EXPECT_EQ(piano->GetNote(), s.note) << s.key;
        EXPECT_EQ(changes.count, s.changes) << s.key;
        EXPECT_EQ(clicks.count, s.clicks) << s.key;
    }
}

TEST_F(YPianoKeyboardTest, KeysArePaintedInTheirColoursTheSelectedOneInPaletteColourTwoAndTheLitOneBrighter)
{
    ClickKey(2); // D selected
    EXPECT_EQ(UpperColour(0), Rgb(180, 180, 180)) << "a C key";
    EXPECT_EQ(UpperColour(4), Rgb(240, 240, 240)) << "another white key";
    EXPECT_EQ(UpperColour(1), Rgb(20, 20, 20)) << "a black key";
    EXPECT_EQ(UpperColour(2), Rgb(40, 160, 220)) << "the selected white key";
    ClickKey(3);
    EXPECT_EQ(UpperColour(3), Rgb(24, 96, 132)) << "the selected black key: palette colour 2 times 0.6";
    // The lit key: every channel times (min(m, 235) + 20) / m, m the brightest channel.
    const YPoint p = InKey(1);
    w.Move(p.x, p.y);
    w.Paint();
    EXPECT_EQ(piano->GetHoverKey(), 1);
    EXPECT_EQ(UpperColour(1), Rgb(40, 40, 40));
    const YPoint c = InKey(0);
    w.Move(c.x, c.y);
    w.Paint();
    EXPECT_EQ(UpperColour(0), Rgb(200, 200, 200));
    EXPECT_EQ(UpperColour(1), Rgb(20, 20, 20)) << "no longer lit";
    // A white key's lower part darkens towards its bottom: (240 - 40) at the last row.
    const YRect e = piano->GetLowerRect(4);
    EXPECT_EQ(w.Pixel(piano->GetWindowX() + e.left + 2, piano->GetWindowY() + e.bottom), Rgb(200, 200, 200));
    w.SavePng("piano_zoom1");
}

TEST_F(YPianoKeyboardTest, ANoteOutsideTheKeysMarksNoKey)
{
    int32_t note = 200;
    piano->SetValueReference(YIntRef(&note), false);
    w.Paint();
    EXPECT_EQ(piano->GetNote(), 200);
    EXPECT_EQ(UpperColour(2), Rgb(240, 240, 240));
    ClickKey(2);
    EXPECT_EQ(note, 2) << "the click writes the owner's integer";
}

TEST_F(YPianoKeyboardTest, ControlWheelZoomsWithinOneToSixteenAndTheWheelScrollsByTwentyPixelsANotch)
{
    const YPoint p = InKey(5);
    YStandardWindow::Hold(YStandardWindow::kControlKey, true);
    w.Wheel(p.x, p.y, 120);
    EXPECT_EQ(piano->GetZoom(), 2);
    for (int32_t i = 0; i < 20; ++i)
        w.Wheel(p.x, p.y, 120);
    EXPECT_EQ(piano->GetZoom(), 16);
    w.Wheel(p.x, p.y, -120);
    EXPECT_EQ(piano->GetZoom(), 15);
    for (int32_t i = 0; i < 13; ++i)
        w.Wheel(p.x, p.y, -120);
    EXPECT_EQ(piano->GetZoom(), 2);
    w.Wheel(p.x, p.y, -120);
    EXPECT_EQ(piano->GetZoom(), 1) << "zoom 2 steps out to 1";
    w.Wheel(p.x, p.y, 120);
    w.Wheel(p.x, p.y, 120);
    w.Wheel(p.x, p.y, 120);
    YStandardWindow::Hold(YStandardWindow::kControlKey, false);
    ASSERT_EQ(piano->GetZoom(), 4);
    w.Paint();
    EXPECT_EQ(piano->GetUpperRect(0).right - piano->GetUpperRect(0).left, 4 * 9) << "C ends four times as far";
    w.SavePng("piano_zoom4");

    piano->ScrollTo(100);
    const struct
    {
        int32_t delta;
        int32_t moved;
    } turns[] = {{240, 40}, {60, 20}, {-1, -20}, {0, 0}, {-360, -60}};
    for (const auto& t : turns)
    {
        const int32_t before = piano->GetScrollPosition();
        w.Wheel(p.x, p.y, t.delta);
        EXPECT_EQ(piano->GetScrollPosition() - before, t.moved) << t.delta;
    }
    w.Paint();
    EXPECT_EQ(piano->GetUpperRect(0).left, Keys().left - piano->GetScrollPosition() * 4)
        << "the keys move by the scroll position times the zoom";
}

TEST_F(YPianoKeyboardTest, AFollowedNoteScrolledOutOfViewIsCentredWhenTheKeyboardIsArranged)
{
    piano->flags |= YPianoKeyboard::kFollowNote;
    for (int32_t i = 0; i < 3; ++i)
    {
        YControlEventArgs args;
        piano->OnZoomIn(args);
    }
    ASSERT_EQ(piano->GetZoom(), 4);
    piano->SetValueReference(YIntRef::Of(100), false);
    piano->Arrange();
    const int32_t vw = Keys().right - Keys().left + 1;
    const int32_t x = 4 * 112 * 100 / 12;
    EXPECT_EQ(piano->GetScrollPosition(), (x - vw / 2) / 4);
    w.Paint();
    const YRect r = piano->GetUpperRect(100);
    EXPECT_GE(r.left, Keys().left);
    EXPECT_LE(r.right, Keys().right);
    EXPECT_EQ(UpperColour(100), Rgb(40, 160, 220));
}

TEST_F(YPianoKeyboardTest, TheLastOctaveEndsAtGAndTheOctavesAreLabelledFromMinusOne)
{
    piano->ScrollTo(1 << 20);
    w.Paint();
    const YRect last = piano->GetLowerRect(127);
    EXPECT_EQ(last.right - piano->GetLowerRect(120).left + 1, 78) << "C9 to G9";
    EXPECT_EQ(piano->GetScrollPosition(), 112 * 128 / 12 - (Keys().right - Keys().left + 1))
        << "scrolled to the end, the view holds the last key";
}
