#pragma once

#include "graphics/drawer/YBlendMode.h"

#include <cstdint>
#include <type_traits>
#include <utility>

/// The tag that carries a painting mode to a kernel template: `body(YBlendModeTag<M>{})`.
template <YBlendMode M> using YBlendModeTag = std::integral_constant<YBlendMode, M>;

namespace YBlendDispatchDetail
{
template <class Body, int... I> bool Dispatch(int32_t mode, Body& body, std::integer_sequence<int, I...>)
{
    return ((mode == I + 1 ? (body(YBlendModeTag<static_cast<YBlendMode>(I + 1)>{}), true) : false) || ...);
}
} // namespace YBlendDispatchDetail

/// Settles the mode once per drawing call: calls body with the tag of mode 1..26, so that body
/// runs the kernel instance of that mode, and returns true; for 0 and every other number it calls
/// nothing and returns false (those modes paint nothing).
template <class Body> bool DispatchBlendMode(int32_t mode, Body&& body)
{
    return YBlendDispatchDetail::Dispatch(mode, body, std::make_integer_sequence<int, kBlendModeCount - 1>{});
}
