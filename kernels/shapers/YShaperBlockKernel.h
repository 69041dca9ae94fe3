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

/// Entry point of a plain (not antialiased) block kernel on two channels, as
/// YKernels::SelectShaperPairKernel hands it out: each channel's samples as the configuration's
/// block kernel gives them, and when the record clamps (m_clampOutput) the largest magnitude it
/// wrote over both channels (0 otherwise). Each output may be its own input; the two channels'
/// blocks are otherwise distinct. Frames of 0 or less touch nothing. Audio thread; never
/// allocates, never waits.
using YShaperPairKernel = float (*)(const YWaveShaper* shaper, const float* input0, const float* input1,
                                    float* output0, float* output1, int32_t frames);
