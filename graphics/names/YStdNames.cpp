/*
 * Keeps seven fixed lists of names and gives each one a lookup table that lives as long as the
 * program. Each list is built in three steps: the array of names, a switch over that array, and a
 * table over both. The accessors at the end only return references to these tables, so all callers
 * of one accessor share a single object. The position in the array is the number a name stands
 * for, so inserting or moving an entry renumbers what follows it.
 */
#include "graphics/names/YStdNames.h"

namespace
{
// The order of the icon names is the order of the style's icon set (gui/styles/YStdIconData.cpp,
// drawn by scripts/make-std-icons.py, which reads this list).
const char* const kIconNames[138] = {
    "left", "right", "up", "down", "leftthin", "rightthin", "upthin", "downthin", "righttriangle", "lefttriangle",
    "uptriangle", "downtriangle", "add", "delete", "duplicate", "report", "list", "eye", "rotate-left",
    "rotate-right", "reorder", "sort", "sortdown", "minus", "mul", "div", "close", "maximize", "unmaximize",
    "minimize", "help", "collapse", "collapseh", "fullscreen", "showpopup", "load", "save", "saveas", "download",
    "upload", "export", "import", "directory", "directoryup", "drive", "ok", "cancel", "enable", "pencil",
    "selector", "eraser", "hand", "aim", "arrow", "undo", "redo", "snaphorizontal", "snapvertical", "grid",
    "fadeout", "fadein", "lock", "unlock", "clipboardcopy", "clipboardpaste", "play", "mute", "pause", "record",
    "start", "stop", "repeat", "rewindleft", "rewindright", "nextsong", "prevsong", "input", "sidechain", "output",
    "invertphase", "panic", "sound", "zoomin", "zoomout", "zoomdefault", "parallel", "serial", "swap", "feedback",
    "bullet1", "bullet2", "bullet3", "checkboxoff", "checkboxon", "checkboxgrayed", "www", "mail", "message",
    "phone", "video", "audio", "midi", "facebook", "twitter", "youtube", "thumbup", "thumbdown", "starfull",
    "starempty", "heartfull", "heartempty", "presets", "randomize", "process", "settings", "menu", "reset",
    "meters", "metervu", "analyse", "normalize", "search", "dragndrop", "keyboard", "tap", "eq", "graph", "clock",
    "layout", "morphing", "network", "link", "bypass", "user", "signal", "pin", "bell", "stepsequencer"};
// Objects in one file are constructed from top to bottom, so the switch has to stand above the
// table that is built from it. The size 138 is repeated in the array and here, and both change
// together: "left" is 0, "leftthin" is 4, "righttriangle" is 8.
const YStringSwitch<138> kIconSwitch(kIconNames);
const YNameTable kIcons(kIconNames, kIconSwitch);

const char* const kBitmapNames[5] = {"yes", "no", "notice", "question", "exclamation"};
const YStringSwitch<5> kBitmapSwitch(kBitmapNames);
const YNameTable kBitmaps(kBitmapNames, kBitmapSwitch);

// The same order as the window system's cursor kinds (gui/styles/YStdCursorData.h).
const char* const kCursorNames[16] = {"arrow", "wait", "cross", "ibeam", "link",    "no",      "pen",    "eraser",
                                      "selection", "move", "size", "arrowud", "arrowlr", "hollow", nullptr, nullptr};
// The two null entries at the end keep the array at 16, one slot for each cursor kind. Numbers
// hold only within their own list: "no" is 5 here but 1 among the bitmaps.
const YStringSwitch<16> kCursorSwitch(kCursorNames);
const YNameTable kCursors(kCursorNames, kCursorSwitch);

const char* const kFontNames[8] = {"normal", "bold", "italic", "small", "large1", "large2", "large3", "large4"};
const YStringSwitch<8> kFontSwitch(kFontNames);
const YNameTable kFonts(kFontNames, kFontSwitch);

const char* const kColorNames[5] = {"text", "shape", "red", "green", "blue"};
const YStringSwitch<5> kColorSwitch(kColorNames);
const YNameTable kColors(kColorNames, kColorSwitch);

const char* const kHorizontalNames[3] = {"Left", "Center", "Right"};
const YStringSwitch<3> kHorizontalSwitch(kHorizontalNames);
// "Center" is 1 both here and in the vertical list, while 0 and 2 mean different sides in the two.
const YNameTable kHorizontal(kHorizontalNames, kHorizontalSwitch);

const char* const kVerticalNames[3] = {"Top", "Center", "Bottom"};
const YStringSwitch<3> kVerticalSwitch(kVerticalNames);
const YNameTable kVertical(kVerticalNames, kVerticalSwitch);
} // namespace

const YNameTable& YStdNames::Icons() noexcept
{
    return kIcons;
}

const YNameTable& YStdNames::Bitmaps() noexcept
{
    return kBitmaps;
}

const YNameTable& YStdNames::Cursors() noexcept
{
    return kCursors;
}

const YNameTable& YStdNames::Fonts() noexcept
{
    return kFonts;
}

const YNameTable& YStdNames::Colors() noexcept
{
    return kColors;
}

const YNameTable& YStdNames::HorizontalLayouts() noexcept
{
    return kHorizontal;
}

const YNameTable& YStdNames::VerticalLayouts() noexcept
{
    return kVertical;
}
