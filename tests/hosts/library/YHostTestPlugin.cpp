// The plug-in of the adapters' test libraries: the product's factory entry replaced by one that
// makes a plug-in whose behaviour the test hosts can observe from outside the library.

#include "midi/controllers/YMIDIController.h"
#include "midi/processor/YMIDINoteEvent.h"
#include "modules/product/YHostInfo.h"
#include "parameters/classes/YParameterChoice.h"
#include "parameters/classes/YParameterDouble.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YAudioPluginInterface.h"

namespace
{

constexpr const char* kShapes[] = {"Soft", "Medium", "Hard"};

/// Has two parameters of its own, "Level" (0 to 1, host parameter 0, stored with the settings)
/// and the choice "Knee Shape Of The Curve" (three items, host parameter 1), and
/// passes its input through, except that the first ten samples of output channel 0 carry the
/// transport the adapter wrote (tempo, position, bar start, sample position, numerator,
/// denominator, loop start and end, playing flag, 1 for a valid record), and that notes make it
/// talk back to the host:
/// - every note on is sent back as a note on one semitone up, at the same offset, followed by
///   a controller 7 with the velocity (MIDI output);
/// - note 100 changes the latency to velocity x 2 samples, which the block's latency check
///   notices after this block (as a module's latency-changing parameter makes it);
/// - note 101 posts the value velocity / 127 of host parameter 0 from the audio thread, as MIDI
///   moves do, for the interface's timer to report with its gesture; note 102
///   ends every open gesture; note 103 sends the bypass state on; note 104 also sends a program
///   change to the velocity;
/// - every controller is sent back as it came; controller 20 also moves host parameter 0 (a
///   controller entry mapped onto it, as a user's MIDI learn makes one), which the interface's
///   timer reports with its gesture.
class YHostTestPlugin : public YAudioPlugin
{
public:
    static constexpr int32_t kMappedController = 20;

    explicit YHostTestPlugin(const YPluginCreationRecord& record) : YAudioPlugin(record)
    {
        // Hosts that declare MIDI nodes by these bits give the plug-in both directions.
        m_config.featureFlags1 |= YPluginConfiguration::kReceivesMIDI | YPluginConfiguration::kHasArpeggiator;
        m_level.Init(this, YString("Level"), YString(), YString());
        m_shape.Init(this, YString("Knee Shape Of The Curve"), YString("Shape"), YString(), 0);
    }

    void Initialize() override
    {
        YAudioPlugin::Initialize();
        if (m_midiControllers.empty())
        {
            // Made after the host list is built, so that the entry adds no host parameter.
            m_config.controllerCount = 1;
            CreateMIDISections();
        }
        m_controllersEnabled = true;
        YMIDIController& entry = *m_midiControllers[0];
        entry.m_enabled.Reference().Set(1);
        entry.m_controller.Value().Reference().Set(kMappedController);
        entry.m_targetIndex = 0;
    }

    int32_t GetLatency() override { return m_latency; }

    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        CopyInputsToOutputs(inputs, outputs, frames);
        if (frames < 10 || !GetInterface())
            return;
        const YTransportInfo& t = GetInterface()->GetTransport();
        const double values[10] = {t.tempo,    t.position,    t.barStart, static_cast<double>(t.samplePosition),
                                   static_cast<double>(t.numerator), static_cast<double>(t.denominator),
                                   t.loopStart, t.loopEnd, (t.flags & YTransportInfo::kPlaying) ? 1.0 : 0.0, 1.0};
        for (int32_t i = 0; i < 10; ++i)
            outputs[0][i] = static_cast<float>(values[i]);
    }

    void ProcessNote(YMIDINoteEvent& event) override
    {
        YAudioPlugin::ProcessNote(event);
        YAudioPluginInterface* host = GetInterface();
        if (!host || event.kind != YMIDINoteEvent::kNoteOn)
            return;
        const int32_t note = event.note;
        const int32_t velocity = static_cast<int32_t>(event.value * 127.0 + 0.5);
        if (note == 100)
        {
            m_latency = velocity * 2;
            m_latencyCountdown = 0;
        }
        else if (note == 101)
            PostChangeToReport(0, velocity / 127.0);
        else if (note == 102)
            host->ClearPendingTouches();
        else if (note == 103)
            host->SendBypassAutomation(true);
        else if (note == 104)
        {
            const uint8_t program[4] = {static_cast<uint8_t>(0xC0 | event.channel), static_cast<uint8_t>(velocity), 0, 0};
            host->GenerateMIDIEvent(event.offset + m_subBlockOffset, program);
        }
        const uint8_t on[4] = {static_cast<uint8_t>(0x90 | event.channel), static_cast<uint8_t>(note + 1),
                               static_cast<uint8_t>(velocity), 0};
        const uint8_t controller[4] = {static_cast<uint8_t>(0xB0 | event.channel), 7,
                                       static_cast<uint8_t>(velocity), 0};
        host->GenerateMIDIEvent(event.offset + m_subBlockOffset, on);
        host->GenerateMIDIEvent(event.offset + m_subBlockOffset, controller);
    }

    /// Controllers are sent back as they came.
    bool ProcessMIDIController(int32_t offset, double position, int8_t channel, int8_t controller,
                               double value) override
    {
        const bool handled = YAudioPlugin::ProcessMIDIController(offset, position, channel, controller, value);
        if (YAudioPluginInterface* host = GetInterface())
        {
            const uint8_t message[4] = {static_cast<uint8_t>(0xB0 | channel), static_cast<uint8_t>(controller),
                                        static_cast<uint8_t>(value * 127.0 + 0.5), 0};
            host->GenerateMIDIEvent(offset + m_subBlockOffset, message);
        }
        return handled;
    }

private:
    int32_t m_latency = 0;
    YParameterDouble m_level{YValueReference<double>(0.0), 0.0, 1.0};
    YParameterChoice m_shape{YValueReference<int32_t>(0), kShapes, 3};
};

} // namespace

YAudioPlugin* CreatePlugin(const YHostInfo& info)
{
    YPluginCreationRecord record;
    record.module = info.module;
    record.name = info.name;
    record.secondName = info.category;
    return new YHostTestPlugin(record);
}
