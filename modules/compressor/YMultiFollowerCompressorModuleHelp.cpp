/*
 * Sets what the editor shows for the compressor module: layout marks, colours and help texts, all
 * written onto the module's own parameter members. The three methods are independent, since each
 * writes a different kind of attribute and none reads back what another has set. Followers,
 * processors and saturators are arrays, and element 0 plays two roles: the element itself carries
 * the settings of the tab set, while its m_enabled switch stands for its panel like that of its
 * siblings. The order in which ProcessPiece and RunFollowers use the parameters decides whether
 * the help texts stay true, so a change to the signal path calls for a look at the texts here too.
 */
#include "modules/compressor/YMultiFollowerCompressorModule.h"

// The layout marks and colours of the module's panels, and the help texts of its panels, tab sets and parameters
// (styled help text: <name> marks the described item, <reference> another one).

void YMultiFollowerCompressorModule::SetPanelLayout()
{
    using Switch = YParameterSwitch;
    // The second argument says whether the named marks are set or cleared. The first is a mask, so
    // one call can change several marks together, as the harmonics call at the end of this block
    // does.
    m_general.SetLayoutMarks(Switch::kLayoutF, false);
    for (int32_t k = 0; k < kFollowerCount; ++k)
    {
        Switch& panel = m_followers[k].m_enabled;
        panel.SetLayoutMarks(Switch::kLayoutE, true);
        // The first follower panel gets no call for A or B and keeps whatever it had for them;
        // every later one has A cleared and B set.
        if (k > 0)
        {
            panel.SetLayoutMarks(Switch::kLayoutA, false);
            panel.SetLayoutMarks(Switch::kLayoutB, true);
        }
    }
    // Starts at 1 because the first processor's panel is left as it is, in line with the first
    // follower, which also gets no A or B call.
    for (int32_t k = 1; k < kProcessorCount; ++k)
    {
        Switch& panel = m_processors[k].m_enabled;
        panel.SetLayoutMarks(Switch::kLayoutA, false);
        // B is written for each of these panels, not only where it is wanted: k = 1 and k = 3 set
        // it, k = 2 and anything above 3 clear it. Adding a processor therefore needs a decision
        // here, or the new panel silently takes the cleared state.
        panel.SetLayoutMarks(Switch::kLayoutB, k == 1 || k == 3);
    }
    m_eq.SetLayoutMarks(Switch::kLayoutC, true);
    // Only the second saturator is treated this way, with the same pair of calls as the later
    // followers; the harmonics panels below are marked in both stages.
    m_saturators[1].m_enabled.SetLayoutMarks(Switch::kLayoutA, false);
    m_saturators[1].m_enabled.SetLayoutMarks(Switch::kLayoutB, true);
    for (YCompressorSaturatorStage& s : m_saturators)
        s.m_harmonics.SetLayoutMarks(Switch::kLayoutB | Switch::kLayoutD, true);

    // Every tab set shares its flags and the layout value 4; the followers and the equalizer add
    // one flag.
    constexpr uint8_t kTabSetFlags = 0x01;
    // Combined with the shared flag this gives 0x01 | 0x02 = 0x03 for the followers and the
    // equalizer, while the processors and saturators pass plain 0x01.
    constexpr uint8_t kTabSetExtraFlag = 0x02;
    constexpr int32_t kTabSetLayout = 4;
    // The tab set is addressed through element 0 of an array, so no other element receives tab set
    // values. The equalizer is a single unit and has a separate member, m_equalizerTab, for the
    // same purpose.
    m_followers[0].SetTabSetLayout(kTabSetFlags | kTabSetExtraFlag, kTabSetLayout);
    m_processors[0].SetTabSetLayout(kTabSetFlags, kTabSetLayout);
    m_equalizerTab.SetTabSetLayout(kTabSetFlags | kTabSetExtraFlag, kTabSetLayout);
    m_saturators[0].SetTabSetLayout(kTabSetFlags, kTabSetLayout);
}

// Colours go on the switches that stand for the panels, not on the tab sets. The general panel and
// the processors get no call here and keep the colour they already have.
void YMultiFollowerCompressorModule::SetPanelColors()
{
    // Followers in teal, the equalizer in green, the saturators and their harmonics in red.
    constexpr YColor kFollowerColor(0xFF007F7Du);
    constexpr YColor kEqualizerColor(0xFF007F1Bu);
    // The digits after the leading FF run red, green, blue: 7F 00 00 is the red named above, and
    // 00 7F 1B is the green with a little blue.
    constexpr YColor kSaturatorColor(0xFF7F0000u);
    for (YCompressorFollower& f : m_followers)
        f.m_enabled.SetEditorColor(kFollowerColor);
    m_eq.SetEditorColor(kEqualizerColor);
    for (YCompressorSaturatorStage& s : m_saturators)
    {
        s.m_enabled.SetEditorColor(kSaturatorColor);
        s.m_harmonics.SetEditorColor(kSaturatorColor);
    }
}

// Gives each parameter its text by a plain assignment per member, with the loops repeating one set
// of texts for every array element. A parameter added to the module needs its own line here; one
// added to a follower, processor or saturator needs a line in the matching loop.
void YMultiFollowerCompressorModule::SetHelpTexts()
{
    YMultiFollowerCompressorModule& m = *this;
    m.m_general.SetHelpText(YString("<name>General parameters panel</name> contains the main parameters, such as input/output gain."));
    // This text belongs to the follower object as tab set. The loop further down writes to
    // m_enabled of the same element, a different object, so it does not overwrite this one.
    m.m_followers[0].SetHelpText(YString("<name>Followers tab</name> contains all of the level followers the plugin provides with all their parameters and the way they are combined."));
    m.m_processors[0].SetHelpText(YString("<name>Processors tab</name> contains all of the processors, which are combined to produce the plugin's transfer curve."));
    // Three members share the subject: m_equalizerTab is the tab, m_eq is the panel switch that
    // RunEqualizer tests before doing any work, and m_equalizer does the filtering and owns the
    // dry/wet and shift parameters.
    m.m_equalizerTab.SetHelpText(YString("<name>Equalizer tab</name> contains the integrated dynamic equalizer you can use to pre-process the input or post-process the output."));
    m.m_eq.SetHelpText(YString("<name>Equalizer panel</name> contains the integrated dynamic equalizer you can use to pre-process the input or post-process the output."));
    m.m_saturators[0].SetHelpText(YString("<name>Saturator tab</name> contains the input or output saturators, which can add additional character to the signal."));
    // ProcessPiece applies this gain to the main signal first, but leaves the side chain pointers
    // on the raw inputs; RunFollowers multiplies the gain in for followers that read them. The
    // input meter is fed from the raw inputs, so it does not show this gain.
    m.m_gainIn.SetHelpText(YString("<name>Input gain</name> defines gain applied to the incoming signal. It is the completely first stage and is applied to the potential side-chain signal for detection purposes as well. <reference>Dry/Wet</reference> takes the source after this gain, hence changing dry/wet does NOT change the effect of this gain."));
    m.m_drive.SetHelpText(YString("<name>Drive</name> defines gain applied to the incoming signal before the follower section. Unlike <reference>Input gain</reference> this one gets negated by <reference>Dry/Wet</reference>."));
    m.m_postGain.SetHelpText(YString("<name>Post gain</name> defines gain applied to the incoming signal, but it does NOT affect the follower section. Instead, it processes the follower output, hence it still affects the level, but it does not affect the behaviour of level. There could be a very big difference between the <reference>Input gain</reference> and Post gain if automatic modes or some more complex follower settings are used. In these cases the level often defines the actual behaviour of the level detector."));
    m.m_outputGain.SetHelpText(YString("<name>Output gain</name> defines the gain applied to the output signal."));
    m.m_outputGain2.SetHelpText(YString("<name>Output gain 2</name> has the same effect as <reference>Output gain</reference> and is available simply for convenience when designing devices."));
    // Runs after the second saturator and before m_finalGain. It is skipped only when
    // GainsRestAtUnity finds input, post-sat and final gain all resting at 0 dB: with 0, 0 and 3
    // dB, all three gain steps run.
    m.m_postSatGain.SetHelpText(YString("<name>Post-sat gain</name> is a gain applied after the saturators, before the dry/wet processing. It's provided for convenience."));
    m.m_finalGain.SetHelpText(YString("<name>Final gain</name> is a the final stage of the plugin, applied after the dry/wet."));
    m.m_maximize.SetHelpText(YString("<name>Maximize</name> controls the automatic output gain according to current processing shape. In most cases it is better to use the AGC feature and let the processor set the output gain automatically."));
    // PublishCurves turns the decibels into a factor and multiplies the gain buffers after the
    // audio is finished, so the output is unaffected. At 6 dB the factor is about 2, and a gain of
    // 0.5 is shown as about 1. The extra channel signals are sent from the same buffers and carry
    // the offset as well.
    m.m_grOffset.SetHelpText(YString("<name>GR offset</name> is added to the gain reduction meter and serves as a compensation if the GR meter produces nonzero value for silence for example."));
    m.m_sideChainCompensation.SetHelpText(YString("<name>Side-chain compensation</name> disables <reference>Maximize</reference> and <reference>Output gain 2</reference> features. This often gets handy when providing a switch for side-chain input, since the input level normally defines the compressor reaction, followed by the output gain compensation implemented using these 2 features. But when side-chain input is used, the input compensation doesn't make sense anymore and usually causes huge output levels. Enabling this option disables both of these features, which is usually sufficient for side-chain processing."));
    // ProcessPiece reads the switch once per piece and uses that value for both possible
    // positions, so the equalizer cannot run twice or drop out when the editor flips it midway.
    m.m_eqPre.SetHelpText(YString("<name>Pre</name> switch makes the equalizer process the input signal before the input saturator. If this is switched off, it processes the output signal after the dynamics processing and before the otput saturator."));
    m.m_equalizer.m_dryWet.SetHelpText(YString("<name>Dry/Wet</name> defines ratio between dry and wet signals. 100% means fully processed, 0% means no processing at all. In normal mode only peak and shelf filters are affected correctly, other filters are left at 100% unless the ratio is set to 0%, in which case the equalizer is bypassed."));
    m.m_equalizer.m_shift.SetHelpText(YString("<name>Shift</name> lets you pitch shift all bands by specified number of semitones. It doesn't change the actual band points, but changes the resulting EQ shape appropriately."));
    m.m_tempGain.SetHelpText(YString("<name>Temp gain</name> is added to the <reference>Drive</reference> for the follower section only and compensated at the output by the ratio of the transfer curve, so it changes how hard the processors work without changing the level much."));
    // The member is called m_depth but is presented as Dry/Wet, the name other texts refer to. The
    // m_depth of a follower is another parameter, shown as Depth.
    m.m_depth.SetHelpText(YString("<name>Dry/Wet</name> defines ratio between dry and wet signals. 100% means fully processed, 0% means no processing at all."));
    m.m_lookAhead.SetHelpText(YString("<name>Look-ahead</name> delays the signal so that the processing reacts before the signal arrives. It adds latency."));
    m.m_shapeMode.SetHelpText(YString("<name>Mode</name> defines how the transfer curve is interpolated between its points: on linear, squared or logarithmic levels."));
    m.m_superFastAttack.SetHelpText(YString("<name>Super-fast attack</name> makes the followers react at once to levels above the lowest threshold."));
    for (YCompressorFollower& f : m.m_followers)
    {
        f.m_enabled.SetHelpText(YString("<name>Follower panel</name> contains the parameters defining how the plugin determines the level of the source signal. Each follower operates on the original input or side-chain. Followers number 2 and higher provide additional features for combining their output with the current level generated by previous followers."));
        // The delay comes after the follower's curve and inversion and before the combination with
        // earlier levels. A nonzero length also makes RunFollowers treat the channels separately
        // even at full link, because each line may hold a different past.
        f.m_delay.SetHelpText(YString("<name>Delay</name> defines how much the follower output should be delayed. It is a powerful way to keep attacks intact or to combine multiple followers to get more complex responses for example."));
        f.m_depth.SetHelpText(YString("<name>Depth</name> defines how much this follower affects the resulting follower output. Its meaning depends on the selected operation. If you set this to 0%, then the follower does nothing to the resulting level."));
        // With a second input bus in use, channel i comes from inputs[m_busStride + i], so a
        // stride of 2 puts the first side chain channel at index 2. With one bus, the switch
        // selects the main inputs as they were before equalizer and input saturator.
        f.m_sideChain.SetHelpText(YString("<name>Side-chain</name> button activates the side-chain input as the source for level measurement."));
        // Acts on this follower's level alone, before it is combined: 0.25 becomes 0.75, and
        // silence becomes full level.
        f.m_invert.SetHelpText(YString("<name>Invert</name> switch inverts the envelope value from 'x' to '1-x', it may be useful creatively."));
        f.m_attack.SetHelpText(YString("<name>Attack</name> defines how fast the follower reacts to a rising level."));
        f.m_releaseMin.SetHelpText(YString("<name>Release min</name> defines the shortest release the automatic release modes may use."));
        f.m_release.SetHelpText(YString("<name>Release</name> defines how fast the follower reacts to a falling level."));
        f.m_releaseMode.SetHelpText(YString("<name>Release mode</name> selects how the release time is determined: manually or automatically from the signal."));
        f.m_autoSpeed.SetHelpText(YString("<name>Auto speed</name> defines how fast the automatic release modes change the release time."));
        f.m_peakHold.SetHelpText(YString("<name>Peak hold</name> defines how long the follower holds a peak before it starts to release."));
        f.m_rmsLength.SetHelpText(YString("<name>RMS length</name> defines the window of the RMS measurement; at its minimum the follower detects peaks."));
        // Only if every enabled follower links fully and has no delay can the levels be handed to
        // the engine as one shared buffer. One follower at 50% is enough to have all channels
        // worked out separately.
        f.m_linkChannels.SetHelpText(YString("<name>Link channels</name> defines how much the channels share one level; 100% means all channels follow one level."));
        // The first enabled follower writes the accumulator directly, so its operation and depth
        // are not read. If follower 1 is off and 2 is on, this applies to follower 2.
        f.m_operation.SetHelpText(YString("<name>Operation</name> defines how the output of this follower is combined with the level of the previous followers."));
    }
    for (YCompressorProcessor& p : m.m_processors)
    {
        p.m_enabled.SetHelpText(YString("<name>Processor panel</name> contains parameters of the processor, which defines one segment in the transfer curve. It can behave like a compressor or expander."));
        p.m_threshold.SetHelpText(YString("<name>Threshold</name> determines the minimum signal level above which the compression effect starts to apply."));
        p.m_ratio.SetHelpText(YString("<name>Ratio</name> defines the compression or expansion ratio of the input signal above the threshold."));
        p.m_knee.SetHelpText(YString("<name>Knee size</name> defines size of the knee smoothening the transfer curve."));
        p.m_range.SetHelpText(YString("<name>Range</name> defines size of the interval above the threshold after which the original signal ratio is restored."));
        p.m_expander.SetHelpText(YString("<name>Expander</name> switch changes the processor from compressor to expander."));
        p.m_inverse.SetHelpText(YString("<name>Inverse</name> switch inverts the ratio creating a downwards curve. Note- that the ratio values then have a different meaning."));
    }
    // Element 0 is the input stage and element 1 the output stage. Both receive the same texts, so
    // the wording has to fit either position.
    for (YCompressorSaturatorStage& s : m.m_saturators)
    {
        s.m_enabled.SetHelpText(YString("<name>Saturator panel</name> contains parameters of the saturator."));
        s.m_harmonics.SetHelpText(YString("<name>Harmonics panel</name> provides a generator of additional harmonics. This processing is applied after the saturation. It is well-known phenomenon, that transistors and digital shaping devices generate only odd harmonics (3rd, 5th), while tubes, tapes and other nonlinear analog devices create even harmonics (2nd, 4th) too."));
        s.m_dryWet.SetHelpText(YString("<name>Dry/Wet</name> defines ratio between dry and wet signals. 100% means fully processed, 0% means no processing at all."));
        s.m_inputGain.SetHelpText(YString("<name>Input</name> defines the input gain."));
        s.m_outputGain.SetHelpText(YString("<name>Output</name> defines the gain applied to the output. It is processed after the clipper, if enabled, hence the output saturator's output gain serves as ceiling if you are creating a limiter."));
        s.m_threshold.SetHelpText(YString("<name>Threshold</name> determines the minimal signal level above which the effect starts to apply. By lowering the threshold you increase loudness and also distortion being the effect of saturation."));
        s.m_evenHarmonics.SetHelpText(YString("<name>Analog</name> determines the amount of even harmonics added to the signal in addition to the main saturation. The amount of the harmonics is dependent on the saturation signal, unlike the full harmonic control in the <reference>Harmonics</reference> panel, which is completely independent of the actual saturation processing."));
        // The disabled mode differs from switching the panel off: with m_enabled off, ProcessPiece
        // does not call the stage at all, so its harmonics, DC blocker and clipper do not run
        // either.
        s.m_mode.SetHelpText(YString("<name>Mode</name> defines saturation shape and its' character. In disabled mode the whole saturation unit is disabled leaving only the harmonics processor."));
        s.m_dcBlocker.SetHelpText(YString("<name>DC blocker</name> activates the integrated DC blocker that should remove any signal offset, which can especially be caused by the harmonic generators."));
        s.m_clip.SetHelpText(YString("<name>Enable clipping</name> activates the clipper performed after the saturation and the harmonics generator."));
        // The index is the harmonic's number minus 2, so 0 is the 2nd and 3 is the 5th. Reordering
        // the weights means moving these texts with them.
        s.m_harmonicWeights[0].SetHelpText(YString("<name>2nd</name> controls the amount of 2nd harmonic typical for tubes."));
        s.m_harmonicWeights[1].SetHelpText(YString("<name>3rd</name> controls the amount of 3rd harmonic typical for transistors."));
        s.m_harmonicWeights[2].SetHelpText(YString("<name>4th</name> controls the amount of 4th harmonic typical for tubes."));
        s.m_harmonicWeights[3].SetHelpText(YString("<name>5th</name> controls the amount of 5th harmonic typical for transistors."));
    }
}
