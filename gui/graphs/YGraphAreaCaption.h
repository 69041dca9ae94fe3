#pragma once

#include "gui/captions/YCaption.h"

class YGraphArea;

/// The caption that lists and menus show for an equalizer graph's area: its name on one line,
/// vertically centred, left-aligned. GUI thread.
YSharedCaption GetGraphAreaCaption(const YGraphArea& area);
