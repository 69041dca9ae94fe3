#include "editor/help/YHelpManual.h"
#include "tests/support/YTestPng.h"

#include "editor/help/YHelpMarkup.h"
#include "foundation/core/YException.h"
#include "graphics/drawer/YBlendMode.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/raster/YBitmap.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YControlDrawer.h"
#include "gui/standard/YProgressBar.h"
#include "gui/standard/YToolbarButton.h"
#include "gui/windows/YWindows.h"
#include "platform/files/YVirtualDrive.h"
#include "platform/text/YUtf8.h"
#include "runtime/streams/YMemoryStream.h"
#include "tests/gui/standard/detail/YStandardTestStyle.h"
#include "tests/gui/detail/YHeadlessDesktop.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The manual of a test window: a section for the window and for its panel, a small entry with
// the knob's picture in its heading, headings by depth, pictures cut out of the window's capture,
// and the controls' texts escaped.

namespace
{

constexpr uint32_t kGrey = 0xFF808080u, kBlue = 0xFF2040C0u, kRed = 0xFFC02020u, kGreen = 0xFF20A040u;

/// A control that paints itself in one colour.
class Swatch : public YControl
{
public:
    Swatch(YControl* parent, const char* id, uint32_t colour, int32_t type) : YControl(parent, YString(id)), m_colour(colour)
    {
        SetControlType(type);
    }
    void Paint(YDrawer& drawer) override
    {
        YRect all{0, 0, GetEffectiveWidth() - 1, GetEffectiveHeight() - 1};
        drawer.FillRectangle(all, YColor(m_colour), static_cast<int32_t>(YBlendMode::Copy));
    }
    void SetColour(uint32_t colour)
    {
        m_colour = colour;
        Invalidate();
    }

private:
    uint32_t m_colour;
};

YString Y(const std::string& utf8)
{
    const std::u16string units = YUtf8::Decode(utf8);
    return YString(std::u16string_view(units));
}

class HelpManualTest : public ScratchDriveTest
{
protected:
    void SetUp() override
    {
        ScratchDriveTest::SetUp();
        desktop = std::make_unique<YHeadlessDesktop>();
        window = std::make_unique<Swatch>(nullptr, "Main", kGrey, 2);
        window->SetHelp(Y("Shows <cgreen>everything</cgreen> & more."));
        panel = new Swatch(window.get(), "Panel", kBlue, 3);
        YHeadlessDesktop::Place(*panel, 10, 10, 200, 120);
        knob = new Swatch(panel, "Gain/Knob", kRed, 5);
        YHeadlessDesktop::Place(*knob, 20, 30, 40, 40);
        knob->SetHelp(Y("<name><img icon=knob> Gain</name> sets the <value>gain</value>. <script>x()</script>"));
        hidden = new Swatch(window.get(), "Hidden", kRed, 4);
        YHeadlessDesktop::Place(*hidden, 220, 10, 40, 40);
        hidden->SetHelp(Y("Never written"));
        hidden->SetVisible(false);
        YHeadlessDesktop::Open(*window, 100, 100, 300, 200);
        window->SetCaptionText(Y("Demo <Window>"));
        window->SetSize(300, 200);
        window->Relayout();
        YHeadlessDesktop::Pump();
    }
    void TearDown() override
    {
        window.reset();
        desktop.reset();
        ScratchDriveTest::TearDown();
    }

    std::string Html() { return Html(output); }
    static std::string Html(YMemoryStream& stream)
    {
        const uint8_t* data = stream.GetData();
        return data != nullptr ? std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(stream.GetSize()))
                               : std::string();
    }

    /// Loads a picture of the images folder; copies it to BRV_TEST_PNG_DIR when that is set.
    YBitmap Picture(const std::string& name)
    {
        YBitmap picture;
        picture.LoadPNGFile(YString(("C:/manual/images/" + name).c_str()));
        if (const std::filesystem::path copy = TestPngPath("manual-" + name); !copy.empty())
        {
            std::error_code ignored;
            std::filesystem::copy_file(Native("manual/images/" + name), copy,
                                       std::filesystem::copy_options::overwrite_existing, ignored);
        }
        return picture;
    }
    static uint32_t At(const YBitmap& b, int32_t x, int32_t y) { return b.GetPixels()[y * b.GetWidth() + x].Value() | 0xFF000000u; }

    /// Sets the manual run mode for the scope, as the editor's manual command does.
    struct Run
    {
        int32_t previous = std::exchange(YHelpManual::RunMode, 1);
        ~Run() { YHelpManual::RunMode = previous; }
    };

    /// Writes the window (every time, "#") into out, inside a run when run is set.
    void Write(YMemoryStream& out, bool run)
    {
        std::optional<Run> scope;
        if (run)
            scope.emplace();
        YHelpManual manual(out, YString("C:/manual/images"));
        YHelpManual::WriteSubWindow(*window, manual, YString("#"), 0, false);
    }

    /// A style with a real font, loaded before the scratch drive hides the system's files.
    YStandardTestStyle style;
    std::unique_ptr<YHeadlessDesktop> desktop;
    std::unique_ptr<Swatch> window;
    Swatch* panel = nullptr;
    Swatch* knob = nullptr;
    Swatch* hidden = nullptr;
    YMemoryStream output;
};

TEST_F(HelpManualTest, WritesSectionsByDepthWithPicturesAndEscapedText)
{
    YHelpManual manual(output, YString("C:/manual/images"));
    YHelpManual::WriteSubWindow(*window, manual, YString(), 0, false);
    const std::string html = Html();

    // The window: a level-1 section titled by its caption, its help text translated.
    EXPECT_NE(html.find("\n\n\n<div class=\"container1\">\n<h1>Demo &lt;Window&gt;</h1>\n"
                        "<div align=\"center\"><img class=\"mainscreenshot\"  src=\"images/Main.png\" width=\"225\" /></div>\n"
                        "\n<p>\nShows <span class=\"cgreen\">everything</span> &amp; more.\n</p>"),
              std::string::npos)
        << html;
    // The panel has no text of its own but help below it: a level-2 section titled by its id.
    EXPECT_NE(html.find("<div class=\"container2\">\n<h2>Panel</h2>\n<div align=\"center\"><img class=\"mainscreenshot\" "
                        " src=\"images/Main_Panel.png\" width=\"150\" /></div>\n"),
              std::string::npos)
        << html;
    // The knob: a small entry whose title icon became its own picture; the script is text.
    EXPECT_NE(html.find("\n\n<h6><img src=\"images/Main_Panel_GainKnob.png\" width=\"30\" /> Gain</h6>\n<p>\n"
                        "<span class=\"name\"> Gain</span> sets the <span class=\"value\">gain</span>. &lt;script&gt;x()&lt;/script&gt;\n</p>"),
              std::string::npos)
        << html;
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    EXPECT_EQ(html.find("Never written"), std::string::npos);
    // Containers close after their children: the panel's inside the window's.
    EXPECT_NE(html.find("</p></div></div>"), std::string::npos) << html;
    EXPECT_EQ(manual.GetDepth(), 1);

    // The pictures are the window's pixels under each control.
    const YBitmap whole = Picture("Main.png");
    ASSERT_EQ(whole.GetWidth(), 300);
    ASSERT_EQ(whole.GetHeight(), 200);
    EXPECT_EQ(At(whole, 5, 5), kGrey);
    EXPECT_EQ(At(whole, 12, 12), kBlue);
    EXPECT_EQ(At(whole, 35, 45), kRed);
    const YBitmap cut = Picture("Main_Panel.png");
    ASSERT_EQ(cut.GetWidth(), 200);
    ASSERT_EQ(cut.GetHeight(), 120);
    EXPECT_EQ(At(cut, 0, 0), kBlue);
    EXPECT_EQ(At(cut, 19, 29), kBlue);
    EXPECT_EQ(At(cut, 20, 30), kRed);
    EXPECT_EQ(At(cut, 59, 69), kRed);
    EXPECT_EQ(At(cut, 60, 70), kBlue);
    const YBitmap knobPicture = Picture("Main_Panel_GainKnob.png");
    ASSERT_EQ(knobPicture.GetWidth(), 40);
    EXPECT_EQ(At(knobPicture, 0, 0), kRed);
    EXPECT_EQ(At(knobPicture, 39, 39), kRed);
}

TEST_F(HelpManualTest, WritesAWindowOnceByNameAndEveryTimeAsHash)
{
    YHelpManual manual(output, YString("C:/manual/images"));
    YHelpManual::WriteSubWindow(*window, manual, YString("demo"), 0, false);
    const size_t once = Html().size();
    YHelpManual::WriteSubWindow(*window, manual, YString("DEMO"), 0, false);
    EXPECT_EQ(Html().size(), once);
    YHelpManual::WriteSubWindow(*window, manual, YString("#"), 0, false);
    EXPECT_GT(Html().size(), once);
    // Taken names are numbered: the second picture of the window is Main0.png.
    EXPECT_TRUE(std::filesystem::exists(Native("manual/images/Main0.png")));
}

TEST_F(HelpManualTest, WritesASubWindowAndDeepHeadingsStopAtLevelFive)
{
    YHelpManual manual(output, YString("C:/manual/images"), 7);
    YHelpManual::WriteSubWindow(*window, manual, YString(), 1, false);
    const std::string html = Html();
    // The sub-window's root opens no container; the panel below it opens its own.
    EXPECT_EQ(html.rfind("<div class=\"subwindow\">\r\n", 0), 0u) << html;
    EXPECT_EQ(html.find("<div class=\"container5\">\n<h5>Demo"), std::string::npos) << html;
    EXPECT_NE(html.find("\n<h5>Demo &lt;Window&gt;</h5>"), std::string::npos) << html;
    EXPECT_NE(html.find("<div class=\"container5\">\n<h5>Panel</h5>"), std::string::npos) << html;
    EXPECT_NE(html.find("</div>\r\n"), std::string::npos);
}

TEST_F(HelpManualTest, AHiddenWindowEndsTheRun)
{
    YHelpManual manual(output, YString("C:/manual/images"));
    window->SetVisible(false);
    try
    {
        YHelpManual::WriteSubWindow(*window, manual, YString(), 0, false);
        FAIL() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Message(), YString("Window has been unexpectedly closed."));
    }
    EXPECT_EQ(YHelpManual::CurrentWindow, nullptr);
    EXPECT_EQ(YWindows::Get()->exclusiveWindow, nullptr);
}


// Every kind of control met adds one block: its name, a picture of the first control of the kind,
// its description and usage items; a second control of the kind adds nothing, and its entry holds
// only its own text. Caption-bar buttons with a name in their help text get a small entry.
TEST_F(HelpManualTest, CollectsEachControlKindOnceAndWritesCaptionButtons)
{
    auto* first = new YProgressBar(panel, YString("Progress"));
    YHeadlessDesktop::Place(*first, 80, 30, 100, 20);
    first->SetHelp(Y("Shows how far the work is."));
    auto* second = new YProgressBar(panel, YString("Other"));
    YHeadlessDesktop::Place(*second, 80, 70, 100, 20);
    window->SetCaptionType(1);
    // The caption-bar buttons belong to the test; the window lists them.
    const auto button = std::make_unique<YToolbarButton>(YString("Lock"), MakeSharedCaption("L", 0));
    button->help = Y("<name>Lock</name>Keeps the <value>view</value>.");
    window->AddListener(button.get());
    const auto quiet = std::make_unique<YToolbarButton>(YString("Quiet"), MakeSharedCaption("Q", 0));
    quiet->flags = 0x53; // not written into the manual
    quiet->help = Y("<name>Quiet</name>Not in the manual.");
    window->AddListener(quiet.get());
    window->Relayout();

    YHelpManual manual(output, YString("C:/manual/images"));
    YHelpManual::WriteSubWindow(*window, manual, YString(), 0, false);
    const std::string html = Html();
    EXPECT_NE(html.find("\n<p>\nShows how far the work is.\n</p>"), std::string::npos) << html;
    EXPECT_EQ(html.find("Progress bar shows the state"), std::string::npos) << "the kind is not part of the entry";
    EXPECT_NE(html.find("Lock</h6>\n<p>\n<span class=\"name\">Lock</span>Keeps the <span class=\"value\">view</span>.\n</p>"),
              std::string::npos)
        << html;
    EXPECT_EQ(html.find("Quiet"), std::string::npos);

    ASSERT_EQ(manual.GetControlTypeCount(), 1);
    YMemoryStream types;
    manual.WriteControlTypes(types);
    const std::string block(reinterpret_cast<const char*>(types.GetData()), static_cast<size_t>(types.GetSize()));
    EXPECT_EQ(block.rfind("<h3>Progress-bar</h3>\n\n<div align=\"center\"><img src=\"images/CONTROLS_Main_Panel_Progress.png\" "
                          "width=\"75\" /></div>\n\n<div class=\"controltypeinfo\">Progress bar shows the state",
                          0),
              0u)
        << block;
    EXPECT_NE(block.find("</div>\n\n<ul></ul>"), std::string::npos) << block;
    // The kind's picture is the first bar's pixels.
    const YBitmap picture = Picture("CONTROLS_Main_Panel_Progress.png");
    EXPECT_EQ(picture.GetWidth(), 100);
    EXPECT_EQ(picture.GetHeight(), 20);
}

// A caption-bar button for which the style made no button is shown by its caption, painted in
// the window's style into a picture named after the window and the button; during a run its
// manual event follows its entry, once, with the window and the run.
TEST_F(HelpManualTest, ACaptionButtonWithoutAStyleButtonShowsItsPaintedCaptionAndGetsItsManualEvent)
{
    window->SetStyle(&style);
    window->SetCaptionType(1);
    const auto button = std::make_unique<YToolbarButton>(YString("Lock"), MakeSharedCaption("Lock", 24));
    button->help = Y("<name>Lock</name>Keeps the view.");
    window->AddListener(button.get());
    struct Recorder : YEventListener
    {
        std::vector<std::pair<YControl*, YHelpManual*>> calls;
        void On(YManualEventArgs& args) { calls.emplace_back(args.control, args.manual); }
    } recorder;
    button->manualEvent.AddListener(&recorder, &Recorder::On);
    window->Relayout();
    YHeadlessDesktop::Pump();

    {
        YHelpManual manual(output, YString("C:/manual/images"));
        YHelpManual::WriteSubWindow(*window, manual, YString(), 0, false);
        EXPECT_TRUE(recorder.calls.empty()) << "outside a run no event";
    }
    const std::string outside = Html();
    EXPECT_NE(outside.find("\n\n<h6><img src=\"images/Main_Lock.png\" />\nLock</h6>\n<p>\n"), std::string::npos)
        << outside;

    // The painted caption: the size the caption measures in the style, the text darker than the
    // paper around it.
    YSize size{0, 0};
    YControlDrawer::Measure(*window, [&](YDrawer& d) { size = button->caption->GetSize(button->caption, d); });
    const YBitmap picture = Picture("Main_Lock.png");
    ASSERT_GT(size.width, 0);
    EXPECT_EQ(picture.GetWidth(), size.width);
    EXPECT_EQ(picture.GetHeight(), size.height);
    std::set<uint32_t> colours;
    for (int32_t y = 0; y < picture.GetHeight(); ++y)
        for (int32_t x = 0; x < picture.GetWidth(); ++x)
            colours.insert(At(picture, x, y));
    EXPECT_GT(colours.size(), 2u) << "text and its anti-aliased edge over the paper";

    Run run;
    YHelpManual manual(output, YString("C:/manual/images"));
    YHelpManual::WriteSubWindow(*window, manual, YString(), 0, false);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].first, window.get());
    EXPECT_EQ(recorder.calls[0].second, &manual);
    EXPECT_NE(Html().find("images/Main_Lock0.png"), std::string::npos) << "a second picture takes the next free name";
    window->SetStyle(nullptr);
}

// A caption-bar button without a name tag is headed by the heading before it: the window's title
// for the first, the previous button's name after one; an empty name leaves the button out, entry
// and event, and the nameless buttons after it too.
TEST_F(HelpManualTest, CaptionButtonsWithoutANameTakeTheHeadingBeforeThem)
{
    window->SetCaptionType(1);
    const struct
    {
        const char* name;
        const char* help;
        const char* heading; // null: left out
    } cases[] = {
        {"Menu", "Opens the menu.", "Demo &lt;Window&gt;"},
        {"Lock", "<name>Lock</name>Keeps the view.", "Lock"},
        {"Next", "Moves on.", "Lock"},
        {"Quiet", "<name></name>Says nothing.", nullptr},
        {"Back", "Goes back.", nullptr},
    };
    struct Recorder : YEventListener
    {
        int32_t calls = 0;
        void On(YManualEventArgs&) { ++calls; }
    };
    std::vector<std::unique_ptr<YToolbarButton>> buttons;
    std::vector<std::unique_ptr<Recorder>> recorders;
    for (const auto& c : cases)
    {
        buttons.push_back(std::make_unique<YToolbarButton>(YString(c.name), MakeSharedCaption(c.name, 0)));
        buttons.back()->help = Y(c.help);
        recorders.push_back(std::make_unique<Recorder>());
        buttons.back()->manualEvent.AddListener(recorders.back().get(), &Recorder::On);
        window->AddListener(buttons.back().get());
    }
    window->Relayout();
    {
        Run run;
        YHelpManual manual(output, YString("C:/manual/images"));
        YHelpManual::WriteSubWindow(*window, manual, YString(), 0, false);
    }
    const std::string html = Html();
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const auto& c = cases[i];
        const std::u16string text16 = YHelpMarkup::TranslateHelpMarkup(Y(c.help)).ToStdU16();
        const std::string text = YUtf8::Encode(text16);
        const size_t at = html.find("\n<p>\n" + text + "\n</p>");
        EXPECT_EQ(at != std::string::npos, c.heading != nullptr) << c.name << html;
        if (c.heading != nullptr && at != std::string::npos)
        {
            EXPECT_EQ(html.rfind(std::string("/>\n") + c.heading + "</h6>", at), at - std::strlen(c.heading) - 8) << c.name;
        }
        EXPECT_EQ(recorders[i]->calls, c.heading != nullptr ? 1 : 0) << c.name;
    }
    for (const auto& button : buttons)
        window->RemoveListener(button.get());
}

// The img width is three quarters of the picture's, rounded, at most 800.
TEST_F(HelpManualTest, PictureWidthsAreThreeQuartersAtMost800)
{
    window->SetSize(1300, 200);
    window->Relayout();
    const struct
    {
        int32_t pixels;
        const char* width;
    } cases[] = {{1200, "800"}, {100, "75"}, {3, "2"}, {40, "30"}};
    for (const auto& c : cases)
    {
        YHeadlessDesktop::Place(*knob, 0, 30, c.pixels, 20);
        panel->SetSize(1250, 120);
        window->Relayout();
        YHeadlessDesktop::Pump();
        YMemoryStream out;
        Write(out, false);
        const std::string html = Html(out);
        const size_t at = html.find("<h6><img src=\"images/Main_Panel_GainKnob");
        ASSERT_NE(at, std::string::npos) << c.pixels << html;
        EXPECT_EQ(html.find(std::string(" width=\"") + c.width + "\" ", at), html.find(" width=\"", at)) << c.pixels;
    }
}

// An images folder path of 260 characters leaves no room for the ids: the pictures are named by
// their numbers alone.
TEST_F(HelpManualTest, ALongImagesFolderNamesThePicturesByNumbersAlone)
{
    const std::string folder = "C:/" + std::string(100, 'd') + "/" + std::string(100, 'e') + "/" + std::string(55, 'f');
    ASSERT_EQ(folder.size(), 260u);
    YHelpManual manual(output, YString(folder.c_str()));
    YHelpManual::WriteSubWindow(*window, manual, YString(), 0, false);
    const std::string html = Html();
    // The window, the panel and the knob.
    for (const char* file : {"\"images/.png\"", "\"images/0.png\"", "\"images/1.png\""})
        EXPECT_NE(html.find(file), std::string::npos) << file << html;
    EXPECT_TRUE(std::filesystem::exists(Native(folder.substr(3) + "/1.png")));
}

// A help text that is only the control's name gives a screenshot under that heading when help-less
// controls are written too, and nothing otherwise.
TEST_F(HelpManualTest, AHelpTextOfOnlyTheNameGivesOnlyAScreenshot)
{
    knob->SetHelp(Y("<name>Gain</name>"));
    for (const bool writeWithoutHelp : {true, false})
    {
        YMemoryStream out;
        YHelpManual manual(out, YString("C:/manual/images"));
        YHelpManual::WriteSubWindow(*knob, manual, YString("#"), 0, writeWithoutHelp);
        const std::string html = Html(out);
        if (writeWithoutHelp)
            EXPECT_EQ(html, "<p></p>\n\n\n<div class=\"container1\">\n<h1>Gain</h1>\n<div align=\"center\"><img "
                            "class=\"mainscreenshot\"  src=\"images/Main_Panel_GainKnob.png\" width=\"30\" /></div>\n</div>");
        else
            EXPECT_EQ(html, "");
    }
}

/// A control that counts the manual's requests for its windows.
class WindowOpener : public Swatch
{
public:
    using Swatch::Swatch;
    void WriteHelpScreens(YHelpManual&) override { ++requests; }
    int32_t requests = 0;
};

// The flags of the walk: without "write children" a control's children and caption buttons are
// left out; a child without "write as child" is not written but asked for its windows during a
// run; "help section" makes a small control a section.
TEST_F(HelpManualTest, TheWalkFollowsTheWriteFlagsAndTheHelpSectionFlag)
{
    auto* const opener = new WindowOpener(panel, "Opener", kGrey, 5);
    YHeadlessDesktop::Place(*opener, 100, 30, 40, 40);
    opener->SetHelp(Y("Opens a window."));
    window->Relayout();
    const struct
    {
        const char* what;
        bool panelChildren, openerAsChild, knobSection, run;
        bool knobWritten, openerWritten;
        int32_t requests;
    } cases[] = {
        {"defaults", true, true, false, false, true, true, 0},
        {"defaults in a run", true, true, false, true, true, true, 1},
        {"not as child", true, false, false, false, true, false, 0},
        {"not as child in a run", true, false, false, true, true, false, 1},
        {"no children", false, true, false, true, false, false, 0},
        {"knob as section", true, true, true, false, true, true, 0},
    };
    for (const auto& c : cases)
    {
        panel->SetFlag(YControlFlag::WriteChildren, c.panelChildren);
        opener->SetFlag(YControlFlag::WriteAsChild, c.openerAsChild);
        knob->SetFlag(YControlFlag::HelpSection, c.knobSection);
        opener->requests = 0;
        YMemoryStream out;
        Write(out, c.run);
        const std::string html = Html(out);
        EXPECT_EQ(html.find("sets the") != std::string::npos, c.knobWritten) << c.what;
        EXPECT_EQ(html.find("Opens a window.") != std::string::npos, c.openerWritten) << c.what;
        EXPECT_EQ(opener->requests, c.requests) << c.what;
        EXPECT_EQ(html.find("<h3><img src=\"images/Main_Panel_GainKnob") != std::string::npos, c.knobSection)
            << c.what << html;
        EXPECT_EQ(html.find("<h6><img src=\"images/Main_Panel_GainKnob") != std::string::npos, c.knobWritten && !c.knobSection)
            << c.what;
    }
}

// A run writes a window in its default state: the size the user gave it is forgotten, and the
// window takes its content's size again (here the panel's corner; the hidden control counts not).
// Outside a run the window is written as it stands.
TEST_F(HelpManualTest, ARunWritesAWindowAtItsContentsSize)
{
    const struct
    {
        bool run;
        int32_t width, height;
    } cases[] = {{false, 300, 200}, {true, 210, 130}};
    for (const auto& c : cases)
    {
        window->SetSize(300, 200);
        window->Relayout();
        YHeadlessDesktop::Pump();
        std::filesystem::remove_all(Native("manual"));
        YMemoryStream out;
        Write(out, c.run);
        const YBitmap whole = Picture("Main.png");
        EXPECT_EQ(whole.GetWidth(), c.width) << c.run;
        EXPECT_EQ(whole.GetHeight(), c.height) << c.run;
        EXPECT_EQ(At(whole, c.width - 1, c.height - 1), c.run ? kBlue : kGrey) << "the corner" << c.run;
    }
}

// A run shows each window to the process's manual event before taking its picture, so a handler
// can set the window up as the manual should show it; outside a run nothing is fired.
TEST_F(HelpManualTest, ARunFiresTheManualEventWithTheWindowBeforeItsPicture)
{
    struct Recorder : YEventListener
    {
        Swatch* panel = nullptr;
        std::vector<std::pair<YControl*, YHelpManual*>> calls;
        void On(YManualEventArgs& args)
        {
            calls.emplace_back(args.control, args.manual);
            panel->SetColour(kGreen);
        }
    } recorder;
    recorder.panel = panel;
    YWindows::Get()->manualEvent.AddListener(&recorder, &Recorder::On);
    for (const bool run : {false, true})
    {
        panel->SetColour(kBlue);
        YHeadlessDesktop::Pump();
        recorder.calls.clear();
        std::filesystem::remove_all(Native("manual"));
        std::optional<Run> scope;
        if (run)
            scope.emplace();
        YMemoryStream out;
        YHelpManual manual(out, YString("C:/manual/images"));
        YHelpManual::WriteSubWindow(*window, manual, YString("#"), 0, false);
        ASSERT_EQ(recorder.calls.size(), run ? 1u : 0u);
        if (run)
        {
            EXPECT_EQ(recorder.calls[0].first, window.get());
            EXPECT_EQ(recorder.calls[0].second, &manual);
        }
        EXPECT_EQ(At(Picture("Main.png"), 15, 15), run ? kGreen : kBlue) << run;
    }
}

/// A window that counts the left presses it is given.
class PressCounter : public Swatch
{
public:
    PressCounter() : Swatch(nullptr, "Other", kGrey, 2) {}
    int32_t OnEvent(YControlEvent& e) override
    {
        presses += e.kind == YControlEvent::kLeftDown ? 1 : 0;
        return Swatch::OnEvent(e);
    }
    int32_t presses = 0;
};

// While a window is written, the framework's other windows take no input: a press on another
// window during the writing is not handled; after it, presses reach that window again.
TEST_F(HelpManualTest, OtherWindowsTakeNoInputWhileAWindowIsWritten)
{
    PressCounter other;
    YHeadlessDesktop::Open(other, 500, 100, 100, 100);
    struct Presser : YEventListener
    {
        YHeadlessDesktop* desktop = nullptr;
        PressCounter* other = nullptr;
        void On(YManualEventArgs&)
        {
            desktop->Mouse(*other, YHeadlessDesktop::W::WM_LBUTTONDOWN, 20, 20);
            desktop->Mouse(*other, YHeadlessDesktop::W::WM_LBUTTONUP, 20, 20);
        }
    } presser;
    presser.desktop = desktop.get();
    presser.other = &other;
    YWindows::Get()->manualEvent.AddListener(&presser, &Presser::On);
    {
        Run run;
        YHelpManual manual(output, YString("C:/manual/images"));
        YHelpManual::WriteSubWindow(*window, manual, YString("#"), 0, false);
    }
    EXPECT_EQ(other.presses, 0);
    EXPECT_EQ(YWindows::Get()->exclusiveWindow, nullptr);
    YManualEventArgs after;
    presser.On(after);
    EXPECT_EQ(other.presses, 1);
}

/// A page switch: asked for its windows during a run, it turns its page, which takes a new colour.
class PageSwitch : public Swatch
{
public:
    PageSwitch(YControl* parent) : Swatch(parent, "Switch", kGrey, 5) {}
    void WriteHelpScreens(YHelpManual&) override { page->SetColour(kGreen); }
    Swatch* page = nullptr;
};

// A child that changes the window while it is written (here a switch that turns its page during
// a run) leaves its later siblings a new capture to be cut from, unless the child is as large as
// the capture: then their pictures come from the first capture still.
TEST_F(HelpManualTest, AChildOfAnotherSizeThanTheCaptureGivesTheLaterPicturesASecondCapture)
{
    const struct
    {
        const char* what;
        int32_t x, y, width, height; // of the switch
        uint32_t pageColour;
    } cases[] = {
        {"recaptured", 220, 60, 40, 40, kGreen},
        {"one-capture", 0, 0, 300, 200, kBlue},
    };
    for (const auto& c : cases)
    {
        auto* const pageSwitch = new PageSwitch(window.get());
        pageSwitch->SetHelp(Y("Turns the page."));
        YHeadlessDesktop::Place(*pageSwitch, c.x, c.y, c.width, c.height);
        pageSwitch->page = new Swatch(window.get(), "Page", kBlue, 5);
        pageSwitch->page->SetHelp(Y("Shows the page."));
        YHeadlessDesktop::Place(*pageSwitch->page, 230, 150, 50, 30);
        window->Relayout();
        YHeadlessDesktop::Pump();

        std::filesystem::remove_all(Native("manual"));
        YMemoryStream out;
        Write(out, true);
        EXPECT_NE(Html(out).find("<h6><img src=\"images/Main_Page.png\" width=\"38\" />\nPage</h6>"), std::string::npos)
            << c.what;
        // The window's own picture is the first capture: the page as it was before the switch.
        const YBitmap whole = Picture("Main.png");
        ASSERT_EQ(whole.GetWidth(), window->GetEffectiveWidth()) << c.what;
        EXPECT_EQ(At(whole, 255, 165), kBlue) << c.what;
        const YBitmap cut = Picture("Main_Page.png");
        ASSERT_EQ(cut.GetWidth(), 50) << c.what;
        ASSERT_EQ(cut.GetHeight(), 30) << c.what;
        EXPECT_EQ(At(cut, 0, 0), c.pageColour) << c.what;
        EXPECT_EQ(At(cut, 49, 29), c.pageColour) << c.what;
        for (const std::string file : {"Main.png", "Main_Page.png"})
            if (const std::filesystem::path copy = TestPngPath(std::string("manual-") + c.what + "-" + file); !copy.empty())
            {
                std::error_code ignored;
                std::filesystem::copy_file(Native("manual/images/" + file), copy,
                                           std::filesystem::copy_options::overwrite_existing, ignored);
            }
        delete pageSwitch->page;
        delete pageSwitch;
    }
}

// Every class the fragments use, in containers, screenshots, sub-windows, kind blocks and the
// markup's spans, has a rule in the page's style sheet.
TEST_F(HelpManualTest, ThePageStyleSheetDefinesEveryClassTheFragmentsUse)
{
    auto* bar = new YProgressBar(panel, YString("Progress"));
    YHeadlessDesktop::Place(*bar, 80, 30, 100, 20);
    bar->SetHelp(Y("<name>Bar</name> <shortcut>Ctrl</shortcut> <shortcutnop>+</shortcutnop> <control>x</control> "
                   "<range>0..1</range> <reference>y</reference> <symbol>z</symbol> <example>e</example> "
                   "<cred>r</cred> <cblue>b</cblue> <module>m</module>"));
    window->Relayout();
    YHelpManual manual(output, YString("C:/manual/images"));
    YHelpManual::WriteSubWindow(*window, manual, YString(), 0, false);
    auto* sub = new Swatch(nullptr, "Sub", kBlue, 2);
    sub->SetHelp(Y("A window of its own."));
    YHeadlessDesktop::Open(*sub, 100, 100, 120, 80);
    YHeadlessDesktop::Pump();
    YHelpManual::WriteSubWindow(*sub, manual, YString(), 1, false);
    manual.WriteControlTypes(output);
    delete sub;

    const std::string html = Html();
    const std::u16string sheet16 = YHelpManual::GetPageStyleSheet().ToStdU16();
    const std::string sheet(sheet16.begin(), sheet16.end());
    EXPECT_EQ(sheet.rfind("<style>\n", 0), 0u);
    std::set<std::string> used;
    const std::string key = "class=\"";
    for (size_t at = html.find(key); at != std::string::npos; at = html.find(key, at + 1))
    {
        const size_t start = at + key.size();
        used.insert(html.substr(start, html.find('"', start) - start));
    }
    for (const char* expected : {"container1", "container2", "mainscreenshot", "subwindow", "controltypeinfo", "name",
                                 "shortcut", "shortcutnop", "control", "range", "reference", "symbol", "example",
                                 "cred", "cblue", "module"})
        EXPECT_EQ(used.count(expected), 1u) << expected << " in " << html;
    for (const std::string& name : used)
        EXPECT_TRUE(sheet.find("." + name + " ") != std::string::npos || sheet.find("." + name + ",") != std::string::npos)
            << name;
}

} // namespace
