#include "kernels/YKernelDispatch.h"

#include "platform/cpu/YCpuProbe.h"

#include <algorithm>
#include <atomic>

namespace
{

constinit std::atomic<int32_t> s_cachedLevel{-1};
constinit std::atomic<int32_t> s_levelCap{9};
constinit std::atomic<const YCpuProbe*> s_probe{nullptr};

// CPUID leaf 1, EDX: FPU (0), CMOV (15), MMX (23), FXSR (24), SSE (25).
constexpr uint32_t kLevel1Edx = 0x3808001u;
constexpr uint32_t kSse2Edx = 1u << 26;
constexpr uint32_t kSse3Ecx = 1u << 0;
constexpr uint32_t kSsse3Ecx = 1u << 9;
constexpr uint32_t kFmaEcx = 1u << 12;
constexpr uint32_t kSse41Ecx = 1u << 19;
// SSE4.2 (20) and POPCNT (23).
constexpr uint32_t kSse42PopcntEcx = 0x900000u;
constexpr uint32_t kOsxsaveEcx = 1u << 27;
constexpr uint32_t kAvxEcx = 1u << 28;
// XCR0: XMM (1) and YMM (2) state saved by the operating system.
constexpr uint64_t kXmmYmmState = 0x6u;
constexpr uint32_t kAvx2Ebx = 1u << 5;
constexpr uint32_t kBmi2Ebx = 1u << 8;
// The AVX-512 forms are compiled for F, DQ, BW and VL, so the processor must have all four.
constexpr uint32_t kAvx512FEbx = 1u << 16;
constexpr uint32_t kAvx512DqEbx = 1u << 17;
constexpr uint32_t kAvx512BwEbx = 1u << 30;
constexpr uint32_t kAvx512VlEbx = 1u << 31;
constexpr uint32_t kAvx512Ebx = kAvx512FEbx | kAvx512DqEbx | kAvx512BwEbx | kAvx512VlEbx;
// Leaf 13 EAX and XCR0: opmask (5) and upper-ZMM (6) components; XCR0 also high-ZMM (7).
constexpr uint32_t kZmmComponents = 0x60u;
constexpr uint64_t kZmmState = 0xE0u;

bool HasAll(uint64_t value, uint64_t mask)
{
    return (value & mask) == mask;
}

// The detection; every level passed is stored before the next test, so that a reader racing
// with it sees a level the processor has.
int32_t Detect(const YCpuProbe& probe, std::atomic<int32_t>& cache)
{
    cache.store(0, std::memory_order_relaxed);
    if (probe.Cpuid(0, 0).m_eax == 0)
        return 0;
    const YCpuidResult leaf1 = probe.Cpuid(1, 0);
    if (!HasAll(leaf1.m_edx, kLevel1Edx))
        return 0;
    cache.store(1, std::memory_order_relaxed);
    if (!HasAll(leaf1.m_edx, kSse2Edx))
        return 1;
    cache.store(2, std::memory_order_relaxed);
    if (!HasAll(leaf1.m_ecx, kSse3Ecx))
        return 2;
    cache.store(3, std::memory_order_relaxed);
    if (!HasAll(leaf1.m_ecx, kSsse3Ecx))
        return 3;
    cache.store(4, std::memory_order_relaxed);
    if (!HasAll(leaf1.m_ecx, kSse41Ecx))
        return 4;
    cache.store(5, std::memory_order_relaxed);
    if (!HasAll(leaf1.m_ecx, kSse42PopcntEcx))
        return 5;
    cache.store(6, std::memory_order_relaxed);
    if (!HasAll(leaf1.m_ecx, kOsxsaveEcx))
        return 6;
    const uint64_t xcr0 = probe.ReadExtendedControlRegister(0);
    if (!HasAll(xcr0, kXmmYmmState) || !HasAll(leaf1.m_ecx, kAvxEcx))
        return 6;
    const YCpuidResult leaf7 = probe.Cpuid(7, 0);
    cache.store(7, std::memory_order_relaxed);
    if (!HasAll(leaf7.m_ebx, kAvx2Ebx | kBmi2Ebx) || !HasAll(leaf1.m_ecx, kFmaEcx))
        return 7;
    const YCpuidResult leaf13 = probe.Cpuid(13, 0);
    const bool avx512 = HasAll(leaf13.m_eax, kZmmComponents) && HasAll(leaf7.m_ebx, kAvx512Ebx)
                        && HasAll(xcr0, kZmmState);
    const int32_t level = avx512 ? 9 : 8;
    cache.store(level, std::memory_order_relaxed);
    return level;
}

const YCpuProbe& CurrentProbe()
{
    const YCpuProbe* probe = s_probe.load(std::memory_order_acquire);
    return probe != nullptr ? *probe : YCpuProbe::Hardware();
}

int32_t CappedLevel()
{
    return std::min(YKernelDispatch::CpuInstructionLevel(), s_levelCap.load(std::memory_order_relaxed));
}

} // namespace

int32_t YKernelDispatch::CpuInstructionLevel()
{
    const int32_t cached = s_cachedLevel.load(std::memory_order_relaxed);
    if (cached >= 0)
        return cached;
    return Detect(CurrentProbe(), s_cachedLevel);
}

int32_t YKernelDispatch::MeasureInstructionLevel(const YCpuProbe& probe)
{
    std::atomic<int32_t> scratch{-1};
    return Detect(probe, scratch);
}

YKernelForm YKernelDispatch::ChooseForm()
{
    // The level is asked twice, as every dispatcher does; in a race with the detection the two
    // answers may differ, and each combination still names a form the processor runs.
    if (CappedLevel() > 8)
        return YKernelForm::Avx512;
    return CappedLevel() < 8 ? YKernelForm::Sse2 : YKernelForm::Avx2;
}

void YKernelDispatch::SetLevelCap(int32_t cap)
{
    s_levelCap.store(cap, std::memory_order_relaxed);
}

void YKernelDispatch::SetProbeForTesting(const YCpuProbe* probe)
{
    s_probe.store(probe, std::memory_order_release);
    s_cachedLevel.store(-1, std::memory_order_relaxed);
}

int32_t CpuInstructionLevel()
{
    return YKernelDispatch::CpuInstructionLevel();
}
