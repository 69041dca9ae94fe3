#include "gui/dialogs/YEditDialog.h"
#include "gui/dialogs/YMessageDialog.h"
#include "gui/dialogs/YModalResponder.h"
#include "foundation/text/YCharFilter.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Every kind of question closed without an answer, by Escape or by its window's frame (the
// window system's close, as the window manager or the host sends it), answers as cancel.

namespace
{

using W = YHeadlessWindows;
constexpr int32_t kEscape = 27;

class YQuestionClosingTest : public ::testing::Test
{
protected:
    YQuestionClosingTest() : m_previous(YModalResponder::Set({})) { w.Open(600, 400); }
    ~YQuestionClosingTest() override
    {
        W::SetIdleHook(nullptr);
        YModalResponder::Set(std::move(m_previous));
    }

    /// Each time the question's loop runs dry, the next way of closing acts on its window; after
    /// the last one the script leaves, and the question gets what a session without a scripted
    /// answer gives it (its default).
    void Script(std::vector<std::function<void(YControl&)>> steps)
    {
        m_steps = std::move(steps);
        asked = 0;
        YModalResponder::Set([this](YControl& window) {
            ++asked;
            if (asked <= m_steps.size())
                m_steps[asked - 1](window);
            if (asked >= m_steps.size())
                YModalResponder::Set({});
            return 0;
        });
        W::SetIdleHook(&YModalResponder::AnswerModalLoop);
    }
    void Escape(YControl& window)
    {
        W::InjectKey(w.desktop.Handle(window), kEscape, true);
        W::InjectKey(w.desktop.Handle(window), kEscape, false);
    }
    void Frame(YControl& window) { W::PostMessageW(w.desktop.Handle(window), W::WM_CLOSE, 0, 0); }

    YStandardWindow w;
    std::size_t asked = 0;

private:
    std::vector<std::function<void(YControl&)>> m_steps;
    YModalResponder::Function m_previous;
};

YSharedCaption Text(const char* text)
{
    return MakeSharedCaption(YString(text), 24);
}

TEST_F(YQuestionClosingTest, EscapeOrTheFrameAnswersEveryQuestionAsCancel)
{
    struct Way
    {
        const char* name;
        std::function<void(YControl&)> close;
    };
    const Way ways[] = {
        {"Escape", [this](YControl& d) { Escape(d); }},
        {"frame", [this](YControl& d) { Frame(d); }},
    };
    for (const Way& way : ways)
    {
        SCOPED_TRACE(way.name);
        const auto close = way.close;
        const auto frame = [&](YControl& d) { Frame(d); };

        for (int32_t defaultButton : {0, 1, 2})
        {
            Script({close});
            EXPECT_EQ(YMessageDialog::AskThreeChoices(&w.window, Text("How?"), Text("Add"), Text("Replace"),
                                                      Text("Cancel"), defaultButton, YString()),
                      YMessageDialog::kNoChoice)
                << "default " << defaultButton;
        }

        // Escape leaves a yes-or-no question open; its frame closes it as "No".
        for (bool defaultYes : {true, false})
        {
            Script({close, frame});
            EXPECT_FALSE(YMessageDialog::AskYesNo(&w.window, Text("Delete?"), defaultYes, YString()));
        }

        Script({close});
        EXPECT_FALSE(ShowHelpWindow(&w.window, Text("Go on?"), YString(), true, YSharedCaption(), YSharedCaption()));

        YString text("Keep me");
        Script({close});
        EXPECT_FALSE(EditText(&w.window, YString("Rename preset"), text, true, AnyCharacterFilter, false));
        EXPECT_EQ(text, YString("Keep me"));
    }
}

} // namespace
