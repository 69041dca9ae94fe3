/*
 * Checks a YFileListBox from two sides, the text its rows show and the files left on the disk.
 * Build creates the list and fills it from C:/take, Select makes a row current by its shown text,
 * and a button, a key or a direct call then renames or deletes that file. Those actions open modal
 * boxes, so a YScriptedDialogs with enough answers has to exist before they start. A test that
 * wants a second list deletes the first before calling Build again.
 */
#include "editor/files/YFileListBox.h"

#include "editor/files/YFileElements.h"
#include "gui/description/YGuiTypeRegistry.h"
#include "gui/standard/YButton.h"
#include "runtime/files/YFileTypeList.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/gui/dialogs/detail/YScriptedDialogs.h"
#include "tests/gui/standard/detail/YStandardWindow.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The file list over a scratch drive: which files it lists and how they read under one or
// several extensions, and renaming and deleting the current file through its buttons and the
// Delete key, answered by a scripted user, checked on the disk.

namespace
{

using W = YStandardWindow;
namespace fs = std::filesystem;

class YFileListBoxTest : public ScratchDriveTest
{
protected:
    void SetUp() override
    {
        ScratchDriveTest::SetUp();
        fs::create_directories(Native("take/sub"));
        // Each name tests one rule: points.CSV matches csv despite its case, notes.csv.bak does
        // not because only the last extension counts, .hidden.csv is left out even without a
        // filter, and "Take 2" beside "take 10" shows number order across upper and lower case.
        for (const char* name : {"take 10.csv", "Take 2.csv", "take 1.txt", "notes.csv.bak", "points.CSV", ".hidden.csv"})
            WriteFile(std::string("take/") + name, "x");
        csv.Add(YString("CSV files"), YString("csv"));
        csvAndText.Add(YString("Tables"), YString("csv;txt"));
    }
    // Overwrites the list pointer without deleting what it held. Null types put no limit on the
    // extensions.
    YFileListBox& Build(const YFileTypeList* types, bool icons = false)
    {
        list = new YFileListBox(&w.window, YString("files"), false, icons);
        list->AddFileButtons(nullptr, false);
        W::Place(*list, 10, 10, 600, 300);
        w.Open(640, 340);
        list->Fill(YString("C:/take"), types);
        YHeadlessDesktop::Pump();
        return *list;
    }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int32_t i = 0; i < list->GetCount(); ++i)
            rows.push_back(Utf8(list->GetFileItem(i)->GetDisplayText()));
        return rows;
    }
    // The row is read back after the search, so a text that no row shows fails here before a
    // rename or delete could hit another file.
    void Select(const std::string& display)
    {
        for (int32_t i = 0; i < list->GetCount(); ++i)
            if (Utf8(list->GetFileItem(i)->GetDisplayText()) == display)
                list->SetSelected(i, false);
        ASSERT_EQ(Utf8(list->GetFileItem(list->GetSelected())->GetDisplayText()), display);
    }
    void ClickButton(const char* id)
    {
        YControl* button = nullptr;
        // Looks through the list's direct children, so AddFileButtons must have run, as it does in
        // Build.
        for (int32_t i = 0; i < list->GetChildCount(); ++i)
            if (Utf8(list->GetChild(i)->GetName()) == id)
                button = list->GetChild(i);
        ASSERT_NE(button, nullptr) << id;
        w.Wait(1000);
        // Three units in from the button's corner are enough to hit it. Pumping afterwards lets
        // the click's work finish before the caller looks at the disk.
        w.Click(button->GetWindowX() + 3, button->GetWindowY() + 3);
        YHeadlessDesktop::Pump();
    }

    W w;
    YFileListBox* list = nullptr;
    // csv has one extension, so rows read without it. csvAndText is also a single type but has two
    // extensions, and its rows keep theirs.
    YFileTypeList csv, csvAndText;
};

} // namespace

TEST_F(YFileListBoxTest, FilesAreListedInNaturalOrderAndReadWithoutTheirOneExtension)
{
    struct Case
    {
        const YFileTypeList* types;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        // One extension in all: the names read without it; numbers sort as numbers, case aside.
        {&csv, {"points", "Take 2", "take 10"}},
        {&csvAndText, {"points.CSV", "take 1.txt", "Take 2.csv", "take 10.csv"}},
        {nullptr, {"notes.csv.bak", "points.CSV", "take 1.txt", "Take 2.csv", "take 10.csv"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rows.front());
        Build(c.types);
        // "points" comes before "Take 2" because case is ignored; by character code the capital T
        // would come first. 2 comes before 10 because digits compare as a number.
        EXPECT_EQ(Rows(), c.rows) << "folders and hidden names are no rows";
        list->SetSelected(1, false);
        EXPECT_EQ(Utf8(list->GetCurrentPath()), "C:/take/" + Utf8(list->GetCurrentName()));
        delete list;
    }
}

TEST_F(YFileListBoxTest, RenameKeepsTheSingleExtensionTrimsTheNameAndRefusesPathsAndExistingFiles)
{
    Build(&csv);
    Select("points");
    {
        // Answer 1 confirms the typed text and 2, further down, cancels. The spaces are trimmed
        // and the extension comes from the type list, not from the old file: points.CSV becomes
        // new.csv.
        YScriptedDialogs user(std::vector<YScriptedDialogs::Answer>{{1, "  new  "}});
        ClickButton("rename");
        ASSERT_EQ(user.edits.size(), 1u);
        EXPECT_EQ(user.edits[0].first, "Rename file \"points\" to");
        EXPECT_EQ(user.edits[0].second, "points");
    }
    EXPECT_TRUE(fs::exists(Native("take/new.csv")));
    EXPECT_FALSE(fs::exists(Native("take/points.CSV")));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"new", "Take 2", "take 10"}));
    EXPECT_EQ(Utf8(list->GetCurrentName()), "new.csv") << "the renamed file stays current";

    // A name that would leave the folder, and one that exists, change nothing.
    for (const char* name : {"../escape", "sub/inner", "take 10"})
    {
        SCOPED_TRACE(name);
        Select("new");
        // The first answer goes to the name box, the second to the error box. "take 10" is refused
        // because it becomes take 10.csv, which exists.
        YScriptedDialogs user(std::vector<YScriptedDialogs::Answer>{{1, name}, {1, ""}});
        list->RenameCurrent();
        ASSERT_EQ(user.shown.size(), 1u) << "an error is shown";
        EXPECT_TRUE(fs::exists(Native("take/new.csv")));
        EXPECT_EQ(Utf8(list->GetCurrentName()), "new.csv");
    }
    // From C:/take, "../escape" completed with csv would have landed at the top of the drive.
    EXPECT_FALSE(fs::exists(Native("escape.csv")));
    EXPECT_FALSE(fs::exists(Native("take/sub/inner.csv")));
    EXPECT_EQ(ReadFile("take/take 10.csv"), "x");

    // With several extensions the typed name is used as it stands; Cancel changes nothing.
    delete list;
    Build(&csvAndText);
    Select("take 1.txt");
    {
        YScriptedDialogs user(std::vector<YScriptedDialogs::Answer>{{2, "ignored"}});
        list->RenameCurrent();
    }
    EXPECT_TRUE(fs::exists(Native("take/take 1.txt")));
    {
        // With two extensions nothing is added, so the typed name may also change the extension:
        // take 1.txt becomes take 3.csv.
        YScriptedDialogs user(std::vector<YScriptedDialogs::Answer>{{1, "take 3.csv"}});
        list->RenameCurrent();
    }
    EXPECT_TRUE(fs::exists(Native("take/take 3.csv")));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"new.csv", "Take 2.csv", "take 3.csv", "take 10.csv"}));
}

TEST_F(YFileListBoxTest, DeleteAsksFirstFromTheButtonAndTheDeleteKeyAlike)
{
    Build(&csv);
    Select("Take 2");
    {
        // In this question 1 is No and 0 is Yes.
        YScriptedDialogs user(std::vector<int32_t>{1});
        ClickButton("delete");
        ASSERT_EQ(user.shown.size(), 1u) << "one question";
        EXPECT_EQ(user.shown[0], YScriptedDialogs::kStyledMessage);
    }
    EXPECT_TRUE(fs::exists(Native("take/Take 2.csv"))) << "No keeps the file";
    {
        YScriptedDialogs user(std::vector<int32_t>{0});
        // The key goes to the control with the focus, so the list must have it first.
        list->SetFocus();
        w.Press(46); // Delete
        YHeadlessDesktop::Pump();
        EXPECT_EQ(user.shown.size(), 1u);
    }
    EXPECT_FALSE(fs::exists(Native("take/Take 2.csv")));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"points", "take 10"}));

    // A file gone from the disk meanwhile: the failure is shown and the row stays.
    fs::remove(Native("take/points.CSV"));
    Select("points");
    // The first 0 agrees to the deletion, the second dismisses the error, which is why the error
    // text is expected at index 1.
    YScriptedDialogs user(std::vector<int32_t>{0, 0});
    list->DeleteCurrent();
    ASSERT_EQ(user.shown.size(), 2u);
    EXPECT_NE(user.shown[1].find("Could not delete file"), std::string::npos);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"points", "take 10"}));
}

TEST_F(YFileListBoxTest, WithIconsRowsAreAtLeast18HighAndTheDescriptionElementBuildsOne)
{
    // A style height of 10 is below kIconRowHeight, so a taller row can come only from the icon
    // minimum. The second list, without icons, must stay below it.
    w.style.SetMetric(YListBox::kMetricRowHeight, 10);
    Build(&csv, true);
    EXPECT_GE(list->GetRowHeight(), YFileListBox::kIconRowHeight);
    delete list;
    Build(&csv, false);
    EXPECT_LT(list->GetRowHeight(), YFileListBox::kIconRowHeight);

    YGuiTypeRegistry& registry = YGuiTypeRegistry::EnsureShared();
    RegisterFileElements(registry);
    YXMLNode root;
    W::Parse(root, "<gui><filelistbox computecolumncount=\"0\"/></gui>");
    registry.CreateChildren(w.window, root, false);
    // CreateChildren adds the new element behind the window's existing children, among them the
    // list from Build, so it is fetched by the last index.
    auto* const made = dynamic_cast<YFileListBox*>(w.window.GetChild(w.window.GetChildCount() - 1));
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->computeColumnCount) << "the list box's own attributes configure it";
}
