#include "gui/styles/textured/YTexturedWindowElement.h"

#include "graphics/drawer/YDrawerToYBitmap.h"
#include "runtime/files/YFile.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/graphics/text/FontTestSupport.h"
#include "tests/gui/detail/YStyleDocument.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

class TexturedWindowElementTest : public FontTest
{
protected:
    YTexturedWindowElement& Load(const std::string& root, const std::string& element)
    {
        document = std::make_unique<YStyleDocument>(StyleXML(root, element));
        for (auto& [name, image] : images)
            document->AddImage(name, image);
        style = std::make_unique<YDocumentStyle>(*document);
        style->Initialize(nullptr);
        record = std::make_unique<YTexturedWindowElement>();
        record->Reset();
        record->Read(*style->GetResources().GetFirstChild()->GetNextSibling(), *style);
        return *record;
    }
    uint32_t At(int32_t x, int32_t y) const { return target.GetPixels()[y * target.GetWidth() + x].Value() & 0xFFFFFF; }

    std::vector<std::pair<std::string, YBitmap>> images;
    std::unique_ptr<YStyleDocument> document;
    std::unique_ptr<YDocumentStyle> style;
    std::unique_ptr<YTexturedWindowElement> record;
    YBitmap target;
};

const char* const kBands = R"(<window>
    <image color="C80000" gradient="0" cornertype="Normal"/>
    <smallcaption color="0000C8" gradient="0" cornertype="Normal" captionheight="6" topborder="2"/>
    <normalcaption color="00C800" gradient="0" cornertype="Normal" captionheight="8" captionimageheight="5"
                   backgroundundercaption="1" painthighcaption="0"/>
    <largecaption color="0000C8" gradient="0" cornertype="Normal" captionheight="10" painthighcaption="0"/>
  </window>)";

} // namespace

TEST_F(TexturedWindowElementTest, CaptionsOfABodyAtOneScaleOnlyThePartsBeyondTheBandsInset)
{
    YTexturedWindowElement& window = Load("Resize=\"1.5\"", R"(<window>
        <normalcaption captionheight="20" captionimageheight="16" contenttopborder="2" contentbottomborder="2"
                       contentleftborder="10" contentrightborder="3" rectangleborderx="4" rectangleofsx="2"
                       resizetopborder="1" rectanglebordery="1" topborder="3" captionfont="LARGE2"
                       captiontextoffset="5" centertext="0"/>
        <smallcaption captionheight="12" contentleftborder="1" rectangleborderx="4" resizeleftborder="0"
                      resizebottomborder="1" contentbottomborder="4" captionfont="nothing"/>
      </window>)");
    const YTexturedCaption& normal = window.captions[1];
    // captionimageheight: 4 + S(12) = 22; captionheight: 22 + S(20 - 16) = 28.
    EXPECT_EQ(normal.captionImageHeight, 22);
    EXPECT_EQ(normal.captionHeight, 28);
    // The band's painted inset (its lengths stay as written, the band having no oversampled
    // image): S applies to what lies beyond rectangleborderx + rectangleofsx on the left,
    // rectangleborderx - rectangleofsx on the right, rectanglebordery + rectangleofsy on top.
    EXPECT_EQ(normal.contentLeftBorder, 12);    // 6 + S(4)
    EXPECT_EQ(normal.contentRightBorder, 4);    // 2 + S(1), 1.5 to the even 2
    EXPECT_EQ(normal.contentTopBorder, 3);      // 1 + S(1)
    EXPECT_EQ(normal.topBorder, 4);             // S(3) = 4.5, to the even 4
    EXPECT_EQ(normal.captionFont, 5);
    EXPECT_EQ(normal.captionTextOffset, 5);
    EXPECT_EQ(normal.centerText, 0);
    EXPECT_EQ(normal.captionTextColorBW, 1);
    EXPECT_EQ(normal.paintHighCaption, 1);

    const YTexturedCaption& small = window.captions[0];
    // "captionimageheight" absent: the band is as high as "captionheight" as written, then scaled.
    EXPECT_EQ(small.captionImageHeight, 4 + 12);   // the content borders 0 and 4: 4 + S(8) = 16
    EXPECT_EQ(small.captionHeight, 16);
    EXPECT_EQ(small.contentLeftBorder, 1);         // not resized
    EXPECT_EQ(small.contentBottomBorder, 6);       // S(4)
    EXPECT_EQ(small.captionFont, 0);
    // Missing parts were added to the document as empty elements.
    const YXMLNode& node = *style->GetResources().FindSubItem(YString("window").Ref());
    EXPECT_NE(node.FindSubItem(YString("image").Ref()), nullptr);
    EXPECT_NE(node.FindSubItem(YString("largecaption").Ref()), nullptr);
}

TEST_F(TexturedWindowElementTest, CaptionsOfAnOversampledBodyAreScaledByItsFactor)
{
    YBitmap plate(YSize{8, 8});
    images.emplace_back("plate", plate);
    YTexturedWindowElement& window = Load("", R"(<window><image><normal><image id="plate" Oversampling="2"/></normal></image>
        <normalcaption captionheight="40" contentleftborder="9" topborder="6"/></window>)");
    const YTexturedCaption& normal = window.captions[1];
    EXPECT_EQ(normal.captionHeight, 20);
    EXPECT_EQ(normal.captionImageHeight, 20);
    EXPECT_EQ(normal.contentLeftBorder, 4);
    EXPECT_EQ(normal.topBorder, 3);
}

TEST_F(TexturedWindowElementTest, BodiesAndCaptionBandsPaintByCaptionTypeAndCollapse)
{
    YTexturedWindowElement& window = Load("", kBands);
    struct Case
    {
        int32_t captionType;
        bool collapsed;
        uint32_t row0, row5, row9;
    };
    const uint32_t red = 0xC80000, blue = 0x0000C8, green = 0x00C800, grey = 0x1E1E1E;
    const Case cases[] = {
        {0, false, red, red, red},    // no caption: the body everywhere
        {1, false, blue, blue, red},  // the band (6 rows) over the body, high band clipped to it
        {3, false, blue, blue, blue}, // a 10-row band
        {2, false, green, red, red},  // the band apart (5 rows), the body below it
        {2, true, green, grey, grey}, // collapsed: the band alone
    };
    for (const Case& c : cases)
    {
        target.SetSize(YSize{8, 12});
        target.Fill(YColor::FromRGBA(30, 30, 30));
        YDrawerToYBitmap drawer(&target);
        window.Paint(nullptr, drawer, YRect{0, 0, 7, 11}, 1, c.captionType != 0 ? &window.captions[c.captionType - 1] : nullptr,
                     c.collapsed);
        EXPECT_EQ(At(3, 0), c.row0) << c.captionType;
        EXPECT_EQ(At(3, 5), c.row5) << c.captionType;
        EXPECT_EQ(At(3, 9), c.row9) << c.captionType;
        if (const char* folder = std::getenv("BRV_TEST_ARTEFACTS"))
        {
            YFile::CreatePath(YString(folder));
            const std::string name = "textured-window-caption" + std::to_string(c.captionType) + (c.collapsed ? "-collapsed" : "") + ".png";
            target.SavePNG(YFile::JoinPath(YString(folder), YString(name.c_str())));
        }
    }
    // The clip rectangle is the drawer's again after the band.
    target.SetSize(YSize{8, 12});
    YDrawerToYBitmap drawer(&target);
    window.Paint(nullptr, drawer, YRect{0, 0, 7, 11}, 1, &window.captions[0], false);
    YRect clip;
    drawer.GetClipRect(clip);
    EXPECT_EQ(clip.bottom, 11);
}
