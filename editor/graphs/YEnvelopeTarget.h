#pragma once

class YEnvelope;
class YLock;

/// What the envelope tools (the envelope graph's menu, its presets) work on: an envelope, the
/// lock that guards it, and the notification after they changed it.
class YEnvelopeTarget
{
public:
    virtual ~YEnvelopeTarget() = default;
    /// The envelope, or null.
    virtual YEnvelope* GetEnvelope() = 0;
    /// The envelope's lock, or null (none, or no envelope).
    virtual YLock* GetEnvelopeLock() = 0;
    /// Moves the envelope's version on and runs its change event with the target; nothing
    /// without an envelope.
    virtual void NotifyChanged() = 0;

protected:
    /// The tools' state; bit 0 is cleared whenever the envelope is replaced.
    unsigned char m_toolState = 0;
};
