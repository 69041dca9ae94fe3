/*
 * Drives file choosing from start to end by letting a blocking call wait while queued answers act
 * on it. In the window tests a YScriptedDialogs holds the answers, ChooseFile, RunFileDialog or
 * ShowLoadAudioDialog opens the window, and the first answer's steps run inside that call until
 * they press a button that closes it. Boxes and menus opened by those steps take the following
 * answers in turn, so the list must match the order of the presses. Paths, shown texts and the
 * disk are checked once the call has returned. The system dialog test has no scripted user: it
 * swaps in its own answerer and reads the requests that answerer collected.
 */
#include "editor/files/YFileDialog.h"

#include "editor/files/YFileDialogs.h"
#include "editor/files/YFileSelector.h"
#include "generators/audio/YAudioBuffer.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/menus/YMenu.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEdit.h"
#include "gui/windows/YWin32WindowSystem.h"
#include "gui/windows/YWindows.h"
#include "platform/system/YSystemFileDialog.h"
#include "runtime/files/YFileTypeList.h"
#include "tests/gui/dialogs/detail/YScriptedDialogs.h"
#include "tests/gui/standard/detail/YStandardWindow.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The file selection window and the program's file choices over a scratch drive, answered by a
// scripted user who walks the tree, filters, types and presses the window's buttons; the stored
// state that reopens a window where it was; the system dialog's recorded requests.

namespace
{

using W = YStandardWindow;
using Answer = YScriptedDialogs::Answer;
namespace fs = std::filesystem;

// The tests see the scratch folder as drive C:, so Native("docs/Points") is the place on disk of
// "C:/docs/Points". WriteFile takes the same relative form.
class YFileDialogTest : public ScratchUserTest
{
protected:
    void SetUp() override
    {
        ScratchUserTest::SetUp();
        fs::create_directories(Native("docs/Points/old"));
        fs::create_directories(Native("docs/Empty"));
        // The names are picked for what they reveal. By plain character order "take 10" would come
        // before "take 2", sound.wav matches neither csv nor txt, and old/a.csv would turn up only
        // if a list reached into subfolders.
        for (const char* name : {"docs/Points/take 2.csv", "docs/Points/take 10.csv", "docs/Points/notes.txt",
                                 "docs/Points/sound.wav", "docs/Points/old/a.csv"})
            WriteFile(name, "x");
        w.Open(300, 200);
        // The scripted user acts in a file window while its loop waits; menus ask after theirs.
        AnswerModalLoopsButMenus();
    }
    void TearDown() override
    {
        // The hook is set through a static function and so would outlast this fixture; clearing it
        // keeps it from running in loops of later tests.
        YHeadlessWindows::SetIdleHook(nullptr);
        ScratchUserTest::TearDown();
    }

    /// The user's part in the window: what they do in it, ending by pressing a button.
    static std::function<void(YControl&)> Do(std::function<void(YFileDialog&)> steps)
    {
        // The cast to a reference throws std::bad_cast when the waiting window is not a
        // YFileDialog, so steps handed to the wrong window cannot run. The steps are copied into
        // the returned function, but whatever they capture by reference must live until the
        // blocking call returns.
        return [steps](YControl& window) { steps(dynamic_cast<YFileDialog&>(window)); };
    }
    /// Walks the tree as a click on the folder's row does.
    static void Walk(YFileDialog& d, const char* fullPath)
    {
        // Pending messages are pumped before returning, as the steps read the path field and the
        // file list straight after a walk.
        d.GetSelector().GetTree().SelectFullPath(YString(fullPath), true);
        YHeadlessDesktop::Pump();
        YHeadlessDesktop::Pump();
    }
    static void Pick(YFileDialog& d, const char* name)
    {
        // A failed assertion leaves only this helper: the caller's steps go on with the former
        // selection, so the first failure reported is the one to read.
        ASSERT_TRUE(d.GetSelector().GetList().SelectFileName(YString(name), true)) << name;
        YControlEventArgs args;
        // The selection event is raised by hand and handled at once, so the window has reacted to
        // the choice before the next step.
        d.GetSelector().OnSelectionChanged().ExecuteImmediately(args);
    }
    // Stands for a click without mouse coordinates. The click handlers run first, and modalValue
    // is read after them: a button with a value closes its root window with that result, while one
    // with kModalNone does no more than its handlers do. That is how a refused OK can leave the
    // window open.
    static void Press(YButton& button)
    {
        YControlEventArgs args;
        args.control = &button;
        button.GetClickEvent().ExecuteImmediately(args);
        if (button.modalValue != YButton::kModalNone)
            button.GetRoot()->CloseWithResult(button.modalValue);
    }
    // Gives the full file names, extension included, even where the list shows its rows without
    // one.
    static std::vector<std::string> Files(YFileDialog& d)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < d.GetSelector().GetList().GetCount(); ++i)
            names.push_back(Utf8(d.GetSelector().GetList().GetFileItem(i)->GetFileName()));
        return names;
    }

    W w;
};

} // namespace

// The four windows build on each other and must stay in this order: the import stores the folder
// and notes.txt, the export replaces the name with new.csv, the cancelled import leaves that
// alone, and the last one finds it.
TEST_F(YFileDialogTest, ImportingPointsWalksTheTreePicksAFileAndReopensWhereItWas)
{
    std::vector<std::string> seen;
    YString path;
    {
        // The same leading 0 stands before steps that confirm and steps that cancel, so it is the
        // button pressed at the end that decides what ChooseFile returns.
        YScriptedDialogs user(std::vector<Answer>{{0, "", Do([&](YFileDialog& d) {
                                                       EXPECT_EQ(Utf8(d.GetName()), "File_ImportCSV");
                                                       EXPECT_EQ(Utf8(d.GetCaptionText()), "Import a CSV file");
                                                       // This request has one type with two extensions, csv
                                                       // and txt. The filter button depends on the number
                                                       // of types, not of extensions.
                                                       EXPECT_EQ(d.GetFilterButton(), nullptr) << "one type";
                                                       EXPECT_EQ(d.GetFileNameField(), nullptr) << "open mode";
                                                       Walk(d, "C:/docs/Points");
                                                       EXPECT_EQ(Utf8(d.GetPathField().GetText()), "C:/docs/Points");
                                                       seen = Files(d);
                                                       Pick(d, "notes.txt");
                                                       Press(d.GetOkButton());
                                                   })}});
        ASSERT_TRUE(ChooseFile(&w.window, YFileRequests::kImportPoints, path));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"notes.txt", "take 2.csv", "take 10.csv"})) << "csv and txt only";
    EXPECT_EQ(Utf8(path), "C:/docs/Points/notes.txt");

    // The export shares the name: it opens in that folder, and a typed name gains its extension.
    {
        YScriptedDialogs user(std::vector<Answer>{{0, "", Do([&](YFileDialog& d) {
                                                       EXPECT_EQ(Utf8(d.GetFolder()), "C:/docs/Points");
                                                       // The name field exists in save mode, so it is used
                                                       // here without the null check made for the import.
                                                       // "new" has no extension and gets csv, the single
                                                       // one of the export's type.
                                                       d.GetFileNameField()->SetText(YString("new"));
                                                       Press(d.GetOkButton());
                                                   })}});
        ASSERT_TRUE(ChooseFile(&w.window, YFileRequests::kExportPoints, path));
    }
    EXPECT_EQ(Utf8(path), "C:/docs/Points/new.csv");
    // Puts the chosen name on the disk so that the list has a row for it when the last window
    // selects the stored name.
    WriteFile("docs/Points/new.csv", "x");

    // Cancel after changing folders stores nothing: the next import starts where the last ended.
    {
        YScriptedDialogs user(std::vector<Answer>{{0, "", Do([&](YFileDialog& d) {
                                                       Walk(d, "C:/docs/Empty");
                                                       Press(d.GetCancelButton());
                                                   })}});
        EXPECT_FALSE(ChooseFile(&w.window, YFileRequests::kImportPoints, path));
    }
    {
        YScriptedDialogs user(std::vector<Answer>{{0, "", Do([&](YFileDialog& d) {
                                                       EXPECT_EQ(Utf8(d.GetFolder()), "C:/docs/Points");
                                                       EXPECT_EQ(Utf8(d.GetPathField().GetText()), "C:/docs/Points");
                                                       EXPECT_EQ(Utf8(d.GetFileName()), "new.csv")
                                                           << "the stored name is selected again";
                                                       Press(d.GetCancelButton());
                                                   })}});
        EXPECT_FALSE(ChooseFile(&w.window, YFileRequests::kImportPoints, path));
    }
}

// One run of the window goes through all refusals, then No, then Yes. The window's own answer
// comes first; the eight after it go to the boxes that OK opens, in the order of the presses.
TEST_F(YFileDialogTest, SavingRefusesUnusableNamesAndAsksBeforeReplacingAFile)
{
    YFileTypeList csv;
    csv.Add(YString("CSV files"), YString("csv"));
    YFileDialog dialog(&w.window, YString("Save"), YFileDialog::kSave, YString("Export"), &csv, YString("C:/docs"),
                       YFileSelector::kWindowFlags);
    std::vector<std::string> names;
    YScriptedDialogs user(std::vector<Answer>{
        {0, "", Do([&](YFileDialog& d) {
             // A relative path is taken from the folder the window is in: "Points" under C:/docs
             // gives C:/docs/Points.
             dialog.SetPath(YString("Points"));
             Pick(d, "take 2.csv");
             EXPECT_EQ(Utf8(d.GetFileNameField()->GetText()), "take 2") << "shown without its one extension";
             // Three names contain a separator and would lead out of the folder or into another
             // one, "." means the folder itself, and "" is no name at all. Each press must use up
             // one refusal, or the answers further down shift.
             for (const char* name : {"../escape", "sub/inner", "a\\b", ".", ""})
             {
                 d.GetFileNameField()->SetText(YString(name));
                 Press(d.GetOkButton());
                 names.push_back(Utf8(d.GetFileName()));
             }
             YString nul(u"a");
             // The length 2 is given explicitly because a view made from the bare pointer would
             // end at the leading zero character and be empty. The field thus holds a, zero, b:
             // the sixth refusal.
             nul.Append(YString(std::u16string_view(u"\0b", 2)).Ref());
             d.GetFileNameField()->SetText(nul);
             Press(d.GetOkButton());
             // An existing file: No keeps the window open, Yes closes it.
             d.GetFileNameField()->SetText(YString("take 10"));
             // "take 10" matches the existing file only after .csv is added, so the question shows
             // that the completed name is what gets looked up. The first press meets answer 1, No,
             // and the result stays 0; the second meets 0, Yes.
             Press(d.GetOkButton());
             EXPECT_EQ(d.GetModalResult(), 0);
             Press(d.GetOkButton());
         })},
        {0}, {0}, {0}, {0}, {0}, {0}, // the six refusals
        {1},                          // No
        {0},                          // Yes
    });
    YString path;
    ASSERT_TRUE(RunFileDialog(dialog, path));
    EXPECT_EQ(Utf8(path), "C:/docs/Points/take 10.csv");
    // Six refusals and two overwrite questions make eight; the file window itself is not counted
    // among the shown boxes.
    ASSERT_EQ(user.shown.size(), 8u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NE(user.shown[i].find("is not a usable name."), std::string::npos) << user.shown[i];
    EXPECT_EQ(user.shown[6], YScriptedDialogs::kStyledMessage) << "the overwrite question";
    // From C:/docs/Points, "../escape" with the extension added would have ended up here.
    EXPECT_FALSE(fs::exists(Native("docs/escape.csv")));
}

// The answers follow the steps: OK in the empty folder uses the 0 for its message, then the filter
// button uses the 1 for its menu. Only the message is counted in shown.
TEST_F(YFileDialogTest, TheFilterMenuRefiltersTheListAndAnEmptyChoiceIsRefused)
{
    YFileTypeList types;
    types.Add(YString("CSV files"), YString("csv"));
    // Written as txt;csv but expected as "csv;txt" in the caption, so the extensions are put in
    // order. The type below has none: it matches all files and its caption has no brackets.
    types.Add(YString("Text files"), YString("txt;csv"));
    types.Add(YString("All files"), YString());
    YFileDialog dialog(&w.window, YString("Filters"), YFileDialog::kOpen, YString("Open"), &types, YString("C:/docs"),
                       YFileSelector::kWindowFlags);
    std::vector<std::string> captions;
    YScriptedDialogs user(std::vector<Answer>{
        {0, "", Do([&](YFileDialog& d) {
             for (int32_t i = 0; i < 3; ++i)
                 captions.push_back(Utf8(d.GetFilterCaption(i)));
             d.SetPath(YString("Empty"));
             Press(d.GetOkButton()); // nothing to choose
             d.SetPath(YString("Points"));
             Pick(d, "take 10.csv");
             EXPECT_EQ(Files(d), (std::vector<std::string>{"take 2.csv", "take 10.csv"}));
             Press(*d.GetFilterButton()); // the menu: the second row
             // Answer 1 picks the second type, index 1, which adds notes.txt. sound.wav would need
             // the third.
             EXPECT_EQ(Files(d), (std::vector<std::string>{"notes.txt", "take 2.csv", "take 10.csv"}));
             EXPECT_EQ(Utf8(d.GetSelector().GetList().GetCurrentName()), "take 10.csv") << "still shown, still chosen";
             EXPECT_EQ(Utf8((*d.GetFilterButton()->GetCaptionHandle())->GetText()), "Text files (csv;txt)");
             Press(d.GetOkButton());
         })},
        {0}, // "You have to select a file."
        {1}, // the filter menu's second row
    });
    YString path;
    ASSERT_TRUE(RunFileDialog(dialog, path));
    EXPECT_EQ(captions, (std::vector<std::string>{"CSV files (csv)", "Text files (csv;txt)", "All files"}));
    ASSERT_EQ(user.shown.size(), 1u);
    EXPECT_EQ(user.shown[0], "You have to select a file.");
    EXPECT_EQ(Utf8(path), "C:/docs/Points/take 10.csv");
    EXPECT_EQ(dialog.GetFilterIndex(), 1);
}

TEST_F(YFileDialogTest, LocateOpensTheFolderAndAFailedLoadStillHandsThePathOver)
{
    RecordingLauncher launcher;
    // The current launcher is a plain pointer to this local object, so it is reset before the
    // object goes out of scope.
    YProcessLauncher::SetCurrent(&launcher);
    YAudioBuffer buffer;
    YString chosen;
    {
        YScriptedDialogs user(std::vector<Answer>{{0, "", Do([&](YFileDialog& d) {
                                                       EXPECT_EQ(Utf8(d.GetName()), "File_LoadAudio");
                                                       EXPECT_EQ(Utf8(d.GetCaptionText()), "Load audio file");
                                                       Walk(d, "C:/docs/Points");
                                                       Press(*d.GetLocateButton());
                                                       Pick(d, "sound.wav");
                                                       Press(d.GetOkButton());
                                                   })},
                                  {0}});
        // sound.wav holds just the text "x", so loading fails after the choice has succeeded. The
        // second answer dismisses the error box; the call returns false and chosen is filled all
        // the same.
        EXPECT_FALSE(ShowLoadAudioDialog(&w.window, buffer, YString(), YString(), &chosen, YString()));
        ASSERT_EQ(user.shown.size(), 1u);
        EXPECT_EQ(user.shown[0], "Error loading file \"C:/docs/Points/sound.wav\".");
    }
    YProcessLauncher::SetCurrent(nullptr);
    EXPECT_EQ(Utf8(chosen), "C:/docs/Points/sound.wav");
    ASSERT_EQ(launcher.m_starts.size(), 1u);
    EXPECT_EQ(launcher.m_starts[0].m_arguments, std::vector<std::string>{Native("docs/Points").string()})
        << "the desktop's opener gets the folder";
}

TEST_F(YFileDialogTest, TheProgramsFileTypesBecomeFiltersAndDefaultExtensions)
{
    struct Case
    {
        const YFileRequest& request;
        const char* caption;     // the framework window's filter
        const char* typedAs;     // "x" typed in a save window
        // The filter is a run of description and pattern pairs, each part ended by a zero
        // character and the whole by one more. The s suffix keeps the zeros inside the literal; a
        // string built from the plain pointer would stop at the first.
        std::u16string system;   // the system dialog's filter
    };
    using namespace std::string_literals;
    // A sole extension is added to the typed "x". The import accepts csv and txt, so no single one
    // can be added and "x" stays as typed.
    const Case cases[] = {
        {YFileRequests::kBackupPresets, "Preset backup files (presetbackup)", "x.presetbackup",
         u"Preset backup files\0*.presetbackup\0\0"s},
        {YFileRequests::kExportPresets, "Preset files (ypresets)", "x.ypresets", u"Preset files\0*.ypresets\0\0"s},
        {YFileRequests::kExportPoints, "CSV files (csv)", "x.csv", u"CSV files\0*.csv\0\0"s},
        {YFileRequests::kImportPoints, "CSV files (csv;txt)", "x", u"CSV files\0*.csv;*.txt\0\0"s},
        {YFileRequests::kSaveSettings, "Settings files (settings)", "x.settings", u"Settings files\0*.settings\0\0"s},
    };
    std::vector<YSystemFileRequest> asked;
    // The answerer stores requests in asked by reference, so it must be replaced before that
    // vector goes away. The previous one is kept and put back at the end.
    const auto previous = YSystemFileDialog::SetAnswerer([&](const YSystemFileRequest& r) {
        asked.push_back(r);
        return std::u16string(u"C:/docs/typed");
    });
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.caption);
        YFileTypeList types;
        c.request.AddTypeTo(types);
        // The window is built but never run: caption and completed name can be read without a
        // modal loop.
        YFileDialog dialog(&w.window, YString(c.request.name), YFileDialog::kSave, YString(c.request.title), &types,
                           YString(), YFileSelector::kWindowFlags);
        EXPECT_EQ(Utf8(dialog.GetFilterCaption(0)), c.caption);
        dialog.GetFileNameField()->SetText(YString("x"));
        EXPECT_EQ(Utf8(dialog.GetFileName()), c.typedAs);
        EXPECT_EQ(Utf8(ShowSystemFileDialog(&w.window, true, YString(c.request.title), &types)), "C:/docs/typed");
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.back().filter, c.system);
        EXPECT_EQ(asked.back().title, YString(c.request.title).ToStdU16());
    }
    // The screenshot's save dialog, owned by the window; an open without types; a cancel.
    YFileTypeList png;
    png.Add(YString("PNG files"), YString("png"));
    ShowSystemFileDialog(&w.window, true, YString("Save screenshot"), &png);
    EXPECT_EQ(asked.back().filter, u"PNG files\0*.png\0\0"s);
    // 0x2802 is 0x2000 + 0x800 + 0x2, and the open request's 0x1800 is 0x1000 + 0x800, so the two
    // share just the bit for an existing path.
    EXPECT_EQ(asked.back().flags, 0x2802u) << "overwrite prompt, path must exist, create prompt";
    EXPECT_NE(asked.back().owner, nullptr);
    ShowSystemFileDialog(nullptr, false, YString("Open"), nullptr);
    EXPECT_EQ(asked.back().filter, u"All files\0*.*\0\0"s);
    EXPECT_EQ(asked.back().flags, 0x1800u) << "path and file must exist";
    EXPECT_EQ(asked.back().owner, nullptr);
    // An answer of 300 characters is dropped whole, not cut short: a shortened path could name
    // some other file.
    YSystemFileDialog::SetAnswerer([](const YSystemFileRequest&) { return std::u16string(300, u'a'); });
    EXPECT_TRUE(ShowSystemFileDialog(nullptr, false, YString("Open"), nullptr).IsEmpty()) << "too long for the buffer";
    YSystemFileDialog::SetAnswerer(nullptr);
    EXPECT_TRUE(ShowSystemFileDialog(nullptr, false, YString("Open"), nullptr).IsEmpty()) << "cancelled";
    YSystemFileDialog::SetAnswerer(previous);
}
