/*
 * Reads plain text by code point and answers width queries for a text source. The queries move the
 * source's own read position: the word scan rewinds it to 0, as does each temporary layout while
 * measuring in its constructor. A caller must set the position again before reading on.
 */
#include "graphics/text/YTextSource.h"

#include "foundation/text/YCodePoints.h"
#include "graphics/text/YFont.h"
#include "graphics/text/YTextLayout.h"

#include <algorithm>

namespace
{
constexpr YRect kUnbounded{0, 0, 0x7FFFFFFD, 0x7FFFFFFD};
constexpr int32_t kUnboundedBottom = 0x7FFFFFFE;
} // namespace

const YFont* YPlainTextSource::NextCharacter(char32_t& ch)
{
    int32_t units = 1;
    ch = CodePointAt(m_text, m_position, &units);
    // The layout seeks by sums of PositionsOf, so this step must agree: two for a surrogate pair.
    m_position += units;
    return m_font;
}

int32_t YTextSource::GetWidestWordWidth()
{
    SetPosition(0);
    int32_t word = 0;
    int32_t widest = 0;
    while (!IsEnd())
    {
        if (!IsCharacter())
        {
            YSize size;
            NextObject(size);
            // An object does not end the word: text 20, object 30 and text 10 without blanks give
            // 60.
            word += size.width;
            continue;
        }
        char32_t ch = 0;
        const YFont* font = NextCharacter(ch);
        if (font == nullptr || font->GetFace() == nullptr)
            continue;
        if (ch <= 32)
        {
            widest = std::max(widest, word);
            word = 0;
            continue;
        }
        word += font->GetCharacterAdvance(ch);
    }
    return std::max(widest, word);
}

int32_t YTextSource::GetMinimalWidth(uint8_t flags)
{
    if ((flags & TextSingleLine) != 0)
        return YTextLayout(kUnbounded, *this, flags).maxLineWidth;
    return GetWidestWordWidth();
}

int32_t YTextSource::GetWidthForHeight(int32_t height, uint8_t flags)
{
    // With a single line, line feeds still break the lines measured here.
    if ((flags & TextSingleLine) != 0)
        return YTextLayout(kUnbounded, *this, 0).maxLineWidth;
    int32_t low = GetWidestWordWidth();
    int32_t high = YTextLayout(YRect{0, 0, kUnbounded.right, kUnboundedBottom}, *this, 0).maxLineWidth;
    while (high - low >= 2)
    {
        const int32_t middle = (low + high) / 2;
        const YTextLayout layout(YRect{0, 0, middle - 1, kUnboundedBottom}, *this, 0);
        if (layout.totalHeight > height)
            low = middle;
        else
            high = layout.maxLineWidth;
    }
    return high;
}
