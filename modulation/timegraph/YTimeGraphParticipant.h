#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

class YTimeGraph;

/// What every participant of a time graph shares: the graph that owns it in its lists (set when it
/// is added), a name, and the flags the graph's activity rules read.
class YTimeGraphParticipant
{
public:
    virtual ~YTimeGraphParticipant() = default;

    /// The graph's shape changed: shown channel count and sample rate. Main thread.
    virtual void SetShape(int32_t channels, double sampleRate) = 0;

    YTimeGraph* m_owner = nullptr;
    YString m_name;
    /// Whether the participant wants data at all (a source's enabled byte).
    bool m_active = true;
    /// The participant's own switch, read by the static-mode rule.
    bool m_enabled = true;
};
