#include "modulation/modulators/YSyncPanel.h"

void YSyncPanel::Init(YParameterOwner* owner, const YString& prefix)
{
    YString name(prefix);
    name.Append(YString::FromLiteral("Sync"));
    m_enabled.Init(owner, name, YString(), GetInfoText(), false, false);
}

YString YSyncPanel::GetInfoText()
{
    return YString::FromLiteral(
        "<name>Synchronization panel</name> contains parameters for the to-host synchronization.");
}

YString YSyncPanel::GetGroup()
{
    return YString::FromLiteral("sync");
}

bool YSyncPanel::Apply(double& phase, double& speed, double tempo, double positionQuarters, bool playing,
                       double sampleRate) const noexcept
{
    if (!IsOn() || m_cyclesPerWholeNote < 0.0 || tempo < 0.0 || !(sampleRate > 0.0))
        return false;
    // A whole note lasts 240 / tempo seconds.
    speed = tempo * m_cyclesPerWholeNote / (sampleRate * 240.0);
    if (playing && positionQuarters >= 0.0)
        phase = positionQuarters * 0.25 * m_cyclesPerWholeNote + m_phaseOffset;
    return true;
}
