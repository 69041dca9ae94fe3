#pragma once

#include "foundation/text/YString.h"
#include "graphics/raster/YSize.h"

#include <cstdint>

class YFont;

/// What the text layout reads: a run of items, each a character with the font that draws it or an
/// inline object of a given size. Sources live on their user's stack and are read by one thread.
///
/// A character is a whole code point. Positions count UTF-16 units, as the texts are stored: an
/// object or a character of the Basic Multilingual Plane takes one position, a character above
/// U+FFFF (a surrogate pair) two (`PositionsOf`). A lone surrogate is a character of its own value.
class YTextSource
{
public:
    /// True when no item is left.
    virtual bool IsEnd() = 0;
    /// True when the next item is a character, false for an inline object.
    virtual bool IsCharacter() = 0;
    /// Reads the next character (a code point) into ch, moves past it (`PositionsOf`(ch)
    /// positions) and returns the font that draws it (a font without a face measures and draws
    /// nothing).
    virtual const YFont* NextCharacter(char32_t& ch) = 0;
    /// Reads the next inline object's size and moves past it (one position).
    virtual void NextObject(YSize& size) = 0;
    /// Moves to position index, counted from 0.
    virtual void SetPosition(int32_t index) = 0;

    /// The positions character ch takes: 2 above U+FFFF, else 1.
    static constexpr int32_t PositionsOf(char32_t ch) noexcept { return ch > 0xFFFF ? 2 : 1; }

    /// The width of the widest word: objects add their width, a character of 32 or below ends a
    /// word, characters without a face are skipped. Reads the source from its start.
    int32_t GetWidestWordWidth();
    /// With `TextSingleLine` the width of the unbroken line, else `GetWidestWordWidth`.
    int32_t GetMinimalWidth(uint8_t flags);
    /// The narrowest wrapping width at which the text fits height (the unbroken width with
    /// `TextSingleLine`); the caller's other flags are not used.
    int32_t GetWidthForHeight(int32_t height, uint8_t flags);

protected:
    YTextSource() = default;
    YTextSource(const YTextSource&) = default;
    YTextSource& operator=(const YTextSource&) = default;
    ~YTextSource() = default;
};

/// One text in one font: every item is a character; positions are the text's unit indexes.
class YPlainTextSource : public YTextSource
{
public:
    /// Copies the text; the font must outlive the source.
    YPlainTextSource(const YString& text, const YFont* font) : m_text(text), m_font(font) {}

    bool IsEnd() override { return m_position >= m_text.Length(); }
    bool IsCharacter() override { return true; }
    const YFont* NextCharacter(char32_t& ch) override;
    /// Never reached: a plain text has no objects. Gives (0, 0) and does not move.
    void NextObject(YSize& size) override { size = YSize{}; }
    void SetPosition(int32_t index) override { m_position = index; }

private:
    YString m_text;
    const YFont* m_font = nullptr;
    int32_t m_position = 0;
};
