/*
 * Checks how a textured knob record is filled from a style document, which strip frame it paints
 * and what size it reports. Load builds a document from XML text, registers the test images under
 * the ids that the XML uses and initialises a style over it; Read then looks up one named element
 * in that style and fills a knob record from it. Load therefore has to come first in a test, and a
 * reference it returned is dead after the next Load. The tests look at the record's fields
 * directly and paint only to see which frame a value selects.
 */
#include "gui/styles/textured/YTexturedKnob.h"

#include "graphics/drawer/YDrawerToYBitmap.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/graphics/text/FontTestSupport.h"
#include "tests/gui/detail/YStyleDocument.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Red rises by 40 and green falls by 30 per frame, so one pixel is enough to tell which frame was
// drawn: frame 2 is (100, 140, 90). The strips here stop at frame 4; from frame 6 on, red would
// pass 255 and wrap in the cast.
YColor Frame(int32_t k)
{
    return YColor::FromRGBA(uint8_t(40 * k + 20), uint8_t(200 - 30 * k), 90, 255);
}

/// A vertical strip of square frames of side w, frame k filled with one colour of its own.
YBitmap Strip(int32_t w, int32_t frames)
{
    // The strip is exactly one frame wide, so frames lie one after another in memory and frame k
    // starts at pixel k * w * w.
    YBitmap strip(YSize{w, w * frames});
    for (int32_t k = 0; k < frames; ++k)
        for (int32_t i = 0; i < w * w; ++i)
            strip.GetPixels()[k * w * w + i] = Frame(k);
    return strip;
}

// Members are destroyed in reverse order of declaration: the records go first, then the style,
// then the document the style was built on.
class TexturedKnobTest : public FontTest
{
protected:
    YDocumentStyle& Load(const std::string& root, const std::string& elements)
    {
        document = std::make_unique<YStyleDocument>(StyleXML(root, elements));
        // Five frames each: "strip" is 32 x 160, "double" is 64 x 320 and stands for the same
        // picture at twice the resolution. "button" is a single 8 x 8 frame.
        document->AddImage("strip", Strip(32, 5));
        document->AddImage("double", Strip(64, 5));
        document->AddImage("button", Strip(8, 1));
        style = std::make_unique<YDocumentStyle>(*document);
        style->Initialize(nullptr);
        return *style;
    }
    // The element must exist in the loaded document, because the result of the lookup is
    // dereferenced at once. The rotator flag changes the default name font.
    YTexturedKnob& Read(const char* name, bool rotator = false)
    {
        // Each record has its own allocation, so references from earlier calls survive growth of
        // the vector. The address matters to the record too: its states hold pointers to its own
        // valuePosition and defaultPosition.
        knobs.push_back(std::make_unique<YTexturedKnob>());
        knobs.back()->Reset();
        knobs.back()->Read(*style->GetResources().FindSubItem(YString(name).Ref()), *style, rotator);
        return *knobs.back();
    }

    std::unique_ptr<YStyleDocument> document;
    std::unique_ptr<YDocumentStyle> style;
    std::vector<std::unique_ptr<YTexturedKnob>> knobs;
};

} // namespace

TEST_F(TexturedKnobTest, ReadingTakesTheSwitchesFontsAndTexts)
{
    Load("", R"(
      <knob enabled="1" hasarc="1" hasbackground="1" enablepointer="1" enablemultiimage="1" baseangle="0.5"
            selectorratio="0.75" centertext="0" uppercasename="0" valuebuttonoffsetx="3" valuebuttonoffsety="-2"
            valuealpha="128" valuelightness="-20" labelchangecolortomain2="90" unitschangecolortomain0="40">
        <image><normal><image id="strip"/></normal></image>
        <selector><normal><image id="button"/></normal></selector>
      </knob>
      <plain/>
      <capital fontlabel="LARGE2" fontunits="italic"/>
      <bogus fontlabel="huge" fontunits=""/>
      <nobody hascenterimage="1"><imagecenter><normal><image id="strip"/></normal></imagecenter></nobody>)");
    YTexturedKnob& k = Read("knob");
    EXPECT_EQ(k.enabled, 1);
    EXPECT_TRUE(k.hasArc);
    EXPECT_TRUE(k.hasBackground);
    EXPECT_TRUE(k.pointerOn);
    EXPECT_TRUE(k.multiImage);
    EXPECT_FALSE(k.valueButtonOn);
    EXPECT_DOUBLE_EQ(k.baseAngle, 0.5);
    EXPECT_DOUBLE_EQ(k.selectorRatio, 0.75);
    EXPECT_FALSE(k.centreText);
    EXPECT_FALSE(k.upperCaseName);
    EXPECT_EQ(k.valueButtonOffsetX, 3);
    EXPECT_EQ(k.valueButtonOffsetY, -2);
    EXPECT_EQ(k.valueAlpha, 128);
    EXPECT_EQ(k.valueLightness, -20);
    // The digit at the end of the attribute name is the index into colorLevels.
    EXPECT_EQ(k.labelColorizing.colorLevels[2], 90);
    EXPECT_EQ(k.unitsColorizing.colorLevels[0], 40);
    EXPECT_EQ(k.labelColorizing.saturation, 1);
    EXPECT_EQ(k.labelColorizing.brightness, 1);
    // The selector has its own image list, filled from the "selector" child and separate from the
    // body's images.
    EXPECT_EQ(k.selector.states[0].images.size(), 1u);
    // The arc and background children are appended when missing.
    YXMLNode& node = *style->GetResources().FindSubItem(YString("knob").Ref());
    EXPECT_NE(node.FindSubItem(YString("imagearc").Ref()), nullptr);
    EXPECT_NE(node.FindSubItem(YString("imagebackground").Ref()), nullptr);

    YTexturedKnob& plain = Read("plain");
    // Without the attribute the base angle is a quarter of pi.
    EXPECT_DOUBLE_EQ(plain.baseAngle, 0.7853981633974483);
    EXPECT_DOUBLE_EQ(plain.selectorRatio, 0.5);
    EXPECT_TRUE(plain.centreText);
    EXPECT_TRUE(plain.upperCaseName);
    EXPECT_EQ(plain.valueAlpha, 255);
    // The name font: "bold" for a knob, "large1" for a rotator, by name without regard to case,
    // "normal" for a name that is none.
    EXPECT_EQ(plain.labelFont, 1);
    EXPECT_EQ(plain.unitsFont, 0);
    EXPECT_EQ(Read("plain", true).labelFont, 4);
    EXPECT_EQ(Read("capital").labelFont, 5);
    EXPECT_EQ(Read("capital").unitsFont, 2);
    EXPECT_EQ(Read("bogus").labelFont, 0);
    EXPECT_EQ(Read("bogus", true).unitsFont, 0);
    // Without an "image" child the centre image is ignored.
    YTexturedKnob& nobody = Read("nobody");
    EXPECT_FALSE(nobody.hasCentre);
    EXPECT_TRUE(nobody.centre.states[0].images.empty());
    // The knob size comes from the body image, so a record without one reports 0.
    EXPECT_EQ(nobody.KnobSize(*style), 0);
}

TEST_F(TexturedKnobTest, TheBodyCentreAndArcShowTheRecordsPositions)
{
    YDocumentStyle& s = Load("", R"(
      <knob hascenterimage="1" hasarc="1" enablerotation="1" baseangle="0.25">
        <image><normal><image id="strip"/></normal><hl/></image>
        <imagecenter><normal><image id="strip"/></normal></imagecenter>
        <imagearc><normal><image id="strip"/></normal></imagearc>
      </knob>
      <stepped><image><normal><image id="strip"/></normal></image></stepped>)");
    YTexturedKnob& k = Read("knob");
    EXPECT_TRUE(k.hasCentre);
    // The document names only some of the states, yet the links and angles have to be present in
    // all of them, since any state may be the one painted.
    for (int32_t i = 0; i < YTexturedElement::kStates; ++i)
    {
        for (const YTexturedElement* e : {&k.main, &k.centre, &k.arc})
        {
            EXPECT_EQ(e->states[i].valueLink, &k.valuePosition) << i;
            EXPECT_EQ(e->states[i].defaultLink, &k.defaultPosition) << i;
            EXPECT_DOUBLE_EQ(e->states[i].baseAngle, 0.25);
        }
        // "enablerotation" turns the body and the centre but not the arc, which is marked as an
        // arc instead and is revealed by the value.
        EXPECT_EQ(k.main.states[i].rotation, 1);
        EXPECT_EQ(k.main.states[i].arc, 0);
        EXPECT_EQ(k.centre.states[i].rotation, 1);
        EXPECT_EQ(k.arc.states[i].rotation, 0);
        EXPECT_EQ(k.arc.states[i].arc, 1);
        // The selector is not tied to the value, so its picture does not step or turn with the
        // knob.
        EXPECT_EQ(k.selector.states[i].valueLink, nullptr);
    }
    EXPECT_EQ(k.valuePosition, 0.0);

    // A strip steps with the value written into the record: frame rint(4 x v).
    YTexturedKnob& stepped = Read("stepped");
    EXPECT_EQ(stepped.KnobSize(s), 32);
    // With five frames the last index is 4: 0.8 gives 3.2 and so frame 3, while 1.0 gives exactly
    // 4 and stays inside the strip.
    for (const auto& [value, frame] : {std::pair{0.0, 0}, {0.5, 2}, {0.8, 3}, {1.0, 4}})
    {
        stepped.valuePosition = value;
        YBitmap target(YSize{32, 32});
        target.Fill(YColor::FromRGBA(0, 0, 0, 255));
        YDrawerToYBitmap drawer(&target);
        // Rectangles include their right and bottom edges, so 0 to 31 covers the 32 pixels of one
        // frame without stretching.
        stepped.main.Paint(drawer, nullptr, YRect{0, 0, 31, 31}, 1, 1);
        EXPECT_EQ(target.GetPixels()[16 * 32 + 16], Frame(frame)) << value;
    }
}

TEST_F(TexturedKnobTest, ImagesFollowTheScaleAndTheValueButtonIsWidened)
{
    // Both blocks below read the same elements, so every difference between their expected numbers
    // comes from the Resize attribute alone.
    const char* elements = R"(
      <knob enablevaluebutton="1">
        <image><normal><image id="strip"/></normal></image>
        <valuebutton width="40"><normal><image id="button" minw="20"/></normal></valuebutton>
      </knob>
      <oversampled><image><normal><image id="double" Oversampling="2"/></normal></image></oversampled>
      <multi enablemultiimage="1"><image><normal><image id="double" Oversampling="2"/></normal></image></multi>)";
    {
        YDocumentStyle& s = Load("", elements);
        YTexturedKnob& k = Read("knob");
        EXPECT_TRUE(k.valueButtonOn);
        // The declared 40 and 20 both come out as 60, so the result is not a plain multiple of the
        // width in the document.
        EXPECT_EQ(k.valueButton.states[0].shape.width, 60);
        EXPECT_EQ(k.valueButton.states[0].images[0]->layout.minWidth, 60);
        EXPECT_EQ(k.main.states[0].images[0]->bitmap.GetWidth(), 32);
        EXPECT_EQ(k.KnobSize(s), 32);
        // At scale 1 an oversampled single image stays as drawn and counts at half its size; a
        // multi-image strip is brought to its logical size.
        YTexturedKnob& o = Read("oversampled");
        EXPECT_EQ(o.main.states[0].images[0]->bitmap.GetWidth(), 64);
        EXPECT_EQ(o.KnobSize(s), 32);
        YTexturedKnob& m = Read("multi");
        EXPECT_EQ(m.main.states[0].images[0]->bitmap.GetWidth(), 32);
        // The factor drops to 1 together with the bitmap; left at 2, the size would be halved a
        // second time, to 16.
        EXPECT_EQ(m.main.states[0].images[0]->layout.oversampling, 1);
        EXPECT_EQ(m.KnobSize(s), 32);
    }
    {
        YDocumentStyle& s = Load("Resize=\"1.5\"", elements);
        YTexturedKnob& k = Read("knob");
        // The widened 60 is scaled, not the declared width: 60 x 1.5 = 90.
        EXPECT_EQ(k.valueButton.states[0].shape.width, 90);
        EXPECT_EQ(k.valueButton.states[0].images[0]->layout.minWidth, 90);
        // A single image is resized to the scale of its logical size; the knob box follows.
        EXPECT_EQ(k.main.states[0].images[0]->bitmap.GetWidth(), 48);
        // The whole strip scales, 160 x 1.5 = 240, which still holds five square frames of 48.
        EXPECT_EQ(k.main.states[0].images[0]->bitmap.GetHeight(), 240);
        EXPECT_EQ(k.KnobSize(s), 48);
        YTexturedKnob& o = Read("oversampled");
        // 64 / 2 gives the logical 32, and 32 x 1.5 = 48. The oversampling field keeps its 2
        // although the bitmap is already at its final size, so dividing the bitmap width by it
        // would give 24 instead of the knob size.
        EXPECT_EQ(o.main.states[0].images[0]->bitmap.GetWidth(), 48);
        EXPECT_EQ(o.main.states[0].images[0]->layout.oversampling, 2);
        EXPECT_EQ(o.KnobSize(s), 48);
        // A multi-image strip above scale 1 keeps its drawn size.
        YTexturedKnob& m = Read("multi");
        // The bitmap and the box differ here: 64 pixels are kept, while the box is still 64 / 2 x
        // 1.5 = 48.
        EXPECT_EQ(m.main.states[0].images[0]->bitmap.GetWidth(), 64);
        EXPECT_EQ(m.KnobSize(s), 48);
    }
}
