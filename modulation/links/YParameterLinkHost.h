#pragma once

#include "foundation/text/YString.h"
#include "modulation/links/YBlockUpdateMark.h"

#include <atomic>
#include <cstdint>

class YLock;
class YMultiParameter;
class YParameter;

/// What parameter links and their owners need of the plug-in that holds them: its host parameter
/// list (count, parameter and host name of a record, name resolution), its multiparameters, its
/// lock object, the range-parameter switch and publication, and the notifications of a link-owner
/// preset load. `YAudioPluginBase` implements it; the links never see the plug-in classes.
///
/// Host indices are positions in the plug-in's host parameter list; an index outside
/// 0..GetLinkTargetCount()-1 means "no parameter".
class YParameterLinkHost
{
public:
    /// Number of records in the host parameter list.
    virtual int32_t GetLinkTargetCount() = 0;
    /// The parameter of the record at index; null outside the list.
    virtual YParameter* GetLinkTarget(int32_t index) = 0;
    /// The host name of the record at index; empty outside the list.
    virtual YString GetLinkTargetName(int32_t index) = 0;
    /// Resolves a stored host name to a record index; an index outside the list when nothing
    /// matches. With foundName given, a name that was resolved by a replacement receives the host
    /// name of the record found.
    virtual int32_t FindParameterByName(const YString& name, YString* foundName) = 0;
    /// Tells the plug-in's replacement log that a stored name resolved to no parameter.
    virtual void ReportUnresolvedParameter(const YString& name) = 0;

    /// Number of multiparameters of the plug-in.
    virtual int32_t GetMultiParameterCount() = 0;
    /// Multiparameter k (0-based); null outside the list.
    virtual YMultiParameter* GetMultiParameter(int32_t index) = 0;
    /// The current value of multiparameter k; 0 outside the list.
    virtual double GetMultiParameterValue(int32_t index) = 0;
    /// Makes multiparameter k update the multiparameter at dependent after it applied its links;
    /// true when it was added (false when already there or k is outside the list).
    virtual bool AddMultiParameterDependent(int32_t index, int32_t dependent) = 0;

    /// The plug-in's continuous-control switch: while on, a multiparameter that allows it ignores
    /// its step count. Off unless the plug-in says otherwise.
    virtual bool IsContinuousControlOn() { return false; }
    /// True while an undo or redo snapshot is being applied: randomizing multiparameters draw
    /// nothing then. False unless the plug-in says otherwise.
    virtual bool IsUndoRestoring() { return false; }
    /// An editor change that moves the links at once under the block locks (an instant trigger)
    /// begins: the plug-in keeps an undo snapshot of its settings and reports no automation to
    /// the host until it ends. Nothing unless the plug-in says otherwise.
    virtual void BeginInstantLinkChange() {}
    /// The instant change ends: automation is reported again.
    virtual void EndInstantLinkChange() {}
    /// Whether the plug-in processes audio (an effect), so audio-level triggers are its modulators'
    /// natural default; true unless the plug-in says otherwise.
    virtual bool ProcessesAudio() { return true; }
    /// The audio its modulators may analyse: 0 none, 1 the main input, 2 the main input and the
    /// side-chain input (whose channels follow the main input's slots). 0 unless the plug-in says
    /// otherwise.
    virtual int32_t GetSideChainMode() { return 0; }
    /// What the modulators store of their audio analysis: 0 nothing, 1 the analysing sections, 2
    /// also the side-chain switch. 0 unless the plug-in says otherwise.
    virtual int32_t GetModulatorAudioLevel() { return 0; }
    /// Channel slots of the main input bus: the side-chain input's channels start behind them.
    virtual int32_t GetMainInputChannelCount() { return 0; }
    /// Whether a link of any multiparameter, modulator or the parameter lock of the outermost
    /// plug-in targets the parameter (a range parameter the host list holds). False unless the
    /// plug-in says otherwise.
    virtual bool IsLinkParameterInUse(const YParameter&) { return false; }
    /// Whether the plug-in has an arpeggiator (the modulators store their restart with it).
    virtual bool HasArpeggiator() { return false; }
    /// Whether the plug-in keeps feedback channels that its modulators may analyse instead of
    /// their input (the modulators then store their FeedbackChannel). False unless the plug-in
    /// says otherwise.
    virtual bool HasFeedbackChannels() { return false; }
    /// Takes the block that processing left in the feedback channel of the given number (from 0):
    /// up to capacity of its channel pointers go into channels and their count into channelCount;
    /// returns its frame count (0 when it holds nothing) and empties the channel, so a block is
    /// analysed once. A number the plug-in has no channel for gives -1 and nothing.
    /// Audio thread; never allocates, never waits.
    virtual int32_t TakeFeedbackBlock(int32_t, float**, int32_t, int32_t& channelCount)
    {
        channelCount = 0;
        return -1;
    }

    /// The plug-in's lock object: taken around loads of link lists that the audio thread applies.
    virtual YLock& GetLinkLock() = 0;
    /// The plug-in-wide switch that gives every link owner its block of range parameters.
    virtual bool AreRangeParametersRequested() = 0;
    /// Adds a link owner's range parameter to the host parameter list of the outermost plug-in;
    /// false when it could not be added now.
    virtual bool PublishLinkParameter(YParameter& parameter) = 0;
    /// Empties the plug-in's parameter replacement log, so that a link-owner preset load reports
    /// only the replacements it made itself.
    virtual void ClearParameterReplacementLog() = 0;
    /// After a link-owner preset load: the replacement log is shown (in the open editor, where the
    /// plug-in shows it) and emptied.
    virtual void ShowParameterReplacementLog() = 0;
    /// The plug-in's parameter-change notification after link targets changed together.
    virtual void NotifyLinkedParametersChanged() = 0;
    /// Marks the thread running the plug-in's per-block link update.
    YBlockUpdateMark& GetBlockUpdateMark() noexcept { return m_blockUpdateMark; }
    /// Counts the changes of its multiparameters' kinds (every writer of a kind notes one), so
    /// that a table the blocks keep by kind knows when to sort them again. Any thread.
    void NoteMultiParameterKindChanged() noexcept { m_multiParameterKinds.Add(1); }
    uint32_t GetMultiParameterKindChanges() const noexcept { return m_multiParameterKinds.Get(); }
    /// Counts its multiparameters with pending links (each notes its own mark being set and
    /// cleared). Any thread.
    void NoteMultiParameterLinksPending(bool pending) noexcept
    {
        m_multiParametersPending.Add(pending ? 1u : ~0u);
    }
    uint32_t GetMultiParametersPending() const noexcept { return m_multiParametersPending.Get(); }

protected:
    YParameterLinkHost() = default;
    ~YParameterLinkHost() = default;
    YParameterLinkHost(const YParameterLinkHost&) = default;
    YParameterLinkHost& operator=(const YParameterLinkHost&) = default;

private:
    /// A count that a copy of the host does not share (it starts at 0); it wraps around.
    class Count
    {
    public:
        Count() = default;
        Count(const Count&) noexcept {}
        Count& operator=(const Count&) noexcept { return *this; }
        void Add(uint32_t n) noexcept { m_count.fetch_add(n, std::memory_order_release); }
        uint32_t Get() const noexcept { return m_count.load(std::memory_order_acquire); }

    private:
        std::atomic<uint32_t> m_count{0};
    };

    YBlockUpdateMark m_blockUpdateMark;
    Count m_multiParameterKinds;
    Count m_multiParametersPending;
};
