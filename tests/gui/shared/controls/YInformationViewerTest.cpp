/*
 * Runs the information viewer and the modal ShowHelpWindow without a person at the screen, through
 * the responder that YModalResponder asks for an answer. The Script class answers at once and
 * records what each window showed, which suits checks of captions, buttons and results. The
 * YHelpWindowTest fixture answers 0 to keep the window open and lets injected wheel and mouse
 * input do the work, then compares painted pixels from before and after the scroll. Both put the
 * earlier responder back when they are destroyed.
 */
#include "gui/shared/controls/YInformationViewer.h"
#include "tests/support/YTestPng.h"

#include "gui/dialogs/YMessageDialog.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/shared/controls/YTextViewer.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YLabel.h"
#include "gui/standard/YPanel.h"
#include "gui/standard/YScrollBar.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The information viewer and the help window: what they show and answer by script, and, in an
// open window, a long help text scrolled by the user's wheel and closed by a click on "Ok".

namespace
{

/// What a help window showed.
struct Shown
{
    // Texts are copied out of the window, so they can be compared after ShowHelpWindow has
    // returned.
    std::u16string id, title, text;
    std::vector<std::u16string> buttons;
    int32_t minimalWidth = 0, minimalHeight = 0;
    // This default and the -1 below are the opposite of what the test expects, so a record that
    // was never filled in cannot pass.
    bool autoSaves = true;
    int32_t viewerType = -1;
    // Kept for comparing addresses and not followed.
    const YControl* owner = nullptr;
};

/// Answers each help window with the next modal result and records it.
class Script
{
public:
    // The responder captures this, so the object must outlive the help windows opened under it.
    explicit Script(std::vector<int32_t> answers) : m_answers(std::move(answers))
    {
        m_previous = YModalResponder::Set([this](YControl& window) {
            // A cast to a reference throws std::bad_cast for any other kind of window, so an
            // unexpected dialog fails the test and is not recorded.
            auto& viewer = dynamic_cast<YInformationViewer&>(window);
            Shown s;
            s.id = viewer.GetName().ToStdU16();
            s.title = viewer.GetTitle().ToStdU16();
            s.text = viewer.GetViewer()->GetLabel()->GetCaption(nullptr, YSize{0, 0}).GetText().ToStdU16();
            for (int32_t i = 0; i < viewer.GetButtonCount(); ++i)
                s.buttons.push_back(viewer.GetButton(i)->GetCaption(nullptr, YSize{0, 0}).GetText().ToStdU16());
            s.minimalWidth = viewer.GetMinimalClientWidth();
            s.minimalHeight = viewer.GetMinimalClientHeight();
            s.autoSaves = viewer.HasFlag(YControlFlag::AutoSaveState);
            s.viewerType = viewer.GetViewer()->GetControlType();
            s.owner = viewer.GetOwnerControl();
            shown.push_back(s);
            // Once the list is used up the answer is 2, which ShowHelpWindow reports as false, so
            // an extra window closes and still shows up in the size of shown.
            return m_next < m_answers.size() ? m_answers[m_next++] : 2;
        });
    }
    ~Script() { YModalResponder::Set(std::move(m_previous)); }

    std::vector<Shown> shown;

private:
    std::vector<int32_t> m_answers;
    std::size_t m_next = 0;
    YModalResponder::Function m_previous;
};

// The 24 is the caption's text alignment, which the wrapping test reads back to see that the
// caller's caption was left alone.
YSharedCaption Text(const char* text)
{
    return MakeSharedCaption(YString(text), 24);
}

// The four answers go to the four calls in order: 1 gives true, 2 and -1 give false, and 1 gives
// true again for the window that has a single button.
TEST(YInformationViewerTest, TheHelpWindowShowsItsTextAndAnswersTrueOnlyForOk)
{
    Script script({1, 2, -1, 1});
    YControl owner(nullptr, YString("editor"));
    // This call passes a default title and its own caption for the first button, and gets
    // "Information" and "Find". The calls after it pass null for that caption and get "Ok", or
    // "Close" when the flag before it is false.
    EXPECT_TRUE(ShowHelpWindow(&owner, Text("Errors here"), YString(), true,
                               MakeSharedIconTextCaption(YString("Find"), 121, 1), nullptr));
    EXPECT_FALSE(ShowHelpWindow(nullptr, Text("Errors here"), YString("Errors"), true, nullptr, nullptr));
    EXPECT_FALSE(ShowHelpWindow(nullptr, Text("Errors here"), YString("Errors"), true, nullptr, nullptr));
    EXPECT_TRUE(ShowHelpWindow(nullptr, Text("Just text"), YString("Help"), false, nullptr, nullptr));
    // Has to stop the test on a mismatch, because the checks below index the records up to 3.
    ASSERT_EQ(script.shown.size(), 4u);
    const Shown& first = script.shown[0];
    EXPECT_EQ(first.id, u"help");
    EXPECT_EQ(first.title, u"Information");
    EXPECT_EQ(first.text, u"Errors here");
    EXPECT_EQ(first.buttons, (std::vector<std::u16string>{u"Find", u"Cancel"}));
    EXPECT_EQ(first.minimalWidth, 500);
    EXPECT_EQ(first.minimalHeight, 250);
    EXPECT_FALSE(first.autoSaves);
    EXPECT_EQ(first.viewerType, 1);
    EXPECT_EQ(first.owner, &owner);
    EXPECT_EQ(script.shown[1].buttons, (std::vector<std::u16string>{u"Ok", u"Cancel"}));
    EXPECT_EQ(script.shown[1].title, u"Errors");
    EXPECT_EQ(script.shown[3].buttons, (std::vector<std::u16string>{u"Close"}));
}

// A shared caption may have other holders, so the viewer must not edit it in place. The caller's
// caption keeps alignment 24 while the label inside shows 8, which means that the label works with
// a caption of its own.
TEST(YInformationViewerTest, TheViewersTextWrapsWithoutChangingTheCallersCaption)
{
    const YSharedCaption caption = Text("One line");
    YInformationViewer viewer(nullptr, YString("notes"), caption, YString("Notes"), false, nullptr, nullptr);
    EXPECT_EQ(caption->GetTextAlignment(), 24);
    EXPECT_EQ(viewer.GetViewer()->GetLabel()->GetCaption(nullptr, YSize{0, 0})->GetTextAlignment(), 8);
    EXPECT_EQ(viewer.GetName(), YString("notes"));
    EXPECT_EQ(viewer.GetClientControl(), viewer.GetViewer());
    EXPECT_EQ(viewer.GetViewer()->GetName(), YString("viewer"));
    EXPECT_EQ(viewer.GetViewer()->GetLabel()->GetName(), YString("static"));
}

using W = YHeadlessWindows;
/// Metric numbers of the style: the default layout space and the scroller's space.
constexpr int32_t kMetricDefLayoutSpace = 4, kMetricScrollerSpace = 6;

/// The help window over an open window of the test style at a scale; the user's wheel and clicks
/// are injected while its modal loop runs.
class YHelpWindowTest : public ::testing::TestWithParam<double>
{
protected:
    // The scale under test goes to the window, and the metrics are set before it opens.
    YHelpWindowTest() : w(GetParam())
    {
        // The layout spaces of the built-in metric table: 1 between the controls of a line and
        // between the bars and the scrolled content.
        w.style.SetMetric(kMetricDefLayoutSpace, 1);
        w.style.SetMetric(kMetricScrollerSpace, 1);
        w.Open(600, 400);
    }
    // Puts back the responder that the Script method saved, so a test of this fixture has to call
    // that method first.
    ~YHelpWindowTest() override
    {
        W::SetIdleHook(nullptr);
        YModalResponder::Set(std::move(m_previous));
    }
    // Inside the fixture this name hides the class Script above. Call it once per test: a second
    // call would save the first call's responder as the earlier one, and the original would be
    // lost.
    void Script(std::vector<std::function<void(YInformationViewer&)>> steps)
    {
        m_steps = std::move(steps);
        m_previous = YModalResponder::Set([this](YControl& window) {
            auto& viewer = dynamic_cast<YInformationViewer&>(window);
            // Counts from 1, so step n is at index n - 1. Counting goes on past the last step, and
            // asked then tells how often the loop really came for an answer.
            ++asked;
            if (asked > m_steps.size())
                return 0;
            m_steps[asked - 1](viewer);
            // Answering 0 leaves the window open, so it is the injected click on the button that
            // ends the modal run.
            return 0;
        });
        W::SetIdleHook(&YModalResponder::AnswerModalLoop);
    }
    void SavePng(const YControl& window, const std::string& name)
    {
        // The scale ends the name, giving "-1" and "-2", so the runs at the two scales do not
        // overwrite each other's pictures.
        SaveTestPng(YWin32WindowSystem::FindWindowData(&window)->backBuffer, name + "-" + std::to_string(Scaled(1)));
    }
    void Paint(YControl& window)
    {
        window.RepaintNow();
        YHeadlessDesktop::Pump();
    }
    // Reads the back buffer row by row and drops the top byte. Nothing checks the range, so x and
    // y have to lie inside the window.
    uint32_t Pixel(const YControl& window, int32_t x, int32_t y)
    {
        const YBitmap& b = YWin32WindowSystem::FindWindowData(&window)->backBuffer;
        return b.GetPixels()[y * b.GetWidth() + x].Value() & 0xFFFFFFu;
    }
    // Rounds to the nearest pixel for lengths that are not negative: 500 at scale 2.0 gives 1000.
    int32_t Scaled(int32_t length) const { return static_cast<int32_t>(length * GetParam() + 0.5); }

    YStandardWindow w;
    std::size_t asked = 0;

private:
    std::vector<std::function<void(YInformationViewer&)>> m_steps;
    YModalResponder::Function m_previous;
};

TEST_P(YHelpWindowTest, ALongHelpTextScrollsByTheWheelAndOkAnswers)
{
    std::string text;
    for (int32_t i = 0; i < 120; ++i)
        text += "Attack " + std::to_string(i) + " sets how fast the follower rises when the level grows. ";
    // Filled in by the steps while the window is open and checked after it has closed. The -1 in
    // before and after makes a step that never ran fail the checks.
    int32_t width = 0, height = 0, page = 0, maximum = 0, before = -1, after = -1, textTop = 0;
    // The viewer's painted rows, and its client area's top and bottom.
    std::vector<std::vector<uint32_t>> rowBefore, rowAfter;
    int32_t clientTop = 0, clientBottom = 0;
    // Copies the viewer's painted rows and also refreshes clientTop and clientBottom. The columns
    // stop at the layout rectangle's right edge, which leaves out whatever lies beside the text.
    const auto row = [&](YInformationViewer& v, std::vector<std::vector<uint32_t>>& out) {
        const YTextViewer& viewer = *v.GetViewer();
        clientTop = viewer.GetLayoutRect().top;
        clientBottom = viewer.GetLayoutRect().bottom;
        out.clear();
        for (int32_t y = 0; y < viewer.GetHeight(); ++y)
        {
            out.emplace_back();
            for (int32_t x = 0; x < viewer.GetLayoutRect().right; ++x)
                out.back().push_back(Pixel(v, viewer.GetWindowX() + x, viewer.GetWindowY() + y));
        }
    };
    Script({[&](YInformationViewer& v) {
                Paint(v);
                SavePng(v, "help-top");
                const YTextViewer& viewer = *v.GetViewer();
                // The text wraps at the viewer's client width; the viewer fills the window above
                // the buttons.
                EXPECT_EQ(viewer.GetLabel()->GetWidth(), viewer.GetLayoutRect().right - viewer.GetLayoutRect().left + 1);
                // (1: the layout space; the button keeps its layout border.)
                const YButton& ok = *v.GetButton(0);
                EXPECT_EQ(viewer.GetY() + viewer.GetHeight() + 1 + ok.GetEffectiveBorderY(), ok.GetY());
                width = v.GetWidth();
                height = v.GetHeight();
                const YScrollBar& bar = *v.GetViewer()->GetVerticalBar();
                page = bar.GetPage();
                maximum = bar.GetMaximum();
                before = bar.GetPosition();
                textTop = v.GetViewer()->GetLabel()->GetWindowY();
                row(v, rowBefore);
                // Three wheel notches of 120 each, negative to scroll down. This comes last in the
                // step, because the position and the rows before the scroll must already be
                // recorded; the next step reads the effect.
                W::InjectWheel(w.desktop.Handle(v), viewer.GetWindowX() + viewer.GetWidth() / 2,
                               viewer.GetWindowY() + viewer.GetHeight() / 2, -3 * 120);
            },
            [&](YInformationViewer& v) {
                // The wheel has moved the content, so the window is painted again before its
                // pixels are read.
                Paint(v);
                SavePng(v, "help-scrolled");
                after = v.GetViewer()->GetVerticalBar()->GetPosition();
                row(v, rowAfter);
                // Ties the bar to the content: at position 30, for example, the label sits exactly
                // 30 pixels higher than at the start.
                EXPECT_EQ(v.GetViewer()->GetLabel()->GetWindowY(), textTop - after);
                YButton& ok = *v.GetButton(0);
                const int32_t x = ok.GetWindowX() + ok.GetWidth() / 2, y = ok.GetWindowY() + ok.GetHeight() / 2;
                W::InjectMouse(w.desktop.Handle(v), W::WM_LBUTTONDOWN, x, y);
                W::InjectMouse(w.desktop.Handle(v), W::WM_LBUTTONUP, x, y);
            }});
    EXPECT_TRUE(ShowHelpWindow(&w.window, MakeSharedCaption(YString(text.c_str()), 24), YString("Help"), true,
                               nullptr, nullptr));
    // One call for each step and none after the click on "Ok", so that click ended the loop
    // straight away.
    EXPECT_EQ(asked, 2u);
    // At least the help window's least size; a text taller than half the screen scrolls.
    EXPECT_GE(width, Scaled(500));
    EXPECT_GE(height, Scaled(250));
    EXPECT_GT(maximum, page);
    EXPECT_EQ(before, 0);
    // Without a real movement the row comparison below would match a picture with itself and prove
    // nothing.
    EXPECT_GT(after, 0);
    // The text moved up by the position inside the client area; the border above it stayed.
    ASSERT_EQ(rowBefore.size(), rowAfter.size());
    for (int32_t y = 0; y < clientTop; ++y)
        EXPECT_EQ(rowAfter[y], rowBefore[y]) << "border row " << y;
    // The bottom row belongs to the client area, hence the <=. With top 2, bottom 100 and a scroll
    // of 40, rows 2 to 60 are compared with the earlier rows 42 to 100; the rows below 60 show new
    // text and have no counterpart.
    for (int32_t y = clientTop; y + after <= clientBottom; ++y)
        EXPECT_EQ(rowAfter[y], rowBefore[y + after]) << "text row " << y;
}

// At 2.0 the least size expected of the window grows from 500 by 250 to 1000 by 500 pixels.
INSTANTIATE_TEST_SUITE_P(Scales, YHelpWindowTest, ::testing::Values(1.0, 2.0));

} // namespace
