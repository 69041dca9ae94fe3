#pragma once

class YAudioBuffer;
class YEnvelope;
class YLock;

/// Rebuilds the envelope from the peak level of the buffer's first channel between start and end
/// (seconds), one point for each window of detail seconds: a point at the window's start, x
/// spread from MinX at start towards MaxX at end, its level scaled so that the loudest window
/// reaches MaxY (all silent: every point at MinY). Nothing without channels or frames; a stretch
/// whose end is not after its start leaves the envelope empty. Under the lock. GUI thread.
void FillEnvelopeFromAudioLevel(YEnvelope& envelope, YLock* lock, const YAudioBuffer& buffer, double start, double end,
                                double detail);
