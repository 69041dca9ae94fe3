#pragma once

#include "plugin/automation/YScheduledAutomation.h"

#include <cstdint>
#include <memory>
#include <vector>

/// Receives the values that scheduled automation gives a parameter: the plug-in sets the
/// parameter's automation target, which ramps processing from the previous target to it.
class YAutomationReceiver
{
public:
    /// Sets the automation target of the parameter at a host index to a normalised value.
    /// Audio thread; must not allocate or wait.
    virtual void ApplyAutomationValue(int32_t index, double normalised) = 0;

protected:
    ~YAutomationReceiver() = default;
};

/// The scheduled automation of one plug-in: the active records (at most one per parameter, new
/// ones at the head) and the pool of released records, with the end-of-block flag; and the
/// interpolation that walks them across the sub-blocks of each block.
///
/// Not synchronised: every operation runs under the plug-in's event lock. Records are allocated
/// only by `Reserve`, by `AddRecords` or (until `ReserveRoom`) when the pool is empty, and are
/// kept for the life of the schedule.
class YAutomationSchedule
{
public:
    YAutomationSchedule() = default;
    YAutomationSchedule(const YAutomationSchedule&) = delete;
    YAutomationSchedule& operator=(const YAutomationSchedule&) = delete;

    /// Makes sure at least count records exist (active or pooled), so that scheduling up to count
    /// parameters at once never allocates. Main thread, under the event lock.
    void Reserve(int32_t count);

    /// Sizes the index table for `parameters` indices and makes at least `records` records (no
    /// more than there are parameters). From then on the schedule never allocates by itself: a
    /// parameter without a record finds none while the pool is empty (Schedule returns false), and
    /// RecordsWanted tells how many more the owner should make (MakeRecords) and hand over
    /// (AddRecords) off the audio thread. Main thread, under the event lock.
    void ReserveRoom(int32_t parameters, int32_t records);
    /// After ReserveRoom: how many records to add, 0 while enough are pooled. Once fewer than a
    /// quarter of the records are pooled, or points found none, the records double, or grow by
    /// twice the points that found none when that is more (never beyond one per parameter).
    /// Under the event lock; never allocates.
    int32_t RecordsWanted() const noexcept;
    /// Makes count unlinked records for AddRecords; any thread, no lock.
    static std::unique_ptr<YScheduledAutomation[]> MakeRecords(int32_t count);
    /// Pools the count records of a block from MakeRecords. Under the event lock, off the audio
    /// thread.
    void AddRecords(std::unique_ptr<YScheduledAutomation[]> block, int32_t count);

    /// Schedules one point at a processing-rate offset m (1 or more, or `kNoOffset`), given the
    /// parameter's current automation target. A parameter with a record: m = kNoOffset replaces
    /// point 1; a full record replaces its last point; otherwise the point goes after the points
    /// before m (after one at exactly m) and every later point is dropped. A parameter without a
    /// record gets one, {0, target} then {m, value}, only when the value differs from the target
    /// by 1e-8 or more. kNoOffset also sets the end-of-block flag. A stepped parameter's new
    /// record holds each value until the next point instead of ramping. False when the point
    /// needed a record and none was pooled after ReserveRoom (the caller applies the value at
    /// once); true otherwise.
    /// Audio or host thread; allocates only when the pool is empty before ReserveRoom.
    bool Schedule(int32_t index, int32_t m, double value, double currentTarget, bool fine, bool stepped = false);

    /// Moves the parameter's record (the first found) to the pool.
    void Cancel(int32_t index) noexcept;
    /// Moves every active record to the pool and clears the end-of-block flag.
    void CancelAll() noexcept;

    /// Starts a block of blockLength samples; returns the length of its first sub-block, at most
    /// subBlockLength. With the skip flag set or nothing scheduled every record's parameter jumps
    /// to its last point and everything is cancelled. Otherwise points without offset land at the
    /// end of this block, a fine record lowers subBlockLength (in and out) to fineLength, and every
    /// parameter takes its value at the block start. Stepped records give a value only where a
    /// point is reached, from the first sample of the sub-block that starts there on, and are
    /// dropped without one by the skip flag (the loaded settings hold).
    /// Audio thread; never allocates, never waits.
    int32_t Prepare(YAutomationReceiver& receiver, int32_t blockLength, int32_t& subBlockLength, int32_t fineLength)
    {
        if (m_activeHead != nullptr)
            return PrepareScheduled(receiver, blockLength, subBlockLength, fineLength);
        // Nothing to jump to or cancel: the cancel's flags only.
        m_skipInterpolation = false;
        m_activeCount = 0;
        m_endOfBlockPending = false;
        return blockLength < subBlockLength ? blockLength : subBlockLength;
    }
    /// Before a sub-block of n samples: moves every record on by n, gives each parameter its value
    /// at the end of that sub-block and releases the records that reached their last point;
    /// returns the length of the next sub-block, at most subBlockLength.
    /// Audio thread; never allocates, never waits.
    int32_t Process(YAutomationReceiver& receiver, int32_t n, int32_t subBlockLength);
    /// After the last sub-block: gives each parameter its current value and releases the records
    /// whose last point was reached; the others keep their remaining offsets for the next block.
    /// Audio thread; never allocates, never waits.
    void Finish(YAutomationReceiver& receiver);

    /// The nearest pending point over all records: each record's first point's offset, or its
    /// second's when the first is not ahead; the largest int32 when nothing is scheduled.
    int32_t NearestPendingPoint() const noexcept;

    /// The parameter's active record, or nullptr.
    const YScheduledAutomation* Find(int32_t index) const noexcept;
    /// First active record (the most recently created); follow `next`.
    const YScheduledAutomation* First() const noexcept { return m_activeHead; }
    /// Number of active records.
    int32_t GetActiveCount() const noexcept { return m_activeCount; }
    /// Number of pooled records.
    int32_t GetPoolCount() const noexcept { return m_poolCount; }

    /// Makes the next Prepare jump to the final values (set when state is loaded or reset).
    void SetSkipInterpolation() noexcept { m_skipInterpolation = true; }
    /// Whether a point without offset waits for the next Prepare.
    bool IsEndOfBlockPending() const noexcept { return m_endOfBlockPending; }
    /// Whether Prepare, Process and Finish would find nothing to do: no record, no flag waiting.
    bool IsIdle() const noexcept
    {
        return m_activeHead == nullptr && !m_skipInterpolation && !m_endOfBlockPending && m_activeCount == 0;
    }

private:
    /// Prepare with records scheduled.
    int32_t PrepareScheduled(YAutomationReceiver& receiver, int32_t blockLength, int32_t& subBlockLength,
                             int32_t fineLength);
    YScheduledAutomation* FindMutable(int32_t index) noexcept;
    /// The index table covers at least count indices.
    void SizeIndexTable(int32_t count);
    /// Gives a stepped record's parameter the value of the latest point it reached and releases
    /// the record once no point is ahead; true when it was released.
    bool PassSteps(YAutomationReceiver& receiver, YScheduledAutomation* record);
    /// A pooled record moved to the active list's head; nullptr when none is pooled after
    /// ReserveRoom (the refusal is counted for RecordsWanted).
    YScheduledAutomation* TakeRecord();
    void Release(YScheduledAutomation* record) noexcept;
    void PushPool(YScheduledAutomation* record) noexcept;

    YScheduledAutomation* m_activeHead = nullptr;
    YScheduledAutomation* m_activeTail = nullptr;
    int32_t m_activeCount = 0;
    YScheduledAutomation* m_poolHead = nullptr;
    YScheduledAutomation* m_poolTail = nullptr;
    int32_t m_poolCount = 0;
    bool m_endOfBlockPending = false;
    bool m_skipInterpolation = false;
    std::vector<std::unique_ptr<YScheduledAutomation[]>> m_blocks;
    /// The active record of each parameter index below its size, for lookups without a walk.
    std::vector<YScheduledAutomation*> m_byIndex;
    int32_t m_recordCount = 0;
    /// Set by ReserveRoom: the pool grows only through AddRecords.
    bool m_fixedRoom = false;
    /// Points that found no pooled record since the last AddRecords.
    int32_t m_refused = 0;
};
