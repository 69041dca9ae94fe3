#pragma once

#include "foundation/text/YString.h"

/// An attribute name as every document form keeps it: in 8 bits, the form of YBX, so that a name
/// loads back equal from whichever form it was saved in. The text reader gives this form and the
/// YBX writer writes it (the text writer refuses a name outside it); a name already in it (every
/// character from 1 to 255) is itself, blanks inside it included. A code point that stands for a raw byte (a byte of text that was not UTF-8) becomes
/// that byte; any other character above 255 its base letter when that lies below 256, else '?'.
/// A null character ends the name, as it ends a YBX name.
YString YXMLAttributeNameForm(YStringRef name);

/// True when name is in its `YXMLAttributeNameForm` already.
bool IsXMLAttributeNameForm(YStringRef name) noexcept;
