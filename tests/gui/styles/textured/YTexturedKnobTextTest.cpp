#include "gui/styles/textured/YTexturedStyle.h"

#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/text/YFont.h"
#include "graphics/text/YTextLayout.h"
#include "gui/standard/YKnob.h"
#include "gui/windows/YWin32WindowData.h"
#include "gui/windows/YWin32WindowSystem.h"
#include "parameters/values/YValueDouble.h"
#include "runtime/files/YFile.h"
#include "tests/graphics/text/FontTestSupport.h"
#include "tests/gui/detail/YHeadlessDesktop.h"
#include "tests/gui/detail/YStyleDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

// A knob's name and value texts as the textured style paints them in a headless window: the name
// in the upper half of the knob's client rectangle, the value text in the lower half, each in its
// own font and colour; the upper-case rule of the name; the clip of a value text that is not free.

namespace
{

const YColor kBackground = YColor::FromRGBA(30, 30, 30);
constexpr int32_t kX = 10, kY = 10, kW = 120, kH = 40;

/// The window element: one flat state in the background colour; the knob's body: a transparent
/// square of 32, so that only the texts show.
std::string Elements(const std::string& knobAttributes)
{
    return R"(<window><image gradient="0" cornertype="Normal" borderx="0" bordery="0"><normal color="1E1E1E"/>)"
           R"(</image></window><knob )" +
           knobAttributes + R"(><image><normal><image id="clear"/></normal></image></knob>)" + kTestCheckIcons;
}

/// The text rectangles of a knob at a place of the window (window coordinates): the knob box is side rows high and
/// vertically centred; the client rectangle is its rows and the control's width less the knob
/// border; the texts span that less the caption's border bx on each side, the name down to the
/// middle row, the value text from it.
struct TextRects
{
    YRect knob, client, name, value;
    TextRects() = default;
    TextRects(YPoint at, int32_t side, YPoint border, int32_t bx)
    {
        const int32_t top = (kH - side) / 2;
        knob = YRect{at.x, at.y, at.x + kW - 1, at.y + kH - 1};
        client = YRect{at.x + border.x, at.y + top + border.y, at.x + kW - 1 - border.x,
                       at.y + top + side - 1 - border.y};
        const int32_t middle = (client.top + client.bottom) / 2;
        name = YRect{client.left + bx, client.top, client.right - bx, middle};
        value = YRect{client.left + bx, middle, client.right - bx, client.bottom};
    }
};

class TexturedKnobTextTest : public FontTest
{
protected:
    void Load(const std::string& knobAttributes, const std::string& rootAttributes = "", int32_t side = 32)
    {
        Close();
        document = std::make_unique<YStyleDocument>(StyleXML(rootAttributes, Elements(knobAttributes)));
        YBitmap clear(YSize{side, side});
        clear.Fill(YColor(0));
        document->AddImage("clear", clear);
        style = std::make_unique<YTexturedStyle>();
        document->LoadInto(*style);
        style->Initialize(nullptr);
        m_side = side;
    }

    /// Opens a window holding one knob placed at (kX, kY), kW x kH, named label, paints it and answers
    /// the back buffer.
    const YBitmap& Paint(const char* label, bool freeValueText = true)
    {
        Close();
        window = std::make_unique<YControl>(nullptr, YString("Knobs"));
        window->SetStyle(style.get());
        auto* value = new YValueDouble(YValueReference<double>(&number), 0.0, 1.0);
        knob = std::make_unique<YKnob>(window.get(), YString("gain"), value, true);
        knob->knobStyle = freeValueText;
        knob->SetCaption(MakeSharedCaption(YString(label), 24));
        YHeadlessDesktop::Place(*knob, kX, kY, kW, kH);
        YHeadlessDesktop::Open(*window, 100, 100, 200, 60);
        YPoint border;
        style->GetControlBorder(border, YTexturedStyle::kKnob, 0);
        rects = TextRects(YPoint{knob->GetWindowX(), knob->GetWindowY()}, m_side, border, style->GetMetric(2));
        return Repaint();
    }

    /// Repaints the open window.
    const YBitmap& Repaint()
    {
        window->RepaintNow();
        YHeadlessDesktop::Pump();
        return YWin32WindowSystem::FindWindowData(window.get())->backBuffer;
    }
    void Close()
    {
        knob.reset();
        if (window)
            window->SetStyle(nullptr);
        window.reset();
    }
    void TearDown() override
    {
        Close();
        FontTest::TearDown();
    }

    static void Save(const YBitmap& image, const std::string& name)
    {
        if (const char* folder = std::getenv("BRV_TEST_ARTEFACTS"))
        {
            YFile::CreatePath(YString(folder));
            YBitmap large(image);
            large.Resize(YSize{image.GetWidth() * 4, image.GetHeight() * 4}, YBitmap::kFilterNearest);
            large.SavePNG(YFile::JoinPath(YString(folder), YString(name.c_str())));
        }
    }

    /// The bounds (window coordinates) of the pixels that differ from the background.
    static YRect Ink(const YBitmap& b, const YRect& area)
    {
        YRect found{1, 1, 0, 0};
        for (int32_t y = area.top; y <= area.bottom; ++y)
            for (int32_t x = area.left; x <= area.right; ++x)
                if ((b.GetPixels()[y * b.GetWidth() + x].Value() & 0xFFFFFFu) != (kBackground.Value() & 0xFFFFFFu))
                    found = found.IsEmpty() ? YRect{x, y, x, y}
                                            : YRect{std::min(found.left, x), std::min(found.top, y),
                                                    std::max(found.right, x), std::max(found.bottom, y)};
        return found;
    }
    /// The brightest pixel of an area (largest channel sum), alpha dropped.
    static uint32_t Brightest(const YBitmap& b, const YRect& area)
    {
        uint32_t best = 0;
        int32_t bestSum = -1;
        for (int32_t y = area.top; y <= area.bottom; ++y)
            for (int32_t x = area.left; x <= area.right; ++x)
            {
                const YColor c = b.GetPixels()[y * b.GetWidth() + x];
                if (c.Red() + c.Green() + c.Blue() > bestSum)
                {
                    bestSum = c.Red() + c.Green() + c.Blue();
                    best = c.Value() & 0xFFFFFFu;
                }
            }
        return best;
    }
    /// Every pixel of the knob outside the area is the background.
    bool BlankOutside(const YBitmap& b, const YRect& area) const
    {
        for (int32_t y = rects.knob.top; y <= rects.knob.bottom; ++y)
            for (int32_t x = rects.knob.left; x <= rects.knob.right; ++x)
                if (!area.Contains(x, y) &&
                    (b.GetPixels()[y * b.GetWidth() + x].Value() & 0xFFFFFFu) != (kBackground.Value() & 0xFFFFFFu))
                    return false;
        return true;
    }

    YHeadlessDesktop desktop;
    std::unique_ptr<YStyleDocument> document;
    std::unique_ptr<YTexturedStyle> style;
    std::unique_ptr<YControl> window;
    std::unique_ptr<YKnob> knob;
    double number = 0.5;
    TextRects rects;

private:
    int32_t m_side = 32;
};

} // namespace

TEST_F(TexturedKnobTextTest, TheNameAndTheValueTextLieInTheirHalvesOfTheClientRectangle)
{
    // The name in the same font as the value text and with the same text: the value text is the
    // name's picture at alpha ((255 + 1) x 255) >> 8 = 255, then (255 x 180 + 180) >> 8 = 180.
    Load("fontunits=\"bold\"");
    const YBitmap& shot = Paint("0.5000");
    Save(shot, "textured-knob-texts.png");
    const TextRects& r = rects;
    const int32_t x0 = r.knob.left, y0 = r.knob.top;
    EXPECT_EQ(knob->GetClientRect(),
              (YRect{r.client.left - x0, r.client.top - y0, r.client.right - x0, r.client.bottom - y0}));
    EXPECT_TRUE(BlankOutside(shot, r.client));
    // Each text as the drawer lays it out centred (alignment 25) in its rectangle: the name in
    // the style's text colour (palette colour 1 for the enabled knob), the value text in it at
    // alpha 180.
    YColor text;
    style->GetColor(text, 1, knob.get(), knob->GetState());
    YBitmap reference(YSize{shot.GetWidth(), shot.GetHeight()});
    reference.Fill(kBackground);
    YDrawerToYBitmap drawer(&reference);
    const YFont& bold = style->GetFont(1, nullptr);
    drawer.AlignedTextOut(bold, r.name, YString("0.5000"), 25, text, 1);
    drawer.AlignedTextOut(bold, r.value, YString("0.5000"), 25, YColor((text.Value() & 0xFFFFFFu) | (180u << 24)), 1);
    Save(reference, "textured-knob-texts-reference.png");
    int32_t differing = 0;
    for (int32_t y = r.knob.top; y <= r.knob.bottom; ++y)
        for (int32_t x = r.knob.left; x <= r.knob.right; ++x)
            differing += shot.GetPixels()[y * shot.GetWidth() + x] != reference.GetPixels()[y * shot.GetWidth() + x];
    EXPECT_EQ(differing, 0);
    // The two texts' ink has one size, the value's fainter.
    const YRect name = Ink(shot, YRect{r.name.left, r.name.top, r.name.right, r.name.bottom - 1});
    const YRect value = Ink(shot, YRect{r.value.left, r.value.top + 1, r.value.right, r.value.bottom});
    ASSERT_FALSE(name.IsEmpty());
    ASSERT_FALSE(value.IsEmpty());
    EXPECT_EQ(name.right - name.left, value.right - value.left);
    EXPECT_EQ(name.bottom - name.top, value.bottom - value.top);
    EXPECT_GT(Brightest(shot, name) & 0xFF, Brightest(shot, value) & 0xFF);
}

TEST_F(TexturedKnobTextTest, TheNameIsUpperCaseOnlyWhenTheStyleTheControlAndTheKnobRecordAllowIt)
{
    struct Case
    {
        const char* rootAttributes;
        const char* knobAttributes;
        bool controlAllows;
        bool upper;
    };
    for (const Case& c : {Case{"EnableUpperCase=\"1\"", "", true, true},
                          Case{"EnableUpperCase=\"1\"", "uppercasename=\"0\"", true, false},
                          Case{"EnableUpperCase=\"1\"", "", false, false}, Case{"", "", true, false}})
    {
        Load(c.knobAttributes, c.rootAttributes);
        const auto shot = [&](const char* label) {
            Paint(label);
            knob->SetUpperCaseAllowed(c.controlAllows);
            const YBitmap painted = Repaint();
            // The painter gives the control its own flag back.
            EXPECT_EQ(knob->IsUpperCaseAllowed(), c.controlAllows);
            return painted;
        };
        const YBitmap lower = shot("gain");
        const YBitmap capitals = shot("GAIN");
        const bool same = std::equal(lower.GetPixels(), lower.GetPixels() + lower.GetWidth() * lower.GetHeight(),
                                     capitals.GetPixels());
        EXPECT_EQ(same, c.upper) << c.rootAttributes << " " << c.knobAttributes << " " << c.controlAllows;
        if (c.upper)
            Save(lower, "textured-knob-upper-case.png");
    }
}

TEST_F(TexturedKnobTextTest, AValueTextThatIsNotFreeStaysInsideTheLowerHalf)
{
    // A knob box of 16 rows leaves the value text 7 rows, which the 20-row units font overflows;
    // the name is empty.
    Load("fontunits=\"large2\"", "", 16);
    const TextRects& r = rects;
    const YBitmap free = Paint("", true);
    Save(free, "textured-knob-value-free.png");
    const YRect freeInk = Ink(free, r.knob);
    ASSERT_FALSE(freeInk.IsEmpty());
    EXPECT_TRUE(freeInk.top < r.value.top || freeInk.bottom > r.value.bottom);
    const YBitmap& clipped = Paint("", false);
    Save(clipped, "textured-knob-value-clipped.png");
    const YRect clippedInk = Ink(clipped, r.knob);
    ASSERT_FALSE(clippedInk.IsEmpty());
    EXPECT_GE(clippedInk.top, r.value.top);
    EXPECT_LE(clippedInk.bottom, r.value.bottom);
    EXPECT_GE(clippedInk.left, r.value.left);
    EXPECT_LE(clippedInk.right, r.value.right);
}

TEST_F(TexturedKnobTextTest, TheTextsNeedTheRoomOfTheWiderTextInItsFontAndTheKnobSizesAroundThem)
{
    // A text's room: its width in the font, with the caption's border on each side.
    const auto room = [&](int32_t font, const YString& text) {
        return YTextLayout::Measure(style->GetFont(font, nullptr), text).width + 2 * style->GetMetric(2);
    };
    struct Case
    {
        const char* knobAttributes;
        const char* rootAttributes;
        const char* label;
        bool freeValueText;
        bool rotator;
        int32_t labelFont, unitsFont;
        const char* shownLabel;
    };
    const Case cases[] = {
        {"fontlabel=\"small\" fontunits=\"large2\"", "", "Threshold", true, false, 3, 5, "Threshold"},
        {"fontlabel=\"large2\" fontunits=\"small\"", "", "Threshold of the gate", true, false, 5, 3,
         "Threshold of the gate"},
        // A value text drawn under a clip is not measured.
        {"fontlabel=\"small\" fontunits=\"large2\"", "", "T", false, false, 3, -1, "T"},
        // The name in upper case only when the style, the control and the record allow it.
        {"", "EnableUpperCase=\"1\"", "gain", true, false, 1, 0, "GAIN"},
        {"uppercasename=\"0\"", "EnableUpperCase=\"1\"", "gain", true, false, 1, 0, "gain"},
        // A rotator measures by the rotator record (its fonts below), not the knob's "small".
        {"fontlabel=\"small\" fontunits=\"small\"", "", "Drive", true, true, 0, 0, "Drive"},
    };
    for (const Case& c : cases)
    {
        Load(c.knobAttributes, c.rootAttributes);
        Paint(c.label, c.freeValueText);
        if (c.rotator)
            knob->SetControlType(YTexturedStyle::kRotator);
        const int32_t labelFont = c.rotator ? style->rotator.labelFont : c.labelFont;
        const int32_t unitsFont = c.rotator ? style->rotator.unitsFont : c.unitsFont;
        if (c.rotator)
        {
            ASSERT_NE(labelFont, 3);
        }
        const YString valueText = knob->GetCaptionHandle()->GetText();
        ASSERT_FALSE(valueText.IsEmpty());
        int32_t width = 0, height = 0;
        style->GetKnobTextSize(knob.get(), width, height);
        const int32_t expected =
            std::max(room(labelFont, YString(c.shownLabel)), unitsFont >= 0 ? room(unitsFont, valueText) : 0);
        EXPECT_EQ(width, expected) << c.knobAttributes << " " << c.label;
        EXPECT_GT(height, 0);
        // A size already larger stays.
        int32_t wide = 1000, tall = 1000;
        style->GetKnobTextSize(knob.get(), wide, tall);
        EXPECT_EQ(wide, 1000);
        EXPECT_EQ(tall, 1000);
        // The knob's minimal size is that room with the dial around it: its border on each side,
        // at least the knob box.
        knob->ComputeMinimalSize();
        YPoint border;
        style->GetControlBorder(border, knob->GetControlType(), 0);
        const int32_t box = style->GetKnobSize(c.rotator ? style->rotator : style->knob);
        EXPECT_EQ(box, c.rotator ? 0 : 32) << "the document gives the knob alone a body";
        EXPECT_EQ(knob->GetMinimalWidth(), std::max(expected + 2 * border.x, box)) << c.label;
        EXPECT_EQ(knob->GetMinimalHeight(), std::max(height + 2 * border.y, box)) << c.label;
    }
}
