#pragma once

#include "foundation/text/YString.h"

#include <cstdint>
#include <memory>

/// The text caption of a control: a text with its alignment and drawing flags, and optionally a
/// standard icon beside the text. Captions are shared: value objects hand them out as
/// `YSharedCaption` and every holder keeps the caption alive.
class YCaption
{
public:
    /// A caption holding text with the given alignment and flags.
    YCaption(const YString& text, uint32_t flags);
    /// A caption holding text beside the standard icon; arrangement places the icon (1: left of
    /// the text).
    YCaption(const YString& text, int32_t icon, int32_t arrangement);

    /// The caption's text.
    const YString& GetText() const noexcept { return m_text; }
    /// The alignment and drawing flags.
    uint32_t GetFlags() const noexcept { return m_flags; }
    /// The standard icon number, -1 without an icon.
    int32_t GetIcon() const noexcept { return m_icon; }
    /// Where the icon sits beside the text (0 to 3; 1 left of it).
    int32_t GetArrangement() const noexcept { return m_arrangement; }

private:
    YString m_text;
    uint32_t m_flags;
    int32_t m_icon = -1;
    int32_t m_arrangement = 1;
};

/// A reference-counted caption shared by its holders.
using YSharedCaption = std::shared_ptr<const YCaption>;

/// A new shared caption holding text with the alignment and flags (the value objects pass 24).
YSharedCaption MakeSharedCaption(const YString& text, uint32_t flags);

/// A new shared caption of a button: text beside the standard icon, placed by arrangement.
YSharedCaption MakeSharedIconTextCaption(const YString& text, int32_t icon, int32_t arrangement);
