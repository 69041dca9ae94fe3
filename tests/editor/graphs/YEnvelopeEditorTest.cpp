/*
 * Drives envelope editors on a headless desktop and reads the effect back from one envelope that
 * the fixture lends them. Edits go in as double clicks at fractions of the plot, presets through
 * the bar's click events, and Ok and Cancel as mouse clicks. Two kinds of change are counted
 * apart: the controls' change event and the envelope's own OnChange. The last test writes the
 * window into a help manual in memory and searches the HTML for headings, entries and pictures.
 * The envelope, its lock and the counters must outlive the window that the editors are built on.
 */
#include "editor/graphs/YEnvelopeEditor.h"

#include "editor/graphs/YEnvelopeEditorWindow.h"
#include "editor/graphs/YGraphEditor.h"
#include "editor/help/YHelpManual.h"
#include "editor/presets/YPresetBar.h"
#include "foundation/core/YReadWriteLock.h"
#include "generators/envelopes/YEnvelope.h"
#include "graphics/raster/YBitmap.h"
#include "gui/captions/YCaption.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/standard/YButton.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/support/YTestPng.h"
#include "tests/gui/standard/detail/YStandardWindow.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// The envelope editor control, its window and the envelope presets as the user meets them:
// edits injected into the editor, the buttons of the preset bar and of the window clicked.

namespace
{

using W = YHeadlessWindows;
using Points = std::vector<std::pair<double, double>>;

// Copies the points into plain pairs, so that a whole shape can be compared with == and printed on
// failure. The comparison is exact, without a tolerance.
Points Read(const YEnvelope& e)
{
    Points points;
    for (int32_t i = 0; i < e.PointCount(); ++i)
        points.emplace_back(e.Point(i).x, e.Point(i).y);
    return points;
}

// Replaces the whole shape and moves the version on only once the last point is in place. It does
// not run OnChange: the preset test fills the envelope with a listener attached and still expects
// a count of one after the next load.
void Fill(YEnvelope& e, const Points& points)
{
    e.DeleteAllPoints();
    for (const auto& [x, y] : points)
        e.AddPoint(YEnvelopePoint(x, y));
    e.BumpVersion();
}

// Listens to the envelope itself, while the YEventCounter objects here listen to a control's
// change event.
struct EnvelopeCounter : YEventListener
{
    int32_t count = 0;
    void On(YEnvelopeEventArgs&) { ++count; }
};

class YEnvelopeEditorTest : public ScratchUserTest
{
protected:
    void SetUp() override
    {
        // The test style reads its font before the scratch drive takes over.
        w = std::make_unique<YStandardWindow>();
        ScratchUserTest::SetUp();
        std::filesystem::create_directories(Native("home/ana/.local/share/Ostrevane"));
        // The lock is set before the first points go in, so the envelope has it for every edit the
        // tests make.
        envelope.SetLock(&lock);
        Fill(envelope, {{0, 0.2}, {1, 0.8}});
    }
    void TearDown() override
    {
        // The window goes while the envelope, the lock and the counters still exist, since these
        // members are destroyed only after TearDown. It also goes before the scratch drive is
        // taken down.
        w.reset();
        ScratchUserTest::TearDown();
    }
    /// A double click in the editor at a fraction of its plot (inserts or deletes a point).
    void DoubleClickPlot(YControl& window, YGraphEditor& editor, double fx, double fy)
    {
        // The plot's rectangle is relative to the editor, so the editor's position in the window
        // is added to reach the client pixels the mouse message needs.
        const YRect& plot = editor.GetGraphRect();
        const int32_t x = editor.GetWindowX() + plot.left + int32_t(std::lround(fx * (plot.right - plot.left)));
        // Rows grow downwards while fy grows upwards, so the height is taken off the bottom. With
        // a plot from row 10 to row 210, fy = 0.9 gives 210 - 180 = row 30.
        const int32_t y = editor.GetWindowY() + plot.bottom - int32_t(std::lround(fy * (plot.bottom - plot.top)));
        w->desktop.Mouse(window, W::WM_LBUTTONDBLCLK, x, y);
        w->desktop.Mouse(window, W::WM_LBUTTONUP, x, y);
        w->Wait(1000);
    }
    // Runs the button's click event directly instead of sending mouse messages, so the bar's
    // layout plays no part. A failed ASSERT leaves only this helper, and the calling test goes on.
    static void ClickBar(YPresetBar& bar, YControl& window, const char* name)
    {
        YToolbarButton* button = bar.FindButton(name);
        ASSERT_NE(button, nullptr) << name;
        YControlEvent event;
        YControlEventArgs args;
        args.control = &window;
        args.event = &event;
        button->clickEvent.ExecuteImmediately(args);
        YHeadlessDesktop::Pump();
    }

    // The shared body of the Cancel and Ok tests. It returns void because ASSERT_EQ can only be
    // used in such a function.
    void EditInTheWindowThenClick(bool cancel);

    std::unique_ptr<YStandardWindow> w;
    // Declared before the envelope that is given its address, so it is destroyed after it.
    YReadWriteLock lock;
    YEnvelope envelope;
    YEventCounter changes;
};

} // namespace

TEST_F(YEnvelopeEditorTest, AnEditorWithoutEnvelopeIsDisabledUntilOneIsAttached)
{
    auto* editor = new YEnvelopeEditor(&w->window, YString("Env"), nullptr, YString(), 0, 1);
    EXPECT_FALSE(editor->IsEnabled());
    EXPECT_TRUE(editor->GetGraph().OwnsEnvelope());
    // Kept to show that attaching null to an editor already on its own envelope does not replace
    // that envelope with a new one.
    YEnvelope* own = editor->GetGraph().GetEnvelope();
    editor->AttachEnvelope(nullptr);
    EXPECT_EQ(editor->GetGraph().GetEnvelope(), own) << "no envelope again changes nothing";

    editor->AttachEnvelope(&envelope);
    EXPECT_TRUE(editor->IsEnabled());
    EXPECT_EQ(editor->GetGraph().GetEnvelope(), &envelope);
    EXPECT_FALSE(editor->GetGraph().OwnsEnvelope());
    // Taking the lent envelope away puts the editor back on one of its own and disables it again.
    editor->AttachEnvelope(nullptr);
    EXPECT_FALSE(editor->IsEnabled());
    EXPECT_TRUE(editor->GetGraph().OwnsEnvelope());
    EXPECT_EQ(envelope.PointCount(), 2) << "the lent envelope is left alone";
}

TEST_F(YEnvelopeEditorTest, EditsOfTheEnvelopeRunTheControlsChangeEvent)
{
    auto* editor = new YEnvelopeEditor(&w->window, YString("Env"), &envelope, YString("Shape"), 100, 1);
    editor->GetEvent(YControl::kChange).AddListener(&changes, &YEventCounter::On);
    YStandardWindow::Place(*editor, 0, 0, 440, 320);
    w->Open(440, 320);
    editor->Relayout();
    EXPECT_EQ(editor->GetCaptionText(), YString("Shape"));
    // The 100 given to the constructor arrives at the graph editor inside.
    EXPECT_EQ(editor->GetEditor().GetMinimalClientWidth(), 100);

    // The line from 0.2 to 0.8 passes through 0.5 here, so a click at 0.9 is well away from it and
    // from both points, and inserts a third.
    DoubleClickPlot(w->window, editor->GetEditor(), 0.5, 0.9);
    ASSERT_EQ(envelope.PointCount(), 3);
    EXPECT_GE(changes.count, 1);
    const int32_t seen = changes.count;
    // Aims at the stored position, because rounding to a pixel may have put the point slightly off
    // 0.5 and 0.9. Its coordinates serve as plot fractions because the envelope runs from 0 to 1
    // both ways.
    DoubleClickPlot(w->window, editor->GetEditor(), envelope.Point(1).x, envelope.Point(1).y);
    EXPECT_EQ(envelope.PointCount(), 2);
    EXPECT_GT(changes.count, seen);
}

TEST_F(YEnvelopeEditorTest, PresetsSaveLoadAndStepThroughTheBar)
{
    auto* editor = new YEnvelopeEditor(&w->window, YString("Env"), &envelope, YString(), 0, 1);
    w->Open(440, 320);
    YPresetManager& presets = editor->GetPresetManager();
    EXPECT_EQ(presets.GetType(), YString("yenvelope"));
    EXPECT_EQ(presets.GetOwner(), &editor->GetGraph());

    // Two presets of the current shapes, with their ranges written beside the envelope.
    Fill(envelope, {{0, 0.1}, {0.5, 0.9}, {1, 0.1}});
    ASSERT_TRUE(presets.AddPreset(YString("Peak")));
    Fill(envelope, {{0, 1}, {0.25, 0.5}, {0.75, 0.5}, {1, 0}});
    ASSERT_TRUE(presets.AddPreset(YString("Fall")));
    YXMLNode& first = presets.GetPresetByIndex(0);
    YXMLNode expanded;
    // The ranges are read from an expanded copy, not from the node the manager holds.
    YPresetManager::ExpandPreset(first, expanded);
    // Each HasAttribute selects what the GetAttribute after it reads, so the two must stay
    // together.
    ASSERT_TRUE(expanded.HasAttribute(YXMLAttributeKey::FromLiteral("maxx")));
    EXPECT_DOUBLE_EQ(expanded.GetAttribute().GetDouble(), 1.0);
    ASSERT_TRUE(expanded.HasAttribute(YXMLAttributeKey::FromLiteral("miny")));
    EXPECT_DOUBLE_EQ(expanded.GetAttribute().GetDouble(), 0.0);

    EnvelopeCounter shapes;
    envelope.OnChange.AddListener(&shapes, &EnvelopeCounter::On);
    // A shape unlike both presets, so the first Next has to load something to pass. It brings
    // Peak, the first preset, although Fall was added last.
    Fill(envelope, {{0, 0}, {1, 1}});
    ClickBar(editor->GetPresetBar(), w->window, "Next");
    EXPECT_EQ(Read(envelope), (Points{{0, 0.1}, {0.5, 0.9}, {1, 0.1}}));
    EXPECT_EQ(shapes.count, 1) << "a loaded preset is announced";
    ClickBar(editor->GetPresetBar(), w->window, "Next");
    EXPECT_EQ(Read(envelope), (Points{{0, 1}, {0.25, 0.5}, {0.75, 0.5}, {1, 0}}));
    ClickBar(editor->GetPresetBar(), w->window, "Previous");
    EXPECT_EQ(Read(envelope), (Points{{0, 0.1}, {0.5, 0.9}, {1, 0.1}}));
}

TEST_F(YEnvelopeEditorTest, APresetsPictureIsAFaintFrameWithTheCurveOverIt)
{
    auto* editor = new YEnvelopeEditor(&w->window, YString("Env"), &envelope, YString(), 0, 1);
    w->Open(440, 320);
    YXMLNode preset;
    Fill(envelope, {{0, 0}, {1, 1}});
    editor->GetGraph().SavePreset(preset, YString("Rise"), YString());
    // The envelope is now flat while the preset holds the diagonal, so a picture drawn from the
    // wrong one would show its curve near row 24 everywhere.
    Fill(envelope, {{0, 0.5}, {1, 0.5}});

    const YSharedCaption caption = editor->GetGraph().GetPresetPicture(preset, editor->GetEditor());
    ASSERT_TRUE((caption->GetContentFlags() & YCaption::kImage) != 0);
    const YBitmap* picture = caption->GetBitmap();
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->GetWidth(), 48);
    ASSERT_EQ(picture->GetHeight(), 48);
    const YColor k = editor->GetEditor().GetStyleColor(4);
    // About an eighth of the style colour's alpha: 255 gives 256 >> 3 = 32.
    const uint32_t frameAlpha = ((k.Alpha() + 1u) >> 3) & 63u;
    auto at = [&](int32_t x, int32_t y) { return picture->GetPixels()[y * 48 + x]; };
    EXPECT_EQ(at(0, 20).Alpha(), frameAlpha);
    EXPECT_EQ(at(47, 20).Alpha(), frameAlpha);
    EXPECT_EQ(at(20, 0).Alpha(), frameAlpha);
    // The rising diagonal of the preset (not the current flat line): column 1 low, column 46 high.
    auto rows = [&](int32_t x) {
        // Collects the rows painted more strongly than the frame, from the top down. Rows 0 and 47
        // belong to the frame and are skipped.
        std::vector<int32_t> found;
        for (int32_t y = 1; y < 47; ++y)
            if (at(x, y).Alpha() > frameAlpha)
                found.push_back(y);
        return found;
    };
    ASSERT_FALSE(rows(2).empty());
    ASSERT_FALSE(rows(45).empty());
    // Row 0 is the top, so even the highest curve pixel on the left must lie near the bottom, and
    // even the lowest one on the right near the top.
    EXPECT_GT(rows(2).front(), 40);
    EXPECT_LT(rows(45).back(), 8);
    // The diagonal crosses column 10 at about row 37, so this pixel belongs to neither curve nor
    // frame.
    EXPECT_EQ(at(10, 10).Alpha(), 0) << "transparent inside";
    EXPECT_EQ(Read(envelope), (Points{{0, 0.5}, {1, 0.5}})) << "a preview leaves the envelope";
    SaveTestPng(*picture, "envelope-preset-picture");
}

// Edits in the window, then Cancel or Ok clicked.
void YEnvelopeEditorTest::EditInTheWindowThenClick(bool cancel)
{
    // Set before the window is built and cleared after the edits, so that Cancel has a setting to
    // bring back as well as points.
    envelope.m_drawingMode = true;
    YEnvelopeEditorWindow window(&w->window, YString("EnvelopeEditor"), YString("Custom shape"), envelope);
    YEventCounter windowChanges;
    window.GetEvent(YControl::kChange).AddListener(&windowChanges, &YEventCounter::On);
    window.ShareStyle(w->window);
    window.SetFlag(YControlFlag::AutoSaveState, false);
    window.OpenWindow();
    YHeadlessDesktop::Pump();
    EXPECT_GE(window.GetEditor().GetWidth(), 400);

    // The line stands at 0.38 and 0.62 at these two places, so both clicks fall far from it and
    // insert points: 2 + 2 = 4.
    DoubleClickPlot(window, window.GetEditor(), 0.3, 0.9);
    DoubleClickPlot(window, window.GetEditor(), 0.7, 0.1);
    ASSERT_EQ(envelope.PointCount(), 4) << ::testing::PrintToString(Read(envelope));
    envelope.m_drawingMode = false;
    // Taken after the edits, so that what the button itself adds can be told apart: one more
    // change for Cancel, which alters the envelope again, and none for Ok.
    const int32_t edits = windowChanges.count;
    EXPECT_GE(edits, 2);

    YButton& button = cancel ? window.GetCancelButton() : window.GetOkButton();
    const int32_t x = button.GetWindowX() + button.GetWidth() / 2, y = button.GetWindowY() + button.GetHeight() / 2;
    w->desktop.Mouse(window, W::WM_LBUTTONDOWN, x, y);
    w->desktop.Mouse(window, W::WM_LBUTTONUP, x, y);
    YHeadlessDesktop::Pump();
    if (cancel)
    {
        EXPECT_EQ(Read(envelope), (Points{{0, 0.2}, {1, 0.8}}));
        EXPECT_TRUE(envelope.m_drawingMode) << "the settings come back too";
        EXPECT_EQ(windowChanges.count, edits + 1);
    }
    else
    {
        EXPECT_EQ(envelope.PointCount(), 4);
        EXPECT_FALSE(envelope.m_drawingMode);
        EXPECT_EQ(windowChanges.count, edits);
    }
}

TEST_F(YEnvelopeEditorTest, TheWindowsCancelRestoresTheEnvelopeAndRunsTheChangeEvent)
{
    EditInTheWindowThenClick(true);
}

TEST_F(YEnvelopeEditorTest, TheWindowsOkKeepsTheEdits)
{
    EditInTheWindowThenClick(false);
}

// A manual run over the envelope editor window: the graph editor writes its envelope graph's
// menu as a sub-window a heading level below its own, pictured but never run, then runs its
// help-screens event once. Without the manual-entry flag the editor has no entry of its own but
// still writes the menu; a run of mode 2 writes no menu.
TEST_F(YEnvelopeEditorTest, AManualRunWritesTheGraphsMenuBelowItsEditor)
{
    YEnvelopeEditorWindow window(&w->window, YString("EnvelopeEditor"), YString("Custom shape"), envelope);
    window.ShareStyle(w->window);
    window.SetFlag(YControlFlag::AutoSaveState, false);
    window.OpenWindow();
    YHeadlessDesktop::Pump();
    // A modal window would ask this responder for its result, so a call means that the manual ran
    // one. The returned 2 only satisfies the signature.
    YModalResponder::Set([](YControl&) -> int32_t {
        ADD_FAILURE() << "the manual runs no window";
        return 2;
    });
    // Notes the depth while the event runs, because the manual is back at depth 1 by the time the
    // test can look.
    struct HelpScreens : YEventListener
    {
        int32_t count = 0, depth = 0;
        YHelpManual* manual = nullptr;
        void On(YManualEventArgs& args)
        {
            ++count;
            depth = args.manual->GetDepth();
            manual = args.manual;
        }
    } seen;
    YGraphEditor& editor = window.GetEditor();
    editor.helpScreensEvent.AddListener(&seen, &HelpScreens::On);

    const struct
    {
        int32_t mode;
        bool editorEntry;
    } cases[] = {{1, true}, {1, false}, {2, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", editor entry " << c.editorEntry);
        editor.SetFlag(YControlFlag::WriteAsChild, c.editorEntry);
        seen.count = seen.depth = 0;
        seen.manual = nullptr;
        YMemoryStream out;
        {
            // The mode is static, so the old value is put back for later tests. It is set before
            // the manual is constructed, and the inner block destroys the manual before its stream
            // is read.
            const int32_t previous = std::exchange(YHelpManual::RunMode, c.mode);
            YHelpManual manual(out, YString("C:/manual/images"));
            YHelpManual::WriteSubWindow(window, manual, YString("#"), 0, false);
            YHelpManual::RunMode = previous;
            // In mode 2 the event never runs, and seen.manual stays null.
            if (c.mode != 2)
            {
                EXPECT_EQ(seen.manual, &manual);
                EXPECT_EQ(manual.GetDepth(), 1) << "the level deeper is undone";
            }
        }
        const std::string html(reinterpret_cast<const char*>(out.GetData()), static_cast<size_t>(out.GetSize()));
        const size_t editorText = html.find("images/EnvelopeEditor_EnvelopeEditorGraph");
        EXPECT_EQ(editorText != std::string::npos, c.editorEntry);
        // The closing tag in the search text limits the match to a heading, whatever its level,
        // and passes over the same words elsewhere.
        const size_t menu = html.find("Envelope graph menu</h");
        if (c.mode == 2)
        {
            EXPECT_EQ(menu, std::string::npos);
            EXPECT_EQ(seen.count, 0);
            continue;
        }
        EXPECT_EQ(seen.count, 1);
        ASSERT_NE(menu, std::string::npos) << html;
        EXPECT_EQ(html.find("Envelope graph menu</h", menu + 1), std::string::npos) << "written once";
        if (c.editorEntry)
        {
            EXPECT_LT(editorText, menu);
        }
        // Heading levels stop at 5: a depth of 2 gives h3, while a depth of 5 still gives h5.
        const std::string level = std::to_string(std::min(seen.depth + 1, 5));
        EXPECT_NE(html.find("<h" + level + ">Envelope graph menu</h" + level + ">"), std::string::npos)
            << "one level below " << seen.depth << html;
        // The menu's picture, cut from its own painted window.
        const std::string main = "class=\"mainscreenshot\"  src=\"images/";
        // Searches back from the heading to the start of the sub-window around it, then forward to
        // the first main picture, so the editor's own picture is not taken by mistake. A search
        // that finds nothing ends in npos and fails the next check.
        const size_t at = html.find(main, html.rfind("<div class=\"subwindow\">", menu));
        ASSERT_NE(at, std::string::npos) << html;
        // The file name runs from the end of the prefix to the next quote.
        const std::string file = html.substr(at + main.size(), html.find('"', at + main.size()) - at - main.size());
        YBitmap picture;
        // The folder is the one the manual was constructed with, so loading also shows that the
        // picture named in the HTML was written there.
        picture.LoadPNGFile(YString(("C:/manual/images/" + file).c_str()));
        EXPECT_GT(picture.GetWidth(), 200);
        EXPECT_GT(picture.GetHeight(), 200);
        if (c.editorEntry)
            SaveTestPng(picture, "envelope-editor-manual-menu");
    }
    // The responder is shared by the whole process, and one left in place would fail later tests
    // that do run a modal window.
    YModalResponder::Set(nullptr);
}
