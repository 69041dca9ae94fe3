/*
 * Makes a plug-in and the children in m_children answer as one. Many calls combine the base
 * class's own work with a pass over the children, skipping holders without a plug-in. Code that
 * changes the list waits for m_childListLock; the queries, idle calls and meter reports that may
 * meet a change only try it, and fall back to a remembered value, a cautious answer or doing
 * nothing. Setup_Locked stores each child's position in the child, and FindHolderOf uses it as a
 * first guess when a report has to be matched to its holder.
 */
#include "plugins/modular/YAudioPluginWithFX.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/core/YTryLock.h"
#include "kernels/YKernels.h"
#include "parameters/classes/YMeterUpdates.h"

#include <algorithm>
#include <cstdint>

YAudioPluginWithFX::YAudioPluginWithFX(const YPluginCreationRecord& record) : YAudioPlugin(record) {}

YAudioPluginWithFX::~YAudioPluginWithFX()
{
    // Emptied here while m_childListLock still exists: as a member declared after m_children, the
    // lock would be destroyed before the vector. After a Release the list is already empty and
    // this does nothing more.
    DeleteAllChildren();
}

void YAudioPluginWithFX::Release()
{
    YAudioPlugin::Release();
    DeleteAllChildren();
}

void YAudioPluginWithFX::DeleteAllChildren()
{
    YScopedLock list(m_childListLock);
    // Each holder is reset in its slot because the order in which clear() destroys elements is not
    // fixed. The holder's destructor releases its child, so children are released in list order
    // too.
    for (std::unique_ptr<YChildPlugin>& holder : m_children)
        holder.reset();
    m_children.clear();
    m_children.shrink_to_fit();
}

// The list becomes the sole owner, so the holder must come from new and belong to nobody else.
void YAudioPluginWithFX::AppendChild(YChildPlugin* holder)
{
    YScopedLock list(m_childListLock);
    m_children.emplace_back(holder);
}

// An index outside the list is ignored. Later children keep their old m_childIndex until the next
// Setup_Locked: after removing holder 1, the former holder 2 stands at 1 while its child still
// says 2. FindHolderOf copes with that by comparing the plug-in.
void YAudioPluginWithFX::RemoveChildAt(int32_t index)
{
    if (index < 0 || index >= GetChildHolderCount())
        return;
    YScopedLock list(m_childListLock);
    m_children.erase(m_children.begin() + index);
}

std::unique_ptr<YChildPlugin> YAudioPluginWithFX::DetachChildAt(int32_t index)
{
    if (index < 0 || index >= GetChildHolderCount())
        return nullptr;
    YScopedLock list(m_childListLock);
    // Moved out first, so that erase destroys an empty slot and the holder lives on with the
    // caller.
    std::unique_ptr<YChildPlugin> holder = std::move(m_children[static_cast<std::size_t>(index)]);
    m_children.erase(m_children.begin() + index);
    return holder;
}

// The stored index is only a hint, and counts only if the holder there really holds this child.
// The clamp keeps a 64-bit index from wrapping when narrowed: -1 or a huge value lies outside the
// list, GetChildHolder returns null and the search decides.
YChildPlugin* YAudioPluginWithFX::FindHolderOf(const YAudioPlugin& child) const noexcept
{
    // The index is written at set-up; a list changed since then is searched.
    if (YChildPlugin* indexed = GetChildHolder(static_cast<int32_t>(std::clamp<int64_t>(child.m_childIndex, -1, INT32_MAX))))
        if (indexed->m_plugin.get() == &child)
            return indexed;
    for (const std::unique_ptr<YChildPlugin>& holder : m_children)
        if (holder->m_plugin.get() == &child)
            return holder.get();
    return nullptr;
}

void YAudioPluginWithFX::ResendAfterLoad()
{
    for (const std::unique_ptr<YChildPlugin>& holder : m_children)
        if (holder->m_plugin)
        {
            // A child set up aside for this configuration only sends its values again.
            if (KeepsSetup(*holder))
                holder->m_plugin->YAudioPluginBase::ResendAfterLoad();
            else
                holder->m_plugin->ResendAfterLoad();
        }
    // The keep flags are cleared only after this call, so a set-up that runs inside it still finds
    // them.
    YAudioPlugin::ResendAfterLoad();
    // The last set-up of the pass that brought them in: from here on they are set up as ever.
    for (const std::unique_ptr<YChildPlugin>& holder : m_children)
        holder->m_keepSetup = false;
}

// One differing value is enough for a full set-up. The expected channel count is the parent's
// active count raised to the child's minimum: with 1 active channel and a minimum of 2, the child
// must have been set up for 2. A new value handed to children at set-up must be compared here as
// well, or a child would keep an outdated one.
bool YAudioPluginWithFX::KeepsSetup(const YChildPlugin& holder) const noexcept
{
    if (!holder.m_keepSetup || !holder.m_plugin)
        return false;
    // What ConfigureChild hands the child, unchanged since it was set up.
    const YAudioPlugin& child = *holder.m_plugin;
    const int32_t channels = std::max(m_activeChannelCount, child.m_config.minimumChannelCount);
    return child.m_parent == this && child.m_busStride == m_busStride && child.m_hostChannelCount == channels &&
           child.m_channelCount == channels && child.m_processedChannelCount == channels &&
           child.m_activeChannelCount == channels && child.m_hostMaxBlockSize == m_hostMaxBlockSize &&
           child.m_sampleRate == m_processingRate && child.m_processingRate == m_processingRate &&
           child.IsOffline() == IsOffline();
}

void YAudioPluginWithFX::ApplyEditorSizeAfterLoad()
{
    for (const std::unique_ptr<YChildPlugin>& holder : m_children)
        if (holder->m_plugin)
            holder->m_plugin->ApplyEditorSizeAfterLoad();
    YAudioPlugin::ApplyEditorSizeAfterLoad();
}

void YAudioPluginWithFX::ResetArpeggiator()
{
    for (const std::unique_ptr<YChildPlugin>& holder : m_children)
        if (holder->m_plugin)
            holder->m_plugin->ResetArpeggiator();
    YAudioPlugin::ResetArpeggiator();
}

void YAudioPluginWithFX::Setup_Locked()
{
    // Comes first because KeepsSetup compares the children with this plug-in's own rate, block
    // size and channel count.
    YAudioPlugin::Setup_Locked();
    for (std::size_t i = 0; i < m_children.size(); ++i)
    {
        YChildPlugin& holder = *m_children[i];
        if (holder.m_plugin)
            holder.m_plugin->m_childIndex = static_cast<int64_t>(i);
        // A child set up aside for this very configuration is not set up again.
        if (!KeepsSetup(holder))
            holder.SetupPlugin();
    }
    SetupFinished();
}

void YAudioPluginWithFX::PrepareSetupAside(const SetupAhead& ahead)
{
    YAudioPlugin::PrepareSetupAside(ahead);
    // Tried: a thread changing the list may wait for locks this one holds.
    const YTryLock list(m_childListLock);
    if (!list.Held())
        return;
    for (const std::unique_ptr<YChildPlugin>& holder : m_children)
    {
        if (!holder->m_plugin)
            continue;
        // What ConfigureChild hands the child.
        YAudioPlugin& child = *holder->m_plugin;
        // A copy for each child, so a channel count raised for one does not carry over to the
        // next. The formula must match the one in KeepsSetup, or the prepared child would be set
        // up a second time.
        SetupAhead forChild = ahead;
        forChild.channels = std::max(ahead.channels, child.m_config.minimumChannelCount);
        child.PrepareSetupAside(forChild);
        child.PrepareLatencyBuffersAside(forChild.rate);
    }
}

void YAudioPluginWithFX::ReleaseSetupAside()
{
    {
        // The inner block gives the list lock back before the base class's release runs. If the
        // lock is taken elsewhere, the children are skipped and only the own part is released.
        const YTryLock list(m_childListLock);
        if (list.Held())
            for (const std::unique_ptr<YChildPlugin>& holder : m_children)
                if (holder->m_plugin)
                {
                    holder->m_plugin->ReleaseSetupAside();
                    holder->m_plugin->ReleaseLatencyBuffersAside();
                }
    }
    YAudioPlugin::ReleaseSetupAside();
}

void YAudioPluginWithFX::ProcessUpdate()
{
    // One guard spans the whole pass: an exception from the own update or from one child skips the
    // children after it until the next call.
    YCatchAll::Run("YAudioPluginWithFX::ProcessUpdate", [&] {
        YAudioPlugin::ProcessUpdate();
        for (const std::unique_ptr<YChildPlugin>& holder : m_children)
            if (holder->m_plugin)
                holder->m_plugin->ProcessUpdate();
    });
}

void YAudioPluginWithFX::DefineHostParameters()
{
    YAudioPlugin::DefineHostParameters();
    for (const std::unique_ptr<YChildPlugin>& holder : m_children)
    {
        const YString prefix = holder->m_fullName;
        holder->RegisterParameters(*this, prefix);
        if (holder->m_plugin)
            AddChildHostParameters(*holder->m_plugin, prefix, (m_fxFlags & kPublishChildParameters) == 0);
    }
}

// If the own switch is off, the children are not asked. Otherwise each active child restarts its
// detection before its switch is read, since the restart may change it. The first one found with
// the switch off turns it off here too and ends the loop, because one child that cannot sleep
// keeps the whole set awake.
void YAudioPluginWithFX::ResetSilenceDetection()
{
    YAudioPlugin::ResetSilenceDetection();
    if ((m_config.processingSwitches & YPluginConfiguration::kSilenceDetectorActive) == 0)
        return;
    for (const std::unique_ptr<YChildPlugin>& holder : m_children)
    {
        if (!holder->IsActive() || !holder->m_plugin)
            continue;
        YAudioPlugin& child = *holder->m_plugin;
        child.ResetSilenceDetection();
        if ((child.m_config.processingSwitches & YPluginConfiguration::kSilenceDetectorActive) == 0)
        {
            m_config.processingSwitches &= static_cast<uint8_t>(~YPluginConfiguration::kSilenceDetectorActive);
            return;
        }
    }
}

void YAudioPluginWithFX::UpdateMaxBlockSize()
{
    const bool done = YCatchAll::Run("YAudioPluginWithFX::UpdateMaxBlockSize", false, [&] {
        YAudioPlugin::UpdateMaxBlockSize();
        return true;
    });
    if (!done)
        return;
    // Reached only when the base class's update succeeded. With an own size of 512 and children's
    // maxima of 256 and 1024, the result is 256; zero or negative results become 1.
    int32_t effective = m_processingBlockSize;
    for (const std::unique_ptr<YChildPlugin>& holder : m_children)
        if (holder->m_plugin)
            effective = std::min(effective, holder->m_plugin->m_hostMaxBlockSize);
    m_processingBlockSize = effective < 2 ? 1 : effective;
}

int32_t YAudioPluginWithFX::GetDecayLength(int32_t argument)
{
    // The audio thread asks too: while the list changes, the length found last stands.
    const YTryLock list(m_childListLock);
    if (!list.Held())
        return m_decayLength;
    // Holders that are inactive or empty add nothing, so a list without active children gives 0.
    int32_t longest = 0;
    for (const std::unique_ptr<YChildPlugin>& holder : m_children)
        if (holder->IsActive() && holder->m_plugin)
            longest = std::max(longest, holder->m_plugin->GetDecayLength(argument));
    m_decayLength = longest;
    return longest;
}

int32_t YAudioPluginWithFX::GetTailLength()
{
    const YTryLock list(m_childListLock);
    if (!list.Held())
        return m_tailLength;
    int64_t sum = 0;
    for (const std::unique_ptr<YChildPlugin>& holder : m_children)
        if (holder->IsActive() && holder->m_plugin)
        {
            const int32_t tail = holder->m_plugin->GetTailLength();
            if (tail < 0)
            {
                sum = -1;
                break;
            }
            // Added in 64 bits and capped at the largest int32_t, so long tails cannot wrap into a
            // negative number, which would read as endless. Tails of 100 and 200 give 300; 100
            // followed by -1 gives -1, whatever comes later.
            sum = std::min<int64_t>(sum + tail, 0x7fffffff);
        }
    m_tailLength = static_cast<int32_t>(sum);
    return m_tailLength;
}

bool YAudioPluginWithFX::IsDecayed()
{
    // While the list changes, a new module may be sounding.
    const YTryLock list(m_childListLock);
    if (!list.Held())
        return false;
    for (const std::unique_ptr<YChildPlugin>& holder : m_children)
    {
        // Inactive, disabled or empty holders cannot keep the set awake, and neither can a
        // bypassed child.
        if (!holder->IsActive() || !holder->m_enabled.IsOn() || !holder->m_plugin)
            continue;
        YAudioPlugin& child = *holder->m_plugin;
        if (!child.m_bypass.IsOn() && !child.IsDecayed())
            return false;
    }
    return true;
}

void YAudioPluginWithFX::CancelLatencyCheck()
{
    YAudioPlugin::CancelLatencyCheck();
    // The audio thread's re-check ends here too: while the list changes, the children's checks
    // stay armed for their own next re-check.
    const YTryLock list(m_childListLock);
    if (!list.Held())
        return;
    for (const std::unique_ptr<YChildPlugin>& holder : m_children)
        if (holder->m_plugin)
            holder->m_plugin->CancelLatencyCheck();
}

bool YAudioPluginWithFX::ResetParameterRecords()
{
    bool changed = YAudioPlugin::ResetParameterRecords();
    // The condition does not test changed, so the remaining children are still emptied once a
    // change has been found.
    for (const std::unique_ptr<YChildPlugin>& holder : m_children)
        if (holder->m_plugin && holder->m_plugin->ResetParameterRecords())
            changed = true;
    return changed;
}

bool YAudioPluginWithFX::IsParameterLinked(const YParameter* parameter)
{
    if (YAudioPlugin::IsParameterLinked(parameter))
        return true;
    for (const std::unique_ptr<YChildPlugin>& holder : m_children)
        if (holder->m_plugin && holder->m_plugin->IsParameterLinked(parameter))
            return true;
    return false;
}

void YAudioPluginWithFX::CollectPlugins(std::vector<YAudioPlugin*>& list)
{
    list.push_back(this);
    for (const std::unique_ptr<YChildPlugin>& holder : m_children)
        if (holder->m_plugin)
            list.push_back(holder->m_plugin.get());
}

void YAudioPluginWithFX::NotifyChildren(int32_t argument)
{
    for (const std::unique_ptr<YChildPlugin>& holder : m_children)
        if (holder->m_plugin)
            holder->m_plugin->NotifyChildren(argument);
}

int32_t YAudioPluginWithFX::CountChildItems(int32_t first, int32_t second)
{
    // The plug-in's own items are not part of the sum.
    int32_t sum = 0;
    for (const std::unique_ptr<YChildPlugin>& holder : m_children)
        if (holder->m_plugin)
            sum += holder->m_plugin->CountChildItems(first, second);
    return sum;
}

void YAudioPluginWithFX::ForwardIdle()
{
    // Runs before the lock is tried, so the own idle work is done even while the list is changing.
    YAudioPlugin::ForwardIdle();
    // Another thread may be replacing the children.
    const YTryLock list(m_childListLock);
    if (!list.Held())
        return;
    for (const std::unique_ptr<YChildPlugin>& holder : m_children)
        if (holder->m_plugin)
            holder->m_plugin->ForwardIdle();
}

int32_t YAudioPluginWithFX::RebuildParametersQuiet()
{
    for (const std::unique_ptr<YChildPlugin>& holder : m_children)
        if (holder->m_plugin)
            holder->m_plugin->RebuildParameters(true);
    // The result is that of the own rebuild alone; the children's results are dropped.
    return RebuildParameters(true);
}

namespace
{

/// The smallest gain of a report's buffers, 1 without buffers or frames.
[[gnu::noinline]] float SmallestGain(float* const* buffers, int32_t frames, int32_t channels) noexcept
{
    float gain = 1.0f;
    if (buffers && frames > 0)
    {
        // A stereo report in one call, which joins the two channels as the loop below does.
        int32_t c = 0;
        // The pair is taken only when both buffers exist; otherwise the loop starts at channel 0
        // and skips the null ones.
        if (channels >= 2 && buffers[0] && buffers[1])
        {
            gain = YKernels::MinTwo(buffers[0], buffers[1], frames);
            c = 2;
        }
        for (; c < channels; ++c)
            if (buffers[c])
            {
                const float smallest = YKernels::Min(buffers[c], frames);
                // Channel 0 replaces the starting 1 instead of being compared with it, so a
                // smallest gain of 1.2 in a mono report stays 1.2. Later channels can only lower
                // the result.
                gain = c == 0 ? smallest : std::min(gain, smallest);
            }
    }
    return gain;
}

} // namespace

// Here, before its one caller, which expands it on both its roads.
inline void YAudioPluginWithFX::GatherGainReduction(YChildPlugin& holder, float** buffers, int32_t frames,
                                                    int32_t channels) noexcept
{
    // The usual report, a stereo pair, in the one call SmallestGain makes of it; a pair that is one
    // buffer twice (linked channels sharing one gain) has that buffer's smallest value.
    float gain;
    if (channels == 2 && buffers && frames > 0 && buffers[0] && buffers[1])
        gain = buffers[0] == buffers[1] ? YKernels::Min(buffers[0], frames)
                                        : YKernels::MinTwo(buffers[0], buffers[1], frames);
    else
        gain = SmallestGain(buffers, frames, channels);
    // These are filled in by AddSmallest. The meter is written only when it returns true; until
    // then the report is just kept in the holder's gather.
    float gathered = 1.0f;
    int32_t total = 0;
    if (holder.m_gatherReduction.AddSmallest(gain, frames, gathered, total))
        SetReductionWithDecay(holder.m_meterGainReduction, holder.m_meterDecay, gathered, total);
}

void YAudioPluginWithFX::ReceiveChildGainReduction(YAudioPlugin& child, float** buffers, int32_t frames,
                                                   int32_t channels)
{
    // The running module's report needs no list; one from elsewhere is dropped while the list
    // changes (the meter keeps its value).
    if (YChildPlugin* running = RunningHolderOf(child))
        GatherGainReduction(*running, buffers, frames, channels);
    else
        ReceiveListedGainReduction(child, buffers, frames, channels);
}

// Out of the running module's road, which it would only crowd.
[[gnu::noinline]] void YAudioPluginWithFX::ReceiveListedGainReduction(YAudioPlugin& child, float** buffers,
                                                                      int32_t frames, int32_t channels)
{
    // The lock is held until the gathering is done, not just for the search, so the holder found
    // cannot be deleted in between. The search itself runs only with the lock held.
    const YTryLock list(m_childListLock);
    if (YChildPlugin* holder = list.Held() ? FindHolderOf(child) : nullptr)
        GatherGainReduction(*holder, buffers, frames, channels);
}

void YAudioPluginWithFX::ReceiveChildLevel(YAudioPlugin& child, float** buffers, int32_t frames, int32_t channels)
{
    if (YChildPlugin* running = RunningHolderOf(child))
    {
        GatherLevel(*running, buffers, frames, channels);
        return;
    }
    const YTryLock list(m_childListLock);
    if (YChildPlugin* holder = list.Held() ? FindHolderOf(child) : nullptr)
        GatherLevel(*holder, buffers, frames, channels);
}

// The counterpart of GatherGainReduction with the largest value instead of the smallest, which is
// why it starts from 0 and not from 1.
void YAudioPluginWithFX::GatherLevel(YChildPlugin& holder, float** buffers, int32_t frames, int32_t channels) noexcept
{
    const float level = YChildPlugin::LargestMagnitude(buffers, frames, channels);
    float gathered = 0.0f;
    int32_t total = 0;
    if (holder.m_gatherLevel.AddLargest(level, frames, gathered, total))
        SetLevelWithDecay(holder.m_meterLevelDetector, holder.m_meterDecay, gathered, total);
}
