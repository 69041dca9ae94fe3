/*
 * Reads button, check box, item bar and scroll bar records from small style documents and checks
 * their numbers, images and defaults, along with copying, resetting and the removal of
 * oversampling. Each test first puts its bitmaps into "images", then calls Load, which builds a
 * document and an initialised style from them, and then hands elements found by Node to the Read
 * method of a record. Images added after Load do not reach that document. A second Load replaces
 * the document and the style, so references obtained from the earlier ones must not be used any
 * more.
 */
#include "gui/styles/textured/YTexturedButton.h"
#include "gui/styles/textured/YTexturedCheckBox.h"
#include "gui/styles/textured/YTexturedItemBar.h"
#include "gui/styles/textured/YTexturedScrollBar.h"

#include "graphics/drawer/YDrawerToYBitmap.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/graphics/text/FontTestSupport.h"
#include "tests/gui/detail/YStyleDocument.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

YColor Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    return YColor::FromRGBA(r, g, b, a);
}

/// A w x h image whose pixel (x, y) is made from its position, so that copies can be told apart.
YBitmap Pattern(int32_t w, int32_t h)
{
    // The casts keep the low byte only: in a 40 pixel wide image, x = 39 gives 276, stored as 20.
    YBitmap image(YSize{w, h});
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            image.GetPixels()[y * w + x] = Rgba(uint8_t(x * 7 + 3), uint8_t(y * 5 + 1), uint8_t((x + y) * 3), 255);
    return image;
}

// The test framework creates a new fixture for each test, so "images" starts empty every time.
class TexturedControlRecordsTest : public FontTest
{
protected:
    // Returns a reference to the style that the fixture owns; it stays valid until the next Load.
    // "images" is kept, so a later Load offers the same bitmaps again.
    YDocumentStyle& Load(const std::string& root, const std::string& elements)
    {
        document = std::make_unique<YStyleDocument>(StyleXML(root, elements));
        for (auto& [name, image] : images)
            document->AddImage(name, image);
        style = std::make_unique<YDocumentStyle>(*document);
        style->Initialize(nullptr);
        return *style;
    }
    // Gives the live element of the current style, not a copy. Reading a record can add children
    // to it, and the tests look for them here afterwards.
    YXMLNode& Node(const char* name)
    {
        YXMLNode* node = style->GetResources().FindSubItem(YString(name).Ref());
        EXPECT_NE(node, nullptr) << name;
        return *node;
    }

    std::vector<std::pair<std::string, YBitmap>> images;
    std::unique_ptr<YStyleDocument> document;
    // Declared after "document" so that it is destroyed first, since it was built from that
    // document.
    std::unique_ptr<YDocumentStyle> style;
};

} // namespace

TEST_F(TexturedControlRecordsTest, ButtonsCheckBoxesAndItemBarsReadTheirElementsAndAttributes)
{
    images.emplace_back("a", Pattern(8, 6));
    // "captionbutton" and "radiobutton" are left empty on purpose: they show the default values
    // and the children that reading adds.
    YDocumentStyle& s = Load("Resize=\"2\"", R"(
      <button contentmovex="1" contentmovey="2"><image borderx="3"><normal><image id="a"/></normal></image></button>
      <captionbutton/>
      <checkbox contentspace="5">
        <image><normal><image id="a"/></normal></image>
        <on><normal><image id="a"/></normal></on>
      </checkbox>
      <radiobutton/>
      <tabset><item><normal><image id="a"/></normal></item></tabset>)");
    YTexturedButton button;
    button.Reset();
    button.Read(Node("button"), s);
    EXPECT_EQ(button.contentMoveX, 1);
    EXPECT_EQ(button.contentMoveY, 2);
    // The scale of 2 is not applied to this border, nor to the two content moves above.
    EXPECT_EQ(button.element.borderX, 3);
    // Force 0: a plain image stays pixel for pixel at scale 2.
    EXPECT_EQ(button.element.states[0].images[0]->bitmap.GetWidth(), 8);
    YTexturedButton caption;
    caption.Read(Node("captionbutton"), s);
    EXPECT_EQ(caption.contentMoveX, 0);
    // The document had no "image" child here; reading the button added it.
    EXPECT_NE(Node("captionbutton").FindSubItem(YString("image").Ref()), nullptr);

    YTexturedCheckBox check;
    check.Reset();
    check.Read(Node("checkbox"), s);
    // The content space stays 5 at scale 2, too.
    EXPECT_EQ(check.contentSpace, 5);
    EXPECT_EQ(check.image.states[0].images[0]->bitmap.GetWidth(), 8);
    // The marks at force 1 follow the scale.
    EXPECT_EQ(check.on.states[0].images[0]->bitmap.GetWidth(), 16);
    // The document has no "off" child, so its normal state holds no image, yet the state itself
    // can still be accessed.
    EXPECT_TRUE(check.off.states[0].images.empty());
    YTexturedCheckBox radio;
    radio.Read(Node("radiobutton"), s);
    EXPECT_EQ(radio.contentSpace, 2);
    for (const char* child : {"image", "on", "off", "grayed"})
        EXPECT_NE(Node("radiobutton").FindSubItem(YString(child).Ref()), nullptr) << child;

    YTexturedItemBar bar;
    bar.Reset();
    bar.Read(Node("tabset"), s);
    EXPECT_EQ(bar.item.states[0].images.size(), 1u);
    EXPECT_TRUE(bar.image.states[0].images.empty());
    EXPECT_TRUE(bar.selectedItem.states[0].images.empty());

    // Reset empties every element and zeroes the borders.
    button.Reset();
    EXPECT_TRUE(button.element.states[0].images.empty());
    // Reading marks a state as defined, so Reset has to clear the mark as well as the images.
    EXPECT_EQ(button.element.states[0].defined, 0);
    EXPECT_EQ(button.element.borderX, 0);
    check.Reset();
    EXPECT_TRUE(check.on.states[0].images.empty());
    bar.Reset();
    EXPECT_TRUE(bar.item.states[0].images.empty());
}

TEST_F(TexturedControlRecordsTest, ScrollBarsTakeDarkCopiesArrowsAndTheSmallestLocator)
{
    images.emplace_back("track", Pattern(20, 8));
    images.emplace_back("locator", Pattern(10, 40));
    images.emplace_back("dark", Pattern(6, 6));
    // The highlighted state of the track has a colour but no image, so the copy made for the dark
    // track has to carry more than bitmaps.
    YDocumentStyle& s = Load("", R"(
      <hscrollbar scrollbarsize="14">
        <image Clickedalpha="90" borderx="4"><normal><image id="track"/></normal><hl color="FF0000"/></image>
        <locator><normal><image id="locator"/></normal></locator>
        <locatordark><normal><image id="dark"/></normal></locatordark>
      </hscrollbar>
      <vscrollbar arrowsize="20"/>)");
    YTexturedScrollBar bar;
    bar.Reset();
    bar.Read(Node("hscrollbar"), s);
    EXPECT_EQ(bar.scrollBarSize, 14);
    // Without "arrowsize" the arrows are 16 x 16.
    EXPECT_EQ(bar.arrowSize.width, 16);
    EXPECT_EQ(bar.arrowSize.height, 16);
    // A 10 x 40 locator: ScaleX(16) x ScaleY(40).
    EXPECT_EQ(bar.minimalLocatorSize.width, 16);
    EXPECT_EQ(bar.minimalLocatorSize.height, 40);

    // No "imagedark": a deep copy of the track, its own images with the same pixels.
    ASSERT_EQ(bar.darkTrack.states[0].images.size(), 1u);
    EXPECT_NE(bar.darkTrack.states[0].images[0].get(), bar.track.states[0].images[0].get());
    const YBitmap& copy = bar.darkTrack.states[0].images[0]->bitmap;
    const YBitmap& source = bar.track.states[0].images[0]->bitmap;
    ASSERT_EQ(copy.GetWidth(), 20);
    ASSERT_EQ(copy.GetHeight(), 8);
    // Different image objects could still share one pixel buffer, so the buffers are compared too.
    EXPECT_NE(copy.GetPixels(), source.GetPixels());
    for (int32_t i = 0; i < 20 * 8; ++i)
        EXPECT_EQ(copy.GetPixels()[i], Pattern(20, 8).GetPixels()[i]) << i;
    EXPECT_EQ(bar.darkTrack.states[YTexturedElement::kHighlighted].defined, 1);
    EXPECT_EQ(bar.darkTrack.states[YTexturedElement::kHighlighted].shape.color, Rgba(255, 0, 0));
    EXPECT_EQ(bar.darkTrack.states[0].firstImageSize.width, 20);
    EXPECT_EQ(bar.darkTrack.alphas[YTexturedElement::kPressed], 90);
    EXPECT_EQ(bar.darkTrack.borderX, 4);
    // Painted alike.
    YBitmap a(YSize{30, 10}), b(YSize{30, 10});
    // Both targets start with the same opaque black, so pixels that are left unpainted or blended
    // also compare equal.
    a.Fill(Rgba(0, 0, 0));
    b.Fill(Rgba(0, 0, 0));
    YDrawerToYBitmap da(&a), db(&b);
    bar.track.Paint(da, nullptr, YRect{0, 0, 29, 9}, 1, 1);
    bar.darkTrack.Paint(db, nullptr, YRect{0, 0, 29, 9}, 1, 1);
    for (int32_t i = 0; i < 300; ++i)
        ASSERT_EQ(a.GetPixels()[i], b.GetPixels()[i]) << i;
    // The copy outlives the source's images.
    bar.track.Reset();
    // Index 21 in a 20 pixel wide image is x = 1, y = 1, which Pattern fills with (10, 6, 6).
    EXPECT_EQ(bar.darkTrack.states[0].images[0]->bitmap.GetPixels()[21], Pattern(20, 8).GetPixels()[21]);
    // "locatordark" is read in its own right.
    EXPECT_EQ(bar.darkLocator.states[0].images[0]->bitmap.GetWidth(), 6);

    // Without a locator image the smallest locator is 16 x 16; the arrows follow "arrowsize".
    YTexturedScrollBar vertical;
    vertical.Read(Node("vscrollbar"), s);
    EXPECT_EQ(vertical.minimalLocatorSize.width, 16);
    EXPECT_EQ(vertical.minimalLocatorSize.height, 16);
    EXPECT_EQ(vertical.arrowSize.width, 20);
    EXPECT_EQ(vertical.scrollBarSize, 12);

    // At scale 1.5 the lengths are scaled.
    YDocumentStyle& big = Load("Resize=\"1.5\"", R"(<vscrollbar arrowsize="20"/>)");
    YTexturedScrollBar scaled;
    scaled.Read(Node("vscrollbar"), big);
    EXPECT_EQ(scaled.arrowSize.width, big.ScaleX(20));
    EXPECT_EQ(scaled.arrowSize.height, big.ScaleY(20));
    // The built-in 16 and the 12 below are scaled just like a length from the document: 16 x 1.5 =
    // 24 and 12 x 1.5 = 18. The expected values go through the style so that both sides round
    // alike.
    EXPECT_EQ(scaled.minimalLocatorSize.width, big.ScaleX(16));
    EXPECT_EQ(scaled.scrollBarSize, big.ScaleX(12));
}

TEST_F(TexturedControlRecordsTest, RemovingTheOversamplingBringsImagesToTheirLogicalSize)
{
    images.emplace_back("big", Pattern(40, 80));
    images.emplace_back("plain", Pattern(10, 10));
    YDocumentStyle& s = Load("", R"(
      <knob><normal><image id="big" Oversampling="2" hcorner="6" vcorner="5" minw="30" minh="9"/><image id="plain"/>
      </normal></knob>)");
    YTexturedElement element;
    // Force -1 leaves the bitmap at its stored 40 pixels; the assertion below makes sure there is
    // still oversampling to remove.
    element.Read(Node("knob"), s, -1);
    ASSERT_EQ(element.states[0].images[0]->bitmap.GetWidth(), 40);
    element.RemoveOversampling();
    const YTexturedImage& big = *element.states[0].images[0];
    EXPECT_EQ(big.bitmap.GetWidth(), 20);
    EXPECT_EQ(big.bitmap.GetHeight(), 40);
    EXPECT_EQ(big.layout.hCorner, 3);
    // The division drops the remainder: 5 / 2 = 2.
    EXPECT_EQ(big.layout.vCorner, 2);
    EXPECT_EQ(big.layout.minWidth, 15);
    EXPECT_EQ(big.layout.minHeight, 11 / 2); // "minh" 9 was raised to 2 x "vcorner" + 1 when read
    // With the factor back at 1, a later call has nothing left to divide by.
    EXPECT_EQ(big.layout.oversampling, 1);
    // The remembered size has to shrink along with the first image, from 40 x 80 to 20 x 40.
    EXPECT_EQ(element.states[0].firstImageSize.width, 20);
    EXPECT_EQ(element.states[0].firstImageSize.height, 40);
    // The second image has no oversampling and keeps its size, as each image follows its own
    // factor.
    EXPECT_EQ(element.states[0].images[1]->bitmap.GetWidth(), 10);
    // Once is enough: a second call changes nothing.
    element.RemoveOversampling();
    EXPECT_EQ(element.states[0].images[0]->bitmap.GetWidth(), 20);
}
