/*
 * Runs the import and export commands through a real file window over a scratch folder, with
 * scripted users standing in for the person at the screen. Each test queues its answers in a
 * YScriptedDialogs before it calls the command, since the command opens its windows while it runs.
 * The callback in an answer drives the file window, and the messages that appear are read from the
 * script's shown list. The fixture's envelope is shared by the steps of a test, so it is reset
 * before each import.
 */
#include "editor/graphs/YEnvelopePointsFile.h"

#include "editor/files/YFileDialog.h"
#include "editor/files/YFileSelector.h"
#include "editor/graphs/YEnvelopeGraph.h"
#include "generators/envelopes/YEnvelope.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/menus/YMenu.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YEdit.h"
#include "gui/windows/YWin32WindowSystem.h"
#include "gui/windows/YWindows.h"
#include "tests/editor/detail/YFileWindowUser.h"
#include "tests/gui/dialogs/detail/YScriptedDialogs.h"
#include "tests/gui/standard/detail/YStandardWindow.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The "Import CSV" and "Export CSV" commands as the user meets them: the file
// window with its "Replace existing points" option, then the message that tells
// what was imported.

namespace
{

using Answer = YScriptedDialogs::Answer;

// Depth-first search that tests the control itself before its children. It matches the control's
// name, not its caption, and gives null when the subtree holds no such check box.
YCheckBox* FindCheckBox(YControl& control, const char* name)
{
    if (auto* box = dynamic_cast<YCheckBox*>(&control); box != nullptr && box->GetName() == YString(name))
        return box;
    for (int32_t i = 0; i < control.GetChildCount(); ++i)
        if (YCheckBox* found = FindCheckBox(*control.GetChild(i), name))
            return found;
    return nullptr;
}

class EnvelopePointsFileCommandsTest : public ScratchUserTest
{
protected:
    void SetUp() override
    {
        ScratchUserTest::SetUp();
        std::filesystem::create_directories(Native("docs"));
        w.Open(300, 200);
        AnswerModalLoopsButMenus();
        // With this range the reset leaves two points, at x 0 and x 10, both at y 0.5. The
        // expected counts and the exported text build on them.
        graph.GetEnvelope()->SetRangeX(0, 10);
        graph.GetEnvelope()->Reset(0.5, 0.5);
    }
    void TearDown() override
    {
        // The hook is set through a static call and not held by the fixture, so it is cleared here
        // lest it outlive the test.
        YHeadlessWindows::SetIdleHook(nullptr);
        ScratchUserTest::TearDown();
    }

    /// The user in the file window: walks to "C:/docs", picks the file, clears the option by a
    /// click when asked, and presses the button.
    std::function<void(YControl&)> Choose(const char* name, bool clickReplace, bool ok)
    {
        // The callback runs later, inside the command, and copies only the name's pointer, so the
        // text must live until then; the callers pass literals.
        return [=, this](YControl& window) {
            auto& d = dynamic_cast<YFileDialog&>(window);
            PickFile(d, "C:/docs", name);
            YCheckBox* const replace = FindCheckBox(d, "Replace");
            ASSERT_NE(replace, nullptr);
            // Checked on every opening, also on the one after a user has cleared the box, so the
            // option must not carry over from one import to the next.
            EXPECT_EQ(replace->GetCheckState(), 1) << "checked when the window opens";
            if (clickReplace)
            {
                const int32_t x = replace->GetWindowX() + 10, y = replace->GetWindowY() + replace->GetHeight() / 2;
                w.Wait(1000);
                w.desktop.Mouse(d, YHeadlessWindows::WM_LBUTTONDOWN, x, y);
                w.desktop.Mouse(d, YHeadlessWindows::WM_LBUTTONUP, x, y);
                YHeadlessDesktop::Pump();
                EXPECT_EQ(replace->GetCheckState(), 0);
            }
            PressFileWindowButton(d, ok);
        };
    }

    int32_t Count() { return graph.GetEnvelope()->PointCount(); }

    YStandardWindow w;
    YEnvelopeGraph graph;
};

TEST_F(EnvelopePointsFileCommandsTest, ImportTellsHowManyLinesGavePoints)
{
    WriteFile("docs/take.csv", "1;0.1\r\nletters\r\n2,5;0,75\r\n\r\n3\t1\r\n");
    // Three of the five lines give a point; the word and the empty line don't. Replacing leaves 3
    // points, while adding to the 2 from the reset gives 5. The message says 3 either way.
    const struct
    {
        bool clickReplace;
        int32_t points;
    } cases[] = {{false, 3}, {true, 5}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.clickReplace);
        graph.GetEnvelope()->Reset(0.5, 0.5);
        YScriptedDialogs user(std::vector<Answer>{{0, "", Choose("take.csv", c.clickReplace, true)}, {0, ""}});
        YEnvelopePointsFile::RunImport(&w.window, graph, 1000);
        EXPECT_EQ(Count(), c.points);
        EXPECT_EQ(user.shown, (std::vector<std::string>{"3 points have been imported."}));
    }

    // Only one answer is queued, as no message follows a cancel.
    YScriptedDialogs cancel(std::vector<Answer>{{0, "", Choose("take.csv", false, false)}});
    graph.GetEnvelope()->Reset(0.5, 0.5);
    YEnvelopePointsFile::RunImport(&w.window, graph, 1000);
    EXPECT_EQ(Count(), 2) << "a cancel changes nothing";
    EXPECT_TRUE(cancel.shown.empty()) << "and says nothing";
}

TEST_F(EnvelopePointsFileCommandsTest, ExportWritesTheChosenFileAndSaysNothing)
{
    const auto save = [](const char* folder, const char* name) {
        return [=](YControl& window) { // the user walks to the folder, types the
                                       // name, presses Ok
            auto& d = dynamic_cast<YFileDialog&>(window);
            d.GetSelector().GetTree().SelectFullPath(YString(folder), true);
            YHeadlessDesktop::Pump();
            YHeadlessDesktop::Pump();
            d.GetFileNameField()->SetText(YString(name));
            YButton& ok = d.GetOkButton();
            YControlEventArgs click;
            click.control = &ok;
            // The click handlers run first, then the window closes with the button's own result,
            // which ends the modal loop.
            ok.GetClickEvent().ExecuteImmediately(click);
            ok.GetRoot()->CloseWithResult(ok.modalValue);
        };
    };
    {
        YScriptedDialogs user(std::vector<Answer>{{0, "", save("C:/docs", "points")}});
        YEnvelopePointsFile::RunExport(&w.window, graph);
        EXPECT_TRUE(user.shown.empty()) << "nothing is said on success";
    }
    // The name was typed as "points", so the export has to add the extension itself.
    EXPECT_EQ(ReadFile("docs/points.csv"), "0.000000;0.500000\r\n10.000000;0.500000\r\n");
}

} // namespace
