#pragma once

#include <cstdint>

class YWaveShaper;
struct YShaperChannelState;

/// Entry point of a block kernel of the wave shaper, as YKernels::SelectShaperKernel hands it out:
/// shapes frames samples of one channel for a set-up shaper record (read only). The antialiased
/// kernels read and write the channel state; the others never touch it. Input and output may be the
/// same block; frames of 0 or less touch nothing. Audio thread; never allocates, never waits.
using YShaperBlockKernel = void (*)(const YWaveShaper* shaper, YShaperChannelState* state, const float* input,
                                    float* output, int32_t frames);
