#pragma once

#include "graphics/raster/YRect.h"
#include "graphics/raster/YSize.h"
#include "graphics/text/YTextSource.h"

#include <cstdint>

class YAlphaMask;
class YFont;
struct YGlyph;

/// Alignment flags of the text layout (one byte).
inline constexpr uint8_t TextAlignHCenter = 0x01;  ///< each line centred horizontally
inline constexpr uint8_t TextAlignRight = 0x02;    ///< each line right-aligned
inline constexpr uint8_t TextAlignJustify = 0x03;  ///< wrapped lines stretched to the width
inline constexpr uint8_t TextAlignBottom = 0x04;   ///< the block of lines at the bottom
inline constexpr uint8_t TextAlignVCenter = 0x08;  ///< the block centred vertically (wins over bottom)
inline constexpr uint8_t TextSingleLine = 0x10;    ///< no wrapping: one line, ended by a line feed

/// One item handed out by the layout: where its glyph's coverage mask goes and the item's cell.
struct YLayoutGlyph
{
    /// The item is an inline object.
    bool isObject = false;
    /// Top-left pixel of the mask; meaningful only when mask is set.
    int32_t maskX = 0;
    int32_t maskY = 0;
    /// The glyph's coverage (owned by the font's face), or null for objects, blanks and glyphs
    /// without pixels.
    const YAlphaMask* mask = nullptr;
    /// From the pen to pen + advance - 1, and from the line's top to top + line height - 1.
    YRect cell;
};

/// Places a text in a rectangle: breaks it into lines at blanks (or keeps one line), aligns each
/// line (left, centred, right, justified) and the block (top, centred, bottom), then hands out the
/// glyphs one by one. It reads its text from a `YTextSource`; the source, its fonts and their faces
/// must outlive the iteration. A rectangle may lie anywhere in the int32 range: positions that
/// would pass its ends are held there (`YRect::Held`). Plain data, no allocation; one thread.
class YTextLayout
{
public:
    /// Measures all lines, places the block and starts the first line.
    YTextLayout(const YRect& rect, YTextSource& source, uint8_t flags);

    /// Hands out the next item; false when none is left or the next line would start below rect.
    bool NextGlyph(YLayoutGlyph& glyph);

    /// The size of a plain text: its widest line and the height of all lines, lines broken only
    /// at line feeds.
    static YSize Measure(const YFont& font, const YString& text);
    /// The height of the source's lines wrapped at width; maxLineWidth, when given, receives the
    /// widest line.
    static int32_t MeasureHeight(YTextSource& source, int32_t width, int32_t* maxLineWidth, uint8_t flags);

    /// Position of the next item; penY is the top of the current line.
    int32_t penX = 0;
    int32_t penY = 0;
    /// The current line: largest face ascent (the baseline lies this far below the line's top),
    /// width, height (largest face line height or object height), distance to the next line's top
    /// and the largest face line height of its characters alone.
    int32_t lineAscent = 0;
    int32_t lineWidth = 0;
    int32_t lineHeight = 0;
    int32_t lineAdvance = 0;
    int32_t lineGlyphHeight = 0;
    /// The height of all lines and the widest line's width, valid after construction.
    int32_t totalHeight = 0;
    int32_t maxLineWidth = 0;
    int32_t lineCount = 0;
    int32_t lineIndex = 0;

private:
    void ResetLine() noexcept;
    void MeasureLine(int32_t width);
    void MeasureSingleLine();
    void StartLine();
    bool NextGlyphInLine(YLayoutGlyph& glyph);
    void SetLineFields(int32_t width, int32_t ascent, int32_t height, int32_t advance, int32_t glyphHeight) noexcept;

    // Positions of the current line still to be handed out, and those it takes from the source
    // (its ending blank or line feed included); items counts those characters and objects.
    int32_t m_visibleLeft = 0;
    int32_t m_consumed = 0;
    int32_t m_consumedItems = 0;
    bool m_hardEnd = false;
    bool m_atEnd = false;
    const YGlyph* m_currentGlyph = nullptr;
    YTextSource* m_source = nullptr;
    int32_t m_spaces = 0;
    int32_t m_remainder = 0;
    int32_t m_extra = 0;
    YRect m_rect;
    int32_t m_nextLineTop = 0;
    int32_t m_rectWidth = 0;
    int32_t m_rectHeight = 0;
    int32_t m_linePos = 0;
    uint8_t m_flags = 0;
};
