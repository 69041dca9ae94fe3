#include "gui/styles/textured/YTexturedStyle.h"

#include "graphics/drawer/YDrawerToYBitmap.h"
#include "gui/controls/YControl.h"
#include "gui/styles/YStyledControl.h"
#include "runtime/files/YFile.h"
#include "tests/graphics/text/FontTestSupport.h"
#include "tests/gui/detail/YStyleDocument.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{

constexpr const char* kStateNames[YTexturedElement::kStates] = {"normal",  "focused",   "hl",      "focusedhl",
                                                                "clicked", "clickedhl", "disabled"};
/// The paint state that selects each state when every state is defined.
constexpr uint8_t kStateFlags[YTexturedElement::kStates] = {1, 3, 5, 7, 9, 13, 0};
constexpr const char* kTypeNames[YStyle::kControlTypes] = {
    "empty",  "nobackground", "window",   "panel",    "control",  "display",     "editor",  "static",  "button",
    "captionbutton", "checkbox", "tracker", "vtracker", "rotator", "knob", "hscrollbar", "vscrollbar", "edit",
    "switcher", "value", "selector", "progressbar", "tabset", "menu", "menubar"};
const YColor kBackground = YColor::FromRGBA(30, 30, 30);

/// The colour of state s of the test's element number e.
YColor StateColor(int32_t e, int32_t s)
{
    return YColor::FromRGBA(static_cast<uint8_t>(20 + 9 * e), static_cast<uint8_t>(15 + 30 * s),
                            static_cast<uint8_t>(250 - 9 * e));
}

std::string Hex(YColor c)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (uint8_t v : {c.Red(), c.Green(), c.Blue()})
    {
        out += digits[v >> 4];
        out += digits[v & 15];
    }
    return out;
}

/// A state set of seven flat states in the colours of element e.
std::string States(int32_t e)
{
    std::string out = " gradient=\"0\" cornertype=\"Normal\" borderx=\"0\" bordery=\"0\">";
    for (int32_t s = 0; s < YTexturedElement::kStates; ++s)
        out += std::string("<") + kStateNames[s] + " color=\"" + Hex(StateColor(e, s)) + "\"/>";
    return out;
}

/// A knob body of seven one-frame images in the colours of element e.
std::string KnobStates(int32_t e)
{
    std::string out = ">";
    for (int32_t s = 0; s < YTexturedElement::kStates; ++s)
        out += std::string("<") + kStateNames[s] + "><image id=\"knob" + std::to_string(e) + "_" + std::to_string(s) +
               "\"/></" + kStateNames[s] + ">";
    return out;
}

/// Element numbers of the test document.
enum : int32_t
{
    kWindowE, kPanelE, kControlE, kDisplayE, kEditorE, kEditE, kMenuE, kValueE, kSelectorE, kButtonE,
    kCaptionButtonE, kCheckBoxE, kTrackerE, kTrackerSelectorE, kProgressE, kProgressSelectorE, kKnobE, kRotatorE,
    kHScrollE, kVScrollE, kTabSetE, kMenuBarE, kElements
};

std::string Document()
{
    std::string xml;
    const auto frame = [&](const char* name, int32_t e) {
        xml += std::string("<") + name + "><image" + States(e) + "</image></" + name + ">";
    };
    frame("window", kWindowE);
    frame("panel", kPanelE);
    frame("control", kControlE);
    frame("display", kDisplayE);
    frame("editor", kEditorE);
    frame("edit", kEditE);
    frame("menu", kMenuE);
    xml += "<value" + States(kValueE) + "</value><selector" + States(kSelectorE) + "</selector>";
    frame("button", kButtonE);
    frame("captionbutton", kCaptionButtonE);
    frame("checkbox", kCheckBoxE);
    xml += "<tracker><image" + States(kTrackerE) + "</image><selector" + States(kTrackerSelectorE) + "</selector></tracker>";
    xml += "<progressbar><image" + States(kProgressE) + "</image><selector" + States(kProgressSelectorE) +
           "</selector></progressbar>";
    xml += "<knob><image" + KnobStates(kKnobE) + "</image></knob><rotator><image" + KnobStates(kRotatorE) +
           "</image></rotator>";
    frame("hscrollbar", kHScrollE);
    frame("vscrollbar", kVScrollE);
    frame("tabset", kTabSetE);
    frame("menubar", kMenuBarE);
    return xml + kTestCheckIcons;
}

/// The element whose colours each control type shows at its centre, -1 for none.
constexpr int32_t kShownElement[YStyle::kControlTypes] = {
    -1, -1, kWindowE, kPanelE, kControlE, kDisplayE, kEditorE, -1, kButtonE, kCaptionButtonE, kCheckBoxE,
    // A tracker without a value has the whole track as its span: the selector covers it.
    // A progress bar at 0 shows its track beside the one-column span at the travel's start.
    kTrackerSelectorE, kTrackerSelectorE, kRotatorE, kKnobE, kHScrollE, kVScrollE, kEditE, kValueE, kValueE,
    kSelectorE, kProgressE, kTabSetE, kMenuE, kMenuBarE};

class TexturedStylePaintingTest : public FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        document = std::make_unique<YStyleDocument>(StyleXML("", Document()));
        for (int32_t e : {kKnobE, kRotatorE})
            for (int32_t s = 0; s < YTexturedElement::kStates; ++s)
            {
                YBitmap frame(YSize{16, 16});
                frame.Fill(StateColor(e, s));
                document->AddImage("knob" + std::to_string(e) + "_" + std::to_string(s), frame);
            }
        document->LoadInto(style);
        style.Initialize(nullptr);
        window.SetControlType(YTexturedStyle::kWindow);
    }

    /// Saves the picture eight times enlarged (pixel by pixel), for a person to look at.
    static void Save(const YBitmap& image, const std::string& name)
    {
        if (const char* folder = std::getenv("BRV_TEST_ARTEFACTS"))
        {
            YFile::CreatePath(YString(folder));
            YBitmap large(image);
            large.Resize(YSize{image.GetWidth() * 8, image.GetHeight() * 8}, YBitmap::kFilterNearest);
            large.SavePNG(YFile::JoinPath(YString(folder), YString(name.c_str())));
        }
    }

    std::unique_ptr<YStyleDocument> document;
    YTexturedStyle style;
    YControl window;
};

/// A control whose drawer-side paint state is its own.
class StateDrawer : public YDrawerToYBitmap
{
public:
    explicit StateDrawer(YBitmap* target, uint8_t state) : YDrawerToYBitmap(target), m_state(state) {}
    uint8_t* GetPaintState(uint8_t& out) override
    {
        out = m_state;
        return &out;
    }
    uint8_t m_state;
};

} // namespace

TEST_F(TexturedStylePaintingTest, EveryControlTypePaintsItsBackgroundInEachOfTheSevenStates)
{
    constexpr int32_t kW = 24, kH = 16, kGap = 2;
    for (int32_t type = 0; type < YStyle::kControlTypes; ++type)
    {
        YControl control(&window, YString("probe"));
        control.SetControlType(type);
        control.SetSize(kW, kH);
        YBitmap sheet(YSize{YTexturedElement::kStates * (kW + kGap), kH});
        sheet.Fill(YColor::FromRGBA(0, 0, 0));
        for (int32_t s = 0; s < YTexturedElement::kStates; ++s)
        {
            YBitmap cell(YSize{kW, kH});
            cell.Fill(kBackground);
            YDrawerToYBitmap drawer(&cell);
            const bool paintContent = style.PaintControl(&control, drawer, kStateFlags[s]);
            // Only a tracker painter with pointers keeps the content to itself.
            EXPECT_TRUE(paintContent) << kTypeNames[type];
            const int32_t e = kShownElement[type];
            const YColor expected = e < 0 ? kBackground : StateColor(e, s);
            EXPECT_EQ(cell.GetPixels()[8 * kW + 12].Value() & 0xFFFFFF, expected.Value() & 0xFFFFFF)
                << kTypeNames[type] << " in state " << kStateNames[s];
            for (int32_t y = 0; y < kH; ++y)
                for (int32_t x = 0; x < kW; ++x)
                    sheet.GetPixels()[y * sheet.GetWidth() + s * (kW + kGap) + x] = cell.GetPixels()[y * kW + x];
        }
        Save(sheet, std::string("textured-style-") + kTypeNames[type] + ".png");
    }
}

TEST_F(TexturedStylePaintingTest, TheTrackSpanAndTheProgressBarColumnLieWhereTheTravelSays)
{
    // A progress bar at 0: the selector's one column at the travel's start (border 0: x = 0), the
    // track beside it.
    YControl bar(&window, YString("bar"));
    bar.SetControlType(YTexturedStyle::kProgressBar);
    bar.SetSize(24, 16);
    YBitmap cell(YSize{24, 16});
    cell.Fill(kBackground);
    YDrawerToYBitmap drawer(&cell);
    EXPECT_TRUE(style.PaintControl(&bar, drawer, 1));
    EXPECT_EQ(cell.GetPixels()[8 * 24 + 0].Value() & 0xFFFFFF, StateColor(kProgressSelectorE, 0).Value() & 0xFFFFFF);
    EXPECT_EQ(cell.GetPixels()[8 * 24 + 1].Value() & 0xFFFFFF, StateColor(kProgressE, 0).Value() & 0xFFFFFF);
}

TEST_F(TexturedStylePaintingTest, SplittersTabsAndListRowsPaintByTheDrawersPaintState)
{
    const YStyleDocument parts(StyleXML("", std::string("<splitter><vimage") + States(1) + "</vimage><himage" +
                                                States(2) + "</himage></splitter><tabset><item" + States(3) +
                                                "</item><selecteditem" + States(4) + "</selecteditem></tabset>" +
                                                "<listcontrol><selector" + States(5) + "</selector><selecteditem" +
                                                States(6) + "</selecteditem></listcontrol>" + kTestCheckIcons));
    YTexturedStyle s;
    parts.LoadInto(s);
    s.Initialize(nullptr);
    YControl control(&window, YString("probe"));
    YBitmap cell(YSize{8, 8});
    const auto centre = [&] { return cell.GetPixels()[4 * 8 + 4].Value() & 0xFFFFFF; };
    const YRect rect{0, 0, 7, 7};
    // The pressed argument shows the clicked state with the mouse up (state 1: enabled only).
    StateDrawer drawer(&cell, 1);
    cell.Fill(kBackground);
    EXPECT_TRUE(s.PaintSplitter(drawer, &control, rect, 2, true));
    EXPECT_EQ(centre(), StateColor(1, YTexturedElement::kPressed).Value() & 0xFFFFFF);
    cell.Fill(kBackground);
    s.PaintSplitter(drawer, &control, rect, 1, false);
    EXPECT_EQ(centre(), StateColor(2, YTexturedElement::kNormal).Value() & 0xFFFFFF);
    // Highlighted and pressed in the drawer, released by the argument: the highlighted state.
    drawer.m_state = 13;
    cell.Fill(kBackground);
    s.PaintSplitter(drawer, &control, rect, 2, false);
    EXPECT_EQ(centre(), StateColor(1, YTexturedElement::kHighlighted).Value() & 0xFFFFFF);
    // Tabs: the item or the selected item.
    drawer.m_state = 1;
    cell.Fill(kBackground);
    s.PaintTab(drawer, &control, rect, false);
    EXPECT_EQ(centre(), StateColor(3, 0).Value() & 0xFFFFFF);
    cell.Fill(kBackground);
    s.PaintTab(drawer, &control, rect, true);
    EXPECT_EQ(centre(), StateColor(4, 0).Value() & 0xFFFFFF);
    // A list row without item flags and selector paints nothing and gives the control its own
    // light-background flag back.
    control.SetFlag(YControlFlag::InvertedWorking, true);
    control.SetInvertedColors(false);
    cell.Fill(kBackground);
    s.PaintListItem(drawer, &control, rect, 0, false);
    EXPECT_EQ(centre(), kBackground.Value() & 0xFFFFFF);
    EXPECT_TRUE(control.HasInvertedColors());
    // A selected row (enabled) paints the selected item, the selector over it.
    cell.Fill(kBackground);
    s.PaintListItem(drawer, &control, rect, 4 | 8, false);
    EXPECT_EQ(centre(), StateColor(6, 0).Value() & 0xFFFFFF);
    cell.Fill(kBackground);
    s.PaintListItem(drawer, &control, rect, 4 | 8, true);
    EXPECT_EQ(centre(), StateColor(5, 0).Value() & 0xFFFFFF);
    // Without item flag 4 the row is drawn disabled.
    cell.Fill(kBackground);
    s.PaintListItem(drawer, &control, rect, 8, false);
    EXPECT_EQ(centre(), StateColor(6, YTexturedElement::kDisabled).Value() & 0xFFFFFF);
}

TEST_F(TexturedStylePaintingTest, TreeExpandersAreCirclesAroundTheRectanglesCentre)
{
    window.SetStyle(&style);
    YControl control(&window, YString("probe"));
    struct Case
    {
        YRect rect;
        int32_t radius;
    };
    // Centre ((x1 + x2) / 2, (y1 + y2) / 2) = (5, 5); radius (x2 - x1 + 1) / 2 - 2.
    for (const Case& c : {Case{{0, 0, 10, 10}, 3}, Case{{0, 0, 11, 11}, 4}})
    {
        YBitmap cell(YSize{12, 12});
        cell.Fill(kBackground);
        StateDrawer drawer(&cell, 1);
        style.PaintTreeExpander(drawer, &control, c.rect, YPoint{5, 5}, false);
        const auto at = [&](int32_t x, int32_t y) { return cell.GetPixels()[y * 12 + x]; };
        EXPECT_NE(at(5, 5 - c.radius), kBackground) << c.radius;
        EXPECT_EQ(at(5, 5 - c.radius - 1), kBackground) << c.radius;
        EXPECT_EQ(at(5 - c.radius - 1, 1), kBackground) << c.radius;
        Save(cell, "textured-style-tree-expander" + std::to_string(c.radius) + ".png");
    }
    window.SetStyle(nullptr);
}
