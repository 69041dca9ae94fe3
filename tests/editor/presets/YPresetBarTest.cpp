/*
 * Drives preset buttons and the preset menu, then checks the owner's settings, the button caption
 * and the file on disk. The fixture gives each preset a gain equal to its number, so
 * m_owner.m_gain tells which preset was applied last, while Shown() tells which one counts as
 * current. Clicks go straight into a button's click event or, for an editor's own buttons, through
 * injected input. The menu takes its answer from a PresetScript, which has to be queued before
 * ShowPresetMenu runs. Failures come from a manager without a preset type, a damaged preset and a
 * file size limit.
 */
#include "editor/presets/YPresetBar.h"

#include "editor/presets/YPresetMenuButton.h"
#include "tests/editor/presets/PresetWindowTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/resource.h>

// The preset bar of an editor's tool bar and its preset menu, over a manager of the test type.

namespace
{

class YPresetBarTest : public PresetWindowTest
{
protected:
    void SetUp() override
    {
        PresetWindowTest::SetUp();
        // P1 loads gain 1, P2 gain 2 and P3 gain 3. P4 sits one folder down, which separates
        // stepping, which reaches subfolders, from the menu, which lists the root's presets.
        for (int32_t i = 1; i <= 3; ++i)
            AddTestPreset(Root(), std::string("P").append(std::to_string(i)).c_str(), i);
        AddTestPreset(*Folder(Root(), "F"), "P4", 4);
        SaveDocument();
        // The bar starts over a document that is already saved. A test then calls the Create or
        // Connect methods for the buttons it needs.
        bar = std::make_unique<YPresetBar>(m_manager);
    }
    void TearDown() override
    {
        // The bar is still alive while the base tears down. As a member of the derived class it is
        // destroyed with the fixture object, before the base's own members.
        PresetWindowTest::TearDown();
    }
    // Runs the click event directly, without mouse input. A missing button ends just this helper,
    // because ASSERT_NE returns from the function it stands in; the calling test goes on.
    void Click(const char* name, bool ctrl = false)
    {
        YToolbarButton* button = bar->FindButton(name);
        ASSERT_NE(button, nullptr) << name;
        YControlEvent event;
        event.modifiers = ctrl ? YControlEvent::kControl : 0;
        YControlEventArgs args;
        args.control = &w.window;
        args.event = &event;
        // The handler gets pointers to locals, valid for the length of this call. Pump then
        // processes what the click left queued, so the caller sees the finished state.
        button->clickEvent.ExecuteImmediately(args);
        YHeadlessDesktop::Pump();
    }
    std::string Shown() const { return Utf8(bar->GetPresetsButton()->caption.GetText()); }

    std::unique_ptr<YPresetBar> bar;
};

} // namespace

TEST_F(YPresetBarTest, TheBarsButtonsStepPickAndOpenTheWindow)
{
    bar->CreatePresetBar(w.window, 1, false, true, true);
    bar->CreateClipboardButtons(w.window);
    bar->CreateRandomButton(w.window, true, true);
    w.Open(400, 200);
    // The window lists the buttons in their order; Save and Create are maintenance buttons.
    std::vector<std::string> names;
    for (int32_t i = 0; i < w.window.GetListenerCount(); ++i)
        if (auto* button = dynamic_cast<YToolbarButton*>(w.window.GetListener(i)))
            names.push_back(Utf8(button->name) + ":" + std::to_string(button->order));
    // Two buttons are called Random and differ by their order number: 59 behind Next and 66 behind
    // Paste. Copy and Paste share 65 and must still appear in this sequence.
    EXPECT_EQ(names, (std::vector<std::string>{"Presets:56", "Previous:57", "Next:58", "Random:59", "Copy:65",
                                               "Paste:65", "Random:66"}));
    EXPECT_EQ(Shown(), "Presets") << "no current preset yet";

    Click("Next");
    EXPECT_EQ(m_owner.m_gain, 1);
    EXPECT_EQ(Shown(), "P1");
    Click("Previous");
    EXPECT_EQ(m_owner.m_gain, 4) << "wraps to the folder's preset";
    EXPECT_EQ(Shown(), "P4");

    // A click opens the window, a second one closes it; Ctrl loads a random preset instead.
    Click("Presets");
    ASSERT_NE(YPresetManagementWindow::Find(m_manager), nullptr);
    Click("Presets");
    EXPECT_EQ(YPresetManagementWindow::Find(m_manager), nullptr);
    // The random pick can be any preset, so the load counter is compared rather than the gain.
    const int32_t loads = m_owner.m_loads;
    Click("Presets", true);
    EXPECT_EQ(m_owner.m_loads, loads + 1);
    EXPECT_EQ(YPresetManagementWindow::Find(m_manager), nullptr);
    // The arrows close an open window.
    Click("Presets");
    ASSERT_NE(YPresetManagementWindow::Find(m_manager), nullptr);
    Click("Next");
    EXPECT_EQ(YPresetManagementWindow::Find(m_manager), nullptr);

    // Copy and Paste carry the settings through the clipboard.
    Click("Next");
    // The current preset depends on the random pick above, so its gain is read here, not assumed.
    // The 99 set below belongs to no preset: a Paste without effect would leave it standing.
    const int32_t gain = m_owner.m_gain;
    Click("Copy");
    m_owner.m_gain = 99;
    Click("Paste");
    EXPECT_EQ(m_owner.m_gain, gain);
}

TEST_F(YPresetBarTest, TheMenuListsTheRootsPresetsAndAppliesWithoutChangingTheCurrentOne)
{
    bar->CreatePresetBar(w.window, 1, true, false, false);
    w.Open(400, 200);
    {
        PresetScript script;
        // The number is the entry's index in the menu, counted from 0: P1 to P3 are 0 to 2, Add is
        // 3, Presets 4 and Edit 5. Index 1 therefore applies P2, whose gain is 2.
        script.Then("", 1);
        EXPECT_EQ(bar->ShowPresetMenu(w.window, true), 0);
        EXPECT_EQ(script.asked, (std::vector<std::string>{"menu: P1,P2,P3,Add,Presets,Edit"}));
        EXPECT_EQ(m_owner.m_gain, 2);
        EXPECT_EQ(Shown(), "Presets") << "the current preset stays";
    }
    {
        PresetScript script;
        script.Then("", 4);
        EXPECT_EQ(bar->ShowPresetMenu(w.window, false), 1) << "Presets opens the window";
        script.Then("", 5);
        EXPECT_EQ(bar->ShowPresetMenu(w.window, true), 255) << "Edit opens the editor";
        // Index -1 picks no entry. The result is 0, the same as after choosing a preset or Add.
        script.Then("", -1);
        EXPECT_EQ(bar->ShowPresetMenu(w.window, true), 0);
        // "Add" asks the owner for a preset of the current settings.
        m_owner.m_gain = 7;
        script.Then("", 3);
        EXPECT_EQ(bar->ShowPresetMenu(w.window, false), 0);
        YXMLNode file;
        ReadFile(file);
        // Four presets from the fixture, P4 in its folder included, plus the added one, read back
        // from disk.
        EXPECT_EQ(file.CountSubItemsRecursive(YString("preset").Ref()), 5);
    }
    // Only the first 100 presets of the root are listed.
    for (int32_t i = 0; i < 150; ++i)
        AddTestPreset(Root(), "More", i);
    SaveDocument();
    PresetScript script;
    script.Then("", -1);
    bar->ShowPresetMenu(w.window, false);
    ASSERT_EQ(script.asked.size(), 1u);
    // 101 commas separate 102 entries: the 100 listed presets and two more entries behind them.
    EXPECT_EQ(std::count(script.asked[0].begin(), script.asked[0].end(), ','), 101);
}

TEST_F(YPresetBarTest, AnInactiveOrDestroyedManagerLeavesTheButtonsDoingNothing)
{
    // Held by pointer so that it can be destroyed further down while the bar made over it lives
    // on.
    auto manager = std::make_unique<YPresetManager>();
    YPresetBar lone(*manager);
    lone.CreatePresetBar(w.window, 0, false, true, true);
    w.Open(400, 200);
    EXPECT_EQ(lone.GetPresetsButton()->caption.GetText(), YString()) << "the icon alone";
    EXPECT_EQ(lone.GetPresetsButton()->flags & YToolbarButton::kEnabled, 0);
    YControlEventArgs args;
    lone.GetPresetsButton()->clickEvent.ExecuteImmediately(args);
    EXPECT_EQ(YPresetManagementWindow::Find(*manager), nullptr);
    manager.reset();
    // The bar was built on a reference to the manager that has just been destroyed, so both calls
    // must notice that it is gone before using it. The four buttons stay in place.
    lone.UpdateDisplay();
    lone.GetButton(1).clickEvent.ExecuteImmediately(args);
    EXPECT_EQ(lone.GetButtonCount(), 4);
}

TEST_F(YPresetBarTest, AnEditorsOwnButtonsActAsTheBarsPresetsAndRandomButtons)
{
    // Two plain buttons of an editor's panel, clicked by injected input.
    auto* presets = new YButton(&w.window, YString("Presets"), MakeSharedCaption("Presets", 24));
    auto* randomize = new YButton(&w.window, YString("Randomize"), MakeSharedCaption("Randomize", 24));
    // Presets spans x 10 to 90 and Randomize 100 to 180, both from y 10 to 34. The clicks at x 50
    // and x 140 with y 20 land inside them.
    YStandardWindow::Place(*presets, 10, 10, 80, 24);
    YStandardWindow::Place(*randomize, 100, 10, 80, 24);
    bar->ConnectPresetsButton(*presets);
    bar->ConnectRandomizeButton(*randomize);
    int32_t randomized = 0;
    struct Counter : YEventListener
    {
        int32_t* count;
        void On(YPresetEventArgs&) { ++*count; }
    } counter;
    counter.count = &randomized;
    m_manager.OnRandomized.AddListener(&counter, &Counter::On);
    w.Open(400, 200);
    const auto click = [&](int32_t x, bool ctrl) {
        // Time passes before each click, which keeps two clicks on the same spot apart.
        w.Wait(1000);
        YStandardWindow::Hold(YStandardWindow::kControlKey, ctrl);
        w.Click(x, 20);
        YStandardWindow::Hold(YStandardWindow::kControlKey, false);
        YHeadlessDesktop::Pump();
    };

    click(50, false);
    EXPECT_NE(YPresetManagementWindow::Find(m_manager), nullptr) << "a click opens the window";
    click(50, false);
    EXPECT_EQ(YPresetManagementWindow::Find(m_manager), nullptr) << "a second one closes it";
    const int32_t loads = m_owner.m_loads;
    click(50, true);
    EXPECT_EQ(m_owner.m_loads, loads + 1) << "Ctrl loads a random preset";
    EXPECT_EQ(YPresetManagementWindow::Find(m_manager), nullptr);
    click(140, false);
    EXPECT_EQ(randomized, 1) << "the randomize button mixes new settings";

    // The same handlers answer whether they did anything; an inactive manager does nothing.
    YControlEventArgs args;
    args.control = presets;
    // The Ctrl click left the window closed, so this direct call has something to do: it opens the
    // window and reports true.
    EXPECT_TRUE(bar->OnPresetsButton(args));
    YPresetManagementWindow::Close(m_manager);
    YPresetManager idle;
    YPresetBar idleBar(idle);
    EXPECT_FALSE(idleBar.OnPresetsButton(args));
    EXPECT_EQ(YPresetManagementWindow::Find(idle), nullptr);
}

// The Presets button knows its bar and, as the bar lets it go, runs its closing event once: by
// then the window lists it no more.
TEST_F(YPresetBarTest, ThePresetsButtonRunsItsClosingEventAsTheBarGoes)
{
    bar->CreatePresetBar(w.window, 1, true, false, true);
    w.Open(400, 200);
    auto* presets = dynamic_cast<YPresetMenuButton*>(bar->GetPresetsButton());
    ASSERT_NE(presets, nullptr);
    EXPECT_EQ(presets->bar, bar.get());
    struct Closing : YEventListener
    {
        YControl& window;
        // listedAtClose starts at -1 so that an event that never ran differs from one that ran and
        // found no menu button, which gives 0.
        int32_t count = 0, listedAtClose = -1;
        explicit Closing(YControl& w) : window(w) {}
        void On(YControlEventArgs& args)
        {
            ++count;
            EXPECT_EQ(args.control, nullptr) << "an empty argument";
            listedAtClose = 0;
            for (int32_t i = 0; i < window.GetListenerCount(); ++i)
                if (dynamic_cast<YPresetMenuButton*>(window.GetListener(i)) != nullptr)
                    ++listedAtClose;
        }
    } closing(w.window);
    presets->closingEvent.AddListener(&closing, &Closing::On);
    Click("Next");
    EXPECT_EQ(closing.count, 0);
    // Nothing is read through the presets pointer after this line. The results lie in closing,
    // which outlives the bar.
    bar.reset();
    EXPECT_EQ(closing.count, 1);
    EXPECT_EQ(closing.listedAtClose, 0);
}

TEST_F(YPresetBarTest, ADamagedPresetShowsItsErrorOnceAndNextGoesOnPastIt)
{
    // A packed preset whose value decodes to no settings, between P3 and the folder's P4.
    YXMLNode* broken = new YXMLNode(&Root(), YString("preset"));
    broken->SetAttribute(YHashedName::FromLiteral("name"), YVariant(YString("Broken")));
    broken->SetAttribute(YHashedName::FromLiteral("compressed"), YVariant(1));
    broken->Value() = YVariant(YString("$not a packed preset"));
    SaveDocument();
    bar->CreatePresetBar(w.window, 1, false, true, true);
    w.Open(400, 200);
    PresetScript script;
    for (int32_t i = 0; i < 3; ++i)
        Click("Next");
    EXPECT_EQ(Shown(), "P3");
    EXPECT_TRUE(script.asked.empty());

    Click("Next");
    EXPECT_EQ(script.asked, (std::vector<std::string>{"message: Error"})) << "the damaged preset is reported";
    EXPECT_EQ(Shown(), "Broken") << "and is the current one";
    EXPECT_EQ(m_owner.m_gain, 3) << "the settings stay";

    Click("Next");
    EXPECT_EQ(script.asked.size(), 1u) << "no second report";
    EXPECT_EQ(Shown(), "P4");
    EXPECT_EQ(m_owner.m_gain, 4);
    Click("Previous");
    Click("Previous");
    EXPECT_EQ(Shown(), "P3") << "backwards past it too";
    EXPECT_EQ(m_owner.m_gain, 3);
}

namespace
{

/// While it lives, no file of this process can grow past one byte, as on a full disk: every
/// write of a new file fails.
class FullDisk
{
public:
    FullDisk()
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // Ignored before the limit drops, since the default action of SIGXFSZ ends the process.
        m_signal = std::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead
        rlimit tiny = m_saved;
        // Just the soft limit is lowered. The hard limit keeps its value, so the destructor may
        // raise the soft one again without privileges. A 100-byte write at offset 0 stores one
        // byte, and the next write fails.
        tiny.rlim_cur = 1;
        setrlimit(RLIMIT_FSIZE, &tiny);
    }
    ~FullDisk()
    {
        // The limit goes back first, so no write can raise the signal under the restored handler
        // because of the tiny limit.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_signal);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit m_saved{};
    void (*m_signal)(int) = SIG_DFL;
};

} // namespace

TEST_F(YPresetBarTest, APresetThatCouldNotBeSavedIsNotWrittenByTheNextSave)
{
    bar->CreatePresetBar(w.window, 1, true, false, false);
    w.Open(400, 200);
    PresetScript script;
    m_owner.m_gain = 7;
    {
        // The limit ends with this block; the second Add below can write again.
        FullDisk full;
        script.Then("", 3); // "Add"
        EXPECT_THROW(bar->ShowPresetMenu(w.window, false), YException);
    }
    EXPECT_EQ(Root().CountSubItemsRecursive(YString("preset").Ref()), 4) << "taken out of the document again";
    // The next save writes what the file had and the preset added now, not the lost one.
    m_owner.m_gain = 8;
    script.Then("", 3);
    bar->ShowPresetMenu(w.window, false);
    YXMLNode file;
    ReadFile(file);
    // Four old presets and the one with gain 8. Had the failed one stayed in the document, the
    // count would be 6.
    EXPECT_EQ(file.CountSubItemsRecursive(YString("preset").Ref()), 5);
}
