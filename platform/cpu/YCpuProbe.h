#pragma once

#include <cstdint>

/// The four registers that one CPUID query returns.
struct YCpuidResult
{
    uint32_t m_eax = 0;
    uint32_t m_ebx = 0;
    uint32_t m_ecx = 0;
    uint32_t m_edx = 0;
};

/// Reads the processor's identification: CPUID leaves and the extended control registers (XGETBV).
/// The hardware probe executes the real instructions; tests derive their own probe to describe
/// any processor and operating system they need.
class YCpuProbe
{
public:
    virtual ~YCpuProbe() = default;

    /// CPUID with the given leaf (EAX) and sub-leaf (ECX).
    virtual YCpuidResult Cpuid(uint32_t leaf, uint32_t subLeaf) const;

    /// XGETBV of the given extended control register; only valid once CPUID leaf 1 reported OSXSAVE.
    virtual uint64_t ReadExtendedControlRegister(uint32_t index) const;

    /// The probe of the processor this process runs on.
    static const YCpuProbe& Hardware();
};
