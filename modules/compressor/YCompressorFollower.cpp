/*
 * Declares the settings of one level follower and hands part of them to the envelope detector. The
 * constructor gives each value its own storage and a provisional range; Define must then run once
 * per follower number to set the real ranges, defaults, names and ids. After that, FillSettings
 * copies the applied times and the release mode into the detector's settings. Delay, channel link,
 * operation, depth, side-chain and invert are not part of that copy, so they have to be read from
 * the members directly.
 */
#include "modules/compressor/YCompressorFollower.h"

#include "dsp/dynamics/YEnvelopeFollowerSettings.h"
#include "modules/compressor/YCompressorParameterSetup.h"

using YCompressorParameterSetup::Own;

namespace
{

// The choice value is an index into this table, so reordering entries changes what an existing
// index selects.
const char* const kReleaseModes[6] = {"Manual", "Automatic", "Automatic fast", "Linear 1", "Linear 2", "Opto"};
const char* const kOperations[7] = {"Ratio",          "Add",      "Add (log)", "Subtract",
                                    "Subtract (log)", "Maximize", "Minimize"};

} // namespace

// The two choices get their name tables and entry counts only here, since Define passes just a
// default index; the counts 6 and 7 must match the arrays.
YCompressorFollower::YCompressorFollower()
    : m_attack(Own(0.0), 0.0, 1.0), m_releaseMin(Own(0.0), 0.0, 1.0), m_release(Own(0.0), 0.0, 1.0),
      m_releaseMode(YValueReference<int32_t>(0), kReleaseModes, 6), m_autoSpeed(Own(0.0), 0.0, 1.0),
      m_peakHold(Own(0.0), 0.0, 1.0), m_rmsLength(Own(0.0), 0.0, 1.0, YString("Peak")), m_delay(Own(0.0), 0.0, 1.0),
      m_linkChannels(Own(0.0), 0.0, 1.0), m_operation(YValueReference<int32_t>(1), kOperations, 7),
      m_depth(Own(0.0), 0.0, 1.0)
{
}

YCompressorFollower::~YCompressorFollower() = default;

void YCompressorFollower::Define(YParameterOwner* owner, int32_t number)
{
    using namespace YCompressorParameterSetup;
    // Only follower 1 opens the group, so it has to be defined before the others for them to
    // follow that heading.
    if (number == 1)
        InitGroup(owner, YString("Followers"), YString("FollowerTab"), YString());
    auto id = [number](const char* base) { return NumberedId(base, number); };
    DefinePanel(m_enabled, owner, NumberedName("Follower ", number), id("Follower"), number == 1, true);
    // An empty base leaves the bare number, so follower 3 has the short name "3".
    m_enabled.SetShortName(id(""));
    // Every follower panel collapses; 3 and 4 start collapsed and always store their state.
    const bool startsCollapsed = number >= 3;
    m_enabled.SetPanelFlags(static_cast<uint8_t>(YParameterSwitch::kPanelCollapsible |
                                                 (startsCollapsed ? YParameterSwitch::kPanelCollapsedDefault : 0)));
    m_enabled.SetCollapsed(startsCollapsed ? YParameterSwitch::kCollapsed : 0);
    DefineDouble(m_attack, owner, 0.0, 10.0, 0.01, YString("Attack"), id("Attack"));
    DefineDouble(m_releaseMin, owner, 0.0, 10.0, 0.0, YString("Release min"), id("ReleaseMin"));
    DefineDouble(m_release, owner, 0.0, 10.0, 0.1, YString("Release"), id("Release"));
    DefineChoice(m_releaseMode, owner, 0, YString("Release mode"), id("ReleaseMode"));
    m_releaseMode.SetShortName(YString("Mode"));
    // The lower limit of 0.001 keeps the speed above zero, unlike the times around it, which may
    // be 0.
    DefineDouble(m_autoSpeed, owner, 0.001, 10.0, 1.0, YString("Auto speed"), id("Speed"));
    DefineDouble(m_peakHold, owner, 0.0, 10.0, 0.0, YString("Peak hold"), id("PeakHold"));
    DefineDouble(m_rmsLength, owner, 0.0, 10.0, 0.0, YString("RMS length"), id("RMSLength"));
    DefineDouble(m_delay, owner, 0.0, kMaxDelay, 0.0, YString("Delay"), id("Delay"));
    DefineDouble(m_linkChannels, owner, 0.0, 1.0, 1.0, YString("Link channels"), id("LinkChannels"), kNoUpdate);
    m_linkChannels.SetShortName(YString("Link"));
    // Index 1 is "Add" in kOperations.
    DefineChoice(m_operation, owner, 1, YString("Operation"), id("Operation"), kInterpolated | kNoUpdate);
    DefineDouble(m_depth, owner, 0.0, 1.0, 1.0, YString("Depth"), id("Depth"), kInterpolated);
    DefineBool(m_sideChain, owner, false, YString("Side-chain"), id("SideChain"), kNoUpdate);
    DefineBool(m_invert, owner, false, YString("Invert"), id("Invert"), kNoUpdate);
}

// Threshold and floor are passed through unchanged because the follower has no parameter for
// either.
void YCompressorFollower::FillSettings(YEnvelopeFollowerSettings& settings, double sampleRate, double threshold,
                                       double superFastFloor) const
{
    settings.sampleRate = sampleRate;
    settings.Attack = m_attack.GetApplied();
    settings.Release = m_release.GetApplied();
    settings.ReleaseMin = m_releaseMin.GetApplied();
    settings.AutoReleaseSpeed = m_autoSpeed.GetApplied();
    settings.PeakHold = m_peakHold.GetApplied();
    settings.RMSLength = m_rmsLength.GetApplied();
    // The mode is a discrete index and is read from the value itself, whereas the times come from
    // their applied copies.
    settings.ReleaseTimeMode = m_releaseMode.Value().Get();
    settings.Threshold = threshold;
    settings.levelFloor = superFastFloor;
}
