#pragma once

#include "foundation/core/YColor.h"
#include "foundation/core/YSharedRef.h"
#include "foundation/text/YString.h"
#include "graphics/raster/YRect.h"
#include "graphics/raster/YSize.h"

#include <cstdint>
#include <functional>
#include <memory>

class YAlphaMask;
class YBitmap;
class YDrawer;
class YFormatter;
class YStmlDocument;
class YVariant;
class YXMLNode;
class YSharedCaption;

/// The image a caption shows: a bitmap drawn as it is, or a mask painted in the caption's image
/// colour (tinted bitmaps and standard icons). At most one is set; neither for no image.
struct YCaptionImage
{
    const YBitmap* bitmap = nullptr;
    const YAlphaMask* mask = nullptr;

    bool IsEmpty() const noexcept { return bitmap == nullptr && mask == nullptr; }
};

/// Content of a caption that paints and measures itself (a swatch, a meter in a list row). The
/// caption that owns it deletes it; a copied caption gets a `Clone`.
class YCaptionContent
{
public:
    virtual ~YCaptionContent() = default;
    /// A copy for a copied caption.
    virtual YCaptionContent* Clone() const = 0;
    /// Paints into the content rectangle with the alpha (0..255).
    virtual void Paint(const YSharedCaption& holder, YDrawer& drawer, const YRect& rect, uint8_t alpha) = 0;
    /// The natural size.
    virtual YSize GetSize(const YSharedCaption& holder, YDrawer& drawer) = 0;
    virtual bool CanWrap() const = 0;
    virtual int32_t GetWidthForHeight(const YSharedCaption& holder, YDrawer& drawer, int32_t height) = 0;
    /// The height at a width; widthOut receives the width used.
    virtual int32_t GetHeightForWidth(const YSharedCaption& holder, YDrawer& drawer, int32_t width,
                                      int32_t& widthOut) = 0;
    virtual int32_t GetMinimalWidth(const YSharedCaption& holder, YDrawer& drawer) = 0;
    virtual int32_t GetMinimalHeight(const YSharedCaption& holder, YDrawer& drawer) = 0;
};

/// The label of a control, list row, menu entry or button: a text and an image (either or both,
/// arranged beside or above each other), or instead a styled-text document, or instead custom
/// content; with the font, colours, opacities, text and image alignment, borders and the
/// placement of the whole inside the rectangle it is painted into. Custom content wins over styled
/// text, which wins over text and image.
///
/// Captions are held through `YSharedCaption`. The measures and painting take the holder (passed
/// to the text and image callbacks) and a drawer, whose style answers fonts, colours, metrics and
/// the GUI scale; a caption painted into a rectangle lands where its measured size says. GUI
/// thread.
class YCaption
{
public:
    /// Content flags (`GetContentFlags`).
    static constexpr uint16_t kText = 0x01;
    static constexpr uint16_t kImage = 0x02;
    static constexpr uint16_t kCustom = 0x04;
    static constexpr uint16_t kStml = 0x08;
    static constexpr uint16_t kOwnsCustom = 0x10;
    static constexpr uint16_t kBorderXSet = 0x20;
    static constexpr uint16_t kBorderYSet = 0x40;

    /// Image kinds (`GetImageKind`).
    static constexpr int32_t kBitmapImage = 0;
    static constexpr int32_t kTintedImage = 1;
    static constexpr int32_t kStdIconImage = 2;
    static constexpr int32_t kStdBitmapImage = 3;
    static constexpr int32_t kImageCallback = 4;

    /// Arrangements: where the image stands beside the text.
    static constexpr int32_t kImageRight = 0;
    static constexpr int32_t kImageLeft = 1;
    static constexpr int32_t kImageBelow = 2;
    static constexpr int32_t kImageAbove = 3;

    /// The placement that uses the whole rectangle without measuring ("left,top").
    static constexpr uint8_t kPlaceWhole = 5;

    /// Supplies the text instead of the stored one.
    using TextCallback = std::function<void(YString& text, const YSharedCaption& holder)>;
    /// Supplies the bitmap (image kind 4).
    using ImageCallback = std::function<const YBitmap*(const YSharedCaption& holder)>;
    /// Paints the content instead of text and image; such a caption measures as empty.
    using PaintCallback =
        std::function<void(const YSharedCaption& holder, YDrawer& drawer, const YRect& rect, uint8_t alpha)>;

    /// An empty caption placed "left,top" (the whole rectangle).
    YCaption();
    /// A copy: an owned custom content is cloned, a styled-text document deep-copied, an owned
    /// image shared.
    YCaption(const YCaption& other);
    YCaption& operator=(const YCaption&) = delete;
    virtual ~YCaption();

    /// Empties the content and resets every field to its default except the placement and the
    /// stored border values (their flags go, so the style's borders apply again).
    void Clear();
    /// Text flag on, the text stored, a text callback dropped; an image stays.
    void SetText(const YString& text);
    /// A bitmap drawn as it is (not owned; it must outlive the caption); image flag on.
    void SetBitmap(const YBitmap* bitmap);
    /// A bitmap the caption keeps alive (shared with its copies); image flag on.
    void SetOwnedBitmap(std::shared_ptr<const YBitmap> bitmap);
    /// A mask painted in the style colour colourIndex (not owned); image flag on.
    void SetTintedBitmap(const YAlphaMask* mask, int32_t colourIndex);
    /// A mask the caption keeps alive (shared with its copies), painted as `SetTintedBitmap`.
    void SetOwnedTintedBitmap(std::shared_ptr<const YAlphaMask> mask, int32_t colourIndex);
    /// Standard icon number (`YDrawer::GetStyleIcon`); image flag on.
    void SetIcon(int32_t icon);
    /// Standard bitmap number (`YDrawer::GetStyleImage`); image flag on.
    void SetStdBitmap(int32_t bitmap);
    /// An image callback (kind 4); image flag on.
    void SetImageCallback(ImageCallback callback);
    /// Clears the caption and parses the markup into its own styled-text document, keeping the
    /// single-line bit of the text alignment for the document. The parser's `YException` for
    /// malformed markup leaves the caption cleared with its (partly built) document.
    void SetStml(const YString& markup);
    /// Clears the caption and takes over a parsed document.
    void SetStmlDocument(std::unique_ptr<YStmlDocument> document);
    /// Custom content: owned (deleted and cloned with the caption) or borrowed.
    void SetCustomContent(YCaptionContent* content, bool owned);
    /// A paint callback as custom content.
    void SetPaintCallback(PaintCallback callback);
    /// The text callback (kept by `YSharedCaption::SetText`, dropped by `SetText`).
    void SetTextCallback(TextCallback callback) { m_textCallback = std::move(callback); }
    /// Both inner borders, which then win over the style's.
    void SetBorders(int32_t borderX, int32_t borderY);
    /// Border x when set, else the drawer's metric 2; border y when set, else metric 3.
    int32_t GetBorderX(YDrawer& drawer) const;
    int32_t GetBorderY(YDrawer& drawer) const;

    /// Reads the caption attributes of a description element: "stml" (which excludes "text",
    /// "icon" and "bitmap"), "text", "icon" (or else "bitmap"), "font", "alignment" (the
    /// placement), "borderx", "bordery", "spacebetweentextandbitmap". Unknown names give 0.
    void ReadAttributes(YXMLNode& element);

    void SetTextAlignment(uint8_t flags) noexcept { m_textAlignment = flags; }
    void SetTextOpacity(uint8_t opacity) noexcept { m_textOpacity = opacity; }
    void SetTextColorIndex(int32_t index) noexcept { m_textColorIndex = index; }
    void SetExplicitColor(YColor colour) noexcept { m_explicitColor = colour; }
    void SetFontIndex(int32_t index) noexcept { m_fontIndex = index; }
    void SetImageAlignment(uint8_t flags) noexcept { m_imageAlignment = flags; }
    void SetImageOpacity(uint8_t opacity) noexcept { m_imageOpacity = opacity; }
    void SetImageColorIndex(int32_t index) noexcept { m_imageColorIndex = index; }
    void SetArrangement(int32_t arrangement) noexcept { m_arrangement = arrangement; }
    void SetSpacing(int32_t spacing) noexcept { m_spacing = spacing; }
    void SetPlacement(uint8_t placement) noexcept { m_placement = placement; }

    uint16_t GetContentFlags() const noexcept { return m_contentFlags; }
    /// The stored text (not the callback's).
    const YString& GetText() const noexcept { return m_text; }
    bool HasTextCallback() const noexcept { return static_cast<bool>(m_textCallback); }
    uint8_t GetTextAlignment() const noexcept { return m_textAlignment; }
    uint8_t GetTextOpacity() const noexcept { return m_textOpacity; }
    int32_t GetTextColorIndex() const noexcept { return m_textColorIndex; }
    YColor GetExplicitColor() const noexcept { return m_explicitColor; }
    int32_t GetFontIndex() const noexcept { return m_fontIndex; }
    uint8_t GetImageAlignment() const noexcept { return m_imageAlignment; }
    uint8_t GetImageOpacity() const noexcept { return m_imageOpacity; }
    int32_t GetImageColorIndex() const noexcept { return m_imageColorIndex; }
    int32_t GetImageKind() const noexcept { return m_imageKind; }
    /// The bitmap of image kind 0 (set or owned), or null.
    const YBitmap* GetBitmap() const noexcept { return m_imageKind == kBitmapImage ? m_bitmap : nullptr; }
    /// The icon or bitmap number of image kinds 2 and 3.
    int32_t GetImageNumber() const noexcept { return m_imageNumber; }
    /// The standard icon shown, or -1 when the caption shows none.
    int32_t GetIcon() const noexcept
    {
        return (m_contentFlags & kImage) != 0 && m_imageKind == kStdIconImage ? m_imageNumber : -1;
    }
    int32_t GetArrangement() const noexcept { return m_arrangement; }
    int32_t GetSpacing() const noexcept { return m_spacing; }
    int32_t GetStoredBorderX() const noexcept { return m_borderX; }
    int32_t GetStoredBorderY() const noexcept { return m_borderY; }
    uint8_t GetPlacement() const noexcept { return m_placement; }
    const YStmlDocument* GetStmlDocument() const noexcept { return m_document.get(); }

    /// The measures (borders included) and painting. Each rebuilds the text (callback or copy,
    /// " # " collapsed) and asks the drawer for the font, metrics and colours.
    ///
    /// The natural size; the width gets the borders only when it is above 0.
    YSize GetSize(const YSharedCaption& holder, YDrawer& drawer) const;
    /// The height at a width; widthOut, when given, receives the width used.
    int32_t GetHeightForWidth(const YSharedCaption& holder, YDrawer& drawer, int32_t width,
                              int32_t* widthOut = nullptr) const;
    /// The narrowest width at which the content fits the height.
    int32_t GetWidthForHeight(const YSharedCaption& holder, YDrawer& drawer, int32_t height) const;
    int32_t GetMinimalWidth(const YSharedCaption& holder, YDrawer& drawer) const;
    int32_t GetMinimalHeight(const YSharedCaption& holder, YDrawer& drawer) const;
    /// Whether the content may break into several lines.
    bool CanWrap() const;
    /// Paints into rect, placed by the placement override (-1: the caption's placement), with
    /// the alpha (0..255); nothing outside rect or the drawer's clip is touched.
    void Paint(const YSharedCaption& holder, YDrawer& drawer, const YRect& rect, int32_t placement = -1,
               uint8_t alpha = 255) const;
    /// Paints the image part into rect by the image alignment: a mask in the image colour, a
    /// bitmap dimmed by the alpha of the style's colour 1.
    void PaintImage(YDrawer& drawer, const YRect& rect, const YCaptionImage& image, uint8_t alignment, uint8_t alpha,
                    int32_t mode) const;

private:
    friend class YSharedCaption;

    struct Parts;
    void Prepare(const YSharedCaption& holder, YDrawer& drawer, Parts& parts) const;
    YCaptionImage ImageOf(const YSharedCaption& holder, YDrawer& drawer) const;
    void DropCustom() noexcept;

    uint16_t m_contentFlags = 0;
    YString m_text;
    uint8_t m_textAlignment = 8;
    uint8_t m_textOpacity = 255;
    int32_t m_textColorIndex = 0;
    YColor m_explicitColor{0xFFFFFFFFu};
    TextCallback m_textCallback;
    int32_t m_fontIndex = -1;
    uint8_t m_imageAlignment = 0;
    uint8_t m_imageOpacity = 255;
    int32_t m_imageColorIndex = 1;
    int32_t m_imageKind = kBitmapImage;
    const YBitmap* m_bitmap = nullptr;
    const YAlphaMask* m_mask = nullptr;
    int32_t m_imageNumber = 0;
    ImageCallback m_imageCallback;
    int32_t m_arrangement = kImageLeft;
    int32_t m_spacing = 0;
    PaintCallback m_paintCallback;
    YCaptionContent* m_custom = nullptr;
    std::unique_ptr<YStmlDocument> m_document;
    int16_t m_borderX = 0;
    int16_t m_borderY = 0;
    uint8_t m_placement = kPlaceWhole;
    std::shared_ptr<const YBitmap> m_ownedImage;
    std::shared_ptr<const YAlphaMask> m_ownedMask;
};

/// The reference-counted, copy-on-write holder through which captions are passed around: many
/// controls, list rows and buttons can show one caption, and a change through one holder
/// (`Detach` and the setters here) leaves the other holders' caption as it was.
class YSharedCaption : public YSharedRef<YCaption>
{
public:
    using YSharedRef<YCaption>::YSharedRef;
    YSharedCaption() noexcept = default;
    YSharedCaption(std::nullptr_t) noexcept {}
    YSharedCaption(YSharedRef<YCaption>&& other) noexcept : YSharedRef<YCaption>(std::move(other)) {}

    /// The text callback's result when a callback is set, else the stored text; empty for an
    /// empty holder.
    YString GetText() const;
    /// Stores the text and sets the text flag in a block of this holder's own; a text callback
    /// stays.
    void SetText(const YString& text);
    /// The image to draw: the stored bitmap or mask (kinds 0 and 1), the style's icon (2) or
    /// bitmap (3), the callback's bitmap (4); none without the image flag.
    YCaptionImage GetImage(YDrawer& drawer) const;
    /// Paints the caption (nothing for an empty holder) into rect at full opacity with the
    /// drawer's paint state set to state meanwhile, as list rows, tabs and menu-bar entries do.
    void PaintInState(YDrawer& drawer, const YRect& rect, uint8_t state) const;
    /// `YCaption::ReadAttributes` in a block of this holder's own.
    void ReadAttributes(YXMLNode& element);
};

/// A new caption (alone in its block) holding the text, with the text alignment flags (24: one
/// line, centred vertically; 25: also centred horizontally; 8: several lines).
YSharedCaption MakeSharedCaption(const YString& text, uint8_t alignment);
/// The same with a formatter's result text.
YSharedCaption MakeSharedCaption(const YFormatter& formatter, uint8_t alignment);
/// The same with an 8-bit literal, which the caption refers to without copying.
YSharedCaption MakeSharedCaption(const char* literal, uint8_t alignment);
/// A caption of an attribute value's text, with the text alignment flags.
YSharedCaption MakeSharedCaptionFromValue(const YVariant& value, uint8_t alignment);
/// A caption of a standard icon (the number passed through unchecked), with the image alignment.
YSharedCaption MakeSharedIconCaption(int32_t icon, uint8_t imageAlignment);
/// A caption of a bitmap (not owned), with the image alignment.
YSharedCaption MakeSharedImageCaption(const YBitmap* bitmap, uint8_t imageAlignment);
/// A new caption of a text and a coverage mask (not owned) painted in the style colour 1.
YSharedCaption MakeSharedImageCaption(const YString& text, const YAlphaMask* mask);
/// A new caption of a coverage mask alone (not owned, it must outlive the caption), painted in
/// the style colour colourIndex (1 for the shape buttons).
YSharedCaption MakeSharedBitmapCaption(const YAlphaMask& mask, int32_t colourIndex);
/// A new caption of a text and a bitmap (not owned) in the arrangement (3: the bitmap above the
/// text, as the signal type menu shows its pictures).
YSharedCaption MakeSharedTextBitmapCaption(const YString& text, const YBitmap* bitmap, int32_t arrangement);
/// A caption of a button: the text beside a standard icon in the arrangement (1: icon left of
/// the text), one line, centred vertically.
YSharedCaption MakeSharedIconTextCaption(const YString& text, int32_t icon, int32_t arrangement);

/// The text with every " # " replaced by one blank (the search going on after the blank).
YString CollapseHashSeparators(const YString& text);
