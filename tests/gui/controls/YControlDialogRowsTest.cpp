/*
 * The tests build dialog rows through calls on a control, then read the result back by position
 * from its layouts, since the position in a layout decides where a button, label or knob ends up.
 * Button rows are added to a Dialog before Open, so the window opens with the row already in
 * place. Where Enter is tested, Open leaves the focus on the field, so the modal result has to
 * come from the default button. The label and knob tests never open a window and check only the
 * grid that the calls create and then share.
 */
#include "gui/controls/YControl.h"

#include "gui/layouts/YGridLayout.h"
#include "gui/layouts/YLayout.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YLabel.h"
#include "parameters/values/YValueInt.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <typeinfo>

// Dialog rows built in code on a window of the headless desktop: the buttons, their modal values
// and default button, the row arranged before the dialog's other layouts, and the Enter key
// answered by the default button wherever the focus is.

namespace
{

/// A dialog: a top layout holding a field that takes the focus but not the Enter key.
struct Dialog
{
    YStandardWindow w;
    // Created with the window as its parent; nothing in the struct deletes it.
    YControl* field = nullptr;
    Dialog()
    {
        auto* top = new YSideLayout(w.window, YSideLayout::kTop);
        field = new YControl(&w.window, YString("field"));
        field->SetMinimalClientSize(100, 30);
        top->AddControl(*field);
    }
    // Call it after the rows are added. A failing ASSERT returns from Open only, so the calling
    // test still runs on.
    void Open()
    {
        w.Open(240, 120);
        field->SetFocus();
        ASSERT_TRUE(field->IsFocused());
    }
};

YString TextOf(YButton& button)
{
    return button.GetCaptionHandle()->GetText();
}

} // namespace

TEST(YControlDialogRowsTest, OkAndCancelFormABottomRowArrangedFirstAndEnterClicksTheDefault)
{
    // Each pass needs a fresh Dialog, because Enter closes the window at the end of the pass.
    for (const int32_t defaultIndex : {0, 1})
    {
        SCOPED_TRACE(defaultIndex);
        Dialog d;
        YButton* ok = nullptr;
        // Cancel is the return value, while Ok comes back through the pointer argument. Captions
        // without content leave the built-in texts in place.
        YButton* cancel = d.w.window.AddButtonRow(defaultIndex, &ok, YSharedCaption(), YSharedCaption());
        ASSERT_NE(ok, nullptr);
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(TextOf(*ok), YString("Ok"));
        EXPECT_EQ(TextOf(*cancel), YString("Cancel"));
        EXPECT_EQ(ok->modalValue, 1);
        EXPECT_EQ(cancel->modalValue, 2);
        EXPECT_EQ(ok->GetName(), YString());
        EXPECT_EQ(ok->GetMinimalClientHeight(), 24);
        EXPECT_EQ(ok->IsDefaultButton(), defaultIndex == 0);
        EXPECT_EQ(cancel->IsDefaultButton(), defaultIndex == 1);
        EXPECT_EQ((defaultIndex == 0 ? ok : cancel)->GetFontIndex(), 1);
        // The row is the first layout now, the dialog's own one second.
        ASSERT_EQ(d.w.window.GetLayoutCount(), 2);
        YLayout& row = *d.w.window.GetLayout(0);
        // typeid compares the exact dynamic type, so even a class derived from YSideLayout would
        // fail here.
        EXPECT_EQ(typeid(row), typeid(YSideLayout));
        ASSERT_EQ(row.GetControlCount(), 2);
        EXPECT_EQ(row.GetControl(0), ok);
        EXPECT_EQ(row.GetControl(1), cancel);
        EXPECT_EQ(d.w.window.GetLayout(1)->GetControl(0), d.field);

        d.Open();
        // The buttons sit at the bottom, below the field.
        EXPECT_GT(ok->GetY(), d.field->GetY() + d.field->GetHeight() - 1);
        // Up to 4 pixels may remain under the buttons: in a window 120 high, Y plus height must
        // reach at least 116.
        EXPECT_GE(ok->GetY() + ok->GetHeight(), d.w.window.GetHeight() - 4);
        EXPECT_EQ(cancel->GetY(), ok->GetY());
        EXPECT_GT(cancel->GetX(), ok->GetX());
        // Enter while the field has the focus: the default button clicks and ends the dialog.
        d.w.Press(YStandardWindow::kEnter);
        EXPECT_EQ(d.w.window.GetModalResult(), defaultIndex == 0 ? 1 : 2);
        EXPECT_FALSE(d.w.window.IsWindowVisible());
    }
}

TEST(YControlDialogRowsTest, UsableCaptionsReplaceTheButtonTexts)
{
    Dialog d;
    YButton* ok = nullptr;
    YSharedCaption icon = MakeSharedCaption(YString(), 24);
    icon.Detach().SetIcon(45);
    // The second caption has a size but neither text nor icon, so it does not count as usable and
    // the button keeps its own text.
    YButton* cancel = d.w.window.AddButtonRow(0, &ok, MakeSharedCaption("Apply", 24), MakeSharedCaption(YString(), 24));
    EXPECT_EQ(TextOf(*ok), YString("Apply"));
    EXPECT_EQ(TextOf(*cancel), YString("Cancel"));

    Dialog e;
    // Index 2 matches neither button, so the returned one is not the default. A null pointer is
    // passed when the Ok button is not wanted.
    YButton* withIcon = e.w.window.AddButtonRow(2, nullptr, YSharedCaption(), icon);
    EXPECT_TRUE((withIcon->GetCaptionHandle()->Get()->GetContentFlags() & YCaption::kImage) != 0);
    EXPECT_FALSE(withIcon->IsDefaultButton());
}

TEST(YControlDialogRowsTest, ACloseRowHasOneDefaultButtonWithModalValueOne)
{
    Dialog d;
    YButton* close = d.w.window.AddCloseButton(YSharedCaption());
    EXPECT_EQ(TextOf(*close), YString("Close"));
    EXPECT_EQ(close->modalValue, 1);
    EXPECT_TRUE(close->IsDefaultButton());
    // As with the two-button row, the new row goes in front of the layout that holds the field.
    ASSERT_EQ(d.w.window.GetLayoutCount(), 2);
    EXPECT_EQ(d.w.window.GetLayout(0)->GetControl(0), close);
    d.Open();
    d.w.Press(YStandardWindow::kEnter);
    EXPECT_EQ(d.w.window.GetModalResult(), 1);

    // Without other layouts the row is the only one.
    YControl plain(nullptr, YString("plain"));
    YButton* done = plain.AddCloseButton(MakeSharedCaption("Done", 24));
    EXPECT_EQ(TextOf(*done), YString("Done"));
    EXPECT_EQ(plain.GetLayoutCount(), 1);
}

TEST(YControlDialogRowsTest, LabelsGoInFrontOfTheirControlsInATwoColumnGrid)
{
    YControl parent(nullptr, YString("window"));
    auto* gain = new YControl(&parent, YString("gain"));
    auto* drive = new YControl(&parent, YString("drive"));
    // Zeroed first so that the horizontal ratio of 100 checked below must come from AddLabel.
    gain->SetLayoutRatio(0, 0);
    YLabel* gainLabel = YControl::AddLabel(parent, MakeSharedCaption("Gain", 24), *gain);
    YLabel* driveLabel = YControl::AddLabel(parent, MakeSharedCaption("Drive", 24), *drive);
    // The second AddLabel reuses the grid made by the first; a grid per label would give 2 here.
    ASSERT_EQ(parent.GetLayoutCount(), 1);
    auto* grid = dynamic_cast<YGridLayout*>(parent.GetLayout(0));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetColumnCount(), 2);
    ASSERT_EQ(grid->GetControlCount(), 4);
    // Controls fill the two columns row by row: indices 0 and 1 are the gain row, 2 and 3 the
    // drive row.
    EXPECT_EQ(grid->GetControl(0), gainLabel);
    EXPECT_EQ(grid->GetControl(1), gain);
    EXPECT_EQ(grid->GetControl(2), driveLabel);
    EXPECT_EQ(grid->GetControl(3), drive);
    EXPECT_EQ(gainLabel->GetName(), YString("gainLabel"));
    EXPECT_EQ(gainLabel->GetCaptionHandle()->GetText(), YString("Gain"));
    EXPECT_EQ(gainLabel->GetLayoutRatioX(), 0);
    EXPECT_EQ(gainLabel->GetLayoutRatioY(), 0);
    EXPECT_EQ(gain->GetLayoutRatioX(), 100);
    // The buddy link runs from the control to its label.
    EXPECT_EQ(gain->GetBuddy(), gainLabel);
    // The label is hidden and disabled with its control.
    gain->SetVisible(false);
    gain->SetEnabled(false);
    EXPECT_FALSE(gainLabel->IsVisible());
    EXPECT_FALSE(gainLabel->IsEnabled());
    EXPECT_TRUE(driveLabel->IsVisible());
}

TEST(YControlDialogRows, KnobsBuiltInCodeCarryTheirLabelAndTakeARowOfTheGrid)
{
    int32_t steps = 0;
    // The value refers to steps, and the limits are inclusive: 0 to 199 gives 200 positions. Both
    // are declared before the panel, so they outlive the knob that uses them.
    YValueInt twoHundred(YValueReference<int32_t>(&steps), 0, 199);
    YControl panel(nullptr, YString("panel"));
    YKnob* knob = panel.AddValueControl(MakeSharedCaption(YString("Detail"), 24), YString("Count"), &twoHundred, false);
    ASSERT_EQ(panel.GetLayoutCount(), 1);
    auto* grid = dynamic_cast<YGridLayout*>(panel.GetLayout(0));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetColumnCount(), 2);
    EXPECT_EQ(grid->GetCell(0, 0), knob);
    // The knob spans both columns because it carries its own label, leaving no cell for a separate
    // one.
    EXPECT_EQ(grid->GetColumnSpan(*knob), 2);
    // The value name comes from the caption, not from the "Count" passed beside it.
    EXPECT_EQ(knob->GetValueName(false), YString("Detail"));
    // 200 steps drag one per 5 quarter pixels.
    EXPECT_EQ(knob->GetStepDivisor(), 5);

    YKnob* second = panel.AddKnob(YString("Gain"), YString("Gain"), nullptr, false);
    EXPECT_EQ(second->GetName(), YString("Gain"));
    EXPECT_EQ(second->GetValueName(false), YString("Gain"));
    // GetCell takes the column first, so this is column 0 of the second row; the first knob
    // already fills both columns of row 0.
    EXPECT_EQ(grid->GetCell(0, 1), second);
}
