#pragma once

#include "generators/envelopes/YEnvelopePoint.h"

class YAlphaMask;

/// Side of the square coverage masks of the curve type icons.
inline constexpr int32_t kEnvelopeTypeIconSize = 48;

/// Draws the pictures of the 13 segment types of envelopes (indexed by type, "Mode 1" to "Sines")
/// into the masks, each made 48 x 48: the shape over the unit square from (3, 45) at the lower
/// left to (45, 3) at the upper right, with a dot where a curved type's handle sits. Masks that
/// already have a size are left as they are when the first one has.
void DrawEnvelopeTypeIcons(YAlphaMask (&masks)[YEnvelopePoint::kTypeCount]);
