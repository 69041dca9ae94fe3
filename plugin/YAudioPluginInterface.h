#pragma once

#include "plugin/engine/YBlockLayout.h"
#include "foundation/containers/YArray.h"
#include "foundation/core/YCriticalSection.h"
#include "foundation/core/YRelaxed.h"
#include "foundation/text/YString.h"
#include "runtime/events/YTimer.h"
#include "plugin/YTransportInfo.h"

#include <atomic>
#include <cstdint>

class YAudioPlugin;
class YMemoryBlock;
class YModule;
class YStream;

/// A click on a parameter's control that the host may answer with its own menu: the kind
/// (kContextClick, or kClick for a plain click, which counts only with the modifiers that the
/// window system's switch for menus on modified clicks asks for), the point in the editor
/// window's pixels and the modifier bits. The host adapter sets kind to kConsumed when it opened
/// its menu.
struct YTouchEvent
{
    static constexpr int32_t kConsumed = -1;
    static constexpr int32_t kClick = 1;
    static constexpr int32_t kContextClick = 2;

    int32_t kind = kContextClick;
    int32_t x = 0;
    int32_t y = 0;
    uint8_t modifiers = 0;
};

/// The class through which a plug-in talks to its host, and the owner of exactly one plug-in
/// object. Each host adapter derives from its SDK's effect class and from this class, provides
/// the host-facing operations (edit gestures, automated values, MIDI output) and calls the
/// non-virtual operations when the host changes the sample rate, the channel layout, the offline
/// state or the processing set-up. The interface keeps the parameters whose edit gesture is open
/// and ends the ones left idle for more than a second (`OnTimer`: the interface is its own 100 ms
/// timer, started by the constructor on the GUI thread's timers, which tests pump by hand; a host
/// adapter moves it onto the library's timer thread with `RunTimerOnOwnThread`, since hosts pump
/// no timers of a plug-in without an open editor, and while an editor is open the host's run loop
/// drives it on the host's GUI thread, where the editor's updates belong, `HandTimerToHost`).
class YAudioPluginInterface : public YTimer
{
public:
    /// Kinds of `TouchAutomation`.
    static constexpr int32_t kTouchBegin = 0;
    static constexpr int32_t kTouchEnd = 3;
    /// Milliseconds without a change after which an open gesture ends.
    static constexpr uint32_t kGestureTimeout = 1001;
    /// Period of the interface's timer in milliseconds.
    static constexpr uint32_t kTimerPeriod = 100;

    // Values of the latency flag.
    static constexpr uint8_t kLatencyIdle = 0;
    static constexpr uint8_t kLatencyCheck = 1;
    static constexpr uint8_t kLatencyForce = 2;

    /// No plug-in yet; the timer runs with its 100 ms period.
    YAudioPluginInterface();
    /// Releases and deletes the plug-in, then drops the module reference taken when it was
    /// attached (which may delete the module); never throws.
    ~YAudioPluginInterface() override;
    YAudioPluginInterface(const YAudioPluginInterface&) = delete;
    YAudioPluginInterface& operator=(const YAudioPluginInterface&) = delete;

    /// A gesture of the plug-in: kind 0 opens it (`BeginTouch`), kind 3 ends it (`EndTouch`),
    /// other kinds do nothing.
    virtual void TouchAutomation(int32_t index, int32_t kind);
    /// A click on the control of the host parameter index: the host's context menu for it where the
    /// host offers one (marking the event consumed); nothing by default.
    virtual void TouchAutomation(int32_t, YTouchEvent&) {}
    /// Opens the host's edit gesture of a parameter.
    virtual void BeginParameterEdit(int32_t index) = 0;
    /// Sends a normalised value of a parameter to the host.
    virtual void SetParameterAutomated(int32_t index, double value) = 0;
    /// Sends a value again; calls SetParameterAutomated.
    virtual void SetParameterAutomatedAgain(int32_t index, double value) { SetParameterAutomated(index, value); }
    /// Closes the host's edit gesture of a parameter.
    virtual void EndParameterEdit(int32_t index) = 0;
    /// Tells the host the bypass state; nothing by default.
    virtual void SendBypassAutomation(bool) {}
    /// Passes an outgoing MIDI message (4 bytes) at a sample offset of the block to the host.
    virtual void GenerateMIDIEvent(int32_t offset, const uint8_t* message) = 0;
    /// A message the plug-in generated at a host offset inside the piece of the block being
    /// processed: GenerateMIDIEvent at its offset in the host's whole block.
    /// Audio thread; never allocates, never waits.
    void SendMIDIToHost(int32_t offset, const uint8_t* message) { GenerateMIDIEvent(m_pieceStart + offset, message); }
    /// Stores the latency reported to the host and notes that a non-zero one was reported;
    /// adapters override it, tell the host and call this body.
    virtual void ReportLatency(int32_t latency);
    /// Tells the host that parameter values changed without edits (a state the host restored);
    /// nothing by default.
    virtual void ReportRestoredValues() {}
    /// Makes the host re-read the parameter names; nothing by default.
    virtual void UpdateParameterNames() {}
    /// Tells the host that the preset changed; nothing by default.
    virtual void NotifyPresetChanged() {}
    /// Resizes the host's editor frame; 0 (not done) by default.
    virtual int32_t ChangeEditorSize(int32_t, int32_t) { return 0; }

    /// Takes a reference on the plug-in's module, attaches the plug-in (the interface owns it from
    /// now on), gives it the host name and runs its initialisation. When that fails the user is
    /// shown "Could not create plugin {0}.\n\nError: {1}" with the plug-in's name and the message,
    /// and the same text reaches the caller as a YException (the host entry's creation error), the
    /// plug-in staying attached but not initialised.
    void AttachPlugin(YAudioPlugin* plugin, const YString& hostName);
    /// Sets the process-wide Bitwig flag when the host's product name begins with "Bitwig"
    /// (case and accents ignored); a name shorter than six characters never does.
    void DetectHostQuirks();
    /// Whether a host named "Bitwig" was seen in this process.
    static bool IsBitwigHost() noexcept { return s_bitwig.load(std::memory_order_relaxed); }

    /// The sample rates the plug-in serves: above 100 Hz and up to 3.072 MHz, four times the
    /// highest rate audio interfaces run at (768 kHz), which leaves room for hosts that try odd
    /// rates beyond it. Its windows and tables are sized in samples at set-up: far beyond that they
    /// outgrow what a process can hold.
    static constexpr double kLowestSampleRate = 100.0;
    static constexpr double kHighestSampleRate = 3072000.0;
    /// The largest block a host may announce, in frames (the render tool's largest block too).
    static constexpr int32_t kLargestBlockSize = 65536;
    /// True for a finite rate above kLowestSampleRate and not above kHighestSampleRate. The
    /// adapters refuse every other rate a host sends, through their format's failure answer,
    /// before anything of the plug-in changes.
    static bool ServesSampleRate(double rate) noexcept { return rate > kLowestSampleRate && rate <= kHighestSampleRate; }
    /// True for a host's largest block of at most kLargestBlockSize frames (less than 1 counts as 1)
    /// that an int32 holds as it is: a wider host value past that range would become another block
    /// size when narrowed, so it is refused, never kept.
    static bool ServesBlockSize(int64_t frames) noexcept { return frames >= INT32_MIN && frames <= kLargestBlockSize; }

    /// Stores a sample rate that differs from the plug-in's by 1e-10 or more; true when stored.
    bool SetSampleRate(double rate);
    /// Stores the host's channel counts; true when either changed.
    bool SetChannelCounts(int32_t inputs, int32_t outputs);
    /// Sets the plug-in's offline-rendering bit; true when it changed.
    bool UpdateOfflineFlag(bool offline);
    /// Stores the largest block the host will pass (raised to 1) as the plug-in's host maximum
    /// block size; true when it changed. The next SetupPlugin sizes the block road for it.
    bool SetMaximumBlockSize(int32_t frames);
    /// Sets the offline-rendering bit and, when it changed, runs SetupPlugin(false).
    void SetOfflineMode(bool offline);
    /// Sets the plug-in up for max(inputs, outputs) channels (raised to the plug-in's minimum)
    /// and its host maximum block size, sizes the scratch blocks for that block size and reports
    /// the latency; with onlyWhenChanged nothing happens when that count is the one the plug-in
    /// already has.
    void SetupPlugin(bool onlyWhenChanged);

    /// Makes the plug-in see as many channel pointers per bus as its host channel count n,
    /// whatever the host supplies: missing input channels of a bus repeat the channel before them
    /// or point at a zeroed scratch block, missing outputs at a scratch block. A direction the
    /// host supplies no channel of gets the scratch block for every channel, so no input pointer
    /// is ever left null. pointers holds bus count x bus stride slots.
    /// Audio thread; allocates only when frames exceeds the host maximum block size of the last
    /// set-up and every earlier block.
    void PrepareChannelPointers(float** pointers, int32_t supplied, int32_t buses, bool input, int32_t frames);

    /// The audio entry of one host block: flush-to-zero and denormals-are-zero for the calling
    /// thread during the block (the caller's mode comes back on every way out), channel pointers
    /// completed for the plug-in's layout, input channels whose first sample exceeds 100000 in
    /// magnitude (or is not a number) read as silence, the musical position moved back by the reported latency, then the
    /// plug-in's block. The host's input pointer array and input samples are never written: the
    /// plug-in works on its own copy of the pointers. A block longer than the host maximum block
    /// size is processed in pieces of that size, on a transport moved on by each piece.
    /// Never throws. Audio thread; never allocates once set up, never waits for the processing lock.
    void ProcessAudio(float** inputs, float** outputs, int32_t frames) noexcept;
    /// The same block, its tables laid out by layout: the plug-in's GetBlockLayout as the adapter
    /// read it once for this block.
    void ProcessAudio(float** inputs, float** outputs, int32_t frames, const YBlockLayout& layout) noexcept;

    /// Opens a gesture (or refreshes the time of an open one) and tells the host on opening.
    void BeginTouch(int32_t index);
    /// Ends an open gesture and tells the host.
    void EndTouch(int32_t index);
    /// The 100 ms tick: ends gestures idle for 1001 ms or more (either direction, clock wrap
    /// tolerated), reports the parameter changes MIDI made on the audio thread (value, gesture,
    /// undo step) and reports a changed (or forced) latency (the blocks only mark it). It runs
    /// only when the timer lock is free at once, so that whichever drives it (the GUI thread's
    /// timers, the library's timer thread, the host's run loop) one tick runs at a time and a host
    /// call holding the lock delays it to the next period. Never throws.
    void OnTimer() override;

    /// Moves the interface's timer from the GUI thread's timers onto the library's timer thread
    /// (`YInterfaceTimerThread`), which ticks it every 100 ms from now on. Host adapters call it
    /// once they are built. Main thread.
    void RunTimerOnOwnThread();
    /// Takes the interface off the library's timer thread; once this returns, no tick of it runs
    /// there. Adapters call it first in their destructors, before their members go; the
    /// interface's destructor calls it too. Never throws.
    void StopOwnTimer() noexcept;
    /// One tick of the library's timer thread: OnTimer, unless the host's run loop drives the
    /// timer. Timer thread.
    void RunOwnTimerTick();
    /// The plug-in's editor opened (true) or closed (false). Opening asks the adapter for its
    /// host's run loop (StartHostTimer); when the host lends one, its calls of RunHostTimerTick
    /// drive the timer on the host's GUI thread from then on and the library's timer thread leaves
    /// the interface alone until the editor closes (StopHostTimer). GUI thread; never throws.
    void HandTimerToHost(bool editorOpen) noexcept;
    /// A call of the host's run loop (VST2 effEditIdle, a VST3 IRunLoop timer): OnTimer when the
    /// host drives the timer and a period has passed since its last tick. GUI thread.
    void RunHostTimerTick();
    /// Whether the host's run loop drives the timer (an editor is open in a host that lends one).
    bool IsTimerWithHost() const noexcept { return m_timerWithHost.load(std::memory_order_acquire); }
    /// The lock that serialises the timer's work with the host's main-thread calls that change
    /// what the timer works on (state loads and saves, set-up, the host's handler objects).
    /// Never taken by the audio thread.
    YCriticalSection& GetTimerLock() noexcept { return m_timerLock; }

    /// Reports a value with its gesture: nothing (0) at or beyond the host parameter count;
    /// otherwise, with the plug-in's automation-send counter raised, opens or refreshes the
    /// gesture and sends the value (1). Failures stay inside (0).
    int32_t SendAutomation(int32_t index, double value);
    /// After a load: every resend parameter below the host parameter count whose value moved by
    /// 1e-8 or more from its last sent value is reported as an edit with its gesture (a load the
    /// user starts); then every open gesture ends. During a state the host restores (LoadState)
    /// no edit is sent: the host learns once, when the restore is over, through
    /// ReportRestoredValues that values changed.
    /// No undo step is stored. Failures stay inside.
    void SendAllAutomation();
    /// Ends every open gesture, in list order, and empties the list.
    void ClearPendingTouches();

    /// The host's state chunk: the attached plug-in's settings document, written into the stream as
    /// compressed YBX (compressed text XML while the text-XML setting is on). The whole chunk is
    /// built in memory first, so a failure writes nothing; it is shown as "Error saving plugin
    /// settings for {0}.\n\n{1}" (plug-in name, message). Main thread.
    void SaveState(YStream& stream);
    /// Applies a chunk the host hands back (borrowed bytes, any document form), as the host's own
    /// restore: no value reaches the host as an edit. The chunk is read completely before anything
    /// is applied; a chunk that cannot be read, or whose settings fail
    /// to apply, leaves the plug-in as it was, is shown as "Error loading plugin settings for
    /// {0}.\n\n{1}" once every lock is released, and gives false. Main thread.
    bool LoadState(const YMemoryBlock& chunk);
    /// The root element name of the settings document: the ASCII letters and digits of the
    /// plug-in's name followed by "settings".
    YString GetSettingsRootName();

    /// Number of open gestures.
    int32_t GetTouchCount();
    /// The attached plug-in, or nullptr.
    YAudioPlugin* GetPlugin() const noexcept { return m_plugin; }
    /// The host name given to AttachPlugin.
    const YString& GetHostName() const noexcept { return m_hostName; }
    /// Host text i (0..3); text 0 is the host's product name.
    YString& HostText(int32_t i) noexcept { return m_hostTexts[i < 0 || i > 3 ? 0 : i]; }
    /// The transport the adapter fills before each block.
    YTransportInfo& GetTransport() noexcept { return m_transport; }
    /// Requests a latency report from the next tick: kLatencyCheck when changed, kLatencyForce
    /// always; a pending forced report is never lowered to a check. Any thread (the block marks a
    /// change here); never allocates, never waits.
    void RequestLatencyReport(uint8_t flag) noexcept
    {
        uint8_t pending = m_latencyFlag.load(std::memory_order_relaxed);
        while (flag > pending && !m_latencyFlag.compare_exchange_weak(pending, flag, std::memory_order_acq_rel))
        {
        }
    }
    /// The pending latency request (kLatencyIdle when none).
    uint8_t GetLatencyRequest() const noexcept { return m_latencyFlag.load(std::memory_order_acquire); }
    /// The module whose reference the interface holds while a plug-in is attached, or nullptr.
    YModule* GetModule() const noexcept { return m_module; }

    int32_t m_inputChannelCount = 1;
    int32_t m_outputChannelCount = 1;
    /// The latency last reported to the host; written by the reports (main thread, timer), read
    /// by the blocks for the musical position.
    std::atomic<int32_t> m_reportedLatency{0};

protected:
    struct TouchEntry
    {
        int32_t index;
        int64_t time;
    };

    /// Asks the host to call RunHostTimerTick every period from its GUI thread; false when the
    /// host lends no run loop (the library's timer thread keeps the timer). False by default.
    virtual bool StartHostTimer() { return false; }
    /// Ends the host's calls that StartHostTimer asked for; nothing by default.
    virtual void StopHostTimer() {}

    int32_t LatencyToReport();
    float* ScratchFor(bool input, int32_t frames);
    /// PrepareChannelPointers' road for a block whose tables miss a channel.
    [[gnu::noinline]] void CompleteChannelPointers(float** pointers, int32_t supplied, int32_t buses, bool input,
                                                   int32_t frames, const YBlockLayout& layout);
    void PrepareChannelPointers(float** pointers, int32_t supplied, int32_t buses, bool input, int32_t frames,
                                const YBlockLayout& layout);
    /// The channel tables of a block that is not the usual one: both completed
    /// (PrepareChannelPointers), then every input channel that starts beyond the output limit
    /// pointed at silence. inputs is the plug-in's own copy, or null for a block without inputs.
    [[gnu::noinline]] void CompleteAndCleanChannels(float** inputs, float** outputs, int32_t frames,
                                                    const YBlockLayout& layout);
    /// One block of at most the host maximum block size, with its own transport record.
    void ProcessPiece(float** inputs, float** outputs, int32_t frames, YTransportInfo& transport,
                      const YBlockLayout& layout);

    /// Held (compare-exchange 0 to 1 and back) while an adapter opens the editor or resizes it for
    /// the host: an editor resize request that finds it taken is refused, never nested. GUI thread.
    std::atomic<int32_t> m_editorResizeBusy{0};
    YArray<TouchEntry> m_touches;
    YCriticalSection m_touchLock;
    YCriticalSection m_timerLock;
    bool m_ownTimer = false;
    std::atomic<bool> m_timerWithHost{false};
    /// When the host's run loop last ticked the timer (millisecond clock), once it has.
    uint32_t m_lastHostTick = 0;
    bool m_hostTicked = false;
    YArray<float> m_inputScratch;
    YArray<float> m_outputScratch;
    int32_t m_timerLatency = 0;
    std::atomic<uint8_t> m_latencyFlag{kLatencyIdle};
    /// Set once a latency other than 0 was reported, by whichever thread reports it.
    YRelaxed<bool> m_latencySet = false;
    /// Whether a state the host hands back is being applied (LoadState).
    bool m_restoringHostState = false;
    /// Whether values changed during the restore being applied.
    bool m_restoredValuesChanged = false;
    YString m_hostName;
    YString m_hostTexts[4];
    YAudioPlugin* m_plugin = nullptr;
    YModule* m_module = nullptr; ///< referenced from attaching until the destructor
    YTransportInfo m_transport;
    /// Where the piece being processed starts in the host's block (0 unless a long block is cut).
    int32_t m_pieceStart = 0;
    std::atomic<int32_t> m_transportCounter{0};

    static std::atomic<bool> s_bitwig;
};
