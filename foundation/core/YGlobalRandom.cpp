#include "foundation/core/YGlobalRandom.h"

#include "platform/time/YMillisecondClock.h"

// Seeded once when the library is loaded.
std::atomic<uint64_t> YGlobalRandom::s_state{YMillisecondClock::Now()};
