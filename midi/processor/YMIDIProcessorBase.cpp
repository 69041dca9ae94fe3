/*
 * Runs one node of a tree that receives decoded MIDI calls, passes them to its children and
 * applies them to itself. A note enters through ProcessNotePerform, which forwards it and then
 * lets ProcessNotePerformCore count it and call ProcessNote. Three tables per channel count the
 * held, sustained and sostenuto instances of each note; m_channelHeld sums the held ones, and
 * m_inUse tells whether the tables may be read. A pedal release compares these tables and sends
 * the outstanding note-offs through ReleaseInstances. Operations nest under the same lock, and
 * counts that disagree end in ResetAll.
 */
#include "midi/processor/YMIDIProcessorBase.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YScopedLock.h"
#include "midi/processor/YMIDIFilter.h"

#include <algorithm>
#include <cstring>

namespace
{

int32_t ClampAtZero(int32_t v) noexcept
{
    return v < 0 ? 0 : v;
}

bool IsChannel(int32_t channel) noexcept
{
    return channel >= 0 && channel < 16;
}

} // namespace

// The new expression leaves the tables uninitialised. EnsureChannelTables zeroes a channel's
// tables at its first note, so m_inUse has to be tested before a table is read.
YMIDIProcessorBase::YMIDIProcessorBase() : m_tables(new ChannelTables[16])
{
    // Called from a constructor, this runs the Reset of this class, not an override in a derived
    // one.
    Reset();
}

YMIDIProcessorBase::~YMIDIProcessorBase() = default;

bool YMIDIProcessorBase::Accepts(const YMIDIProcessorBase& child, int8_t channel) const noexcept
{
    // Masking with 31 keeps the shift defined for every int8_t: 16 tests bit 16 and -1 tests bit
    // 31. With the default mask of all ones such a channel passes here, and IsChannel turns the
    // note away in ProcessNotePerformCore.
    return child.IsEnabled() && (child.m_channelMask & (1u << (static_cast<uint32_t>(channel) & 31u))) != 0;
}

bool YMIDIProcessorBase::AcceptsNote(const YMIDIProcessorBase& child, const YMIDINoteEvent& event) const noexcept
{
    return Accepts(child, event.channel) && event.note >= child.m_lowestNote && event.note <= child.m_highestNote;
}

void YMIDIProcessorBase::Reset()
{
    YScopedLock guard(m_lock);
    for (YMIDIProcessorBase* child : m_children)
        if (child->IsEnabled())
            child->Reset();
    m_sustainDown = false;
    m_sostenutoDown = false;
    // Clearing the flag is enough to drop the tables: they keep their old numbers until
    // EnsureChannelTables zeroes them. The held count is cleared here because GetChannelHeldCount
    // reads it without testing the flag.
    for (int32_t c = 0; c < 16; ++c)
    {
        m_inUse[c] = false;
        m_channelHeld[c] = 0;
    }
}

void YMIDIProcessorBase::ProcessNote(YMIDINoteEvent&)
{
    YScopedLock guard(m_lock);
}

void YMIDIProcessorBase::ProcessNoteLocked(YMIDINoteEvent& event)
{
    YScopedLock guard(m_lock);
    ProcessNote(event);
}

void YMIDIProcessorBase::ForwardNote(YMIDINoteEvent& event)
{
    YScopedLock guard(m_lock);
    for (YMIDIProcessorBase* child : m_children)
    {
        if (!AcceptsNote(*child, event))
            continue;
        if (child->m_filter && !child->m_filter->AcceptNote(event))
            continue;
        // The children share one event object. Each child's core writes its own counts and pedal
        // flag into it, and a change made by a child's ProcessNote is seen by later siblings and
        // by this node.
        child->ProcessNotePerform(event, true);
    }
}

void YMIDIProcessorBase::ProcessNotePerform(YMIDINoteEvent& event, bool callProcessNote)
{
    YScopedLock guard(m_lock);
    ForwardNote(event);
    // Runs after the children, so the counts and pedal flag left in the event are this node's own.
    // The result is dropped.
    ProcessNotePerformCore(event, callProcessNote);
}

void YMIDIProcessorBase::EnsureChannelTables(int32_t channel) noexcept
{
    // A channel already in use must be left alone, since zeroing it again would lose the running
    // counts.
    if (!IsChannel(channel) || m_inUse[channel])
        return;
    std::memset(&m_tables[channel], 0, sizeof(ChannelTables));
    m_inUse[channel] = true;
}

// Counts first and calls ProcessNote last, so an override sees the state after the event: with key
// 60 down, a note-on for 64 arrives with noteCount 1 and channelCount 2. ProcessNote also runs for
// a note-off that a pedal holds back; pedal true marks it, and the counts are unchanged.
bool YMIDIProcessorBase::ProcessNotePerformCore(YMIDINoteEvent& event, bool callProcessNote)
{
    return YCatchAll::Run("YMIDIProcessorBase::ProcessNotePerformCore", false, [&] {
        YScopedLock guard(m_lock);
        const int32_t ch = event.channel;
        const int32_t note = event.note;
        // A malformed event has no table entry to count in.
        if (!IsChannel(ch) || note < 0 || note > 127)
            return false;
        EnsureChannelTables(ch);
        ChannelTables& t = m_tables[ch];
        // Any kind other than kNoteOff is counted as a note-on.
        if (event.kind != YMIDINoteEvent::kNoteOff)
        {
            ++t.held[note];
            ++m_channelHeld[ch];
            event.pedal = m_sustainDown;
        }
        else if (m_sustainDown && t.sustained[note] < t.held[note])
        {
            // Only a held instance waits for the pedal: a release of a key this node never
            // counted must not take another note's count with it when the pedal goes up.
            ++t.sustained[note];
            // The held count stays as it is until ProcessSustain sees the pedal go up.
            event.pedal = true;
        }
        else if (t.sostenuto[note] >= t.held[note])
        {
            // Captured by the sostenuto pedal, or not held at all.
            event.pedal = true;
        }
        else
        {
            --t.held[note];
            --m_channelHeld[ch];
            event.pedal = false;
        }
        t.held[note] = ClampAtZero(t.held[note]);
        m_channelHeld[ch] = ClampAtZero(m_channelHeld[ch]);
        event.noteCount = t.held[note];
        event.channelCount = m_channelHeld[ch];
        // The channel count is the sum over its notes, so it cannot be below the count of a single
        // note. If it is, the tables disagree, and the node starts afresh without calling
        // ProcessNote.
        if (m_channelHeld[ch] < t.held[note])
        {
            ResetAll();
            return false;
        }
        if (callProcessNote)
            ProcessNote(event);
        return true;
    });
}

// Sends the note-offs to this node alone. The children are left out because they keep their own
// counts and receive pedal and all-notes-off calls themselves.
void YMIDIProcessorBase::ReleaseInstances(ChannelTables& t, int32_t channel, int32_t note, int32_t count,
                                          int32_t offset, double position)
{
    for (int32_t k = 0; k < count; ++k)
    {
        // Both counts go down before the event is filled, so each note-off carries what is left
        // after it: releasing two of three instances sends noteCount 2, then 1.
        t.held[note] = ClampAtZero(t.held[note] - 1);
        m_channelHeld[channel] = ClampAtZero(m_channelHeld[channel] - 1);
        YMIDINoteEvent off;
        off.offset = offset;
        off.position = position;
        off.channel = static_cast<int8_t>(channel);
        off.note = static_cast<int8_t>(note);
        off.kind = YMIDINoteEvent::kNoteOff;
        off.value = 0.0;
        off.noteCount = t.held[note];
        off.channelCount = m_channelHeld[channel];
        off.pedal = false;
        ProcessNoteLocked(off);
    }
}

void YMIDIProcessorBase::ProcessSustain(int32_t offset, double position, int8_t, bool down, double)
{
    YCatchAll::Run("YMIDIProcessorBase::ProcessSustain", [&] {
        // With m_sustainEnabled false every call counts as a release, so notes deferred before the
        // switch was turned off are let go at the next pedal call.
        m_sustainDown = m_sustainEnabled && down;
        if (m_sustainDown)
            return;
        // The pedal acts on every channel of the node, whatever channel it came on.
        for (int32_t ch = 0; ch < 16; ++ch)
        {
            if (!m_inUse[ch])
                continue;
            ChannelTables& t = m_tables[ch];
            for (int32_t note = 0; note < 128; ++note)
            {
                const int32_t s = t.sustained[note];
                if (s <= 0)
                    continue;
                t.sustained[note] = 0;
                // Instances that the sostenuto pedal also holds stay until that pedal goes up:
                // with 3 deferred and 1 captured, 2 are released now and ProcessSostenuto releases
                // the last one later.
                const int32_t k = s - t.sostenuto[note];
                if (k > 0)
                    ReleaseInstances(t, ch, note, k, offset, position);
            }
        }
    });
}

// Mirrors ProcessSustain: whichever pedal goes up last lets go of what both were holding. A new
// capture replaces the channel's previous one, and instances started after it are not covered by
// it.
void YMIDIProcessorBase::ProcessSostenuto(int32_t offset, double position, int8_t channel, bool down, double)
{
    YCatchAll::Run("YMIDIProcessorBase::ProcessSostenuto", [&] {
        m_sostenutoDown = m_sostenutoEnabled && down;
        if (m_sostenutoDown)
        {
            // Notes held on the pedal's channel at this moment are captured; a channel out of
            // use holds nothing to capture.
            if (IsChannel(channel) && m_inUse[channel])
                std::memcpy(m_tables[channel].sostenuto, m_tables[channel].held, sizeof(m_tables[channel].held));
            return;
        }
        for (int32_t ch = 0; ch < 16; ++ch)
        {
            if (!m_inUse[ch])
                continue;
            ChannelTables& t = m_tables[ch];
            for (int32_t note = 0; note < 128; ++note)
            {
                const int32_t e = t.sostenuto[note];
                if (e <= 0)
                    continue;
                t.sostenuto[note] = 0;
                // With 2 captured and 1 deferred by sustain, 1 is released now; the other stays
                // counted in sustained for ProcessSustain.
                const int32_t k = e - t.sustained[note];
                if (k > 0)
                    ReleaseInstances(t, ch, note, k, offset, position);
            }
        }
    });
}

void YMIDIProcessorBase::ProcessAllNotesOff(int32_t offset, double position)
{
    YCatchAll::Run("YMIDIProcessorBase::ProcessAllNotesOff", [&] {
        YScopedLock guard(m_lock);
        // Neither the enabled flag nor the mask or filter is tested, so a child that has stopped
        // taking events still ends its notes.
        for (YMIDIProcessorBase* child : m_children)
            child->ProcessAllNotesOff(offset, position);
        for (int32_t ch = 0; ch < 16; ++ch)
        {
            if (m_inUse[ch])
            {
                ChannelTables& t = m_tables[ch];
                for (int32_t note = 0; note < 128; ++note)
                {
                    t.sustained[note] = 0;
                    t.sostenuto[note] = 0;
                    // Releases one instance at a time so that the channel count is checked before
                    // each. If it runs out while the note is still held, the counts disagree, and
                    // ResetAll takes the place of the remaining note-offs.
                    while (t.held[note] > 0)
                    {
                        if (m_channelHeld[ch] <= 0)
                        {
                            ResetAll();
                            return;
                        }
                        ReleaseInstances(t, ch, note, 1, offset, position);
                    }
                }
            }
            m_channelHeld[ch] = 0;
        }
        // Comes last because it puts both pedals up and takes the channels out of use, after which
        // the loop above would find nothing to release.
        Reset();
    });
}

void YMIDIProcessorBase::ProcessSustainPedal(int32_t offset, double position, int8_t channel, bool down, double value)
{
    YScopedLock guard(m_lock);
    ForwardSustainToChildren(offset, position, channel, down, value);
    ProcessSustain(offset, position, channel, down, value);
}

void YMIDIProcessorBase::ForwardSustainToChildren(int32_t offset, double position, int8_t channel, bool down,
                                                  double value)
{
    // A call through a pointer to a virtual member is still dispatched virtually, so a child's
    // override of ProcessSustainPedal runs. The filter's test gets the same arguments as the
    // child.
    ForwardToChildren(channel, &YMIDIFilter::AcceptSustain, &YMIDIProcessorBase::ProcessSustainPedal, offset,
                      position, channel, down, value);
}

void YMIDIProcessorBase::ProcessSostenutoPedal(int32_t offset, double position, int8_t channel, bool down,
                                               double value)
{
    YScopedLock guard(m_lock);
    ForwardToChildren(channel, &YMIDIFilter::AcceptSostenuto, &YMIDIProcessorBase::ProcessSostenutoPedal,
                      offset, position, channel, down, value);
    ProcessSostenuto(offset, position, channel, down, value);
}

// Drops counts and pedals without sending note-offs, unlike ProcessAllNotesOff. Disabled children
// keep their state.
void YMIDIProcessorBase::ResetAll()
{
    YScopedLock guard(m_lock);
    for (YMIDIProcessorBase* child : m_children)
        if (child->IsEnabled())
            child->ResetAll();
    Reset();
}

// The count runs on through the recursion, so room limits the whole subtree and a node's lock is
// listed before those of its children. With room 2 and three childless children that have locks,
// the third gives false with count 2, and the caller lets go of taken[1], then taken[0].
bool YMIDIProcessorBase::TryLockChildren(YLock** taken, int32_t room, int32_t& count)
{
    for (YMIDIProcessorBase* child : m_children)
    {
        if (child->m_lock != nullptr)
        {
            if (count >= room || !child->m_lock->Lock(false))
                return false;
            taken[count++] = child->m_lock;
        }
        // The child's own children are stable while its lock is held.
        if (!child->TryLockChildren(taken, room, count))
            return false;
    }
    return true;
}

void YMIDIProcessorBase::ProcessMonoMode(int32_t offset, double position, int8_t channel)
{
    YScopedLock guard(m_lock);
    ForwardToChildren(channel, &YMIDIFilter::AcceptMonoMode, &YMIDIProcessorBase::ProcessMonoMode,
                      offset, position, channel);
    // The channel only selected children above. This ends the notes of every channel here and
    // reaches all children, whatever their filters answered.
    ProcessAllNotesOff(offset, position);
}

void YMIDIProcessorBase::ProcessAftertouch(YMIDINoteEvent& event)
{
    YScopedLock guard(m_lock);
    // ForwardToChildren takes its arguments by value and would pass on a copy; this loop hands
    // down the caller's own event.
    for (YMIDIProcessorBase* child : m_children)
    {
        if (!Accepts(*child, event.channel))
            continue;
        if (child->m_filter && !child->m_filter->AcceptAftertouch(event))
            continue;
        child->ProcessAftertouch(event);
    }
}

void YMIDIProcessorBase::ProcessProgramChange(int32_t offset, double position, int8_t channel, uint8_t program)
{
    YScopedLock guard(m_lock);
    ForwardToChildren(channel, &YMIDIFilter::AcceptProgramChange, &YMIDIProcessorBase::ProcessProgramChange,
                      offset, position, channel, program);
}

void YMIDIProcessorBase::ProcessVolume(int32_t offset, double position, int8_t channel, double value)
{
    YScopedLock guard(m_lock);
    // One value serves the whole node, so the last message on any channel wins. The same holds for
    // pan and pitch bend.
    m_channelVolume = value;
    ForwardToChildren(channel, &YMIDIFilter::AcceptVolume, &YMIDIProcessorBase::ProcessVolume,
                      offset, position, channel, value);
}

void YMIDIProcessorBase::ProcessPan(int32_t offset, double position, int8_t channel, double value)
{
    YScopedLock guard(m_lock);
    m_pan = value;
    ForwardToChildren(channel, &YMIDIFilter::AcceptPan, &YMIDIProcessorBase::ProcessPan,
                      offset, position, channel, value);
}

void YMIDIProcessorBase::ProcessPitchBend(int32_t offset, double position, int8_t channel, double value)
{
    YScopedLock guard(m_lock);
    m_pitchBend = value;
    ForwardToChildren(channel, &YMIDIFilter::AcceptPitchBend, &YMIDIProcessorBase::ProcessPitchBend,
                      offset, position, channel, value);
}

bool YMIDIProcessorBase::ProcessMIDIController(int32_t offset, double position, int8_t channel, int8_t controller,
                                               double value)
{
    return YCatchAll::Run("YMIDIProcessorBase::ProcessMIDIController", false, [&] {
        YScopedLock guard(m_lock);
        bool taken = false;
        for (YMIDIProcessorBase* child : m_children)
        {
            if (!Accepts(*child, channel))
                continue;
            if (child->m_filter && !child->m_filter->AcceptController(offset, position, channel, controller, value))
                continue;
            // The call stands left of the || so that it runs for every child; the other way round,
            // the first child to return true would cut off the rest.
            taken = child->ProcessMIDIController(offset, position, channel, controller, value) || taken;
        }
        // The operations below forward to the children again, so a child that handled the
        // controller in the loop can get the same change twice. They have to bear repeating: a
        // second pedal release, for instance, finds its counts already at zero.
        switch (controller)
        {
        case 7:
            ProcessVolume(offset, position, channel, value);
            return true;
        case 10:
            // Maps 0..1 onto -1..1: 0.25 becomes -0.5, and 0.5 becomes the centre, 0.
            ProcessPan(offset, position, channel, std::clamp(2.0 * value - 1.0, -1.0, 1.0));
            return true;
        case 64:
            ProcessSustainPedal(offset, position, channel, value >= m_pedalThreshold, value);
            return true;
        case 66:
            ProcessSostenutoPedal(offset, position, channel, value >= m_pedalThreshold, value);
            return true;
        case 123:
            ProcessAllNotesOff(offset, position);
            return true;
        case 126:
            ProcessMonoMode(offset, position, channel);
            return true;
        default:
            return taken;
        }
    });
}

void YMIDIProcessorBase::AddChild(YMIDIProcessorBase* child)
{
    // Null is ignored, but duplicates are not: a child added twice receives each forwarded event
    // twice, and RemoveChild takes out one entry per call.
    if (child)
        m_children.Add(child);
}

bool YMIDIProcessorBase::RemoveChild(YMIDIProcessorBase* child)
{
    for (int32_t i = 0; i < m_children.Count(); ++i)
    {
        if (m_children[i] == child)
        {
            m_children.RemoveAt(i);
            return true;
        }
    }
    return false;
}

int32_t YMIDIProcessorBase::GetChannelHeldCount(int32_t channel) const noexcept
{
    return IsChannel(channel) ? m_channelHeld[channel] : 0;
}

// Instances whose note-off a pedal is holding back still count as held.
int32_t YMIDIProcessorBase::GetHeldCount(int32_t channel, int32_t note) const noexcept
{
    if (!IsChannel(channel) || !m_inUse[channel] || note < 0 || note > 127)
        return 0;
    return m_tables[channel].held[note];
}

bool YMIDIProcessorBase::IsChannelInUse(int32_t channel) const noexcept
{
    return IsChannel(channel) && m_inUse[channel];
}
