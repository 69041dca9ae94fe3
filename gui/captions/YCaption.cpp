/*
 * Builds and changes captions, fills them from description elements, and resolves the text and
 * image a caption shows at the moment. The setters keep the content flags in step with the stored
 * values, because measuring and painting choose the content kind by those flags. The factories
 * make a caption through YSharedCaption and set it up through Detach, which is also how the
 * holder's own setters change it without touching other holders. Measuring and painting later read
 * this state, with ImageOf resolving the picture afresh for each call. State added to a caption
 * also needs its place in the copy constructor and in Clear.
 */
#include "gui/captions/YCaption.h"

#include "foundation/containers/YVariant.h"
#include "foundation/format/YFormatter.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/names/YStdNames.h"
#include "graphics/stml/YStmlDocument.h"
#include "gui/description/YGuiNames.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>

namespace
{

/// Index of a name in a table, with 0 for an empty text, an unknown name or any index below 1
/// (the caption's fallback for every named attribute).
int32_t IndexOrZero(const YNameTable& table, const YVariant& value)
{
    const YString text = value.GetString();
    if (text.IsEmpty())
        return 0;
    return std::max(table.Find(text), 0);
}

} // namespace

YCaption::YCaption()
{
    // The member initialisers have run by now, so DropCustom inside Clear finds no ownership flag
    // and deletes nothing.
    Clear();
}

YCaption::YCaption(const YCaption& other)
    : m_contentFlags(other.m_contentFlags), m_text(other.m_text), m_textAlignment(other.m_textAlignment),
      m_textOpacity(other.m_textOpacity), m_textColorIndex(other.m_textColorIndex),
      m_explicitColor(other.m_explicitColor), m_textCallback(other.m_textCallback), m_fontIndex(other.m_fontIndex),
      m_imageAlignment(other.m_imageAlignment), m_imageOpacity(other.m_imageOpacity),
      m_imageColorIndex(other.m_imageColorIndex), m_imageKind(other.m_imageKind), m_bitmap(other.m_bitmap),
      m_mask(other.m_mask), m_imageNumber(other.m_imageNumber), m_imageCallback(other.m_imageCallback),
      m_arrangement(other.m_arrangement), m_spacing(other.m_spacing), m_paintCallback(other.m_paintCallback),
      m_borderX(other.m_borderX), m_borderY(other.m_borderY), m_placement(other.m_placement),
      m_ownedImage(other.m_ownedImage), m_ownedMask(other.m_ownedMask)
{
    if (other.m_custom != nullptr)
    {
        if ((other.m_contentFlags & kOwnsCustom) != 0)
        {
            // An owned object is deleted by its caption, so sharing the pointer would delete it
            // twice. When Clone gives null, both custom flags go and the copy falls back to its
            // styled text or its text and image.
            m_custom = other.m_custom->Clone();
            if (m_custom == nullptr)
                m_contentFlags &= static_cast<uint16_t>(~(kCustom | kOwnsCustom));
        }
        else
            m_custom = other.m_custom;
    }
    if (other.m_document != nullptr)
        m_document = std::make_unique<YStmlDocument>(*other.m_document);
}

YCaption::~YCaption()
{
    DropCustom();
}

// Reads the ownership flag, so it must run before a caller clears or replaces the flags; otherwise
// an owned object would leak. The flags themselves are left for the caller to update.
void YCaption::DropCustom() noexcept
{
    if ((m_contentFlags & kOwnsCustom) != 0)
        delete m_custom;
    m_custom = nullptr;
}

void YCaption::Clear()
{
    DropCustom();
    m_contentFlags = 0;
    m_text = YString();
    m_textAlignment = 8;
    m_textOpacity = 255;
    m_textColorIndex = 0;
    m_explicitColor = YColor(0xFFFFFFFFu);
    m_textCallback = nullptr;
    m_fontIndex = -1;
    m_imageAlignment = 0;
    m_imageOpacity = 255;
    m_imageColorIndex = 1;
    m_imageKind = kBitmapImage;
    m_bitmap = nullptr;
    m_mask = nullptr;
    m_imageNumber = 0;
    m_imageCallback = nullptr;
    m_arrangement = kImageLeft;
    m_spacing = 0;
    m_paintCallback = nullptr;
    m_document.reset();
    m_ownedImage.reset();
    m_ownedMask.reset();
}

void YCaption::SetText(const YString& text)
{
    m_contentFlags |= kText;
    m_text = text;
    // YSharedCaption::GetText and Prepare prefer a callback to the stored text, so it has to go
    // for the new text to show.
    m_textCallback = nullptr;
}

void YCaption::SetBitmap(const YBitmap* bitmap)
{
    m_imageKind = kBitmapImage;
    m_bitmap = bitmap;
    m_mask = nullptr;
    m_ownedImage.reset();
    m_ownedMask.reset();
    m_contentFlags |= kImage;
}

void YCaption::SetOwnedBitmap(std::shared_ptr<const YBitmap> bitmap)
{
    // SetBitmap comes first because it resets m_ownedImage; storing the owner before it would
    // release the bitmap just set. The parameter keeps the bitmap alive in between.
    SetBitmap(bitmap.get());
    m_ownedImage = std::move(bitmap);
}

void YCaption::SetTintedBitmap(const YAlphaMask* mask, int32_t colourIndex)
{
    m_imageKind = kTintedImage;
    m_mask = mask;
    m_bitmap = nullptr;
    m_ownedImage.reset();
    m_ownedMask.reset();
    m_imageColorIndex = colourIndex;
    m_contentFlags |= kImage;
}

void YCaption::SetOwnedTintedBitmap(std::shared_ptr<const YAlphaMask> mask, int32_t colourIndex)
{
    // The same order as in SetOwnedBitmap: SetTintedBitmap resets m_ownedMask, so the owner is
    // stored after it.
    SetTintedBitmap(mask.get(), colourIndex);
    m_ownedMask = std::move(mask);
}

// A bitmap, mask or owner from an earlier image stays stored, but ImageOf chooses its source by
// the kind alone and does not draw it.
void YCaption::SetIcon(int32_t icon)
{
    m_imageKind = kStdIconImage;
    m_imageNumber = icon;
    m_contentFlags |= kImage;
}

void YCaption::SetStdBitmap(int32_t bitmap)
{
    m_imageKind = kStdBitmapImage;
    m_imageNumber = bitmap;
    m_contentFlags |= kImage;
}

void YCaption::SetImageCallback(ImageCallback callback)
{
    // An empty callback still turns the image flag on; ImageOf then gives an empty image.
    m_imageKind = kImageCallback;
    m_imageCallback = std::move(callback);
    m_contentFlags |= kImage;
}

void YCaption::SetStml(const YString& markup)
{
    // Read before Clear, which sets the alignment back to 8 and so loses bit 0x10. With alignment
    // 24 (0x18) the document is made single-line, with 8 it is not.
    const bool singleLine = (m_textAlignment & 0x10) != 0;
    Clear();
    m_contentFlags |= kStml;
    m_document = std::make_unique<YStmlDocument>(singleLine);
    m_document->Parse(markup);
}

void YCaption::SetStmlDocument(std::unique_ptr<YStmlDocument> document)
{
    // Clear resets m_document, so it has to run before the new document is stored. A null document
    // leaves an empty caption without the kStml flag.
    Clear();
    m_document = std::move(document);
    if (m_document != nullptr)
        m_contentFlags |= kStml;
}

void YCaption::SetCustomContent(YCaptionContent* content, bool owned)
{
    DropCustom();
    m_paintCallback = nullptr;
    m_custom = content;
    // Both flags go before the new ones are set, so a borrowed object that follows an owned one
    // does not inherit the ownership. Flags 0x15 (text, custom, owned) become 0x01 here and 0x05
    // for a borrowed object.
    m_contentFlags &= static_cast<uint16_t>(~(kCustom | kOwnsCustom));
    if (content != nullptr)
        m_contentFlags |= static_cast<uint16_t>(kCustom | (owned ? kOwnsCustom : 0));
}

void YCaption::SetPaintCallback(PaintCallback callback)
{
    // The paint callback and the custom object share kCustom and replace each other. An empty
    // callback leaves that flag off, so the caption shows its other content again.
    DropCustom();
    m_contentFlags &= static_cast<uint16_t>(~(kCustom | kOwnsCustom));
    m_paintCallback = std::move(callback);
    if (m_paintCallback)
        m_contentFlags |= kCustom;
}

void YCaption::SetBorders(int32_t borderX, int32_t borderY)
{
    // Stored in 16 bits, so the values must lie within -32768..32767.
    m_borderX = static_cast<int16_t>(borderX);
    m_borderY = static_cast<int16_t>(borderY);
    m_contentFlags |= static_cast<uint16_t>(kBorderXSet | kBorderYSet);
}

int32_t YCaption::GetBorderX(YDrawer& drawer) const
{
    // The flag decides and not the value, so a border of 0 set on purpose differs from a border
    // never set.
    return (m_contentFlags & kBorderXSet) != 0 ? m_borderX : drawer.GetStyleMetric(2);
}

int32_t YCaption::GetBorderY(YDrawer& drawer) const
{
    return (m_contentFlags & kBorderYSet) != 0 ? m_borderY : drawer.GetStyleMetric(3);
}

void YCaption::ReadAttributes(YXMLNode& element)
{
    // GetAttribute takes no name and reads the attribute found last, so each call to it must
    // directly follow the has() that found it.
    const auto has = [&element](const char* name) {
        return element.HasAttribute(YXMLAttributeKey::FromLiteral(name));
    };
    // Styled text comes before the other attributes because SetStml clears the caption: a font,
    // border or spacing read earlier would be lost.
    if (has("stml"))
        SetStml(element.GetAttribute().GetString());
    else
    {
        if (has("text"))
            SetText(element.GetAttribute().GetString());
        if (has("icon"))
            SetIcon(IndexOrZero(YStdNames::Icons(), element.GetAttribute()));
        else if (has("bitmap"))
            SetStdBitmap(IndexOrZero(YStdNames::Bitmaps(), element.GetAttribute()));
    }
    // An unknown font name gives index 0, while a missing attribute leaves the stored index, which
    // is -1 after Clear.
    if (has("font"))
        m_fontIndex = IndexOrZero(YStdNames::Fonts(), element.GetAttribute());
    if (has("alignment"))
        m_placement = static_cast<uint8_t>(IndexOrZero(YGuiNames::Placements(), element.GetAttribute()));
    if (has("borderx"))
    {
        m_borderX = element.GetAttribute().GetShort();
        m_contentFlags |= kBorderXSet;
    }
    if (has("bordery"))
    {
        m_borderY = element.GetAttribute().GetShort();
        m_contentFlags |= kBorderYSet;
    }
    if (has("spacebetweentextandbitmap"))
        m_spacing = element.GetAttribute().GetInt();
}

YCaptionImage YCaption::ImageOf(const YSharedCaption& holder, YDrawer& drawer) const
{
    // Starts empty, so a missing image flag, an empty callback and an unknown kind all give no
    // image.
    YCaptionImage image;
    if ((m_contentFlags & kImage) == 0)
        return image;
    switch (m_imageKind)
    {
    case kBitmapImage:
        image.bitmap = m_bitmap;
        break;
    case kTintedImage:
        image.mask = m_mask;
        break;
    // Icons come as masks and take the caption's image colour; standard bitmaps below keep their
    // own colours.
    case kStdIconImage:
        image.mask = drawer.GetStyleIcon(m_imageNumber);
        break;
    case kStdBitmapImage:
        image.bitmap = drawer.GetStyleImage(m_imageNumber);
        break;
    case kImageCallback:
        if (m_imageCallback)
            image.bitmap = m_imageCallback(holder);
        break;
    default:
        break;
    }
    return image;
}

YString YSharedCaption::GetText() const
{
    const YCaption* caption = Get();
    if (caption == nullptr)
        return YString();
    if (caption->m_textCallback)
    {
        // The callback starts from an empty text, so one that writes nothing gives an empty result
        // and not the stored text.
        YString text;
        caption->m_textCallback(text, *this);
        return text;
    }
    return caption->m_text;
}

void YSharedCaption::SetText(const YString& text)
{
    // Unlike YCaption::SetText this keeps a callback, and while one is set GetText goes on
    // returning its result.
    YCaption& caption = Detach();
    caption.m_text = text;
    caption.m_contentFlags |= YCaption::kText;
}

void YSharedCaption::PaintInState(YDrawer& drawer, const YRect& rect, uint8_t state) const
{
    if (!*this)
        return;
    // The paint state belongs to the drawer and would also affect what is painted next, so the
    // former state is put back afterwards.
    uint8_t saved = 0;
    drawer.GetPaintState(saved);
    drawer.SetPaintState(state);
    (*this)->Paint(*this, drawer, rect, -1, 255);
    drawer.SetPaintState(saved);
}

YCaptionImage YSharedCaption::GetImage(YDrawer& drawer) const
{
    const YCaption* caption = Get();
    return caption != nullptr ? caption->ImageOf(*this, drawer) : YCaptionImage{};
}

void YSharedCaption::ReadAttributes(YXMLNode& element)
{
    Detach().ReadAttributes(element);
}

YSharedCaption MakeSharedCaption(const YString& text, uint8_t alignment)
{
    YSharedCaption caption = YSharedCaption::Make();
    caption.Detach().SetText(text);
    caption.Detach().SetTextAlignment(alignment);
    return caption;
}

YSharedCaption MakeSharedCaption(const YFormatter& formatter, uint8_t alignment)
{
    return MakeSharedCaption(formatter.GetResult(), alignment);
}

YSharedCaption MakeSharedCaption(const char* literal, uint8_t alignment)
{
    // A null literal becomes an empty text. The characters are not copied, so they must outlive
    // the caption.
    return MakeSharedCaption(YString::FromLiteral(literal != nullptr ? literal : ""), alignment);
}

YSharedCaption MakeSharedCaptionFromValue(const YVariant& value, uint8_t alignment)
{
    return MakeSharedCaption(value.GetString(), alignment);
}

YSharedCaption MakeSharedIconCaption(int32_t icon, uint8_t imageAlignment)
{
    YSharedCaption caption = YSharedCaption::Make();
    caption.Detach().SetIcon(icon);
    caption.Detach().SetImageAlignment(imageAlignment);
    return caption;
}

YSharedCaption MakeSharedImageCaption(const YBitmap* bitmap, uint8_t imageAlignment)
{
    YSharedCaption caption = YSharedCaption::Make();
    caption.Detach().SetBitmap(bitmap);
    caption.Detach().SetImageAlignment(imageAlignment);
    return caption;
}

YSharedCaption MakeSharedImageCaption(const YString& text, const YAlphaMask* mask)
{
    YSharedCaption caption = YSharedCaption::Make();
    caption.Detach().SetText(text);
    caption.Detach().SetTintedBitmap(mask, 1);
    return caption;
}

YSharedCaption MakeSharedBitmapCaption(const YAlphaMask& mask, int32_t colourIndex)
{
    YSharedCaption caption = YSharedCaption::Make();
    caption.Detach().SetTintedBitmap(&mask, colourIndex);
    return caption;
}

YSharedCaption MakeSharedTextBitmapCaption(const YString& text, const YBitmap* bitmap, int32_t arrangement)
{
    YSharedCaption caption = YSharedCaption::Make();
    // One reference serves all the setters; caption is not shared before the return, so c stays
    // its own block.
    YCaption& c = caption.Detach();
    c.SetText(text);
    c.SetBitmap(bitmap);
    c.SetArrangement(arrangement);
    return caption;
}

YSharedCaption MakeSharedIconTextCaption(const YString& text, int32_t icon, int32_t arrangement)
{
    // 24 is 8 plus the single-line bit 0x10, so CanWrap is false for such a caption.
    YSharedCaption caption = MakeSharedCaption(text, 24);
    YCaption& c = caption.Detach();
    c.SetIcon(icon);
    c.SetArrangement(arrangement);
    return caption;
}

YString CollapseHashSeparators(const YString& text)
{
    // Most texts have no '#' at all: a scan of their units is far cheaper than the search.
    const YStringRef units = text.Ref();
    bool hasHash = false;
    for (int32_t i = 0; i < units.Length() && !hasHash; ++i)
        hasHash = units[i] == u'#';
    if (!hasHash)
        return text;
    const YString needle = YString::FromLiteral(" # ");
    int32_t at = text.FindNoCase(needle, 0);
    if (at < 0)
        return text;
    YString result = text;
    while (at >= 0)
    {
        // The three units become one, and the search resumes after the new blank, which therefore
        // cannot start another match. "a # b # c" becomes "a b c", but "a # # b" becomes "a # b",
        // because the blank before the second '#' has been used up.
        result.Replace(at, 3, YString::FromLiteral(" "));
        at = result.FindNoCase(needle, at + 1);
    }
    return result;
}
