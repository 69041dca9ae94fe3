#pragma once

#include "dsp/eq/YEqGraph.h"
#include "foundation/containers/YFloatArray.h"
#include "foundation/containers/YSmallArray.h"
#include "kernels/filters/YBiquadState.h"

#include <cstdint>
#include <memory>
#include <vector>

struct YStoreContext;

/// The side-chain equalizer's memories of one detector channel: one state per current stage (four
/// inline, so small equalizers never allocate) and the states of both cutoff cascades.
struct YSideChainEqChannel
{
    YSmallArray<YBiquadState, 4> bandStates;
    YBiquadState highPassStates[YEqGraph::kCascadeSections];
    YBiquadState lowPassStates[YEqGraph::kCascadeSections];
};

/// The equalizer that shapes a dynamics processor's detector signal: the model's band stages, then
/// its high-pass and low-pass cascades, on one channel at a time.
class YSideChainEqGraph : public YEqGraph
{
public:
    /// Parallel operation runs blocks of at least this length in the equalizer's own scratch
    /// (ReserveBlocks sizes it for longer ones); longer blocks take pooled buffers.
    static constexpr int32_t kScratchLength = 1024;

    YSideChainEqGraph();

    /// The cutoff cascades and the band stages: nothing while the rate is below 1; otherwise, under
    /// the lock when there is one, the cascades, then the listen band-pass alone while the listen
    /// switch is on, else every enabled unmuted band (only the edited one in band solo or width
    /// listen) while the depth is above 1e-10. Audio thread; never allocates once CreateBands has
    /// reserved the stages, waits only on the owner's lock.
    void Update() override;

    /// Makes room in a channel's memories for the largest design the bands can ask for (the stages
    /// CreateBands reserved), so that ProcessChannel never allocates for it. Set-up only: allocates.
    void ReserveChannel(YSideChainEqChannel& channel) const;

    /// Sizes the scratch of parallel operation for blocks up to maxBlockLength. Set-up only:
    /// allocates.
    void ReserveBlocks(int32_t maxBlockLength);

    /// Makes the running design (see TakeDesign) with room for the largest design CreateBands
    /// reserved. An owner calls it once the equalizer is switched on; an equalizer that is never
    /// used keeps no second design. Set-up or state load only: allocates.
    void ReserveDesign();

    /// Takes the current design (stages, combination, cutoff cascades) as the one ProcessChannel
    /// runs, when it changed since the last take. The caller holds the lock: between takes the
    /// running design is the audio thread's own, so a block that finds the lock busy keeps
    /// filtering with the design it had. Audio thread; never waits, allocates only when
    /// ReserveDesign was not called or the stages outgrow what it reserved.
    void TakeDesign();

    /// Zeroes every state of one channel (the states stay allocated). Audio thread; never
    /// allocates, never waits.
    static void ResetChannel(YSideChainEqChannel& channel) noexcept;

    /// Filters n floats of the channel channelIndex from src into dst (src may be dst; the result is
    /// always in dst) through the design last taken (TakeDesign; none before the first take): the
    /// stages in series, or in parallel when the model allows it and its
    /// combination mode asks, then the high-pass and the low-pass cascade. The channel's states are
    /// sized to the stages first (allocating only when they outgrow their room, see ReserveChannel).
    /// Audio thread; never waits (blocks longer than the scratch in parallel take pooled buffers).
    void ProcessChannel(int32_t channelIndex, YSideChainEqChannel& channel, const float* src, float* dst, int32_t n);

private:
    // What the audio thread runs: a copy of the design made by TakeDesign. The cascades keep pair
    // holders of their own, so they run as the designed cascades would.
    struct RunningDesign
    {
        std::vector<EqStage> stages;
        int32_t stageCount = 0;
        uint8_t parallel = 0;
        int32_t combinationMode = 0;
        uint8_t highPassOn = 0;
        uint8_t lowPassOn = 0;
        YBiquadFilter highPass[kCascadeSections];
        int32_t highPassCount = 0;
        YBiquadFilter lowPass[kCascadeSections];
        int32_t lowPassCount = 0;
    };

    void RunParallel(int32_t parity, YSideChainEqChannel& channel, const float* src, float* dst, int32_t n,
                     float* a, float* b) noexcept;

    // Two blocks of parallel operation, one after the other, each of m_parallelScratchLength
    // samples: one stage's output and the running sum.
    YFloatArray m_parallelScratch;
    int32_t m_parallelScratchLength = 0;
    std::unique_ptr<RunningDesign> m_running;
    // Raised by every Update (under the lock); the running design was taken at m_takenDesign.
    uint32_t m_designGeneration = 1;
    uint32_t m_takenDesign = 0;
};
