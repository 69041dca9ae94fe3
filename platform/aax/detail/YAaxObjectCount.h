#pragma once

#include <cstdint>

namespace YAax
{

/// The count of plug-in objects alive in the library, for ACFCanUnloadNow. Any thread.
class ObjectCount
{
public:
    static void Add(int32_t change) noexcept;
    static int32_t Get() noexcept;
};

} // namespace YAax
