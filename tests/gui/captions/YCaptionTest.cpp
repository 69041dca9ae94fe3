/*
 * Pins down how a caption stores text, image, styled markup, custom content, borders and
 * placement, and how a shared holder separates itself from other holders before a change. Stored
 * state is read from the caption itself, while text callbacks, images and style borders are
 * resolved through the holder or a drawer. The two helper classes make invisible things
 * measurable: one supplies fixed style metrics, the other counts live content objects. Many
 * expectations depend on the calls before them, because most tests take one caption through a
 * sequence of changes and check what each step kept or dropped.
 */
#include "gui/captions/YCaption.h"

#include "foundation/containers/YVariant.h"
#include "foundation/core/YException.h"
#include "foundation/format/YFormatter.h"
#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/raster/YAlphaMask.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/stml/YStmlDocument.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{

// A drawer whose style gives border metrics 3 and 2.
class MetricDrawer : public YDrawerToYBitmap
{
public:
    explicit MetricDrawer(YBitmap* target) : YDrawerToYBitmap(target) {}
    // Index 2 feeds the horizontal border and index 3 the vertical one, as the border tests show.
    // The two values differ so that swapped axes would fail, and neither matches the borders the
    // tests set explicitly.
    int32_t GetStyleMetric(int32_t index) override { return index == 2 ? 3 : index == 3 ? 2 : 0; }
};

// Custom content that counts its live copies.
class CountedContent : public YCaptionContent
{
public:
    explicit CountedContent(int32_t* live) : m_live(live) { ++*m_live; }
    ~CountedContent() override { --*m_live; }
    // Goes through the counting constructor and passes on the same counter. A member-wise copy
    // would skip the increment while its destructor still decremented, so the count would drift
    // below the real number of objects.
    YCaptionContent* Clone() const override { return new CountedContent(m_live); }
    void Paint(const YSharedCaption&, YDrawer&, const YRect&, uint8_t) override {}
    YSize GetSize(const YSharedCaption&, YDrawer&) override { return YSize{7, 5}; }
    bool CanWrap() const override { return true; }
    int32_t GetWidthForHeight(const YSharedCaption&, YDrawer&, int32_t) override { return 7; }
    int32_t GetHeightForWidth(const YSharedCaption&, YDrawer&, int32_t, int32_t& widthOut) override
    {
        // The width is fixed, so the height query reports the same 7 that the other size queries
        // return, whatever width was asked for.
        widthOut = 7;
        return 5;
    }
    int32_t GetMinimalWidth(const YSharedCaption&, YDrawer&) override { return 7; }
    int32_t GetMinimalHeight(const YSharedCaption&, YDrawer&) override { return 5; }

private:
    int32_t* m_live;
};

void Set(YXMLNode& element, const char* name, const char* value)
{
    element.SetAttribute(YXMLAttributeKey::FromLiteral(name), YVariant(YString(value)));
}

} // namespace

TEST(YCaptionTest, ADefaultCaptionIsEmptyAndUsesTheWholeRectangle)
{
    const YCaption caption;
    EXPECT_EQ(caption.GetContentFlags(), 0);
    EXPECT_TRUE(caption.GetText().IsEmpty());
    EXPECT_EQ(caption.GetTextAlignment(), 8);
    EXPECT_EQ(caption.GetTextOpacity(), 255);
    EXPECT_EQ(caption.GetTextColorIndex(), 0);
    EXPECT_EQ(caption.GetExplicitColor().Value(), 0xFFFFFFFFu);
    // Here -1 means that no font was chosen, which differs from 0: a font attribute with an
    // unknown name gives 0.
    EXPECT_EQ(caption.GetFontIndex(), -1);
    EXPECT_EQ(caption.GetImageAlignment(), 0);
    EXPECT_EQ(caption.GetImageOpacity(), 255);
    EXPECT_EQ(caption.GetImageColorIndex(), 1);
    EXPECT_EQ(caption.GetImageKind(), YCaption::kBitmapImage);
    EXPECT_EQ(caption.GetArrangement(), YCaption::kImageLeft);
    EXPECT_EQ(caption.GetSpacing(), 0);
    // Placement is a bit set, and 5 is left (1) plus top (4).
    EXPECT_EQ(caption.GetPlacement(), 5);
    EXPECT_EQ(caption.GetIcon(), -1);
    EXPECT_FALSE(caption.CanWrap());
}

TEST(YCaptionTest, ClearKeepsThePlacementAndLetsTheStyleBordersApplyAgain)
{
    YBitmap target(YSize{4, 4});
    MetricDrawer drawer(&target);
    YCaption caption;
    caption.SetPlacement(10);
    caption.SetBorders(6, 7);
    caption.SetText(YString("a"));
    EXPECT_EQ(caption.GetBorderX(drawer), 6);
    EXPECT_EQ(caption.GetBorderY(drawer), 7);
    caption.Clear();
    EXPECT_EQ(caption.GetPlacement(), 10);
    EXPECT_EQ(caption.GetContentFlags(), 0);
    // Clear drops only the flag that marks the border as set; the number 6 stays stored.
    // GetBorderX goes by the flag, so it falls back to the style's 3 although a stored value is
    // still there.
    EXPECT_EQ(caption.GetStoredBorderX(), 6);
    EXPECT_EQ(caption.GetBorderX(drawer), 3);
    EXPECT_EQ(caption.GetBorderY(drawer), 2);
    // Zero is a real border width here. Were 0 taken to mean "not set", the next line would read 3
    // from the style.
    caption.SetBorders(0, 1);
    EXPECT_EQ(caption.GetBorderX(drawer), 0);
    EXPECT_EQ(caption.GetBorderY(drawer), 1);
}

TEST(YCaptionTest, TextAndImageAccumulateWhileStyledTextReplacesEverything)
{
    YCaption caption;
    caption.SetIcon(26);
    caption.SetText(YString("Close"));
    EXPECT_EQ(caption.GetContentFlags(), YCaption::kText | YCaption::kImage);
    EXPECT_EQ(caption.GetIcon(), 26);
    caption.SetStdBitmap(3);
    // Icon and standard bitmap share one image slot, told apart by the image kind. GetIcon answers
    // -1 once the kind is no longer an icon, even though the image number is 3.
    EXPECT_EQ(caption.GetIcon(), -1);
    EXPECT_EQ(caption.GetImageKind(), YCaption::kStdBitmapImage);
    EXPECT_EQ(caption.GetImageNumber(), 3);

    // 0x18 is 0x10 plus 8. After the switch to styled text the caption reads 8 again, and the 0x10
    // part turns up as the document's single-line default, so the alignment has to be set before
    // SetStml to reach the document.
    caption.SetTextAlignment(0x18);
    caption.SetStml(YString("<b>bold</b> text"));
    EXPECT_EQ(caption.GetContentFlags(), YCaption::kStml);
    EXPECT_EQ(caption.GetTextAlignment(), 8);
    ASSERT_NE(caption.GetStmlDocument(), nullptr);
    // The single-line bit of the text alignment went to the document.
    EXPECT_TRUE(caption.GetStmlDocument()->SingleLineDefault());
}

TEST(YCaptionTest, MalformedMarkupThrowsAfterTheCaptionWasCleared)
{
    YCaption caption;
    caption.SetText(YString("old"));
    // The caption is emptied and switched to styled text before the parse fails, and nothing is
    // rolled back. A caller that catches the exception is left with a usable but different
    // caption: "old" is gone and a document exists.
    EXPECT_THROW(caption.SetStml(YString("<b x=>")), YException);
    EXPECT_EQ(caption.GetContentFlags(), YCaption::kStml);
    EXPECT_TRUE(caption.GetText().IsEmpty());
    EXPECT_NE(caption.GetStmlDocument(), nullptr);
}

// Table-driven: a row lists the attributes and the complete expected state, so it also proves that
// unrelated fields kept their defaults. An absent attribute and an unrecognised value are
// different cases: no font gives -1 but "heavy" gives 0, and no alignment gives 5 but "middle"
// gives 0. An unknown or empty icon name still sets the image flag, with number 0. Alignment words
// add up as bits, so "right,bottom" is 2 + 8 = 10, and "Left,Center" gives 1 because case is
// ignored and centre adds nothing.
TEST(YCaptionTest, ReadAttributesTakesTheCaptionAttributesByName)
{
    struct Case
    {
        std::vector<std::pair<const char*, const char*>> attributes;
        uint16_t flags;
        const char* text;
        int32_t kind;
        int32_t number;
        int32_t font;
        int32_t placement;
    };
    const uint16_t text = YCaption::kText, image = YCaption::kImage;
    const Case cases[] = {
        {{}, 0, "", 0, 0, -1, 5},
        {{{"text", "Gain"}}, text, "Gain", 0, 0, -1, 5},
        {{{"icon", "stepsequencer"}}, image, "", 2, 137, -1, 5},
        {{{"icon", "LEFT"}}, image, "", 2, 0, -1, 5},
        {{{"icon", "nothing"}}, image, "", 2, 0, -1, 5},
        {{{"icon", ""}}, image, "", 2, 0, -1, 5},
        {{{"bitmap", "exclamation"}}, image, "", 3, 4, -1, 5},
        // "icon" wins over "bitmap".
        {{{"bitmap", "question"}, {"icon", "help"}}, image, "", 2, 30, -1, 5},
        {{{"text", "t"}, {"icon", "ok"}}, text | image, "t", 2, 45, -1, 5},
        // "stml" wins over "text", "icon" and "bitmap".
        {{{"stml", "<b>x</b>"}, {"text", "t"}, {"icon", "ok"}}, YCaption::kStml, "", 0, 0, -1, 5},
        {{{"font", "large4"}}, 0, "", 0, 0, 7, 5},
        {{{"font", "Bold"}}, 0, "", 0, 0, 1, 5},
        {{{"font", "heavy"}}, 0, "", 0, 0, 0, 5},
        {{{"alignment", "left,top"}}, 0, "", 0, 0, -1, 5},
        {{{"alignment", "right,bottom"}}, 0, "", 0, 0, -1, 10},
        {{{"alignment", "Left,Center"}}, 0, "", 0, 0, -1, 1},
        {{{"alignment", "middle"}}, 0, "", 0, 0, -1, 0},
    };
    for (const Case& c : cases)
    {
        // A fresh element and caption for each row keep attributes and flags of one case from
        // leaking into the next.
        YXMLNode element;
        std::string label;
        for (const auto& [name, value] : c.attributes)
        {
            Set(element, name, value);
            // The label spells out the row's attributes, so a failure names the case; the row with
            // no attributes prints an empty label.
            label += std::string(name) + "=" + value + " ";
        }
        YCaption caption;
        caption.ReadAttributes(element);
        EXPECT_EQ(caption.GetContentFlags(), c.flags) << label;
        EXPECT_EQ(caption.GetText(), YString(c.text)) << label;
        EXPECT_EQ(caption.GetImageKind(), c.kind) << label;
        EXPECT_EQ(caption.GetImageNumber(), c.number) << label;
        EXPECT_EQ(caption.GetFontIndex(), c.font) << label;
        EXPECT_EQ(caption.GetPlacement(), c.placement) << label;
    }
}

TEST(YCaptionTest, ReadBordersWinOverTheStyleAndTheSpacingIsRead)
{
    YBitmap target(YSize{4, 4});
    MetricDrawer drawer(&target);
    YXMLNode element;
    element.SetAttribute(YXMLAttributeKey::FromLiteral("borderx"), YVariant(4));
    element.SetAttribute(YXMLAttributeKey::FromLiteral("spacebetweentextandbitmap"), YVariant(9));
    YCaption caption;
    caption.ReadAttributes(element);
    EXPECT_EQ(caption.GetBorderX(drawer), 4);
    // Each axis has its own flag. Only "borderx" was given, so the vertical border still comes
    // from the style.
    EXPECT_EQ(caption.GetBorderY(drawer), 2);
    EXPECT_EQ(caption.GetContentFlags(), YCaption::kBorderXSet);
    EXPECT_EQ(caption.GetSpacing(), 9);
}

TEST(YCaptionTest, ACopyClonesOwnedContentAndTheDocumentButSharesBorrowedContent)
{
    int32_t live = 0;
    {
        YCaption owner;
        // Passing true hands the object over: the caption deletes it on Clear or destruction, so
        // the test must not.
        owner.SetCustomContent(new CountedContent(&live), true);
        EXPECT_EQ(live, 1);
        {
            const YCaption copy(owner);
            EXPECT_EQ(live, 2);
            EXPECT_EQ(copy.GetContentFlags(), YCaption::kCustom | YCaption::kOwnsCustom);
        }
        EXPECT_EQ(live, 1);
        owner.Clear();
        EXPECT_EQ(live, 0);

        CountedContent borrowed(&live);
        // Passing false leaves ownership with the test. The content sits on the stack, so a
        // caption that deleted it would be a serious error; the count staying at 1 through the
        // copy and the Clear shows that it is neither cloned nor destroyed.
        owner.SetCustomContent(&borrowed, false);
        {
            const YCaption copy(owner);
            EXPECT_EQ(live, 1);
        }
        EXPECT_EQ(live, 1);
        owner.Clear();
        EXPECT_EQ(live, 1);
    }
    // The last decrement comes from the local object leaving its scope, not from the caption.
    EXPECT_EQ(live, 0);

    YCaption styled;
    styled.SetStml(YString("<b>a</b>"));
    const YCaption copy(styled);
    ASSERT_NE(copy.GetStmlDocument(), nullptr);
    // Different addresses with equal child counts: the copy has its own document with the same
    // top-level structure.
    EXPECT_NE(copy.GetStmlDocument(), styled.GetStmlDocument());
    EXPECT_EQ(copy.GetStmlDocument()->children.Count(), styled.GetStmlDocument()->children.Count());
}

TEST(YCaptionTest, AnOwnedBitmapLivesWhileAnyCopyShowsIt)
{
    auto bitmap = std::make_shared<const YBitmap>(YSize{3, 2});
    std::weak_ptr<const YBitmap> watch = bitmap;
    auto first = std::make_unique<YCaption>();
    // Moving the pointer in leaves the test with only the weak reference. A strong one kept here
    // would hold the bitmap alive and the final expired() check could not succeed.
    first->SetOwnedBitmap(std::move(bitmap));
    auto second = std::make_unique<YCaption>(*first);
    first.reset();
    EXPECT_FALSE(watch.expired());
    second->Clear();
    EXPECT_TRUE(watch.expired());
}

TEST(YSharedCaptionTest, ACopySharesTheBlockAndAChangeThroughOneHolderLeavesTheOther)
{
    YSharedCaption a = MakeSharedCaption(YString("Gain"), 24);
    EXPECT_EQ(a.UseCount(), 1);
    YSharedCaption b = a;
    EXPECT_EQ(a.UseCount(), 2);
    EXPECT_TRUE(a.SharesWith(b));
    // Remembered to show which side moves on a change: the writer gets the new block, and the
    // other holder keeps its address, so pointers obtained through it stay valid.
    const YCaption* before = b.Get();

    a.SetText(YString("Level"));
    EXPECT_FALSE(a.SharesWith(b));
    EXPECT_EQ(a.UseCount(), 1);
    EXPECT_EQ(b.UseCount(), 1);
    EXPECT_EQ(a.GetText(), YString("Level"));
    EXPECT_EQ(b.GetText(), YString("Gain"));
    EXPECT_EQ(b.Get(), before);
    // The copy took every field.
    EXPECT_EQ(a->GetTextAlignment(), 24);

    // A holder alone in its block is changed in place.
    const YCaption* alone = a.Get();
    // With a use count of 1, Detach has nobody to protect and returns the existing caption without
    // copying.
    a.Detach().SetIcon(3);
    EXPECT_EQ(a.Get(), alone);
    EXPECT_EQ(b->GetIcon(), -1);
}

TEST(YSharedCaptionTest, EveryWayOfChangingDetachesFirst)
{
    YSharedCaption a = MakeSharedCaption(YString("x"), 24);
    YSharedCaption b = a;
    YXMLNode element;
    Set(element, "icon", "ok");
    // The holder's own ReadAttributes separates the block itself; setters that exist only on the
    // caption are reached through Detach, as below.
    b.ReadAttributes(element);
    EXPECT_EQ(b->GetIcon(), 45);
    EXPECT_EQ(a->GetIcon(), -1);

    YSharedCaption c = a;
    c.Detach().SetFontIndex(2);
    EXPECT_EQ(a->GetFontIndex(), -1);
    EXPECT_EQ(c->GetFontIndex(), 2);
}

TEST(YSharedCaptionTest, AnEmptyHolderGetsADefaultCaptionOnItsFirstChange)
{
    YSharedCaption empty;
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty, nullptr);
    // An empty holder has no block, hence a count of 0, yet GetText is still allowed and yields an
    // empty text. Copying it gives another empty holder and allocates no caption.
    EXPECT_EQ(empty.UseCount(), 0);
    EXPECT_TRUE(empty.GetText().IsEmpty());
    YSharedCaption copy = empty;
    EXPECT_FALSE(copy);
    empty.SetText(YString("t"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty.UseCount(), 1);
    EXPECT_EQ(empty->GetPlacement(), 5);
    EXPECT_EQ(empty->GetTextAlignment(), 8);
}

TEST(YSharedCaptionTest, ReleasingReleasesTheBlockOnceAndTheLastReleaseDestroysTheCaption)
{
    int32_t live = 0;
    YSharedCaption a = YSharedCaption::Make();
    a.Detach().SetCustomContent(new CountedContent(&live), true);
    YSharedCaption b = a;
    a.Release();
    // The holder is already empty, so this must do nothing. Were the block released twice, the
    // count would fall from 2 to 0 and the content would die while b still uses it.
    a.Release();
    EXPECT_FALSE(a);
    EXPECT_EQ(b.UseCount(), 1);
    EXPECT_EQ(live, 1);
    YSharedCaption c = b;
    b = YSharedCaption();
    EXPECT_EQ(live, 1);
    // The source is empty by now, so the assignment only makes c let go of its block. That was the
    // last reference, and the caption goes together with its owned content.
    c = std::move(b);
    EXPECT_EQ(live, 0);
}

TEST(YSharedCaptionTest, TheHolderKeepsATextCallbackThatTheCaptionDrops)
{
    YSharedCaption a = MakeSharedCaption(YString("stored"), 24);
    int32_t calls = 0;
    a.Detach().SetTextCallback([&calls](YString& text, const YSharedCaption& holder) {
        ++calls;
        text = YString("called ");
        // Reads the stored text through the caption. Calling GetText on the holder here would
        // invoke this callback again without end.
        text.Append(holder->GetText());
    });
    EXPECT_EQ(a.GetText(), YString("called stored"));
    // The two SetText calls differ: the holder's version replaces the stored text and keeps the
    // callback, so the next read gives "called new". The caption's version, used below through
    // Detach, also removes the callback.
    a.SetText(YString("new"));
    EXPECT_TRUE(a->HasTextCallback());
    EXPECT_EQ(a.GetText(), YString("called new"));
    a.Detach().SetText(YString("plain"));
    EXPECT_FALSE(a->HasTextCallback());
    EXPECT_EQ(a.GetText(), YString("plain"));
    // Only the first two holder reads ran the callback; the third found none.
    EXPECT_EQ(calls, 2);
}

TEST(YSharedCaptionTest, TheMakersFillAFreshBlock)
{
    const YSharedCaption literal = MakeSharedCaption("Close", 25);
    EXPECT_EQ(literal.UseCount(), 1);
    EXPECT_EQ(literal->GetText(), YString("Close"));
    // A string literal passed directly keeps its literal kind instead of becoming an ordinary
    // text.
    EXPECT_EQ(literal->GetText().Kind(), YStringKind::Literal);
    EXPECT_EQ(literal->GetTextAlignment(), 25);
    EXPECT_EQ(literal->GetContentFlags(), YCaption::kText);

    const YSharedCaption formatted = MakeSharedCaption(YFormatter(YString::FromLiteral("{0} dB")).ArgInt(3), 24);
    EXPECT_EQ(formatted->GetText(), YString("3 dB"));

    const YSharedCaption value = MakeSharedCaptionFromValue(YVariant(12), 24);
    EXPECT_EQ(value->GetText(), YString("12"));
    EXPECT_EQ(value->GetTextAlignment(), 24);

    // A number outside the icon table is passed through.
    const YSharedCaption icon = MakeSharedIconCaption(500, 0x11);
    EXPECT_EQ(icon->GetIcon(), 500);
    EXPECT_EQ(icon->GetImageAlignment(), 0x11);
    EXPECT_EQ(icon->GetContentFlags(), YCaption::kImage);

    YBitmap bitmap(YSize{2, 2});
    const YSharedCaption image = MakeSharedImageCaption(&bitmap, 0x04);
    YBitmap target(YSize{1, 1});
    YDrawerToYBitmap drawer(&target);
    // The comparison is by address: the caption refers to the caller's bitmap and makes no copy,
    // so the bitmap has to outlive its use.
    EXPECT_EQ(image.GetImage(drawer).bitmap, &bitmap);
    EXPECT_EQ(image->GetImageAlignment(), 0x04);

    const YSharedCaption button = MakeSharedIconTextCaption(YString("Find"), 121, 1);
    EXPECT_EQ(button->GetIcon(), 121);
    EXPECT_EQ(button->GetArrangement(), 1);
    // The maker takes no text alignment and sets 24 itself, unlike a default caption, which has 8.
    EXPECT_EQ(button->GetTextAlignment(), 24);

    // A mask alone in a chosen style colour; a text over a bitmap in an arrangement.
    YAlphaMask mask;
    const YSharedCaption shape = MakeSharedBitmapCaption(mask, 1);
    EXPECT_EQ(shape.UseCount(), 1);
    EXPECT_EQ(shape->GetContentFlags(), YCaption::kImage);
    EXPECT_EQ(shape->GetImageKind(), YCaption::kTintedImage);
    EXPECT_EQ(shape->GetImageColorIndex(), 1);
    const YSharedCaption typeEntry = MakeSharedTextBitmapCaption(YString("Sine"), &bitmap, YCaption::kImageAbove);
    EXPECT_EQ(typeEntry->GetContentFlags(), YCaption::kText | YCaption::kImage);
    EXPECT_EQ(typeEntry->GetText(), YString("Sine"));
    EXPECT_EQ(typeEntry.GetImage(drawer).bitmap, &bitmap);
    EXPECT_EQ(typeEntry->GetArrangement(), 3);
}

TEST(YSharedCaptionTest, TheImageComesFromItsKind)
{
    YBitmap target(YSize{1, 1});
    YDrawerToYBitmap drawer(&target);
    YSharedCaption caption = MakeSharedCaption(YString("t"), 24);
    EXPECT_TRUE(caption.GetImage(drawer).IsEmpty());
    YBitmap picture(YSize{2, 2});
    caption.Detach().SetImageCallback([&picture](const YSharedCaption&) { return &picture; });
    EXPECT_EQ(caption.GetImage(drawer).bitmap, &picture);
    // A plain drawer has no style icons.
    caption.Detach().SetIcon(4);
    // Setting the icon replaced the callback as image source. Otherwise the picture would still be
    // returned here.
    EXPECT_TRUE(caption.GetImage(drawer).IsEmpty());
}

// A separator is a hash with a blank on both sides, so "#" and "a #b" stay as they are. The scan
// does not revisit its own output: in "a # # b" the first match uses up the blank before the
// second hash, which leaves "a # b".
TEST(YCaptionTest, HashSeparatorsCollapseToOneBlank)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a # b", "a b"}, {"a # # b", "a # b"}, {"a #b", "a #b"}, {"#", "#"}, {" # ", " "}, {"x # y # z", "x y z"},
        {"", ""}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(CollapseHashSeparators(YString(in)), YString(out)) << in;
}
