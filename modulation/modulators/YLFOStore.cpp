/*
 * Saves and loads a modulator's state as attributes and children of one XML element, with the same
 * calls running both ways and the context telling which. The mode is handled before the sections,
 * because it selects among them: saving writes a mode's own settings only while that mode is on,
 * and loading puts the other modes' settings back to defaults, a few excepted. The plug-in's audio
 * level decides whether settings that depend on audio take part. StoreParameters handles the
 * enabled switch and the parameter links apart from StoreSettings.
 */
#include "modulation/modulators/YLFO.h"

#include "foundation/core/YScopedLock.h"
#include "modulation/detail/YSectionStore.h"
#include "modulation/links/YParameterLink.h"
#include "modulation/links/YParameterLinkHost.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

using namespace YSectionStore;

namespace
{

/// log10 of 20 Hz, 50 Hz and 20000 Hz: store defaults of the pitch window.
constexpr double kLog20 = 1.3010299956639813;
constexpr double kLog50 = 1.6989700043360187;
constexpr double kLog20000 = 4.301029995663981;

YXMLAttributeKey Key(const char* name)
{
    return YXMLAttributeKey::FromLiteral(name);
}

/// Removes an element that holds neither attributes nor children.
void DeleteWhenEmpty(YXMLNode* node)
{
    // Loading adds a missing child just as saving does, so callers run this in both directions to
    // leave no empty element behind. The element is gone afterwards, which makes this a caller's
    // last use of the pointer.
    if (node != nullptr && node->GetAttributeCount() == 0 && node->GetChildCount() == 0)
        node->Delete();
}

/// A real parameter back at its defined default, held to its range; the applied value follows.
void ResetReal(YParameterDouble& parameter)
{
    YValueDouble& value = parameter.Value();
    // A default outside the range ends on the nearer bound: a default of 2 in a range of 0 to 1
    // gives 1. std::clamp needs the minimum not to lie above the maximum.
    const double number = std::clamp(value.GetDefault(), value.GetMin(), value.GetMax());
    value.SetChanged(1);
    if (value.Get() != number)
        value.Reference().Set(number);
    // Set even when the number was already the default, because the applied value is held apart
    // from it and may still differ.
    parameter.SetApplied(number);
}

void ResetReals(std::initializer_list<YParameterDouble*> parameters)
{
    for (YParameterDouble* parameter : parameters)
        ResetReal(*parameter);
}

/// A real parameter stored with its own defined default.
void StoreOwnDefault(const YStoreContext& context, const char* key, YParameterDouble& parameter)
{
    StoreReal(context, Key(key), parameter, parameter.Value().GetDefault());
}

/// A level display's time graph in the child "Meters2", removed again when it stays empty.
void StoreMeters(const YStoreContext& context, YTimeGraph& graph)
{
    YXMLNode* meters = context.m_node->GetOrAddSubItem(YString::FromLiteral("Meters2"));
    graph.Store(context.Nested(meters));
    DeleteWhenEmpty(meters);
}

} // namespace

// Runs the sections in a fixed order, since later ones test m_mode, which StoreName loads and
// StoreAnalysis may replace. Without a node nothing is read, written or reset.
void YLFO::StoreSettings(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return;
    YXMLNode& node = *context.m_node;
    const bool saving = context.IsSaving();
    // Without a plug-in the level is 0, which skips the side chain, the follower and the pitch
    // section and leaves their members as they were, on load too.
    const int32_t audioLevel = m_plugin != nullptr ? m_plugin->GetModulatorAudioLevel() : 0;

    // The store's default is 0.1 although a new modulator runs at 1 Hz. A loaded rate that is not
    // finite gives that default, and every rate is held to the parameter's range, so the phase the
    // shape table is read at stays a number.
    YValueDouble& frequency = m_frequency.Value();
    double hz = frequency.Get();
    StoreDouble(context, Key("Frequency"), hz, 0.1);
    if (!saving)
        frequency.Reference().Set(std::clamp(std::isfinite(hz) ? hz : 0.1, kMinFrequency, kMaxFrequency));
    m_frequency.SyncApplied();

    StoreBool(context, Key("RestoreWhenDisabled"), m_restoreWhenDisabled, false);
    StoreInt(context, Key("PhaseSyncGroup"), m_phaseSyncGroup, 0);
    StoreName(context, Key("Mode"), m_mode, kModeNames, 5, true);
    if (audioLevel == 2)
        StoreSwitch(context, Key("SideChain"), m_sideChain, false);

    YXMLNode* reset = node.GetOrAddSubItem(YString::FromLiteral("MIDIReset"));
    StoreTrigger(context.Nested(reset));
    if (m_plugin != nullptr && m_plugin->HasArpeggiator())
        StoreBool(context.Nested(reset), Key("ArpReset"), m_arpReset, false);
    DeleteWhenEmpty(reset);

    // Must come before the envelope, random and pitch sections: an old follower switch found here
    // replaces the mode just loaded, and a section chosen earlier could belong to a mode that is
    // then dropped.
    if (audioLevel != 0)
        StoreAnalysis(context);

    StoreEnvelope(context, audioLevel);

    // Saving in another mode writes no Random element, so these settings last only as long as the
    // mode does: after a save in normal mode and a load they are back at their definitions.
    if (m_mode == kRandom)
    {
        YXMLNode* random = node.GetOrAddSubItem(YString::FromLiteral("Random"));
        const YStoreContext sub = context.Nested(random);
        StoreReal(sub, Key("LFOModulation"), m_random.m_lfoModulation, 0.0);
        StoreReal(sub, Key("Speed"), m_random.m_speed, 0.0);
        StoreReal(sub, Key("Smoothness"), m_random.m_smoothness, 1.0);
        StoreName(sub, Key("Mode"), m_random.m_mode, YLFORandom::kModeNames, 3, true);
        StoreBool(sub, Key("SyncToLFO"), m_random.m_syncToLFO, false);
        StoreBool(sub, Key("EachTargetDifferent"), m_random.m_eachTargetDifferent, false);
        StoreBool(sub, Key("Project"), m_random.m_project, true);
        StoreReal(sub, Key("PhaseShift"), m_random.m_phaseShift, 0.75);
        StoreReal(sub, Key("IntervalSize"), m_random.m_intervalSize, 0.5);
        StoreBool(sub, Key("TrueRandom"), m_random.m_trueRandom, false);
        DeleteWhenEmpty(random);
    }
    else if (!saving)
    {
        // A loaded modulator never keeps stale settings of another mode.
        m_random.Define();
        m_random.m_project = true;
    }

    if (audioLevel != 0)
        StorePitch(context);

    m_generator.Store(context.Nested(node.GetOrAddSubItem(YString::FromLiteral("Signal"))));

    YXMLNode* sync = node.GetOrAddSubItem(YString::FromLiteral("Sync"));
    m_sync.Store(context.Nested(sync));
    DeleteWhenEmpty(sync);

    StoreBool(context, Key("ParameterRangesEnabled"), m_parameterRangesEnabled, true);
    // Judged after the flag is loaded: an element with neither the flag nor a Parameter child
    // first gets the default of true and ends with false.
    if (!saving && m_parameterRangesEnabled && !node.HasSubItem(YString::FromLiteral("Parameter").Ref()))
        m_parameterRangesEnabled = false;
}

// Stores the follower, the pitch and transient modulation and the follower engine. The caller must
// have checked the node and handled the mode first, since both are used here straight away.
void YLFO::StoreAnalysis(const YStoreContext& context)
{
    YXMLNode& node = *context.m_node;
    const bool saving = context.IsSaving();
    // Asked for in every mode, because the old switch and the feedback channel live in this
    // element whatever the mode is.
    YXMLNode* envelope = node.GetOrAddSubItem(YString::FromLiteral("Envelope"));
    const YStoreContext sub = context.Nested(envelope);
    // Older states kept the follower as a switch of its own.
    if (!saving && envelope->HasAttribute(Key("Enabled")))
        m_mode = envelope->GetAttribute().GetBool() ? kEnvelope : kNormal;

    YLFOFollower& f = m_follower;
    if (m_mode == kEnvelope)
    {
        StoreReal(sub, Key("LFOModulation"), f.m_lfoModulation, 0.0);
        StoreReal(sub, Key("Attack"), f.m_attack, 0.01);
        StoreReal(sub, Key("Release"), f.m_release, 0.1);
        StoreName(sub, Key("ReleaseTimeMode"), f.m_releaseTimeMode, YLFOFollower::kReleaseTimeModeNames, 6, false);
        StoreReal(sub, Key("Hold"), f.m_hold, 0.0);
        StoreReal(sub, Key("RMSLength"), f.m_rmsLength, 0.01);
        StoreReal(sub, Key("Delay"), f.m_delay, 0.0);
        StoreBool(sub, Key("Project"), f.m_project, true);
        StoreReal(sub, Key("PhaseShift"), f.m_phaseShift, 0.75);
        StoreReal(sub, Key("IntervalSize"), f.m_intervalSize, 0.5);
        StoreBool(sub, Key("Maximize"), f.m_maximize, false);
        StoreName(sub, Key("FollowerMode"), f.m_followerMode, YLFOFollower::kFollowerModeNames, 4, false);
        StoreReal(sub, Key("LevelMin"), f.m_levelMin, -50.0);
        StoreReal(sub, Key("LevelMax"), f.m_levelMax, 0.0);
        StoreReal(sub, Key("Threshold"), f.m_threshold, 0.025);
        StoreMeters(sub, f.m_meters);
        StoreOwnDefault(sub, "BandPassMin", f.m_bandPassMin);
        StoreOwnDefault(sub, "BandPassMax", f.m_bandPassMax);
        StoreReal(sub, Key("BandPassQ"), f.m_bandPassQ, 0.7071067811865476);
    }
    else if (!saving)
    {
        // These go to the parameters' defined defaults, while the branch above passes its own
        // numbers to StoreReal. The two come from different places, so changing one does not
        // change the other.
        ResetReals({&f.m_lfoModulation, &f.m_attack, &f.m_release, &f.m_hold, &f.m_rmsLength, &f.m_delay,
                    &f.m_phaseShift, &f.m_intervalSize, &f.m_levelMin, &f.m_levelMax, &f.m_threshold,
                    &f.m_bandPassMin, &f.m_bandPassMax, &f.m_bandPassQ});
        f.m_releaseTimeMode = 0;
        f.m_project = true;
        f.m_maximize = false;
        f.m_followerMode = 0;
    }

    if (m_mode == kEnvelope || m_mode == kMIDIEnvelope)
    {
        YLFOFollowerEngine& engine = Engine();
        StoreReal(context, Key("PitchModulation"), m_pitchModulation, 0.0);
        StoreReal(context, Key("TransientModulation"), m_transientModulation, 0.0);
        StoreName(context, Key("TransientMode"), m_transientMode, kTransientModeNames, 4, true);
        const YString advancedName = YString::FromLiteral("Advanced");
        // Tested before GetOrAddSubItem below, which would add the child and make the test
        // useless. A state without Advanced loads as an engine with reset settings, prepared at
        // once.
        if (!saving && !envelope->HasSubItem(advancedName.Ref()))
        {
            engine.ResetSettings();
            PrepareFollowerEngine();
        }
        else
        {
            YXMLNode* advanced = envelope->GetOrAddSubItem(advancedName);
            const YStoreContext inner = context.Nested(advanced);
            engine.m_settings.Serialize(inner);
            // Saving writes a curve only when its attack or release mode is at or above
            // kFollowerCustom. Loading goes by the child instead, so a curve that is present is
            // read whatever the mode. The test comes first so that no empty child is added.
            const auto shape = [&](const char* name, YEnvelope& curve, bool used) {
                const YString childName = YString::FromLiteral(name);
                if (saving ? used : advanced->HasSubItem(childName.Ref()))
                    curve.Store(inner.Nested(advanced->GetOrAddSubItem(childName)), false);
            };
            shape("CustomAttackShape", engine.m_follower.CustomAttackShape(),
                  engine.m_settings.AttackMode >= kFollowerCustom);
            shape("CustomReleaseShape", engine.m_follower.CustomReleaseShape(),
                  engine.m_settings.ReleaseMode >= kFollowerCustom);
            engine.m_filter.Serialize(inner, true);
            // Prepared last, once the settings, the curves and the filter are loaded, so that the
            // engine is set up from the whole of the new state.
            if (!saving)
                PrepareFollowerEngine();
        }
    }
    else if (!saving)
    {
        ResetReals({&m_pitchModulation, &m_transientModulation});
        m_transientMode = 0;
        // Lasts only where the plug-in has no feedback channels; otherwise the read at the end of
        // this method sets the number again.
        if (m_mode == kPitch)
            m_feedbackChannel = 0;
        if (m_followerEngine)
            m_followerEngine->ResetSettings();
    }

    // Taken as read: a number without a channel is ignored where the block looks it up.
    if (m_plugin != nullptr && m_plugin->HasFeedbackChannels())
        StoreInt(sub, Key("FeedbackChannel"), m_feedbackChannel, 0);
}

// Stores the envelope in two children: MIDIEnvelope for the stages, actions and note range,
// AudioEnvelope for the trigger and its level detection. Both are written only in kMIDIEnvelope;
// in other modes a save ends early and a load resets.
void YLFO::StoreEnvelope(const YStoreContext& context, int32_t audioLevel)
{
    YXMLNode& node = *context.m_node;
    const bool saving = context.IsSaving();
    YLFOEnvelope& e = m_envelope;
    if (m_mode == kMIDIEnvelope)
    {
        YXMLNode* midi = node.GetOrAddSubItem(YString::FromLiteral("MIDIEnvelope"));
        const YStoreContext sub = context.Nested(midi);
        e.m_adsr.Store(sub);
        StoreName(sub, Key("ActionOn"), e.m_actionOn, YLFOEnvelope::kActionNames, 7, true);
        // StoreName is given no default, so loading tests for the attribute itself: when it is
        // missing, the action becomes kStopSingle.
        if (saving)
            StoreName(sub, Key("ActionOff"), e.m_actionOff, YLFOEnvelope::kActionNames, 7, true);
        else if (midi->HasAttribute(Key("ActionOff")))
            StoreName(sub, Key("ActionOff"), e.m_actionOff, YLFOEnvelope::kActionNames, 7, true);
        else
            e.m_actionOff = YLFOEnvelope::kStopSingle;
        StoreInt(sub, Key("MIDIChannel"), e.m_midiChannel, 0);
        StoreInt(sub, Key("MIDINoteMin"), e.m_midiNoteMin, 0);
        StoreInt(sub, Key("MIDINoteMax"), e.m_midiNoteMax, 127);
        DeleteWhenEmpty(midi);

        YXMLNode* audio = node.GetOrAddSubItem(YString::FromLiteral("AudioEnvelope"));
        const YStoreContext inner = context.Nested(audio);
        StoreReal(inner, Key("LFOModulation"), e.m_lfoModulation, 0.0);
        StoreSwitch(inner, Key("Trigger"), e.m_trigger, false);
        // With an audio level of 0 these are neither stored nor loaded, and the reset further down
        // skips them under the same condition, so they keep their values.
        if (audioLevel != 0)
        {
            if (saving)
                StoreName(inner, Key("Threshold"), e.m_threshold, YLFOEnvelope::kTriggerSourceNames, 2, true);
            else if (audio->HasAttribute(Key("Threshold")))
                StoreName(inner, Key("Threshold"), e.m_threshold, YLFOEnvelope::kTriggerSourceNames, 2, true);
            else
                e.m_threshold = 1;
            StoreOwnDefault(inner, "ThresholdOn", e.m_thresholdOn);
            StoreOwnDefault(inner, "ThresholdOff", e.m_thresholdOff);
            StoreOwnDefault(inner, "Attack", e.m_attack);
            StoreOwnDefault(inner, "Release", e.m_release);
            StoreName(inner, Key("ReleaseTimeMode"), e.m_releaseTimeMode, YLFOFollower::kReleaseTimeModeNames, 6,
                      false);
            StoreOwnDefault(inner, "Hold", e.m_hold);
            StoreOwnDefault(inner, "RMSLength", e.m_rmsLength);
            StoreOwnDefault(inner, "BandPassMin", e.m_bandPassMin);
            StoreOwnDefault(inner, "BandPassMax", e.m_bandPassMax);
            StoreReal(inner, Key("BandPassQ"), e.m_bandPassQ, 0.7071067811865476);
        }
        StoreBool(inner, Key("Project"), e.m_project, true);
        StoreReal(inner, Key("PhaseShift"), e.m_phaseShift, 0.75);
        StoreReal(inner, Key("IntervalSize"), e.m_intervalSize, 0.5);
        StoreMeters(inner, e.m_meters);
        DeleteWhenEmpty(audio);
        // Copied from the switch just loaded, so that the remembered state and the switch agree
        // right after a load.
        if (!saving)
            m_triggerWasOn = e.m_trigger.IsOn();
        return;
    }
    if (saving)
        return;
    // MIDI channel and note range and the envelope's stages are kept.
    e.m_actionOn = YLFOEnvelope::kStartSingle;
    e.m_actionOff = YLFOEnvelope::kStopSingle;
    ResetReal(e.m_lfoModulation);
    e.m_trigger.Reference().Set(0);
    if (audioLevel != 0)
    {
        e.m_threshold = 1;
        ResetReals({&e.m_thresholdOn, &e.m_thresholdOff, &e.m_attack, &e.m_release, &e.m_hold, &e.m_rmsLength,
                    &e.m_bandPassMin, &e.m_bandPassMax, &e.m_bandPassQ});
        e.m_releaseTimeMode = 0;
    }
    e.m_project = true;
    ResetReals({&e.m_phaseShift, &e.m_intervalSize});
}

void YLFO::StorePitch(const YStoreContext& context)
{
    YXMLNode& node = *context.m_node;
    YLFOPitch& p = m_pitch;
    if (m_mode == kPitch)
    {
        YXMLNode* pitch = node.GetOrAddSubItem(YString::FromLiteral("Pitch"));
        const YStoreContext sub = context.Nested(pitch);
        StoreReal(sub, Key("LFOModulation"), p.m_lfoModulation, 0.0);
        StoreInteger(sub, Key("ShiftOctaves"), p.m_shift.m_octaves, 0);
        StoreInteger(sub, Key("ShiftSemitones"), p.m_shift.m_semitones, 0);
        StoreReal(sub, Key("ShiftCents"), p.m_shift.m_cents, 0.0);
        // Both windows are held as log10 of Hz: 100 Hz is stored as 2. The default lower bounds
        // are 20 Hz here and 50 Hz for the Rec pair.
        StoreReal(sub, Key("MinFrequency"), p.m_minFrequency, kLog20);
        StoreReal(sub, Key("MaxFrequency"), p.m_maxFrequency, kLog20000);
        StoreReal(sub, Key("MinFrequencyRec"), p.m_minFrequencyRec, kLog50);
        StoreReal(sub, Key("MaxFrequencyRec"), p.m_maxFrequencyRec, kLog20000);
        // The mode sits behind a value reference, so StoreName works on a local copy that is
        // written back only when loading.
        int32_t mode = p.m_pitchDetectionMode.Value().Get();
        StoreName(sub, Key("PitchDetectionMode"), mode, YLFOPitch::kDetectionModeNames, 3, false);
        if (!context.IsSaving())
            p.m_pitchDetectionMode.Value().Reference().Set(mode);
        StoreReal(sub, Key("Stabilization"), p.m_stabilization, 0.0);
        StoreReal(sub, Key("Speed"), p.m_speed, 1.0);
        StoreReal(sub, Key("Threshold"), p.m_threshold, 0.0);
        StoreReal(sub, Key("Accuracy"), p.m_accuracy, 0.8);
        StoreInteger(sub, Key("FFTSize"), p.m_fftSize, 12);
        StoreBool(sub, Key("AutoTuneEnable"), p.m_autoTuneEnable, false);
        StoreReal(sub, Key("AutoTuneSpeed"), p.m_autoTuneSpeed, 0.5);
        StoreReal(sub, Key("AutoTuneDepth"), p.m_autoTuneDepth, 0.5);
        DeleteWhenEmpty(pitch);
        return;
    }
    if (context.IsSaving())
        return;
    // The detector's FFT size is kept.
    ResetReals({&p.m_lfoModulation, &p.m_shift.m_cents, &p.m_minFrequency, &p.m_maxFrequency, &p.m_minFrequencyRec,
                &p.m_maxFrequencyRec, &p.m_stabilization, &p.m_speed, &p.m_threshold, &p.m_accuracy,
                &p.m_autoTuneSpeed, &p.m_autoTuneDepth});
    // ResetReals takes real parameters only, so the whole-numbered shifts and the detection mode
    // are set to 0 directly.
    p.m_shift.m_octaves.Value().Reference().Set(0);
    p.m_shift.m_semitones.Value().Reference().Set(0);
    p.m_pitchDetectionMode.Value().Reference().Set(0);
    p.m_autoTuneEnable = false;
}

void YLFO::StoreParameters(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return;
    YXMLNode& node = *context.m_node;
    YXMLNode* preset = node.GetOrAddSubItem(YString::FromLiteral("ParameterListPreset"));
    StoreSwitch(context, Key("Enabled"), m_enabled, false);
    if (!context.IsSaving())
        m_enabledWasOn = m_enabled.IsOn();
    // The name must stay the one StoreSettings looks for on load: without such a child it turns
    // the parameter ranges off.
    StoreLinks(context, YString::FromLiteral("Parameter"));
    DeleteWhenEmpty(preset);
}

void YLFO::StoreLink(YParameterLink& link, const YStoreContext& context)
{
    link.StoreWithBackup(context);
}

