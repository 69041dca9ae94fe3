#pragma once

#include "modulation/timegraph/YTimeGraphParticipant.h"

struct YStoreContext;

/// A display of a time graph: turns the history into a live picture; its settings are stored in
/// an element of its own (its name followed by "M").
class YTimeGraphDisplay : public YTimeGraphParticipant
{
public:
    /// Clears what the display shows. Under the graph's lock.
    virtual void Reset() = 0;
    /// Stores or loads the display's settings on the context's element.
    virtual void Store(const YStoreContext& context) = 0;
    /// Brings the picture up to date. Main thread.
    virtual void Update() = 0;
};
