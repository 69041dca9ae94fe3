#include "graphics/text/YTextLayout.h"

#include "graphics/text/YFont.h"
#include "graphics/text/YFontFace.h"
#include "graphics/text/YGlyph.h"

#include <algorithm>

namespace
{
// The rectangles of the measuring layouts: as wide and high as the coordinates allow.
constexpr int32_t kUnboundedRight = 0x7FFFFFFD;
constexpr int32_t kUnboundedBottom = 0x7FFFFFFE;

bool HasFace(const YFont* font)
{
    return font != nullptr && font->GetFace() != nullptr;
}

// The running measurement of a line.
struct LineState
{
    int32_t width = 0;
    int32_t ascent = 0;
    int32_t height = 0;
    int32_t advance = 0;
    int32_t glyphHeight = 0;

    void AddFace(const YFont& font)
    {
        const YFontFace& face = *font.GetFace();
        ascent = std::max(ascent, face.ascent);
        height = std::max(height, face.lineHeight);
        advance = std::max(advance, face.lineHeight + font.GetVerticalSpace());
        glyphHeight = std::max(glyphHeight, face.lineHeight);
    }
};
} // namespace

YTextLayout::YTextLayout(const YRect& rect, YTextSource& source, uint8_t flags)
    : m_source(&source), m_rect(rect), m_rectWidth(YRect::Held(int64_t{rect.right} - rect.left + 1)),
      m_rectHeight(YRect::Held(int64_t{rect.bottom} - rect.top + 1)), m_flags(flags)
{
    if ((flags & TextSingleLine) != 0)
    {
        lineCount = 1;
        source.SetPosition(0);
        MeasureSingleLine();
        totalHeight = lineHeight;
        maxLineWidth = lineWidth;
    }
    else
    {
        source.SetPosition(0);
        int32_t position = 0;
        int32_t lastHeight = 0;
        int32_t lastAdvance = 0;
        for (;;)
        {
            MeasureLine(m_rectWidth);
            if (m_consumed == 0)
                break;
            ++lineCount;
            totalHeight += lineAdvance;
            maxLineWidth = std::max(maxLineWidth, lineWidth);
            lastHeight = lineHeight;
            lastAdvance = lineAdvance;
            position += m_consumed;
            source.SetPosition(position);
        }
        // The last line counts its height, not its advance.
        if (lineCount > 0)
            totalHeight += lastHeight - lastAdvance;
    }
    // Positions are formed in 64 bits and held to the int32 range (`YRect::Held`): a rectangle
    // anywhere in the range places its glyphs without wrapping round, those past its ends
    // staying outside every bitmap.
    int64_t offset = 0;
    if ((flags & TextAlignVCenter) != 0)
        offset = (int64_t{m_rectHeight} - totalHeight) / 2;
    else if ((flags & TextAlignBottom) != 0)
        offset = int64_t{m_rectHeight} - totalHeight;
    // A block taller than the rectangle starts at its top.
    m_nextLineTop = YRect::Held(rect.top + std::max<int64_t>(offset, 0));
    StartLine();
}

void YTextLayout::SetLineFields(int32_t width, int32_t ascent, int32_t height, int32_t advance,
                                int32_t glyphHeight) noexcept
{
    lineWidth = width;
    lineAscent = ascent;
    lineHeight = height;
    lineAdvance = advance;
    lineGlyphHeight = glyphHeight;
    // Without a character that has a face the baseline lies at the line's bottom.
    if (lineGlyphHeight == 0)
        lineAscent = lineHeight - 1;
}

void YTextLayout::ResetLine() noexcept
{
    m_spaces = 0;
    m_consumed = 0;
    m_consumedItems = 0;
    m_visibleLeft = 0;
    m_hardEnd = false;
    m_atEnd = false;
    m_extra = 0;
}

void YTextLayout::MeasureLine(int32_t width)
{
    ResetLine();
    YTextSource& source = *m_source;
    if (source.IsEnd())
    {
        m_hardEnd = m_atEnd = true;
        SetLineFields(0, 0, 0, 0, 0);
        return;
    }
    LineState running;
    LineState atBreak;
    int32_t breakAfter = 0; // positions of the line when it breaks after its last blank; 0: no blank yet
    int32_t itemsAtBreak = 0;
    // n: the position of the item being read within the line, next: the one after it; items: the
    // items read before it (a character above U+FFFF takes two positions but is one item).
    int32_t next = 0;
    for (int32_t n = 0, items = 0;; n = next, ++items)
    {
        bool overflow = false;
        if (source.IsCharacter())
        {
            char32_t ch = 0;
            const YFont* font = source.NextCharacter(ch);
            next = n + YTextSource::PositionsOf(ch);
            if (HasFace(font))
            {
                running.AddFace(*font);
                bool measured = ch > 32 || ch == 32 || ch == 9;
                if (ch <= 32)
                {
                    atBreak = running;
                    breakAfter = next;
                    itemsAtBreak = items + 1;
                    if (ch == 10)
                    {
                        // The line feed ends the line; it is consumed, not shown.
                        m_hardEnd = true;
                        m_visibleLeft = n;
                        m_consumed = next;
                        m_consumedItems = items + 1;
                        --m_spaces;
                        SetLineFields(atBreak.width, atBreak.ascent, atBreak.height, atBreak.advance,
                                      atBreak.glyphHeight);
                        return;
                    }
                    if (ch == 32 || ch == 9)
                        ++m_spaces;
                    else
                        measured = false;
                }
                if (measured)
                {
                    const int32_t advance = font->GetCharacterAdvance(ch);
                    if (int64_t{running.width} + advance > width)
                        overflow = true;
                    else
                        running.width += advance;
                }
            }
        }
        else
        {
            next = n + 1;
            YSize size;
            source.NextObject(size);
            int32_t objectWidth = size.width;
            if (int64_t{running.width} + size.width > width)
            {
                if (running.width > 0)
                    overflow = true;
                else
                    objectWidth = width;
            }
            if (!overflow)
            {
                running.width += objectWidth;
                running.height = std::max(running.height, size.height);
            }
        }
        if (overflow)
        {
            if (breakAfter > 0)
            {
                // The line ends after its last blank, which is not shown and not measured.
                m_visibleLeft = breakAfter - 1;
                m_consumed = breakAfter;
                m_consumedItems = itemsAtBreak;
                --m_spaces;
                SetLineFields(atBreak.width, atBreak.ascent, atBreak.height, atBreak.advance, atBreak.glyphHeight);
            }
            else
            {
                // No blank yet: the word is cut before the item that does not fit.
                m_visibleLeft = m_consumed = n;
                m_consumedItems = items;
                SetLineFields(running.width, running.ascent, running.height, running.advance, running.glyphHeight);
            }
            return;
        }
        if (source.IsEnd())
        {
            m_hardEnd = m_atEnd = true;
            m_visibleLeft = m_consumed = next;
            m_consumedItems = items + 1;
            SetLineFields(running.width, running.ascent, running.height, running.advance, running.glyphHeight);
            return;
        }
    }
}

void YTextLayout::MeasureSingleLine()
{
    ResetLine();
    m_hardEnd = true;
    YTextSource& source = *m_source;
    LineState running;
    int32_t count = 0;
    bool lastIsBlank = false;
    while (!source.IsEnd())
    {
        int32_t positions = 1;
        if (source.IsCharacter())
        {
            char32_t ch = 0;
            const YFont* font = source.NextCharacter(ch);
            positions = YTextSource::PositionsOf(ch);
            lastIsBlank = ch >= 1 && ch <= 32;
            if (HasFace(font))
            {
                running.AddFace(*font);
                if (ch == 10)
                {
                    // The items before the line feed are the line, all of them shown.
                    m_visibleLeft = m_consumed = count;
                    SetLineFields(running.width, running.ascent, running.height, running.advance,
                                  running.glyphHeight);
                    return;
                }
                if (ch == 32 || ch == 9)
                    ++m_spaces;
                if (ch > 32 || ch == 32 || ch == 9)
                    running.width += font->GetCharacterAdvance(ch);
            }
        }
        else
        {
            lastIsBlank = false;
            YSize size;
            source.NextObject(size);
            running.width += size.width;
            running.height = std::max(running.height, size.height);
            running.advance = std::max(running.advance, size.height);
        }
        count += positions;
    }
    // At the end of the text a trailing blank or control character is not shown.
    m_visibleLeft = m_consumed = lastIsBlank ? count - 1 : count;
    SetLineFields(running.width, running.ascent, running.height, running.advance, running.glyphHeight);
}

void YTextLayout::StartLine()
{
    const bool singleLine = (m_flags & TextSingleLine) != 0;
    m_source->SetPosition(m_linePos);
    if (!singleLine)
        MeasureLine(m_rectWidth);
    if (m_consumed == 0)
        return;
    m_linePos += m_consumed;
    const int64_t spare = int64_t{m_rectWidth} - lineWidth;
    const uint8_t horizontal = m_flags & TextAlignJustify;
    penX = m_rect.left;
    m_remainder = 0;
    if (horizontal == TextAlignJustify)
    {
        if (!m_hardEnd && !m_atEnd && !singleLine)
        {
            m_extra = m_consumedItems >= 2 ? YRect::Held(spare / (m_consumedItems - 1)) : 0;
            m_remainder = YRect::Held(spare - int64_t{m_extra} * (m_consumedItems - 1));
        }
    }
    else if (horizontal == TextAlignHCenter)
        penX = YRect::Held(m_rect.left + ((spare + 1) >> 1)); // an arithmetic shift: the floor of the half
    else if (horizontal == TextAlignRight)
        penX = YRect::Held(m_rect.left + spare);
    penY = m_nextLineTop;
    m_source->SetPosition(m_linePos - m_consumed);
    m_nextLineTop = YRect::Held(int64_t{m_nextLineTop} + lineAdvance);
}

bool YTextLayout::NextGlyphInLine(YLayoutGlyph& glyph)
{
    YTextSource& source = *m_source;
    if (source.IsEnd())
        return false;
    int32_t advance = 0;
    int32_t verticalAdvance = 0;
    for (;;)
    {
        if (m_visibleLeft <= 0)
            return false;
        glyph = YLayoutGlyph{};
        if (!source.IsCharacter())
        {
            --m_visibleLeft;
            YSize size;
            source.NextObject(size);
            glyph.isObject = true;
            m_currentGlyph = nullptr;
            advance = size.width;
            break;
        }
        char32_t ch = 0;
        const YFont* font = source.NextCharacter(ch);
        m_visibleLeft -= YTextSource::PositionsOf(ch);
        if (!HasFace(font))
            break; // an empty glyph that does not move the pen
        if (ch < 32 && ch != 9)
        {
            // Control characters (the line feed among them) are not handed out.
            m_currentGlyph = nullptr;
            if (source.IsEnd())
                return false;
            continue;
        }
        const YGlyph* g = font->GetCharacterGlyph(ch);
        m_currentGlyph = g;
        if (g->mask != nullptr)
        {
            glyph.mask = g->mask.get();
            glyph.maskX = YRect::Held(int64_t{penX} + g->bitmapLeft);
            glyph.maskY = YRect::Held(int64_t{penY} + lineAscent - (int64_t{g->bitmapTop} + font->GetVerticalShift()));
        }
        advance = font->GetGlyphAdvance(*g);
        verticalAdvance = g->advanceY;
        if ((ch == 32 || ch == 9) && m_spaces > 0)
        {
            // Justification: the rest of the division goes to the blanks, earlier ones first.
            const int32_t share = m_remainder / m_spaces;
            advance += share;
            m_remainder -= share;
            --m_spaces;
        }
        break;
    }
    glyph.cell = YRect{penX, penY, YRect::Held(int64_t{penX} + advance - 1), YRect::Held(int64_t{penY} + lineHeight - 1)};
    penX = YRect::Held(int64_t{penX} + advance + m_extra);
    penY = YRect::Held(int64_t{penY} + verticalAdvance);
    return true;
}

bool YTextLayout::NextGlyph(YLayoutGlyph& glyph)
{
    while (lineIndex < lineCount)
    {
        if (NextGlyphInLine(glyph))
            return true;
        if (m_nextLineTop > m_rect.bottom)
            return false;
        StartLine();
        ++lineIndex;
    }
    return false;
}

YSize YTextLayout::Measure(const YFont& font, const YString& text)
{
    YPlainTextSource source(text, &font);
    const YTextLayout layout(YRect{0, 0, kUnboundedRight, kUnboundedRight}, source, 0);
    return YSize{layout.maxLineWidth, layout.totalHeight};
}

int32_t YTextLayout::MeasureHeight(YTextSource& source, int32_t width, int32_t* maxLineWidth, uint8_t flags)
{
    const YTextLayout layout(YRect{0, 0, width - 1, kUnboundedBottom}, source, flags);
    if (maxLineWidth != nullptr)
        *maxLineWidth = layout.maxLineWidth;
    return layout.totalHeight;
}
