#pragma once

#include <cstdint>

class YCpuProbe;

/// The instruction-set form a kernel slot resolves to.
enum class YKernelForm : int32_t
{
    Sse2 = 0,
    Avx2 = 1,
    Avx512 = 2
};

/// Measures the processor's instruction level once per process and chooses the form of a kernel
/// slot from it. Lock-free: the cached level is one atomic word, written step by step while the
/// detection's tests pass, so it only ever holds a level the processor really has.
class YKernelDispatch
{
public:
    /// The instruction level 0 to 9; the first call measures it through the probe, later calls
    /// return the cached value. Never fails.
    static int32_t CpuInstructionLevel();

    /// Runs the detection on a probe without touching the cache (levels as in CpuInstructionLevel).
    static int32_t MeasureInstructionLevel(const YCpuProbe& probe);

    /// The form a slot's dispatcher installs: AVX-512 above level 8, AVX2 at 8, SSE2 below,
    /// each answer of the level first lowered to the level cap.
    static YKernelForm ChooseForm();

    /// Lowers the level that dispatch may use (9 lets the processor decide); tests use it to run
    /// the lower forms on this machine. Affects only slots resolved afterwards.
    static void SetLevelCap(int32_t cap);

    /// Replaces the probe (null restores the hardware) and forgets the cached level, so that the
    /// next CpuInstructionLevel measures the given processor. For tests only.
    static void SetProbeForTesting(const YCpuProbe* probe);
};

/// The processor's instruction level (see YKernelDispatch::CpuInstructionLevel).
int32_t CpuInstructionLevel();
