#include "editor/files/YDirectoryTree.h"
#include "editor/files/YFileElements.h"
#include "gui/description/YGuiTypeRegistry.h"

#include "gui/dialogs/YMessageDialog.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/menus/YMenu.h"
#include "gui/menus/YMenuItem.h"
#include "gui/standard/YScrollBar.h"
#include "runtime/files/YFile.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/gui/dialogs/detail/YScriptedDialogs.h"
#include "tests/gui/standard/detail/YStandardWindow.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// The folder tree over a scratch drive made by each test: the rows it shows for real folders
// (hidden names, files and symbolic links left out, natural order, ".dirsettings"), clicks and
// keys on the rows in a headless window, folders changed on disk between closing and reopening,
// paths found and stored, and the window state carried into a new tree.

namespace
{

using W = YStandardWindow;
namespace fs = std::filesystem;

constexpr int32_t kRowHeight = 20;

class YDirectoryTreeTest : public ScratchUserTest
{
protected:
    void SetUp() override
    {
        ScratchUserTest::SetUp();
        w.style.SetMetric(YTreeControl::kMetricRowHeight, kRowHeight);
        // The scratch drive: folders in an order the listing does not sort, a hidden one, a file,
        // a link to a folder and a link that loops back to its own parent.
        for (const char* folder : {"top/t 10", "top/t 2/sub", "top/B1", "top/.hidden/inner", "top/t 9"})
            fs::create_directories(Native(folder));
        WriteFile("top/file.txt", "x");
        fs::create_directory_symlink(Native("top/t 2"), Native("top/t 10/link"));
        fs::create_directory_symlink(Native("top/t 2"), Native("top/t 2/sub/loop"));
    }

    YDirectoryTree& Build(const char* root = "C:/top", bool extended = false, int32_t height = 120)
    {
        tree = new YDirectoryTree(&w.window, YString("tree"), YString(root), extended);
        tree->GetScrollBar().SetMinimalClientSize(12, 0);
        W::Place(*tree, 10, 10, 160, height);
        w.Open(200, 200);
        YHeadlessDesktop::Pump();
        return *tree;
    }

    /// The rows: "+" before a closed and "-" before an open row with sub-folders, each row's caption.
    std::string Rows() const
    {
        std::string rows;
        for (int32_t i = 0; i < tree->GetRowCount(); ++i)
        {
            YTreeItem& item = *tree->GetRowItem(i);
            rows += std::string(i > 0 ? "," : "") + (tree->ItemHasChildren(item) ? item.IsOpen() ? "-" : "+" : "") +
                    Utf8(tree->GetItemCaption(item).GetText());
        }
        return rows;
    }
    std::string Selected() const
    {
        return tree->GetSelectedNode() != nullptr ? Utf8(tree->GetSelectedNode()->GetPath()) : "(none)";
    }
    int32_t RowNamed(const std::string& name) const
    {
        for (int32_t i = 0; i < tree->GetRowCount(); ++i)
            if (Utf8(tree->GetItemCaption(*tree->GetRowItem(i)).GetText()) == name)
                return i;
        ADD_FAILURE() << "no row " << name;
        return 0;
    }
    /// A click on a row's expand box (or on its caption).
    void Click(const std::string& name, bool expander)
    {
        const int32_t row = RowNamed(name);
        const YTreeItem& item = *tree->GetRowItem(row);
        const YRect r = tree->GetRowRect(row);
        const int32_t x = tree->GetContentX(item) + (expander ? -tree->indent + tree->lineOffset : 20);
        w.Wait(1000);
        w.Click(tree->GetWindowX() + x, tree->GetWindowY() + (r.top + r.bottom) / 2);
        YHeadlessDesktop::Pump();
    }

    W w;
    YDirectoryTree* tree = nullptr;
};

TEST_F(YDirectoryTreeTest, RowsAreTheSubFoldersInNaturalOrderWithoutHiddenNamesFilesOrLinks)
{
    Build();
    // t 10 holds only a link: no expander, and the link never becomes a row.
    EXPECT_EQ(Rows(), "-Root,B1,+t 2,t 9,t 10");
}

TEST_F(YDirectoryTreeTest, ExpandBoxesOpenAndCloseAndReopeningReadsTheFolderAgain)
{
    YDirectoryTree& t = Build();
    int32_t selections = 0;
    struct Counter : YEventListener
    {
        int32_t* n;
        void On(YListEventArgs&) { ++*n; }
    } counter;
    counter.n = &selections;
    t.SelectionChanged().AddListener(&counter, &Counter::On);

    Click("t 2", true);
    EXPECT_EQ(Rows(), "-Root,B1,-t 2,sub,t 9,t 10") << "the loop link inside sub is no folder of the tree";
    Click("sub", false);
    EXPECT_EQ(Selected(), "C:/top/t 2/sub");
    // Closing around the selection selects the closed row; a folder made meanwhile shows on reopening.
    Click("t 2", true);
    EXPECT_EQ(Selected(), "C:/top/t 2");
    fs::create_directory(Native("top/t 2/new 10"));
    fs::create_directory(Native("top/t 2/new 9"));
    Click("t 2", true);
    EXPECT_EQ(Rows(), "-Root,B1,-t 2,new 9,new 10,sub,t 9,t 10");
    // Keys walk the rows as the tree control's do.
    w.Press(W::kDown);
    w.Press(W::kDown);
    YHeadlessDesktop::Pump();
    EXPECT_EQ(Selected(), "C:/top/t 2/new 10");
    EXPECT_GE(selections, 5);
    w.Paint();
    // The picture goes to the system's folder, not into the scratch drive.
    YVirtualDrive::SetRoot("/");
    w.SavePng("directory_tree_rows");
    YVirtualDrive::SetRoot(m_root.string());
    // The selected row and the expand box of the open t 2 differ from the background.
    EXPECT_FALSE(w.Differing(t.GetRowRect(RowNamed("new 10")), w.Pixel(15, 190)).IsEmpty());
}

TEST_F(YDirectoryTreeTest, AFolderThatCannotBeReadShowsNoRowsAndNoCrash)
{
    YDirectoryTree& t = Build("C:/top/missing");
    EXPECT_EQ(Rows(), "Root");
    fs::permissions(Native("top/B1"), fs::perms::none);
    t.SelectPath(YString("B1"), true);
    EXPECT_EQ(Selected(), "C:/top/missing");
    t.SetRoot(YString("C:/top/B1"), true, true);
    EXPECT_EQ(Rows(), "C:/top/B1");
    fs::permissions(Native("top/B1"), fs::perms::owner_all);
}

TEST_F(YDirectoryTreeTest, DirSettingsGiveFontsAndPrioritiesAndBadFilesAreIgnored)
{
    struct Case
    {
        const char* folder;
        std::string settings;
    };
    const Case cases[] = {
        {"t 9", "<s priority=\"-1\" font=\"BOLD\"/>"},  // first, bold
        {"B1", "<s priority=\"200\" font=\"nosuch\"/>"}, // wraps to -56: before t 9; font "normal"
        {"t 2", "<s priority=\"-100\"" + std::string(5000, ' ') + "/>"}, // too large: ignored
    };
    for (const Case& c : cases)
        WriteFile(std::string("top/") + c.folder + "/.dirsettings", c.settings);
    WriteFile("top/t 10/.dirsettings", "\x78\x9c garbage"); // not a document: ignored
    YDirectoryTree& t = Build("C:/top", true);
    EXPECT_EQ(Rows(), "-Root,B1,t 9,+t 2,t 10");
    YDirectoryNode* const root = t.GetRootNode();
    EXPECT_EQ(root->GetChildNode(0)->GetPriority(), -56);
    EXPECT_EQ(root->GetChildNode(0)->GetFont(), 0);
    EXPECT_EQ(root->GetChildNode(1)->GetFont(), 1);
    EXPECT_EQ(root->GetChildNode(2)->GetFont(), -1);
    EXPECT_EQ(root->GetChildNode(2)->GetPriority(), 0);
    EXPECT_EQ(root->GetChildNode(3)->GetPriority(), 0);
    EXPECT_GE(t.GetRowHeight(), 18);
}

TEST_F(YDirectoryTreeTest, PathsAreFoundSelectedAndStoredByName)
{
    YDirectoryTree& t = Build();
    EXPECT_EQ(t.FindNode(YString(""), false), t.GetRootNode());
    EXPECT_EQ(t.FindNode(YString("t 2/nosuch"), false), nullptr);
    ASSERT_NE(t.FindNode(YString("T 2/nosuch"), true), nullptr);
    EXPECT_EQ(Utf8(t.FindNode(YString("T 2/nosuch"), true)->GetPath()), "C:/top/t 2");
    t.SelectFullPath(YString("C:/top/t 2/sub"), true);
    EXPECT_EQ(Selected(), "C:/top/t 2/sub");
    EXPECT_EQ(Utf8(t.GetSelectedNode()->GetRelativePath()), "t 2/sub");
    EXPECT_EQ(Rows(), "-Root,B1,-t 2,sub,t 9,t 10");

    YXMLNode document;
    EXPECT_FALSE(t.StorePath(nullptr, document, YString("selected")));
    EXPECT_EQ(document.GetChildCount(), 0);
    EXPECT_TRUE(t.StorePath(t.GetRootNode()->GetChildNode(0), document, YString("selected")));
    ASSERT_EQ(document.GetChildCount(), 1);
    EXPECT_EQ(document.GetFirstChild()->GetChildCount(), 1);
    EXPECT_EQ(t.FindPath(document, YString("selected")), t.GetRootNode()->GetChildNode(0));
    // A missing stored path is made empty and leads to the root.
    EXPECT_EQ(t.FindPath(document, YString("other")), t.GetRootNode());
}

TEST_F(YDirectoryTreeTest, WindowStateComesBackAfterAFolderChangedItsCase)
{
    YDirectoryTree& t = Build();
    t.SelectFullPath(YString("C:/top/t 2/sub"), false);
    YXMLNode state;
    ASSERT_TRUE(t.StoreWindowState(state));
    delete tree;
    fs::rename(Native("top/t 2"), Native("top/T 2"));
    YDirectoryTree& again = Build();
    again.LoadWindowState(state);
    EXPECT_EQ(Selected(), "C:/top/T 2/sub");
    EXPECT_EQ(Rows(), "-Root,B1,-T 2,sub,t 9,t 10");
    // A level that is gone stops at its parent.
    fs::remove_all(Native("top/T 2/sub"));
    delete tree;
    YDirectoryTree& third = Build();
    third.LoadWindowState(state);
    EXPECT_EQ(Selected(), "C:/top/T 2");
}

TEST_F(YDirectoryTreeTest, WholeSubtreesOpenCloseRefreshAndRemove)
{
    YDirectoryTree& t = Build();
    t.SetSubtreeOpen(nullptr, true);
    EXPECT_EQ(Rows(), "-Root,B1,-t 2,sub,t 9,t 10") << "links stay out, so opening everything ends";
    t.SelectFullPath(YString("C:/top/t 2/sub"), false);
    t.SetSubtreeOpen(nullptr, false);
    EXPECT_EQ(Rows(), "-Root,B1,+t 2,t 9,t 10");
    EXPECT_EQ(Selected(), "C:/top/t 2");
    fs::create_directory(Native("top/t 1"));
    t.RefreshNode(*t.GetRootNode());
    EXPECT_EQ(Rows(), "+Root");
    t.GetRootNode()->SetOpen(true);
    t.Actualise();
    EXPECT_EQ(Rows(), "-Root,B1,t 1,+t 2,t 9,t 10");
    // Removing the selected folder selects the row above it, its parent for a first child.
    t.SelectPath(YString("t 9"), false);
    t.RemoveNode(t.GetSelectedNode(), false);
    EXPECT_EQ(Selected(), "C:/top/t 2");
    t.RemoveNode(t.FindNode(YString("t 1"), false), false);
    EXPECT_EQ(Rows(), "-Root,B1,+t 2,t 10");
    t.SelectPath(YString("B1"), false);
    t.RemoveNode(t.GetSelectedNode(), false);
    EXPECT_EQ(Selected(), "C:/top");
    EXPECT_EQ(Rows(), "-Root,+t 2,t 10");
}

} // namespace

namespace
{

TEST_F(YDirectoryTreeTest, TheDescriptionElementBuildsATreeOfTheWholeMachine)
{
    YGuiTypeRegistry& registry = YGuiTypeRegistry::EnsureShared();
    RegisterFileElements(registry);
    RegisterFileElements(registry); // once is enough
    YXMLNode root;
    W::Parse(root, "<gui><directorytree showroot=\"0\"/></gui>");
    registry.CreateChildren(w.window, root, false);
    auto* const made = dynamic_cast<YDirectoryTree*>(w.window.GetChild(w.window.GetChildCount() - 1));
    ASSERT_NE(made, nullptr);
    tree = made;
    EXPECT_FALSE(made->showRoot);
    W::Place(*made, 10, 10, 160, 120);
    w.Open(200, 200);
    // The drive comes first, its user folders after it by their full paths.
    ASSERT_GT(made->GetRowCount(), 0);
    EXPECT_EQ(Utf8(made->GetItemCaption(*made->GetRowItem(0)).GetText()), "C:");
    EXPECT_EQ(Utf8(made->GetRootNode()->GetChildNode(0)->GetPath()), "C:");
}

} // namespace

namespace
{

using Dialogs = YScriptedDialogs;

class YFavouriteDirectoriesTest : public YDirectoryTreeTest
{
protected:
    /// Opens the tree's favourites menu and answers its rows' captions.
    std::vector<std::string> OpenMenu()
    {
        YHeadlessWindows::SetCursorPos(150, 150);
        tree->OnFavourites();
        YHeadlessDesktop::Pump();
        std::vector<std::string> rows;
        if (YMenu* menu = tree->GetFavourites().GetMenu())
            for (int32_t i = 0; i < menu->GetItemCount(); ++i)
                rows.push_back(Utf8(menu->GetItem(i).GetName()));
        return rows;
    }
    /// Chooses a row of the open menu as Enter on it does.
    void Choose(int32_t row)
    {
        YMenu* const menu = tree->GetFavourites().GetMenu();
        ASSERT_NE(menu, nullptr);
        menu->Select(row, true);
        menu->ExecuteSelected();
        YHeadlessDesktop::Pump();
        YHeadlessDesktop::Pump();
    }
    std::string File() const { return ReadFile(kFile); }
    void WriteFavourites(const std::string& bytes)
    {
        fs::create_directories(Native(kFile).parent_path());
        WriteFile(kFile, bytes);
    }
    static constexpr const char* kFile = "home/ana/.local/share/Ostrevane/FavouritePaths.xml";
};

TEST_F(YFavouriteDirectoriesTest, FoldersAreAddedOnceSortedInTheMenuAndRemovedByExactPath)
{
    Build();
    // No file: only the two action rows, without a separator.
    EXPECT_EQ(OpenMenu(), (std::vector<std::string>{"Add selected directory to favourites",
                                                    "Remove selected directory from favourites"}));
    tree->SelectPath(YString("t 9"), false);
    Choose(0);
    EXPECT_NE(File().find("<FavouritePaths>"), std::string::npos) << File();
    EXPECT_NE(File().find("C:/top/t 9"), std::string::npos) << File();
    tree->SelectPath(YString("B1"), false);
    ASSERT_EQ(OpenMenu(), (std::vector<std::string>{"C:/top/t 9", "", "Add selected directory to favourites",
                                                    "Remove selected directory from favourites"}));
    Choose(2);
    ASSERT_EQ(OpenMenu().size(), 5u);
    EXPECT_EQ(OpenMenu()[0], "C:/top/B1") << "sorted, though added second";
    EXPECT_EQ(OpenMenu()[1], "C:/top/t 9");
    EXPECT_EQ(tree->GetFavourites().GetMenu()->GetItem(1).GetValue(), 1u);
    Choose(4); // close it with "remove" (B1 is selected)
    EXPECT_EQ(File().find("B1"), std::string::npos);

    // The same folder in other letters is in already; removing it by those letters finds nothing.
    fs::rename(Native("top/t 9"), Native("top/T 9"));
    tree->RefreshNode(*tree->GetRootNode());
    tree->SelectPath(YString("T 9"), false);
    const std::string before = File();
    Dialogs dialogs;
    OpenMenu();
    Choose(2);
    OpenMenu();
    Choose(3);
    EXPECT_EQ(File(), before);
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"Directory 'C:/top/T 9' already is in the Favourites.",
                                                       "Directory 'C:/top/T 9' is not present in the Favourites."}));
}

TEST_F(YFavouriteDirectoriesTest, ChoosingAFavouriteShowsTheWholeMachineAndAGoneOneMayBeForgotten)
{
    WriteFavourites("<Mine><Other keep=\"1\"/><Path>C:/top/t 2/sub</Path><Path>C:/top/gone</Path></Mine>");
    Build();
    EXPECT_EQ(OpenMenu()[0], "C:/top/gone");
    Choose(1);
    EXPECT_EQ(Selected(), "C:/top/t 2/sub");
    EXPECT_EQ(Utf8(tree->GetRootNode()->GetPath()), "");
    EXPECT_EQ(Utf8(tree->GetItemCaption(*tree->GetRootNode()).GetText()), "Root");

    // "No" keeps the gone folder, "Yes" (the default) forgets it; the other elements stay.
    Dialogs dialogs({1, 0});
    OpenMenu();
    Choose(0);
    EXPECT_NE(File().find("gone"), std::string::npos);
    OpenMenu();
    Choose(0);
    EXPECT_EQ(File().find("gone"), std::string::npos);
    EXPECT_NE(File().find("<Mine>"), std::string::npos) << File();
    EXPECT_NE(File().find("Other"), std::string::npos);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0], "Directory 'C:/top/gone' doesn't exist. Do you want to remove it from the favourites?");
    EXPECT_EQ(dialogs.defaults[0], 0);
}

TEST_F(YFavouriteDirectoriesTest, AFileThatCannotBeReadIsReportedAndKept)
{
    const std::string bad = "<FavouritePaths><Path>C:/top/B1</Path>";
    WriteFavourites(bad);
    Build();
    Dialogs dialogs;
    EXPECT_EQ(OpenMenu().size(), 2u);
    Choose(0);
    EXPECT_EQ(File(), bad);
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

} // namespace
