#pragma once

#include "foundation/core/YCriticalSection.h"
#include "plugin/YAudioPlugin.h"
#include "plugins/modular/YChildPlugin.h"

#include <memory>
#include <vector>

/// A plug-in that owns child plug-ins in holders (`YChildPlugin`) and makes the whole set behave
/// as one plug-in towards the host and the plug-in core: set-up, host parameters, block size,
/// sleep on silence, decay and the children's meter reports are forwarded between the plug-in and
/// its children. The audio does not pass through this class: the deriving class runs the
/// children in its own order.
///
/// The list changes only on the main thread while the top plug-in's locks are held, never while a
/// block runs.
class YAudioPluginWithFX : public YAudioPlugin
{
public:
    // Bits of m_fxFlags.
    static constexpr uint8_t kPublishChildParameters = 0x01; ///< children's host parameters are published
    static constexpr uint8_t kForwardLatency = 0x02;         ///< a child's latency event reaches this plug-in's
    static constexpr uint8_t kMetersOn = 0x04;               ///< holders' meters computed and published

    explicit YAudioPluginWithFX(const YPluginCreationRecord& record);
    ~YAudioPluginWithFX() override;

    /// The core's release, then every holder deleted (each deletes its child) in list order.
    void Release() override;
    /// Children first, then the own form.
    void ResendAfterLoad() override;
    /// Whether the holder's child was set up aside (`YChildPlugin::m_keepSetup`) and still holds
    /// the configuration this plug-in would hand it.
    bool KeepsSetup(const YChildPlugin& holder) const noexcept;
    /// Children first, then the own form.
    void ApplyEditorSizeAfterLoad() override;
    void ResetArpeggiator() override;
    /// The own set-up, then for every holder in list order (the count read again before every
    /// step) its position written into its child's index and its SetupPlugin, then SetupFinished.
    void Setup_Locked() override;
    /// Every child's preparation, with what ConfigureChild will hand it at ahead's rate and block
    /// length; none while another thread holds the child list (it is only tried).
    void PrepareSetupAside(const SetupAhead& ahead) override;
    /// Every child's release.
    void ReleaseSetupAside() override;
    /// The own display update, then every child's; failures end the update quietly.
    void ProcessUpdate() override;
    /// The own host list, then per holder its own parameters and its child's, under the holder's
    /// instance name.
    void DefineHostParameters() override;
    /// The own restart of the silence detection; while the plug-in may sleep, it may only as long
    /// as every active child may.
    void ResetSilenceDetection() override;
    /// The own block size, lowered to every child's requested maximum; 1 below 2.
    void UpdateMaxBlockSize() override;
    /// The longest decay of the active children's plug-ins.
    int32_t GetDecayLength(int32_t argument) override;
    /// The longest the chain can ring after its input falls silent: the active children's tails
    /// added up, as if each fed the next (no routing rings longer); -1 (endless) when one of
    /// them is endless.
    int32_t GetTailLength() override;
    /// False while an active, enabled holder's unbypassed child has not decayed.
    bool IsDecayed() override;
    /// The own pending latency check stopped, then every child's.
    void CancelLatencyCheck() override;
    /// The own host list emptied, then every child's; whether any of them reported a change.
    bool ResetParameterRecords() override;
    using YAudioPlugin::IsParameterLinked;
    /// The own links first, then every child's, in list order.
    bool IsParameterLinked(const YParameter* parameter) override;
    /// The plug-in itself, then every child plug-in (the children's own lists are not asked).
    void CollectPlugins(std::vector<YAudioPlugin*>& list) override;
    /// Passed on to every child.
    void NotifyChildren(int32_t argument) override;
    /// The sum of every child's count.
    int32_t CountChildItems(int32_t first, int32_t second) override;
    /// The plug-in's own idle call, then passed on to every child while the child list is not
    /// changing (a list that changes waits for the next call). Timer thread.
    void ForwardIdle() override;
    /// The locked rebuild of the host list with its replacement log, for every child in list
    /// order and then for the plug-in itself. Main thread.
    int32_t RebuildParametersQuiet() override;
    /// Runs at the end of Setup_Locked; nothing by default.
    virtual void SetupFinished() {}

    /// A child's per-channel gain buffers of a block: its holder's gain-reduction meter takes the
    /// smallest gain of them (1 without buffers) with the child's decay.
    /// Audio thread; never allocates, never waits.
    void ReceiveChildGainReduction(YAudioPlugin& child, float** buffers, int32_t frames, int32_t channels) override;
    /// A holder publishes a module's gain-reduction meter only for a module that reports one.
    bool ReadsGainReductionOf(const YAudioPlugin& child) const noexcept override { return child.m_reportsGainReduction; }
    /// A child's detector buffers of a block: its holder's level-detector meter takes their
    /// largest magnitude (0 without buffers or frames) with the child's decay.
    /// Audio thread; never allocates, never waits.
    void ReceiveChildLevel(YAudioPlugin& child, float** buffers, int32_t frames, int32_t channels) override;

    /// Appends a holder (owned from now on). Main thread, under the top plug-in's locks.
    void AppendChild(YChildPlugin* holder);
    /// Deletes the holder at index and moves the later ones down. Main thread, under the locks.
    void RemoveChildAt(int32_t index);
    /// Takes the holder at index out of the list (the later ones move down) and hands it over.
    /// Main thread, under the locks a change of the list holds.
    std::unique_ptr<YChildPlugin> DetachChildAt(int32_t index);
    /// Deletes every holder in list order and empties the list.
    void DeleteAllChildren();
    /// Number of holders, and holder i (null outside the list).
    int32_t GetChildHolderCount() const noexcept { return static_cast<int32_t>(m_children.size()); }
    YChildPlugin* GetChildHolder(int32_t index) const noexcept
    {
        return index >= 0 && index < GetChildHolderCount() ? m_children[static_cast<std::size_t>(index)].get() : nullptr;
    }
    /// The holder of a child plug-in, or null: the one at the child's index, else searched.
    YChildPlugin* FindHolderOf(const YAudioPlugin& child) const noexcept;

    uint8_t m_fxFlags = kPublishChildParameters | kForwardLatency;

protected:
    std::vector<std::unique_ptr<YChildPlugin>> m_children;
    /// Held while the child list changes; the timer's idle call and the audio thread only try it
    /// (the running module's reports need it not at all).
    YCriticalSection m_childListLock;
    /// The decay length found last (what the audio thread gets while the list changes).
    int32_t m_decayLength = 0;
    /// The tail found last, for a question that meets a changing list.
    int32_t m_tailLength = -1;
    /// The holder whose module the grid runs on the audio thread right now, or null: the plan in
    /// force keeps it through the block, so the module's reports reach it without the list.
    YChildPlugin* m_runningHolder = nullptr;

private:
    /// The running holder when it holds child, else null.
    YChildPlugin* RunningHolderOf(const YAudioPlugin& child) const noexcept
    {
        YChildPlugin* const running = m_runningHolder;
        return running && running->m_plugin.get() == &child ? running : nullptr;
    }
    /// A gain report into the holder's gain-reduction meter, and a level report into its
    /// level-detector meter.
    static void GatherGainReduction(YChildPlugin& holder, float** buffers, int32_t frames, int32_t channels) noexcept;
    /// A gain report of a module that is not the running one, under the list's lock when it is free.
    void ReceiveListedGainReduction(YAudioPlugin& child, float** buffers, int32_t frames, int32_t channels);
    static void GatherLevel(YChildPlugin& holder, float** buffers, int32_t frames, int32_t channels) noexcept;
};
