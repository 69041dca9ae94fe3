/*
 * Works the preset management window through clicks, typing and dialogs, and compares what it
 * shows with what the preset file then holds. The fixture saves a document with clashing names,
 * two ordinary folders and a randomizer folder; opening the window rewrites the clashing names, so
 * expected names and file contents are those after opening. Commands that ask something get their
 * answer from a PresetScript, or from a ClosingUser that dismisses the question through real
 * window input. Either must be in place before the command is clicked, because the question is
 * answered while the command runs.
 */
#include "tests/editor/presets/PresetWindowTestSupport.h"

#include "gui/standard/YButton.h"
#include "presets/YPresetFolderFiles.h"

#include <gtest/gtest.h>

// The preset management window driven as the user drives it: clicks on its rows and buttons,
// typed search text, a preset row dragged onto a folder, and the dialogs answered by script.

namespace
{

// These are the attributes of a preset node. A folder node carries its name under "Name" with a
// capital N, as the lookups below show.
const YHashedName kName = YHashedName::FromLiteral("name");
const YHashedName kInfo = YHashedName::FromLiteral("info");

class YPresetManagementWindowTest : public PresetWindowTest
{
protected:
    void SetUp() override
    {
        PresetWindowTest::SetUp();
        // The names clash on purpose, two of them just by case. All five share the information
        // "warm", so that word alone cannot tell them apart in a search.
        for (const char* name : {"Bass", "bass", "Bass", "Pad Z", "Pad Z"})
            AddTestPreset(Root(), name, 1)->SetAttribute(kInfo, YVariant(YString("warm")));
        Root().GetFirstChild()->SetAttribute(kInfo, YVariant(YString("deep warm")));
        // Folder b is created before A, so the file keeps b first while the window's tree shows A
        // first. Tree row 0 is the root, row 1 is A and row 2 is b.
        YXMLNode* b = Folder(Root(), "b");
        AddTestPreset(*b, "c", 3);
        Folder(Root(), "A");
        AddTestPreset(*Folder(Root(), "Randomizer"), "d", 4);
        SaveDocument();
    }
    // Reads the saved file anew and returns the names directly inside the root or inside the named
    // folder. Presets and folders are listed alike. A missing folder gives "(none)", which keeps
    // it apart from an existing but empty folder, whose list is empty.
    std::vector<std::string> FileNames(const char* folder = nullptr)
    {
        YXMLNode file;
        ReadFile(file);
        YXMLNode* node = &file;
        if (folder != nullptr)
            node = file.FindSubItemByAttribute(YString("Directory").Ref(), YString("Name"), YVariant(YString(folder)));
        return node != nullptr ? NamesIn(*node) : std::vector<std::string>{"(none)"};
    }
};

} // namespace

TEST_F(YPresetManagementWindowTest, TheListMakesNamesUniqueSearchesAndFollowsTheFolders)
{
    YPresetManagementWindow& window = OpenWindow();
    SavePng(window, "preset-window");
    EXPECT_EQ(Utf8(window.GetCaptionText()), "Presets");
    EXPECT_EQ(Utf8(window.GetTree()->GetCaptionText()), "Folders");
    EXPECT_EQ(Utf8(window.GetList()->GetCaptionText()), "Presets");
    EXPECT_TRUE(window.IsNamedMode());
    EXPECT_EQ(Folders(window), (std::vector<std::string>{"", "A", "b"})) << "the randomizer folder is hidden";
    // Names are compared without regard to case, and a clash gets the first free letter. "bass"
    // clashes with "Bass" and becomes "bass A"; the third, "Bass", finds A taken by "bass A" and
    // becomes "Bass B".
    EXPECT_EQ(Rows(window), (std::vector<std::string>{"Bass", "bass A", "Bass B", "Pad Z", "Pad Z A"}));
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"Bass", "bass A", "Bass B", "Pad Z", "Pad Z A", "b", "A",
                                                     "Randomizer"}))
        << "the new names are saved";

    // A folder of the tree shows its presets.
    ClickFolder(window, 2);
    EXPECT_EQ(Rows(window), (std::vector<std::string>{"c"}));
    ClickFolder(window, 0);
    ASSERT_EQ(window.GetShownFolder(), window.GetRootItem());

    // Typed words find presets by name and information, in any order and case.
    ClickControl(window, *window.GetSearchField());
    Type(window, "WARM bass");
    EXPECT_EQ(Utf8(window.GetSearchField()->GetText()), "WARM bass");
    // Each word may match in a different place: "bass" is in the name and "warm" in the
    // information. The Pad Z presets are warm too, but lack the other word.
    EXPECT_EQ(Rows(window), (std::vector<std::string>{"Bass", "bass A", "Bass B"}));
    ClickCommand(window, "Clear");
    EXPECT_EQ(Rows(window).size(), 5u);

    // A row shows its information; favourites and the sorted view.
    ClickRow(window, 0);
    EXPECT_EQ(Utf8(window.GetInformationField()->GetText()), "deep warm");
    Toolbar(window, "Favourite");
    // The filter is a toggle: this click leaves just the marked row, and the next one brings the
    // others back.
    Toolbar(window, "ShowFavourite");
    EXPECT_EQ(Rows(window), (std::vector<std::string>{"Bass"}));
    Toolbar(window, "ShowFavourite");
    Toolbar(window, "Sort");
    // The rows already stood in this order with case ignored, so sorting leaves them as they are.
    EXPECT_EQ(Rows(window), (std::vector<std::string>{"Bass", "bass A", "Bass B", "Pad Z", "Pad Z A"}));

    // Load, Next and Previous apply presets and make them current.
    ClickRow(window, 3);
    // Cleared after the row click, so the name checked below can come from the load command alone.
    m_owner.m_loadedName.clear();
    ClickCommand(window, "load");
    EXPECT_EQ(m_owner.m_loadedName, "Pad Z");
    EXPECT_EQ(Utf8(m_manager.GetCurrentPresetName()), "Pad Z");
    const int32_t loads = m_owner.m_loads;
    Toolbar(window, "Next");
    EXPECT_EQ(Utf8(m_manager.GetCurrentPresetName()), "Pad Z A");
    // The window's arrows stay among the root's five presets: after "Pad Z A", the last row, comes
    // "Bass", the first. The preset "c" in folder b is not visited, whereas the tool bar's arrows
    // do go into subfolders.
    Toolbar(window, "Next");
    EXPECT_EQ(Utf8(m_manager.GetCurrentPresetName()), "Bass") << "wraps";
    Toolbar(window, "Previous");
    EXPECT_EQ(Utf8(m_manager.GetCurrentPresetName()), "Pad Z A");
    EXPECT_EQ(m_owner.m_loads, loads + 3);
}

TEST_F(YPresetManagementWindowTest, APresetDraggedOntoAFolderMovesThere)
{
    YPresetManagementWindow& window = OpenWindow();
    ClickRow(window, 4);
    // Row 4 is "Pad Z A" and tree row 1 is folder A. The points are converted from each control to
    // the window, since the mouse messages below are addressed to the window.
    const YPoint from = InWindow(*window.GetList(), Middle(window.GetList()->GetItemRect(4)));
    const YRect folder = window.GetTree()->GetRowRect(1);
    const YPoint to = InWindow(*window.GetTree(), {folder.left + 60, (folder.top + folder.bottom) / 2});
    w.Wait(1000);
    w.desktop.Mouse(window, W::W::WM_LBUTTONDOWN, from.x, from.y);
    // A short move inside the row comes before the long one to the folder, so the drag is made of
    // separate steps and not a single jump.
    w.desktop.Mouse(window, W::W::WM_MOUSEMOVE, from.x, from.y + 3);
    w.desktop.Mouse(window, W::W::WM_MOUSEMOVE, to.x, to.y);
    w.desktop.Mouse(window, W::W::WM_LBUTTONUP, to.x, to.y);
    EXPECT_EQ(FileNames("A"), (std::vector<std::string>{"Pad Z A"}));
    // The root held five presets and three folders. One preset has left, so 7 names remain, and
    // the drop alone has saved the file.
    EXPECT_EQ(FileNames().size(), 7u);
}

TEST_F(YPresetManagementWindowTest, FolderAndPresetCommandsChangeTheFileAtOnce)
{
    YPresetManagementWindow& window = OpenWindow();
    PresetScript script;
    // A new folder below the root, renamed; its name's markup is shown as typed in the question.
    script.Then("Keys <&>", 1);
    ClickCommand(window, "add", window.GetTree());
    EXPECT_EQ(FileNames().back(), "Keys <&>");
    // The new folder becomes the shown one, so the rename that follows, and later the added
    // preset, apply to it without another click in the tree.
    EXPECT_EQ(Utf8(window.GetShownFolder()->text), "Keys <&>");
    script.Then("Leads", 1);
    ClickCommand(window, "rename", window.GetTree());
    EXPECT_EQ(FileNames().back(), "Leads");
    // A preset added there from the current settings, then renamed with new information.
    m_owner.m_gain = 42;
    // The bar character separates the dialog's two fields, name and information. "Lead 2|" further
    // down therefore enters a name and leaves the information empty.
    script.Then("Lead 1|bright", 1);
    ClickCommand(window, "add", window.GetList());
    EXPECT_EQ(FileNames("Leads"), (std::vector<std::string>{"Lead 1"}));
    EXPECT_EQ(Rows(window), (std::vector<std::string>{"Lead 1"}));
    EXPECT_EQ(Utf8(m_manager.GetCurrentPresetName()), "Lead 1");
    script.Then("Lead 2|", 1);
    ClickRow(window, 0);
    ClickCommand(window, "rename", window.GetList());
    EXPECT_EQ(FileNames("Leads"), (std::vector<std::string>{"Lead 2"}));
    EXPECT_EQ(Utf8(window.GetInformationField()->GetText()), "bright") << "an empty entry keeps the information";
    // Replace keeps the name and information; its question names the preset.
    m_owner.m_gain = 43;
    script.Then("", 0);
    ClickCommand(window, "replace");
    {
        YXMLNode file;
        ReadFile(file);
        YXMLNode* leads = file.FindSubItemByAttribute(YString("Directory").Ref(), YString("Name"), YVariant(YString("Leads")));
        // Both checks stop the test before a null pointer would be used below.
        ASSERT_NE(leads, nullptr);
        ASSERT_NE(leads->GetFirstChild(), nullptr);
        EXPECT_EQ(Utf8(leads->GetFirstChild()->GetAttributeString(kName, YString())), "Lead 2");
        EXPECT_EQ(Utf8(leads->GetFirstChild()->GetAttributeString(kInfo, YString())), "bright");
    }
    // Delete the preset, then the folder (the question shows the name as typed).
    script.Then("", 0);
    ClickCommand(window, "delete", window.GetList());
    // An empty list means that the folder is still there without presets; a lost folder would give
    // "(none)".
    EXPECT_EQ(FileNames("Leads"), std::vector<std::string>{});
    // The folder's name goes into the question's markup as typed text: no markup error.
    script.Then("Keys <&>", 1);
    ClickCommand(window, "rename", window.GetTree());
    script.Then("", 0);
    ClickCommand(window, "delete", window.GetTree());
    // New folders were appended behind "Randomizer", so with the folder deleted that name is the
    // last one again.
    EXPECT_EQ(FileNames().back(), "Randomizer");
    // The complete list of dialogs also shows that no other one came up, such as an error about
    // the markup characters in the folder's name.
    EXPECT_EQ(script.asked, (std::vector<std::string>{"edit: Enter the name of the new folder",
                                                      "edit: Enter the new name of the folder", "edit: Add preset",
                                                      "edit: Rename preset", "message: Question", "message: Question",
                                                      "edit: Enter the new name of the folder", "message: Question"}));
}

TEST_F(YPresetManagementWindowTest, TheFolderCountAndTheFirstPresetsNameChooseAutoOpenAndTheNamedControls)
{
    struct Case
    {
        int32_t folders;
        bool firstNamed;
        bool autoOpen;
    };
    // 19 and 20 folders lie on the two sides of the limit for autoOpen. The third case has no
    // folder and a first preset without a name attribute, which turns the named controls off.
    for (const Case c : {Case{19, true, false}, Case{20, true, true}, Case{0, false, false}})
    {
        w.Open(300, 200);
        YPresetManager manager;
        // The folder count is part of the file name, so each case works on a file of its own.
        const std::string path = "C:/modes" + std::to_string(c.folders) + ".presets";
        manager.SetPresetType(&m_owner, YString(), YString(path.c_str()));
        YXMLNode& root = manager.GetDocument();
        YXMLNode* first = new YXMLNode(&root, YString("preset"));
        if (c.firstNamed)
            first->SetAttribute(YHashedName::FromLiteral("name"), YVariant(YString("One")));
        for (int32_t i = 0; i < c.folders; ++i)
        {
            // Even numbers go below the root and odd ones into the folder made just before. 20
            // folders are 10 at the root with one child each; 19 also put 10 at the root but nest
            // 9, so the limit has to count nested folders too.
            YXMLNode* folder = new YXMLNode(i % 2 == 0 ? &root : root.GetLastChild(), YString("Directory"));
            folder->SetAttribute(YHashedName::FromLiteral("Name"), YVariant(YString(std::to_string(i).c_str())));
        }
        manager.SavePresets();
        YPresetManagementWindow* window = YPresetManagementWindow::Toggle(manager, &w.window, false);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->autoOpen != 0, c.autoOpen) << c.folders;
        EXPECT_EQ(window->IsNamedMode(), c.firstNamed);
        EXPECT_EQ(window->GetSearchField() != nullptr, c.firstNamed);
        EXPECT_EQ(window->FindToolbarButton("Favourite") != nullptr, c.firstNamed);
        EXPECT_EQ(window->FindCommand("rename", window->GetList()) != nullptr, c.firstNamed);
        EXPECT_EQ(window->FindCommand("sort", window->GetList()), nullptr) << "a maintenance button";
        EXPECT_EQ(window->FindCommand("importall"), nullptr);
        if (c.autoOpen)
        {
            for (int32_t i = 0; i < window->GetRootItem()->GetChildCount(); ++i)
                EXPECT_FALSE(window->GetRootItem()->GetChild(i)->IsOpen());
        }
        // Closed while the manager still exists, since the manager is destroyed at the end of this
        // pass.
        YPresetManagementWindow::Close(manager);
    }
}

namespace
{

/// The user closes every question without answering it, through its window: Escape, or the
/// window's frame where Escape leaves it open; or presses Enter for the default answer. A file
/// window goes to the given file and confirms.
class ClosingUser
{
public:
    enum Way
    {
        kEscape,
        kFrame,
        kEnter,
    };
    // Installs itself as the responder and as the idle hook, so modal windows are handled while
    // their loop runs. The responder captures this object's address, so the object has to stay
    // where it was built. The file path needs a slash: the part before the last one becomes the
    // directory and the rest, such as "Imported.ypresets", the file name.
    ClosingUser(YStandardWindow& w, Way way, std::string file) : m_w(w), m_way(way), m_file(std::move(file))
    {
        m_previous = YModalResponder::Set([this](YControl& window) -> int32_t {
            if (auto* dialog = dynamic_cast<YFileDialog*>(&window))
            {
                const std::size_t slash = m_file.rfind('/');
                dialog->SetPath(YString(m_file.substr(0, slash).c_str()));
                dialog->SetFileName(YString(m_file.substr(slash + 1).c_str()));
                dialog->Confirm();
                return 1;
            }
            // File windows have returned above, so the list holds questions alone. A question that
            // is met twice is also listed twice.
            asked.push_back(Utf8(window.GetCaptionText()));
            const YHeadlessWindows::HWND handle = m_w.desktop.Handle(window);
            // A question still open after its Escape is closed by its frame.
            if (m_way == kFrame || (asked.size() > 1 && m_last == &window))
                YHeadlessWindows::PostMessageW(handle, YHeadlessWindows::WM_CLOSE, 0, 0);
            else
            {
                // 13 is the virtual key code of Enter and 27 that of Escape. Both the press and
                // the release are injected.
                const int32_t key = m_way == kEnter ? 13 : 27;
                YHeadlessWindows::InjectKey(handle, key, true);
                YHeadlessWindows::InjectKey(handle, key, false);
            }
            m_last = &window;
            return 0;
        });
        YHeadlessWindows::SetIdleHook(&YModalResponder::AnswerModalLoop);
    }
    ~ClosingUser()
    {
        // The hook goes first, so nothing calls the responder while it is exchanged. The earlier
        // responder is then put back, and with it goes the last use of this object's address.
        YHeadlessWindows::SetIdleHook(nullptr);
        YModalResponder::Set(std::move(m_previous));
    }

    std::vector<std::string> asked;

private:
    YStandardWindow& m_w;
    Way m_way;
    std::string m_file;
    // Kept for comparison and not dereferenced, as the window may be gone by the next call.
    const YControl* m_last = nullptr;
    YModalResponder::Function m_previous;
};

} // namespace

TEST_F(YPresetManagementWindowTest, AQuestionClosedWithoutAnAnswerChangesNothingOnDisk)
{
    YPresetManagementWindow& window = OpenWindow();
    std::filesystem::create_directories(Native("home/ana/exports"));
    const std::string importFile = "C:/home/ana/exports/Imported.ypresets";
    {
        // A tree of its own, apart from the manager's document, is exported as the file to import.
        YXMLNode other(nullptr, YString("Directory"));
        AddTestPreset(other, "Imported", 9);
        ExportPresetFolder(other, YString(importFile.c_str()));
    }
    // Read after the window has opened, because opening saves the names it made unique. A copy
    // taken earlier would differ from the file in every comparison below.
    const std::string before = ScratchDriveTest::ReadFile(UserFile("Test.presets"));
    ASSERT_FALSE(before.empty());
    for (ClosingUser::Way way : {ClosingUser::kEscape, ClosingUser::kFrame})
    {
        SCOPED_TRACE(way == ClosingUser::kFrame ? "frame" : "Escape");
        struct Command
        {
            int32_t folderRow;
            const char* name;
            bool inTree;
            const char* question;
        };
        const Command commands[] = {
            {0, "import", true, "Question"},               // Add / Replace / Cancel
            {2, "delete", true, "Question"},               // yes or no: delete the folder "b"
            {0, "add", true, "Enter the name of the new folder"}, // a name
            {0, "delete", false, "Question"},              // yes or no: delete the preset
        };
        for (const Command& c : commands)
        {
            SCOPED_TRACE(c.name);
            // The selection is made before the ClosingUser exists, so what it records comes from
            // the command alone.
            ClickFolder(window, c.folderRow);
            if (!c.inTree)
                ClickRow(window, 0);
            ClosingUser user(w, way, importFile);
            // The casts give both branches of the conditional one common type; tree and list are
            // different classes. The control chooses between commands of the same name, such as
            // the two called "delete".
            ClickCommand(window, c.name, c.inTree ? static_cast<const YControl*>(window.GetTree())
                                                  : static_cast<const YControl*>(window.GetList()));
            // Without this check the loop below would pass when no question had come up at all.
            ASSERT_FALSE(user.asked.empty());
            for (const std::string& asked : user.asked)
                EXPECT_EQ(asked, c.question) << "only the question, no report of a change";
            EXPECT_EQ(ScratchDriveTest::ReadFile(UserFile("Test.presets")), before);
            EXPECT_EQ(Folders(window), (std::vector<std::string>{"", "A", "b"}));
        }
    }
    // Enter answers the import's question with its default, "Cancel".
    ClickFolder(window, 0);
    ClosingUser user(w, ClosingUser::kEnter, importFile);
    ClickCommand(window, "import", window.GetTree());
    // Exactly one entry: Enter closed the question at the first attempt, and no message followed.
    EXPECT_EQ(user.asked, std::vector<std::string>{"Question"});
    EXPECT_EQ(ScratchDriveTest::ReadFile(UserFile("Test.presets")), before);
}

// Typed search text finds names in every script: case folded in Cyrillic and Greek, accents folded,
// kana and emoji matched whole.
TEST_F(YPresetManagementWindowTest, TypedSearchFindsNamesInEveryScript)
{
    // The presets are created under a placeholder name, which is then overwritten with the text
    // converted from UTF-8. The two Keys names differ in their last character alone and must not
    // count as a clash, since a changed name would not match the rows expected below.
    for (const char* name : {"\xD0\x9F\xD0\xB0\xD0\xB4 \xD1\x82\xD1\x91\xD0\xBF\xD0\xBB\xD1\x8B\xD0\xB9", // Пад тёплый
                             "\xCE\x9C\xCE\xAD\xCE\xB3\xCE\xB1 lead",                              // Μέγα lead
                             "\xE3\x82\xB0\xE3\x83\xA9\xE3\x83\xB3\xE3\x83\x89\xE3\x83\x94\xE3\x82\xA2\xE3\x83\x8E", // グランドピアノ
                             "Keys \xF0\x9F\x8E\xB9", "Keys \xF0\x9F\x8E\xBA"})                    // Keys 🎹, Keys 🎺
        AddTestPreset(Root(), "x", 1)->SetAttribute(kName, YVariant(Text(name)));
    SaveDocument();
    YPresetManagementWindow& window = OpenWindow();
    struct Case
    {
        const char* typed;
        std::vector<std::string> rows;
    };
    // The emoji query must find one of the two Keys presets, so a match on part of a character
    // would show up as an extra row. The last query differs from the first word of the Cyrillic
    // name in its third letter and must find nothing.
    const Case cases[] = {
        {"\xD0\x9F\xD0\xB0\xD0\xB4", {"\xD0\x9F\xD0\xB0\xD0\xB4 \xD1\x82\xD1\x91\xD0\xBF\xD0\xBB\xD1\x8B\xD0\xB9"}}, // Пад
        {"\xD0\xBF\xD0\xB0\xD0\xB4", {"\xD0\x9F\xD0\xB0\xD0\xB4 \xD1\x82\xD1\x91\xD0\xBF\xD0\xBB\xD1\x8B\xD0\xB9"}}, // пад
        {"\xD0\xA2\xD0\x81\xD0\x9F", {"\xD0\x9F\xD0\xB0\xD0\xB4 \xD1\x82\xD1\x91\xD0\xBF\xD0\xBB\xD1\x8B\xD0\xB9"}}, // ТЁП
        {"\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1", {"\xCE\x9C\xCE\xAD\xCE\xB3\xCE\xB1 lead"}},                  // μέγα
        {"\xCE\x9C\xCE\x95\xCE\x93\xCE\x91", {"\xCE\x9C\xCE\xAD\xCE\xB3\xCE\xB1 lead"}},                  // ΜΕΓΑ
        {"\xE3\x83\x94\xE3\x82\xA2\xE3\x83\x8E", {"\xE3\x82\xB0\xE3\x83\xA9\xE3\x83\xB3\xE3\x83\x89\xE3\x83\x94\xE3\x82\xA2\xE3\x83\x8E"}}, // ピアノ
        {"\xF0\x9F\x8E\xB9", {"Keys \xF0\x9F\x8E\xB9"}},                                             // 🎹
        {"keys", {"Keys \xF0\x9F\x8E\xB9", "Keys \xF0\x9F\x8E\xBA"}},
        {"\xD0\xBF\xD0\xB0\xD0\xB5", {}},                                                            // пае
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        ClickControl(window, *window.GetSearchField());
        TypeText(window, c.typed);
        // Checked before the rows, so that text which arrived wrongly is told apart from a search
        // that failed.
        EXPECT_EQ(Utf8(window.GetSearchField()->GetText()), c.typed);
        EXPECT_EQ(Rows(window), c.rows);
        // Empties the field, so the next case starts from the full list and its text is not added
        // to this one.
        ClickCommand(window, "Clear");
    }
}
