#pragma once

#include "foundation/core/YNameTable.h"

/// The name tables of the GUI description language that are not drawing resources (those are in
/// graphics/names/YStdNames.h): the enumerated values' other tables, the placements, and the
/// language and country names. The position of a name is the value it stands for; each table has
/// one lookup, shared by the enumerated values and every attribute reader of the table.
namespace YGuiNames
{
/// The 142 languages: "Default" (0), "C" (1), "Abkhazian" to "Zulu", "Nynorsk" (141).
const YNameTable& Languages() noexcept;
/// The 241 countries: "Default" (0), "Afghanistan" to "Zimbabwe" (240).
const YNameTable& Countries() noexcept;
/// The 7 thread priority levels, "Idle" to "Critical", in the order of the thread priorities.
const YNameTable& ThreadPriorities() noexcept;
/// The 25 control types of the style, "empty" (0) to "menubar" (24).
const YNameTable& ControlTypes() noexcept;
/// The 4 caption types: "none", "small", "normal", "large".
const YNameTable& CaptionTypes() noexcept;
/// The 5 modal values of buttons: "none", "ok", "cancel", "yes", "no".
const YNameTable& ModalValues() noexcept;
/// The 3 check box states: "off", "on", "grayed".
const YNameTable& CheckBoxStates() noexcept;
/// The 11 placements, whose index is a set of bits (1 left, 2 right, 4 top, 8 bottom, no bit of
/// a pair meaning centred): "center,center" (0) to "right,bottom" (10); entries 3 ("yyy") and 7
/// ("xxx") stand for the impossible left-and-right.
const YNameTable& Placements() noexcept;
} // namespace YGuiNames
