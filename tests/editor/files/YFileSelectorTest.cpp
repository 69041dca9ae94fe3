/*
 * Opens a file selector over a small folder tree on a scratch drive and compares the tree's
 * folder, the list's names and the current file after each step. SetUp writes the files and fills
 * two filters, then a test calls Build, which stores the selector that the string helpers read, so
 * no helper may run before it. Navigation, drops, flags, stored state and creation from a
 * description are tried in turn, with the message queue pumped where a result may arrive late.
 */
#include "editor/files/YFileSelector.h"

#include "editor/files/YFileElements.h"
#include "foundation/text/YStringArray.h"
#include "gui/description/YGuiTypeRegistry.h"
#include "runtime/files/YFileTypeList.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/gui/standard/detail/YStandardWindow.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The file selector over a scratch drive: the list follows the tree's folder and the filter,
// programmatic navigation and dropped files select folders and files silently, and a stored
// state brings the folder back before the list's own selection.

namespace
{

using W = YStandardWindow;
namespace fs = std::filesystem;

class YFileSelectorTest : public ScratchDriveTest
{
protected:
    void SetUp() override
    {
        ScratchDriveTest::SetUp();
        fs::create_directories(Native("docs/Points/old"));
        fs::create_directories(Native("docs/Other"));
        // The names are picked for the checks: "b 10" and "b 2" sort differently as text and as
        // numbers, "b 3.txt" passes the wider filter but not the CSV one, and docs/Other stays
        // empty.
        for (const char* name : {"docs/top.csv", "docs/Points/b 10.csv", "docs/Points/b 2.csv", "docs/Points/b 3.txt",
                                 "docs/Points/old/a.csv"})
            WriteFile(name, "x");
        csv.Add(YString("CSV files"), YString("csv"));
        tables.Add(YString("Tables"), YString("csv;txt"));
    }
    YFileSelector& Build(const char* root, const YFileTypeList* types, uint16_t flags = YFileSelector::kWindowFlags)
    {
        selector = new YFileSelector(&w.window, YString("selector"), YString(root), types, flags);
        W::Place(*selector, 0, 0, 600, 300);
        w.Open(600, 300);
        YHeadlessDesktop::Pump();
        return *selector;
    }
    // Keeps the list's own order, so comparing the result checks the sorting as well as the
    // filter.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < selector->GetList().GetCount(); ++i)
            names.push_back(Utf8(selector->GetList().GetFileItem(i)->GetFileName()));
        return names;
    }
    // The root's relative path is the empty string, so a missing selection needs the separate text
    // "(none)".
    std::string Folder() const
    {
        const YDirectoryNode* node = selector->GetTree().GetSelectedNode();
        return node != nullptr ? Utf8(node->GetRelativePath()) : std::string("(none)");
    }
    std::string Current() const { return Utf8(selector->GetList().GetCurrentName()); }

    W w;
    // Created with the window as parent. A test that builds a second selector deletes the first
    // itself, and the pointer keeps its old value until Build runs again.
    YFileSelector* selector = nullptr;
    YFileTypeList csv, tables;
};

struct Counter : YEventListener
{
    int32_t count = 0;
    void OnControl(YControlEventArgs&) { ++count; }
    void OnList(YListEventArgs&) { ++count; }
};

} // namespace

TEST_F(YFileSelectorTest, TheListFollowsTheFolderAndTheFilterAndMissingFoldersDisableIt)
{
    Build("C:/docs", &csv);
    EXPECT_EQ(Files(), (std::vector<std::string>{"top.csv"})) << "the root's files at first";
    EXPECT_FALSE(selector->IsRootFree());

    Counter paths;
    selector->OnPathChanged().AddListener(&paths, &Counter::OnList);
    selector->GetTree().SelectPath(YString("Points"), true);
    YHeadlessDesktop::Pump();
    YHeadlessDesktop::Pump();
    EXPECT_EQ(paths.count, 1) << "a folder chosen in the tree is reported";
    // Numbers inside names sort by value: 2 comes before 10, though as text "b 10" would be first.
    // The .txt file is filtered out and old/a.csv belongs to the folder below.
    EXPECT_EQ(Files(), (std::vector<std::string>{"b 2.csv", "b 10.csv"}));

    // Programmatic navigation is silent and selects the entry; the same folder in another case
    // only selects.
    selector->SetPath(YString("Points/old"), YString("A.CSV"));
    // Pumped before the count is read, so that a late report would be caught too; the 1 is still
    // the one from the tree.
    YHeadlessDesktop::Pump();
    EXPECT_EQ(paths.count, 1);
    EXPECT_EQ(Folder(), "Points/old");
    EXPECT_EQ(Current(), "a.csv");
    // The path is split into folder and file, so this also leaves Points/old for Points.
    selector->SelectRelativeFile(YString("Points/b 10.csv"));
    EXPECT_EQ(Current(), "b 10.csv");
    // Deleted behind the selector's back: the name can stay in the list only if the folder is not
    // read again.
    fs::remove(Native("docs/Points/b 2.csv"));
    selector->SetPath(YString("points"), YString("b 10.csv"));
    EXPECT_EQ(Files(), (std::vector<std::string>{"b 2.csv", "b 10.csv"})) << "no refill for the same folder";

    // A wider filter keeps the current file; a narrower one that hides it selects nothing.
    selector->SetFileTypes(&tables);
    // A new filter does read the folder again: "b 2.csv" is now gone and "b 3.txt" appears.
    EXPECT_EQ(Files(), (std::vector<std::string>{"b 3.txt", "b 10.csv"}));
    EXPECT_EQ(Current(), "b 10.csv");
    selector->SetFileTypes(nullptr);
    EXPECT_EQ(Current(), "b 10.csv");

    // A folder gone from the disk leaves the list empty and disabled; the folder tree keeps its row.
    fs::remove_all(Native("docs/Points"));
    selector->Refresh(YString());
    EXPECT_TRUE(Files().empty());
    EXPECT_FALSE(selector->GetList().IsEnabled());
    // Moving to a folder that exists, here the root, enables the list again.
    selector->SetPath(YString(), YString("top.csv"));
    EXPECT_TRUE(selector->GetList().IsEnabled());
    EXPECT_EQ(Current(), "top.csv");
}

TEST_F(YFileSelectorTest, DroppedFilesAndFullPathsSelectTheirFolderAndFile)
{
    Build("C:/docs", &csv);
    struct Case
    {
        // The first path decides: in the first case top.csv comes second and the result is still
        // Points with "b 2.csv".
        std::vector<const char*> dropped;
        const char* folder;
        const char* current;
    };
    // The last path ends in a slash, which does not show in the folder's name; that folder has no
    // files, so no file is current.
    const Case cases[] = {
        {{"C:/docs/Points/b 2.csv", "C:/docs/top.csv"}, "Points", "b 2.csv"},
        // A folder: a list starts at its first file.
        {{"C:/docs/Points/old"}, "Points/old", "a.csv"},
        {{"C:/docs/Other/"}, "Other", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dropped.front());
        YStringArray files;
        for (const char* path : c.dropped)
            files.Add(YString(path));
        // Puts the pointer over the list's side of the selector, as the drop has to arrive there
        // first.
        w.Move(400, 100);
        EXPECT_TRUE(w.window.DispatchDroppedFiles(files)) << "the drop reaches the selector from the list";
        EXPECT_EQ(Folder(), c.folder);
        EXPECT_EQ(Current(), c.current);
    }
    selector->SetEnabled(false);
    // An empty drop has nothing to take anyway, so the call below repeats the check with a file
    // that exists.
    EXPECT_FALSE(selector->AcceptFiles(YStringArray()));
    YStringArray one;
    one.Add(YString("C:/docs/top.csv"));
    EXPECT_FALSE(selector->AcceptFiles(one)) << "a disabled selector takes no drop";
}

TEST_F(YFileSelectorTest, FlagsChooseButtonsIconsAndTheSplitter)
{
    struct Case
    {
        uint16_t flags;
        const YFileTypeList* types;
        bool fileButtons, icons, treeShown;
    };
    YFileTypeList twoSingles;
    twoSingles.Add(YString("CSV files"), YString("csv"));
    twoSingles.Add(YString("Text files"), YString("txt"));
    // The last row has the same one-extension filter as the first and still expects icons, so
    // there the flags decide and not the filter.
    const Case cases[] = {
        {62, &csv, true, false, true},       // one extension in all: no icons
        {62, &twoSingles, true, true, true}, // two types of one extension each: icons
        {56, &csv, false, false, true},      // preset browsing: no file buttons
        {0x10 | 0x40, &csv, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        Build("C:/docs", c.types, c.flags);
        bool buttons = false;
        for (int32_t i = 0; i < selector->GetList().GetChildCount(); ++i)
            buttons = buttons || Utf8(selector->GetList().GetChild(i)->GetName()) == "rename";
        EXPECT_EQ(buttons, c.fileButtons);
        // Makes plain text rows low, so that a height of kIconRowHeight or more can come only from
        // icons. Actualise must follow for the list to take up the metric.
        w.style.SetMetric(YListBox::kMetricRowHeight, 10);
        selector->GetList().Actualise();
        EXPECT_EQ(selector->GetList().GetRowHeight() >= YFileListBox::kIconRowHeight, c.icons);
        EXPECT_EQ(selector->GetTree().IsVisible(), c.treeShown);
        delete selector;
    }
}

TEST_F(YFileSelectorTest, AnEmptyRootIsTheWholeMachineAndAMissingRootIsCreated)
{
    Build("", &csv);
    EXPECT_TRUE(selector->IsRootFree());
    selector->SelectFile(YString("C:/docs/Points/b 2.csv"));
    EXPECT_EQ(Folder(), "C:/docs/Points") << "relative paths are full paths";
    EXPECT_EQ(Current(), "b 2.csv");
    delete selector;

    // Neither "made" nor "below" exists yet, so both levels have to be created.
    Build("C:/made/below", &csv);
    EXPECT_TRUE(fs::is_directory(Native("made/below")));
    delete selector;
}

TEST_F(YFileSelectorTest, AStoredStateBringsTheFolderBackBeforeTheListsSelection)
{
    Build("C:/docs", &csv);
    selector->SetPath(YString("Points"), YString("b 10.csv"));
    YXMLNode state;
    ASSERT_TRUE(selector->StoreWindowState(state));
    // The second selector is a new object, so what it shows after the load can come only from the
    // stored state.
    delete selector;

    Build("C:/docs", &csv);
    // Starting at the root matters: its list holds just top.csv, so a selection restored before
    // the folder would not find "b 10.csv".
    ASSERT_EQ(Folder(), "");
    selector->LoadWindowState(state);
    EXPECT_EQ(Folder(), "Points");
    EXPECT_EQ(Files(), (std::vector<std::string>{"b 2.csv", "b 10.csv"}));
    EXPECT_EQ(Current(), "b 10.csv") << "the list's selection lands on the refilled list";
}

TEST_F(YFileSelectorTest, TheDescriptionElementBuildsASelector)
{
    YGuiTypeRegistry& registry = YGuiTypeRegistry::EnsureShared();
    // Registered before CreateChildren, which looks up the element's name in the registry.
    RegisterFileElements(registry);
    YXMLNode root;
    W::Parse(root, "<gui><fileselector/></gui>");
    registry.CreateChildren(w.window, root, false);
    auto* const made = dynamic_cast<YFileSelector*>(w.window.GetChild(w.window.GetChildCount() - 1));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsRootFree());
}
