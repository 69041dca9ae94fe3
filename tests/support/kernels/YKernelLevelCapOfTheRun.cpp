#include "tests/support/kernels/YKernelLevelCapOfTheRun.h"

#include "kernels/YKernelDispatch.h"

#include <cstdlib>

int32_t KernelLevelCapOfTheRun()
{
    const char* cap = std::getenv("BRV_KERNEL_LEVEL_CAP");
    return cap != nullptr && *cap != '\0' ? std::atoi(cap) : 9;
}

namespace
{

// Before any slot resolves: the first call through a slot installs the form of the capped level.
const bool s_capApplied = [] {
    YKernelDispatch::SetLevelCap(KernelLevelCapOfTheRun());
    return true;
}();

} // namespace
