/*
 * Keeps one process-wide resolver pointer in an atomic and forwards metric look-ups to it.
 */
#include "graphics/stml/YStmlResolver.h"

#include <atomic>

namespace
{
std::atomic<const YStmlResolver*> g_resolver{nullptr};
}

const YStmlResolver* YStmlResolver::Install(const YStmlResolver* resolver) noexcept
{
    return g_resolver.exchange(resolver);
}

const YStmlResolver* YStmlResolver::Installed() noexcept
{
    return g_resolver.load();
}

int32_t YStmlResolver::Metric(YStringRef name)
{
    // Read once, so the null test and the call use the same resolver.
    const YStmlResolver* resolver = Installed();
    return resolver != nullptr ? resolver->FindMetric(name) : -1;
}
