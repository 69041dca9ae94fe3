#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

/// The two-number texts of the description and the product's state: a control's "pos" and
/// "size", the stored editor size "EditorSize2".
class YDescriptionPairs
{
public:
    YDescriptionPairs() = delete;

    /// The two integers of "a,b", else of "a;b"; a field that was not read is 0.
    static void Read(const YString& text, int32_t& a, int32_t& b);
    /// The text "a,b" that `Read` reads back as the same two numbers.
    static YString Format(int32_t a, int32_t b);
};
