#pragma once

#include "gui/captions/YCaption.h"

#include <cstdint>

class YValue;

/// Display flags of the captions made of values' texts: one line, vertically centred.
inline constexpr uint32_t kValueCaptionFlags = 24;

/// The captions that controls and menus show for a value: its texts as captions with
/// `kValueCaptionFlags`, or, for a value that selects from a list of captions
/// (`YValueCaptionList`), that list's entries themselves. GUI thread.

/// The caption of the value's display text.
YSharedCaption GetDisplayCaption(const YValue& value);
/// The caption of the display text at a normalised position.
YSharedCaption FormatNormalizedCaption(const YValue& value, double normalized);
/// The caption of menu step i (`YValue::GetStepText`).
YSharedCaption GetStepCaption(const YValue& value, int32_t i);
