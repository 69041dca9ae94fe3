#pragma once

#include <cstdint>

class YEnvelope;
class YLock;

/// Replaces every point of the envelope by a staircase of count steps (values[0..count-1], count
/// at least 1): count + 1 points of the type "Stairs" evenly spread from MinX to MaxX, the closing
/// one at the last step's value so that the last stair runs flat to the right edge. The first
/// and the last new point keep whether the old first and last point were fixed in x. Under the
/// lock; nothing for a count below 1. GUI thread.
void FillEnvelopeWithSteps(YEnvelope& envelope, YLock* lock, int32_t count, const double* values);
