#pragma once

#include <cstdint>
#include <typeinfo>

/// What a caller that writes a normalised number into one parameter block after block (a
/// modulator's link) keeps of its last write through `YParameterBase::SetNormalizedAgain`: the
/// parameter and its class, the number, and the value and range the parameter held after it.
/// Only the parameter reads or writes the fields.
struct YNormalizedWriteRecord
{
    const void* parameter = nullptr;
    const std::type_info* kind = nullptr;
    double normalized = 0.0;
    double value = 0.0;
    double min = 0.0;
    double max = 0.0;
    /// Whether the fields describe a write that a repeat may stand on.
    bool kept = false;
};
