/*
 * Presses folder and step buttons by pointer input and checks the disk, the selected row, the
 * dialogs and the events that follow. A test builds its control in the shared window, then creates
 * a Dialogs object holding the answers for the dialogs the next click opens; it must exist before
 * that click, as the click returns only after the dialogs are closed. What the user was shown is
 * read from the same object before its scope ends.
 */
#include "editor/files/YDirectoryTree.h"
#include "editor/files/YDirectoryWindow.h"
#include "editor/files/YFileSelector.h"
#include "editor/files/YPathControl.h"

#include "foundation/core/YGlobalRandom.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/menus/YMenu.h"
#include "gui/menus/YMenuItem.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEdit.h"
#include "gui/windows/YWin32WindowSystem.h"
#include "gui/windows/YWindows.h"
#include "runtime/files/YFile.h"
#include "tests/gui/dialogs/detail/YScriptedDialogs.h"
#include "tests/gui/standard/detail/YStandardWindow.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

// The folder buttons of the directory tree, the folder window and the path field, and the step
// buttons of the file selector, pressed by injected clicks over a scratch drive whose user "ana"
// lives in C:/home/ana; dialogs are answered by a scripted user.

namespace
{

using W = YStandardWindow;
using Dialogs = YScriptedDialogs;
using Answer = YScriptedDialogs::Answer;
namespace fs = std::filesystem;

/// The style metric of the gap between the controls of a layout line.
constexpr int32_t kMetricDefLayoutSpace = 4;

struct Counter : YEventListener
{
    int32_t count = 0;
    void OnControl(YControlEventArgs&) { ++count; }
};

class YFolderButtonsTest : public ScratchUserTest
{
protected:
    void SetUp() override
    {
        ScratchUserTest::SetUp();
        w.style.SetMetric(kMetricDefLayoutSpace, 2);
        // lib is the folder worked on, with a hidden branch and a link in it. outside lies beside
        // it as the link's target, and home/ana/Documents must survive each deletion.
        for (const char* folder : {"lib/a/b", "lib/.cache/deep", "lib/linked", "outside/inner", "home/ana/Documents"})
            fs::create_directories(Native(folder));
        WriteFile("lib/keep.txt", "x");
        WriteFile("lib/a/b/sample.wav", "x");
        WriteFile("outside/precious.txt", "kept");
        // A removal that went through this link would empty outside, which the delete test would
        // notice by precious.txt.
        fs::create_directory_symlink(Native("outside"), Native("lib/linked/out"));
        // The scripted user acts in a modal window while its loop waits; menus ask after theirs.
        AnswerModalLoopsButMenus();
    }
    void TearDown() override
    {
        // The hook is set through a static function and is not tied to this fixture, so it is
        // cleared here to keep it from reaching the next test.
        YHeadlessWindows::SetIdleHook(nullptr);
        ScratchUserTest::TearDown();
    }

    YDirectoryTree& BuildTree(const char* root)
    {
        tree = new YDirectoryTree(&w.window, YString("tree"), YString(root), false);
        // The buttons are added before the size is computed and the tree is placed, so that they
        // get their share of the layout; ClickChild needs them to have a width.
        tree->AddToolButtons(nullptr);
        tree->ComputeMinimalSize();
        W::Place(*tree, 10, 10, 400, 300);
        w.Open(440, 340);
        YHeadlessDesktop::Pump();
        return *tree;
    }
    // Looks at direct children and returns the first match, or null, which some tests use to prove
    // that a button is absent.
    static YControl* Child(YControl& parent, const char* id)
    {
        for (int32_t i = 0; i < parent.GetChildCount(); ++i)
            if (Utf8(parent.GetChild(i)->GetName()) == id)
                return parent.GetChild(i);
        return nullptr;
    }
    /// An injected click in the middle of a child control of parent.
    void ClickChild(YControl& parent, const char* id)
    {
        YControl* const control = Child(parent, id);
        ASSERT_NE(control, nullptr) << id;
        // A control without a width has no middle to click. A failed ASSERT leaves only this
        // helper; the calling test goes on.
        ASSERT_GT(control->GetWidth(), 0) << id << " is laid out";
        // Time passes between clicks, so that pressing one button twice, as with "Next", is not
        // taken for a double click.
        w.Wait(1000);
        w.Click(control->GetWindowX() + control->GetWidth() / 2, control->GetWindowY() + control->GetHeight() / 2);
        YHeadlessDesktop::Pump();
        // A second round gives messages posted during the first one their turn.
        YHeadlessDesktop::Pump();
    }
    std::string Selected() const
    {
        return tree->GetSelectedNode() != nullptr ? Utf8(tree->GetSelectedNode()->GetPath()) : "(none)";
    }
    std::string RootTitle() const { return Utf8(tree->GetItemCaption(*tree->GetRootNode()).GetText()); }
    // Asks for the entry itself without following a link, so a link whose target is gone still
    // counts as present.
    bool OnDisk(const char* name) const { return fs::exists(fs::symlink_status(Native(name))); }
    /// Presses a button of a modal window as a click on it does.
    static void Press(YButton& button)
    {
        YControlEventArgs args;
        args.control = &button;
        button.GetClickEvent().ExecuteImmediately(args);
        // The click handlers have run by now, while the window was still open. A button with the
        // value kModalNone leaves it open.
        if (button.modalValue != YButton::kModalNone)
            button.GetRoot()->CloseWithResult(button.modalValue);
    }

    W w;
    YDirectoryTree* tree = nullptr;
};

} // namespace

TEST_F(YFolderButtonsTest, CreateAndRenameKeepTypedNamesInTheirFolderAndNeverReplace)
{
    BuildTree("C:/lib");
    EXPECT_EQ(Child(*tree, "Home"), nullptr) << "a tree rooted at a folder has no quick access";
    // No selection: "Create" makes the folder under the root, trimmed, and selects it.
    {
        Dialogs user(std::vector<Answer>{{1, "  made  "}});
        ClickChild(*tree, "create");
        ASSERT_EQ(user.edits.size(), 1u);
        EXPECT_EQ(user.edits[0].first, "Enter new directory name");
    }
    EXPECT_TRUE(fs::is_directory(Native("lib/made")));
    EXPECT_EQ(Selected(), "C:/lib/made");

    // Typed names that would leave the folder, and a name already taken, are refused with a
    // message; nothing on the disk changes and the node keeps its name.
    struct Case
    {
        const char* button;
        const char* typed;
    };
    // "a" is refused because lib/a exists, and the two blanks because nothing is left after
    // trimming. The backslash counts as a separator just like the slash.
    for (const Case& c : {Case{"create", "../escape"}, Case{"create", "x/y"}, Case{"create", ".."},
                          Case{"rename", "../escape"}, Case{"rename", "sub\\inner"}, Case{"rename", "a"},
                          Case{"rename", "  "}})
    {
        SCOPED_TRACE(std::string(c.button) + " " + c.typed);
        tree->SelectFullPath(YString("C:/lib/made"), false);
        // The first answer types the name and accepts it, the second closes the error message.
        // Name prompts are recorded in edits and messages in shown, hence one entry there.
        Dialogs user(std::vector<Answer>{{1, c.typed}, {0}});
        ClickChild(*tree, c.button);
        ASSERT_EQ(user.shown.size(), 1u) << "an error shown";
        EXPECT_FALSE(OnDisk("escape"));
        EXPECT_FALSE(OnDisk("lib/escape"));
        EXPECT_TRUE(fs::is_directory(Native("lib/made")));
        EXPECT_TRUE(fs::is_directory(Native("lib/a/b")));
        EXPECT_EQ(Selected(), "C:/lib/made");
    }
    // An iterator equal to the default one is at its end, so the folder is empty; a "x/y" that was
    // partly carried out would have left an "x" here.
    EXPECT_EQ(fs::directory_iterator(Native("lib/made")), fs::directory_iterator()) << "nothing made inside";

    // A usable rename: the row keeps its place and takes the new name; Cancel changes nothing.
    {
        Dialogs user(std::vector<Answer>{{1, " done "}});
        ClickChild(*tree, "rename");
        ASSERT_EQ(user.edits.size(), 1u);
        // The pair is the prompt and the text the field starts with, which is the present name.
        EXPECT_EQ(user.edits[0], (std::pair<std::string, std::string>{"Rename directory \"made\" to", "made"}));
    }
    EXPECT_TRUE(fs::is_directory(Native("lib/done")));
    EXPECT_FALSE(OnDisk("lib/made"));
    EXPECT_EQ(Selected(), "C:/lib/done");
    {
        // Answer 2 is "Cancel"; the typed name "other" must then be ignored.
        Dialogs user(std::vector<Answer>{{2, "other"}});
        ClickChild(*tree, "rename");
    }
    EXPECT_TRUE(fs::is_directory(Native("lib/done")));
    w.Paint();
    // The drive is mapped to the real root just while the picture is saved. It must go back to the
    // scratch folder at once, or later paths on C: would mean the real disk.
    YVirtualDrive::SetRoot("/");
    w.SavePng("directory_tree_folder_buttons");
    YVirtualDrive::SetRoot(m_root.string());
}

TEST_F(YFolderButtonsTest, DeleteRemovesATreeWithoutFollowingLinksAndRefusesDrivesAndTheHome)
{
    BuildTree("");
    struct Case
    {
        const char* folder;
        bool deleted;
    };
    // Each folder selected in the whole machine's tree, "Delete" pressed and "Yes" answered.
    for (const Case& c : {Case{"C:", false}, Case{"C:/home", false}, Case{"C:/home/ana", false},
                          Case{"C:/lib/linked", true}, Case{"C:/lib", true}})
    {
        SCOPED_TRACE(c.folder);
        tree->SelectFullPath(YString(c.folder), false);
        ASSERT_EQ(Selected(), c.folder);
        // For messages an answer is a button's index: 0 is "Yes" here. The second 0 closes the
        // refusal and stays unused when the deletion succeeds.
        Dialogs user({0, 0});
        ClickChild(*tree, "delete");
        ASSERT_GE(user.shown.size(), 1u);
        EXPECT_EQ(user.shown[0], Dialogs::kStyledMessage) << "the question first";
        EXPECT_EQ(user.defaults[0], 1) << "\"No\" is the default";
        // A refusal is reported as a failure and the row stays selected.
        EXPECT_EQ(user.shown.size(), c.deleted ? 1u : 2u);
        if (!c.deleted)
        {
            EXPECT_EQ(user.shown[1], "Directory \"" + std::string(c.folder) +
                                         "\" holds a drive or the home folder and is not deleted.");
            EXPECT_EQ(Selected(), c.folder);
        }
        EXPECT_TRUE(fs::is_directory(Native("home/ana/Documents")));
        EXPECT_EQ(ReadFile("outside/precious.txt"), "kept") << "the link's folder is never entered";
        EXPECT_TRUE(fs::is_directory(Native("outside/inner")));
    }
    EXPECT_FALSE(OnDisk("lib")) << "hidden folders and files included";
    // This is the row above in the order shown, not the parent C:. Earlier rounds opened C:/home,
    // so its child ana is the last row before lib.
    EXPECT_EQ(Selected(), "C:/home/ana") << "the row above the deleted one";

    // "No" keeps the folder.
    fs::create_directories(Native("lib/x"));
    // The tree still holds the children it read before; unloading makes it read the disk again and
    // find the folder just made.
    tree->GetRootNode()->Unload();
    tree->SelectFullPath(YString("C:/lib/x"), false);
    {
        // Answer 1 is "No", the same index as the default checked above.
        Dialogs user(std::vector<int32_t>{1});
        ClickChild(*tree, "delete");
    }
    EXPECT_TRUE(fs::is_directory(Native("lib/x")));

    // A folder that cannot be emptied is reported, not taken for deleted (rights bind only users
    // other than the superuser).
    if (geteuid() == 0)
        return;
    fs::create_directories(Native("lib/x/locked/inner"));
    tree->GetRootNode()->Unload();
    tree->SelectFullPath(YString("C:/lib/x"), false);
    // Without the write right the folder can be listed and entered, but "inner" cannot be removed
    // from it.
    fs::permissions(Native("lib/x/locked"), fs::perms::owner_read | fs::perms::owner_exec);
    {
        Dialogs user({0, 0});
        ClickChild(*tree, "delete");
        EXPECT_EQ(user.shown.size(), 2u) << "the failure shown";
    }
    // The rights are given back before the checks, so that the scratch drive can be cleaned up
    // even if one of them fails.
    fs::permissions(Native("lib/x/locked"), fs::perms::owner_all);
    EXPECT_TRUE(fs::is_directory(Native("lib/x/locked/inner")));
    EXPECT_EQ(Selected(), "C:/lib/x");
}

TEST_F(YFolderButtonsTest, QuickAccessAndDrivesChangeTheRootAndTheButtonsStay)
{
    BuildTree("");
    // An ASSERT, because the next line reads entry 1 of the list.
    ASSERT_EQ(tree->GetQuickAccessPaths().Count(), YDirectoryTree::kQuickAccessCount);
    EXPECT_EQ(Utf8(tree->GetQuickAccessPaths()[1]), "C:/home/ana");
    EXPECT_NE(Child(*tree, "Favourites"), nullptr);

    ClickChild(*tree, "Home");
    // A null node stands for the root, so this reads the folder the tree now starts at.
    EXPECT_EQ(Utf8(tree->GetNodePath(nullptr)), "C:/home/ana");
    EXPECT_EQ(RootTitle(), "C:/home/ana");
    ClickChild(*tree, "Documents");
    EXPECT_EQ(Utf8(tree->GetNodePath(nullptr)), "C:/home/ana/Documents");
    // The buttons were decided when they were added: "Root" leads back to the whole machine.
    ClickChild(*tree, "Root");
    EXPECT_EQ(Utf8(tree->GetNodePath(nullptr)), "");
    EXPECT_EQ(RootTitle(), "Root");

    ClickChild(*tree, "Drives");
    // Menus are left out of the scripted answers, so the menu is still there after the click and
    // the test picks the row itself.
    YMenu* const menu = tree->GetDrivesMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetItemCount(), 1);
    EXPECT_EQ(Utf8(menu->GetItem(0).GetName()), "C:");
    menu->Select(0, true);
    menu->ExecuteSelected();
    // The choice reaches the tree through the message queue, so the root is read after pumping.
    YHeadlessDesktop::Pump();
    YHeadlessDesktop::Pump();
    EXPECT_EQ(Utf8(tree->GetNodePath(nullptr)), "C:");
    EXPECT_EQ(RootTitle(), "C:");
    w.Paint();
    YVirtualDrive::SetRoot("/");
    w.SavePng("directory_tree_quick_access");
    YVirtualDrive::SetRoot(m_root.string());
}

TEST_F(YFolderButtonsTest, ThePathControlChoosesFoldersRelativeToItsRoot)
{
    auto* const field = new YPathControl(&w.window, YString("samples"), YString("C:/lib"));
    auto* const free = new YPathControl(&w.window, YString("anywhere"), YString());
    W::Place(*field, 10, 10, 300, 24);
    W::Place(*free, 10, 40, 300, 24);
    w.Open(340, 80);
    YHeadlessDesktop::Pump();
    Counter changes;
    field->GetEvent(YControl::kChange).AddListener(&changes, &Counter::OnControl);
    // Gives the first window its starting folder: "a" under the root C:/lib. Each case counts
    // changes from its own start, so this call does not matter to the count.
    field->SetText(YString("a"));

    struct Case
    {
        const char* choose; ///< the folder walked to, "" for none
        int32_t result;     ///< 1 "Ok", 2 "Cancel"
        const char* startsAt;
        const char* text;
    };
    // The cases form a chain, each starting at the folder the one before left in the field: "a"
    // gives C:/lib/a, choosing C:/lib/a/b stores "a/b", "Cancel" keeps it, and choosing the root
    // itself stores an empty text. Their order cannot be changed.
    for (const Case& c : {Case{"C:/lib/a/b", 1, "C:/lib/a", "a/b"}, Case{"", 2, "C:/lib/a/b", "a/b"},
                          Case{"C:/lib", 1, "C:/lib/a/b", ""}, Case{"", 1, "C:/lib", ""}})
    {
        SCOPED_TRACE(c.choose);
        std::string start, name, title;
        const int32_t before = changes.count;
        {
            Dialogs user(std::vector<Answer>{{0, "", [&](YControl& window) {
                                                  auto& d = dynamic_cast<YDirectoryWindow&>(window);
                                                  name = Utf8(d.GetName());
                                                  title = Utf8(d.GetCaptionText());
                                                  // Read before the tree is moved, because GetFolder
                                                  // follows the selection.
                                                  start = Utf8(d.GetFolder());
                                                  if (*c.choose != 0)
                                                      d.GetTree().SelectFullPath(YString(c.choose), true);
                                                  Press(c.result == 1 ? *d.GetOkButton() : *d.GetCancelButton());
                                              }}});
            ClickChild(*field, "select");
        }
        // The window's name is made from the field's name, "samples".
        EXPECT_EQ(name, "Directory_samples");
        EXPECT_EQ(title, "Select path");
        EXPECT_EQ(start, c.startsAt) << "the edit's folder, never the stored one";
        EXPECT_EQ(Utf8(field->GetText()), c.text);
        // "Ok" reports one change even in the last case, where the text was empty before and stays
        // so.
        EXPECT_EQ(changes.count - before, c.result == 1 ? 1 : 0);
    }

    // With an empty root the window offers the whole machine and the text is a full path.
    bool quickAccess = false;
    {
        Dialogs user(std::vector<Answer>{{0, "", [&](YControl& window) {
                                              auto& d = dynamic_cast<YDirectoryWindow&>(window);
                                              quickAccess = Child(d.GetTree(), "Home") != nullptr &&
                                                            Child(d.GetTree(), "Drives") != nullptr;
                                              d.GetTree().SelectFullPath(YString("C:/lib/a"), true);
                                              Press(*d.GetOkButton());
                                          }}});
        ClickChild(*free, "select");
    }
    EXPECT_TRUE(quickAccess);
    EXPECT_EQ(Utf8(free->GetText()), "C:/lib/a");
}

TEST_F(YFolderButtonsTest, AWindowOfItsOwnBringsBackItsStoredRootAndFolderOnce)
{
    w.Open(200, 100);
    // The caller hears of each state load at once, with the folder it brought.
    struct LoadWatch : YEventListener
    {
        std::vector<std::string> folders;
        void On(YControlEventArgs& args)
        {
            folders.push_back(Utf8(dynamic_cast<YDirectoryWindow&>(*args.control).GetFolder()));
        }
    } loads;
    const auto run = [&](const std::function<void(YDirectoryWindow&)>& steps) {
        // Each run makes a new window under the same name, so the second can know the first one's
        // folder only through the stored state.
        YDirectoryWindow window(&w.window, YString("ImportAllFiles"), YString("Import all files from a directory"),
                                YString(), true);
        // Added before ExecuteModal, as the stored state is loaded while that call runs.
        window.GetEvent(YControl::kChange).AddListener(&loads, &LoadWatch::On);
        Dialogs user(std::vector<Answer>{{0, "", [&](YControl& shown) {
                                              steps(dynamic_cast<YDirectoryWindow&>(shown));
                                          }}});
        return window.ExecuteModal();
    };
    EXPECT_EQ(run([](YDirectoryWindow& d) {
                  EXPECT_EQ(Utf8(d.GetTree().GetNodePath(nullptr)), "") << "the whole machine";
                  // Entry 1 of the quick access is the home folder, so the root and the folder
                  // stored differ and are checked apart below.
                  d.GetTree().OnQuickAccess(1);
                  d.GetTree().SelectFullPath(YString("C:/home/ana/Documents"), true);
                  Press(*d.GetOkButton());
              }),
              1);
    std::string root, folder;
    run([&](YDirectoryWindow& d) {
        root = Utf8(d.GetTree().GetNodePath(nullptr));
        folder = Utf8(d.GetFolder());
        // A second load of the state within the window changes nothing.
        YXMLNode state;
        // The path differs from the present folder, so a second load that took effect would show.
        state.SetAttribute(YHashedName::FromLiteral("Path"), YVariant(YString("C:/home/ana")));
        d.LoadWindowState(state);
        EXPECT_EQ(Utf8(d.GetFolder()), folder);
        Press(*d.GetCancelButton());
    });
    EXPECT_EQ(root, "C:/home/ana");
    // Both entries name Documents: the repeated load is still reported to the listener, but with
    // the folder unchanged.
    EXPECT_EQ(folder, "C:/home/ana/Documents");
    // No state file before the first window; the second window's file, then the load inside it.
    EXPECT_EQ(loads.folders, (std::vector<std::string>{"C:/home/ana/Documents", "C:/home/ana/Documents"}));
}

TEST_F(YFolderButtonsTest, StepButtonsWalkTheListAndAnnounceTheFileAsADoubleClickDoes)
{
    // By name the list is one, three, two, which gives the indices 0 to 2 used below.
    for (const char* name : {"lib/a/one.wav", "lib/a/two.wav", "lib/a/three.wav"})
        WriteFile(name, "x");
    auto* const selector = new YFileSelector(&w.window, YString("selector"), YString("C:/lib"), nullptr,
                                             YFileSelector::kStepButtons);
    W::Place(*selector, 10, 10, 400, 300);
    w.Open(440, 340);
    // No file is named, so the list starts at its first one.
    selector->SetPath(YString("a"), YString());
    YHeadlessDesktop::Pump();
    Counter activated;
    selector->OnFileActivated().AddListener(&activated, &Counter::OnControl);
    YFileListBox& list = selector->GetList();
    ASSERT_EQ(list.GetCount(), 3) << "files only: the folder b is left out";
    EXPECT_EQ(list.GetSelected(), 0);

    struct Step
    {
        const char* button;
        int32_t index;
    };
    // The third "Next" is pressed on the last file and stays at 2 instead of wrapping to 0.
    for (const Step& s : {Step{"Next", 1}, Step{"Next", 2}, Step{"Next", 2}, Step{"Previous", 1}})
    {
        SCOPED_TRACE(s.button);
        ClickChild(list, s.button);
        EXPECT_EQ(list.GetSelected(), s.index);
    }
    // The press at the end of the list counts too, so four presses give four reports.
    EXPECT_EQ(activated.count, 4);

    // "Random": the framework's shared state, r = state >> 16 of the next state, taken modulo
    // the count when not below it.
    for (uint64_t seed : {uint64_t{1}, uint64_t{123456789}, uint64_t{0xabcdef012345}})
    {
        // The state is shared by the whole program, so it is set right before the click. Advance
        // works out the next state from the seed, which lets the test repeat the button's draw.
        YGlobalRandom::SetState(seed);
        const uint32_t r = static_cast<uint32_t>(YGlobalRandom::Advance(seed) >> 16);
        ClickChild(list, "Random");
        // The remainder covers both cases: for 3 files a value of 2 stays 2, and 7 becomes 1.
        EXPECT_EQ(list.GetSelected(), static_cast<int32_t>(r % 3u)) << seed;
    }
    // Four steps and three random picks, counted even if a pick lands on the file already
    // selected.
    EXPECT_EQ(activated.count, 7);
}
