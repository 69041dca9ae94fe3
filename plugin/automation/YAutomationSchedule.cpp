/*
 * Keeps the value points still ahead of each automated parameter, in records that move between a
 * pool and an active list. Schedule adds points; for each block PrepareScheduled applies the
 * starting values and gives the first sub-block's length, Process moves the records on after a
 * sub-block and gives the next length, and Finish applies the closing values. A parameter has at
 * most one active record, found through the index table or, for an index outside it, by walking
 * the active list. Stepped records send a value when a point is reached, the others at every call.
 */
#include "plugin/automation/YAutomationSchedule.h"

#include "foundation/core/YCatchAll.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

constexpr int32_t kLargest = std::numeric_limits<int32_t>::max();

} // namespace

void YAutomationSchedule::Reserve(int32_t count)
{
    SizeIndexTable(count);
    if (count > m_recordCount)
        AddRecords(MakeRecords(count - m_recordCount), count - m_recordCount);
}

void YAutomationSchedule::SizeIndexTable(int32_t count)
{
    if (count <= static_cast<int32_t>(m_byIndex.size()))
        return;
    m_byIndex.resize(static_cast<std::size_t>(count), nullptr);
    // Records of indices the table did not cover before are entered now.
    for (YScheduledAutomation* r = m_activeHead; r; r = r->next)
        if (r->index >= 0 && r->index < count)
            m_byIndex[static_cast<std::size_t>(r->index)] = r;
}

// From here on TakeRecord refuses when the pool is empty instead of allocating. One record per
// parameter is enough, so for 500 parameters a wish for 800 records is cut to 500.
void YAutomationSchedule::ReserveRoom(int32_t parameters, int32_t records)
{
    SizeIndexTable(parameters);
    const int32_t wanted = std::clamp(records, 0, std::max(parameters, 0));
    if (wanted > m_recordCount)
        AddRecords(MakeRecords(wanted - m_recordCount), wanted - m_recordCount);
    m_fixedRoom = true;
}

// Gives the number of records to add, 0 while none was refused and at least a quarter are free.
// With 64 records, 10 of them free, and a table of 100 indices, 40 is less than 64, so 128 are
// wanted, the table limits that to 100, and the result is 36.
int32_t YAutomationSchedule::RecordsWanted() const noexcept
{
    if (!m_fixedRoom || (m_refused == 0 && m_poolCount * 4 >= m_recordCount))
        return 0;
    // Twice the records, or room for twice the points that found none, whichever is more.
    const int64_t wanted = std::max<int64_t>(std::max(m_recordCount, 8) * int64_t{2}, m_recordCount + int64_t{2} * m_refused);
    // Taking at least the present count keeps the result from going negative when the table is
    // smaller than the pool.
    const int64_t most = std::max<int64_t>(static_cast<int64_t>(m_byIndex.size()), m_recordCount);
    return static_cast<int32_t>(std::min(wanted, most) - m_recordCount);
}

// Touches no state of the schedule, so the allocation can be done apart from AddRecords, which
// takes ownership of the block.
std::unique_ptr<YScheduledAutomation[]> YAutomationSchedule::MakeRecords(int32_t count)
{
    return std::unique_ptr<YScheduledAutomation[]>(new YScheduledAutomation[static_cast<std::size_t>(std::max(count, 1))]);
}

void YAutomationSchedule::AddRecords(std::unique_ptr<YScheduledAutomation[]> block, int32_t count)
{
    if (!block || count <= 0)
        return;
    // The list links point into the block. Growth of m_blocks moves only the owning pointers, so
    // the records keep their addresses.
    m_blocks.push_back(std::move(block));
    YScheduledAutomation* records = m_blocks.back().get();
    for (int32_t i = 0; i < count; ++i)
        PushPool(&records[i]);
    m_recordCount += count;
    m_refused = 0;
}

YScheduledAutomation* YAutomationSchedule::TakeRecord()
{
    if (!m_poolHead)
    {
        if (m_fixedRoom)
        {
            // Counts the refusals for RecordsWanted and stops at the largest value instead of
            // overflowing; AddRecords starts the count again.
            if (m_refused < std::numeric_limits<int32_t>::max())
                ++m_refused;
            return nullptr;
        }
        // Doubles the records, starting from 16: 16, 32, 64 and so on.
        Reserve(m_recordCount + (m_recordCount < 16 ? 16 : m_recordCount));
    }
    // Pool and active list share the same link fields, so the record must be out of the pool
    // before its links are set for the active list.
    YScheduledAutomation* r = m_poolHead;
    m_poolHead = r->next;
    if (m_poolHead)
        m_poolHead->previous = nullptr;
    else
        m_poolTail = nullptr;
    --m_poolCount;
    r->previous = nullptr;
    r->next = m_activeHead;
    if (m_activeHead)
        m_activeHead->previous = r;
    else
        m_activeTail = r;
    m_activeHead = r;
    ++m_activeCount;
    return r;
}

// The table entry goes first, because PushPool resets the index. PushPool also overwrites the
// links, so a loop that may release a record has to read its next one beforehand.
void YAutomationSchedule::Release(YScheduledAutomation* r) noexcept
{
    if (r->index >= 0 && r->index < static_cast<int32_t>(m_byIndex.size()))
        m_byIndex[static_cast<std::size_t>(r->index)] = nullptr;
    if (r->previous)
        r->previous->next = r->next;
    else
        m_activeHead = r->next;
    if (r->next)
        r->next->previous = r->previous;
    else
        m_activeTail = r->previous;
    --m_activeCount;
    PushPool(r);
}

void YAutomationSchedule::PushPool(YScheduledAutomation* r) noexcept
{
    r->previous = nullptr;
    r->next = m_poolHead;
    if (m_poolHead)
        m_poolHead->previous = r;
    else
        m_poolTail = r;
    m_poolHead = r;
    ++m_poolCount;
    r->count = 0;
    r->index = -1;
}

YScheduledAutomation* YAutomationSchedule::FindMutable(int32_t index) noexcept
{
    if (index >= 0 && index < static_cast<int32_t>(m_byIndex.size()))
        return m_byIndex[static_cast<std::size_t>(index)];
    for (YScheduledAutomation* r = m_activeHead; r; r = r->next)
        if (r->index == index)
            return r;
    return nullptr;
}

const YScheduledAutomation* YAutomationSchedule::Find(int32_t index) const noexcept
{
    return const_cast<YAutomationSchedule*>(this)->FindMutable(index);
}

bool YAutomationSchedule::Schedule(int32_t index, int32_t m, double value, double currentTarget, bool fine,
                                   bool stepped)
{
    // The block's length is not known yet; this flag makes PrepareScheduled put it in place of
    // kNoOffset.
    if (m == YScheduledAutomation::kNoOffset)
        m_endOfBlockPending = true;
    if (YScheduledAutomation* r = FindMutable(index))
    {
        if (m == YScheduledAutomation::kNoOffset)
        {
            r->points[1] = {m, value};
            return true;
        }
        if (r->count >= YScheduledAutomation::kMaxPoints)
        {
            r->points[YScheduledAutomation::kMaxPoints - 1] = {m, value};
            return true;
        }
        // Finds the first point at or after m, writes the new one there and drops the rest: 0, 32,
        // 64, 96 with a new point at 40 becomes 0, 32, 40. Points therefore have to come in rising
        // order for all of them to be kept.
        int32_t v = 0;
        while (v < r->count && r->points[v].offset < m)
            ++v;
        if (v + 1 < r->count && r->points[v].offset == m)
            ++v;
        // Point 0 is where the ramp starts from; it is never replaced.
        if (v < 1)
            v = 1;
        r->points[v] = {m, value};
        r->count = static_cast<int8_t>(v + 1);
        return true;
    }
    // With no record active and the value already reached there is nothing to do, which counts as
    // success. False is returned only when no record could be had.
    if (std::fabs(currentTarget - value) < 1e-8)
        return true;
    YScheduledAutomation* r = TakeRecord();
    if (r == nullptr)
        return false;
    r->index = index;
    if (index >= 0 && index < static_cast<int32_t>(m_byIndex.size()))
        m_byIndex[static_cast<std::size_t>(index)] = r;
    r->count = 2;
    r->fine = fine ? 1 : 0;
    r->stepped = stepped ? 1 : 0;
    // The first point holds the value in force now, so a new record has a start as well as a
    // target.
    r->points[0] = {0, currentTarget};
    r->points[1] = {m, value};
    return true;
}

void YAutomationSchedule::Cancel(int32_t index) noexcept
{
    if (YScheduledAutomation* r = FindMutable(index))
        Release(r);
}

void YAutomationSchedule::CancelAll() noexcept
{
    while (m_activeHead)
        Release(m_activeHead);
    m_activeCount = 0;
    m_endOfBlockPending = false;
}

int32_t YAutomationSchedule::PrepareScheduled(YAutomationReceiver& receiver, int32_t blockLength,
                                              int32_t& subBlockLength, int32_t fineLength)
{
    return YCatchAll::Run("YAudioPluginBase::InterpolationPrepare", kLargest, [&] {
        int32_t result = std::min(blockLength, subBlockLength);
        // The flag works once: ramped parameters jump to their last value and the list is emptied.
        // An empty list takes the same way, which then only clears the flags.
        if (m_skipInterpolation || !m_activeHead)
        {
            m_skipInterpolation = false;
            for (YScheduledAutomation* r = m_activeHead; r; r = r->next)
                if (r->stepped == 0)
                    receiver.ApplyAutomationValue(r->index, r->LastValue());
            CancelAll();
            return result;
        }
        // Must come before the offsets are read below. In a block of 512 samples such a point gets
        // offset 512, so its ramp runs over the whole block.
        if (m_endOfBlockPending)
        {
            m_endOfBlockPending = false;
            for (YScheduledAutomation* r = m_activeHead; r; r = r->next)
                if (r->points[1].offset == YScheduledAutomation::kNoOffset)
                    r->points[1].offset = blockLength;
        }
        // Steps due at the block's first sample are applied before the lengths are worked out, so
        // a point already passed does not shorten the first sub-block.
        for (YScheduledAutomation* r = m_activeHead; r;)
        {
            YScheduledAutomation* const following = r->next;
            if (r->stepped != 0)
                PassSteps(receiver, r);
            r = following;
        }
        bool anyFine = false;
        for (YScheduledAutomation* r = m_activeHead; r; r = r->next)
        {
            result = std::min(result, r->NextEvent());
            anyFine = anyFine || r->fine != 0;
        }
        // One fine record shortens the sub-blocks for all. With a block of 512, sub-blocks of 64,
        // a point at 40 and a fine length of 16, the result goes from 64 to 40 to 16, and the
        // caller's subBlockLength becomes 16 too.
        if (anyFine)
        {
            subBlockLength = fineLength;
            result = std::min(result, fineLength);
        }
        for (YScheduledAutomation* r = m_activeHead; r; r = r->next)
            if (r->stepped == 0)
                receiver.ApplyAutomationValue(r->index, r->ValueNow());
        return result;
    });
}

// Called after n samples; returns how long the next sub-block may be, which is subBlockLength or
// less if a point comes sooner.
int32_t YAutomationSchedule::Process(YAutomationReceiver& receiver, int32_t n, int32_t subBlockLength)
{
    int32_t result = subBlockLength;
    YCatchAll::Run("YAudioPluginBase::InterpolationProcess", [&] {
        YScheduledAutomation* r = m_activeHead;
        while (r)
        {
            YScheduledAutomation* const following = r->next;
            if (r->stepped != 0)
            {
                // A step applies from the start of the sub-block that begins at its point.
                if (!PassSteps(receiver, r))
                {
                    r->Advance(n);
                    result = std::min(result, r->NextEvent());
                }
                r = following;
                continue;
            }
            r->Advance(n);
            const double d = r->ValueNow();
            receiver.ApplyAutomationValue(r->index, d);
            // Offsets count from the current position, so 0 or less means reached. Points at 0, 32
            // and 96 after 32 samples lose their first one, and the next is 64 samples away. The
            // last two points stay, as the final value is read from them.
            while (r->points[1].offset <= 0 && r->count >= 3)
                r->DropFirst();
            if (r->points[1].offset > 0)
            {
                result = std::min(result, r->NextEvent());
            }
            else
            {
                // Two points that share an offset were both passed in this sub-block: the later
                // one is the newer value, so it is the one the parameter keeps.
                const double last = r->ValueNow();
                if (last != d)
                    receiver.ApplyAutomationValue(r->index, last);
                Release(r);
            }
            r = following;
        }
    });
    return result;
}

// Does not move the records on; Process has done that. A record with points still ahead stays
// active for the next block.
void YAutomationSchedule::Finish(YAutomationReceiver& receiver)
{
    YCatchAll::Run("YAudioPluginBase::InterpolationFinish", [&] {
        YScheduledAutomation* r = m_activeHead;
        while (r)
        {
            YScheduledAutomation* const following = r->next;
            if (r->stepped != 0)
            {
                // A point at the block's end applies from the next block's first sample.
                PassSteps(receiver, r);
                r = following;
                continue;
            }
            receiver.ApplyAutomationValue(r->index, r->ValueNow());
            if (r->count <= 2 && r->points[1].offset <= 0)
                Release(r);
            r = following;
        }
    });
}

// True means the record went back to the pool and the caller must not use it again. A single
// remaining point is the value just in force, with nothing left to wait for.
bool YAutomationSchedule::PassSteps(YAutomationReceiver& receiver, YScheduledAutomation* r)
{
    if (r->PassReachedSteps())
        receiver.ApplyAutomationValue(r->index, r->points[0].value);
    if (r->count >= 2)
        return false;
    Release(r);
    return true;
}

int32_t YAutomationSchedule::NearestPendingPoint() const noexcept
{
    // This value comes back when no record is active, so a caller taking the minimum is not
    // limited by it.
    int32_t nearest = kLargest;
    for (const YScheduledAutomation* r = m_activeHead; r; r = r->next)
        nearest = std::min(nearest, r->NextEvent());
    return nearest;
}
