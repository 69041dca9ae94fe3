#pragma once

#include <utility>

#include "foundation/containers/YArray.h"
#include "foundation/text/YString.h"
#include "midi/processor/YMIDINoteEvent.h"

#include <cstdint>
#include <memory>

class YLock;
class YMIDIFilter;

/// The receiving node of the MIDI handling.
///
/// A node receives MIDI as decoded calls (note, pedal, controller, aftertouch, program change,
/// pitch bend), passes each call first to its enabled child nodes and then applies it to itself:
/// it counts held notes per channel, defers note-offs while the sustain pedal is down, captures
/// notes under the sostenuto pedal, turns pedal releases and the all-notes-off command into
/// explicit note-offs and remembers the last channel volume, pan and pitch bend. What a node does
/// with a note is its `ProcessNote`, which derived classes override.
///
/// The node never owns its children. Every operation takes the node's lock (when one is set)
/// for its duration and calls other operations while holding it, so the lock must be recursive.
/// The note tables of all 16 channels are allocated with the node, so no event allocates.
class YMIDIProcessorBase
{
public:
    YMIDIProcessorBase();
    virtual ~YMIDIProcessorBase();
    YMIDIProcessorBase(const YMIDIProcessorBase&) = delete;
    YMIDIProcessorBase& operator=(const YMIDIProcessorBase&) = delete;

    /// Under the lock: `Reset` of every enabled child, both pedals up, every channel out of use
    /// (its tables cleared) and every channel held count 0. Volume, pan, pitch bend, the pending
    /// coarse controller, mask, note range and pedal switches survive.
    virtual void Reset();
    /// What the node does with a note; the base only takes and releases the lock.
    virtual void ProcessNote(YMIDINoteEvent& event);
    /// `ProcessNote` under the lock; used for the note-offs the node generates itself.
    virtual void ProcessNoteLocked(YMIDINoteEvent& event);
    /// Under the lock: forwards the note to the children, then `ProcessNotePerformCore`.
    virtual void ProcessNotePerform(YMIDINoteEvent& event, bool callProcessNote);
    /// Every child's all-notes-off (unchecked), one note-off per held instance of every note of
    /// every channel in use (deferred ones included), then `Reset`.
    virtual void ProcessAllNotesOff(int32_t offset, double position);
    /// Under the lock: forwards to the children, then `ProcessSustain`.
    virtual void ProcessSustainPedal(int32_t offset, double position, int8_t channel, bool down, double value);
    /// Under the lock: forwards to the children, then `ProcessSostenuto`.
    virtual void ProcessSostenutoPedal(int32_t offset, double position, int8_t channel, bool down, double value);
    /// Under the lock: `ResetAll` of every enabled child, then own `Reset`.
    virtual void ResetAll();
    /// Under the lock: forwards to the children, then own `ProcessAllNotesOff`.
    virtual void ProcessMonoMode(int32_t offset, double position, int8_t channel);
    /// Under the lock: forwards the aftertouch event (kind 2) to the children.
    virtual void ProcessAftertouch(YMIDINoteEvent& event);
    /// Under the lock: forwards the program change to the children.
    virtual void ProcessProgramChange(int32_t offset, double position, int8_t channel, uint8_t program);
    /// Under the lock: channel volume := value (0..1), then forwards.
    virtual void ProcessVolume(int32_t offset, double position, int8_t channel, double value);
    /// Under the lock: pan := value (-1..1), then forwards.
    virtual void ProcessPan(int32_t offset, double position, int8_t channel, double value);
    /// Under the lock: pitch bend := value (-1..just below 1), then forwards.
    virtual void ProcessPitchBend(int32_t offset, double position, int8_t channel, double value);
    /// Under the lock: forwards to the children, then acts on controllers 7 (volume), 10 (pan),
    /// 64 (sustain), 66 (sostenuto), 123 (all notes off) and 126 (mono mode). True for those six,
    /// otherwise whether any child took it. Never throws: a failure gives false.
    virtual bool ProcessMIDIController(int32_t offset, double position, int8_t channel, int8_t controller, double value);

    /// Counts the note on this node alone (no forwarding), fills the event's counts and pedal
    /// flag and, with callProcessNote, calls `ProcessNote`. False when it failed or found the
    /// counts inconsistent (then it ran `ResetAll`). Never throws.
    bool ProcessNotePerformCore(YMIDINoteEvent& event, bool callProcessNote);
    /// Sets the sustain pedal of this node alone; a release sends the deferred note-offs of every
    /// channel. The caller holds the lock. Never throws.
    void ProcessSustain(int32_t offset, double position, int8_t channel, bool down, double value);
    /// Sets the sostenuto pedal of this node alone: down captures the notes held on the pedal's
    /// channel, up releases every captured instance not deferred by sustain. The caller holds the
    /// lock. Never throws.
    void ProcessSostenuto(int32_t offset, double position, int8_t channel, bool down, double value);
    /// Puts a channel (0..15) in use with zeroed tables when it is not.
    void EnsureChannelTables(int32_t channel) noexcept;
    /// Under the lock: passes the note to every child that accepts it, through the child's
    /// `ProcessNotePerform` with the call-ProcessNote flag set.
    void ForwardNote(YMIDINoteEvent& event);

    /// Appends a child node (not owned).
    void AddChild(YMIDIProcessorBase* child);
    /// Removes the first occurrence of the child; false when it is not a child.
    bool RemoveChild(YMIDIProcessorBase* child);
    /// Number of child nodes.
    int32_t GetChildCount() const noexcept { return m_children.Count(); }
    /// The children, in the order events reach them.
    const YArray<YMIDIProcessorBase*>& GetChildren() const noexcept { return m_children; }
    /// Puts a list made aside in force in one exchange and hands the list left back, so that the
    /// thread that forwards events changes the list without allocating. Never allocates.
    void ExchangeChildren(YArray<YMIDIProcessorBase*>& children) noexcept { std::swap(m_children, children); }

    /// Whether a parent forwards to this node (through the enabled flag pointer).
    bool IsEnabled() const noexcept { return *m_enabled; }
    /// Sets the flag the enabled pointer refers to.
    void SetEnabled(bool enabled) noexcept { *m_enabled = enabled; }
    /// Points the enabled state at a flag of the owner; nullptr returns it to the node's own flag.
    void BindEnabledFlag(bool* flag) noexcept { m_enabled = flag ? flag : &m_ownEnabled; }

    /// Sets the lock every operation takes (recursive; nullptr: no locking).
    void SetLock(YLock* lock) noexcept { m_lock = lock; }
    /// The lock every operation takes, or nullptr.
    YLock* GetLock() const noexcept { return m_lock; }
    /// Tries the locks of the children and of their children in turn, as a caller holding this
    /// node's lock does before it forwards events, so that no node it reaches makes a blocking lock
    /// call. Every lock taken is written to taken (room places) and counted in count, for the
    /// caller to let go in reverse order, also on a refusal: false when a lock was refused or there
    /// was no room. Audio thread; never allocates, never waits.
    bool TryLockChildren(YLock** taken, int32_t room, int32_t& count);
    /// Sets the filter this node's parent consults (not owned).
    void SetFilter(YMIDIFilter* filter) noexcept { m_filter = filter; }

    /// Display name of the node.
    const YString& GetName() const noexcept { return m_name; }
    /// Sets the display name.
    void SetName(const YString& name) { m_name = name; }

    /// Channels (bit c for channel c) whose events this node takes from its parent.
    void SetChannelMask(uint32_t mask) noexcept { m_channelMask = mask; }
    /// Notes outside lowest..highest are no longer forwarded to this node.
    void SetNoteRange(int8_t lowest, int8_t highest) noexcept
    {
        m_lowestNote = lowest;
        m_highestNote = highest;
    }
    /// With false the sustain pedal always counts as up.
    void SetSustainEnabled(bool enabled) noexcept { m_sustainEnabled = enabled; }
    /// With false the sostenuto pedal always counts as up.
    void SetSostenutoEnabled(bool enabled) noexcept { m_sostenutoEnabled = enabled; }
    /// Controller value at or above which a pedal is down (0.5 by default).
    void SetPedalThreshold(double threshold) noexcept { m_pedalThreshold = threshold; }

    /// Last channel volume, 0..1.
    double GetChannelVolume() const noexcept { return m_channelVolume; }
    /// Last pan, -1..1.
    double GetPan() const noexcept { return m_pan; }
    /// Last pitch bend, -1..just below 1.
    double GetPitchBend() const noexcept { return m_pitchBend; }
    /// Whether the sustain pedal is down.
    bool IsSustainDown() const noexcept { return m_sustainDown; }
    /// Whether the sostenuto pedal is down.
    bool IsSostenutoDown() const noexcept { return m_sostenutoDown; }
    /// Notes held on a channel; 0 for a channel outside 0..15.
    int32_t GetChannelHeldCount(int32_t channel) const noexcept;
    /// Held instances of a note on a channel; 0 for a channel out of use or arguments outside range.
    int32_t GetHeldCount(int32_t channel, int32_t note) const noexcept;
    /// Whether a channel has tables in use.
    bool IsChannelInUse(int32_t channel) const noexcept;

protected:
    /// Passes a sustain pedal event to the children alone, as ProcessSustainPedal does before it
    /// acts on this node. The caller holds the lock.
    void ForwardSustainToChildren(int32_t offset, double position, int8_t channel, bool down, double value);

    /// Coarse controller (0..31) last seen for 14-bit pairing, -1 for none; and its 7-bit value.
    int8_t m_pendingMsbController = -1;
    int8_t m_pendingMsbValue = 0;

private:
    struct ChannelTables
    {
        int32_t sustained[128];
        int32_t sostenuto[128];
        int32_t held[128];
    };

    bool Accepts(const YMIDIProcessorBase& child, int8_t channel) const noexcept;
    bool AcceptsNote(const YMIDIProcessorBase& child, const YMIDINoteEvent& event) const noexcept;
    /// Passes one event of a channel to every child that listens to the channel and whose filter
    /// (if any) accepts it: accept is the filter's test and process the child's operation, both
    /// called with the event's arguments (offset, position, channel, ...).
    template <typename Accept, typename Process, typename... Args>
    void ForwardToChildren(int8_t channel, Accept accept, Process process, Args... args)
    {
        for (YMIDIProcessorBase* child : m_children)
            if (Accepts(*child, channel) && (child->m_filter == nullptr || (child->m_filter->*accept)(args...)))
                (child->*process)(args...);
    }
    void ReleaseInstances(ChannelTables& tables, int32_t channel, int32_t note, int32_t count, int32_t offset,
                          double position);

    bool m_ownEnabled = true;
    bool* m_enabled = &m_ownEnabled;
    YString m_name;
    double m_channelVolume = 0.5;
    double m_pan = 0.0;
    double m_pitchBend = 0.0;
    YArray<YMIDIProcessorBase*> m_children;
    uint32_t m_channelMask = 0xFFFFFFFFu;
    int8_t m_lowestNote = 0;
    int8_t m_highestNote = 127;
    bool m_sustainEnabled = true;
    bool m_sostenutoEnabled = true;
    double m_pedalThreshold = 0.5;
    bool m_sustainDown = false;
    bool m_sostenutoDown = false;
    std::unique_ptr<ChannelTables[]> m_tables;
    bool m_inUse[16] = {};
    int32_t m_channelHeld[16] = {};
    YMIDIFilter* m_filter = nullptr;
    YLock* m_lock = nullptr;
};
