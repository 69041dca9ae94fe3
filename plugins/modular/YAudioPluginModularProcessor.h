#pragma once

#include "midi/processor/YMIDIFilter.h"
#include "parameters/classes/YParameterInt.h"
#include "plugins/modular/YAudioPluginModular.h"
#include "plugins/modular/YModuleStateSnapshot.h"
#include "runtime/xml/YXMLNode.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

struct YStoreContext;
struct YTransportInfo;

/// One cell of the modular plug-in's grid: the holder of one effect module, with the settings
/// that say which columns the module reads and writes, its send, its mute, its banks of stored
/// settings and the MIDI hook that filters and converts the MIDI reaching the module.
class YAudioPluginModular::Processor : public YChildPlugin
{
public:
    /// Creates the module of the type under the instance name; the owner appends the processor
    /// to its child list once it is built. Construction failures pass their exception on.
    Processor(YAudioPluginModular& owner, const YModuleTypeEntry& type, const YString& name);
    ~Processor() override;

    void SetupPlugin() override;
    /// The meters (as the holder does), then always "Enabled" and "Bank".
    void RegisterParameters(YAudioPlugin& target, const YString& prefix) override;
    /// Also false while "Enabled" is off.
    bool IsActive() override { return YChildPlugin::IsActive() && m_enabled.IsOn(); }
    /// The holder's form, then the owner's display refresh.
    void OnPluginChanged() override;

    /// Derives the input and output masks and the output columns from the settings and the
    /// processor's own column. Counts and columns from the settings are held to the grid.
    void ResolveChannels(int32_t column);
    /// The module's bus counts for a route of inputs and outputs columns. Under the locks, or at
    /// a block's start as a plan comes into force; never allocates.
    void ApplyBusCounts(int32_t inputs, int32_t outputs) noexcept;
    /// The column input i reads for a processor in the column: its own when the setting names
    /// none (or a column outside the grid); a two-input type's second input follows the first.
    int32_t InputColumn(int32_t input, int32_t column) const noexcept;

    /// The Bank range follows the bank count (0..1 for one or two banks), the current bank is
    /// held to the count, and bank nodes are added up to it (surplus dropped when asked).
    void UpdateBanks(bool dropSurplus);
    /// Loads the child's settings from the current bank, then re-applies the macro controls the
    /// bank names.
    void LoadBank();
    /// Saves or loads every key of the processor in its "Plugin" element: names, switches, banks,
    /// inputs and outputs, send, MIDI filter, trigger or acceptance keys (by the owner's nested
    /// mode) and the child's own settings. Absent keys take their defaults; only "BankCount"
    /// (1..64) and, through the bank update, "CurrentBank" are held to a range. Failures of the
    /// child's store pass on. Main thread.
    void Store(const YStoreContext& context);
    /// Whether a note may reach this processor's module: channel, note range, sustain state,
    /// velocity range and bypass.
    bool AcceptsNote(const YMIDINoteEvent& note);

    /// The MIDI hook: the child's MIDI input asks it before an event reaches the module.
    /// Audio thread; never allocates, never waits.
    class MIDIHook final : public YMIDIFilter
    {
    public:
        explicit MIDIHook(Processor& processor) noexcept : m_processor(processor) {}
        /// Drawn away by the probability; note-ons remembered; with "note-off triggers" a
        /// note-off plays a short note instead.
        bool AcceptNote(const YMIDINoteEvent& event) override;
        /// The trigger controller going on or off may play a note; the event always passes.
        bool AcceptController(int32_t offset, double position, int8_t channel, int8_t controller, double value) override;
        /// Pressing or releasing the sustain pedal may play a note; the event always passes.
        bool AcceptSustain(int32_t offset, double position, int8_t channel, bool down, double value) override;
        bool AcceptSostenuto(int32_t, double, int8_t, bool, double) override { return true; }
        bool AcceptMonoMode(int32_t, double, int8_t) override { return true; }
        bool AcceptAftertouch(const YMIDINoteEvent&) override { return true; }
        bool AcceptProgramChange(int32_t, double, int8_t, uint8_t) override { return true; }
        bool AcceptVolume(int32_t, double, int8_t, double) override { return true; }
        bool AcceptPan(int32_t, double, int8_t, double) override { return true; }
        bool AcceptPitchBend(int32_t, double, int8_t, double) override { return true; }

    private:
        void Trigger(int32_t offset, double position, int8_t channel, bool on);
        Processor& m_processor;
    };

    MIDIHook m_midiHook{*this};
    YAudioPluginModular* m_modular = nullptr;
    int32_t m_latency = 0;
    uint8_t m_sustainState = 0;
    uint8_t m_controllerState = 0;
    const YModuleTypeEntry* m_type = nullptr;
    int32_t m_inputCount = 1;
    int32_t m_routedInputCount = 1;
    std::vector<int32_t> m_inputIndex;
    std::vector<uint8_t> m_inputSteal;
    uint64_t m_maskIn = 0;
    int32_t m_outputCount = 1;
    int32_t m_routedOutputCount = 1;
    std::vector<int32_t> m_outputIndex;
    int32_t m_feedbackChannel = -1;
    double m_feedbackGain = 1.0;
    uint64_t m_maskInSteal = 0;
    uint64_t m_maskOut = 0;
    uint8_t m_active = 0;
    uint8_t m_mute = 0;
    uint8_t m_dwb = 0;
    uint8_t m_enableMIDIInput = 0;
    int32_t m_midiChannel = 0;
    int32_t m_noteMin = 0;
    int32_t m_noteMax = 127;
    uint8_t m_tNoteOn = 1;
    uint8_t m_tNoteOff = 0;
    uint8_t m_triggerSustainOn = 0;
    uint8_t m_triggerSustainOff = 0;
    uint8_t m_tCCOn = 0;
    uint8_t m_tCCOff = 0;
    uint8_t m_tVOOverride = 0;
    int32_t m_tVOBy = 0;
    int32_t m_tCC = 66;
    double m_tProbability = 1.0;
    double m_tVOIncPerSec = -0.1;
    uint8_t m_acceptSustainOn = 1;
    uint8_t m_acceptSustainOff = 1;
    int32_t m_tVelocityOn = 0;
    int32_t m_tVelocityMax = 127;
    YString m_notes;
    int32_t m_bankCount = 1;
    int32_t m_currentBank = 1;
    YParameterInt m_bank;
    std::vector<std::unique_ptr<YXMLNode>> m_banks;
    YString m_bankUpdateMP;
    int32_t m_bankUpdateLevel = 0;
    /// The bank a block selected, loaded on the next idle tick; -1 for none.
    std::atomic<int32_t> m_pendingBank{-1};
    /// Built outside the grid (a chain loaded aside): its "Enabled" switch routes nothing yet.
    bool m_aside = false;

    /// Whether the module rests for a block of frames frames: its latest block passed its input
    /// on unchanged with nothing of its own or of the processor's to do (no mute or send), and
    /// nothing counted at the module was written since (GetValueWrites), nor did a change mark it
    /// changed. Audio thread.
    bool Rests(int32_t frames) const noexcept
    {
        return frames <= m_restFrames && m_plugin->GetValueWrites() == m_restWrites && !m_plugin->AreParametersChanged();
    }

private:
    friend class YAudioPluginModular;

    void OnEnabledChanged(const YParameterEventArgs&);
    void OnBankChanged(const YParameterEventArgs&);
    /// Runs the processor's entry for one block. On the road of a pair (Pair: the entry passesBack,
    /// or the one before it passed its input on), returned: the entry passed its input on in place
    /// of its output, so the next one is to run with its tables swapped (swappedTables: it reads
    /// its output table, which holds that input, and writes its input table). Audio thread; never
    /// allocates, never waits.
    template <bool Pair>
    bool Process(RouteBuffers& entry, float** inputs, int32_t frames, int32_t channels, int32_t stride,
                 bool swappedTables, bool metersOn);
    /// The entry's channel tables pointed at the buffers the host handed this block, where the
    /// routing names host channels, for any layout.
    void FollowHostChannels(RouteBuffers& entry, float** inputs, float** outputs, int32_t channels,
                            int32_t stride) noexcept;
    /// Silences the outputs of an entry whose module failed or is muted.
    void Silence(RouteBuffers& entry, int32_t frames, int32_t channels);
    /// Copies what an entry run with its tables swapped wrote into its input table to its output
    /// table, where the next entries read it.
    void CopyBack(RouteBuffers& entry, int32_t frames, int32_t channels);
    /// The peak of the input side's meters, taken before the module runs; negative when the table
    /// has no channel.
    static float InputPeak(float* const* table, int32_t frames, int32_t channels) noexcept;
    /// The meters of both sides after the module ran, in one call, with the meters on: the input
    /// side from its peak (negative: not metered), the output side from the table's peak (known:
    /// the module's clamp peak over the table it was handed, taken where it spans these channels
    /// and frames; else measured now), left for the next entry's input side (the plug-in's
    /// m_lastPeak) when asked to.
    void UpdateMeters(float inputPeak, float** outputs, int32_t frames, int32_t channels,
                      const YChannelPeak* known = nullptr, bool leave = false);
    /// UpdateMeters' output side alone.
    void UpdateOutputMeter(float** outputs, int32_t frames, int32_t channels, const YChannelPeak* known, bool leave);
    /// Its measure without the gathering: false (peak untouched) for a table without channels
    /// (held: the table is known to have them, one of the entry's own pair).
    bool MeasureOutput(float** outputs, int32_t frames, int32_t channels, const YChannelPeak* known, bool leave,
                       float& peak, bool held = false);
    /// The sides whose meters are read now (kInputMetersRead, kOutputMetersRead): both while the
    /// editor shows them, else those something else reads.
    uint8_t SeenSides() const noexcept;
    /// Whether the plug-in's meters are on.
    bool MetersOn() const noexcept;
    /// Adds a side's peak to its gathering and sets the side's meters when they are due.
    void GatherMeter(bool input, float peak, int32_t frames);
    /// The same for a side whose meters are known to be read.
    void GatherSide(bool input, float peak, int32_t frames);
    /// The state road's run of the processor's entry against its sub-record, with the channel
    /// tables taken from the entry (and, with buffers, the record's own column buffers); the
    /// entry itself is not changed. Meters, mute and send follow the plug-in's own road; the
    /// caller aligns the row. Results: 0 done, 1 skipped (bypassed with DWB: the input passed
    /// through), 3 not handled. Audio thread; never allocates, never waits for a processing lock.
    int32_t ProcessState(RouteBuffers& entry, double value, YStateSubRecord& sub, float** inputs, float** outputs,
                         int32_t frames, int32_t channels, int32_t stride, std::vector<ColumnSlot>* buffers,
                         bool ownBuffers);
    /// The first output's channels times the send gain into the processor's send channel (a
    /// fresh channel is overwritten, one holding a longer block added to).
    void Send(float* const* outputs, int32_t frames, int32_t channels);
    /// The entry's block while the module rests (Rests): what the module's block would leave, its
    /// input through the output clamp into its output table, or left where it is (returned as
    /// Process returns it) when the input is clamped already; the row aligned. Audio thread;
    /// never allocates, never waits.
    bool PassResting(RouteBuffers& entry, float** inputs, int32_t frames, int32_t channels, int32_t stride,
                     bool swappedTables, bool metersOn) noexcept;

    /// The rest the module's latest block found: the longest block it covers (0: none) and the
    /// count of writes at the module it holds at.
    int32_t m_restFrames = 0;
    uint32_t m_restWrites = 0;
};
