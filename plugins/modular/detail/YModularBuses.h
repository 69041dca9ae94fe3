#pragma once

// The bus operations of the modular plug-in's block roads (YChannelTable's).

#include "plugin/engine/YChannelTable.h"

#include <cstddef>
#include <cstdint>

namespace YModularBuses
{

/// The output buses a block road writes at most.
constexpr int32_t kMaxOutputBuses = 64;

using YChannelTable::Channel;
using YChannelTable::PutBus;
using YChannelTable::ZeroBus;

} // namespace YModularBuses
