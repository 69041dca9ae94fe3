#include "gui/styles/textured/YTexturedElement.h"

#include "graphics/drawer/YBitmapLayout.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/graphics/text/FontTestSupport.h"
#include "tests/gui/detail/YStyleDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    YBitmap image(YSize{w, h});
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            image.GetPixels()[y * w + x] = Rgba(uint8_t(x * 7 + 3), uint8_t(y * 5 + 1), uint8_t((x + y) * 3), 255);
    return image;
}

YXMLNode& Element(YBaseStyle& style, const char* name)
{
    YXMLNode* node = style.GetResources().FindSubItem(YString(name).Ref());
    EXPECT_NE(node, nullptr) << name;
    return *node;
}

class TexturedElementTest : public FontTest
{
protected:
    /// The style of a document with these root attributes and control elements, initialised.
    YDocumentStyle& Load(const std::string& root, const std::string& elements)
    {
        document = std::make_unique<YStyleDocument>(StyleXML(root, elements));
        for (auto& [name, image] : images)
            document->AddImage(name, image);
        style = std::make_unique<YDocumentStyle>(*document);
        style->Initialize(nullptr);
        return *style;
    }

    std::vector<std::pair<std::string, YBitmap>> images;
    std::unique_ptr<YStyleDocument> document;
    std::unique_ptr<YDocumentStyle> style;
};

} // namespace

TEST_F(TexturedElementTest, StatesInheritTheElementAndReadEveryAttributesFallback)
{
    images.emplace_back("a", Pattern(10, 4));
    images.emplace_back("b", Pattern(12, 6));
    YDocumentStyle& s = Load("", R"(
      <value color="10203040" minw="5" hcorner="3" op="Screen" gradienttype="Nonsense" cornertype="" fill="HPattern"
             Clickedalpha="100" HLalpha="300" borderx="6" contentoffsety="-2" deflayoutborderx="3" invertclicked="1">
        <normal width="3" linewidth="2"><image id="a"/><image id="b" minw="8" fill=""/><image id="nothing"/></normal>
        <hl color="" op="Unknown" fill="Nothing" cornertype="Bogus" inversion="Inverted" gradient="40"/>
        <clicked rectanglecolor="0000FF" alpha="128" gradienttype="Horizontal inverted" cornertype="round EXTERIOR"/>
      </value>
      <selector/>)");
    YTexturedElement element;
    element.Read(Element(s, "value"), s, 0);

    const YTexturedState& normal = element.states[YTexturedElement::kNormal];
    EXPECT_EQ(normal.defined, 1);
    EXPECT_EQ(normal.shape.color, Rgba(0x10, 0x20, 0x30, 0x40));
    EXPECT_EQ(normal.shape.rectangleColor.Value(), 0u);
    EXPECT_EQ(normal.shape.op, 4);
    EXPECT_EQ(normal.shape.gradientType, 2);
    EXPECT_EQ(normal.shape.cornerType, 1);
    EXPECT_EQ(normal.shape.lineWidth, 2);
    EXPECT_EQ(normal.shape.alpha, 255);
    EXPECT_EQ(normal.shape.gradient, 16);
    EXPECT_EQ(normal.shape.inversion, 3);
    EXPECT_EQ(normal.layout.fill, uint8_t(YBitmapLayout::HPattern));
    EXPECT_EQ(normal.layout.oversampling, 1);
    ASSERT_EQ(normal.images.size(), 3u);
    // "minw" 5 with "hcorner" 3 is raised to 7; 8 stays; an empty fill keeps the inherited one.
    EXPECT_EQ(normal.images[0]->layout.minWidth, 7);
    EXPECT_EQ(normal.images[0]->layout.hCorner, 3);
    EXPECT_EQ(normal.images[1]->layout.minWidth, 8);
    EXPECT_EQ(normal.images[1]->layout.fill, uint8_t(YBitmapLayout::HPattern));
    // A name the library does not hold is 1 x 1 transparent black.
    ASSERT_EQ(normal.images[2]->bitmap.GetWidth(), 1);
    EXPECT_EQ(normal.images[2]->bitmap.GetPixels()[0].Value(), 0u);
    EXPECT_EQ(normal.images[0]->bitmap.GetPixels()[10 + 2], Pattern(10, 4).GetPixels()[12]);
    // Size: at least the last image's; the first image's size remembered.
    EXPECT_EQ(normal.shape.width, 3);
    EXPECT_EQ(normal.firstImageSize.width, 10);
    EXPECT_EQ(normal.firstImageSize.height, 4);

    const YTexturedState& hl = element.states[YTexturedElement::kHighlighted];
    EXPECT_EQ(hl.defined, 1);
    EXPECT_EQ(hl.shape.color, Rgba(0x10, 0x20, 0x30, 0x40)); // an empty colour keeps the inherited one
    EXPECT_EQ(hl.shape.op, 1);                                // an unknown mode is AlphaBlend
    EXPECT_EQ(hl.layout.fill, 0);                             // an unknown fill is Stretch
    EXPECT_EQ(hl.shape.cornerType, 1);
    EXPECT_EQ(hl.shape.inversion, 1);
    EXPECT_EQ(hl.shape.gradient, 40);
    EXPECT_EQ(hl.shape.lineWidth, 1); // from the element, not from the normal state
    EXPECT_TRUE(hl.images.empty());

    const YTexturedState& clicked = element.states[YTexturedElement::kPressed];
    EXPECT_EQ(clicked.shape.rectangleColor, Rgba(0, 0, 255));
    EXPECT_EQ(clicked.shape.alpha, 128);
    EXPECT_EQ(clicked.shape.gradientType, 5);
    EXPECT_EQ(clicked.shape.cornerType, 2);
    for (int32_t i : {YTexturedElement::kFocused, YTexturedElement::kFocusedHighlighted,
                      YTexturedElement::kPressedHighlighted, YTexturedElement::kDisabled})
        EXPECT_EQ(element.states[i].defined, 0) << i;

    EXPECT_EQ(element.alphas[YTexturedElement::kPressed], 100);
    EXPECT_EQ(element.alphas[YTexturedElement::kHighlighted], 300 & 0xFF);
    EXPECT_EQ(element.alphas[YTexturedElement::kNormal], 255);
    EXPECT_EQ(element.borderX, 6);
    EXPECT_EQ(element.borderY, 2);
    EXPECT_EQ(element.contentOffsetY, -2);
    EXPECT_EQ(element.defaultLayoutBorderX, 3);
    EXPECT_EQ(element.invertClicked, 1);

    // An element without states paints its normal state from its own attributes, and the document
    // gains an empty "normal" child.
    YTexturedElement empty;
    YXMLNode& selector = Element(s, "selector");
    empty.Read(selector, s, 0);
    EXPECT_EQ(empty.states[0].defined, 1);
    EXPECT_EQ(empty.states[0].shape.color.Value(), 0u);
    EXPECT_NE(selector.FindSubItem(YString("normal").Ref()), nullptr);

    // An image without "id" fails clearly.
    Load("", R"(<value><normal><image/></normal></value>)");
    YTexturedElement broken;
    try
    {
        broken.Read(Element(*style, "value"), *style, 0);
        ADD_FAILURE();
    }
    catch (const YException& e)
    {
        EXPECT_EQ(Utf8(e.Message()), "Could not find required attribute (id).");
    }
}

TEST_F(TexturedElementTest, OversampledImagesFollowTheScaleAndPlainOnesStayPixelForPixel)
{
    images.emplace_back("big", Pattern(100, 40));
    images.emplace_back("plain", Pattern(20, 10));
    YDocumentStyle& s = Load("Resize=\"1.5\"", R"(
      <value borderx="6" bordery="3" contentoffsetx="4" deflayoutborderx="2" width="10" rectangleborderx="2">
        <normal><image id="big" Oversampling="2" hcorner="10" vcorner="5"/></normal>
      </value>
      <edit borderx="6" width="10"><normal><image id="plain"/></normal></edit>)");
    YTexturedElement scaled;
    scaled.Read(Element(s, "value"), s, 0);
    const YTexturedImage& big = *scaled.states[0].images[0];
    EXPECT_EQ(big.bitmap.GetWidth(), 75);
    EXPECT_EQ(big.bitmap.GetHeight(), 30);
    EXPECT_EQ(big.layout.hCorner, 8); // S(5) = 7.5, to the even neighbour
    EXPECT_EQ(big.layout.vCorner, 3); // 5 / 2 = 2, S(2) = 3
    EXPECT_EQ(scaled.borderX, 9 / 2);
    EXPECT_EQ(scaled.borderY, 4 / 2); // S(3) = 4.5 gives 4
    EXPECT_EQ(scaled.contentOffsetX, 6 / 2);
    EXPECT_EQ(scaled.defaultLayoutBorderX, 3);
    EXPECT_EQ(scaled.states[0].shape.rectangleBorderX, 3);
    EXPECT_EQ(scaled.states[0].shape.width, 75); // S(10) = 15, raised to the image's 75

    YTexturedElement plain;
    plain.Read(Element(s, "edit"), s, 0);
    EXPECT_EQ(plain.states[0].images[0]->bitmap.GetWidth(), 20);
    EXPECT_EQ(plain.borderX, 6);
    EXPECT_EQ(plain.states[0].shape.width, 20);
    // One unframed image at a strong scale is marked for smooth scaling.
    EXPECT_NE(plain.states[0].images[0]->bitmap.GetFlags() & YRaster::kTextureOption, 0);

    // force 1 scales every image, -1 none but the geometry.
    YTexturedElement forced;
    forced.Read(Element(s, "edit"), s, 1);
    EXPECT_EQ(forced.states[0].images[0]->bitmap.GetWidth(), 30);
    YTexturedElement knob;
    knob.Read(Element(s, "value"), s, -1);
    EXPECT_EQ(knob.states[0].images[0]->bitmap.GetWidth(), 100);
    EXPECT_EQ(knob.states[0].shape.rectangleBorderX, 3);
    EXPECT_EQ(knob.borderX, 6);
}
