#pragma once

#include "foundation/text/YString.h"

#include <cstdint>
#include <memory>

/// The text caption of a control: a text with its alignment and drawing flags. Captions are shared:
/// value objects hand them out as `YSharedCaption` and every holder keeps the caption alive.
class YCaption
{
public:
    /// A caption holding text with the given alignment and flags.
    YCaption(const YString& text, uint32_t flags);

    /// The caption's text.
    const YString& GetText() const noexcept { return m_text; }
    /// The alignment and drawing flags.
    uint32_t GetFlags() const noexcept { return m_flags; }

private:
    YString m_text;
    uint32_t m_flags;
};

/// A reference-counted caption shared by its holders.
using YSharedCaption = std::shared_ptr<const YCaption>;

/// A new shared caption holding text with the alignment and flags (the value objects pass 24).
YSharedCaption MakeSharedCaption(const YString& text, uint32_t flags);
