#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

/// A random word of the word list "WORDLIST<list>.txt" (list 1 or 2) in the user's data folder:
/// the line after the one that a random byte of the file falls in, trimmed; so the first line is
/// never chosen. Draws once from the global random generator. An empty file gives the empty text
/// (nothing is drawn); a missing file and a draw in the last line throw the file stream's
/// `YException`.
YString ReadRandomWord(int32_t list);

/// A preset name of two random words, "<word of list 1> <word of list 2>" in lower case with the
/// first letter made upper case; the second list is drawn first. Empty when a list is empty: the
/// caller then keeps the name it had.
YString MakeRandomPresetName();

/// text with its first character made upper case when it is one of 'a' to 'z'.
YString CapitalizeFirst(const YString& text);
