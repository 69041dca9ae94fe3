#pragma once

#include "modulation/timegraph/YTimeGraphParticipant.h"

/// A source of a time graph: the processing code pushes the signal history into it while its
/// graph (its owner) or, for a source shown twice, its second graph wants data.
class YTimeGraphSource : public YTimeGraphParticipant
{
public:
    /// A second graph that shows the same history in static mode (not owned), or null.
    YTimeGraph* m_secondGraph = nullptr;

    /// Clears the recorded history. Under the graph's lock.
    virtual void Reset() = 0;
    /// Records a block of channelCount channels. Audio thread; never allocates, never waits.
    virtual void Push(float** channels, int32_t frames, int32_t channelCount) = 0;
};
