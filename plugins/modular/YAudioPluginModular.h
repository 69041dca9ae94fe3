#pragma once

#include "foundation/containers/YFloatArray.h"
#include "parameters/classes/YMeterUpdates.h"
#include "plugin/engine/YChannelPeak.h"
#include "plugins/modular/YAudioPluginModularBase.h"
#include "plugins/modular/YSendChannel.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <semaphore>
#include <vector>

class YDelayLine;
class YXMLNode;
struct YModuleStateSnapshot;
struct YStoreContext;

/// The plug-in that hosts a grid of effect modules: columns are audio lanes carrying every
/// channel of the plug-in, rows the stages a signal passes from top to bottom. Each occupied cell
/// holds a processor that owns one child plug-in made from the module registry. The routing
/// rebuild turns the grid into a processing order with column buffers, input and output
/// assignments, MIDI input settings and per-row latency alignment; block processing only
/// follows it.
///
/// Threads: the plug-in is set up and loaded on the main thread under the top plug-in's processing
/// and event locks; blocks run on the audio thread under the same processing lock (only tried).
/// The blocks follow one of two routing plans: while audio flows, a chain change (a processor
/// added or replaced, an "Enabled" switch) builds the other plan aside without the processing
/// lock, and the next block takes it over at its start, so no block meets a half-built plan or a
/// lock held for one.
class YAudioPluginModular : public YAudioPluginModularBase
{
public:
    class Processor;
    struct RouteBuffers;
    struct ColumnAlignment;
    struct StateBuffers;
    struct RoutingPlan;

    /// One column slot (column c, channel k is slot c x stride + k): two buffers, so that a
    /// processor reads a column from one while the row writes the other.
    struct ColumnSlot
    {
        YFloatArray buffers[2];
    };

    /// A column buffer added to the plug-in's output after the processors ran.
    struct OutputCopy
    {
        int32_t sourceColumn = 0;
        int32_t sourceBuffer = 0;
        int32_t outputColumn = 0;
        /// The first copy into its bus writes it; later ones add.
        bool overwrite = false;
    };

    static constexpr int32_t kColumns = 6;
    static constexpr int32_t kRows = 16;
    static constexpr int32_t kMaxColumns = 64;
    static constexpr int32_t kSendChannelCount = 16;

    explicit YAudioPluginModular(const YPluginCreationRecord& record);
    ~YAudioPluginModular() override;

    /// The core's release, every processor deleted, the plan emptied.
    void Release() override;
    /// The core's parameters, then the output switches and the grid sized to the column count.
    void DefineParameters() override;
    /// The core's set-up, every processor's child set up, the send channels emptied, the column
    /// buffers sized, then the routing rebuilt (without set-up).
    void Setup_Locked() override;
    /// Only the plug-in's own display update; failures end it quietly.
    void ProcessUpdate() override;
    /// The latency of the grid in processing samples: the sum over the rows of each row's
    /// largest processor latency.
    int32_t GetLatency() override { return m_totalLatency.load(std::memory_order_relaxed); }
    /// Before the latency is read again (the audio thread's re-check): with both locks only tried
    /// (false when either is busy), the routing is rebuilt in place, which only moves the row
    /// alignment lengths, and a changed total latency fires the latency event.
    bool CanChangeLatency() override;

    /// One block through the grid: the processing order run entry by entry, then the outputs
    /// assembled from the column buffers; a block longer than the column buffers runs in parts.
    /// Audio thread; never allocates once warm, never waits.
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override;

    /// The chain's stored form, then the core's sections. Saving writes an "Output" + column element
    /// for every switched-off column and rewrites "Plugins" with one "Plugin" per processor in
    /// row-major order. Loading (the node's chain, or a multiband document's "band0" chain)
    /// replaces the chain by the document's: a module type the registry lacks is reported with
    /// "Module not found: " and skipped; a document without a chain reports "Modular with
    /// incorrect settings." and is read as one older single-module plug-in's settings when its
    /// root names a known module, else the chain there is stays. A document that cannot be
    /// applied is reported, appended to the pending message, and the chain held before comes
    /// back. The before-change and after-change events fire once each and the routing is
    /// rebuilt once. Main thread.
    void Store(const YStoreContext& context) override;
    /// A load's chain built aside while the top-level grid's audio flows: every processor the
    /// document names is made, loaded and set up outside the grid, without the processing lock,
    /// then the whole chain (with the output switches) is exchanged for the one in force and
    /// routed aside, and the blocks take it over at a block's start, so none of them meets a
    /// half-loaded chain or a lock held for one. The store pass under the locks that follows
    /// keeps that chain (its macro links, sections and set-up as ever), and the processors left
    /// go once it is over. A document without a chain, or one that fails while it is built
    /// (nothing of it then in force), leaves it to that pass. Main thread.
    bool PrepareLoadAside(const YStoreContext& context) override;
    /// The processors the chain built aside replaced are deleted, without the processing lock.
    void FinishLoadAside() override;
    /// One column's output switch in its "Output" element: "Enabled" written only as 0; a
    /// missing attribute loads as on.
    static void StoreOutputEnabled(uint8_t& enabled, const YStoreContext& context);
    /// Appends a line to the pending message the top plug-in shows after a load.
    void AppendMessage(const YString& text);
    /// Whole texts compared without regard to case and accents.
    static bool SameName(const YString& a, const YString& b) noexcept;

    /// Adds a processor of the module type in the cell (column, row), replacing any processor
    /// there. With notify the change is undoable, announced, routed and set up at once and the
    /// host list is rebuilt; without (while a chain loads) the caller rebuilds once at the end.
    /// A cell outside the grid adds nothing: null. Main thread; takes the top plug-in's settings,
    /// processing and event locks, except while the audio of a top-level grid flows: then the
    /// new module is made and set up, and the plan with it built, without the processing lock,
    /// the blocks take the plan over at a block's start, and the processor it replaces is
    /// deleted once no block can reach it any more.
    Processor* AddProcessor(int32_t column, int32_t row, const YModuleTypeEntry& type, bool notify);
    /// Deletes every processor and the plan and empties the grid; the routing is not rebuilt.
    void RemoveAllProcessors();
    /// The holder whose instance name equals the id (case and accents ignored), the first in list
    /// order; throws "Module with id {0} has not been found." when none has it.
    YChildPlugin& FindModule(const YString& id);
    /// base + " " + the smallest number n >= 1 that no processor's instance name carries yet
    /// (leaving, a holder about to go, aside).
    YString MakeUniqueName(const YString& base, const YChildPlugin* leaving = nullptr);
    /// The registry entry whose long name equals name, else the first whose id or display name
    /// does (case and accents ignored); null when none.
    const YModuleTypeEntry* FindModuleType(const YString& name);
    /// FindModuleType, then through the alias dictionary, one step per registered type at most.
    const YModuleTypeEntry* FindModuleTypeWithAliases(const YString& name);
    /// The module type of a chain document's "Plugin" element, its cell in x and y; null for
    /// another element, and for an unknown module after telling the user.
    const YModuleTypeEntry* ReadPluginElement(YXMLNode& element, int32_t& x, int32_t& y);

    /// Rebuilds the routing plan under the processing and event locks; with setup every routed
    /// processor's child and then the plug-in are set up. Returns at once while the column
    /// buffers are not sized yet or while another rebuild runs (false). inPlace is the audio
    /// thread's form: the locks are only tried (false when busy), nothing is set up or allocated,
    /// and the row alignments move their lengths within the room the last rebuild made; a delay
    /// beyond it is held to it until the next rebuild.
    bool RebuildRouting(bool setup, bool inPlace = false);
    /// The rebuild after a grid edit. A thread that holds no lock of the tree (and a grid not
    /// nested) builds the plan aside without the processing lock and puts it in force in one
    /// step at a block's start (WaitForPostedPlan), then sets the plug-in up again only for a
    /// latency beyond the room its last set-up left (SetUpForLatency). Under the locks held,
    /// RebuildRouting(true); a changed total latency fires the latency event.
    void RebuildRoutingLocked();
    /// A latency beyond the room the last set-up left the latency buffers sets the plug-in up anew:
    /// at once without audio, else on the timer's tick (which fades the blocks out first); within
    /// it the blocks move their lengths in place. Off the audio thread.
    void SetUpForLatency();
    /// The rebuild a grid edit asks for ("Enabled" switched off the audio thread). While the top
    /// plug-in's audio flows and the calling thread does not hold its processing lock, the edit
    /// takes no lock: the plan is built aside and the next block takes it over at its start, so
    /// a block that meets the edit runs whole on the plan in force and none passes through dry.
    /// Otherwise RebuildRoutingLocked at once. Any thread but the audio thread; never waits for
    /// a block.
    void RequestRouting();
    /// The idle tick: the "Enabled" and "Bank" switches that blocks met are applied first (the
    /// banks loaded, then the routing rebuilt once), then the children's idle work. Timer thread.
    void ForwardIdle() override;
    /// Applies the switches blocks met since the last call: each processor's selected bank is
    /// loaded, and the routing rebuilt once when an "Enabled" switch moved. Until then the blocks
    /// run on the plan in force, whole and aligned. Main or timer thread; the top plug-in's
    /// processing lock is only tried (busy: the rebuild waits for the next call).
    void ApplyPendingSwitches();
    /// Whether the calling thread is inside a block of this plug-in or of the top plug-in (where
    /// the host's values are applied). Any thread; never waits.
    bool InBlock() noexcept;

    /// Sizes the grid: columns (1 to 64) column records of rows cells; new cells empty.
    void ResizeGrid(int32_t columns, int32_t rows);
    /// Sizes a slot array for columns x max(channels, stride) slots whose first channels slots
    /// per column hold two buffers of at least length samples (grown to a power of two, new
    /// samples zero, never shrunk); the slots beyond channels are freed.
    static void SizeColumnBuffers(std::vector<ColumnSlot>& slots, int32_t columns, int32_t channels, int32_t stride,
                                  int32_t length);

    /// A module's latency changed: the plug-in's own latency event fires, so the grid is measured
    /// again after the next block.
    void OnModuleLatencyChanged(const YPluginEventArgs& args) { m_latencyEvent.ExecuteImmediately(args); }

    /// The processor in a cell, or null (also outside the grid).
    Processor* GetCell(int32_t column, int32_t row) const noexcept;
    /// Entries of the processing order, and the processor of entry i (null outside).
    int32_t GetProcessorCount() const noexcept override;
    YChildPlugin* GetProcessor(int32_t index) const noexcept override;
    /// Every sub-block: the plan's entries read in place, the plan in force asked anew for each;
    /// nothing while the last walk found every module idle and the change mark stayed since.
    void UpdateProcessorsIfChanged() override;
    /// Whether the processor of entry i takes the note (its channel, note and velocity ranges,
    /// sustain acceptance and bypass).
    bool AcceptsNote(int32_t index, const YMIDINoteEvent& note) override;

    // ---- the state road: a plug-in that hosts this one runs the processing order against a
    // state record of its own (one per voice, say) instead of the plug-in's own state.

    /// Bytes of the state record: a 72-byte head, the offset table and one sub-record per entry
    /// of the processing order, each as large as its module asks and at least 40 bytes (every
    /// part starts on 8 bytes). With a record, lays it out: the head with the routing generation,
    /// each module's sub-record (the default one for a module without a record of its own; any
    /// other laid out by the module under its event lock, beside its blocks, which are never kept
    /// out; a module whose event lock is held elsewhere makes the record stale at once) and the
    /// record's own column buffers, alignment delay lines and, while the plug-in runs oversampled,
    /// oversampler memories. A record laid out must be released with ReleaseStateRecord before its
    /// memory goes. Never takes a processing lock, never waits. Any thread.
    int32_t StateSize(void* record) override;
    /// Ends the lives of the record's sub-records (by their kinds) and frees what StateSize laid
    /// out beyond the record's own memory (its buffers, delay lines and oversampler memories).
    static void ReleaseStateRecord(void* record) noexcept;
    /// One block of the record through the processing order: 3 (nothing touched) for a record
    /// laid out before the last routing rebuild, or as soon as a taking part module does not
    /// handle records; else 0. With ownBuffers the columns run through the record's own buffers,
    /// else through the plug-in's. Modules that do not take part, and bypassed ones, pass their
    /// input through. Meters, sends and the latency alignment of the rows are those of the
    /// plug-in's own blocks; every record delays its columns by delay lines of its own. While
    /// the plug-in is oversampled the grid runs at the oversampled rate, as its own blocks do (a
    /// record laid out for another factor gives 3). Audio thread; never allocates once laid out,
    /// never waits for a processing lock.
    int32_t ProcessVoice(double value, void* record, float** inputs, float** outputs, int32_t frames,
                         bool ownBuffers) override;
    /// Passed on to the module of every entry of the processing order.
    void StateNotify(int32_t argument) override;
    /// The send table of the plug-in tree: the top-most modular plug-in's.
    std::array<YSendChannel, kSendChannelCount>& GetSendTable() noexcept { return GetSendOwner().m_sendChannels; }
    /// The top-most modular plug-in of the tree, which holds its send table.
    YAudioPluginModular& GetSendOwner() noexcept;
    /// The send channels are the feedback channels the modulators analyse.
    bool HasFeedbackChannels() override { return true; }
    /// Takes what the processors sent into send channel record since the last take (the previous
    /// sub-block's sends, as the modulators run before the grid); -1 outside 0..15.
    /// Audio thread; never allocates, never waits.
    int32_t TakeFeedbackBlock(int32_t record, float** channels, int32_t capacity, int32_t& channelCount) override;
    /// Whether column j's output is the plug-in's input, unprocessed.
    bool IsColumnPassThrough(int32_t column) const noexcept;
    int32_t GetRowCount() const noexcept { return m_rowCount; }
    int32_t GetColumnCount() const noexcept { return m_columnCount; }

    /// Per column: the column feeds the plug-in's output ("Output" + column, "Enabled").
    std::vector<uint8_t> m_columnOutputEnabled;
    /// Every enabled column is its own output bus.
    uint8_t m_perColumnOutputs = 0;
    /// Whether the grid passes modules at rest without their blocks (off: every module runs every
    /// block, for comparisons).
    bool m_passesRestingModules = true;
    /// Parallel columns are aligned by latency.
    uint8_t m_latencyCompensation = 1;
    /// One name per input bus.
    std::vector<YString> m_inputBusNames;
    /// Per note number: the velocity and the time (milliseconds) of the latest note-on that a
    /// processor's MIDI hook saw. Audio thread.
    float m_noteVelocity[128] = {};
    uint32_t m_noteOnTime[128] = {};

private:
    friend class Processor;
    struct RoutingScratch;
    /// Bit of the second section-flags byte: the children attached to the plug-in join its list of
    /// MIDI children.
    static constexpr uint8_t kMIDIChildList = 0x08;


    /// The chain part of the stored form: output switches and "Plugins".
    void SaveChain(YXMLNode& node);
    /// Creates the processors the node's "Plugins" names and loads their settings; the grid is
    /// expected empty. Throws the document's `YException` for a "Plugin" without "X", "Y" or "Name".
    void LoadChain(YXMLNode& node);
    /// The module type an older single-module plug-in's document root names, or null.
    const YModuleTypeEntry* FindSingleModuleType(YXMLNode& chainNode);

    /// An entry for every holder, each list with room for a processor routed to every column,
    /// so that a routing in place never allocates. Off the audio thread, on a plan not in force.
    void ReserveEntries(RoutingPlan& plan);
    RouteBuffers& AppendEntry(RoutingPlan& plan, Processor& processor);
    static void ClearPlan(RoutingPlan& plan) noexcept;
    /// The plan itself, with the rebuild flag held; false when no processor is enabled.
    bool RoutePlan(RoutingPlan& plan, bool setup, bool inPlace);
    void RouteForward(RoutingPlan& plan, bool setup, bool inPlace, RoutingScratch& scratch);
    void RouteOutputs(RoutingPlan& plan, RoutingScratch& scratch);
    /// The row's alignment record, emptied for the rebuild; null in place when the last rebuild
    /// made none.
    ColumnAlignment* RowAlignment(RoutingPlan& plan, int32_t row, bool inPlace);
    /// The plan not in force, for a rebuild to fill: the one posted and not yet taken (taken back),
    /// else one given back. With the rebuild flag held; never waits: of the three plans the
    /// blocks follow one, and a block taking the posted one over gives the plan it leaves back
    /// only once it is past it, so a third is always free (null would break that count).
    RoutingPlan* TakeSparePlan() noexcept;
    /// A plan no block follows any more, kept for the next rebuild. Any thread; never waits.
    void GiveBackPlan(RoutingPlan& plan) noexcept;
    /// Puts a plan in force: every row line whose delay stays carries its history over, the
    /// processors take their routed counts and MIDI inputs from it, and the plan left is given
    /// back. Audio thread at a block's start, or with the processing lock held; never allocates.
    void InstallPlan(RoutingPlan& next) noexcept;
    /// The plan aside: with the rebuild flag (waited for) and the child-list lock, but without the
    /// processing lock, the change is made to the grid, the spare plan built from it and posted
    /// for the next block. Nothing is set up. Returns the count of plans put in force before the
    /// post (-1: nothing posted). Off the audio thread.
    int64_t PostRouting(const std::function<void(RoutingPlan&)>& change = {});
    /// Whether a rebuild may be built aside and posted: a top-level grid's audio flows and the
    /// calling thread holds no plug-in lock of the tree.
    bool MayRouteAside() noexcept;
    /// AddProcessor's road while audio flows (see there). Main thread.
    Processor* AddProcessorAside(int32_t column, int32_t row, const YModuleTypeEntry& type);
    /// A processor made outside the grid for a change aside: its module does not join the list
    /// of MIDI children (the plan that brings it in changes that list). Main thread.
    std::unique_ptr<Processor> MakeProcessorAside(const YModuleTypeEntry& type, const YString& name);
    /// The plan's list of MIDI children with the leaving processors' modules taken out and the
    /// joining ones' added. With the child-list lock held, inside PostRouting's change.
    void ChangeMIDIChildren(RoutingPlan& plan, const std::vector<YChildPlugin*>& leaving,
                            const std::vector<Processor*>& joining);
    /// Empties both plans (the posted one taken back). With the processing lock held.
    void ClearPlans() noexcept;
    /// Waits until a plan posted after the count of installs PostRouting returned is in force and
    /// the block that took it over is past the plan it left. Woken by the blocks' ends, never
    /// spinning: without audio, when no block of the grid began within a wait (the host stopped
    /// calling them), or after a few that did not take it, the plan comes into force here under
    /// the processing lock, held for the swap alone (running blocks faded out around it). Off the
    /// audio thread.
    void WaitForPostedPlan(int64_t installs);
    /// The posted plan put in force between blocks, under the processing and event locks, and a
    /// changed latency reported; false when none was posted. Off the audio thread.
    bool InstallPostedPlanLocked();
    /// Waits for and takes the rebuild flag; false (not taken) on a thread that holds it already.
    /// The wait sleeps until the holder gives the flag back (the audio thread's latency re-check
    /// within its block, another thread's rebuild), woken by its release. Off the audio thread.
    bool AcquireRebuildFlag() noexcept;
    /// Gives the flag back and wakes a thread waiting for it. Any thread; never waits.
    void ReleaseRebuildFlag() noexcept;
    /// Delays the columns of a row's alignment in place (a column fed by an input takes it
    /// first). A state record gives its own delay lines (channels per column, column-major) and,
    /// with buffers, its own column buffers; otherwise the alignment's lines and the plug-in's
    /// buffers are used. Audio thread; never allocates, never waits.
    void AlignColumns(ColumnAlignment& alignment, float** inputs, int32_t frames, int32_t channels, int32_t stride,
                      YBypassRing* recordLines = nullptr, int32_t lineChannels = 0,
                      std::vector<ColumnSlot>* buffers = nullptr);
    /// At the top of the tree every block starts with empty send channels.
    void RestartSends() noexcept;
    /// At the start of a block: counted, and the plan a chain change posted comes into force.
    /// Audio thread; never allocates, never waits.
    void TakePostedPlan() noexcept
    {
        // Only this thread writes it.
        m_blocksBegun.store(m_blocksBegun.load(std::memory_order_relaxed) + 1, std::memory_order_release);
        if (m_postedPlan.load(std::memory_order_relaxed) != nullptr)
            InstallPostedPlan();
    }
    /// TakePostedPlan's road for a plan posted.
    void InstallPostedPlan() noexcept;
    /// Whether the top plug-in's host is calling blocks now (awake and recently).
    bool AudioFlows() noexcept;
    void ProcessGrid(float** inputs, float** outputs, int32_t frames);
    /// The grid's entries in the order of the plan for a sub-block, each run or (with mayRest, for
    /// a stereo block only) passed at rest; Stereo: channels is 2. Audio thread; never allocates.
    template <bool Stereo>
    void RunOrder(const RoutingPlan& plan, float** inputs, int32_t frames, int32_t channels, int32_t stride,
                  bool metersOn, bool mayRest);
    /// The channel tables of the plan's entries pointed at the buffers the host handed this block,
    /// where the routing names host channels: by the plan's list when it is for the block's
    /// layout, else each entry for its own. Audio thread; never allocates.
    void PointHostChannels(const RoutingPlan& plan, float** inputs, float** outputs, int32_t channels,
                           int32_t stride) noexcept;
    void FollowHostChannels(const RoutingPlan& plan, float** inputs, float** outputs, int32_t channels,
                            int32_t stride) noexcept;
    /// The grid's block while it holds no processor. Audio thread; never allocates.
    void PassWithoutProcessors(float** inputs, float** outputs, int32_t frames);
    /// The state road's block at the oversampled rate, through the record's own oversampler
    /// memories, in pieces no longer than they were reserved for. Audio thread; never allocates.
    int32_t ProcessStateOversampled(double value, YModuleStateSnapshot& record, float** inputs, float** outputs,
                                    int32_t frames, bool ownBuffers);
    /// The state road's block of at most the column length.
    int32_t ProcessStateGrid(double value, YModuleStateSnapshot& record, float** inputs, float** outputs,
                             int32_t frames, bool ownBuffers);
    /// A new record's own column buffers and the delay lines of every aligned row, from the
    /// current plan. Allocates.
    void LayOutStateBuffers(StateBuffers& buffers);
    /// Runs a block in parts no longer than the column buffers. Audio thread; never allocates.
    template <typename Part> void RunInParts(float** inputs, float** outputs, int32_t frames, Part&& part);
    /// The plug-in's outputs after the processors ran: the output copies from the column buffers
    /// (the first into a bus copied, later ones added) and, with per-column outputs, the
    /// pass-through columns; every bus nothing wrote is zeroed. Audio thread; never allocates.
    void AssembleOutputs(float** inputs, float** outputs, int32_t frames, const std::vector<ColumnSlot>& buffers,
                         bool* written, bool perColumn);

    int32_t m_columnCount = kColumns;
    /// The plan in force's; put in force on the audio thread, asked on any.
    std::atomic<int32_t> m_totalLatency{0};
    /// A rebuild aside is routing (with the rebuild flag held): the processors' modules run on
    /// meanwhile, so their bus counts come with the plan when it comes into force.
    bool m_routingAside = false;
    int32_t m_rowCount = kRows;
    /// The three plans; the blocks follow m_plan. Each other one is posted (waiting for a block to
    /// take it over), being built by the rebuild that holds the flag, or spare (given back, to be
    /// reused by the next rebuild).
    std::unique_ptr<RoutingPlan> m_plans[3];
    RoutingPlan* m_plan = nullptr;
    std::atomic<RoutingPlan*> m_postedPlan{nullptr};
    std::atomic<RoutingPlan*> m_sparePlans[2] = {};
    /// Plans put in force in place of another.
    std::atomic<int64_t> m_installs{0};
    /// Blocks of the grid begun (each takes a posted plan over at its start).
    std::atomic<uint64_t> m_blocksBegun{0};
    /// The change mark read before the last walk of the modules' updates, and whether that walk
    /// found every module idle with the mark unmoved since the walk before.
    uint32_t m_walkMark = 0;
    bool m_walkIdle = false;
    /// UpdateProcessorsIfChanged's walk, at the change mark read before it.
    void WalkProcessorUpdates(uint32_t mark);
    std::vector<ColumnSlot> m_columnBuffers;
    int32_t m_columnLength = 0; ///< samples every column buffer holds
    int32_t m_slotsPerColumn = 2; ///< slot of column c, channel k: c x this + k
    std::vector<uint64_t> m_need;
    std::vector<uint64_t> m_stealNeed;
    std::vector<uint64_t> m_produced;
    std::vector<std::vector<Processor*>> m_grid;
    std::atomic<int32_t> m_rebuildFlag{0};
    /// Threads waiting for the rebuild flag, and the release that wakes them.
    std::atomic<int32_t> m_flagWaiters{0};
    std::counting_semaphore<1 << 20> m_flagReleased{0};
    /// Switches a block met wait for the idle tick: some bank to load, a routing to rebuild.
    std::atomic<bool> m_switchesPending{false};
    std::atomic<bool> m_routingPending{false};
    /// The thread that holds the rebuild flag for a rebuild aside or under the locks, 0 for none.
    std::atomic<uint64_t> m_rebuildThread{0};
    std::array<YSendChannel, kSendChannelCount> m_sendChannels;
    /// Whether a processor sent into the table since its channels last started empty (else every
    /// channel is empty still). Audio thread, or set-up under the locks.
    bool m_sendsHeld = false;
    /// A load's chain is in force already (PrepareLoadAside): the store pass under the locks keeps
    /// it, and the processors it replaced go after the pass (FinishLoadAside; the host list and
    /// the macro links refer to their parameters until the pass built them again).
    bool m_chainLoadedAside = false;
    std::vector<std::unique_ptr<YChildPlugin>> m_leavingHolders;
    /// The peak the latest output meter of the processing order took (its module's clamp peak, or
    /// m_measuredPeak) over all the channels of that entry's output table in this sub-block, null
    /// for none: the next entry's input meter reading the same channels, unchanged since, takes it.
    const YChannelPeak* m_lastPeak = nullptr;
    /// The peak an output meter measured itself, for m_lastPeak.
    YChannelPeak m_measuredPeak;
    /// The decibel level of the peak the meters took last. Audio thread.
    YPeakLevel m_peakLevel;
    /// Whether an editor that shows the meters is open, as the block found it at its start
    /// (NoteMeterReaders). Audio thread.
    bool m_editorShowsMeters = false;
    /// Notes at a block's start whether the tree's editor is open. Audio thread; never waits.
    void NoteMeterReaders() noexcept;
    /// The transport the grid's latest sub-block handed its modules, and its length: what a
    /// module the chain passed without its blocks takes before it runs again
    /// (YAudioPlugin::ResumeAfterRest). Audio thread.
    YTransportInfo m_lastGridTransport;
    int32_t m_lastGridFrames = 0;
};
