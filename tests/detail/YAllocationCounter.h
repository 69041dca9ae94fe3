#pragma once

// The counting allocator lives in the test support that every test program links.
#include "tests/support/YAllocationCounter.h"
