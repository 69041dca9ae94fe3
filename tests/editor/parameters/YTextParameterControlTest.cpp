#include "editor/parameters/YTextParameterControl.h"

#include "editor/files/YFileSelector.h"
#include "gui/menus/YMenu.h"
#include "gui/menus/YMenuItem.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YEdit.h"
#include "parameters/classes/YParameterText.h"
#include "runtime/files/YFileTypeList.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/gui/dialogs/detail/YScriptedDialogs.h"
#include "tests/gui/standard/detail/YStandardWindow.h"
#include "tests/plugin/detail/YRecordingAdapter.h"
#include "tests/plugin/state/detail/YStatePlugin.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

// The editor control of a file-kind text parameter in a headless window, over a scratch user
// "ana" with a kit of samples: files picked by injected clicks, the custom path, the favourites
// menu and its file, and the host's automation followed by the control.

namespace
{

using W = YStandardWindow;
using Dialogs = YScriptedDialogs;
namespace fs = std::filesystem;

constexpr int32_t kNoOffset = 2147483647;
constexpr int32_t kMetricDefLayoutSpace = 4;

/// A plug-in whose one host parameter picks a sample below the user's "Samples" folder.
class YSamplePlugin : public YTestPlugin
{
public:
    explicit YSamplePlugin(const YFileTypeList& types)
    {
        sample.Init(this, YString("Sample"), YString(), YString(), YString("kit/c.wav"),
                    YParameterText::Kind::FileSelector, YString("C:/home/ana/Samples"), &types);
    }

    YParameterText sample;
};

class YTextParameterControlTest : public ScratchUserTest
{
protected:
    void SetUp() override
    {
        ScratchUserTest::SetUp();
        w.style.SetMetric(kMetricDefLayoutSpace, 2);
        types.Add(YString("Audio"), YString("wav"));
        fs::create_directories(Native("home/ana/Samples/kit"));
        fs::create_directories(Native("elsewhere/folder.wav"));
        for (const char* name : {"e.wav", "a.wav", "c.wav", "b.wav", "d.wav"})
            WriteFile(std::string("home/ana/Samples/kit/") + name, name);
        WriteFile("home/ana/Samples/kit/notes.txt", "notes");
        WriteFile("elsewhere/y.wav", "y");
        WriteFile("home/ana/secret.wav", "secret");
        ASSERT_EQ(mkfifo(Native("elsewhere/pipe.wav").c_str(), 0600), 0);
        plugin = new YSamplePlugin(types);
        adapter.AttachStereo(plugin);
        control = new YTextParameterControl(&w.window, YString("sample"), plugin->sample);
        W::Place(*control, 10, 10, 560, 360);
        w.Open(600, 400);
        YHeadlessDesktop::Pump();
        adapter.Take();
    }

    YParameterText& Sample() const { return plugin->sample; }
    YFileSelector& Selector() const { return *control->GetSelector(); }
    std::string Current() const { return Utf8(Selector().GetList().GetCurrentName()); }
    std::string Folder() const { return Utf8(Selector().GetTree().GetNodePath(Selector().GetTree().GetSelectedNode())); }

    void ClickAt(const YControl& c, int32_t x, int32_t y)
    {
        w.Wait(1000);
        w.Click(c.GetWindowX() + x, c.GetWindowY() + y);
        YHeadlessDesktop::Pump();
        YHeadlessDesktop::Pump();
    }
    /// An injected click on a row of the file list.
    void ClickFile(const std::string& name)
    {
        YFileListBox& list = Selector().GetList();
        for (int32_t i = 0; i < list.GetCount(); ++i)
            if (Utf8(list.GetFileItem(i)->GetFileName()) == name)
            {
                const YRect r = list.GetItemRect(i);
                ClickAt(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
                return;
            }
        ADD_FAILURE() << "no row " << name;
    }
    void ClickControl(YControl& c) { ClickAt(c, c.GetWidth() / 2, c.GetHeight() / 2); }

    /// Opens the favourites menu by its button and answers its rows.
    std::vector<std::string> OpenFavourites()
    {
        ClickControl(*control->GetFavouritesButton());
        std::vector<std::string> rows;
        if (YMenu* menu = control->GetFavouritesMenu())
            for (int32_t i = 0; i < menu->GetItemCount(); ++i)
                rows.push_back(Utf8(menu->GetItem(i).GetName()));
        return rows;
    }
    void Choose(int32_t row)
    {
        YMenu* const menu = control->GetFavouritesMenu();
        ASSERT_NE(menu, nullptr);
        menu->Select(row, true);
        menu->ExecuteSelected();
        YHeadlessDesktop::Pump();
        YHeadlessDesktop::Pump();
    }
    std::string FavouritesFile() const
    {
        return ReadFile("home/ana/.local/share/Ostrevane/FavoriteDirectories.xml");
    }
    void WriteFavourites(const std::string& bytes)
    {
        fs::create_directories(Native("home/ana/.local/share/Ostrevane"));
        WriteFile("home/ana/.local/share/Ostrevane/FavoriteDirectories.xml", bytes);
    }
    int32_t Index() const { return plugin->FindParameter(YString("Sample")); }
    bool Told(const std::string& prefix)
    {
        const std::vector<std::string> calls = adapter.Take();
        return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    }

    // The editor window goes before the plug-in, as a host closes them.
    YFileTypeList types;
    YRecordingAdapter adapter;
    YSamplePlugin* plugin = nullptr;
    W w;
    YTextParameterControl* control = nullptr;
};

} // namespace

TEST_F(YTextParameterControlTest, AFileIsPickedByClickAndTheHostsAutomationIsFollowed)
{
    // The control opens at the parameter's file, its folder filtered by the parameter's types.
    EXPECT_EQ(Folder(), "C:/home/ana/Samples/kit");
    EXPECT_EQ(Current(), "c.wav");
    EXPECT_EQ(Selector().GetList().GetCount(), 5) << "notes.txt is no audio file";
    EXPECT_EQ(control->GetCustomPathBox()->GetCheckState(), 0);

    ClickFile("e.wav");
    EXPECT_EQ(Utf8(Sample().GetText()), "kit/e.wav");
    EXPECT_DOUBLE_EQ(Sample().GetNormalized(), 1.0);
    EXPECT_TRUE(Told("value " + std::to_string(Index()))) << "the host learns of the edit";

    // The host's automation from its own thread picks file rint(4 x) of five: the control shows
    // it when the GUI's update arrives, and does not echo it back as an edit.
    for (const auto& [value, file] : {std::pair{0.25, "b.wav"}, std::pair{0.0, "a.wav"}, std::pair{0.8, "d.wav"}})
    {
        SCOPED_TRACE(file);
        std::thread([&, v = value] { plugin->SetParameterFromHost(kNoOffset, Index(), v); }).join();
        YHeadlessDesktop::Pump();
        YHeadlessDesktop::Pump();
        EXPECT_EQ(Current(), file);
        EXPECT_EQ(Utf8(Sample().GetText()), std::string("kit/") + file);
        EXPECT_FALSE(Told("value")) << "no edit sent back";
    }
    w.Paint();
    YVirtualDrive::SetRoot("/");
    w.SavePng("text_parameter_file_selector");
    YVirtualDrive::SetRoot(m_root.string());
}

TEST_F(YTextParameterControlTest, TheCustomPathBrowsesTheWholeMachineAndTheStateKeepsIt)
{
    ClickControl(*control->GetCustomPathBox());
    EXPECT_TRUE(Sample().IsCustomPath());
    EXPECT_EQ(Utf8(Sample().GetText()), "C:/home/ana/Samples/kit/c.wav") << "the same file, absolute";
    EXPECT_EQ(Utf8(Selector().GetTree().GetNodePath(nullptr)), "") << "the whole machine";

    Selector().GetTree().SelectFullPath(YString("C:/elsewhere"), true);
    YHeadlessDesktop::Pump();
    YHeadlessDesktop::Pump();
    ClickFile("y.wav");
    EXPECT_EQ(Utf8(Sample().GetText()), "C:/elsewhere/y.wav");
    EXPECT_EQ(Utf8(Sample().GetFilePath()), "C:/elsewhere/y.wav");
    // The pipe is listed by its name but is never a file to open.
    ClickFile("pipe.wav");
    EXPECT_EQ(Utf8(Sample().GetText()), "C:/elsewhere/pipe.wav");
    EXPECT_EQ(Utf8(Sample().GetFilePath()), "");
    ClickFile("y.wav");

    // A state saved and loaded into a new plug-in shows the same in a new control.
    YRecordingAdapter otherAdapter;
    auto* const other = new YSamplePlugin(types);
    otherAdapter.AttachStereo(other);
    ASSERT_TRUE(LoadChunk(otherAdapter, SaveChunk(adapter)));
    auto* const shown = new YTextParameterControl(&w.window, YString("other"), other->sample);
    W::Place(*shown, 10, 10, 560, 360);
    YHeadlessDesktop::Pump();
    EXPECT_EQ(shown->GetCustomPathBox()->GetCheckState(), 1);
    EXPECT_EQ(Utf8(shown->GetSelector()->GetList().GetCurrentName()), "y.wav");
    delete shown;

    // Back to the base folder: a file outside it cannot stay chosen.
    ClickControl(*control->GetCustomPathBox());
    EXPECT_FALSE(Sample().IsCustomPath());
    EXPECT_EQ(Utf8(Selector().GetTree().GetNodePath(nullptr)), "C:/home/ana/Samples");
    EXPECT_EQ(Utf8(Sample().GetFilePath()).find("elsewhere"), std::string::npos);
}

TEST_F(YTextParameterControlTest, FavouritesAreCreatedChosenAndDeletedInTheirFile)
{
    EXPECT_EQ(OpenFavourites(), (std::vector<std::string>{"Create new favorite"}));
    Choose(0);
    EXPECT_NE(FavouritesFile().find("<FavoriteDirectories>"), std::string::npos) << FavouritesFile();
    EXPECT_NE(FavouritesFile().find("Path=\"kit/c.wav\""), std::string::npos) << FavouritesFile();

    ClickFile("a.wav");
    EXPECT_EQ(OpenFavourites(), (std::vector<std::string>{"kit/c.wav", "Create new favorite"}));
    Choose(0);
    EXPECT_EQ(Utf8(Sample().GetText()), "kit/c.wav");
    EXPECT_EQ(Current(), "c.wav");
    EXPECT_TRUE(Told("value")) << "a chosen favourite is an edit the host learns of";
    EXPECT_EQ(OpenFavourites(), (std::vector<std::string>{"kit/c.wav", "Delete this favorite"}));
    Choose(1);
    EXPECT_EQ(FavouritesFile().find("kit/c.wav"), std::string::npos) << FavouritesFile();
}

TEST_F(YTextParameterControlTest, HandWrittenFavouritesAreOfferedAndOnlyRegularFilesAreOpened)
{
    // The text form of "Dir", the empty text, duplicates, a relative path that leaves the base
    // folder, and absolute paths of a folder, a pipe and a file.
    WriteFavourites("<FavoriteDirectories><Other keep=\"1\"/><Dir>kit/d.wav</Dir><Dir Path=\"\"/>"
                    "<Dir Path=\"kit/b.wav\"/><Dir Path=\"../secret.wav\"/>"
                    "<Dir Path=\"C:/elsewhere/folder.wav\" Global=\"1\"/><Dir Path=\"C:/elsewhere/pipe.wav\" Global=\"1\"/>"
                    "<Dir Path=\"C:/elsewhere/y.wav\" Global=\"1\"/><Dir Path=\"kit/b.wav\"/></FavoriteDirectories>");
    EXPECT_EQ(OpenFavourites(),
              (std::vector<std::string>{"kit/d.wav", "default", "kit/b.wav", "../secret.wav", "C:/elsewhere/folder.wav",
                                        "C:/elsewhere/pipe.wav", "C:/elsewhere/y.wav", "kit/b.wav",
                                        "Create new favorite"}));
    struct Case
    {
        int32_t row;
        const char* text;
        bool custom;
        const char* file; ///< what a module may open
    };
    for (const Case& c : {Case{0, "kit/d.wav", false, "C:/home/ana/Samples/kit/d.wav"}, Case{3, "../secret.wav", false, ""},
                          Case{4, "C:/elsewhere/folder.wav", true, ""}, Case{5, "C:/elsewhere/pipe.wav", true, ""},
                          Case{6, "C:/elsewhere/y.wav", true, "C:/elsewhere/y.wav"}})
    {
        SCOPED_TRACE(c.text);
        OpenFavourites();
        Choose(c.row);
        EXPECT_EQ(Utf8(Sample().GetText()), c.text);
        EXPECT_EQ(Sample().IsCustomPath(), c.custom);
        EXPECT_EQ(control->GetCustomPathBox()->GetCheckState(), c.custom ? 1 : 0);
        EXPECT_EQ(Utf8(Sample().GetFilePath()), c.file);
    }
    EXPECT_EQ(ReadFile("home/ana/secret.wav"), "secret");

    // Deleting removes only the last entry of the text; the rest is rewritten in the "Path" form.
    OpenFavourites();
    Choose(2);
    ASSERT_EQ(Utf8(Sample().GetText()), "kit/b.wav");
    EXPECT_EQ(OpenFavourites().back(), "Delete this favorite");
    Choose(8);
    const std::string file = FavouritesFile();
    EXPECT_NE(file.find("Path=\"kit/d.wav\""), std::string::npos) << file;
    EXPECT_NE(file.find("Other"), std::string::npos) << "other elements are kept";
    EXPECT_EQ(file.find("kit/b.wav"), file.rfind("kit/b.wav")) << "one of the two left";
    EXPECT_NE(file.find("kit/b.wav"), std::string::npos);

    // A file that cannot be read is offered as empty, reported on writing and never replaced.
    const std::string damaged = "<FavoriteDirectories><Dir Path=\"kit/a.wav\"/>";
    WriteFavourites(damaged);
    Dialogs user;
    EXPECT_EQ(OpenFavourites(), (std::vector<std::string>{"Create new favorite"}));
    Choose(0);
    EXPECT_EQ(user.shown.size(), 1u);
    EXPECT_EQ(FavouritesFile(), damaged);
}
