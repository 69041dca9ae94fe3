/*
 * Turns the side-chain's bands into a list of filter stages and runs channels through a private
 * copy of that list. Update rebuilds the stages under the lock and raises m_designGeneration;
 * TakeDesign copies them, with the high-pass and low-pass sections, into m_running once that
 * number has moved. ProcessChannel takes its design only from m_running, so an update is not heard
 * before TakeDesign. Filter memory lives in the caller's YSideChainEqChannel, one state per stage,
 * so one design can serve several channels.
 */
#include "dsp/dynamics/YSideChainEqGraph.h"

#include "foundation/containers/YBufferPool.h"
#include "foundation/core/YPowerOfTwo.h"
#include "foundation/core/YScopedLock.h"
#include "kernels/filters/YBiquadPairHolder.h"
#include "kernels/YKernels.h"
#include "platform/primitives/YVec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

// A stage's channel switch for a channel parity (0 even, 1 odd).
bool StageActs(const EqStage& stage, int32_t parity)
{
    return (parity == 0 ? stage.left : stage.right) != 0;
}

} // namespace

void YSideChainEqGraph::Update()
{
    // Without a usable sample rate nothing changes, not even the generation, so TakeDesign keeps
    // the design it has.
    if (m_sampleRate < 1.0)
        return;
    YScopedLock guard(m_lock);
    YEqGraph::Update();
    // The count restarts after the base update, so the stages that will run are only those
    // appended below.
    m_stageCount = 0;
    int32_t first = 0;
    int32_t last = static_cast<int32_t>(m_bands.size()) - 1;
    if ((m_bandSolo != 0 || m_widthListen != 0) && m_editedBand >= 0)
    {
        // Solo narrows the loop to one band: edited band 7 of 4 clamps to index 3. With m_bands
        // empty, last stays -1 and the loop does not run.
        first = std::max(std::min(m_editedBand, m_bandCount - 1), 0);
        last = std::min(first, last);
    }
    bool processed = false;
    bool difference = false;
    if (m_listen != 0)
    {
        EqStage& stage = AppendStage();
        // The negated comparisons also catch NaN, which becomes height 0 here and 20 Hz below. The
        // frequency is then kept under half the sample rate, at most 23952 Hz at 48 kHz.
        const double height = !(m_listenHeight >= 0.0) ? 0.0 : std::min(m_listenHeight, 1.0);
        const double frequency = !(m_listenFrequency >= 20.0) ? 20.0 : m_listenFrequency;
        stage.filter.Set(YBiquadFilter::kBandPass, 0.0, std::min(0.499 * m_sampleRate, frequency), m_sampleRate,
                         EqBand::WidthToQ(height));
        stage.left = 1;
        stage.right = 1;
    }
    else if (m_depth > 1e-10f)
    {
        // With listening off and a depth of practically zero this loop is skipped, leaving no
        // stages: the bands then pass the signal unchanged.
        for (int32_t k = first; k <= last; ++k)
        {
            const EqBand& band = *m_bands[static_cast<std::size_t>(k)];
            if (band.m_enabled == 0 || band.m_mute != 0)
                continue;
            AppendBandStages(band, m_depth);
            processed = true;
            // A band that skips one side makes the channels differ only if there are two of them;
            // a disabled or muted band never gets here.
            if (m_channelCount >= 2 && (band.m_left == 0 || band.m_right == 0))
                difference = true;
        }
    }
    // Raised after the stages are complete; TakeDesign compares this number to see whether it must
    // copy again.
    ++m_designGeneration;
    m_displayDirty = 1;
    if (m_reportChannelDifference != 0)
        m_channelDifference = processed && difference ? 1 : 0;
}

YSideChainEqGraph::YSideChainEqGraph()
{
    // Slopes up to "HP 72": the stored choices of the side-chain filter.
    m_slopeCount = 8;
    ReserveBlocks(kScratchLength);
}

namespace
{

// Copies a designed section into a running one that keeps its own pair holder.
void CopyKeepingPairs(YBiquadFilter& to, const YBiquadFilter& from)
{
    // The holder leaves the running section before the assignment and returns after it, so a
    // copied design never replaces it with the source's holder.
    std::unique_ptr<YBiquadPairHolder> holder = std::move(to.m_pairHolder);
    to = from;
    to.m_pairHolder = std::move(holder);
}

} // namespace

void YSideChainEqGraph::ReserveDesign()
{
    if (m_running == nullptr)
    {
        m_running = std::make_unique<RunningDesign>();
        YBiquadFilter::AllowPairs(m_running->highPass, kCascadeSections);
        YBiquadFilter::AllowPairs(m_running->lowPass, kCascadeSections);
    }
    // Matches the room of m_stages, so TakeDesign can resize without allocating. Once m_stages has
    // gained capacity this has to be called again to keep that true.
    m_running->stages.reserve(m_stages.capacity());
}

void YSideChainEqGraph::TakeDesign()
{
    if (m_takenDesign == m_designGeneration && m_running != nullptr)
        return;
    if (m_running == nullptr)
        ReserveDesign();
    m_takenDesign = m_designGeneration;
    RunningDesign& design = *m_running;
    // Within the reserved room resizing only constructs stages.
    if (design.stages.size() < static_cast<std::size_t>(m_stageCount))
        design.stages.resize(static_cast<std::size_t>(m_stageCount));
    // The running list never shrinks: after a design of 6 stages, one of 4 overwrites the first
    // four, and stageCount keeps the other two from running.
    for (int32_t i = 0; i < m_stageCount; ++i)
        design.stages[static_cast<std::size_t>(i)] = m_stages[static_cast<std::size_t>(i)];
    design.stageCount = m_stageCount;
    design.parallel = m_parallel;
    design.combinationMode = m_combinationMode;
    design.highPassOn = m_highPassOn;
    design.lowPassOn = m_lowPassOn;
    design.highPassCount = m_highPassCount;
    design.lowPassCount = m_lowPassCount;
    for (int32_t i = 0; i < m_highPassCount; ++i)
        CopyKeepingPairs(design.highPass[i], m_highPass[i]);
    for (int32_t i = 0; i < m_lowPassCount; ++i)
        CopyKeepingPairs(design.lowPass[i], m_lowPass[i]);
}

void YSideChainEqGraph::ReserveBlocks(int32_t maxBlockLength)
{
    if (maxBlockLength <= m_parallelScratchLength)
        return;
    // The second block starts on a 32-byte boundary: the length is a multiple of 8 floats.
    m_parallelScratchLength = (maxBlockLength + 7) & ~7;
    // Holds the two blocks RunParallel needs: a length of 100 rounds up to 104, giving 208 floats.
    m_parallelScratch.SetCount(2 * m_parallelScratchLength);
}

void YSideChainEqGraph::ReserveChannel(YSideChainEqChannel& channel) const
{
    const int32_t most = static_cast<int32_t>(m_stages.capacity());
    // The same rounding as in ProcessChannel, applied to the largest stage count: room for 9
    // stages becomes 16 states. If the two rules differed, a reserved channel could still grow
    // while processing.
    const int32_t wanted = std::max(4, PowerOfTwoAtLeast(most));
    if (channel.bandStates.Capacity() < wanted)
        channel.bandStates.SetCapacity(wanted);
}

void YSideChainEqGraph::ResetChannel(YSideChainEqChannel& channel) noexcept
{
    // Clears only the states in use; ProcessChannel adds later ones as zeros.
    if (channel.bandStates.Count() > 0)
        std::memset(static_cast<void*>(channel.bandStates.Data()), 0,
                    sizeof(YBiquadState) * static_cast<std::size_t>(channel.bandStates.Count()));
    std::fill(std::begin(channel.highPassStates), std::end(channel.highPassStates), YBiquadState{});
    std::fill(std::begin(channel.lowPassStates), std::end(channel.lowPassStates), YBiquadState{});
}

void YSideChainEqGraph::RunParallel(int32_t parity, YSideChainEqChannel& channel, const float* src, float* dst,
                                    int32_t n, float* a, float* b) noexcept
{
    // Every stage filters the same input; a stage that skips this channel contributes the input
    // itself. The sum builds in dst unless dst is the input, then in b.
    RunningDesign& design = *m_running;
    // Writing the sum over the input would feed later stages an already filtered signal, so
    // in-place calls build it in b and copy it at the end.
    float* sum = src != dst ? dst : b;
    for (int32_t i = 0; i < design.stageCount; ++i)
    {
        EqStage& stage = design.stages[static_cast<std::size_t>(i)];
        // The first stage writes straight into the sum, which therefore needs no clearing; later
        // stages go through a and are added.
        float* target = i == 0 ? sum : a;
        if (StageActs(stage, parity))
            YKernels::ProcessBiquadFloat(&stage.filter, &channel.bandStates[i], src, target, n);
        else
            YVec::Copy(src, target, n);
        if (i > 0)
            YVec::Add(a, sum, n);
    }
    if (sum != dst)
        YVec::Copy(sum, dst, n);
    // Every mode but 2 averages: three stages that leave the signal alone sum to three times the
    // input, and the factor 1/3 restores its level. The caller guarantees at least one stage, so
    // the division is defined.
    if (design.combinationMode != 2)
        YVec::MultiplyConstant(dst, static_cast<float>(1.0 / static_cast<double>(design.stageCount)), n);
}

void YSideChainEqGraph::ProcessChannel(int32_t channelIndex, YSideChainEqChannel& channel, const float* src,
                                       float* dst, int32_t n)
{
    if (n <= 0)
        return;
    // One state per current stage. The storage only grows (to the stage count itself while it fits
    // the inline room of 4, else the next power of two), so a design that shrinks and grows again
    // never reallocates, and a channel reserved for the largest design never allocates. New states
    // start at zero.
    if (m_running == nullptr)
    {
        // Before the first ReserveDesign or TakeDesign there is no design to run, and the input
        // passes through.
        if (src != dst)
            YVec::Copy(src, dst, n);
        return;
    }
    RunningDesign& design = *m_running;
    YSmallArray<YBiquadState, 4>& states = channel.bandStates;
    const int32_t stageCount = design.stageCount;
    if (states.Count() != stageCount)
    {
        const int32_t wanted = std::max(4, PowerOfTwoAtLeast(stageCount));
        if (states.Capacity() < wanted)
            states.SetCapacity(wanted);
        const int32_t old = states.Count();
        states.Append(stageCount - old, YBiquadState{});
    }
    // Points to the newest signal: src until some step has written dst. Each later filter reads
    // from it, so no copy is needed between steps.
    const float* running = src;
    if (design.stageCount >= 1)
    {
        // Even channels follow a stage's left switch and odd ones its right. Adding 2 keeps the
        // result in 0..1 for negative indices too: -1 gives 1.
        const int32_t parity = ((channelIndex % 2) + 2) % 2;
        if (design.parallel != 0 && design.combinationMode != 0)
        {
            if (n <= m_parallelScratchLength)
                RunParallel(parity, channel, src, dst, n, m_parallelScratch.Data(),
                            m_parallelScratch.Data() + m_parallelScratchLength);
            else
            {
                // Blocks longer than the reserved scratch borrow two pool buffers for this call;
                // ReserveBlocks with the largest block length avoids that.
                const int32_t bytes = n * static_cast<int32_t>(sizeof(float));
                YBufferRecord* a = YBufferPool::Global().Acquire(bytes);
                YBufferRecord* b = YBufferPool::Global().Acquire(bytes);
                RunParallel(parity, channel, src, dst, n, static_cast<float*>(a->data), static_cast<float*>(b->data));
                YBufferPool::Global().Release(&a);
                YBufferPool::Global().Release(&b);
            }
        }
        else
        {
            // In series the first stage moves the signal from src to dst and the rest work in
            // place on dst. A skipped first stage must therefore still copy, while a later one can
            // simply be passed over.
            EqStage& head = design.stages[0];
            if (StageActs(head, parity))
                YKernels::ProcessBiquadFloat(&head.filter, &states[0], src, dst, n);
            else if (src != dst)
                YVec::Copy(src, dst, n);
            for (int32_t i = 1; i < design.stageCount; ++i)
            {
                EqStage& stage = design.stages[static_cast<std::size_t>(i)];
                if (StageActs(stage, parity))
                    YKernels::ProcessBiquadFloat(&stage.filter, &states[i], dst, dst, n);
            }
        }
        running = dst;
    }
    if (design.highPassOn != 0)
    {
        YKernels::ProcessBiquadCascade(design.highPass, channel.highPassStates, design.highPassCount, running,
                                       dst, n, 1);
        running = dst;
    }
    if (design.lowPassOn != 0)
        YKernels::ProcessBiquadCascade(design.lowPass, channel.lowPassStates, design.lowPassCount, running,
                                       dst, n, 1);
    else if (running != dst)
        YVec::Copy(running, dst, n);
}
