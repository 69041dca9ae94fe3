#pragma once

#include "foundation/core/YNameTable.h"

/// The names of the standard resources that the drawer's style lookups select by number, and of
/// the two object placements of styled text. The position of a name is its number: the icon
/// number of `YDrawer::GetStyleIcon`, the bitmap number of `YDrawer::GetStyleImage`, the cursor
/// kind of the window system, the font number of `YDrawer::GetStyleFont`, the colour number of
/// `YDrawer::GetStyleColor`. Every reader of a table (descriptions, captions, styled text,
/// styles, the enumerated values) looks names up through the one table given here.
namespace YStdNames
{
/// The 138 standard icons, "left" (0) to "stepsequencer" (137).
const YNameTable& Icons() noexcept;
/// The 5 standard bitmaps: "yes", "no", "notice", "question", "exclamation".
const YNameTable& Bitmaps() noexcept;
/// The 16 cursor kinds, "arrow" (0) to "hollow" (13); kinds 14 and 15 (the pin and hand
/// cursors) have no name.
const YNameTable& Cursors() noexcept;
/// The 8 style fonts: "normal", "bold", "italic", "small", "large1" to "large4".
const YNameTable& Fonts() noexcept;
/// The 5 style colours: "text", "shape", "red", "green", "blue".
const YNameTable& Colors() noexcept;
/// Horizontal object placement: "Left", "Center", "Right".
const YNameTable& HorizontalLayouts() noexcept;
/// Vertical object placement: "Top", "Center", "Bottom".
const YNameTable& VerticalLayouts() noexcept;
} // namespace YStdNames
