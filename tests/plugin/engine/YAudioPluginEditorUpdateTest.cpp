/*
 * Checks what an idle update passes on to the editor's controls. Controls that write their
 * repaints and notifications into one shared log stand in for the main window and the analyzer
 * displays, so a test raises requests or sets up analyzers, runs IdleUpdate and compares the log's
 * entries, order included. Taking the log also empties it, which confines each expectation to what
 * happened since the last one.
 */
#include "plugin/YAudioPlugin.h"

#include "analyzers/YAnalyzerSection.h"
#include "analyzers/spectrum/YMBAnalyzer.h"
#include "analyzers/tuner/YTuner.h"
#include "tests/plugin/detail/YRecordingAdapter.h"
#include "tests/plugin/detail/YRecordingEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

/// A control that writes its repaints and notifications into a shared log.
class LoggingControl : public YRecordingEditor
{
public:
    LoggingControl(const char* name, std::vector<std::string>& log) : YRecordingEditor(name), m_log(log), m_tag(name) {}
    void Repaint() override { m_log.push_back("repaint " + m_tag); }
    void OnNotify() override { m_log.push_back("notify " + m_tag); }

private:
    std::vector<std::string>& m_log;
    std::string m_tag;
};

// Member order matters: the log is declared before the window because the window's constructor
// binds a reference to it, and it is destroyed after the window.
struct EditorRig
{
    EditorRig() : window("editor", log)
    {
        plugin = new YTestPlugin;
        adapter.AttachStereo(plugin);
        plugin->m_mainWindow = &window;
        plugin->SetEditorOpen(true);
    }
    // Runs before the members are destroyed, so the adapter is torn down while the plug-in no
    // longer points at the rig's window.
    ~EditorRig() { plugin->m_mainWindow = nullptr; }

    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

    std::vector<std::string> log;
    LoggingControl window;
    YRecordingAdapter adapter;
    YTestPlugin* plugin = nullptr;
};

} // namespace

TEST(YAudioPluginEditorUpdateTest, ARedrawAbsorbsAPendingNotification)
{
    EditorRig rig;
    rig.plugin->RequestEditorNotify();
    rig.plugin->RequestEditorRedraw();
    rig.plugin->IdleUpdate();
    EXPECT_EQ(rig.Take(), std::vector<std::string>{"repaint editor"});
    // A second update with no new request shows that the notification was dropped with the redraw,
    // not put off.
    rig.plugin->IdleUpdate();
    EXPECT_TRUE(rig.Take().empty()) << "requests run once";

    rig.plugin->RequestEditorNotify();
    rig.plugin->IdleUpdate();
    EXPECT_EQ(rig.Take(), std::vector<std::string>{"notify editor"});
}

TEST(YAudioPluginEditorUpdateTest, IdleUpdateWaitsForAnOpenEditor)
{
    EditorRig rig;
    // The two conditions fail one at a time: first a window with the editor closed, then an open
    // editor without a window. The single redraw request has to outlast both updates.
    rig.plugin->SetEditorOpen(false);
    rig.plugin->RequestEditorRedraw();
    rig.plugin->IdleUpdate();
    EXPECT_TRUE(rig.Take().empty());
    rig.plugin->m_mainWindow = nullptr;
    rig.plugin->SetEditorOpen(true);
    rig.plugin->IdleUpdate();
    EXPECT_TRUE(rig.Take().empty());
    // The request waits for the editor.
    rig.plugin->m_mainWindow = &rig.window;
    rig.plugin->IdleUpdate();
    EXPECT_EQ(rig.Take(), std::vector<std::string>{"repaint editor"});
}

TEST(YAudioPluginEditorUpdateTest, AnalyzerDisplaysRepaintWhileTheirAnalyzerRunsOrShows)
{
    EditorRig rig;
    YAnalyzerSection section;
    section.SetActive(true);
    rig.plugin->m_analyzerSection = &section;

    struct Slot
    {
        bool enabled;
        bool visible;
        const char* name;
    };
    // Either flag alone is enough for a repaint; only the slot with both false stays out of the
    // log.
    const Slot slots[] = {{true, false, "enabled"}, {false, true, "visible"}, {false, false, "off"}};
    std::vector<std::unique_ptr<LoggingControl>> displays;
    for (int32_t i = 0; i < 3; ++i)
    {
        auto analyzer = std::make_unique<YMBAnalyzer>();
        analyzer->SetEnabled(slots[i].enabled);
        analyzer->SetVisible(slots[i].visible);
        displays.push_back(std::make_unique<LoggingControl>(slots[i].name, rig.log));
        // The analyzer gets a plain pointer; the displays vector keeps ownership.
        analyzer->Displays().Add(displays.back().get());
        section.SetAnalyzer(i, std::move(analyzer));
    }
    // No enabled or visible flag is set here, yet the tuner's display is expected to repaint.
    auto tuner = std::make_unique<YTuner>();
    displays.push_back(std::make_unique<LoggingControl>("tuner", rig.log));
    tuner->Displays().Add(displays.back().get());
    section.SetTuner(5, std::move(tuner));

    rig.plugin->IdleUpdate();
    EXPECT_EQ(rig.Take(), (std::vector<std::string>{"repaint enabled", "repaint visible", "repaint tuner"}));

    // An inactive section silences every display, whatever its analyzer's flags.
    section.SetActive(false);
    rig.plugin->IdleUpdate();
    EXPECT_TRUE(rig.Take().empty());
    // The section is a local that is destroyed before the rig, so the plug-in must let go of it
    // first.
    rig.plugin->m_analyzerSection = nullptr;
}
