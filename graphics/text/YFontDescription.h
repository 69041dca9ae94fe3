#pragma once

#include "foundation/text/YString.h"

/// What selects a font: a face name as the system font list gives it ("Roboto"), the styles, and
/// the size. A height of 0 or more is a character size in points at 72 dots per inch (pixels per
/// em); a negative height is a pixel size of -height pixels. A width of 0 means the height's size.
struct YFontDescription
{
    YString name;
    bool bold = false;
    bool italic = false;
    /// When the family lacks the asked styles: take its first face and synthesise them (true), or fail.
    bool substituteStyle = true;
    double height = 0;
    double width = 0;
};
