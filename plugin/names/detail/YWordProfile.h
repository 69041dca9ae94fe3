#pragma once

#include "foundation/text/YStringArray.h"

/// The words of a parameter name that the similarity search compares: every maximal run of ASCII
/// letters and digits, read after accented letters were reduced to their base letters. A word
/// followed, after separators, by a run of digits that no letter directly follows takes a blank
/// and those digits into itself, again and again, so "Band 1 Gain" gives "Band 1" and "Gain".
/// The words are appended to the array, which is not emptied first.
void BuildWordProfile(YStringRef text, YStringArray& words);
