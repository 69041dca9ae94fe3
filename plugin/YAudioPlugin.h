#pragma once

#include "foundation/containers/YFloatArray.h"
#include "foundation/core/YRelaxed.h"
#include "midi/arp/YArp.h"
#include "midi/controllers/YMIDIController.h"
#include "midi/controllers/YMIDINoteController.h"
#include "midi/controllers/YMIDISectionHost.h"
#include "modulation/modulators/YLFO.h"
#include "modulation/modulators/YModulatorPhaseSync.h"
#include "modulation/multiparameters/YMultiParameter.h"
#include "modulation/multiparameters/YMultiParameterScan.h"
#include "parameters/classes/YParameterBool.h"
#include "parameters/classes/YParameterInt.h"
#include "parameters/classes/YParameterSwitch.h"
#include "plugin/YAudioPluginBase.h"
#include "plugin/YPluginConfiguration.h"
#include "plugin/YPluginInterfaceExtras.h"

#include "plugin/engine/YBlockLayout.h"
#include "plugin/engine/YBypassRing.h"
#include "plugin/engine/YChannelPeak.h"
#include "plugin/engine/YSetupAsideSlot.h"
#include "plugin/engine/YSharedPluginSettings.h"
#include "plugin/midi/YProgramChangeQueue.h"
#include "plugin/links/YParamLockSection.h"
#include "plugin/state/YSurroundSettings.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class YAnalyzerSection;
class YAutoGain;
class YDelayLine;
class YModulatedParameter;
class YOversampler;
class YPluginEditor;
struct YOversamplerChannel;
class YSignalGeneratorParameters;
namespace YGainRamp
{
class PowerCache;
}

/// The plug-in object: the base of every plug-in class, of the modular and multiband classes,
/// of every effect module and of the product's own class. Derived classes fill the configuration
/// record in their constructors and override the virtual operations they need; every operation
/// has a working default.
class YAudioPlugin : public YAudioPluginBase, public YMIDISectionHost, public YPluginInterfaceExtras
{
public:
    // Bits of the mode flags.
    static constexpr uint8_t kModeOffline = 0x01;
    static constexpr uint8_t kModeSilenceRestarted = 0x02;

    /// The switches of the processing options, in stored order.
    struct ProcessingOptions
    {
        uint8_t agc = 0;
        uint8_t limiter = 0;
        uint8_t auditionDifference = 0;
        uint8_t smartBypass = 1;
        uint8_t randomizerCompensation = 1;
        uint8_t parallelization = 0;
        uint8_t reserved2 = 0;
        uint8_t enableLatencyReporting = 1;
        uint8_t reserved3 = 1;
        uint8_t sleepOnSilence = 1;
    };

    /// The modulator class under the plug-in's name for it.
    using YLFO = ::YLFO;

    explicit YAudioPlugin(const YPluginCreationRecord& record);
    ~YAudioPlugin() override;

    /// Defines the parameters, creates the sections, builds the host parameter list, sizes the
    /// processing blocks and marks the plug-in initialised. A failure leaves the initialised bit
    /// clear and passes the exception on.
    void Initialize() override;

    /// Resets the arpeggiator and empties the host list; a child leaves its parent's MIDI list.
    void Release() override;

    /// The base parameter definition; every derived class calls it from its own.
    virtual void DefineParameters();
    /// Creates the sections the configuration asks for; nothing for a bare module.
    virtual void CreateSections();
    /// Nothing by default; runs after the sections exist.
    virtual void AfterSectionsCreated() {}
    /// Stops a pending latency re-check (countdown -1).
    virtual void CancelLatencyCheck() { m_latencyCountdown.store(-1, std::memory_order_relaxed); }
    /// Copies the sleep-on-silence permission into the detector switch; when sleeping is no
    /// longer allowed, wakes the plug-in with a fresh two-second hold.
    virtual void ResetSilenceDetection();
    /// Turns the full bypass on or off (the "Bypass" parameter).
    virtual void SetBypass(bool on);
    /// The plug-in's name as a module-list caption, in the second style while bypassed.
    YStatusCaption GetStatusCaption() override;
    /// SetBypass with the opposite of the current "Bypass"; true.
    bool ToggleBypass() override;
    /// The oversampling factor of the current choice: the normal one, or the larger of the
    /// normal and offline choices while rendering offline; choices above 14 give 1024.
    virtual void UpdateOversamplingFactor();
    /// Whether the values a load moved ask for a set-up all the same (a change the load left to the
    /// set-up after it). Host thread, at the end of a load.
    virtual bool LoadNeedsSetup() { return false; }
    /// The factor the oversampling choices give now (the offline one's too while offline).
    int32_t ChosenOversamplingFactor();
    /// The factor in force, as the last set-up wrote it. Any thread.
    int32_t OversamplingFactor() const noexcept
    {
        return std::atomic_ref<int32_t>(const_cast<int32_t&>(m_config.oversamplingFactor)).load(std::memory_order_relaxed);
    }
    /// Raises a channel count to the configuration's minimum.
    virtual int32_t AdjustChannelCount(int32_t count) { return count < m_config.minimumChannelCount ? m_config.minimumChannelCount : count; }
    /// Processing block size = max(1, host maximum), at most 512 from 8 active channels, 256
    /// from 16 and 128 from 32.
    virtual void UpdateMaxBlockSize();
    /// The processing block size YAudioPlugin::UpdateMaxBlockSize gives for the host maximum and
    /// the active channel count.
    static int32_t ProcessingBlockSizeFor(int32_t hostMaxBlockSize, int32_t channels) noexcept;
    /// Per-channel preparation of set-up; resets the arpeggiator by default.
    virtual void SetupChannels() { ResetArpeggiator(); }
    /// Takes the processing lock and then the event lock (both waited) and runs Setup_Locked. A
    /// top plug-in whose audio flows first has what the set-up allocates prepared aside
    /// (PrepareSetupAside), and frees what it gave up once the locks are let go (ReleaseSetupAside).
    virtual void Setup();
    /// What a set-up about to run gives a plug-in: its processing rate, its channels and the
    /// longest host block (a module's, as ConfigureChild hands them over).
    struct SetupAhead
    {
        double rate = 0.0;
        int32_t channels = 0;
        int32_t maxBlockSize = 0;
    };
    /// Before a set-up takes the locks, on the thread about to run it: builds what the set-up for
    /// ahead allocates apart from the blocks, which play on with what they have, for the set-up to
    /// swap in under its locks when it still fits. Reads nothing the blocks write; a module
    /// holds its own event lock only to hand the result over. Default: nothing prepared, the
    /// set-up builds everything under its locks. Never the audio thread.
    virtual void PrepareSetupAside(const SetupAhead& ahead) { (void)ahead; }
    /// After the set-up let go of its locks: frees what it gave up in the swap, or what was
    /// prepared and did not fit. Never the audio thread.
    virtual void ReleaseSetupAside() {}
    /// Before a set-up, apart from the blocks, like PrepareSetupAside: silent bypass rings as many
    /// as the last set-up made, with the room ApplyLatencyBuffers makes at rate (the plug-in's own)
    /// for the last set-up's latency held in seconds, which it takes in one swap when count and
    /// room are those it makes. Never the audio thread.
    void PrepareLatencyBuffersAside(double rate);
    /// Frees the rings the set-up gave up, or those it did not take. Never the audio thread.
    void ReleaseLatencyBuffersAside();
    /// The panic command: under the processing and event locks (waited) the set-up runs again,
    /// which starts every delay and state over from silence, the latency is measured
    /// (ComputeHostLatency) and the parameters are marked changed; then the latency reaches the
    /// host (0 while latency reporting is off). Any thread but the audio thread; never throws.
    virtual void Panic();
    /// Passes the call on to the parent; nothing without one.
    virtual void ForwardToParent();
    /// Whether the latency may change now; true by default.
    virtual bool CanChangeLatency() { return true; }
    /// The output ceiling when the configuration enables it, else -1 (no ceiling).
    virtual double GetOutputCeiling();
    /// Gain factors of the multiband class; 1 by default.
    virtual double GetInputGainFactor() { return 1.0; }
    virtual double GetOutputGainFactor() { return 1.0; }
    /// Samples the output may ring after the input fell silent; 0 by default.
    virtual int32_t GetDecayLength(int32_t) { return 0; }
    /// Whether the internal state has died away and silence in gives silence out; true by
    /// default. Asked after the hold periods of silence, and while asleep before every silent
    /// block (false wakes the plug-in). Audio thread, under the processing lock.
    virtual bool IsDecayed() { return true; }
    /// Runs UpdateParameters when the parameters-changed bit is set, clearing it.
    virtual void UpdateIfChanged();
    /// Whether UpdateIfChanged has nothing to do now and keeps having nothing to do while the
    /// change mark (YParameterOwner::GetChangeMark) stays: here, while the parameters-changed bit
    /// is clear. An override of UpdateIfChanged that does more overrides this too. Audio thread;
    /// never allocates, never waits.
    virtual bool IsUpdateIdle() const noexcept { return !AreParametersChanged(); }

    /// The plug-in's own parameters without the core's four (oversampling choices, HQ switch,
    /// Bypass), whose publication the configuration decides.
    void DefineHostParameters() override;
    /// The first part of DefineHostParameters: the plug-in's own parameters in their list order
    /// (with the names of their groups), without the core's four.
    void AddPluginParameters();

    /// Processing set-up under both locks: the processing rate, the MIDI node's rate, lock,
    /// transport and notes, the core's part, the channels, the parameters and the block size.
    void Setup_Locked() override;

    /// Latency in host samples: the oversampler's own latency plus GetLatency / factor; kept as
    /// the current latency, which GetReportedLatency answers. The set-ups call it under the
    /// processing lock, the audio thread's re-check under the lock it tried: no other thread
    /// measures what the blocks change.
    int32_t ComputeHostLatency();
    /// Whether the plug-in renders offline.
    bool IsOffline() const noexcept { return (m_modeFlags.load(std::memory_order_relaxed) & kModeOffline) != 0; }
    /// Sets or clears the offline-rendering bit; returns whether it changed.
    bool SetOffline(bool offline) noexcept;
    /// Whether initialisation completed.
    bool IsInitialized() const noexcept { return (m_config.featureFlags2 & YPluginConfiguration::kInitialized) != 0; }

    // ---- children, rebuilding the host list, and the defaults of the remaining operations ----

    /// Embeds child as a module of parent: the child takes the parent as its parent and its module,
    /// becomes a module, copies the parent's section and feature bits that children share (one
    /// input bus unless the parent passes side chains on), is initialised in the surround channel
    /// mode, and its list, latency (with forwardLatency) and block-size events reach the parent's;
    /// with the parent's MIDI-list bit it joins the parent's MIDI node.
    static void AddChildPlugin(YAudioPlugin& parent, YAudioPlugin& child, bool forwardLatency);
    /// Rebuilds the top plug-in's host list under its event and parameter-list locks (both
    /// waited, in this order; never the processing lock, so blocks go on meanwhile): the list-rebuilding event,
    /// ResetParameterRecords, the list-rebuilt event. Returns the in-use count left (0 with
    /// logReplacements). Main thread.
    int32_t RebuildParameters(bool logReplacements);
    /// RebuildParameters without the replacement log.
    virtual int32_t RebuildParametersQuiet() { return RebuildParameters(false); }
    /// Empties the host list for a rebuild; whether a section reported a change (none here).
    virtual bool ResetParameterRecords();
    /// Closes the editor: forgets the undo and redo controls and, under the GUI lock, destroys the
    /// editor's contents and forgets its main window. Never throws.
    void DestroyPluginWindow() noexcept;
    /// Makes sure the editor window exists with its contents built: at once when it does;
    /// otherwise the GUI preparation (`PrepareGUI`), a new window from the installed editor factory
    /// (`YPluginEditorFactory`) kept as the main window, its set-up (`InitEditorWindow`) and the
    /// stored editor size applied not below its minimum. True when the window exists afterwards;
    /// false without a factory, when the preparation refuses or on any exception (a failed build
    /// keeps no window; other exceptions than `YException` reach the diagnostic log). The host's
    /// size query and its open both call it. GUI thread.
    bool CreateEditor();

    /// One entry of a parameter's context menu: its text and its command (negative: a separator).
    struct ParameterMenuItem
    {
        YString text;
        int32_t command = 0;
    };
    /// The menu commands of a parameter.
    static constexpr int32_t kMenuDefaultValue = 1;
    static constexpr int32_t kMenuHelp = 4;
    /// The context-menu entries of the host parameter index: "Default value", and "Help" when the
    /// parameter has a help text.
    YArray<ParameterMenuItem> GetParameterMenuItems(int32_t index);
    /// Runs a command of GetParameterMenuItems for the host parameter index: kMenuDefaultValue
    /// sets the default as an edit of the user (the host sees it with its gesture), kMenuHelp
    /// shows the help text. Others, and indexes outside the list, do nothing. GUI thread.
    void ExecuteParameterMenuCommand(int32_t index, int32_t command, int32_t flags);
    /// The index of the host-visible parameter whose value object is value, or -1.
    int32_t GetParameterIndexOfValue(const YValue* value);
    /// The set-up of a new editor window under the GUI lock: the window's own set-up, fitted to
    /// the screen for a plug-in at the top of its tree when "AllowStyleChangeToFit" is on.
    void InitEditorWindow();
    /// Makes the editor window's native window with the window system's flags; the host adapters
    /// pass 0 and embed it into their window right afterwards. Nothing without an editor window.
    void CreateEditorWindow(int32_t flags);
    /// Releases what the editor's contents hold in the plug-in, before the window goes: the
    /// before-close hook by default.
    virtual void DestroyEditorContents() { BeforeEditorClosed(); }
    /// Clears the edit-in-progress word.
    virtual void ClearEditFlag() noexcept { m_editInProgress.store(0); }

    /// The caption of a preset element: its "name", or "Unnamed preset".
    virtual YString GetPresetCaption(YXMLNode& element);
    /// Writes the preset's "name" and "info"; true.
    virtual bool SavePreset(YXMLNode& element, const YString& name, const YString& info);
    /// Nothing is loaded from a preset element by default: false.
    virtual bool LoadPreset(YXMLNode&) { return false; }
    /// The settings menu's store: Store by default.
    virtual void StoreSettings(const YStoreContext& context) { Store(context); }
    /// Stores one parameter and those after it in its group, up to the next group's marker.
    virtual void RestoreChild(const YStoreContext& context, YParameter* first);
    /// After every Store; nothing by default.
    virtual void AfterStore() {}

    virtual bool IsParameterNameReserved(const Parameter&) { return false; }
    virtual bool AcceptsParameter(YParameter*) { return true; }
    virtual bool CanAutomate() { return true; }
    virtual int32_t HasEditorExtras() { return 0; }
    /// What the plug-in needs before its editor is built (resources, the style's colours); false
    /// keeps the editor closed (the plug-in has told the user why). True by default.
    virtual bool PrepareGUI() { return true; }
    /// Runs before the editor's native window closes and before its contents go; nothing by
    /// default.
    virtual void BeforeEditorClosed() {}
    virtual void EditorHookA() {}
    virtual void EditorHookB() {}
    virtual void EditorHookC() {}
    virtual YString GetStatusText() { return YString(); }
    virtual void SetSubEditorState(int32_t) {}
    virtual void OnGainChanged() {}
    /// The level the module list shows; -1 (none) by default.
    virtual double GetDisplayLevel() { return -1.0; }

    // ---- per-state operations: a plug-in that hosts this one keeps the state of each run (a
    // voice, say) in a record of its own, and these operations work on that record instead of
    // the plug-in's own state. Defaults only here; the modular class lays out one sub-record per
    // module and forwards to its modules.

    /// Bytes of the state record the plug-in needs; with a record, also lays the record out. 0:
    /// none.
    virtual int32_t StateSize(void* /*record*/) { return 0; }
    /// A run of the record begins with the note; whether the plug-in takes part (true here).
    virtual bool StateBegin(const YMIDINoteEvent& /*note*/, void* /*record*/) { return true; }
    /// The four calls of a running record; nothing here.
    virtual void StateCall1(const YMIDINoteEvent& /*note*/, void* /*record*/) {}
    virtual void StateCall2(const YMIDINoteEvent& /*note*/, void* /*record*/) {}
    virtual void StateCall3(const YMIDINoteEvent& /*note*/, void* /*record*/) {}
    virtual void StateCall4(const YMIDINoteEvent& /*note*/, void* /*record*/) {}
    /// One block of a voice (its record) from inputs into outputs; ownBuffers asks for buffers of
    /// the record's own where the plug-in keeps intermediate signals. Results: 0 done, 1 skipped,
    /// 3 not handled (here; the modular class and the modules that run per voice override it).
    /// The voice's host calls it through ProcessVoiceLocked.
    virtual int32_t ProcessVoice(double /*value*/, void* /*record*/, float** /*inputs*/, float** /*outputs*/,
                                 int32_t /*frames*/, bool /*ownBuffers*/)
    {
        return 3;
    }
    /// A notice for every record's state; nothing here.
    virtual void StateNotify(int32_t /*argument*/) {}
    /// Passed on to the children of a plug-in with a child list; nothing here.
    virtual void NotifyChildren(int32_t /*argument*/) {}
    /// Summed over the children of a plug-in with a child list; 0 here.
    virtual int32_t CountChildItems(int32_t /*first*/, int32_t /*second*/) { return 0; }
    /// The timer's idle call: the automation records scheduling asked for are made and a set-up
    /// a block asked for runs (RunDeferredSetup), the program changes of the blocks are posted to
    /// their listeners, the macro controls apply the value in force to
    /// links a block found busy (ApplyPendingLinks), those of the Meter kind post the GUI updates
    /// their blocks marked (PostMeterIfMoved), modulator shapes the blocks could not render (their
    /// smoothing has no storage yet) are rendered; a
    /// plug-in with a child list passes it on to its children too. Timer thread.
    virtual void ForwardIdle();
    /// Asks for a set-up that a block cannot run itself (it would rebuild what the block engine
    /// walks): the interface's timer runs it between blocks. Any thread; never allocates, never
    /// waits.
    void RequestDeferredSetup() noexcept;
    /// Takes the set-up a block asked for and that has not run (true once per request), for a
    /// parent that sets this plug-in up within its own set-up and so runs it as its own. Any
    /// thread; never allocates, never waits.
    bool TakeDeferredSetupRequest() noexcept { return m_setupRequested.exchange(false, std::memory_order_acq_rel); }
    /// Adds the automation records scheduling asked for (GrowAutomationRoom), then runs the set-up
    /// a block asked for, if any, when the processing lock is free at once
    /// (UpdateLatency: Setup under the processing and event locks, then the latency report);
    /// otherwise it stays pending for the next tick. True when it ran. Timer thread, never the
    /// audio thread; never waits for the processing lock.
    bool RunDeferredSetup();
    /// Appends the plug-in to the list (a plug-in with a child list appends its children too).
    virtual void CollectPlugins(std::vector<YAudioPlugin*>& list) { list.push_back(this); }
    /// Whether a macro control, modulator, lock link or MIDI controller of the plug-in targets the
    /// parameter (a plug-in with a child list asks its children too).
    virtual bool IsParameterLinked(const YParameter* parameter);

    /// A child's per-channel gain buffers of a block (1 = no reduction): taken into this
    /// plug-in's gain buffers and passed on up as its own (SendExtraChannelSignals).
    /// Audio thread; never allocates, never waits.
    virtual void ReceiveChildGainReduction(YAudioPlugin& /*child*/, float** gains, int32_t frames, int32_t channels)
    {
        SendExtraChannelSignals(gains, frames, channels);
    }
    /// Whether ReceiveChildGainReduction uses the child's reports: a child whose reports no one
    /// reads does not measure its reduction. Audio thread.
    virtual bool ReadsGainReductionOf(const YAudioPlugin& /*child*/) const noexcept { return true; }
    /// A child's detector buffers of a block: passed on up as this plug-in's own report
    /// (SendDetectorSignals). Audio thread; never allocates, never waits.
    virtual void ReceiveChildLevel(YAudioPlugin& /*child*/, float** levels, int32_t frames, int32_t channels)
    {
        SendDetectorSignals(levels, frames, channels);
    }

    /// Whether the module reports its gain reduction and a level-detector value to its parent;
    /// the holder publishes the meters of what it reports.
    bool m_reportsGainReduction = false;
    bool m_reportsLevel = false;
    /// Where the plug-in's gain-reduction report goes: its parent, or none when the parent reads
    /// no report of it. Asked every block, as a module's flags may be set after set-up.
    YAudioPlugin* GainReductionReceiver() const noexcept
    {
        return m_parent && m_parent->ReadsGainReductionOf(*this) ? m_parent : nullptr;
    }
    /// The position of the plug-in in its parent's child list, written at every set-up of the
    /// parent; -1 for a plug-in without a parent.
    int64_t m_childIndex = -1;
    /// A module built aside (a chain loaded while audio flows) that no block reaches until the
    /// plan bringing it in is in force: its passes (and those of its own modules) take their own
    /// locks, not their tree's, so the tree's blocks run on meanwhile.
    bool m_builtAside = false;

    /// The open editor's main and detached windows (not owned here), or null.
    YPluginEditor* m_mainWindow = nullptr;
    YPluginEditor* m_detachedWindow = nullptr;
    std::atomic<int32_t> m_editInProgress{0};
    /// 1 while a module waits for its first update from its parent; 0 for a top-level plug-in.
    std::atomic<int32_t> m_pendingUpdate{0};

    // ---- MIDI controllers, note controllers and the arpeggiator ------------------------------

    /// The sections' MIDI part of CreateSections: the controller count of MIDI controllers and of
    /// note controllers (none for a module) and, when the section switches ask, the arpeggiator.
    void CreateMIDISections();
    /// Adds the parameters of the first 32 entries of both controller lists to the host list,
    /// under "MIDI controllers" and "MIDI note controllers", none of them host-visible.
    void AddControllerParameters();
    /// The MIDI sections' share of the host list: the controllers' parameters, then the
    /// arpeggiator's, numbered from 91100 for the product ("YXXX") and from 0 otherwise.
    void AddMIDISectionHostParameters();
    /// Before a load: every MIDI controller reset (unless a preset-marked document meets
    /// DoNotLoadFromPresets), then every note controller.
    void ResetControllersForLoad(const YStoreContext& context);
    /// Saves or loads both controller lists ("Controllers"/"ControllerN",
    /// "NoteControllers"/"NoteControllerN") and the flags "ControllersEnabled",
    /// "NoteControllersEnabled", "DoNotLoadFromPresets" and "SingleChannel" in the context's
    /// element. A preset-marked load with DoNotLoadFromPresets keeps the controller list and only
    /// re-resolves its targets. Failures stay inside.
    void StoreControllers(const YStoreContext& context);
    /// Saves or loads the arpeggiator (when there is one) as the child "Arp" of the context's
    /// element, which is not left behind empty.
    void StoreArpeggiator(const YStoreContext& context);
    void ResetArpeggiator() override;
    /// The host index of a stored target name, -1 when none.
    int32_t ResolveParameterName(const YString& name) override;
    void AddSectionParameter(YParameter* parameter, const YString& group, int32_t number, int32_t hostVisible,
                             bool keepLarger) override;
    YMIDIProcessor& GetMIDINode() override { return *this; }
    /// The arpeggiator starts its pattern over: every modulator restarting with it moves to its
    /// trigger phase. Audio thread.
    void OnArpSequenceStart() override;

    // Incoming MIDI after the node's own handling: controller and note-controller entries move
    // their parameters, and notes and the sustain pedal reach a switched-on arpeggiator. Audio
    // thread, under the event lock; never allocates, never waits.

    /// Note entries (sources 130 to 134) and note-controller entries by their modes.
    void ProcessNote(YMIDINoteEvent& event) override;
    /// With a switched-on arpeggiator the note goes into it; at its Channel 0 only into it.
    void ProcessNotePerform(YMIDINoteEvent& event, bool callProcessNote) override;
    /// The pedal reaches the arpeggiator too; at its Channel 0 the children see it up.
    void ProcessSustainPedal(int32_t offset, double position, int8_t channel, bool down, double value) override;
    /// Controller entries with source 128.
    void ProcessAftertouch(YMIDINoteEvent& event) override;
    /// Controller entries with source 129, then the pitch modes of the note-controller entries
    /// while a note is held.
    void ProcessPitchBend(int32_t offset, double position, int8_t channel, double value) override;
    /// Controller entries listening to the controller number; always true.
    bool ProcessMIDIController(int32_t offset, double position, int8_t channel, int8_t controller,
                               double value) override;
    /// The child MIDI processors listening on the channel get the program change (the node's own
    /// forwarding), then the value program + 256 x channel is queued for the interface's timer,
    /// which posts the program-change event with it (ForwardIdle) when it has handlers; they run on
    /// the editor's thread. Reached from MIDI (status 0xC0) and the host's program list, in the
    /// block. Audio thread; never allocates, never waits.
    void ProcessProgramChange(int32_t offset, double position, int8_t channel, uint8_t program) override;
    /// Moves the entry's parameter by the input value x (0..1) of the source id: toggled,
    /// momentary (a press schedules its release 1024 samples later) or through the range.
    void ApplyMIDIController(YMIDIController& entry, double x, int8_t channel, int32_t id);

    /// Posted for every program change (see ProcessProgramChange).
    PluginEvent m_programChangeEvent;
    /// The program changes of the blocks, until the interface's timer posts them.
    YProgramChangeQueue m_programChanges;
    std::vector<std::unique_ptr<YMIDIController>> m_midiControllers;
    std::vector<std::unique_ptr<YMIDINoteController>> m_noteControllers;
    std::unique_ptr<YArp> m_arp;
    /// The top plug-in's count of arpeggiator resets this plug-in's blocks took over. Audio thread.
    uint32_t m_arpeggiatorResetsSeen = 0;
    /// At a block's start: a rebuild of the host list that met running blocks resets the
    /// arpeggiator. Audio thread, processing and event locks held; never allocates, never waits.
    void TakeArpeggiatorReset() noexcept
    {
        if (!m_arp)
            return;
        const uint32_t resets = GetTopLevelPlugin().m_arpeggiatorResets.load(std::memory_order_acquire);
        if (resets == m_arpeggiatorResetsSeen)
            return;
        m_arpeggiatorResetsSeen = resets;
        YAudioPlugin::ResetArpeggiator();
    }
    bool m_controllersEnabled = false;     ///< "ControllersEnabled"
    bool m_noteControllersEnabled = false; ///< "NoteControllersEnabled"
    bool m_doNotLoadFromPresets = false;   ///< "DoNotLoadFromPresets"
    bool m_singleChannel = true;           ///< "SingleChannel"
    int32_t m_lastNoteOnChannel = -1;      ///< channel of the latest note-on, -1 before any
    int32_t m_heldNoteCount = 0;           ///< note-ons minus note-offs seen by the note controllers
    int8_t m_lastNote = 0;                 ///< latest note-on that reached a pitch-mode note controller

    /// The parent of a module.
    YAudioPluginBase* GetParentPlugin() override { return m_parent; }
    bool IsOutOfBlocks() const noexcept override
    {
        for (const YAudioPlugin* p = this; p != nullptr; p = p->m_parent)
            if (p->m_builtAside)
                return true;
        return false;
    }

    // ---- latency, oversampling choice, host parameter publication and the parameter menu ------

    /// The latency the adapters report: 0 while "EnableLatencyReporting" is off, else the current
    /// latency that the last set-up or the blocks' re-check measured. Any thread.
    int32_t GetReportedLatency();
    /// The tail in host samples: -1 (none reported) when GetTailLength is negative; the tail itself
    /// without oversampling; else the tail divided by the factor plus the oversampler's own tail.
    int32_t GetTailLengthInHostSamples();
    /// Once the factor exceeds 1 (factor 1: no oversampling latency), under the event lock, takes
    /// the oversampler prepared aside when it fits, else creates and designs it for the sample
    /// rate, the factor and the "HQ oversampling" switch with one channel state per processed
    /// channel of every bus; keeps the oversampling latency (factor x its latency / 2).
    void PrepareOversampler();
    /// Before a change of the oversampling takes the locks: designs the oversampler for the factor
    /// given (the one chosen now by default) and reserves its channel states apart from the blocks,
    /// which play on meanwhile (the event lock is held only to read the layout and to hand the
    /// result over). The set-up takes it in one swap when it still fits. Any thread but the audio
    /// thread.
    void PrepareOversamplingAside();
    void PrepareOversamplingAside(int32_t factor);
    /// The factor the oversampling choices give with the normal choice that SetOversamplingFactor
    /// makes of normalFactor (the offline choice's too while offline).
    int32_t OversamplingFactorChosenFor(int32_t normalFactor);
    /// After the set-up let go of the locks: frees what it gave up in the swap, or what was
    /// prepared aside and did not fit it. Any thread but the audio thread.
    void ReleaseOversamplingAside();
    /// Chooses the smallest listed factor at least as large ("1x" below 2 and above 1024) as the
    /// "Oversampling (normal)" choice; a new choice is reported to the host and its changed event
    /// sets the plug-in up for it; the same choice only refreshes the display.
    void SetOversamplingFactor(int32_t factor);
    /// The core's part of the host list after the plug-in's own parameters: "Bypass" and the three
    /// oversampling parameters as the configuration asks, none host-visible, then the macro controls'
    /// and modulators' parameters and the MIDI sections' parameters.
    void AddOwnHostParameters();
    /// Publishes a module's host list in this plug-in's list under the prefix, when this plug-in's
    /// second section-flags byte has bit 2: every record of the module (or, for a module that
    /// publishes only its macro controls, only its "Bypass"); with hide none of them host-visible.
    void AddChildHostParameters(YAudioPlugin& child, const YString& prefix, bool hide);
    /// The context menu of a parameter control: "Default value" resets the parameter of the host
    /// record at index (and tells the host); "Help", offered when the parameter has a help text,
    /// shows it in an information message. An index outside the list changes nothing.
    void ShowParameterMenu(int32_t index, YBoundControl* control);
    /// Appends the text (when given) to the replacement log; shows the log in a read-only window
    /// titled "Parameter replacement log" when show is set, the editor window is open and the
    /// processing switches' bit 1 is set; then empties it, shown or not. Main thread.
    void LogParameterReplacement(bool show, const YString& text = YString());

    /// The factors of the oversampling choices "1x" to "1024x".
    static constexpr int32_t kOversamplingFactors[15] = {1, 2, 3, 4, 5, 6, 7, 8, 16, 32, 64, 128, 256, 512, 1024};

    YParameterInt m_oversamplingNormal;
    YParameterInt m_oversamplingOffline;
    YParameterSwitch m_hqOversampling;
    YParameterBool m_bypass;

    // ---- parameter lock (bodies in plugin/links/YAudioPluginLinks.cpp) -------------------------

    /// Creates the parameter-lock section, replacing a previous one.
    void CreateParamLockSection();
    /// The parameter-lock section, or null when the plug-in has none.
    YParamLockSection* GetParamLockSection() const noexcept { return m_paramLockSection.get(); }
    /// Before a settings load: captures the values that this plug-in's section and the section of
    /// the top of its tree keep. Main thread.
    void BeginParameterLock();
    /// After a settings load: writes the captured values back through both sections. Main thread.
    void EndParameterLock();

    std::unique_ptr<YParamLockSection> m_paramLockSection;

    // ---- settings store passes ----------------------------------------------------------------

    /// Value of "Version" in every saved document of a plug-in that is not a bare module.
    static constexpr int32_t kSettingsVersion = 0x30000;
    /// Number of MIDI controller slots.
    static constexpr int32_t kControllerSlots = 16;

    /// One save or load pass of this plug-in's settings. A load saves what the plug-in holds (as a
    /// save does, while blocks run), then waits for the processing and event locks (with lock
    /// sharing the top plug-in's host-call lock first, and its processing and event locks), keeps the
    /// locked parameters, applies the document through StoreDispatch, resets the MIDI state,
    /// empties the undo history and, at the top of a tree, resends everything to the host. A load
    /// that fails leaves the settings as they were before it and passes the failure on; so does a
    /// failing save. Main thread.
    void StoreLock(const YStoreContext& context);
    /// The pass of a child whose settings live in their own element: StoreLock with the document's
    /// preset flag cleared for its duration, unless the document is a randomiser's merge.
    void StoreChild(const YStoreContext& context);
    /// The store operation a pass runs: StoreGlobalOnly when the fourth section-flags byte asks for
    /// it, else Store.
    virtual void StoreDispatch(const YStoreContext& context);
    /// The plug-in's settings in one element: the key-form marker, the stored parameters, the
    /// version, the global options (not in presets), the sections and the engine options; a load
    /// ends with a set-up, unless the pass that runs it sets up after it (kSetupAfterLoad). A
    /// failure of a section ends only that section; any other failure ends the pass and reaches
    /// the caller.
    void Store(const YStoreContext& context) override;
    /// The global options: channel mode and surround settings, bypass and processing switches,
    /// oversampling choices and the MIDI controller map.
    virtual void StoreGlobal(const YStoreContext& context);
    /// The engine options: modulation block size, parallel processing, sample-accurate events,
    /// MIDI through, sinc interpolation and phase synchronisation.
    void StoreEngineOptions(const YStoreContext& context);
    /// The sixteen controller slots: "MC" and "MCmpe" followed by the slot number.
    void StoreMIDIControllerMap(const YStoreContext& context);
    /// The light form of the settings: global options and the multiparameters' values only.
    void StoreGlobalOnly(const YStoreContext& context);
    /// After a load at the top of a tree: set-up, its notice delivered at once, a forced latency
    /// report, every value sent to the host and taken as the records' last sent values.
    void ResendAfterLoad() override;
    /// After a load: the stored editor size applied to an open, built editor when a size is
    /// pending (ApplyEditorSize without keeping the minimum), which clears the pending flag.
    virtual void ApplyEditorSizeAfterLoad();
    /// Resizes the open editor window to the stored editor size times its style's scale, rounded
    /// to the nearest pixel; with keepMinimum no smaller than the window's minimum; never larger
    /// than the work area of its monitor. Clears the window's size lock and the pending flag.
    /// Nothing without a window or a positive stored size.
    void ApplyEditorSize(bool keepMinimum);
    /// After the outermost load: shows and empties the top plug-in's list of missing resources.
    void ReportMissingResources();
    /// The plug-in at the top of this one's tree (itself without a parent).
    YAudioPlugin* GetTopPlugin() noexcept;
    /// Whether a store pass of this plug-in is running.
    bool IsStoreInProgress() const noexcept
    {
        return (m_config.featureFlags2 & YPluginConfiguration::kStoreInProgress) != 0;
    }
    /// Adds a resource name to the top plug-in's missing-resource list of the running load.
    void AddMissingResource(const YString& name);

    int32_t m_loadDepth = 0;            ///< load passes running in this (top) plug-in's tree
    YArray<YString> m_missingResources; ///< filled during the outermost load of the tree
    YString m_loadProblems;             ///< collected while a document is applied
    int32_t m_loadedSettingsVersion = 0;
    bool m_modulatorsEnabled = true;
    bool m_midiThru = false;
    bool m_sinc = false;
    bool m_synchronizePhase = false;
    /// The plug-in runs nested inside another plug-in's processor; children inherit it when
    /// attached. A top-level plug-in never sets it.
    bool m_nestedMode = false;
    /// The phase-synchronisation index of the plug-in, -1 for none.
    int32_t m_phaseSyncIndex = -1;
    /// Controller number each slot listens to (0..127, 128 channel aftertouch, 135 nothing).
    int32_t m_controllerSlots[kControllerSlots] = {1, 2, 11, 135, 135, 135, 135, 135,
                                                   135, 135, 135, 135, 135, 135, 135, 135};
    uint8_t m_controllerSlotMPE[kControllerSlots] = {};
    YSurroundSettings m_surround;
    int32_t m_editorWidth = 0;          ///< stored editor size, in the style's unscaled units
    int32_t m_editorHeight = 0;
    bool m_editorSizePending = false;
    bool m_editorBuilt = false;

    // ---- block engine -------------------------------------------------------------------------

    /// The silence hold of a plug-in that fell asleep after the decay test.
    static constexpr int32_t kAsleepHold = -100000000;
    /// Magnitude every processed output sample is held to, and beyond which an input channel's
    /// first sample marks the channel as broken.
    static constexpr float kOutputLimit = 100000.0f;
    /// Ceiling of the safety limiter: the float nearest -0.05 dBFS.
    static constexpr double kSafetyCeiling = 0.9942600727081299;
    /// Level below which a sample counts as silence.
    static constexpr float kSilenceThreshold = 1e-8f;
    /// Pointer slots of the block roads' channel tables (bus stride x buses), kept on the stack.
    static constexpr int32_t kMaxPointers = 512;

    /// Channel modes: which of the stereo channels, or of mid and side, the effect processes.
    enum ChannelMode : int32_t
    {
        kLeftRight = 0,
        kLeft,
        kRight,
        kMono,
        kStereo,
        kMonoStereo,
        kLeftRightNegated,
        kLeftZeroRight,
        kRightZeroLeft,
        kMonoZeroStereo,
        kStereoZeroMono,
        kSurround,
        kAmbisonics
    };

    /// Whether a channel mode hands the effect mid and side instead of left and right.
    static constexpr bool IsMidSideMode(int32_t mode) noexcept
    {
        return mode == kMono || mode == kStereo || mode == kMonoStereo || mode == kMonoZeroStereo ||
               mode == kStereoZeroMono;
    }
    /// Whether a channel mode is one of the multichannel layouts.
    static constexpr bool IsSurroundMode(int32_t mode) noexcept { return mode == kSurround || mode == kAmbisonics; }

    /// Level memory of the safety limiter, per processed channel.
    struct LimiterChannel
    {
        double envelope = 0.0;
        double level = 0.0;
    };

    /// One host block of this plug-in: sleep on silence, the processing lock only tried (a busy
    /// lock passes the input through), the event lock, the oversampled processing, the output
    /// clamp to +-100000, the silence state and the latency re-check. Never throws.
    /// Audio thread; never allocates once warm, never waits for the processing lock.
    void ProcessBlock(float** inputs, float** outputs, int32_t frames, const YTransportInfo& transport) noexcept
    {
        if (m_parent == nullptr || !ProcessModuleBlock(inputs, outputs, frames, transport))
            ProcessBlock(inputs, outputs, frames, transport, GetBlockLayout());
    }
    /// A module's block as ProcessBlock runs it, inside its parent's processed block, when nothing
    /// but the plain road is to be decided: a module that may not sleep, awake and heard, both
    /// locks free, no MIDI, arpeggiator or values to jump to, the plain module block. False (and
    /// nothing done) otherwise. Audio thread; never allocates once warm, never waits.
    bool ProcessModuleBlock(float** inputs, float** outputs, int32_t frames, const YTransportInfo& transport) noexcept;
    /// The top plug-in's block as ProcessBlock runs it, when nothing but the processing is to be
    /// decided: awake after a block that was not silence, both locks free, the fields still giving
    /// layout, no MIDI, arpeggiator or values to jump to, not the plain road. False (and nothing
    /// done that the full road does not do again) otherwise. Audio thread; never allocates once
    /// warm, never waits.
    bool ProcessTopBlock(float** inputs, float** outputs, int32_t frames, const YTransportInfo& transport,
                         const YBlockLayout& layout) noexcept;
    /// What the two above share: a module's road without topLayout, the top's with it.
    bool ProcessUsualBlock(float** inputs, float** outputs, int32_t frames, const YTransportInfo& transport,
                           const YBlockLayout* topLayout) noexcept;
    /// Whether sleep on silence is allowed and in force. Audio thread; the options are read atomically.
    bool IsSleepInForce() noexcept;
    /// The same block with its tables laid out by layout (the adapters' copy of GetBlockLayout
    /// for this block): one that differs from the plug-in's fields by the time the block holds
    /// the processing lock takes the busy road. A module's tables are its parent's, laid out by
    /// the module's fields (TablesLayout): layout is not read.
    void ProcessBlock(float** inputs, float** outputs, int32_t frames, const YTransportInfo& transport,
                      const YBlockLayout& layout) noexcept;
    /// The layout the blocks read before they hold the processing lock: the one last published.
    /// Any thread; never allocates, never waits.
    YBlockLayout GetBlockLayout() const noexcept { return m_blockLayout.load(std::memory_order_relaxed); }
    /// The layout of the plug-in's fields now. Under the processing lock, or off the blocks.
    YBlockLayout LayoutOfFields() const noexcept
    {
        return YBlockLayout::Of(m_busStride, m_hostChannelCount, m_processedChannelCount, m_inputBusCount,
                                m_outputBusCount);
    }
    /// Whether the plug-in's fields now give layout (LayoutOfFields() == layout). Every block asks:
    /// fields within the word's range are their own narrowed form, so the usual answer is told
    /// field by field without building the word. Under the processing lock, or off the blocks.
    bool FieldsGiveLayout(const YBlockLayout& layout) const noexcept
    {
        if (layout.busStride == m_busStride && layout.hostChannels == m_hostChannelCount &&
            layout.processedChannels == m_processedChannelCount && layout.inputBuses == m_inputBusCount &&
            layout.outputBuses == m_outputBusCount)
            return true;
        return LayoutOfFields() == layout;
    }
    /// The layout a block's tables are laid out in: a host's block reads them by the word read
    /// before it (layout); a module's are its parent's, laid out from the module's fields under the
    /// parent's locks, which the parent's block holds around the module's, so the module reads
    /// them by those fields as its parent did (and asks no published word every block).
    YBlockLayout TablesLayout(const YBlockLayout& layout) const noexcept
    {
        return m_parent != nullptr ? LayoutOfFields() : layout;
    }
    /// Publishes the fields' layout for the blocks to come, in one step: the set-up's last step.
    void PublishBlockLayout() noexcept { m_blockLayout.store(LayoutOfFields(), std::memory_order_relaxed); }
    /// After a processed block and its output clamp (whose peak it may take for the outputs'):
    /// wakes on any sample of 1e-8 or more, in or out; falls asleep after the two-second hold and
    /// the decay length once IsDecayed agrees. True when asleep. Audio thread; never allocates,
    /// never waits.
    bool UpdateSilenceState(float** inputs, float** outputs, int32_t frames);
    /// The silence hold of a plug-in that hears sound: two seconds at the sample rate, rounded to
    /// the nearest sample. Audio thread; never allocates, never waits.
    int32_t WakeHold() noexcept;
    /// Everything done with a block under both locks: transport, bypass with its crossfade and
    /// latency-aligned rings, oversampling around the sub-block scheduler, output ceiling and
    /// safety limiter. Audio thread; never allocates once warm, never waits.
    void ProcessOversampled(float** inputs, float** outputs, int32_t frames, const YTransportInfo& transport);
    /// The input to the output: delayed by the latency through the rings (useRings, when they
    /// exist), crossfaded with the processed output while a bypass change settles.
    /// Audio thread; never allocates, never waits.
    void ProcessBypass(float** inputs, float** outputs, int32_t frames, bool useRings);
    /// A block in which a parent skips the plug-in's processing (a module switched off while
    /// bypassed): the input to the output delayed by the plug-in's latency through its bypass
    /// rings, whose history the processed blocks kept current, so the skipped plug-in keeps the
    /// latency it reports; nothing is processed, metered or sent. The bypass counts as settled, so
    /// processing that resumes fades in from the dry signal. Audio thread; never allocates, never waits.
    void PassSkippedBlock(float** inputs, float** outputs, int32_t frames) noexcept;
    /// Takes over the host's transport; what the host did not give is carried on from the last
    /// block. Audio thread; never allocates, never waits.
    void UpdateTransport(const YTransportInfo& transport) noexcept;
    /// The channel mode around the sub-blocks, cut at every MIDI event and automation step.
    /// Audio thread; never allocates once warm, never waits.
    void ProcessSubBlocks(float** inputs, float** outputs, int32_t frames);
    /// The sub-blocks of a block, cut at every MIDI event and automation step, from the working
    /// channel tables in and out (slots entries each, the inputs' only when inBuses > 0), the first
    /// no longer than step and none longer than maximum. Audio thread; never allocates, never waits.
    void RunSubBlocks(float** in, float** out, int32_t slots, int32_t inBuses, int32_t frames, int32_t step,
                      int32_t maximum);
    /// Whether a block of a module inside its parent's block leaves the block engine nothing of
    /// its own to do around the sub-blocks: no bypass and no fade of one, the plain channel mode,
    /// no extra channels, no oversampling, gain compensation, safety limiter or difference
    /// audition, no MIDI waiting and input buffers of its own. With eventsTaken the caller holds
    /// the event lock and found the MIDI queue empty, which is then not asked again. Audio thread;
    /// never waits.
    bool IsPlainModuleBlock(float** inputs, float** outputs, bool eventsTaken = false) const noexcept;
    /// Takes again the part of that verdict which only set-up and the parent's configuration
    /// move: a module, the plain channel mode, no extra channels, no oversampling, gain
    /// compensation or safety limiter. Every writer of those fields calls it.
    void UpdatePlainSetup() noexcept;
    /// Takes again the bypass part of that verdict; every writer of the bypass state or its fade
    /// calls it after the write.
    void NoteBypassRest() noexcept
    {
        const uint8_t rest = m_bypassState == 0 && m_bypassFade == 1.0f ? kPlainBypassAtRest : 0;
        const auto flags = static_cast<uint8_t>((m_plainFlags & ~kPlainBypassAtRest) | rest);
        if (flags != m_plainFlags)
            CountValueWrite();
        m_plainFlags = flags;
    }
    static constexpr uint8_t kPlainSetup = 0x01;
    static constexpr uint8_t kPlainBypassAtRest = 0x02;
    /// Such a block, as ProcessOversampled and ProcessSubBlocks run it, without the steps that
    /// would find nothing to do: transport, preparation, sub-blocks, the bypass rings' feed.
    /// Returns whether the block was the unchanged pass. With usualStart the caller is the usual
    /// road, whose start took the event lock and found the MIDI queue empty and no values to jump
    /// to: they are not asked again. Audio thread; never allocates once warm, never waits.
    bool ProcessPlainModuleBlock(float** inputs, float** outputs, int32_t frames, const YTransportInfo& transport,
                                 bool usualStart = false);
    /// Whether such a block, prepared, is one sub-block that finds nothing but the module's body
    /// to run (no sections, arpeggiator, auxiliary outputs, parameter change, host value or
    /// automation waiting) and the body passes its input unchanged (PassesAudioUnchanged).
    bool IsUnchangedPass(float** inputs, int32_t frames) const noexcept;
    /// That block without the body: the inputs copied to the outputs (or left where they are, when
    /// the parent allowed it: m_mayLeaveOutput), with the bookkeeping of the sub-block around them
    /// (accumulators, analyzer feed); usualStart as for ProcessPlainModuleBlock. Audio thread;
    /// never waits.
    void PassUnchanged(float** inputs, float** outputs, int32_t frames, bool usualStart) noexcept;
    /// Dispatches the scheduled MIDI events that are due and returns the length of the coming
    /// sub-block, bounded by the next event (and, when asked, by the nearest automation point).
    /// Audio thread; never allocates, never waits.
    int32_t DispatchDueMIDIEvents(int32_t maxLength, bool limitByAutomation);
    /// One sub-block: the control-rate work, the parameter update when something changed,
    /// ProcessBasicPlugin, then the analyzer feed. Never throws. Audio thread; never allocates, never waits.
    void ProcessAudio(float** inputs, float** outputs, int32_t frames) noexcept;
    /// Per-block preparation: the sections say whether anything modulates (PrepareSections);
    /// then the limits of the sub-blocks and the modulation block length.
    virtual void PrepareBlock();
    /// Before the channel mode of each block; nothing by default.
    virtual void PreProcess(float**, float**, int32_t) {}
    /// Whether a block of this module as its settings stand (PreProcess, UpdateIfChanged with no
    /// change waiting and ProcessBasicPlugin) would write each active channel's input to its output
    /// bit for bit and move none of its own state, so that the block engine may copy instead.
    /// Reads only; false by default. Audio thread; never waits.
    virtual bool PassesAudioUnchanged() const noexcept { return false; }
    /// Whether PassesAudioUnchanged's present answer holds until a write counted at this plug-in
    /// (GetValueWrites): everything it read is counted there. False by default. Audio thread.
    virtual bool RestsUntilWritten() const noexcept { return false; }
    /// Before the block of a module: when its parent passed blocks without it since its last block
    /// or set-up, takes what a block would have left of the transport that the parent handed its
    /// last block (last, of lastFrames frames), so that the block to come reads the transport's
    /// steps and changes as it would have. Audio thread; never allocates, never waits.
    void ResumeAfterRest(const YTransportInfo& last, int32_t lastFrames) noexcept
    {
        if (!m_passedByParent)
            return;
        m_passedByParent = false;
        UpdateTransport(last);
        m_lastBlockLength = lastFrames;
    }
    /// A block of a module its parent passes without running it: the module takes the time of
    /// its parent's block (NoteAudioBlock), so that values changed for it ramp as while its blocks
    /// run. Audio thread; never allocates, never waits.
    void NoteRestingBlock() noexcept
    {
        NoteAudioBlock(m_parent);
        m_passedByParent = true;
    }
    /// Told about an output channel that the channel mode passed through or zeroed; nothing by
    /// default.
    virtual void ProcessBypassed(float*, int32_t, int32_t) {}
    /// Recomputes the latency in host samples; when it changed (or force), stores and reports it.
    /// With rebuild (the audio thread's re-check) the latency buffers take the new lengths in
    /// place under both locks, which are only tried: while either is busy the re-check stays armed
    /// for the next block (false). False too when CanChangeLatency refuses. With rebuild the host
    /// is not called: a changed latency is marked for the interface's timer, which reports it.
    virtual bool CheckLatencyChange(bool rebuild, bool force);
    /// Builds the bypass rings and the delays of the extra channels, the channel modes and the
    /// audition with room for the latency to grow by a tenth of a second of audio, gives them the
    /// latency's lengths, and sets up the gain compensation when it is switched on. Set-up work;
    /// allocates.
    virtual void ApplyLatencyBuffers();
    /// The length a latency buffer made at set-up for a latency (samples at rate x factor) holds
    /// without allocating: a tenth of a second of audio above it, at most what a delay line keeps
    /// storage for, never below the latency itself. Latency buffers elsewhere (a multiband
    /// plug-in's band delays, a modular plug-in's row alignment, a compressor's look-ahead) keep
    /// the same room; a latency beyond it asks for a set-up (RequestDeferredSetup).
    static int32_t LatencyRoom(int32_t latency, double rate, int32_t factor = 1) noexcept;
    /// Whether bypass rings of a capacity serve a latency (host samples at rate) as those of its
    /// LatencyRoom do: at least half that room above it, at most twice. A set-up uses such rings
    /// as they are rather than making new ones for the exact room.
    static bool RingRoomFits(int32_t capacity, int32_t latency, double rate) noexcept;
    /// Gives the latency buffers the lengths of a latency in host samples and a processing
    /// latency, each clamped to the room the set-up reserved; false when one did not fit (the
    /// buffers stay that short until the next set-up). The gain compensation keeps the delay of
    /// the last set-up. Audio thread under both locks; never allocates, never waits.
    bool SetLatencyLengths(int32_t latency, int32_t processingLatency) noexcept;
    /// Whether the bypass path delays the input to meet the processed signal (a latency above 0).
    /// Whether the bypass rings delay the dry signal by a latency (kept by SetLatencyLengths, the
    /// one writer of the rings' lengths; cleared while the latency buffers are built).
    bool BypassAligned() const noexcept { return m_bypassAligned; }
    /// Setup, then the latency computed and reported (ReportHostLatency).
    void UpdateLatency();
    /// Tells the host a latency measured by a set-up (0 while latency reporting is off) and stops
    /// a pending re-check; a module makes its parent re-check its own latency after the next
    /// block.
    void ReportHostLatency(int32_t latency);
    /// Gives a module the parent's bus stride, active channel count (raised to the module's
    /// minimum) and processing rate, and its offline state; with runSetup it sets the module up.
    /// True after a set-up, else the module's offline state.
    bool ConfigureChild(YAudioPlugin& child, bool runSetup);

    /// Before the plug-in's processing of a sub-block: the modulators, the macro controls' meters
    /// and per-block advance (ProcessSections) and the arpeggiator move on by frames. Never
    /// throws. Audio thread; never allocates once warm.
    void ProcessAudio_Prepare(float** inputs, int32_t frames) noexcept;
    /// After the plug-in's processing of a sub-block: the analyzer feed. Never throws.
    /// Audio thread; never allocates, waits only for the analyzer section's lock.
    void ProcessAudio_Finish(int32_t frames) noexcept;
    /// Hands every analyzer tap that collected samples to its slot's analyzer (the tap's channels
    /// for the active channel count) and tuner (the first channel), then empties the tap; slots
    /// without either keep their taps. Nothing while the section is absent or inactive.
    /// Audio thread; waits for the section's lock.
    void FeedAnalyzers()
    {
        if (m_analyzerSection)
            FeedAnalyzerSection();
    }
    /// FeedAnalyzers with a section attached.
    void FeedAnalyzerSection();
    /// Gives every slot's analyzer the event lock as its owner lock and sets it up, and every
    /// tuner, for the processing rate; only while the section is active unless forced. Allocates.
    void SetupAnalyzers(bool force);

    /// The MIDI output of the plug-in (offset in the sub-block being processed, at the processing
    /// rate): to the attached MIDI target at the offset raised by the plug-in's MIDI offset; without
    /// a target, for a plug-in with a host interface, to the host at the offset in the host's
    /// block, at the host's rate. Audio thread; never allocates, never waits.
    void SendMIDIEvent(int32_t offset, const uint8_t* message) override;
    /// Attaches the object that receives the plug-in's MIDI output (not owned; null detaches) and
    /// the offset its events are moved by.
    void SetMIDITarget(YMIDIOutput* target, int32_t offset) noexcept
    {
        m_midiTarget = target;
        m_midiOffset = offset;
    }

    // ---- shared engine settings, voices, auxiliary outputs and the editor update --------------

    /// The engine settings of this plug-in's tree (its own, or its parent's for a module embedded
    /// without settings of its own).
    YSharedPluginSettings& GetSharedSettings() noexcept { return *m_sharedSettings; }
    /// Whether the parent reads and writes the same engine settings.
    bool SharesParentSettings() const noexcept { return m_parent && m_parent->m_sharedSettings == m_sharedSettings; }

    /// At a processed block's start (on the block road or the state road), after the values waiting for it were taken: when no audio
    /// ran since the values last moved without it (a set-up, a load, sleep on silence; for a
    /// module also its parent's such block), every value holds from the block's first sample
    /// (SettleValues). Clears the jump-to-values switch it found on, so that a switch another
    /// thread turns on meanwhile holds for the next block. With foundOff the block's start read
    /// the switch off already: one turned on since holds for the next block just the same.
    /// Inline: every module of every block runs it, and rarely settles. Audio thread; never
    /// allocates, never waits.
    void StartBlockValues(bool foundOff = false) noexcept
    {
        const bool jump = !foundOff && JumpsToValues();
        const bool settle = jump || (m_parent != nullptr && m_parent->m_settlesBlock);
        m_settlesBlock = settle;
        if (!settle)
            return;
        SettleValues();
        if (jump)
            SetJumpToValues(false);
    }

    /// ProcessVoice under the plug-in's locks: the processing lock is only tried (unless the tree
    /// runs without it), and a busy lock silences the outputs and gives 0; with lockEvents the
    /// caller is counted on the event lock and holds it when it is free (a busy one, held while
    /// another thread schedules automation or MIDI, leaves the block to run without it). A failure
    /// gives 0 and is counted in the failed sub-blocks.
    /// Audio thread; never allocates, never waits.
    int32_t ProcessVoiceLocked(double value, void* record, float** inputs, float** outputs, int32_t frames,
                               bool ownBuffers, bool lockEvents = true) noexcept;
    /// Callers of ProcessVoiceLocked inside the event lock right now.
    int32_t GetEventLockUsers() const noexcept { return m_eventLockUsers.load(std::memory_order_relaxed); }

    /// Channels with an auxiliary buffer in this sub-block: the smaller of the configuration's
    /// extra output channels and the active channels; 0 while the plug-in produces none.
    int32_t GetAuxChannelCount() const noexcept;
    /// Grows every auxiliary buffer to at least frames samples (new samples zero) and points the
    /// auxiliary list at them. Allocates only when a buffer grows: set-up sizes them for the
    /// largest sub-block.
    void PrepareAuxBuffers(int32_t frames);
    /// The auxiliary buffers of this sub-block, GetAuxChannelCount of them.
    float** GetAuxBuffers() noexcept { return m_auxPointers.data(); }
    /// The lock the auxiliary finish runs under; the audio thread only tries it, so a reader that
    /// holds it makes the finish skip a sub-block.
    YCriticalSection& GetAuxLock() noexcept { return m_auxLock; }
    /// After every sub-block of a multichannel plug-in with auxiliary outputs, under its auxiliary
    /// lock: nothing by default; the multiband class mixes and forwards them.
    virtual void FinishAuxOutputs(int32_t, int32_t) {}
    /// A module's gain signals of the block: copied (zero where none is given) into the auxiliary
    /// buffers, of at most channels channels, stopping at a buffer shorter than frames; then
    /// reported to the parent (ReceiveChildGainReduction). Audio thread; never allocates, never
    /// waits. Expanded where the modules report (without auxiliary buffers, their usual case, the
    /// report goes straight to the receiver).
    void SendExtraChannelSignals(float** signals, int32_t frames, int32_t channels)
    {
        if (!m_auxBuffers.empty())
            CopyAuxSignals(signals, frames, channels);
        if (YAudioPlugin* receiver = GainReductionReceiver())
            receiver->ReceiveChildGainReduction(*this, signals, frames, channels);
    }
    /// SendExtraChannelSignals' copy into the auxiliary buffers. Audio thread; never allocates.
    void CopyAuxSignals(float** signals, int32_t frames, int32_t channels) noexcept;
    /// Reports a module's detector signals to its parent (ReceiveChildLevel) while the GUI lock is
    /// free; nothing at the top. Audio thread; never allocates, never waits.
    virtual void SendDetectorSignals(float** signals, int32_t frames, int32_t channels);

    /// Whether the editor is open; IdleUpdate and ProcessUpdate act only while it is. While it
    /// is, the interface's timer runs in the host's run loop when the host lends one
    /// (`YAudioPluginInterface::HandTimerToHost`). Closing an editor window that has a native
    /// window runs `BeforeEditorClosed` and closes the native window (out of the host's window,
    /// destroyed); the window and its controls stay, so the next open shows them as they were.
    /// The thread that opens the editor is its GUI thread from then on.
    void SetEditorOpen(bool open) noexcept;
    bool IsEditorOpen() const noexcept { return m_editorOpen.load(std::memory_order_acquire); }
    /// Whether the calling thread is the open editor's GUI thread (true while no editor is open):
    /// an open editor's windows are touched there only, what another thread changes for them is
    /// asked of the editor's next update (ProcessUpdate).
    bool OnEditorThread() const noexcept;
    /// Asks the next editor update to repaint the editor (which also covers a notification), or to
    /// notify it. Any thread; never allocates, never waits.
    void RequestEditorRedraw() noexcept { m_editorRequests.fetch_or(kRedrawRequest); }
    void RequestEditorNotify() noexcept { m_editorRequests.fetch_or(kNotifyRequest); }
    /// The editor-side update: the editor's set-up and stored size that a load on another thread
    /// left to it; while the editor is open and the processing rate is at least 1 Hz, every
    /// modulator's display values and the analyzer displays; then a pending redraw (which absorbs
    /// a pending notification), then a pending notification. Editor thread.
    virtual void ProcessUpdate();
    /// ProcessUpdate while an editor window exists and the editor is open. Editor thread.
    void IdleUpdate();
    /// Under the analyzer section's lock: every analyzer that is enabled or visible and every tuner
    /// repaints its displays; nothing while the section is absent or inactive. Editor thread.
    void UpdateAnalyzerDisplays();
    /// Repaints the open editor window; nothing without one.
    virtual void RedrawEditor();
    /// Tells the open editor window that the plug-in changed; nothing without one.
    virtual void NotifyEditor();
    /// The controls refreshed from the plug-in's state (the base's refresh), then the open editor
    /// told of it (`NotifyEditor`), which reads every control again and lays itself out.
    void SetupGUI() override;

    /// The product sets it: the accumulators start over after every sub-block as well.
    bool m_resetAccumulatorsAfter = false;
    /// A module with its own engine settings keeps them when it is embedded.
    bool m_hasOwnSettings = false;
    /// The plug-in writes auxiliary outputs (the configuration's extra output channels).
    bool m_producesAuxOutputs = false;

    // ---- multiparameters and modulators (bodies in plugin/sections/) --------------------------

    /// Number of multiparameters, and multiparameter k (null outside the list).
    int32_t GetMultiParameterCount() override { return static_cast<int32_t>(m_multiParameters.size()); }
    YMultiParameter* GetMultiParameter(int32_t index) override;
    /// The Value of multiparameter k (what the "mp" variables read); 0 outside the list.
    double GetMultiParameterValue(int32_t index) override;
    /// Multiparameter k updates dependent after it applied its links; true when added.
    bool AddMultiParameterDependent(int32_t index, int32_t dependent) override;
    bool IsContinuousControlOn() override { return m_continuousControl; }
    /// The event lock: a host or editor change reaches a macro control's Value while its thread
    /// holds the event lock, and the audio thread holds it below the processing lock, so
    /// propagation that waited for the processing lock there could deadlock with the block.
    /// The host list is rebuilt under the event lock too, so it still guards the targets.
    YLock& GetLinkLock() override { return m_eventLock; }
    /// True while an undo or redo step is being applied anywhere in the process.
    bool IsUndoRestoring() override;
    /// An undo snapshot of the settings, then the in-use counter raised (no automation is sent
    /// while it is above 0).
    void BeginInstantLinkChange() override;
    /// Lowers the in-use counter, never below 0.
    void EndInstantLinkChange() override;
    /// `LogParameterReplacement` with the show flag: the log in the open editor, then emptied.
    void ShowParameterReplacementLog() override { LogParameterReplacement(true); }
    /// Number of modulators, and modulator k (null outside the list).
    int32_t GetModulatorCount() const noexcept { return static_cast<int32_t>(m_modulators.size()); }
    YLFO* GetModulator(int32_t index);
    /// The modulators' audio analysis: none for a modulator audio level of 0, else the main input,
    /// and the side chain as well when the level asks for it and the plug-in has a second input bus.
    int32_t GetSideChainMode() override;
    /// The configured modulator audio level, raised from 1 to 2 when the plug-in has a side-chain bus.
    int32_t GetModulatorAudioLevel() override;
    /// The main bus's channel slots.
    int32_t GetMainInputChannelCount() override { return m_busStride; }
    bool HasArpeggiator() override { return m_arp != nullptr; }
    /// Whether the outermost plug-in links the parameter from a multiparameter, a modulator or its
    /// parameter lock.
    bool IsLinkParameterInUse(const YParameter& parameter) override;

    /// Set-up part of the sections, under the processing and event locks: every multiparameter
    /// set up for the processing rate, the time-dependence flag and the modulators-active flag
    /// recomputed, every modulator set up, then one empty block of every enabled modulator.
    void SetupSections();
    /// Block preparation of the sections: the modulator-processing switch (list switched on, some
    /// modulator active) and the multiparameters' block and meter flags (asked only while the
    /// time-dependence flag is set). True when anything needs per-block modulation, so the
    /// sub-blocks are to be limited to the modulation block length.
    /// Audio thread; never allocates, never waits.
    bool PrepareSections()
    {
        // Without modulators and without a multiparameter that can move by itself (most modules
        // of the chain) the blocks ask nothing.
        if (m_modulators.empty() && !m_timeDependent)
        {
            m_modulatorProcessing = false;
            m_multiParameterBlockFlag = false;
            m_multiParameterMeterFlag = false;
            return false;
        }
        return PrepareListedSections();
    }
    /// PrepareSections of a plug-in with modulators or a multiparameter that can move by itself.
    bool PrepareListedSections();
    /// The sections' part of one sub-block, after PrepareSections: every enabled modulator in list
    /// order (with the plug-in's transport), then the multiparameters' meters and per-block
    /// advance by frames. Audio thread; never allocates; waits only for section and link locks.
    void ProcessSections(float** inputs, int32_t frames, int32_t channelCount);
    /// Whether the multiparameters' meters are to show their targets in this sub-block of frames
    /// (once per gathering length of frames, however short the sub-blocks). Audio thread.
    bool MacroMetersDue(int32_t frames) noexcept;
    /// After settings or presets were loaded: every multiparameter's run-time state follows its
    /// Value again and its links are applied with force; then the time-dependence and
    /// modulators-active flags are recomputed.
    void AfterSectionsLoaded();
    /// Every multiparameter's, then every modulator's range block follows its ParameterRangesEnabled
    /// and the "ACM" switch (`YPluginSectionBase::UpdateParameterRanges`), and each modulator's
    /// shape parameters follow its generator's "Assignable". When any block is to be
    /// created or deleted, the host lists of this plug-in and of its outermost plug-in are
    /// cleared first (they refer to the parameters of the blocks) and the next ordering pass
    /// builds them again. True when a block was created or deleted. Main thread.
    virtual bool UpdateParameterRanges();
    /// The shape parameters of a modulator (its generator's settings as parameters), or null.
    static YSignalGeneratorParameters* GetGeneratorParameters(YLFO& lfo);
    /// ModulatorsActive := some modulator is switched on and has a link.
    void UpdateModulatorsActive();
    /// A section's links were replaced (a link preset): a modulator that gained its first link
    /// modulates from the next block on, one that lost its last stops; then as the base.
    void NotifyLinkedParametersChanged() override
    {
        UpdateModulatorsActive();
        YAudioPluginBase::NotifyLinkedParametersChanged();
    }
    /// The time-dependence flag := some multiparameter can move by itself.
    void UpdateTimeDependenceFlag();
    /// The modulators' host parameters, then the multiparameters' (see `DefineHostParameters`).
    void AddSectionHostParameters();
    /// One modulator's host parameters in their fixed order under "Modulators - Mod n" and its
    /// mode groups, each with its ordering key (the larger of the modulator's id base and the
    /// setting's own key); the follower, pitch and detector settings only when the plug-in
    /// analyses audio.
    void AddModulatorHostParameters(YLFO& lfo);
    /// One multiparameter's host parameters: its Value under "MultiParameters", its Enabled and
    /// Visible and (with the multiparameter extras) its other settings and range block under the
    /// Value's own name, with the ordering keys that m_multiParameterKey and
    /// m_raisedMultiParameterKeys give.
    void AddMultiParameterHostParameters(YMultiParameter& multi);
    /// The three range parameters of a link owner's range group g (none without a range block)
    /// under prefix, with the keys of Value, MaxValue and Range (see `AddParameterNamed`).
    void AddRangeGroupHostParameters(YPluginSectionBase& section, int32_t g, const YString& prefix,
                                     const int32_t (&keys)[3], int32_t hostVisible, bool keepLarger);
    /// Every link of the multiparameters and modulators finds its target again by name.
    void ResolveParameterLinks() override;
    /// Whether an enabled link of a multiparameter, a modulator or the lock section, or an enabled
    /// MIDI or note controller, targets the host parameter.
    bool IsParameterLinked(int32_t index);

    /// The per-block question to the multiparameters; it holds their Values and SmoothedValues,
    /// so it outlives them.
    YMultiParameterScan m_multiParameterScan;
    /// The sections, in index order (created by CreateSections, owned).
    std::vector<std::unique_ptr<YMultiParameter>> m_multiParameters;
    std::vector<std::unique_ptr<YLFO>> m_modulators;
    /// The phase-sync groups the modulators share.
    YModulatorPhaseSyncGroups m_phaseSyncGroups;
    /// Some modulator is switched on and has a link.
    bool m_modulatorsActive = false;
    /// Per-block results of PrepareSections.
    bool m_modulatorProcessing = false;
    bool m_multiParameterBlockFlag = false;
    bool m_multiParameterMeterFlag = false;
    /// Frames since the multiparameters' meters last showed their targets: they show them again
    /// once a meter's gathering length (`YMeterGather::kFrames`) has passed, and at once after a
    /// set-up.
    int32_t m_macroMeterFrames = 0;
    /// Some multiparameter can move by itself (glide, switch, trigger, meter).
    bool m_timeDependent = false;
    /// The continuous-control switch: multiparameters that allow it ignore their step counts.
    bool m_continuousControl = false;
    /// Shows the editor controls of the macro controls flagged GUIAdvanced (off at construction).
    bool m_advancedControls = false;
    /// Multiparameters below this index are the host-visible macro controls.
    int32_t m_publicMultiParameterCount = 15;
    /// The ordering key of the multiparameters from index m_multiParameterKeyFirst onward (0:
    /// none); each of their host parameters takes at least this key.
    int32_t m_multiParameterKey = 0;
    int32_t m_multiParameterKeyFirst = 0;
    /// Raises the multiparameters' default keys (of a Value beyond the host-visible ones, of the
    /// first range group and Switch time) to 30.
    bool m_raisedMultiParameterKeys = false;

    // ---- channel operations of effect modules, on the active channels ------------------------

    /// Copies each input channel to its output channel where the two differ.
    /// Audio thread; never allocates, never waits.
    void CopyInputsToOutputs(float** inputs, float** outputs, int32_t frames);
    /// Zeroes every output channel. Audio thread; never allocates, never waits.
    void ClearOutputs(float** outputs, int32_t frames);
    /// Multiplies the channels in place by the gain parameter's ramp for this block, scaled by
    /// factor; a steady unity gain leaves them. Audio thread; never allocates, never waits.
    void ApplyGainParameter(YModulatedParameter& gain, float** channels, int32_t frames, double factor);
    /// As ApplyGainParameter with the gain raised to the power exponent (a moving gain ramps
    /// between the powers of its ends), through the caller's power, which keeps the last one.
    /// Audio thread; never allocates, never waits.
    void ApplyGainParameterPow(YModulatedParameter& gain, float** channels, int32_t frames, double factor,
                               double exponent, YGainRamp::PowerCache& power);
    /// destination = source x ramp, or with add destination += source x ramp.
    /// Audio thread; never allocates, never waits.
    void MixGainParameter(YModulatedParameter& gain, float** sources, float** destinations, int32_t frames,
                          double factor, bool add);
    /// The one-channel form of MixGainParameter. Audio thread; never allocates, never waits.
    void MixGainParameterChannel(YModulatedParameter& gain, const float* source, float* destination, int32_t frames,
                                 double factor, bool add);
    /// Stereo balance of a source pair into a destination pair by a pan parameter's value in
    /// [-1, 1]: the far channel keeps 1 - |pan| of its level and the rest moves into the near one.
    /// A pan that moved since the last block ramps from its previous value (which it then takes
    /// on); a centred pan copies (or adds). Audio thread; never allocates, never waits.
    void ApplyBalanceParameter(YParameterDouble& pan, const float* sourceLeft, const float* sourceRight,
                               float* destinationLeft, float* destinationRight, int32_t frames, bool add);
    /// As ApplyBalanceParameter with a level parameter (dB; 6 dB is the plain balance): the result
    /// is scaled by (k - 1) x |pan| + 1 with k the level lowered by 6 dB, as a gain.
    /// Audio thread; never allocates, never waits.
    void ApplyBalanceWidthParameters(YParameterDouble& pan, YParameterDouble& level, const float* sourceLeft,
                                     const float* sourceRight, float* destinationLeft, float* destinationRight,
                                     int32_t frames, bool add);
    /// Pans each of the two active channels on its own into the stereo destination pair (-1 left,
    /// 1 right); left -1 and right 1 is the identity. With another active channel count the
    /// channels are copied (or added). Audio thread; never allocates, never waits.
    void ApplyChannelPanParameters(YParameterDouble& leftPan, YParameterDouble& rightPan, float** sources,
                                   float** destinations, int32_t frames, bool add);
    /// Stereo width of the first two channels in place: width 0 leaves them, -1 is mono, 1 doubles
    /// the side signal; normalise keeps the power of uncorrelated channels. A width that moved
    /// ramps from its previous value. Audio thread; never allocates, never waits.
    void ApplyWidthParameter(YParameterDouble& width, float** channels, int32_t frames, bool normalise);

    // The modulated forms: a parameter with a modulation object is read once per sample
    // (`Parameter::FillBlock`), any other once per block (`Parameter::GetModulatedValue`).

    /// Stereo width of the first two channels in place by a modulated width c (0 leaves them,
    /// -1 mono, 1 double width), with the loudness kept: 0.55 c^2 - 4.85 c dB for c >= 0, -2.3 c dB
    /// below. Per-sample values are taken every 16 samples. Audio thread; never allocates once warm.
    void ApplyModulatedWidth(const YParameterDouble& width, float** channels, int32_t frames);
    /// destination = source x 10^(v / 20) x factor for a modulated gain v in dB, on the smaller of
    /// channelLimit and the active channels; unity copies where the blocks differ.
    /// Audio thread; never allocates once warm, never waits.
    void ApplyModulatedGain(const YParameterDouble& gain, float** sources, float** destinations, int32_t frames,
                            double factor, int32_t channelLimit);
    /// destination = source x v^2 (or += with add) for a modulated value v.
    /// Audio thread; never allocates once warm, never waits.
    void ApplyModulatedSquaredGain(const YParameterDouble& gain, float** sources, float** destinations,
                                   int32_t frames, bool add);
    /// Balance of the two active channels by a modulated pan with a modulated level in dB (6 dB is
    /// the plain balance), per sample; another active channel count copies (or adds).
    /// Audio thread; never allocates once warm, never waits.
    void ApplyModulatedBalance(const YParameterDouble& pan, const YParameterDouble& level, float** sources,
                               float** destinations, int32_t frames, bool add);
    /// Dry/wet mix into the wet channels by a modulated mix m in 0..1 (1 all wet): linear
    /// (wet m, dry 1 - m) or of equal power (sin and cos of m pi / 2).
    /// Audio thread; never allocates once warm, never waits.
    void ApplyModulatedDryWet(const YParameterDouble& mix, float** dry, float** wet, int32_t frames, bool equalPower);


    /// The tempo of the last processed block of any plug-in (read by editors).
    static std::atomic<double> s_lastTempo;

    YPluginConfiguration m_config;
    ProcessingOptions m_options;
    double m_sampleRate = 0.0;
    /// Written by the set-up, read by the editor update of the host's GUI thread as well.
    YRelaxed<double> m_processingRate = 0.0;
    int32_t m_hostChannelCount = 2;
    int32_t m_channelsPerBus = 2;
    int32_t m_hostMaxBlockSize = 1024;
    int32_t m_processingBlockSize = 1024;
    /// Switched by the host's threads and the audio thread (offline): changed bit by bit in one step.
    std::atomic<uint8_t> m_modeFlags{0};
    YAudioPlugin* m_parent = nullptr;
    double m_outputCeiling = -1.0;
    /// The current latency (host samples): written by the set-ups and the re-check, read by
    /// the host's threads.
    std::atomic<int32_t> m_reportedLatency{0};
    int32_t m_oversamplingLatency = 0;
    /// Armed by the latency event (any thread), counted down by the blocks.
    std::atomic<int32_t> m_latencyCountdown{-1};
    int32_t m_silenceHold = 0;
    /// Written by the blocks, read by the editor.
    std::atomic<bool> m_asleep{true};
    /// WakeHold's length and the sample rate it was worked out for: a rate that moved works it
    /// out again.
    int32_t m_wakeHold = 0;
    double m_wakeHoldRate = -1.0;
    const YString* m_hostName = nullptr;
    std::unique_ptr<YOversampler> m_oversampler;

    // Block engine state.
    int32_t m_processedChannelCount = 2; ///< channels of each bus the engine handles
    /// The layout last published (PublishBlockLayout); the fields' defaults.
    std::atomic<YBlockLayout> m_blockLayout{YBlockLayout{}};
    static_assert(std::atomic<YBlockLayout>::is_always_lock_free);
    int32_t m_activeChannelCount = 2;    ///< channels the effect itself works on
    int32_t m_modeChannelCount = 2;
    int32_t m_channelModeSetting = kLeftRight; ///< the "ChannelMode" setting
    int32_t m_channelMode = kLeftRight;        ///< effective channel mode after Setup
    int32_t m_effectiveBlockSize = 1024;
    int32_t m_modulationBlockSize = 256;
    int32_t m_subBlockOffset = 0;
    /// Set while the last sub-block of a block runs: a preparation made after its sections ran
    /// would only serve sub-blocks that do not follow (the next block prepares itself first).
    bool m_lastSubBlock = false;
    bool m_holdExtended = false;
    bool m_maySleepAsModule = false;
    /// A block asked for a set-up (RequestDeferredSetup); the timer runs it.
    std::atomic<bool> m_setupRequested{false};
    /// The thread running Setup_Locked (`YThisThread::Id`), 0 while none does: the oversampling
    /// choices that move meanwhile on that thread are the set-up's to take. Written under the
    /// processing and event locks; any thread compares it with its own id only.
    std::atomic<uint64_t> m_setupThread{0};
    uint8_t m_bypassState = 0; ///< last seen value of the Bypass parameter
    float m_bypassFade = 1.0f;
    /// The last block's input and output were silence (as before the first block and while
    /// asleep): a bypass that changes now has no processed sound to fade from, so it applies from
    /// the block's first sample. Audio thread.
    bool m_blockQuiet = true;
    /// The last processed block started with SettleValues: the modules it runs settle theirs too.
    bool m_settlesBlock = false;
    double m_previousPosition = -1.0;
    int32_t m_lastBlockLength = 0;
    /// Sub-blocks whose processing ended in an exception, counted from construction, so that a
    /// parent can tell that a module's outputs were left unwritten. Audio thread.
    uint32_t m_failedSubBlocks = 0;
    /// The largest magnitude the output clamp of the latest block wrote over the first bus's
    /// channels, for a parent's meter; empty after a block that was not clamped. Audio thread.
    YChannelPeak m_outputPeak;
    /// The block's outputs from its first sample up to the body's latest part, as a clamp to the
    /// output limit (NaN as 0) wrote them with nothing written since, and their peak: the block's
    /// own clamp would leave every sample and the peak as they are. Empty at a block's start; a
    /// body that knows (the modular plug-in's grid, whose last entry ends with a clamp) notes each
    /// of its parts with NoteClampedBody, and every later writer of the outputs empties it.
    /// Audio thread.
    YChannelPeak m_clampedBody;
    /// A part of the body wrote the block's outputs from where m_clampedBody ends (or from the
    /// first sample) as clamped names them, or (null) in any other way, which empties it for the
    /// rest of the block.
    void NoteClampedBody(const YChannelPeak* clamped) noexcept
    {
        YChannelPeak& body = m_clampedBody;
        if (!clamped || clamped->count != 2)
            EndClampedBody();
        else if (body.count == 0 && body.frames == 0)
            body.SetPair(clamped->channels[0], clamped->channels[1], clamped->frames, clamped->peak);
        else if (body.count == 2 && clamped->channels[0] == body.channels[0] + body.frames &&
                 clamped->channels[1] == body.channels[1] + body.frames)
        {
            body.frames += clamped->frames;
            body.peak = std::max(body.peak, clamped->peak);
        }
        else
            EndClampedBody();
    }
    /// Empties m_clampedBody for the rest of the block (a writer of the outputs after the body).
    void EndClampedBody() noexcept
    {
        m_clampedBody.count = 0;
        m_clampedBody.frames = -1;
    }
    /// Empties m_clampedBody at a block's start.
    void StartClampedBody() noexcept
    {
        m_clampedBody.count = 0;
        m_clampedBody.frames = 0;
    }
    /// Set by a parent for the coming block only: another module's m_outputPeak, when this one's
    /// input is that module's output of this block as its clamp wrote it. Audio thread.
    const YChannelPeak* m_clampedInput = nullptr;
    /// Set by a parent for the coming block only, with m_clampedInput, for a separate stereo pair
    /// of input and output: an unchanged pass may leave the outputs unwritten, the parent
    /// reading the inputs in their place. Audio thread.
    bool m_mayLeaveOutput = false;
    /// A block left its outputs unwritten that way: its inputs hold what it would have written,
    /// and m_outputPeak names them. The parent that allowed it takes it back. Audio thread.
    bool m_leftOutput = false;
    /// The latest block of this module passed its input on unchanged and left nothing for a later
    /// block (no event, value or latency check waiting, no silence watch, values settled, a stereo
    /// pair in and out): while nothing counted at it is written (GetValueWrites, taken before
    /// that block), its parent may pass its blocks on without running them. Audio thread.
    bool m_restFound = false;
    /// The parent passed a block of this module without running it since its last block or set-up.
    bool m_passedByParent = false;
    /// The latest processed block of this plug-in handed MIDI events on (its queue or its spill
    /// held some) or ran an arpeggiator: its modules' MIDI nodes may have been told something.
    /// Audio thread.
    bool m_blockMIDI = false;
    bool m_limiterOn = false;
    /// The kept parts of the plain module block's verdict: the set-up's (UpdatePlainSetup) and
    /// the bypass at rest, state off and fade settled at one (NoteBypassRest). Both set: the
    /// verdict asks only what moves between blocks.
    uint8_t m_plainFlags = kPlainBypassAtRest;
    /// BypassAligned's answer.
    bool m_bypassAligned = false;
    double m_limiterRelease = 0.0;
    std::vector<LimiterChannel> m_limiter;
    std::vector<YBypassRing> m_bypassRings;
    /// What the latency buffers were set up to hold (host samples for the bypass rings and the
    /// extra channels, processing samples for the channel modes and the audition), and the
    /// latencies they delay by now.
    int32_t m_latencyCapacity = 0;
    int32_t m_processingLatencyCapacity = 0;
    /// The bypass rings were made by the set-up running now (under its locks): no block has
    /// stored into them since their length was set.
    bool m_ringsOfThisSetup = false;
    /// The bypass rings' count, latency and rate of the last ApplyLatencyBuffers, read by
    /// PrepareLatencyBuffersAside.
    std::atomic<int32_t> m_builtRingCount{0};
    std::atomic<int32_t> m_builtRingLatency{0};
    std::atomic<double> m_builtRingRate{0.0};
    /// Bypass rings built apart from the blocks with the room they were reserved for, or those
    /// the set-up gave up for them.
    struct RingsAside
    {
        std::vector<YBypassRing> rings;
        int32_t capacity = 0;
    };
    YSetupAsideSlot<RingsAside> m_ringsAside;
    int32_t m_bufferLatency = 0;
    int32_t m_bufferProcessingLatency = 0;
    std::unique_ptr<YOversamplerChannel[]> m_oversamplerChannels;
    int32_t m_oversamplerChannelCount = 0;
    /// An oversampler with its channel states, built apart from the blocks for the set-up to swap
    /// in, or what the set-up gave up, to be freed after the locks. Under the event lock.
    struct OversamplingAside
    {
        std::unique_ptr<YOversampler> oversampler;
        std::unique_ptr<YOversamplerChannel[]> channels;
        /// The channel states held and the host block length they are reserved for (0: none fits).
        int32_t channelCount = 0;
        int32_t frames = 0;
    };
    OversamplingAside m_oversamplingAside;
    /// The oversampler's own latency and tail (host samples, 0 below factor 2) as the last set-up
    /// left it: read by the host's threads, which never reach the oversampler the set-up swaps.
    std::atomic<int32_t> m_oversamplerLatency{0};
    std::atomic<int32_t> m_oversamplerTail{0};
    /// Publishes the two from the oversampler in use. Set-up, under its locks.
    void PublishOversamplerTimes() noexcept;
    /// Swaps in the oversampler prepared aside when it was built for this factor, the host rate, the
    /// HQ switch and the layout of the set-up running; false when none fits. Under the event lock.
    bool TakeOversamplingAside(int32_t factor);
    /// Below factor 2: the channel states no block uses any more go aside, to be freed after the
    /// locks (ReleaseOversamplingAside). Set-up, under its locks.
    void GiveUpOversamplerChannels();
    /// The "Oversampling (normal)" choice of a factor: the smallest listed factor at least as large,
    /// "1x" below 2 and above 1024.
    static int32_t ChoiceOfFactor(int32_t factor) noexcept;
    /// The factor of a normal choice, with the offline choice while offline.
    int32_t FactorOfChoice(int32_t choice);
    /// The channel states the oversampler needs: one per processed channel of every bus.
    int32_t OversamplerChannelsWanted() const noexcept
    {
        return std::max(m_inputBusCount, m_outputBusCount) * m_processedChannelCount;
    }
    bool m_gainCompensationOn = false; ///< copy of the "AGC" option
    std::unique_ptr<YAutoGain> m_autoGain;
    /// Latency-long delays of the channels a stereo channel mode passes through, one per output bus.
    std::vector<std::unique_ptr<YDelayLine>> m_channelModeDelays;
    YMIDIOutput* m_midiTarget = nullptr;
    int32_t m_midiOffset = 0;
    /// The analysis slots the block engine feeds from the shared settings' taps (the
    /// description's; not owned).
    YAnalyzerSection* m_analyzerSection = nullptr;
    /// 3 or more lets the surround and ambisonic modes work; classes built for them raise it.
    int32_t m_supportedChannelLevel = 2;
    /// The surround modes' enabled flag per processed channel, copied from the surround settings
    /// by Setup, and the number of enabled channels (at least 1).
    std::vector<uint8_t> m_enabledChannels;
    int32_t m_enabledChannelCount = 0;
    /// Latency-long delays (host samples) of the channels beyond the processed ones, per extra
    /// channel of each bus that has both an input and an output; they pass through while the
    /// latency is 0.
    std::vector<std::unique_ptr<YDelayLine>> m_extraChannelDelays;
    /// Latency-long delays of the dry signal that the audition of the difference subtracts.
    std::vector<std::unique_ptr<YDelayLine>> m_auditionDelays;
    std::vector<float> m_auditionScratch;
    /// The dry copies of the processed input channels (host rate) and the private stereo copy of
    /// the channel modes (processing rate), sized by the set-up for the host maximum block size.
    std::vector<float> m_inputCopyScratch;
    std::vector<float> m_privateCopyScratch;
    /// The per-sample value blocks of the modulated channel operations (processing rate), sized
    /// by the set-up for the longest sub-block, so no host thread needs blocks of its own.
    std::vector<float> m_valueScratch[2];

private:
    static constexpr uint32_t kNotifyRequest = 0x1;
    static constexpr uint32_t kRedrawRequest = 0x2;
    static constexpr uint32_t kSetupRequest = 0x4;
    static constexpr uint32_t kEditorSizeRequest = 0x8;

    std::shared_ptr<YSharedPluginSettings> m_sharedSettings = std::make_shared<YSharedPluginSettings>();
    std::atomic<int32_t> m_eventLockUsers{0};
    std::vector<YFloatArray> m_auxBuffers;
    std::vector<float*> m_auxPointers;
    YCriticalSection m_auxLock;
    std::atomic<bool> m_editorOpen{false};
    /// The open editor's GUI thread (`YThisThread::Id`), 0 before the first opening.
    std::atomic<uint64_t> m_editorThread{0};
    std::atomic<uint32_t> m_editorRequests{0};

    void ApplyNoteController(YMIDINoteController& entry, const YMIDINoteEvent& event);
    /// Moves a note-controller entry's parameter to value (nothing without a target).
    void SetNoteControllerTarget(YMIDINoteController& entry, double value);
    /// The pass under StoreLock's locks; a load that fails loads before (the settings saved just
    /// ahead of it) again.
    void RunStorePass(const YStoreContext& context, YAudioPlugin* top, YXMLNode* before);
    void StoreMultiParameterSections(const YStoreContext& context, bool parameters);
    void StoreModulatorSections(const YStoreContext& context, bool parameters);
    void RegisterMultiParameterDependents();
    void StoreParameterLock(const YStoreContext& context);
    void OnSectionTimingChanged(const YParameterEventArgs&) { UpdateTimeDependenceFlag(); }
    void OnModulatorEnabledChanged(const YParameterEventArgs&) { UpdateModulatorsActive(); }
    void OnChildListRebuilding(const YPluginEventArgs& args);
    void OnChildListRebuilt(const YPluginEventArgs& args);
    void OnChildLatencyChanged(const YPluginEventArgs& args);
    void OnChildBlockSizeChanged(const YPluginEventArgs& args);
    void OnLatencyChanged(const YPluginEventArgs& args);
    void OnOversamplingChanged(const YParameterEventArgs& args);
    void OnBlockSizeChanged(const YPluginEventArgs&) { UpdateMaxBlockSize(); }
    void SetupEngine();
    void SetupChannelLayout();
    int32_t AmbisonicChannelCount() const noexcept;
    void PackSurroundChannels(float** inputs, float** outputs, int32_t frames);
    void ApplySurroundGains(float** outputs, int32_t frames);
    void SleepingBlock(float** outputs, int32_t frames, const YTransportInfo& transport, const YBlockLayout& layout);
    /// Ends the macro controls' glides at their goals and starts every own parameter's ramp at its
    /// value; skipped while another thread holds the event lock or rebuilds the list. Kept out of
    /// StartBlockValues, which runs for every module of every block and rarely settles. Audio
    /// thread; never allocates, never waits.
    [[gnu::noinline]] void SettleValues() noexcept;
    /// While no audio has run since the values last moved without it (JumpsToValues): the values
    /// settle as the next block's start would settle them, and a latency they changed (a look-ahead
    /// a macro control moved) is measured now, the buffers follow it and the host is told on the
    /// interface's next tick; the first block checks it once more, instead of a quarter of a second
    /// into the audio. The locks are only tried: while either is busy the first block does it all.
    /// Never waits.
    void SettleValuesWithoutAudio() override;
    void PassThroughBusy(float** inputs, float** outputs, int32_t frames, const YBlockLayout& layout);
    /// The top plug-in's block end: a long change's fade or silence on the outputs (YBlockHandOver).
    void HandOverBlock(float** outputs, int32_t frames, const YBlockLayout& layout, bool busy) noexcept;
    void RunLatencyCountdown(int32_t frames);
    /// After a processed block's body: the output clamp, the silence state, the rest verdict.
    void EndProcessedBlock(float** inputs, float** outputs, int32_t frames, bool passed,
                           const YChannelPeak* clampedInput, bool quiet, bool maySleep);
    void ApplySafetyLimiter(float** outputs, int32_t frames) noexcept;
    /// The limiter's walk over the stretches of the outputs (a stereo pair, or the channels one by
    /// one) after ApplySafetyLimiter took the channels' envelopes.
    void WalkSafetyLimiter(float** outputs, int32_t frames, int32_t channels, bool pair) noexcept;
    /// Keeps the bypass rings' input history (only while the bypass is aligned to a latency).
    void FeedBypassRings(float** inputs, int32_t frames) noexcept
    {
        if (inputs && BypassAligned())
            FeedAlignedBypassRings(inputs, frames);
    }
    void FeedAlignedBypassRings(float** inputs, int32_t frames) noexcept;
    /// The channels beyond the processed ones, unchanged and delayed by the latency.
    void PassExtraChannels(float** inputs, float** outputs, int32_t frames) noexcept;
    /// The processed channels' dry signal to the outputs, through the rings when asked.
    void PassDry(float** inputs, float** outputs, int32_t frames, bool rings) noexcept;
    void ProcessOversampledChannels(float** inputs, float** outputs, int32_t frames);
    void ApplyModeBefore(float** inputs, float** outputs, int32_t frames);
    void ApplyModeAfter(float** inputs, float** outputs, int32_t frames);
    void PassChannel(float** inputs, float** outputs, int32_t bus, int32_t channel, int32_t frames, bool zero);
};
