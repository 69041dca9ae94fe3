#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

/// The names that styled text looks up in layers above the drawing code: the style metric names.
/// (Icon, bitmap and colour names are the standard tables of graphics/names.) The GUI installs its
/// resolver at start-up; without one, every name is unknown. GUI thread.
class YStmlResolver
{
public:
    virtual ~YStmlResolver() = default;

    /// The index of a style metric name (case ignored), or -1.
    virtual int32_t FindMetric(YStringRef name) const = 0;

    /// Installs the resolver (not owned; null removes it) and returns the one it replaces.
    static const YStmlResolver* Install(const YStmlResolver* resolver) noexcept;
    /// The installed resolver, or null.
    static const YStmlResolver* Installed() noexcept;
    /// The installed resolver's answer, -1 without one.
    static int32_t Metric(YStringRef name);
};
