#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/core/YCriticalSection.h"
#include "foundation/core/YRebuildLock.h"
#include "foundation/core/YTryLock.h"
#include "foundation/text/YStringArray.h"
#include "foundation/text/YStringSet.h"
#include "midi/processor/YMIDIProcessor.h"
#include "modulation/links/YParameterLinkHost.h"
#include "modulation/parametermodulation/YModulationSourceRegistry.h"
#include "parameters/base/YParameterEventArgs.h"
#include "parameters/base/YParameterOwner.h"
#include "plugin/YPluginCreationRecord.h"
#include "plugin/YPluginEventArgs.h"
#include "plugin/YTransportInfo.h"
#include "plugin/automation/YAutomationSchedule.h"
#include "plugin/automation/YLatestValueSlots.h"
#include "plugin/automation/YMIDIEventQueue.h"
#include "plugin/automation/YMIDISpill.h"
#include "plugin/engine/YBlockHandOver.h"
#include "plugin/undo/YUndoHistory.h"
#include "runtime/events/YEvent.h"
#include "runtime/events/YEventListener.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

class YAudioPluginInterface;
class YBoundControl;
struct YStoreContext;
class YParameter;
class YParameterDouble;

/// The plug-in core below `YAudioPlugin`: the module reference, the names and the locks, the
/// MIDI node, the channel and bus layout, the transport, the scheduled automation and MIDI
/// events of the coming block and their interpolation across sub-blocks.
///
/// Threads: scheduling runs on the host's calling threads and the interpolation on the audio
/// thread; both sides meet only under the event lock. The parameter-list lock guards the host
/// parameter list and is only ever tried by host calls.
class YAudioPluginBase : public YParameterOwner,
                         public YMIDIProcessor,
                         public YEventListener,
                         public YParameterLinkHost,
                         private YAutomationReceiver
{
public:
    /// The plug-in's own events.
    using PluginEvent = YEvent<YPluginEventArgs>;

    // Bits of the kind flags.
    static constexpr uint8_t kKindModule = 0x80;    ///< runs as a module inside another plug-in
    static constexpr uint8_t kKindInherited = 0x40; ///< passed on to children
    static constexpr uint8_t kKindModuleNamed = 0x01;
    // Bits of the owner flags.
    static constexpr uint8_t kOwnerReadWriteLocks = 0x01;
    // Bits of the setup flags.
    static constexpr uint8_t kSetupKeepsMIDIList = 0x01;
    static constexpr uint8_t kSetupRequested = 0x04;
    static constexpr uint8_t kSetupOrderDeferred = 0x08;
    /// A load's pass sets the plug-in up once, after its store (ResendAfterLoad): the store
    /// leaves its own set-up to it.
    static constexpr uint8_t kSetupAfterLoad = 0x10;

    /// Marks for a scope that a load's pass sets the plug-in up after its store
    /// (kSetupAfterLoad), when after is true; the old mark comes back at its end.
    class SetupAfterLoadScope
    {
    public:
        SetupAfterLoadScope(YAudioPluginBase& plugin, bool after) noexcept
            : m_flags(plugin.m_setupFlags), m_old(plugin.m_setupFlags & kSetupAfterLoad)
        {
            if (after)
                m_flags |= kSetupAfterLoad;
        }
        ~SetupAfterLoadScope()
        {
            m_flags.fetch_and(static_cast<uint8_t>(~kSetupAfterLoad), std::memory_order_relaxed);
            m_flags.fetch_or(m_old, std::memory_order_relaxed);
        }
        SetupAfterLoadScope(const SetupAfterLoadScope&) = delete;
        SetupAfterLoadScope& operator=(const SetupAfterLoadScope&) = delete;

    private:
        std::atomic<uint8_t>& m_flags;
        uint8_t m_old;
    };

    /// Marks for a scope whether the load running keeps the set-up in force (it moves only
    /// parameter values); the old mark comes back at its end. Host thread.
    class KeepSetupScope
    {
    public:
        KeepSetupScope(bool& mark, bool keep) noexcept : m_mark(mark), m_old(mark) { m_mark = keep; }
        ~KeepSetupScope() { m_mark = m_old; }
        KeepSetupScope(const KeepSetupScope&) = delete;
        KeepSetupScope& operator=(const KeepSetupScope&) = delete;

    private:
        bool& m_mark;
        bool m_old;
    };

    /// Holds the host reports of a load back for a scope: a pass under the processing and event
    /// locks reports nothing to the host (the after-load report of ResendAfterLoad and the
    /// changes reported meanwhile wait), and when the top plug-in's outermost scope ends, after
    /// the pass has let go of the locks, the top plug-in's after-load report runs once. So no host
    /// call of a load runs while the blocks are kept out. Main thread (the thread of the load).
    class LoadReportScope
    {
    public:
        explicit LoadReportScope(YAudioPluginBase& plugin) noexcept;
        ~LoadReportScope();
        LoadReportScope(const LoadReportScope&) = delete;
        LoadReportScope& operator=(const LoadReportScope&) = delete;

    private:
        YAudioPluginBase& m_top;
    };

    /// A long change of the tree for a scope (a load, a set-up, an undo document): the top plug-in's
    /// blocks fade out before it takes the processing lock and stay silent while it runs, so that
    /// none passes its input dry; at the end they fade in again, after `HoldFrames` of silence when
    /// the change cleared delays (YBlockHandOver). A module built aside and the thread of the blocks
    /// hand nothing over, nor does a change made from inside a block of the tree. Any thread.
    class QuietScope
    {
    public:
        explicit QuietScope(YAudioPluginBase& plugin) noexcept;
        ~QuietScope();
        QuietScope(const QuietScope&) = delete;
        QuietScope& operator=(const QuietScope&) = delete;
        /// The frames of silence the blocks hold after the change (the new latency of cleared delays).
        void HoldFrames(int32_t frames) noexcept { m_hold = std::max(m_hold, frames); }

    private:
        YAudioPluginBase* m_top = nullptr;
        int32_t m_hold = 0;
    };

    /// Receives every scheduled MIDI event while the monitor is enabled.
    using MIDIMonitor = void (*)(void* context, int32_t offset, const uint8_t* message);

    explicit YAudioPluginBase(const YPluginCreationRecord& record);
    ~YAudioPluginBase() override;

    /// Kind code of the stored object; 0 for plug-ins.
    virtual int32_t GetKind() { return 0; }
    /// Called after a preset was applied; nothing by default.
    virtual void PresetChanged() {}
    /// Builds the plug-in's parameters and sections; run once when the plug-in is attached.
    virtual void Initialize() {}
    /// Undoes what attaching built; run by the interface before the object is deleted.
    virtual void Release() {}
    /// Lets the plug-in read its changed parameters; nothing by default.
    virtual void UpdateParameters() {}
    /// An extra text of the plug-in; empty by default.
    virtual YString GetExtraText() { return YString(); }
    /// The plug-in's name (the first name form).
    virtual YString GetName() { return m_names[0]; }

    /// Number of output buses.
    virtual int32_t GetOutputBusCount() { return m_outputBusCount; }
    /// Nothing by default.
    virtual void EmptyHook() {}
    /// Name of an input bus: "In" and "Sidechain" with two buses, "In" with one, "In 1", "In 2"...
    /// with more.
    virtual YString GetInputName(int32_t bus);
    /// Name of an output bus: "Out", or "Out 1", "Out 2"... with more than one.
    virtual YString GetOutputName(int32_t bus);
    /// The processing set-up under the processing and event locks; see `YAudioPlugin`.
    virtual void Setup_Locked();
    /// Nothing by default; hook after parameter values changed together.
    virtual void OnParameterValuesChanged() {}
    /// Asks for a set-up: the base only sets the setup-requested flag.
    virtual void Reconfigure() { m_setupFlags |= kSetupRequested; }
    /// Nothing by default; hook of the MIDI controller event.
    virtual void OnParameterHook() {}
    /// The plug-in's own audio processing of one sub-block: inputs (null without input buses)
    /// and outputs in the bus layout; nothing by default.
    virtual void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames);
    /// Latency in samples at the processing rate; 0 by default.
    virtual int32_t GetLatency() { return 0; }
    /// Tail length in samples; -1 (none reported) by default.
    virtual int32_t GetTailLength() { return -1; }
    /// Idle work; nothing by default.
    virtual void ProcessIdle() {}
    /// Tells the listeners of the parameter-changed event that a host parameter changed.
    virtual void NotifyParameterChanged(int32_t index, double value);
    /// A change made inside the plug-in of the parameter at index to a normalised value: reported
    /// (ReportChange), then NotifyParameterChanged in every case.
    virtual void AutomateParameter(int32_t index, double value);
    /// A change made where the host cannot be told at once (MIDI on the audio thread, a scheduled
    /// point moving a stepped value): its report to the host, its gesture and its undo step wait
    /// for ReportPostedChanges, the latest value per parameter kept.
    /// Any thread; never allocates, never waits.
    void PostChangeToReport(int32_t index, double value) noexcept { m_postedChanges.Post(index, value); }
    /// What AutomateParameter does, for the latest value of every parameter posted since the last
    /// call, the host told once the list's lock is let go (a host value on the audio thread waits
    /// for that lock only a moment); the interface's timer calls it. Nothing while the host list
    /// is rebuilt (the values wait for the next call).
    void ReportPostedChanges();
    /// Posts the GUI update of every meter of the host list that the audio thread moved since the
    /// last call (`YMeterParameter::PostIfMoved`); the interface's timer calls it on the GUI thread.
    /// Nothing while the host list is rebuilt (the marks wait for the next call): a parameter in
    /// the list outlives its place there.
    void PostMeterUpdates();
    /// A gesture opened or closed on the parameter at index, with its normalised value; nothing
    /// by default.
    virtual void OnParameterEditBegin(int32_t, double) {}
    virtual void OnParameterEditEnd(int32_t, double) {}
    /// A click on the parameter's control; true when the plug-in took it. False by default.
    virtual bool OnParameterClick(int32_t, YBoundControl*) { return false; }
    /// Saves or loads the plug-in's settings: every parameter that the pass may touch, through
    /// its own store operation.
    virtual void Store(const YStoreContext& context);
    /// Before a load's pass takes the processing lock: builds aside, while the blocks go on, what
    /// the document replaces and can be made without that lock, and puts it in force between two
    /// blocks; the pass that follows under the locks keeps it. False (nothing changed) when the
    /// plug-in has nothing to build so, the document does not suit it, or no audio flows. Main
    /// thread, with no plug-in lock held; false by default.
    virtual bool PrepareLoadAside(const YStoreContext&) { return false; }
    /// After a load's pass has let go of the processing and event locks: what the chain built
    /// aside replaced, and the pass kept until the links and the host list no longer named it,
    /// goes, while the blocks go on. Main thread; nothing by default.
    virtual void FinishLoadAside() {}
    /// After a load: every value sent to the host again, and the records' last sent values taken
    /// from their parameters; inside a LoadReportScope of the top plug-in, that report is left to
    /// the scope's end.
    virtual void ResendAfterLoad();

    /// With a host interface and no value being sent: a change of 1e-8 or more from the record's
    /// last sent value goes to the host (below the host parameter count only), leaves the old
    /// value in the undo history and becomes the last sent value. Also the host-report handler.
    /// While a load holds the reports back (LoadReportScope) nothing happens here: the report at
    /// the scope's end finds the change.
    void ReportChange(int32_t index, double value);
    /// Every value again: through the host interface's SendAllAutomation, or, for a child without
    /// one, as the host report of each record's parameter, which the parent's records pick up.
    void SendAllAutomation();
    /// The automation-send counter: raised while values go to the host; while it is 1 or more
    /// changes are not reported, so a host echoing a value back starts no loop. Any thread.
    void RaiseAutomationSending() noexcept;
    void LowerAutomationSending() noexcept;
    bool IsSendingAutomation() const noexcept { return m_automationSending.load() >= 1; }
    /// The window system's click option: when set, only clicks with a modifier key reach
    /// OnParameterClick; when clear, only plain ones.
    static void SetClickOption(uint8_t option) noexcept { s_clickOption.store(option, std::memory_order_relaxed); }

    /// Leaves the old value of a changed parameter in the undo history: changes within 200 ms of
    /// the last store join the step being recorded, and further changes of its own parameters
    /// within 2000 ms extend it; otherwise a new step. Nothing while undo is suppressed.
    void UndoStore(int32_t index, double oldValue);
    /// Stores a snapshot of the settings document; with noCompare false one equal to the newest
    /// snapshot is not kept. The records' last sent values follow their parameters.
    void UndoStoreSettings(bool noCompare);
    /// Moves back through the history (capturing the current state first at the newest step).
    void Undo();
    /// Moves forward through the history.
    void Redo();
    /// Sets the plug-in to a step; the changes it causes store no steps and are not reported as
    /// changes, but their values are sent to the host. A settings step loads under the processing
    /// and event locks and is followed by ResendAfterLoad, the step's one set-up.
    void ApplyUndoStep(YUndoStep& step);
    /// Deletes every step; nothing is being recorded afterwards.
    void ClearUndoHistory() noexcept;
    YUndoHistory& GetUndoHistory() noexcept { return m_undoHistory; }
    /// The editor's undo and redo buttons (null when the editor is closed); their enabled state
    /// follows the history.
    void SetUndoControls(YBoundControl* undo, YBoundControl* redo);
    void UpdateUndoControls();
    /// Turns recording on (a top-level plug-in's initialisation) or off (a child never records).
    void SetUndoRecording(bool on) noexcept;
    /// Whether this plug-in's or the process-wide suppress counter is 1 or more.
    bool IsUndoSuppressed() const noexcept;
    /// Raises a plug-in's suppress counter for its lifetime: a structural change that stored its
    /// own undo snapshot records no further steps meanwhile.
    class UndoSuppression
    {
    public:
        explicit UndoSuppression(YAudioPluginBase& plugin) noexcept : m_counter(plugin.m_undoSuppress)
        {
            m_counter.fetch_add(1);
        }
        ~UndoSuppression() { m_counter.fetch_sub(1); }
        UndoSuppression(const UndoSuppression&) = delete;
        UndoSuppression& operator=(const UndoSuppression&) = delete;

    private:
        std::atomic<int32_t>& m_counter;
    };
    /// The display-side refresh after a set-up: the parameter-values hook, then the host is told
    /// to re-read the parameter names when they changed.
    virtual void SetupGUI();
    /// Rebuilds the host list in its new order; run by the list-rebuilt event.
    virtual void RefreshParameterOrder() { UpdateParameterOrder(true); }
    /// Resets the arpeggiator when there is one; nothing in the base.
    virtual void ResetArpeggiator() {}
    /// Number of parameters the host sees (the front of the host list).
    virtual int32_t GetHostParameterCount() { return m_hostVisibleCount; }

    using YParameterOwner::AddParameter;

    /// One host parameter record: binds a published parameter to its position in the plug-in's
    /// host list, under its interned 8-bit host name.
    struct Parameter : public YEventListener
    {
        YParameter* parameter = nullptr;    ///< not owned
        YAudioPluginBase* plugin = nullptr; ///< the plug-in whose list holds the record
        const char* name = "";              ///< interned in the list's name store
        double lastSent = 0.0;              ///< normalised value last reported to the host (atomic_ref: threads)
        int32_t index = -1;                 ///< position in the list once numbered
        uint8_t republished = 0;            ///< re-publishes another plug-in's record

        /// Fills n samples with the per-sample values of a real-valued parameter in its own
        /// units: the curved positions of its ramp start and applied value, ramped linearly
        /// (constant when the step is below 1e-10), moved by the parameter's modulation step
        /// when it has one (gated by the shared run flag and its plug-in's modulation switch and
        /// level), mapped back through the inverse curve onto min..max. Audio thread; never
        /// waits, allocates only when n exceeds every earlier block of the thread.
        static void FillBlock(const YParameterDouble& parameter, int32_t n, float* out);
        /// The value of a real-valued parameter moved by a modulation amount m (normalised):
        /// on the 20 Hz to 20 kHz axis in frequency mode, else added; wrapped or clamped into
        /// 0..1, then mapped onto min..max. Without modulation, the applied value.
        static double GetModulatedValue(const YParameterDouble& parameter, bool modulated, double m, bool frequencyMode,
                                        bool wrap);
        /// Gives a real-valued parameter its modulation by the registry's sources when it has
        /// none yet (its depth, drift and amounts named after it and listed with its owner), and
        /// lets per-parameter modulation run. Set-up only.
        static void EnableModulation(YParameterDouble& parameter, YModulationSourceRegistry& registry);

        /// Connects the record to its parameter's events: automate (a change reported to the
        /// host), edited (the host report; only with a host interface), change request (an editor
        /// change; not for a republished record) and touch (the control's gestures).
        void Subscribe();
        /// A control's gesture on the parameter at index: given to the host interface first; then
        /// a begin or an end reaches OnParameterEditBegin / OnParameterEditEnd with the normalised
        /// value (0 outside the list), and a click OnParameterClick when exactly one of "no
        /// modifier bit" and the click option holds; a click the plug-in takes is marked handled.
        /// Failures stay inside.
        void TouchAutomation(int32_t index, YParameterGesture& gesture);
        void OnAutomate(const YParameterEventArgs&);
        void OnHostReport(const YParameterEventArgs&);
        void OnChangeRequest(const YParameterEventArgs&);
        void OnTouch(YParameterTouchArgs& args);
    };

    /// Appends a record for the parameter under ConcatWithDash(prefix, its long name); the
    /// parameter's owner becomes this plug-in when it has none. Main thread, building the list.
    Parameter* AddParameter(YParameter* parameter, const YString& prefix);
    /// Sets the parameter's number (keeping a larger one with keepLarger) and, for hostVisible 0
    /// or 1, its host-visible flag; then AddParameter.
    Parameter* AddParameterNamed(YParameter* parameter, const YString& prefix, int32_t number, int32_t hostVisible,
                                 bool keepLarger);
    /// Appends the record of a real-valued parameter and, when it has a modulation by the
    /// registry's sources, the records of the modulation's depth, analog drift and sixteen source
    /// amounts (A1..D4), all under the group name. Main thread, building the list.
    void AddToHost(YParameterDouble* parameter, const YString& group);
    /// A record for another plug-in's record, under ConcatWithDash(prefix, its host name).
    Parameter* RepublishParameter(const Parameter& other, const YString& prefix);
    /// Adds the published, not excluded parameters of a parameter array in order, under the
    /// prefix and the names of the groups their markers open.
    void AddParameterList(YPointerArray<YParameter>& parameters, const YString& prefix);
    /// Builds the host list: the plug-in's own parameters by default.
    virtual void DefineHostParameters();
    /// Nothing by default; runs after DefineHostParameters.
    virtual void AfterDefineHostParameters() {}
    /// Re-resolves links by parameter name; nothing in the base.
    virtual void ResolveParameterLinks() {}
    /// May rewrite an unknown name into a known one; false (unchanged) by default.
    virtual bool TranslateParameterName(YString& name);

    /// Builds, orders and numbers the host list when the build switch is on and the list is
    /// empty: host-visible records first, every record numbered and its parameter told its index,
    /// every parameter's automation target taken from its value. Main thread.
    /// Main thread; takes the parameter-list and event locks, never the processing lock, so
    /// blocks go on meanwhile.
    void UpdateParameterOrder(bool resolveLinks);
    /// Empties the host list and everything derived from it. Never fails.
    void ClearParameters() noexcept;
    /// The host name of the record at index: full, or in the short form "C (A - B)" for "A - B - C";
    /// empty outside the list.
    YString GetParameterName(int32_t index, bool full);
    /// The index of a host name; 0 for an empty name; the translated name next, then (after the
    /// report "Parameter doesn't exist! Module '{0}', parameter '{1}'") "Band 1 " followed by the
    /// name; -1 when none is found.
    int32_t FindParameter(const YString& name);
    /// The index of a host name by exact lookup only, or -1.
    int32_t LookupParameterName(const YString& name);
    /// The index of the record of a parameter, or -1.
    int32_t GetParameterIndex(const YParameter* parameter);
    /// The 8-bit host name of the record at index; empty outside the list.
    YString GetParameterModuleName(int32_t index);
    /// Number of records in the host list.
    int32_t GetRecordCount() const noexcept { return m_records.Count(); }
    /// The record at index (0 <= index < count).
    Parameter& GetParameterRecord(int32_t index) noexcept { return m_records[index]; }
    /// Turns building of the host list on or off.
    void SetHostListEnabled(bool enabled) noexcept { m_buildHostList = enabled; }

    // What parameter links see of the plug-in (bodies in plugin/links/YAudioPluginBaseLinks.cpp).
    int32_t GetLinkTargetCount() override { return m_records.Count(); }
    /// The parameter of the record at index; null outside the list.
    YParameter* GetLinkTarget(int32_t index) override;
    /// `GetParameterModuleName`.
    YString GetLinkTargetName(int32_t index) override { return GetParameterModuleName(index); }
    /// The host index of a stored parameter name, also of names of older versions: the exact and
    /// translated lookups first, then the older name forms, then the host name that contains the
    /// name, then the host name sharing the most words. -1 when nothing fits (an empty name, an
    /// empty list, no shared word). Every resolution past the exact lookups leaves a line in the
    /// replacement log and, with foundName, its host name there. Main thread.
    int32_t FindParameterByName(const YString& name, YString* foundName = nullptr) override;
    /// Hands the miss to the diagnostic log.
    void ReportUnresolvedParameter(const YString& name) override;
    /// No multiparameters in the core.
    int32_t GetMultiParameterCount() override { return 0; }
    YMultiParameter* GetMultiParameter(int32_t) override { return nullptr; }
    double GetMultiParameterValue(int32_t) override { return 0.0; }
    bool AddMultiParameterDependent(int32_t, int32_t) override { return false; }
    /// The processing lock: link lists that blocks apply are reloaded under it.
    YLock& GetLinkLock() override { return m_processingLock; }
    /// Off in the core.
    bool AreRangeParametersRequested() override { return false; }
    /// Appends a record for the parameter under its own name.
    bool PublishLinkParameter(YParameter& parameter) override;
    /// Empties the replacement log of the top-level plug-in.
    void ClearParameterReplacementLog() override { GetTopLevelPlugin().ClearReplacementLog(); }
    /// Without an editor in the core: empties the replacement log of the top-level plug-in.
    void ShowParameterReplacementLog() override { GetTopLevelPlugin().ClearReplacementLog(); }
    /// Runs OnParameterValuesChanged.
    void NotifyLinkedParametersChanged() override { OnParameterValuesChanged(); }

    // ---- reports of missing parameters and the replacement log ------------------------------

    /// A report of a parameter name that no lookup found: shown at once through ShowErrorMessage,
    /// unless this thread holds a plug-in lock of the parent chain (a modal message would stall
    /// the audio thread) or a resolution is under way; then it waits, once per distinct text, in
    /// the top-level plug-in for ShowPendingParameterReports.
    void ReportMissingParameter(const YString& text);
    /// Shows the waiting reports in one message and forgets them; the state load calls it after
    /// releasing its locks. Nothing while this thread still holds a plug-in lock of the parent
    /// chain. Returns the number of reports shown.
    int32_t ShowPendingParameterReports();
    /// The waiting reports (of the top-level plug-in).
    const YStringArray& GetPendingParameterReports() { return GetTopLevelPlugin().m_pendingReports; }
    /// The parent plug-in of a module; none in the base.
    virtual YAudioPluginBase* GetParentPlugin() { return nullptr; }
    /// Whether no block reaches the plug-in (a module built aside, or one inside it).
    virtual bool IsOutOfBlocks() const noexcept { return false; }
    /// The top of the parent chain: the plug-in that keeps the reports and the replacement log.
    YAudioPluginBase& GetTopLevelPlugin();
    /// The module path used in messages: each parent's name followed by " - ", then the own name.
    YString GetModulePath();
    /// Whether this thread holds the processing or event lock of this plug-in or of a parent.
    bool HoldsPluginLocks();
    /// The parameter replacement log: one line per name that only an older form or a similarity
    /// resolved; emptied when the host list is built.
    const YString& GetReplacementLog() const noexcept { return m_replacementLog; }
    /// Appends a text to the replacement log of the top-level plug-in.
    void AppendToReplacementLog(const YString& text) { GetTopLevelPlugin().m_replacementLog.Append(text); }
    /// Empties the replacement log.
    void ClearReplacementLog() noexcept { m_replacementLog.Clear(); }

    /// Holds the reports of a plug-in chain back for its lifetime, so that what a bulk operation
    /// reports comes out in one message at its end (unless a plug-in lock is still held then).
    class ParameterReportHold
    {
    public:
        explicit ParameterReportHold(YAudioPluginBase& plugin) noexcept;
        ~ParameterReportHold();
        ParameterReportHold(const ParameterReportHold&) = delete;
        ParameterReportHold& operator=(const ParameterReportHold&) = delete;

    private:
        YAudioPluginBase& m_top;
    };

    /// A value from the host for the parameter at index at a sample offset of the next block
    /// (2147483647: none). Never waits and never takes the processing lock: the value becomes the
    /// parameter's latest host value in its slot (one atomic exchange, so an older value never
    /// follows a newer one). Between blocks a ramped point is scheduled at once under the event
    /// lock, and while no audio flows the value is applied at once; otherwise the next block takes
    /// it from the slot and reaches it at its end (at once for immediate parameters). Dropped
    /// while the host list is rebuilt and ignored while a store pass runs.
    /// Host or audio thread; never throws.
    void SetParameterFromHost(int32_t offset, int32_t index, double value);
    /// The host's latest value of host parameter index while it still waits in its slot for a
    /// block (a host reading a parameter back at once sees what it set); false when none waits.
    /// Any thread; never waits.
    bool GetWaitingHostValue(int32_t index, double& value);
    /// Makes the host values still waiting in their slots the parameters' own values, so that a
    /// state saved now holds what the host set: waits for the end of a running block (which takes
    /// them), and when no block takes them, applies them itself between blocks. Host thread, never
    /// the audio thread.
    void SettleHostValues() noexcept;
    /// Schedules one point for the audio thread (or applies it at once when the offset is not
    /// ahead, sample-accurate automation is off or no audio is flowing). Takes the event lock.
    void SetParameterEdited(int32_t offset, int32_t index, double value);
    /// The same from a given start (the applied value before the change; NaN: the applied value
    /// now), for callers that moved the value already.
    void SetParameterEdited(int32_t offset, int32_t index, double value, double start);
    /// A change made in the editor: ramped into the next block while audio flows, else set at once.
    /// A stepped parameter (HoldsSteps) takes the value itself, at the point the ramp would reach
    /// it, and its move is reported as PostChangeToReport's are.
    void SetParameterValue(int32_t index, double value);
    /// Whether processing reads the parameter's value itself (a choice, an integer, a bool, a
    /// switch): it has no applied value that a ramp could move, so it steps instead. Any thread;
    /// never allocates, never waits.
    static bool HoldsSteps(const YParameter& parameter);
    /// Drops the parameter's scheduled points.
    void CancelScheduledAutomation(int32_t index);
    /// Drops every scheduled point.
    void CancelAllScheduledAutomation();

    /// Starts the interpolation of a block; returns the first sub-block length. First applies the
    /// undo steps' and host values waiting in their slots. Audio thread, event lock held (a block without it
    /// leaves the slots and the schedule for the next block).
    int32_t InterpolationPrepare(int32_t blockLength, int32_t& subBlockLength, int32_t fineLength)
    {
        if (!m_blockHoldsEvents)
            return blockLength < subBlockLength ? blockLength : subBlockLength;
        // Most blocks of most plug-ins find no host or undo value waiting.
        if (AreValuesWaiting())
            ApplyHostSlots();
        return m_automation.Prepare(*this, blockLength, subBlockLength, fineLength);
    }
    /// Before each sub-block of n samples; returns the next sub-block length. Audio thread.
    int32_t InterpolationProcess(int32_t n, int32_t subBlockLength)
    {
        // With nothing scheduled (most blocks) the sub-blocks keep their length.
        return m_blockHoldsEvents && m_automation.First() != nullptr ? m_automation.Process(*this, n, subBlockLength)
                                                                     : subBlockLength;
    }
    /// After the last sub-block. Audio thread.
    void InterpolationFinish()
    {
        if (m_blockHoldsEvents && m_automation.First() != nullptr)
            m_automation.Finish(*this);
    }

    /// Sets or clears sample-accurate automation (on by default).
    void SetSampleAccurate(bool on) noexcept { m_sampleAccurate = on; }
    /// Whether no block was processed since construction or since sleep on silence stopped
    /// processing: values then apply at once. Any thread.
    bool IsAudioIdle() const noexcept { return m_audioIdle.load(std::memory_order_relaxed); }
    /// Whether a block was processed within the last 1025 ms. Any thread.
    bool IsAudioFlowing() const noexcept;
    /// At the top of a tree whose host calls blocks: waits until the block running or next due
    /// has ended (20 ms at most), so that a pass taking the processing lock right after it has the
    /// whole gap to the next block, and a pass shorter than that gap lets no block through
    /// unprocessed. Returns at once without audio, on the thread that calls the blocks, and on a
    /// thread holding a plug-in lock of the tree. Any thread but the audio thread.
    void AwaitBlockEnd() noexcept;
    /// Whether the calling thread is inside one of this plug-in's blocks (its own or one it runs
    /// for its parent) now. Any thread; never waits.
    bool IsInBlock() const noexcept;
    /// Applies or drops the values waiting in the undo and host slots, the undo steps' first.
    /// Under the processing and event locks.
    void ApplyHostSlots();
    /// Applies the waiting values at once when the processing and event locks are free, in lock
    /// order; leaves them waiting when a block, a set-up or a load holds either. Never waits.
    void ApplyHostSlotsIfUnlocked();
    /// Runs work (returning bool) under the processing and event locks, both only tried, in lock
    /// order; false without running it while a block, a set-up or a load holds either, else what
    /// work gives. Never waits.
    template <typename Work> bool WithLocksTried(Work&& work)
    {
        const YTryLock processing(m_processingLock);
        if (!processing.Held())
            return false;
        const YTryLock events(m_eventLock);
        return events.Held() && work();
    }
    /// Whether an undo step's or the host's value waits for a block. Any thread; never waits.
    bool AreValuesWaiting() const noexcept { return m_hostSlots.IsPending() || m_undoSlots.IsPending(); }
    /// Whether an undo or redo step's value of the parameter waits for a block. A newer value
    /// then waits behind it in its host slot, which the block applies after the step's, rather
    /// than move the parameter at once and be overwritten by the older value. Any thread.
    bool IsUndoValueWaiting(int32_t index) const noexcept
    {
        double value = 0.0;
        return m_undoSlots.Peek(index, value);
    }
    void DiscardHostSlots() noexcept;

    /// With a host interface (and not as a module): the MD5 digest of the host parameters' names
    /// in host order; when forced or when it differs from the stored one, the interface makes the
    /// host re-read the names and the digest is stored.
    void UpdateParameterNamesIfChanged(bool force);
    /// The stored digest of the host parameters' names (32 upper-case hexadecimal digits), or empty.
    const YString& GetParameterNamesDigest() const noexcept { return m_parameterNamesDigest; }

    /// Queues one MIDI event (4 message bytes) for the next block at a host sample offset, which
    /// becomes offset x scale + base at the processing rate, in offset order. Dropped while MIDI
    /// input is disabled, and when the block already holds the most events it keeps (the queued
    /// ones, note-offs among them, are never thrown away). Only tries the event lock: while
    /// another thread holds it the event waits in a lock-free spill that the next block drains
    /// in arrival order. Host or audio thread; never allocates, never waits, never throws.
    void ScheduleMIDIEvent(int32_t offset, const uint8_t* message);
    /// Moves the events kept in the spill into the block's queue. Audio thread, event lock held;
    /// never allocates, never waits.
    void DrainMIDISpill() noexcept
    {
        if (!m_midiSpill.IsEmpty())
            m_midiSpill.DrainInto(m_midiEvents);
    }
    /// Whether MIDI events wait for the next block, in its queue or in the spill.
    bool HasPendingMIDI() const noexcept { return m_midiEvents.Count() > 0 || !m_midiSpill.IsEmpty(); }

    /// Under the event lock: every scheduled automation record back to the pool, every MIDI
    /// event dropped.
    void ClearScheduledEvents();

    /// The host's transport as the plug-in keeps it.
    const YTransportInfo& GetTransport() const noexcept { return m_transport; }
    /// Automation records a plug-in makes with its host list; more follow as scheduling needs them.
    static constexpr int32_t kAutomationRecordsAtStart = 16;
    /// The scheduled automation (guarded by the event lock).
    YAutomationSchedule& GetAutomation() noexcept { return m_automation; }
    /// Adds the automation records the schedule asked for (when a point found none pooled, or
    /// few are left): made without a lock, handed over only when the event lock is free at once,
    /// else on a later call. Timer thread (the idle call), never the audio thread.
    void GrowAutomationRoom();
    /// The MIDI events of the coming block (guarded by the event lock).
    YMIDIEventQueue& GetMIDIEvents() noexcept { return m_midiEvents; }
    /// The host interface, or nullptr while the plug-in runs as a module.
    YAudioPluginInterface* GetInterface() const noexcept { return m_interface; }
    /// Sets the host interface (the interface does this when it attaches the plug-in).
    void SetInterface(YAudioPluginInterface* pluginInterface) noexcept { m_interface = pluginInterface; }

    /// The lock of scheduled automation and MIDI events; waited for by the block engine.
    YLock& GetEventLock() noexcept { return m_eventLock; }
    /// The lock every reconfiguration waits for; the audio thread only tries it.
    YLock& GetProcessingLock() noexcept { return m_processingLock; }
    /// The lock of the editor window.
    YCriticalSection& GetGUILock() noexcept { return m_guiLock; }
    /// The lock that keeps host calls out while a plug-in tree that shares its locks loads settings.
    YLock& GetHostCallLock() noexcept { return m_hostCallLock; }
    /// The lock of the parameter records: a rebuild of the list holds it alone; every other
    /// thread reads the records under a shared hold, which never waits for another reader (the
    /// audio thread and host values only try it, and fail only while the list is rebuilt).
    YLock& GetParameterListLock() noexcept { return m_parameterListLock; }
    /// The shared module (not owned; the interface holds a reference while attached).
    YModule* GetModule() const noexcept { return m_module; }
    /// The name under which the plug-in was created.
    const YString& GetCreationName() const noexcept { return m_creationName; }
    /// Name form i (0..4); form 0 is the name.
    const YString& GetNameForm(int32_t i) const noexcept { return m_names[i < 0 || i > 4 ? 0 : i]; }
    /// Sets name form i (0..4).
    void SetNameForm(int32_t i, const YString& name);
    /// Sets the five name forms to name and keeps the category text (both used in messages).
    void SetName(const YString& name, const YString& category)
    {
        for (YString& form : m_names)
            form = name;
        m_category = category;
        m_changeEvent.ExecuteImmediately(YPluginEventArgs());
    }
    /// The category text given with the name.
    const YString& GetCategory() const noexcept { return m_category; }

    /// Enables the MIDI monitor with its callback, or disables it (nullptr).
    void SetMIDIMonitor(MIDIMonitor monitor, void* context) noexcept;
    /// Raises (true) or lowers (false) the count that disables MIDI input while above 0.
    void DisableMIDIInput(bool disable) noexcept;
    /// Sets the conversion of host offsets: processing offset = host offset x scale + base.
    void SetOffsetConversion(int32_t scale, int32_t base) noexcept;

    uint8_t m_kindFlags = 0x10;
    uint8_t m_ownerFlags = 2; ///< bit 0: slim reader/writer locks (parameter changes: SetParametersChanged)
    /// Raised before the host list is rebuilt; the plug-in clears its list under the
    /// parameter-list and event locks, and its arpeggiator is reset (by its next block while
    /// audio flows).
    PluginEvent m_listRebuildingEvent;
    /// Raised after the structure changed; the plug-in builds its list again under the
    /// parameter-list and event locks unless ordering is deferred.
    PluginEvent m_listRebuiltEvent;
    /// Raised by children whose block size changed.
    PluginEvent m_blockSizeEvent;
    /// Raised when the latency changed; a non-zero value asks for a quarter-second delay.
    PluginEvent m_latencyEvent;
    /// Posted when a set-up is done; runs SetupGUI.
    PluginEvent m_setupDoneEvent;
    /// Runs OnParameterValuesChanged.
    PluginEvent m_valuesChangedEvent;
    /// Runs Reconfigure.
    PluginEvent m_reconfigureEvent;
    PluginEvent m_hookEvent2;
    /// Posted by the MIDI controller dispatch when it has listeners; runs OnParameterHook.
    PluginEvent m_midiControllerEvent;
    PluginEvent m_hookEvent3;
    /// Raised before and after a structural change of the whole settings, such as a chain load.
    PluginEvent m_beforeChangeEvent;
    PluginEvent m_afterChangeEvent;
    /// Raised when the plug-in's own settings change by themselves, such as a new name; the
    /// holder of a child plug-in listens to it.
    PluginEvent m_changeEvent;
    /// Raised by NotifyParameterChanged with the host index and the normalised value.
    YEvent<YParameterChangedArgs> m_parameterChangedEvent;

    /// The changed-event handler for parameters that change the latency (look-ahead and the like):
    /// raises the latency-changed event with its flag set, so the latency is checked again a
    /// quarter of a second of audio later. Module definitions attach it to such parameters.
    void OnLatencyParameterChanged(const YParameterEventArgs& args);

    /// Sizes the modulation sources and every listed parameter's modulation for sub-blocks of up
    /// to maxBlock samples at the processing rate. Set-up only.
    void SetupModulation(int32_t maxBlock, double rate);

    /// The sources that the plug-in's per-parameter modulations combine; a new sub-block starts
    /// its shared source blocks afresh.
    YModulationSourceRegistry m_modulationSources;
    /// While set, per-parameter modulation holds still (the settings' modulation switch).
    bool m_modulationSuspended = false;
    /// The plug-in's modulation level; per-parameter modulation acts only above 1e-8.
    double m_modulationLevel = 1.0;

    /// The plug-in's own copies of two feature switches its module definitions take from the
    /// hosting plug-in ("FerroluneModulators", "FerroluneAutomateMPRanges"); the multiparameter
    /// section reads the second when it registers its range parameters.
    int32_t m_featureModulators = 0;
    bool m_featureAutomateMPRanges = false;

    int32_t m_busStride = 2;
    int32_t m_inputBusCount = 1;
    int32_t m_inputBusesInUse = 1;
    int32_t m_outputBusCount = 1;
    int32_t m_channelCount = 1;
    /// Set and cleared bit by bit by the host's threads, the timer and the passes (each change one
    /// atomic step, so that no thread's bit is lost to another's).
    std::atomic<uint8_t> m_setupFlags{0};
    std::atomic<int32_t> m_inUseCounter{0};
    /// Counts the rebuilds of the tree's host list that met running blocks (the top plug-in's):
    /// every plug-in of the tree resets its arpeggiator at the start of its next block.
    std::atomic<uint32_t> m_arpeggiatorResets{0};

protected:
    /// Top plug-in, host thread: the load or undo document running moves only parameter values
    /// (its set-up is kept).
    bool m_loadKeepsSetup = false;

    void OnListRebuilding(const YPluginEventArgs&);
    void OnListRebuilt(const YPluginEventArgs&);
    void OnSetupDone(const YPluginEventArgs&) { SetupGUI(); }
    void OnValuesChanged(const YPluginEventArgs&) { OnParameterValuesChanged(); }
    void OnReconfigureRequest(const YPluginEventArgs&) { Reconfigure(); }
    void OnMIDIControllerEvent(const YPluginEventArgs&) { OnParameterHook(); }
    void ApplyAutomationValue(int32_t index, double normalised) override;
    void ApplyHostValue(int32_t offset, int32_t index, double value);
    /// On the top plug-in of a tree, after values applied at once while no block runs (host values,
    /// editor changes, undo steps), outside or inside the locks of the thread that applied them:
    /// what the next block's start would bring into force comes into force now, so that a host
    /// reading the plug-in before its first block finds it. Nothing by default. Never waits.
    virtual void SettleValuesWithoutAudio() {}
    /// A host offset at the processing rate: offset x scale + base; 2147483647 stays.
    int32_t ConvertOffset(int32_t offset) const noexcept;
    /// Schedules a point at a host offset from target to value; when no record is left for it
    /// the value applies at once. Either way a schedule wanting records marks the growth for the
    /// timer. Under the event lock; never allocates.
    void ScheduleOrApply(int32_t offset, int32_t index, double value, double target, const YParameter& parameter);
    /// Notes that a block was processed now (the block cleared the idle switch before it): editor
    /// changes ramp for the next 1025 ms. A module run inside its parent's block (parent, or null)
    /// takes the time the parent noted for that block. Audio thread; never allocates, never waits.
    void NoteAudioBlock(YAudioPluginBase* parent) noexcept
    {
        // A module run inside its parent's block takes the time the parent noted for that block
        // instead of reading the clock once more.
        if (parent && parent->GetBlockUpdateMark().IsCurrent())
            NoteAudioTime(parent->m_lastAudioTime.load(std::memory_order_relaxed));
        else
            NoteAudioBlockNow();
    }
    /// NoteAudioBlock for a block whose time is read from the clock.
    void NoteAudioBlockNow() noexcept;
    /// NoteAudioBlock's note for a block processed at the time now. (The idle switch is cleared
    /// already: a block clears it before it tries the processing lock.)
    void NoteAudioTime(uint32_t now) noexcept { m_lastAudioTime.store(now, std::memory_order_relaxed); }
    /// Sets the idle switch: set while sleep on silence stops processing.
    void SetAudioIdle(bool idle) noexcept { m_audioIdle.store(idle, std::memory_order_relaxed); }
    /// Sets or clears the jump-to-values switch: host changes then apply without a ramp. Set by
    /// the set-up and while the plug-in sleeps, cleared by the next processed block's start.
    void SetJumpToValues(bool on) noexcept
    {
        m_jumpToValues.store(on, std::memory_order_relaxed);
        // A module's rest holds only with values settled: its next block settles them.
        if (on)
            CountValueWrite();
    }
    /// Whether host changes apply without a ramp now (see SetJumpToValues).
    bool JumpsToValues() const noexcept { return m_jumpToValues.load(std::memory_order_relaxed); }

    /// UpdateParameterOrder's work, under the parameter-list and event locks.
    void BuildHostList(bool resolveLinks);

    YArray<Parameter> m_records;
    YStringSet m_nameStore;
    std::unordered_map<std::string_view, int32_t> m_nameIndex;
    std::unordered_map<const YParameter*, int32_t> m_objectIndex;
    bool m_buildHostList = true;
    YString ComputeParameterNamesDigest();

    YString m_parameterNamesDigest;
    YString m_replacementLog;
    YStringArray m_pendingReports;
    int32_t m_reportHold = 0; ///< resolutions under way; their reports are shown together at the end
    /// Word profiles of the records' host names for the similarity search; built on first need.
    std::vector<YStringArray> m_similarityCache;
    /// The latest host value of each host record not yet applied; sized with the host list under
    /// the parameter-list lock.
    YLatestValueSlots m_hostSlots;
    /// The values an undo or redo step set, not yet applied: the block jumps to them (no ramp)
    /// before it takes the host's. Sized with the host slots.
    YLatestValueSlots m_undoSlots;
    /// The latest value of every parameter posted by PostChangeToReport, until the interface's
    /// timer reports it.
    YLatestValueSlots m_postedChanges;

    /// ReportChange's bookkeeping: whether a change of the record at index is news for the host
    /// (its undo step and last sent value taken); the caller sends it.
    bool TakeChangeToReport(int32_t index, double value);
    /// The normalised value of the record at index, 0 outside the list.
    double CurrentValue(int32_t index);
    /// A parameter step's values, handed to the blocks through the undo slots (at once while no
    /// audio runs). The host list's lock is taken for the posting only.
    void PostUndoValues(const YUndoStep& step);
    /// Sets the record at index to an undo step's value without a ramp, dropping its scheduled
    /// points. Under the processing and event locks (the audio thread's block, or no audio).
    void ApplyUndoValue(int32_t index, double value);

    std::atomic<int32_t> m_automationSending{0};
    /// Open LoadReportScopes of this (top) plug-in; read by the reports of any thread.
    std::atomic<int32_t> m_loadReportHolds{0};
    /// A report was held back by the open scopes.
    std::atomic<bool> m_loadReportDue{false};
    YUndoHistory m_undoHistory;
    YUndoStep* m_currentUndoStep = nullptr; ///< the step being recorded (in the history), or none
    uint32_t m_lastUndoStore = 0;
    YBoundControl* m_undoControl = nullptr;
    YBoundControl* m_redoControl = nullptr;
    std::atomic<int32_t> m_undoSuppress{1};
    static std::atomic<int32_t> s_undoSuppress;
    static std::atomic<uint8_t> s_clickOption;

    YCriticalSection m_eventLock;
    YCriticalSection m_guiLock;
    YCriticalSection m_processingLock;
    YCriticalSection m_hostCallLock;
    YModule* m_module = nullptr;
    YString m_creationName;
    YString m_secondName;
    YString m_names[5];
    YString m_secondNameCopy;
    YString m_category;
    YAudioPluginInterface* m_interface = nullptr;
    YTransportInfo m_transport;
    YAutomationSchedule m_automation;
    /// A scheduling call left the schedule wanting records (RecordsWanted); GrowAutomationRoom
    /// makes them.
    std::atomic<bool> m_automationRoomWanted{false};
    YMIDIEventQueue m_midiEvents;
    YMIDISpill m_midiSpill;
    /// Whether the running block holds the event lock: false when another thread held it as the
    /// block began. The block then leaves the scheduled automation, the MIDI queue and the waiting
    /// host values alone, and they reach the next block. Audio thread.
    bool m_blockHoldsEvents = true;
    /// m_transport gives every field the transport rules carry on when a host leaves one out (a
    /// tempo, positions and bar start not below zero, a signature above zero), so that a child
    /// handed it takes it as it is. Kept with every write of the record. Audio thread.
    bool m_transportGiven = false;
    /// Counts the block starts' and set-ups' writes of m_transport. Audio thread (set-ups under
    /// the processing lock).
    uint64_t m_transportWrites = 0;
    /// m_transportWrites of the latest block start when it left m_transport given and no sub-block
    /// has moved it since, else 0: a child that took the record of the write before as it was,
    /// flags included, takes this one whole (UpdateTransport). Audio thread.
    uint64_t m_handedTransport = 0;
    /// The parent's m_handedTransport when this plug-in's latest transport update took the
    /// parent's record and ended with its flags and position, else 0. Audio thread.
    uint64_t m_takenTransport = 0;
    YRebuildLock m_parameterListLock;
    int32_t m_hostVisibleCount = 0;
    /// Host sample offsets to processing offsets: processing offset = offset x scale + base.
    /// Aligned as the word it is, so every compiler reads and writes it with one instruction.
    struct alignas(8) OffsetConversion
    {
        int32_t scale = 1;
        int32_t base = 0;
    };
    /// Written by the set-up in one step, read by the host's threads as they schedule events.
    std::atomic<OffsetConversion> m_offsetConversion{OffsetConversion{}};
    static_assert(std::atomic<OffsetConversion>::is_always_lock_free);
    OffsetConversion GetOffsetConversion() const noexcept { return m_offsetConversion.load(std::memory_order_relaxed); }
    std::atomic<uint32_t> m_lastAudioTime{0};
    /// Blocks the top plug-in ended, and the thread inside one of this plug-in's blocks now (0
    /// between blocks): a call is made from inside a block when its thread is that one.
    std::atomic<uint64_t> m_blocksEnded{0};
    std::atomic<uint64_t> m_inBlockThread{0};
    /// The top plug-in's: where long changes meet its blocks (QuietScope, AwaitBlockEnd).
    YBlockHandOver m_handOver;
    /// Host samples into the next block at which an editor change is reached (20 ms).
    int32_t m_editorRampOffset = 0;
    bool m_sampleAccurate = true;
    std::atomic<bool> m_audioIdle{true};
    std::atomic<bool> m_jumpToValues{false};
    std::atomic<int32_t> m_midiInputDisabled{0};
    std::atomic<MIDIMonitor> m_midiMonitor{nullptr};
    void* m_midiMonitorContext = nullptr;
    double m_meterDecay = 0.0;
    double m_meterFall = 0.0;
};
