/*
 * Drives the editor's right-click settings menu, its "copyab" command and the settings files in a
 * headless window system, then checks rows, parameter values, files on disk and started links. The
 * fixture puts scripted answers where a person would act: a right click opens the menu as a modal,
 * and the responder records its rows and picks the one whose value equals choice, while file
 * dialogs take chosenFile. A test therefore sets choice or chosenFile first, acts, and then reads
 * rows, requests, errors or launcher.targets. The hooks reach beyond the fixture and capture it,
 * so TearDown must take them out again. The last part feeds pipes and folders to the file readers,
 * under a watchdog that keeps a waiting reader from hanging the run.
 */
#include "editor/window/YPluginEditorWindow.h"
#include "tests/support/YTestPng.h"

#include "editor/files/YFileDialog.h"
#include "editor/graphs/YEnvelopeGraph.h"
#include "editor/graphs/YEnvelopePointsFile.h"
#include "foundation/core/YCriticalSection.h"
#include "generators/audio/YAudioBuffer.h"
#include "generators/envelopes/YEnvelope.h"
#include "graphics/raster/YBitmap.h"
#include "gui/controls/YClipboard.h"
#include "gui/dialogs/YMessageDialog.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/menus/YMenu.h"
#include "gui/styles/textured/YTexturedStyle.h"
#include "gui/windows/YGPUSettings.h"
#include "modulation/multiparameters/YMultiParameter.h"
#include "platform/system/YProcessLauncher.h"
#include "platform/system/YSystemFileDialog.h"
#include "platform/text/YUtf8.h"
#include "platform/windows/YHeadlessClipboard.h"
#include "presets/YPresetBackup.h"
#include "presets/YPresetFolderFiles.h"
#include "runtime/files/YFile.h"
#include "runtime/streams/YFileStream.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/editor/detail/YEditorBench.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The editor's settings menu, its links and its settings files, as the user reaches them: a right
// click on the editor opens the menu (answered by script), the chosen row acts; links reach the
// desktop's handler as one argument (a launcher that records), settings files go through the
// file dialog (answered by script).

namespace
{

using B = YEditorBench;
using W = YHeadlessWindows;

// One control well away from the top right corner, where Choose clicks; a right click over a
// control would go to that control and not open the settings menu.
const char* const kVariant = R"(<GUI0 Background="bg"><control target="1" pos="100,50" image="strip"/></GUI0>)";

// Converts to UTF-8 so that texts can be compared with plain literals and printed by a failing
// check.
std::string S(const YString& text)
{
    return YUtf8::Encode(text.ToStdU16());
}

/// Records every start; starts nothing.
class RecordingLauncher final : public YProcessLauncher
{
public:
    int Launch(const YProcessStart& start) override
    {
        // Program and first argument are joined by a blank, the form the link cases expect:
        // "xdg-open" started with "mailto:x" is recorded as "xdg-open mailto:x".
        targets.push_back(start.m_arguments.empty() ? start.m_program : start.m_program + " " + start.m_arguments[0]);
        return 0;
    }
    std::vector<std::string> targets;
};

// One menu row as the responder saw it. The defaulted equality lets a single check cover caption,
// icon and value together.
struct Row
{
    std::string caption;
    int32_t icon;
    uint64_t value;
    bool operator==(const Row&) const = default;
};

// Holds both the scripted answers and the records they leave. The hooks point into this object, so
// they must not outlive it.
class PluginEditorSettingsTest : public YEditorBench
{
protected:
    void SetUp() override
    {
        YEditorBench::SetUp();
        // Set before a test opens an editor, so that no link can reach the real desktop.
        YProcessLauncher::SetCurrent(&launcher);
        // The GPU settings are one shared object; without the reset a switch changed elsewhere
        // would decide which icons the menu shows here.
        YGPUSettings::Get().Reset();
        // The window paints in software: its back buffer is its picture.
        YGPUSettings::Get().enable = 0;
        // The answer is the index of a menu row or a dialog's result, with -1 for nothing chosen.
        // The previous responder is kept for TearDown.
        m_previousResponder = YModalResponder::Set([this](YControl& modal) {
            if (auto* menu = dynamic_cast<YMenu*>(&modal))
            {
                // Cleared for each menu, so rows describes the last one shown and not a sum of
                // several.
                rows.clear();
                // Stays -1 when no row carries the wanted value; the tests use that to list the
                // menu without acting on it.
                int32_t answer = -1;
                for (int32_t i = 0; i < menu->GetItemCount(); ++i)
                {
                    const YMenuItem& item = menu->GetItem(i);
                    rows.push_back({S(item.GetName()), item.GetIcon(), item.GetValue()});
                    // Separators have the value 0, just like the "50%" row. The loop keeps the
                    // last match, so without the caption test a choice of 0 would end on a
                    // separator further down and not on "50%".
                    if (item.GetValue() == choice && !S(item.GetName()).empty())
                        answer = i;
                }
                return answer;
            }
            if (auto* dialog = dynamic_cast<YFileDialog*>(&modal))
            {
                // The user goes to the file's folder, names the file and confirms; or cancels.
                requests.push_back(S(dialog->GetCaptionText()) + "|" + S(dialog->GetFilterCaption(0)));
                // An empty chosenFile means cancel. The request has been recorded by then, so a
                // cancelled dialog still shows up in requests.
                if (chosenFile.empty())
                    return -1;
                // Splits at the last slash: "C:/files/mine.settings" gives the folder "C:/files"
                // and the name "mine.settings". A chosenFile that is not empty must hold a slash.
                const size_t slash = chosenFile.rfind('/');
                dialog->SetPath(YString(chosenFile.substr(0, slash).c_str()));
                dialog->SetFileName(YString(chosenFile.substr(slash + 1).c_str()));
                dialog->Confirm();
                return 1;
            }
            // The question before a file is replaced is answered "Yes"; errors are counted and closed.
            if (dynamic_cast<YMessageDialog*>(&modal) != nullptr && S(modal.GetCaptionText()) == "Question")
                return 3;
            // Message boxes captioned "Question" have already been answered above, so what is
            // counted here is the other messages. The order of the two branches matters, since
            // both match the same type.
            if (auto* error = dynamic_cast<YMessageDialog*>(&modal))
            {
                ++errors;
                lastError = S(error->GetMessageText());
            }
            return -1;
        });
        // The system's dialog is a separate path from YFileDialog. Its requests end in "|system",
        // so a test can tell which of the two was shown; an empty chosenFile comes back as an
        // empty path, which cancels.
        m_previousDialog = YSystemFileDialog::SetAnswerer([this](const YSystemFileRequest& request) {
            requests.push_back(YUtf8::Encode(request.title) + "|system");
            return YUtf8::Decode(chosenFile);
        });
    }
    void TearDown() override
    {
        // Both lambdas capture this fixture and the launcher is its member, so they are replaced
        // before the object goes away.
        YSystemFileDialog::SetAnswerer(m_previousDialog);
        YModalResponder::Set(m_previousResponder);
        YProcessLauncher::SetCurrent(nullptr);
        // Tests switch the GPU and tablet settings through the menu; the reset keeps those changes
        // from the next test.
        YGPUSettings::Get().Reset();
        YHeadlessClipboard::Reset();
        YEditorBench::TearDown();
    }

    // Builds a host whose description is kVariant followed by the given children, remembers it in
    // product for Macro, and opens its editor.
    YPluginEditorWindow& OpenEditor(const std::string& rootAttributes, const std::string& children)
    {
        YProductHost& host = MakeHost(rootAttributes, std::string(kVariant) + children);
        product = &host;
        YPluginEditorWindow* window = Open(host);
        EXPECT_NE(window, nullptr);
        return *window;
    }
    /// A right click on the editor's surface with the row of value chosen.
    void Choose(YPluginEditorWindow& window, uint64_t value)
    {
        // Set before the click, because the responder reads it while the menu is being shown.
        choice = value;
        // A second away from the last click: never a double click.
        clock += 1000;
        YMillisecondClock::SetTestTime(clock);
        // Five pixels in from the top right corner: bare background, so the click is the window's
        // own.
        const int32_t x = window.GetWidth() - 5, y = 5;
        Mouse(window, W::WM_RBUTTONDOWN, x, y);
        Mouse(window, W::WM_RBUTTONUP, x, y);
        // Runs what the click left on the event queue, so that the caller sees the finished
        // result.
        YHeadlessDesktop::Pump();
    }
    YMultiParameter& Macro(int32_t i) { return product->Macro(i); }
    /// The "copyab" button's click with the keys held now.
    void CopyAB(YPluginEditorWindow& window)
    {
        // The variant has no such button, so a control carrying the command's name is passed as
        // the source of the click. The handler reads Ctrl and Alt itself, so the caller sets the
        // key states first.
        YControl button(&window, YString("copyab"));
        YControlEventArgs args;
        args.control = &button;
        window.OnCommandClick(args);
    }

    RecordingLauncher launcher;
    // Test time in milliseconds. It grows by 1000 with each Choose and must not go back, or two
    // clicks could fall close together.
    uint32_t clock = 3000000;
    // The host opened last. A test that calls MakeHost itself must set it before using Macro.
    YProductHost* product = nullptr;
    std::vector<Row> rows;
    // All bits set matches no row, so a menu that opens before the first Choose is listed and
    // closed.
    uint64_t choice = ~uint64_t{0};
    int32_t errors = 0;
    std::string lastError;
    // One entry for each file dialog shown, as "caption|first filter" or "title|system", in the
    // order they came.
    std::vector<std::string> requests;
    // The path in the program's own form, such as "C:/files/mine.settings"; Native gives the
    // matching place on the real disk.
    std::string chosenFile;
    YModalResponder::Function m_previousResponder;
    YSystemFileDialog::Answerer m_previousDialog;
};

// Of the five menu elements, target 1 and the oversampling one yield rows. The targets -3, 99 and
// x name no parameter and must vanish without a row or an error. The mixed case of "OverSampling"
// is accepted too.
TEST_F(PluginEditorSettingsTest, TheMenuListsTheDescriptionsRowsThenTheFixedOnes)
{
    YPluginEditorWindow& window =
        OpenEditor(R"(GUICount="1" maxoversampling="8")",
                   R"(<menu target="1"/><menu target="-3"/><menu target="99"/><menu target="x"/><menu target="OverSampling"/>)");
    // The macro's row is drawn as a switch: at 0.7 it carries icon 93, the one the current
    // oversampling factor also has, while the factors not chosen carry 92.
    product->Set(Macro(0).Value(), 0.7);
    // No row has this value, so the menu is recorded and closed without an action.
    Choose(window, 1u << 30);
    const std::string name = S(Macro(0).m_name);
    // Oversampling rows have the value 2000 + i for a factor of 2 to the power i, so a maximum of
    // 8 ends at 2003. The size rows count from 0.
    const std::vector<Row> expected = {
        {name, 93, 1000},
        {"Oversampling OFF", 93, 2000}, {"Oversampling 2x", 92, 2001}, {"Oversampling 4x", 92, 2002},
        {"Oversampling 8x", 92, 2003},
        {"", -1, 0},
        {"50%", 83, 0}, {"75%", 83, 1}, {"100%", 84, 2}, {"150%", 82, 3}, {"200%", 82, 4},
        {"Copy settings", 63, 220}, {"Paste settings", 64, 221}, {"Save screenshot", 36, 210},
        {"", -1, 0},
        {"WWW", 95, 200}, {"Documentation", 30, 201}, {"Contact support", 96, 202}, {"Open presets folder", 42, 203},
        {"Version: 3.0", 95, 204},
        {"", -1, 0},
        {"GPU acceleration", 92, 300},
        {"Intelligent sleep on silence", 93, 301},
        {"Current status: ", 134, 302},
        {"Tablet mode", 92, 303},
    };
    // The product sleeps on silence: its sleep row and status are shown.
    ASSERT_NE(product->product->m_config.processingSwitches & YPluginConfiguration::kSleepOnSilenceEnabled, 0);
    // Must stop the test on a mismatch, since the loop below indexes both lists with the same i.
    ASSERT_EQ(rows.size(), expected.size());
    // Rows are compared in three ways: the status row may read either of two texts, a separator
    // needs just an empty caption, and the remaining rows must match in full.
    for (size_t i = 0; i < rows.size(); ++i)
        if (expected[i].value == 302)
            EXPECT_TRUE(rows[i].caption == "Current status: Active" || rows[i].caption == "Current status: Disabled")
                << rows[i].caption;
        else if (!expected[i].caption.empty())
            EXPECT_EQ(rows[i], expected[i]) << i;
        else
            EXPECT_TRUE(rows[i].caption.empty()) << i;
    EXPECT_EQ(errors, 0);
}

// With no menu elements there is neither a row nor a separator ahead of the sizes, so "50%" stands
// at index 0.
TEST_F(PluginEditorSettingsTest, WithoutMenuElementsTheSizesComeFirstAndEachSizeFollowsTheScaleRule)
{
    // The host is made here and not by OpenEditor, so that the resizable flag can be set before
    // the window opens.
    YProductHost& host = MakeHost(R"(GUICount="1")", kVariant);
    product = &host;
    host.product->m_config.flags5 |= YPluginConfiguration::kResizableEditor;
    YPluginEditorWindow& window = *Open(host);
    Choose(window, 1u << 30);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], (Row{"50%", 83, 0}));
    // The design image is 800 x 400: p % shows it at p x scale x 0.005 of its pixels.
    const double s = window.GetStyleScale();
    const int32_t percent[] = {50, 75, 100, 150, 200};
    for (uint64_t i = 0; i < 5; ++i)
    {
        // The size rows' values are their positions in the list, so i picks percent[i].
        Choose(window, i);
        // With a style scale of 1, 50 % gives 0.25 and a window of 200 x 100, 100 % gives 0.5 and
        // 400 x 200, and 200 % gives the image's full 800 x 400.
        const double f = percent[i] * s * 0.005;
        // nearbyint rounds an exact half to the even number in the default rounding mode, so
        // lround would not be an equal replacement here.
        EXPECT_EQ(window.GetWidth(), static_cast<int32_t>(std::nearbyint(800 * f))) << percent[i];
        EXPECT_EQ(window.GetHeight(), static_cast<int32_t>(std::nearbyint(400 * f))) << percent[i];
    }
}

TEST_F(PluginEditorSettingsTest, SwitchesOversamplingAndTheGpuSwitchesAct)
{
    YPluginEditorWindow& window = OpenEditor(R"(GUICount="1" maxoversampling="4")", R"(<menu target="1"/><menu target="oversampling"/>)");
    // A start between the two ends shows that the row sets a full 1.0 or 0.0: from 0.3 the first
    // choice gives 1.0, not the mirrored 0.7.
    product->Set(Macro(0).Value(), 0.3);
    Choose(window, 1000);
    EXPECT_EQ(Macro(0).GetValue(), 1.0);
    Choose(window, 1000);
    EXPECT_EQ(Macro(0).GetValue(), 0.0);

    // Row 2002 stores index 2, which stands for 4x; the description keeps the index, not the
    // factor.
    Choose(window, 2002);
    EXPECT_EQ(product->product->GetDescription().m_oversamplingIndex, 2);
    Choose(window, 1u << 30);
    // The rows are the macro, then OFF, 2x and 4x, so indexes 2 and 3 must exist before they are
    // read. The marked icon has to have moved to 4x.
    ASSERT_GT(rows.size(), 3u);
    EXPECT_EQ(rows[2], (Row{"Oversampling 2x", 92, 2001}));
    EXPECT_EQ(rows[3], (Row{"Oversampling 4x", 93, 2002}));
    Choose(window, 2000);
    EXPECT_EQ(product->product->GetDescription().m_oversamplingIndex, 0);

    // GPU.xml as another reader sees it.
    const auto key = [](const char* name) {
        // A new node for each call reads the file from disk again, so the check can't pass on what
        // is merely in memory. "(default)" tells a missing attribute from an empty one.
        YXMLNode file;
        file.LoadFromFile(YGPUSettings::GetFileName());
        return S(file.GetAttributeString(YXMLAttributeKey::FromLiteral(name), YString("(default)")));
    };
    // The GPU switch as a fresh reader of the file takes it.
    const auto storedEnable = [] {
        // Serialize with false loads from the node into a separate settings object. The comparison
        // thus covers what a later start would take from the file, whatever form the value has
        // there.
        YXMLNode file;
        file.LoadFromFile(YGPUSettings::GetFileName());
        YGPUSettings reader;
        reader.Serialize(false, file);
        return reader.enable;
    };
    // The row switches between 0 and 2. Starting from 0 the two choices give 2 and then 0, and
    // memory and file must agree after each.
    const int32_t before = YGPUSettings::Get().enable;
    Choose(window, 300);
    EXPECT_EQ(YGPUSettings::Get().enable, before == 0 ? 2 : 0);
    EXPECT_EQ(storedEnable(), YGPUSettings::Get().enable);
    Choose(window, 300);
    EXPECT_EQ(YGPUSettings::Get().enable, before == 0 ? 0 : 2);
    EXPECT_EQ(storedEnable(), YGPUSettings::Get().enable);
    Choose(window, 303);
    EXPECT_TRUE(YGPUSettings::Get().tabletMode);
    EXPECT_EQ(key("TabletMode"), "1");
    Choose(window, 303);
    EXPECT_FALSE(YGPUSettings::Get().tabletMode);
    EXPECT_EQ(errors, 0);
}

TEST_F(PluginEditorSettingsTest, SettingsCopiedAndPastedThroughTheClipboardComeBack)
{
    YPluginEditorWindow& window = OpenEditor(R"(GUICount="1")", "");
    product->Set(Macro(0).Value(), 0.25);
    Choose(window, 220);
    const std::string text = S(YClipboard::GetString());
    // Stops here on an empty clipboard, because the next line reads the first character.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text[0], '$');
    // Moved away from the copied 0.25, so that a paste that does nothing can't pass.
    product->Set(Macro(0).Value(), 0.75);
    Choose(window, 221);
    EXPECT_NEAR(Macro(0).GetValue(), 0.25, 1e-9);
    // A document that is no plug-in's settings changes nothing and says so.
    YClipboard::PutString(YString("<other a=\"1\"/>"));
    // The root element has another name, so the paste is refused before the macro changes. The
    // count of exactly 1 below also shows that the good paste raised no message.
    Choose(window, 221);
    EXPECT_NEAR(Macro(0).GetValue(), 0.25, 1e-9);
    EXPECT_EQ(errors, 1);
}

TEST_F(PluginEditorSettingsTest, TheScreenshotIsTheEditorsPictureAsPng)
{
    YPluginEditorWindow& window = OpenEditor(R"(GUICount="1")", "");
    // The folder must exist on the real disk before the program writes to its "C:/shots".
    std::filesystem::create_directories(Native("shots"));
    // Given without an extension: the program adds ".png", the name the picture is loaded by
    // below.
    chosenFile = "C:/shots/editor";
    Choose(window, 210);
    ASSERT_EQ(requests, std::vector<std::string>{"Save screenshot|system"});
    YBitmap picture;
    picture.LoadPNGFile(YString("C:/shots/editor.png"));
    // The sizes must agree first, since the pixel lookup below computes its index from the
    // picture's width.
    ASSERT_EQ(picture.GetWidth(), window.GetWidth());
    ASSERT_EQ(picture.GetHeight(), window.GetHeight());
    // Pixels lie row by row, so (x, y) is at y * width + x. The alpha byte is forced to full to
    // compare colours alone with the window's opaque pixels.
    const auto at = [&](int32_t x, int32_t y) { return picture.GetPixels()[y * picture.GetWidth() + x].Value() | 0xFF000000u; };
    EXPECT_EQ(at(3, 3), B::Pixel(window, 3, 3));
    EXPECT_EQ(at(window.GetWidth() - 3, 3), B::Pixel(window, window.GetWidth() - 3, 3));
    // An empty path means that no copy is wanted; the test's result doesn't depend on it.
    if (const std::filesystem::path copy = TestPngPath("settings-screenshot.png"); !copy.empty())
        std::filesystem::copy_file(Native("shots/editor.png"), copy, std::filesystem::copy_options::overwrite_existing);
    // Another extension is kept, the data is PNG all the same; a cancelled dialog writes nothing.
    chosenFile = "C:/shots/editor.bmp";
    Choose(window, 210);
    std::ifstream bmp(Native("shots/editor.bmp"), std::ios::binary);
    // Zeroed first, so a missing or short file fails the comparison. A PNG file starts with one
    // byte that is not text, followed by the letters PNG, hence magic + 1.
    char magic[4] = {};
    bmp.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    chosenFile.clear();
    Choose(window, 210);
    // The two files are editor.png and editor.bmp; a third would mean that the cancelled dialog
    // wrote something.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Native("shots")), std::filesystem::directory_iterator()), 2);
}

// One editor description, the menu row chosen in it and the starts that must follow. An empty list
// means that nothing may be started.
struct LinkCase
{
    const char* rootAttributes;
    uint64_t row;
    std::vector<std::string> launched;
};

TEST_F(PluginEditorSettingsTest, LinksReachTheDesktopsHandlerAsOneSafeAddress)
{
    // Row 201 prefers wwwhelp and falls back on www; with neither, nothing starts. Row 202 uses
    // email or a built-in address. In a mail address ? becomes %3F and & becomes %26, so that it
    // can't add header fields of its own ahead of the subject.
    const LinkCase cases[] = {
        {R"(www="https://example.com/b")", 201, {"xdg-open https://example.com/b"}},
        {R"(www="https://example.com/b" wwwhelp="http://example.com/help?x=1")", 201, {"xdg-open http://example.com/help?x=1"}},
        {R"()", 201, {}},
        // Anything but a web address is never started: programs, files, other schemes, blanks.
        {R"(www="xterm")", 201, {}},
        {R"(www="/bin/sh")", 201, {}},
        {R"(www="file:///etc/passwd")", 201, {}},
        {"www=\"javascript:alert(1)\"", 201, {}},
        {R"(www="https://a.example/ --help")", 201, {}},
        {R"(email="help@example.com")", 202, {"xdg-open mailto:help@example.com?subject=Brenvatica"}},
        {R"(email="a@b.com?cc=x@y.com&amp;body=hi")", 202, {"xdg-open mailto:a@b.com%3Fcc=x@y.com%26body=hi?subject=Brenvatica"}},
        {R"()", 202, {"xdg-open mailto:support@ostrevane.com?subject=Brenvatica"}},
        {R"()", 200, {"xdg-open https://www.ostrevane.com/Brenvatica/"}},
        {R"()", 204, {"xdg-open https://www.ostrevane.com/Brenvatica/version-check?v=3.0"}},
    };
    for (const LinkCase& c : cases)
    {
        // The launcher serves the whole test, so the starts of the case before are dropped first.
        launcher.targets.clear();
        YPluginEditorWindow& window = OpenEditor(std::string(R"(GUICount="1" )") + c.rootAttributes, "");
        const std::string name = S(window.GetPlugin().GetName());
        Choose(window, c.row);
        // The cases are written with a fixed ten-letter plug-in name. It is replaced by the name
        // this host reports, so the table holds whatever the bench calls its plug-in.
        std::vector<std::string> expected = c.launched;
        for (std::string& target : expected)
            if (const size_t at = target.find("Brenvatica"); at != std::string::npos)
                target.replace(at, 10, name);
        EXPECT_EQ(launcher.targets, expected) << c.rootAttributes << " row " << c.row;
    }
    // A link that is turned down is dropped silently: no message box appears for any of the cases.
    EXPECT_EQ(errors, 0);
}

TEST_F(PluginEditorSettingsTest, SettingsFilesRoundTripThroughTheCopyABCommand)
{
    YPluginEditorWindow& window = OpenEditor(R"(GUICount="1")", "");
    std::filesystem::create_directories(Native("files"));
    { std::ofstream old(Native("files/mine.settings")); old << "an old file that is longer than nothing"; }
    chosenFile = "C:/files/mine.settings";
    product->Set(Macro(0).Value(), 0.4);
    // Ctrl with the command saves and Alt loads. Both are held here, and the single "Save
    // settings" request below shows that no load followed.
    W::SetKeyState(W::VK_CONTROL, true);
    W::SetKeyState(W::VK_MENU, true); // Ctrl wins over Alt
    CopyAB(window);
    W::SetKeyState(W::VK_MENU, false);
    W::SetKeyState(W::VK_CONTROL, false);
    ASSERT_EQ(requests, std::vector<std::string>{"Save settings|Settings files (settings)"});
    const std::string text = ReadFile(Native("files/mine.settings"));
    // Guards the accesses below: substr with size - 2 would throw on a shorter text.
    ASSERT_GT(text.size(), 3u);
    EXPECT_EQ(text[0], '$');
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    // The first line feed is also the last character, so the packed settings form a single line
    // ended by CR LF and nothing of the longer old text remains.
    EXPECT_EQ(text.find('\n'), text.size() - 1);
    // Only the new file is left in the folder: it was written aside and put in place.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Native("files")), std::filesystem::directory_iterator()), 1);

    // Changed after saving, so that 0.4 can come back from nowhere but the file.
    product->Set(Macro(0).Value(), 0.9);
    W::SetKeyState(W::VK_MENU, true);
    CopyAB(window);
    W::SetKeyState(W::VK_MENU, false);
    EXPECT_NEAR(Macro(0).GetValue(), 0.4, 1e-9);
    EXPECT_EQ(requests.back(), "Load settings|Settings files (settings)");

    // A plain text XML settings document loads as well.
    YXMLNode document;
    document.SetName(YString("settings"));
    product->Set(Macro(0).Value(), 0.6);
    // Fills the document from the plug-in as it is now, with the macro at 0.6; the value is moved
    // to 0.1 before the load to make the effect visible.
    window.StoreSettingsDocument(document, true);
    document.SaveXMLToFile(YString("C:/files/plain.settings"), false);
    product->Set(Macro(0).Value(), 0.1);
    chosenFile = "C:/files/plain.settings";
    W::SetKeyState(W::VK_MENU, true);
    CopyAB(window);
    W::SetKeyState(W::VK_MENU, false);
    EXPECT_NEAR(Macro(0).GetValue(), 0.6, 1e-9);
    EXPECT_EQ(errors, 0);

    // A cancelled dialog does nothing.
    chosenFile.clear();
    // Ctrl asks for a save, and with chosenFile empty the dialog is cancelled. Giving up must not
    // be reported as an error.
    W::SetKeyState(W::VK_CONTROL, true);
    CopyAB(window);
    W::SetKeyState(W::VK_CONTROL, false);
    EXPECT_EQ(errors, 0);
}

TEST_F(PluginEditorSettingsTest, ASettingsFileThatUnpacksPastTheLargestDocumentIsRefused)
{
    YPluginEditorWindow& window = OpenEditor(R"(GUICount="1")", "");
    // 80 MB of blanks inside a settings element, through zlib: a small file.
    std::string document = "<settings a=\"";
    // 80 << 20 is 83,886,080 bytes in one attribute value. A single repeated character packs
    // extremely well, so the limit has to apply to the unpacked size and not to the file's.
    document.append(80u << 20, ' ');
    document += "\"/>";
    // compressBound gives the largest size the result can have, so one call is enough. packedSize
    // holds the room on the way in and the length used on the way out, which is why the string is
    // cut afterwards.
    uLongf packedSize = compressBound(document.size());
    std::string packed(packedSize, '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                        reinterpret_cast<const Bytef*>(document.data()), document.size(), 9), Z_OK);
    packed.resize(packedSize);
    std::filesystem::create_directories(Native("files"));
    { std::ofstream out(Native("files/bomb.settings"), std::ios::binary); out << packed; }
    { std::ofstream out(Native("files/other.settings")); out << "<preset a=\"1\"/>"; }
    product->Set(Macro(0).Value(), 0.3);
    // Three different refusals: too large when unpacked, a root element that is not settings, and
    // no file at all. Each must show exactly one message and leave the macro at 0.3.
    for (const char* file : {"C:/files/bomb.settings", "C:/files/other.settings", "C:/files/missing.settings"})
    {
        chosenFile = file;
        W::SetKeyState(W::VK_MENU, true);
        CopyAB(window);
        W::SetKeyState(W::VK_MENU, false);
    }
    EXPECT_EQ(errors, 3);
    EXPECT_NEAR(Macro(0).GetValue(), 0.3, 1e-9);
}

/// Runs a reader on a path that may be a pipe; should the reader wait on it, a writer opens the
/// pipe after two seconds so that the reader goes on and the test can fail instead of hanging.
/// True when the reader returned without that help.
bool ReturnsWithoutWaiting(const std::filesystem::path& pipe, const std::function<void()>& reader)
{
    std::mutex lock;
    std::condition_variable done;
    // Both flags are shared with the watchdog. They are written under lock, and helped is read
    // after the join, when no other thread is left.
    bool finished = false, helped = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> hold(lock);
        // The condition is tested before waiting, so a reader that finishes before the watchdog
        // gets here is not missed.
        if (done.wait_for(hold, std::chrono::seconds(2), [&] { return finished; }))
            return;
        helped = true;
        // Repeated every 100 ms until the reader is done, as it may reach the pipe late or open it
        // more than once.
        do
        {
            // A writer that comes and goes: the reader's open returns and its read ends at once.
            const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            // Opening for writing without blocking fails while no reader has the pipe open, and
            // also on a folder. A negative result just means trying again on the next round.
            if (writer >= 0)
                close(writer);
        } while (!done.wait_for(hold, std::chrono::milliseconds(100), [&] { return finished; }));
    });
    // The lock is given up before the join: the watchdog needs it to wake from its wait, so
    // joining while holding it would block both threads for good.
    const auto finish = [&] {
        {
            std::lock_guard<std::mutex> hold(lock);
            finished = true;
        }
        done.notify_one();
        watchdog.join();
    };
    try
    {
        reader();
    }
    catch (...)
    {
        // The watchdog must be joined before the exception leaves, because destroying a thread
        // that is still joinable ends the program.
        finish();
        throw;
    }
    finish();
    return !helped;
}

TEST_F(PluginEditorSettingsTest, EveryReaderOfAUsersFileRefusesAPipeOrAFolderNamedLikeOne)
{
    YPluginEditorWindow& window = OpenEditor(R"(GUICount="1")", "");
    std::filesystem::create_directories(Native("files"));
    // The file stream's own wording, expected from the readers that let its message through
    // unchanged.
    const std::string refusal = "it is a folder, a device or a pipe, not a file.";
    YEnvelopeGraph graph;
    YCriticalSection envelopeLock;
    graph.GetEnvelope()->SetLock(&envelopeLock);
    // Each reader, and the message it answers with (empty: none).
    struct Reader
    {
        // Names the test file as well as its folder, so it must differ from reader to reader.
        const char* extension;
        std::function<std::string(const YString& path)> read;
        /// What the reader's message holds instead of the file stream's refusal (empty: that).
        const char* ownMessage = "";
    };
    // Turns a thrown YException into its text, and no exception into an empty string. Other
    // exception types pass through and are reported by the loop below.
    const auto message = [](const std::function<void()>& body) {
        try
        {
            body();
        }
        catch (const YException& e)
        {
            return S(e.Message());
        }
        return std::string();
    };
    const Reader readers[] = {
        {"settings",
         [&](const YString& path) {
             chosenFile = S(path);
             // This reader reports through a message box and not by throwing. The text is cleared
             // first, so that an earlier message can't be taken for this one's answer.
             lastError.clear();
             W::SetKeyState(W::VK_MENU, true);
             CopyAB(window);
             W::SetKeyState(W::VK_MENU, false);
             return lastError;
         }},
        {"preset", [&](const YString& path) { return message([&] { YXMLNode preset; preset.LoadFromFile(path); }); }},
        {"ypresets",
         [&](const YString& path) { return message([&] { YXMLNode folder; ReadPresetFolderFile(path, folder); }); }},
        {"presetbackup",
         [&](const YString& path) {
             return message([&] { RestorePresetBackup(YFile::GetSystemPath(YFile::kUserData), path); });
         }},
        {"csv", [&](const YString& path) { return message([&] { YEnvelopePointsFile::Import(graph, path, true, 100); }); }},
        {"wav", [&](const YString& path) { return message([&] { YAudioBuffer audio; audio.LoadFile(path); }); }},
        {"png", [&](const YString& path) { return message([&] { YBitmap image; image.LoadImageFile(path); }); },
         "Could not load image"},
        {"tga", [&](const YString& path) { return message([&] { YBitmap image; image.LoadImageFile(path); }); },
         "Could not load image"},
        // The style a style setting names, in the style folder; no other style is there to fall back on.
        {"ystyle",
         [&](const YString& path) {
             return message([&] {
                 YTexturedStyle style;
                 style.SetStyleFolderSetting(YFile::GetParentPath(path));
                 YXMLNode settings;
                 settings.SetAttribute(YHashedName::FromLiteral("Style"),
                                       YVariant(YFile::GetFileNameWithoutExtension(YFile::GetFileName(path))));
                 style.LoadSettings(settings);
             });
         }},
    };
    // Each reader meets both kinds of entry. The wav reader, for example, gets
    // "files/wav-pipe/pipe.wav" and "files/wav-folder/folder.wav".
    for (const Reader& reader : readers)
        for (const char* kind : {"pipe", "folder"})
        {
            // A folder of its own for each, so that no reader finds another's entry.
            const std::string folder = std::string("files/") + reader.extension + "-" + kind;
            std::filesystem::create_directories(Native(folder));
            const std::string name = folder + "/" + kind + "." + reader.extension;
            SCOPED_TRACE(name);
            if (std::string(kind) == "pipe")
                ASSERT_EQ(mkfifo(Native(name).c_str(), 0600), 0);
            else
                std::filesystem::create_directory(Native(name));
            // The reader gets the program's path while the watchdog uses the native one; both must
            // name the same entry, or the help would go to another pipe.
            const YString path(("C:/" + name).c_str());
            std::string answer;
            // Exceptions are turned into text inside the call, so one reader failing in an
            // unexpected way still leaves an answer to print and the loop goes on.
            EXPECT_TRUE(ReturnsWithoutWaiting(Native(name), [&] {
                try
                {
                    answer = reader.read(path);
                }
                catch (const std::exception& e)
                {
                    answer = std::string("not a YException: ") + e.what();
                }
            }));
            if (std::string(reader.extension) == "ystyle" && std::string(kind) == "folder")
            {
                // A folder is no style file at all: no style is found.
                EXPECT_EQ(answer, "No styles are available. Please reinstall the software.");
                continue;
            }
            // The first character decides: an empty ownMessage selects the stream's refusal, while
            // the image readers are checked for their own text.
            EXPECT_NE(answer.find(*reader.ownMessage != 0 ? reader.ownMessage : refusal), std::string::npos) << answer;
            // The path, or for a folder the file window's answer: the folder it went into.
            EXPECT_NE(answer.find("C:/" + folder), std::string::npos) << answer;
        }
}

} // namespace
