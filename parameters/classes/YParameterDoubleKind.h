#pragma once

#include "parameters/classes/YParameterDouble.h"

#include <utility>

/// A real-valued parameter that embeds a value kind V (a class derived from `YValueDouble`):
/// the constructor arguments go to V's constructor, and every operation of `YParameterDouble`
/// works through that value, so the host sees V's curve and texts.
template <class V> class YParameterDoubleKind : public YParameterDouble
{
public:
    /// V built from the arguments (for example a source reference, min and max).
    template <typename... Args>
    explicit YParameterDoubleKind(Args&&... args) : YParameterDouble(m_kindValue), m_kindValue(std::forward<Args>(args)...)
    {
    }

    /// The embedded value in its own kind.
    V& KindValue() noexcept { return m_kindValue; }
    const V& KindValue() const noexcept { return m_kindValue; }

protected:
    V m_kindValue;
};
