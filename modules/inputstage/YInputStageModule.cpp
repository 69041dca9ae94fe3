/*
 * Defines the parameters of a utility module and derives from them the coefficients, flags,
 * buffers and lengths that its block processing reads. DefineParameters comes first, as it binds
 * the stage switches and publishes the first expression. SetupChannels then sizes and clears the
 * per-channel memories for the processing rate, and UpdateParameters turns times into coefficients
 * and picks up the newest parsed expression. A longer delay reaches the buffers through a deferred
 * set-up, requested when the present room is too small.
 */
#include "modules/inputstage/YInputStageModule.h"

#include "modules/contract/YModuleParameters.h"

#include <algorithm>
#include <cmath>
#include <iterator>

using YModuleParameters::Help;
using YModuleParameters::InitDouble;
using YModuleParameters::SetUpdateTrigger;
using YModuleParameters::SharedHelp;

namespace
{

const char* const kAttenuationItems[] = {"-6dB / octave",  "-12dB / octave", "-18dB / octave",
                                         "-24dB / octave", "-30dB / octave", "-36dB / octave"};
// The order has to match kBases and kReciprocalLogs, which ProcessMath indexes with this choice:
// index 2 is "10" here and 10.0 there.
const char* const kBaseItems[] = {"2", "e", "10"};
const char* const kCoderItems[] = {"Left+Right -> Mono+Stereo", "Mono+Stereo -> Left+Right", "Left+Right -> Mono",
                                   "Left+Right -> Stereo",      "Left+Right -> Left",        "Left+Right -> Right"};
// The order is part of the contract: the parse table and each channel's table are filled from this
// list, and the values are then reached by index (kX, kSR, kN and so on). A name added or moved
// here needs the same change in those indices and in kVariableCount.
const char* const kVariableNames[] = {"x", "x1", "x2", "x3", "x4", "y1", "y2", "y3", "y4", "p1", "p2", "SR", "N"};

/// The panorama colour of the input stage's panorama parameters.
constexpr YColor kPanoramaColor{0xff007f7du};

/// exp(-1 / (t x fs)), the one-pole coefficient of a time t; 0 when t x fs is below 1e-10.
double Coefficient(double seconds, double rate)
{
    // Worked example: 0.01 s at 48000 Hz is 480 samples, which gives exp(-1/480), about 0.9979. A
    // time of 0 would divide by zero, so it yields 0 instead, and a smoother with coefficient 0
    // follows its input at once.
    const double samples = seconds * rate;
    return std::fabs(samples) >= 1e-10 ? std::exp(-1.0 / samples) : 0.0;
}

/// A panel with an on/off switch that starts collapsed and stores its collapsed state.
void InitPanel(YParameterSwitch& panel, YAudioPlugin& owner, const char* key, const char* name, const YString& help,
               bool option, bool update)
{
    panel.Init(&owner, YString(name), YString(key), help, option, false);
    // The two flags are added to those the panel already has after Init, so Init has to come
    // first.
    panel.SetPanelFlags(static_cast<uint8_t>(panel.GetPanelFlags() | YParameterSwitch::kPanelCollapsible |
                                             YParameterSwitch::kPanelCollapsedDefault));
    panel.SetCollapsed(YParameterSwitch::kCollapsed);
    SetUpdateTrigger(panel, update);
}

void InitSwitch(YParameterBool& parameter, YAudioPlugin& owner, const char* key, const char* name, const char* help,
                int32_t number)
{
    parameter.Init(&owner, YString(name), YString(key), Help(name, help), false, 0, 0);
    parameter.SetNumber(number);
    SetUpdateTrigger(parameter, false);
}

void InitChoice(YParameterChoice& parameter, YAudioPlugin& owner, const char* key, const char* name,
                const YString& help)
{
    parameter.Init(&owner, YString(name), YString(key), help, 0);
    SetUpdateTrigger(parameter, false);
}

} // namespace

YInputStageModule::YInputStageModule(const YPluginCreationRecord& record)
    : YAudioPlugin(record), m_dcAttenuation(YValueReference<int32_t>(0), kAttenuationItems, 6),
      m_base(YValueReference<int32_t>(0), kBaseItems, 3), m_coderMode(YValueReference<int32_t>(0), kCoderItems, 6)
{
    SetName(YString::FromLiteral("Utility"), YString::FromLiteral("Tools"));
    m_config.multiParameterCount = 0;
    m_config.sectionSwitches &= static_cast<uint8_t>(~YPluginConfiguration::kCreateLinkSection);
    m_config.hostListFlags2 &= static_cast<uint8_t>(~YPluginConfiguration::kOversamplingHostParameters);
    // This table serves parsing only, so its values stay at 0. Evaluation uses the tables in
    // m_variables, which SetupChannels fills with the same names in the same order.
    for (const char* name : kVariableNames)
        m_parseTable.AddVariable(YString(name), 0.0);
}

YInputStageModule::~YInputStageModule() = default;

YAudioPlugin* YInputStageModule::Create(const YPluginCreationRecord& record)
{
    auto* module = new YInputStageModule(record);
    module->m_kindFlags |= kKindModule;
    return module;
}

void YInputStageModule::DefineParameters()
{
    YAudioPlugin::DefineParameters();
    const char* decibels = YValueDouble::kDecibelFormat;

    m_basic.InitMarker(this, YString("Basic"), YString("Basic"),
                       Help("Basic panel", "holds the levels, the panoramas, inversion, swap and silencing."), false);
    SetUpdateTrigger(m_basic, false);
    InitDouble(m_volume, *this, "Volume", "Volume", Help("Volume", "controls the input level."), 0.0, 1.0, 1.0, nullptr,
               false);
    InitDouble(m_gain, *this, "Gain", "Gain", Help("Gain", "is the input gain."), -24.0, 24.0, 0.0, decibels, false);
    m_gain.SetShortName(YString::FromLiteral("Input"));
    m_gain.SetFlag(YParameterBase::kShortName, true);
    InitDouble(m_panorama, *this, "panorama", "Panorama", Help("Panorama", "is the input panorama."), -1.0, 1.0, 0.0,
               nullptr, false);
    m_panorama.SetEditorColor(kPanoramaColor);
    InitDouble(m_panoramaLaw, *this, "panlaw2", "Panorama law", SharedHelp("P_PanLaw"), -12.0, 12.0, 6.0, decibels,
               false);
    m_panoramaLaw.SetNumber(800);
    m_panoramaLaw.SetEditorColor(kPanoramaColor);
    InitDouble(m_panoramaLeft, *this, "panoramaleft", "Panorama left",
               Help("Panorama left", "places the left input channel in the stereo field."), -1.0, 1.0, -1.0, nullptr,
               false);
    m_panoramaLeft.SetNumber(62);
    m_panoramaLeft.SetEditorColor(kPanoramaColor);
    InitDouble(m_panoramaRight, *this, "panoramaright", "Panorama right",
               Help("Panorama right", "places the right input channel in the stereo field."), -1.0, 1.0, 1.0, nullptr,
               false);
    m_panoramaRight.SetNumber(62);
    m_panoramaRight.SetEditorColor(kPanoramaColor);
    InitDouble(m_volumeLeft, *this, "VolumeLeft", "Volume left", Help("Volume left", "is the level of the left channel."),
               0.0, 2.0, 1.0, nullptr, false);
    m_volumeLeft.SetNumber(90700);
    InitDouble(m_volumeRight, *this, "VolumeRight", "Volume right",
               Help("Volume right", "is the level of the right channel."), 0.0, 2.0, 1.0, nullptr, false);
    m_volumeRight.SetNumber(90700);
    InitSwitch(m_invertLeft, *this, "InvertLeft", "Invert left channel",
               "inverts the polarity of the left channel; it is not meant as a stereo widener.", 0);
    InitSwitch(m_invertRight, *this, "InvertRight", "Invert right channel",
               "inverts the polarity of the right channel; it is not meant as a stereo widener.", 0);
    InitSwitch(m_swap, *this, "SwapLeftRight", "Swap left and right", "exchanges the left and right channels.", 0);
    InitSwitch(m_silencePlaybackOn, *this, "SilencePlaybackOn", "Silence when playback is ON",
               "silences the output while the host's playback runs.", 81000);
    InitSwitch(m_silencePlaybackOff, *this, "SilencePlaybackOff", "Silence when playback is OFF",
               "silences the output while the host's playback is stopped.", 81000);
    InitSwitch(m_silenceOnline, *this, "SilenceOnline", "Silence when REALTIME",
               "silences the output while the host plays in real time.", 150000);
    InitSwitch(m_silenceOffline, *this, "SilenceOffline", "Silence when OFFLINE",
               "silences the output while the host renders offline.", 150000);

    InitPanel(m_dcBlocker, *this, "DCBlocker", "DC blocker", Help("DC blocker", "removes the DC offset of the signal."),
              false, false);
    InitDouble(m_dcQuality, *this, "DCBlockerQuality", "Quality",
               Help("Quality", "higher quality lowers the cut-off frequency and lengthens the filter's tail."), 0.0, 1.0,
               0.5, nullptr, false);
    InitChoice(m_dcAttenuation, *this, "DCBlockerAttenuation", "Attenuation",
               Help("Attenuation", "is the slope below the cut-off; higher attenuation also costs more CPU."));

    InitPanel(m_delay, *this, "DelayEnabled", "Delay", Help("Delay panel", "delays the signal."), true, false);
    m_delaySamples.SetNames(this, YString("Samples"), YString("DelaySamples"),
                            Help("Samples", "is the delay in samples, added to the milliseconds."));
    SetUpdateTrigger(m_delaySamples, false);
    // The value counts in seconds, as DelayLength multiplies it by the rate. The upper end of 10.0
    // also limits the buffers through DelayRoom: 480000 samples at 48000 Hz, before the samples
    // parameter's own maximum is added and kMaxDelaySamples caps the sum.
    InitDouble(m_delayTime, *this, "DelayMilliseconds", "Milliseconds",
               Help("Milliseconds", "is the delay in milliseconds, added to the samples."), 0.0, 10.0, 0.0, nullptr,
               false);
    InitSwitch(m_reportLatency, *this, "DelayReportLatency", "Report as latency",
               "performs no delay and reports the delay to the host as latency instead.", 110000);
    // These four decide both the latency reported and the delay performed, so a change of one of
    // them has to reach both listeners.
    for (YParameter* parameter : {static_cast<YParameter*>(&m_delay), static_cast<YParameter*>(&m_delaySamples),
                                  static_cast<YParameter*>(&m_delayTime), static_cast<YParameter*>(&m_reportLatency)})
    {
        parameter->ChangedEvent().AddListener(this, &YInputStageModule::OnLatencyParameterChanged);
        parameter->ChangedEvent().AddListener(this, &YInputStageModule::OnDelayParameterChanged);
    }

    // The last argument is true for the RMS, envelope and expression panels, because
    // UpdateParameters derives coefficients and flags from them. The math amounts pass false:
    // ProcessMath reads them itself in every block.
    InitPanel(m_rms, *this, "RMSEnabled", "RMS", Help("RMS panel", "replaces the signal by its RMS level."), false, true);
    InitDouble(m_rmsLength, *this, "RMSLength", "Length", Help("Length", "is the RMS window length."), 0.0, 1.0, 0.01,
               nullptr, true);
    InitDouble(m_rmsHold, *this, "RMSHold", "Hold", SharedHelp("D_PeakHold"), 0.0, 1.0, 0.0, nullptr, true);

    InitPanel(m_envelope, *this, "EnvelopeEnabled", "Envelope",
              Help("Envelope panel", "replaces the signal by its envelope."), true, true);
    InitDouble(m_attack, *this, "Attack", "Attack", SharedHelp("D_Attack"), 0.0, 1.0, 0.01, nullptr, true);
    InitDouble(m_release, *this, "Release", "Release", SharedHelp("D_Release"), 0.0, 1.0, 0.1, nullptr, true);

    InitPanel(m_math, *this, "MathEnabled", "Math", Help("Math panel", "adds an offset and mixes exponential and logarithm."),
              false, false);
    InitDouble(m_add, *this, "Add", "Add", Help("Add", "adds a constant (DC) offset."), -1.0, 1.0, 0.0, "{0.2}", false);
    InitDouble(m_exp, *this, "Exp", "Exp", Help("Exp", "mixes y = x ^ base with the input sample."), 0.0, 1.0, 0.0,
               nullptr, false);
    InitDouble(m_log, *this, "Log", "Log",
               Help("Log", "mixes y = log_base(x) with the input sample; its input is limited at 1E-20."), 0.0, 1.0,
               0.0, nullptr, false);
    // One index serves both curves, so Exp and Log cannot use different bases at the same time.
    InitChoice(m_base, *this, "Base", "Base", Help("Base", "is the base of Exp and Log."));

    InitPanel(m_expression, *this, "ExpressionEnabled", "Expression",
              Help("Expression panel", "computes every sample by an expression."), true, true);
    YString expressionHelp = Help("Expression",
                                  "is computed for every sample, its output limited to -1 ... +1; its variables are x, "
                                  "x1 to x4 (earlier inputs), y1 to y4 (earlier results), p1, p2, sr and n. ");
    expressionHelp.Append(SharedHelp("F_Expressions"));
    expressionHelp.Append(YString::FromLiteral(
        " Examples: 0.3*x + 0.2*x1 - 0.3*x2 - 0.1*y1 + 0.4*y2 is a recursive filter; sin(1000 * 2 * pi * n / sr) "
        "is a 1000 Hz sine."));
    // The text "x" hands each sample back, limited to -1 ... +1 by ProcessExpression.
    m_expressionText.Init(this, YString("Expression"), YString("Expression"), expressionHelp, YString("x"));
    SetUpdateTrigger(m_expressionText, true);
    m_expressionText.ChangedEvent().AddListener(this, &YInputStageModule::OnExpressionTextChanged);
    InitDouble(m_parameter1, *this, "Param1", "Parameter 1", Help("Parameter 1", "is the expression's variable p1."), 0.0,
               1.0, 0.0, nullptr, false);
    InitDouble(m_parameter2, *this, "Param2", "Parameter 2", Help("Parameter 2", "is the expression's variable p2."), 0.0,
               1.0, 0.0, nullptr, false);

    InitPanel(m_coder, *this, "Coder", "Coder", Help("Coder panel", "codes left and right into mid and side and back."),
              false, false);
    InitChoice(m_coderMode, *this, "CoderMode", "Mode", Help("Mode", "is the coding of the two channels."));
    // Has to follow the Init calls of the switches it lists, the last of which is m_coder, because
    // it copies their present values.
    BindStageSwitches();

    // The listener was added only after the text's Init, so the initial text is published here by
    // hand. Without this call the expression stage would have no tree until the text is edited.
    m_parsed.Publish(m_expressionText.GetText(), m_parseTable);
}

// Gathers the values of the listed switches in one array, m_stageSwitches. The RMS and envelope
// switches are not among them; UpdateParameters keeps m_rmsActive and m_envelopeActive for those
// two.
void YInputStageModule::BindStageSwitches() noexcept
{
    YValueReference<uint8_t>* const switches[] = {
        &m_silencePlaybackOn.Reference(), &m_silencePlaybackOff.Reference(), &m_silenceOnline.Reference(),
        &m_silenceOffline.Reference(),    &m_delay.Reference(),              &m_dcBlocker.Reference(),
        &m_invertLeft.Reference(),        &m_invertRight.Reference(),        &m_swap.Reference(),
        &m_math.Reference(),              &m_expression.Reference(),         &m_coder.Reference()};
    // The array may be longer than the list but not shorter, or the loop would write past its end.
    static_assert(std::size(switches) <= std::tuple_size_v<decltype(m_stageSwitches)>);
    for (std::size_t i = 0; i < std::size(switches); ++i)
    {
        // The value is copied before the reference is bound to the slot; in the other order the
        // switch would take on whatever the slot held.
        m_stageSwitches[i] = switches[i]->Get();
        switches[i]->Bind(&m_stageSwitches[i]);
    }
}

void YInputStageModule::OnExpressionTextChanged(const YParameterEventArgs&)
{
    // The result can be ignored: a text that does not parse is published as a null tree, and
    // UpdateParameters then turns the expression stage off, so the samples pass unchanged.
    m_parsed.Publish(m_expressionText.GetText(), m_parseTable);
}

void YInputStageModule::OnDelayParameterChanged(const YParameterEventArgs&)
{
    // A delay that fits needs no set-up, since the room is larger than the delay it was made for:
    // with room for 15000 samples, a change from 10000 to 14000 passes and one to 16000 asks for a
    // set-up.
    if (WantedDelay() > m_delayRoom.load(std::memory_order_relaxed))
        RequestDeferredSetup();
}

// Gives the samples to reserve per delay line. The rate is an argument because PrepareSetupAside
// asks for a coming rate, SetupChannels for the one in force.
int32_t YInputStageModule::DelayRoom(double rate, int32_t wanted) const noexcept
{
    // The ranges' ends are fixed once the parameters are defined.
    const int32_t longest = static_cast<int32_t>(
        std::min<double>(kMaxDelaySamples, std::ceil(std::max(rate, 0.0) * m_delayTime.Value().GetMax()) +
                                               m_delaySamples.Value().GetMax()));
    // The least room worth reserving, whatever the delay; it keeps short delays from each needing
    // a size of their own.
    const int32_t standing = static_cast<int32_t>(std::ceil(std::max(rate, 0.0) * kStandingDelayRoomSeconds));
    // Half the wanted delay is added as headroom: 10000 samples ask for 15000, unless the standing
    // room is larger or the longest possible delay is smaller. Both bounds are at least 1, so a
    // rate of 0 still gives a valid clamp and a line with some room.
    return std::clamp(std::max(standing, wanted + wanted / 2), 1, std::max(longest, 1));
}

// Does the allocating part of SetupChannels in advance, with the channel count and rate of the
// set-up to come. It changes none of the module's own lines; the finished set is only offered.
void YInputStageModule::PrepareSetupAside(const SetupAhead& ahead)
{
    // The delay asked for is the blocks' to read: the lines are reserved for a delay within the
    // standing room, the room of the delays a set-up most often meets.
    DelayLinesAside prepared;
    // With 0 wanted this is the standing room. SetupChannels arrives at the same number as long as
    // one and a half times its wanted delay stays within that room, and can then use these lines.
    prepared.room = DelayRoom(ahead.rate, 0);
    // At least one line, matching the channel count SetupChannels works with; otherwise its size
    // test would refuse the set.
    prepared.lines.resize(static_cast<std::size_t>(std::max(ahead.channels, 1)));
    for (std::unique_ptr<YDelayLine>& line : prepared.lines)
    {
        line = std::make_unique<YDelayLine>();
        line->Reserve(prepared.room);
    }
    m_linesAside.Offer(std::move(prepared));
}

void YInputStageModule::ReleaseSetupAside()
{
    // After a successful swap the offer holds the module's former lines, so this is where their
    // memory goes.
    m_linesAside.Release();
}

// Starts the module over for the current channel count and rate: delay lines, filter and detector
// states and expression variables lose their history. It may allocate.
void YInputStageModule::SetupChannels()
{
    YAudioPlugin::SetupChannels();
    // With no active channel there is still one set of states, so code that reads the first delay
    // line finds one. StateChannels keeps the block loops at 0 channels in that case.
    const int32_t channels = std::max(m_activeChannelCount, 1);
    const double rate = m_processingRate;

    // Room for the delay in force, not for the longest the parameters allow (seconds of audio per
    // channel): a longer one grows the room at the timer's next set-up.
    const int32_t room = DelayRoom(rate, WantedDelay());
    // OnDelayParameterChanged compares against this value, so it has to be the room the lines
    // below really get.
    m_delayRoom.store(room, std::memory_order_relaxed);
    // Lines made and reserved for this room apart from the blocks come in one swap; those given
    // up are freed after the locks.
    const bool taken = m_linesAside.Take([&](DelayLinesAside& aside) {
        // The rate, the channel count or the wanted delay may differ from what the set was
        // prepared for. A set that does not fit exactly is refused, and the lines are then built
        // in place.
        if (aside.room != room || aside.lines.size() != static_cast<std::size_t>(channels))
            return false;
        // A swap instead of a move, so the old lines end up in the offer and are not freed at this
        // point.
        std::swap(m_delayLines, aside.lines);
        return true;
    });
    if (!taken)
    {
        // Line objects of channels that remain are used again; only the missing ones are created.
        m_delayLines.resize(static_cast<std::size_t>(channels));
        for (std::unique_ptr<YDelayLine>& line : m_delayLines)
        {
            if (!line)
                line = std::make_unique<YDelayLine>();
            // The old memory goes before the new is reserved, so a line does not hold both at
            // once.
            line->Free();
            line->Reserve(room);
        }
    }
    // assign rather than resize: resize would leave the old states in the channels that remain.
    m_dcStates.assign(static_cast<std::size_t>(channels), DCBlockerState{});
    m_rmsStates.assign(static_cast<std::size_t>(channels), 0.0);
    m_envelopeStates.assign(static_cast<std::size_t>(channels), 0.0);
    // Each channel's variables start over at 0 with the rate; the tables of the channels kept
    // keep their names.
    m_variables.resize(static_cast<std::size_t>(channels));
    for (std::unique_ptr<YExpression>& table : m_variables)
    {
        if (!table)
        {
            table = std::make_unique<YExpression>();
            for (const char* name : kVariableNames)
                table->AddVariable(YString(name), 0.0);
        }
        // This clears the sample counter and the x and y history along with the rest, so an
        // expression in n starts again from n = 0.
        for (int32_t i = 0; i < kVariableCount; ++i)
            table->GetEntry(i).m_value = 0.0;
        // Has to come after the loop, which sets this entry to 0 as well; an expression dividing
        // by sr would otherwise divide by zero.
        table->GetEntry(kSR).m_value = rate;
    }
}

// Coefficients are computed only for a stage that is on. That is enough because the stage switches
// are update triggers themselves: turning one on leads back here.
void YInputStageModule::UpdateParameters()
{
    const double rate = m_processingRate;
    m_rmsActive = m_rms.IsOn();
    if (m_rmsActive)
    {
        m_rmsCoefficient = Coefficient(m_rmsLength.GetApplied(), rate);
        // The two weights add up to 1, so a steady input keeps its level: at 0.5 the mean square
        // settles at 0.25, and its root is 0.5 again.
        m_rmsComplement = 1.0 - m_rmsCoefficient;
        // A hold time of 0 gives 0, and the held value in ProcessRMS is then 0 too, so the mean
        // alone decides. A longer hold sets a limit to how fast the level may fall.
        m_rmsHoldCoefficient = Coefficient(m_rmsHold.GetApplied(), rate);
    }
    m_envelopeActive = m_envelope.IsOn();
    if (m_envelopeActive)
    {
        // At attack 0 the coefficient is 0 and the envelope jumps to a higher level within one
        // sample.
        m_attackCoefficient = Coefficient(m_attack.GetApplied(), rate);
        m_releaseCoefficient = Coefficient(m_release.GetApplied(), rate);
    }
    // Comes before the flag below, which tests the tree in use; the other way round, a new text
    // would be judged by the tree it replaces.
    m_parsed.Update();
    m_expressionActive.store(m_expression.IsOn() && m_parsed.Current() != nullptr, std::memory_order_relaxed);
}

// The delay the lines must be able to hold. It is 0 while the delay is reported as latency, since
// nothing is delayed then.
int32_t YInputStageModule::WantedDelay() const noexcept
{
    if (!m_delay.IsOn() || m_reportLatency.IsOn())
        return 0;
    // The applied delay time may still be on its way to the value set (a ramp): room for either.
    const double target = std::rint(m_processingRate * m_delayTime.Value().Get()) + m_delaySamples.Value().Get();
    // Example at 48000 Hz with 0 extra samples: applied 0.002 s and set 0.01 s are 96 and 480
    // samples, so 480 is returned. On the way back down the applied value is the larger one, and
    // the room stays until the ramp ends.
    return std::max(DelayLength(), static_cast<int32_t>(std::clamp<double>(target, 0.0, kMaxDelaySamples)));
}

// The delay at the applied time, in whole samples: 0.005 s at 48000 Hz is 240, and 10 extra
// samples make 250.
int32_t YInputStageModule::DelayLength() const noexcept
{
    const double samples = std::rint(m_processingRate * m_delayTime.GetApplied()) + m_delaySamples.Value().Get();
    // Clamped while still a double, because converting a value beyond the int32_t range would be
    // undefined. A negative sum becomes 0.
    return static_cast<int32_t>(std::clamp<double>(samples, 0.0, kMaxDelaySamples));
}

// The counterpart of WantedDelay: with the delay on, the same length is either performed there or
// reported here, not both.
int32_t YInputStageModule::GetLatency()
{
    return m_delay.IsOn() && m_reportLatency.IsOn() ? DelayLength() : 0;
}

int32_t YInputStageModule::GetTailLength()
{
    // An expression can feed its earlier results back through y1 to y4, so no length can be given
    // for its tail; -1 stands for that.
    if (IsExpressionActive())
        return -1;
    const double rate = m_processingRate;
    int64_t tail = 0;
    // The first line speaks for all, as they share one room. Before the first set-up there is
    // none, hence the test.
    if (m_delay.IsOn() && !m_delayLines.empty())
        tail += m_delayLines[0]->Length();
    if (m_dcBlocker.IsOn())
        tail += 1024;
    // Four times the time constants, after which a one-pole decay is down to e^-4, about 2 %. A
    // length of 0.01 s with no hold adds 1920 samples at 48000 Hz.
    if (m_rms.IsOn())
        tail += static_cast<int64_t>((m_rmsLength.GetApplied() + m_rmsHold.GetApplied()) * 4.0 * rate);
    // The same rule: attack 0.01 s and release 0.1 s add 21120 samples at 48000 Hz.
    if (m_envelopeActive)
        tail += static_cast<int64_t>(4.0 * rate * (m_attack.GetApplied() + m_release.GetApplied()));
    // The parts are summed in 64 bits and cut to the largest int32_t, so a long sum cannot wrap to
    // a negative number and pass for the -1 above.
    return static_cast<int32_t>(std::min<int64_t>(tail, 2147483647));
}

int32_t YInputStageModule::GetDecayLength(int32_t)
{
    const int32_t tail = GetTailLength();
    // Turns the -1 of an active expression into 0. The caller is not misled into sleep by that, as
    // long as it asks IsDecayed too, which answers false while the expression is on.
    return tail > 0 ? tail : 0;
}

// False while the module can produce output from silence. An expression may be a generator, and
// the envelope's input floor of 1e-15 leaves an output of about 3e-8. In the math stage an Exp
// amount of 0.5 alone turns silence into a constant 0.5, because b^0 is 1.
bool YInputStageModule::IsDecayed()
{
    // The switches rather than the derived flags: a sleeping module has not derived them yet.
    if (m_expression.IsOn() || m_envelope.IsOn())
        return false;
    // On silence the math stage gives add + exp x b^0 + log x log_b(1e-20), mixed in.
    return !(m_math.IsOn() && (std::fabs(m_add.GetApplied()) >= 1e-10 || m_exp.GetApplied() >= 1e-10 ||
                               m_log.GetApplied() >= 1e-10));
}

// The channels that have both audio and state. m_variables stands for all the per-channel vectors,
// which SetupChannels gives the same size; before the first set-up it is empty and the result is
// 0. Block loops that index those states need this bound, whereas ProcessMath keeps no state and
// uses the active count.
int32_t YInputStageModule::StateChannels() const noexcept
{
    return std::min(m_activeChannelCount, static_cast<int32_t>(m_variables.size()));
}
