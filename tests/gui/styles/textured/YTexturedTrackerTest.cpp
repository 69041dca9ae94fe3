#include "gui/styles/textured/YTexturedTracker.h"

#include "graphics/drawer/YDrawerToYBitmap.h"
#include "gui/controls/YControl.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/graphics/text/FontTestSupport.h"
#include "tests/gui/detail/YStyleDocument.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace
{

constexpr double kNone = YTexturedTracker::kNoValue;

YBitmap Solid(int32_t w, int32_t h, YColor colour)
{
    YBitmap image(YSize{w, h});
    image.Fill(colour);
    return image;
}

constexpr uint32_t kTrack = 0xC80000u, kSelector = 0x0000C8u, kPointer = 0x00C800u, kButton = 0xC8C800u,
                   kContent = 0x102030u, kGround = 0x1E1E1Eu;

/// A control whose content painting fills its whole rectangle with one colour, so that what is
/// painted after it shows above it.
class ContentControl : public YControl
{
public:
    void Paint(YDrawer& drawer) override
    {
        ++painted;
        YRect all{0, 0, 199, 199};
        drawer.FillRectangle(all, YColor(0xFF000000u | kContent), 1);
    }
    int32_t painted = 0;
};

class TexturedTrackerTest : public FontTest
{
protected:
    YDocumentStyle& Load(const std::string& root, const std::string& elements)
    {
        document = std::make_unique<YStyleDocument>(StyleXML(root, elements));
        document->AddImage("track", Solid(20, 10, YColor(0xFF000000u | kTrack)));
        document->AddImage("vtrack", Solid(10, 20, YColor(0xFF000000u | kTrack)));
        document->AddImage("selector", Solid(20, 10, YColor(0xFF000000u | kSelector)));
        document->AddImage("pointer", Solid(6, 10, YColor(0xFF000000u | kPointer)));
        document->AddImage("button", Solid(8, 8, YColor(0xFF000000u | kButton)));
        style = std::make_unique<YDocumentStyle>(*document);
        style->Initialize(nullptr);
        return *style;
    }
    YTexturedTracker& Read(const char* name, bool vertical = false)
    {
        trackers.push_back(std::make_unique<YTexturedTracker>());
        trackers.back()->vertical = vertical;
        trackers.back()->Reset();
        trackers.back()->Read(*style->GetResources().FindSubItem(YString(name).Ref()), *style);
        return *trackers.back();
    }
    YBitmap& Target(int32_t w, int32_t h)
    {
        target.SetSize(YSize{w, h});
        target.Fill(YColor(0xFF000000u | kGround));
        return target;
    }
    /// Which of the test's colours the pixel shows: the nearest one, since a stretched image is
    /// smoothed and may differ by a few levels.
    uint32_t At(int32_t x, int32_t y) const
    {
        const YColor p = target.GetPixels()[y * target.GetWidth() + x];
        uint32_t best = 0;
        int32_t bestDistance = INT32_MAX;
        for (uint32_t c : {kTrack, kSelector, kPointer, kButton, kContent, kGround})
        {
            const int32_t d = std::abs(int32_t(p.Red()) - int32_t(c >> 16)) +
                              std::abs(int32_t(p.Green()) - int32_t((c >> 8) & 0xFF)) +
                              std::abs(int32_t(p.Blue()) - int32_t(c & 0xFF));
            if (d < bestDistance)
                best = c, bestDistance = d;
        }
        EXPECT_LE(bestDistance, 12) << x << " " << y;
        return best;
    }

    std::unique_ptr<YStyleDocument> document;
    std::unique_ptr<YDocumentStyle> style;
    std::vector<std::unique_ptr<YTexturedTracker>> trackers;
    YBitmap target;
};

} // namespace

TEST_F(TexturedTrackerTest, ReadingTakesTheAttributesAndWidensTheValueButton)
{
    YDocumentStyle& s = Load("Resize=\"1.5\"", R"(
      <tracker selectoroverlay="1" bordersize="3" valuebordersize="2" enablevaluebutton="1" enablepointer="1"
               resizepointerx="0">
        <image><normal><image id="track"/></normal></image>
        <valuebutton width="40"><normal><image id="button" minw="30"/></normal></valuebutton>
        <pointer><normal><image id="pointer"/></normal></pointer>
      </tracker>
      <progressbar resizepointerx="0"/>)");
    YTexturedTracker& t = Read("tracker");
    EXPECT_EQ(t.selectorOverlay, 1);
    EXPECT_EQ(t.borderSize, 3);
    EXPECT_EQ(t.valueBorderSize, 2);
    EXPECT_TRUE(t.valueButtonOn);
    EXPECT_TRUE(t.pointerOn);
    EXPECT_EQ(t.resizePointerX, 0);
    EXPECT_EQ(t.resizePointerY, 1);
    // Raised to 60, then scaled: 90 at 1.5.
    EXPECT_EQ(t.valueButton.states[0].shape.width, s.ScaleX(60));
    EXPECT_EQ(t.valueButton.states[0].images[0]->layout.minWidth, s.ScaleX(60));
    EXPECT_EQ(t.pointer.states[0].images.size(), 1u);

    // Without "enablepointer" the resize switches are not read; missing children are appended.
    YTexturedTracker& p = Read("progressbar");
    EXPECT_FALSE(p.pointerOn);
    EXPECT_EQ(p.resizePointerX, 1);
    YXMLNode& node = *s.GetResources().FindSubItem(YString("progressbar").Ref());
    EXPECT_NE(node.FindSubItem(YString("image").Ref()), nullptr);
    EXPECT_NE(node.FindSubItem(YString("selector").Ref()), nullptr);
}

TEST_F(TexturedTrackerTest, GeometryOfTheTravelThePointerAndTheValueButton)
{
    YDocumentStyle& s = Load("", R"(
      <plain bordersize="3"/>
      <button enablevaluebutton="1"><valuebutton width="80"/></button>
      <small enablevaluebutton="1"><valuebutton height="5"/></small>
      <pointed enablepointer="1" valuebordersize="2"><pointer width="10" height="10"/></pointed>
      <upright enablepointer="1" resizepointerx="0"><pointer width="10" height="10"/></upright>
      <fixed enablepointer="1" resizepointerx="0" resizepointery="0"><pointer width="10" height="10"/></fixed>)");
    struct Case
    {
        const char* name;
        bool vertical;
        YRect control;
        bool withButton;
        YRect track, button;
        YSize pointer;
        int32_t start, end;
    };
    const YRect none{0, 0, -1, -1};
    const Case cases[] = {
        // The border insets the track at both ends.
        {"plain", false, {0, 0, 99, 19}, true, {3, 0, 96, 19}, none, {0, 0}, 3, 96},
        {"plain", true, {0, 0, 19, 99}, true, {0, 3, 19, 96}, none, {0, 0}, 96, 3},
        // 80 x 1.3 = 104 does not fit 100 pixels, fits 104.
        {"button", false, {0, 0, 99, 19}, true, {0, 0, 99, 19}, none, {0, 0}, 0, 99},
        {"button", false, {0, 0, 103, 19}, true, {0, 0, 22, 19}, {23, 0, 103, 19}, {0, 0}, 0, 22},
        {"button", false, {0, 0, 103, 19}, false, {0, 0, 103, 19}, none, {0, 0}, 0, 103},
        // A vertical value button is at least ScaleY(16) + 1 rows high.
        {"small", true, {0, 0, 19, 99}, true, {0, 0, 19, 82}, {0, 83, 19, 99}, {0, 0}, 82, 0},
        // A 10 x 10 pointer on a 20-pixel track becomes 20 high and (11 x 20 - 1) / 10 = 21 wide.
        {"pointed", false, {0, 0, 99, 19}, true, {0, 0, 99, 19}, none, {21, 20}, 0 + 10 + 2, 99 - 10 - 2},
        // Without "resizepointerx" a vertical pointer keeps its size; a horizontal one still
        // takes the track's height, its width kept.
        {"upright", true, {0, 0, 19, 99}, true, {0, 0, 19, 99}, none, {10, 10}, 99 - 5, 0 + 5},
        {"upright", false, {0, 0, 99, 19}, true, {0, 0, 99, 19}, none, {10, 20}, 5, 94},
        {"fixed", false, {0, 0, 99, 19}, true, {0, 0, 99, 19}, none, {10, 10}, 5, 94},
    };
    for (const Case& c : cases)
    {
        YTexturedTracker& t = Read(c.name, c.vertical);
        YRect rect = c.control, button;
        YSize pointer;
        int32_t start = -7, end = -7;
        t.GetGeometry(s, rect, pointer, button, start, end, c.withButton);
        const std::string what = std::string(c.name) + (c.vertical ? " vertical" : "");
        EXPECT_EQ(rect, c.track) << what;
        EXPECT_EQ(button, c.button) << what;
        EXPECT_EQ(pointer.width, c.pointer.width) << what;
        EXPECT_EQ(pointer.height, c.pointer.height) << what;
        EXPECT_EQ(start, c.start) << what;
        EXPECT_EQ(end, c.end) << what;
    }
    // Position t shows start + trunc((end - start - 1) x t): 1 maps to one short of the end.
    EXPECT_EQ(YTexturedTracker::PixelAt(3, 96, 1.0), 95);
    EXPECT_EQ(YTexturedTracker::PixelAt(3, 96, 0.0), 3);
    EXPECT_EQ(YTexturedTracker::PixelAt(96, 3, 1.0), 2);
    EXPECT_EQ(YTexturedTracker::PixelAt(96, 3, 0.5), 96 + int32_t(-94 * 0.5));
}

TEST_F(TexturedTrackerTest, TheSelectorCoversTheSpanAndTheTrackTheRest)
{
    YDocumentStyle& s = Load("", R"(
      <tracker>
        <image><normal><image id="track"/></normal></image>
        <selector><normal><image id="selector"/></normal></selector>
      </tracker>
      <vtracker>
        <image><normal><image id="vtrack"/></normal></image>
        <selector><normal><image id="selector"/></normal></selector>
      </vtracker>
      <overlay selectoroverlay="1" enablevaluebutton="1">
        <image><normal><image id="track"/></normal></image>
        <selector><normal><image id="selector"/></normal></selector>
        <valuebutton><normal><image id="button"/></normal></valuebutton>
      </overlay>)");
    ContentControl control;
    struct Case
    {
        const char* name;
        bool vertical;
        double lower, upper;
        int32_t w, h;
        int32_t spanFrom, spanTo; // along the axis
    };
    const Case cases[] = {
        // One value at 0.5: from the track's start to pixel trunc(98 x 0.5) = 49.
        {"tracker", false, kNone, 0.5, 100, 10, 0, 49},
        // A range: trunc(98 x 0.25) = 24 to trunc(98 x 0.75) = 73.
        {"tracker", false, 0.25, 0.75, 100, 10, 24, 73},
        // One value at 0: a single column.
        {"tracker", false, kNone, 0.0, 100, 10, 0, 0},
        // No value: the whole track.
        {"tracker", false, kNone, kNone, 100, 10, 0, 99},
        // Vertical, value 0.25: from the bottom up to 99 + trunc(-100 x 0.25) = 74.
        {"vtracker", true, kNone, 0.25, 10, 100, 74, 99},
        {"vtracker", true, 0.5, 0.75, 10, 100, 99 - 75, 99 - 50},
    };
    for (const Case& c : cases)
    {
        YTexturedTracker& t = Read(c.name, c.vertical);
        YDrawerToYBitmap drawer(&Target(c.w, c.h));
        EXPECT_TRUE(t.Paint(s, control, drawer, c.lower, c.upper, YRect{0, 0, c.w - 1, c.h - 1}, 1, true));
        const int32_t length = c.vertical ? c.h : c.w;
        for (int32_t i = 0; i < length; ++i)
        {
            const uint32_t expected = i >= c.spanFrom && i <= c.spanTo ? kSelector : kTrack;
            for (int32_t across : {0, (c.vertical ? c.w : c.h) - 1})
                EXPECT_EQ(c.vertical ? At(across, i) : At(i, across), expected) << c.name << " " << c.upper << " " << i;
        }
    }
    EXPECT_EQ(control.painted, 0);

    // With the overlay the track lies whole under the selector; the value button takes the end.
    YTexturedTracker& o = Read("overlay");
    YDrawerToYBitmap drawer(&Target(100, 10));
    EXPECT_TRUE(o.Paint(s, control, drawer, kNone, 1.0, YRect{0, 0, 99, 9}, 1, true));
    // Button 60 wide from 39 to 99; the track 0..38 and the value 1 at trunc(37 x 1) = 37.
    EXPECT_EQ(At(39, 5), kButton);
    EXPECT_EQ(At(99, 0), kButton);
    EXPECT_EQ(At(37, 5), kSelector);
    EXPECT_EQ(At(38, 5), kTrack);
}

TEST_F(TexturedTrackerTest, PointersLieOverTheControlsContent)
{
    YDocumentStyle& s = Load("", R"(
      <tracker enablepointer="1" resizepointerx="0" resizepointery="0">
        <image><normal><image id="track"/></normal></image>
        <selector><normal><image id="selector"/></normal></selector>
        <pointer><normal><image id="pointer"/></normal></pointer>
      </tracker>)");
    YTexturedTracker& t = Read("tracker");
    ContentControl control;
    {
        // The 6 x 10 pointer: travel 3 to 96; 0.5 at 3 + trunc(92 x 0.5) = 49, the pointer 46 to 51.
        YDrawerToYBitmap drawer(&Target(100, 10));
        EXPECT_FALSE(t.Paint(s, control, drawer, kNone, 0.5, YRect{0, 0, 99, 9}, 1, true));
        EXPECT_EQ(control.painted, 1);
        for (int32_t x = 0; x < 100; ++x)
            EXPECT_EQ(At(x, 5), x >= 46 && x <= 51 ? kPointer : kContent) << x;
    }
    {
        // A range: the first pointer at the maximum, the second at the value.
        YDrawerToYBitmap drawer(&Target(100, 10));
        EXPECT_FALSE(t.Paint(s, control, drawer, 0.0, 1.0, YRect{0, 0, 99, 9}, 1, true));
        EXPECT_EQ(At(0, 5), kPointer);
        EXPECT_EQ(At(5, 5), kPointer);
        EXPECT_EQ(At(6, 5), kContent);
        EXPECT_EQ(At(3 + 92 - 3, 5), kPointer);
        EXPECT_EQ(At(3 + 92 + 2, 5), kPointer);
        EXPECT_EQ(At(3 + 92 + 3, 5), kContent);
    }
    {
        // No value object: no pointer, still false.
        YDrawerToYBitmap drawer(&Target(100, 10));
        EXPECT_FALSE(t.Paint(s, control, drawer, kNone, kNone, YRect{0, 0, 99, 9}, 1, true));
        EXPECT_EQ(At(50, 5), kContent);
    }
    // A progress bar never runs the content painting nor draws pointers.
    control.SetControlType(21);
    control.painted = 0;
    YDrawerToYBitmap drawer(&Target(100, 10));
    EXPECT_TRUE(t.Paint(s, control, drawer, 0.0, 0.5, YRect{0, 0, 99, 9}, 1, false));
    EXPECT_EQ(control.painted, 0);
    EXPECT_EQ(At(48, 5), kSelector);
    EXPECT_EQ(At(60, 5), kTrack);
}
