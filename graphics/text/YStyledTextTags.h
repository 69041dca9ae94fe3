#pragma once

#include "foundation/text/YString.h"

/// The process-wide styled-text tag definitions (name, shortcut and similar styles) that help
/// texts refer to; a help message puts them in front of the help text so its tags render. Empty
/// until the product sets them. Any thread.
class YStyledTextTags
{
public:
    /// A copy of the definitions.
    static YString Get();
    /// Replaces the definitions.
    static void Set(const YString& definitions);
};
