#pragma once

#include "parameters/base/YParameterModulation.h"

/// A modulation object that never acts: its parameter is read per sample on the state road, so a
/// changed value ramps across a block from the value the last block ended on.
class YStillModulation : public YParameterModulation
{
public:
    void Store(const YStoreContext&) override {}
};
