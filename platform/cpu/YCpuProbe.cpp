#include "platform/cpu/YCpuProbe.h"

#include <cpuid.h>

YCpuidResult YCpuProbe::Cpuid(uint32_t leaf, uint32_t subLeaf) const
{
    YCpuidResult result;
    __cpuid_count(leaf, subLeaf, result.m_eax, result.m_ebx, result.m_ecx, result.m_edx);
    return result;
}

uint64_t YCpuProbe::ReadExtendedControlRegister(uint32_t index) const
{
    // The instruction itself, so that this file needs no XSAVE code-generation flag.
    uint32_t low = 0;
    uint32_t high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(index));
    return (static_cast<uint64_t>(high) << 32) | low;
}

namespace
{

// Constant-initialised at load: the first kernel dispatch, which may run on the audio thread, finds
// the probe ready instead of constructing it and registering its destructor (which can allocate).
constinit const YCpuProbe s_hardware;

} // namespace

const YCpuProbe& YCpuProbe::Hardware()
{
    return s_hardware;
}
