#pragma once

#include "foundation/containers/YOwnedArray.h"
#include "foundation/text/YString.h"
#include "graphics/stml/YStmlElement.h"
#include "graphics/text/YTextSource.h"

#include <memory>

class YFont;
class YStmlParagraph;

/// One run of a paragraph: text in one font, colour and alpha, or one inline element.
struct YStmlRun
{
    YStmlRun() = default;
    /// Clones the element and copies the rest.
    YStmlRun(const YStmlRun& other);
    YStmlRun& operator=(const YStmlRun&) = delete;

    /// The element shown inline (an image box), owned; null for a text run.
    std::unique_ptr<YStmlElement> element;
    /// The characters; an element run holds one space, so that the layout counts one item.
    YString text;
    /// Style font index; -1 is the paint context's font.
    int32_t fontIndex = -1;
    /// Style colour index; -1 is the paint context's colour.
    int32_t colorIndex = -1;
    /// A colour whose hue replaces the text colour's; alpha 0 means none.
    YColor explicitColor;
    /// Opacity of the text, 255 opaque.
    uint8_t alpha = 255;
    /// Drawn inverted, in a box of the text colour.
    bool inverse = false;
};

/// The text source over a paragraph's runs, living for one layout, measurement or paint call:
/// it resolves each run's font and colour as it reaches the run, skipping empty runs.
class YStmlRunCursor : public YTextSource
{
public:
    /// Starts at run 0 and resolves its style.
    YStmlRunCursor(YStmlPaintContext& ctx, YStmlParagraph& paragraph);

    bool IsEnd() override;
    bool IsCharacter() override;
    const YFont* NextCharacter(char32_t& ch) override;
    void NextObject(YSize& size) override;
    void SetPosition(int32_t index) override;

    /// Resolves font, colour and inverse of the current run.
    void SetupRunStyle();

    /// The current run.
    YStmlRun& Run() const;

    YStmlPaintContext& ctx;
    YStmlParagraph& paragraph;
    int32_t position = 0;
    int32_t runIndex = 0;
    const YFont* font = nullptr;
    YColor color{0xFFFFFFFFu};
    bool inverse = false;
};

/// A paragraph of styled text: runs laid out by the text layout, with the paragraph's alignment
/// and single-line flag; inline elements move with the text as one character each.
class YStmlParagraph : public YStmlElement
{
public:
    /// A paragraph with one empty run.
    YStmlParagraph();
    /// The background fields, the flags and a copy of every run.
    YStmlParagraph(const YStmlParagraph& other);
    ~YStmlParagraph() override;

    YStmlElement* Clone() const override { return new YStmlParagraph(*this); }
    /// The height of its lines at the offered width; one line of the first run's font when the
    /// text has none.
    int32_t Layout(YStmlPaintContext& ctx, YSize available) override;
    int32_t MeasureHeight(YStmlPaintContext& ctx, int32_t width, int32_t& neededWidth) override;
    /// The single line's width, or the widest word.
    int32_t GetMinWidth(YStmlPaintContext& ctx) override;
    /// The largest line height among the runs' fonts.
    int32_t GetMinHeight(YStmlPaintContext& ctx) override;
    /// The background, then every glyph: inverse boxes, text masks in the run colours (the
    /// highlight contrast when exactly one of inverse and the selection holds) and inline
    /// elements in their cells.
    void Paint(YStmlPaintContext& ctx, const YRect& rect, bool selected) override;
    /// False for a single-line paragraph.
    bool IsWrapping() const override;

    /// "singleline" (non-zero sets the single-line bit, zero clears it), then the background
    /// attributes.
    void ParseAttributes(const YStmlAttributes& attributes);

    /// The line height of the first run's font (its index passed on unchanged).
    int32_t FirstRunLineHeight(YStmlPaintContext& ctx) const;

    /// The runs, at least one.
    YOwnedArray<YStmlRun> runs;
    /// Text layout flags: bits 0-1 the alignment, 0x10 single line.
    uint8_t flags = 0;
};
