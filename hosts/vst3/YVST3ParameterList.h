#pragma once

#include "platform/vst3/YVst3Abi.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

/// The published parameters of a VST3 controller: each parameter's description and the
/// normalised value last set or answered on the controller side, found by position or by id.
/// Descriptions change on the host's main thread only; the values may be read and written from
/// any thread.
class YVST3ParameterList
{
public:
    /// Appends a parameter; title of at most 127 units (the terminating 0 added).
    void Add(YVst3::ParamID id, const char16_t* title, int32_t stepCount, double defaultValue, int32_t flags);
    /// Forgets every parameter.
    void Clear() noexcept;
    int32_t Count() const noexcept { return static_cast<int32_t>(m_infos.size()); }
    /// The description at a position, or null.
    YVst3::ParameterInfo* At(int32_t index) noexcept;
    /// The position of an id, or -1.
    int32_t IndexOf(YVst3::ParamID id) const noexcept;
    /// Stores the value of the parameter with the id (limited to 0..1); false when there is none
    /// or the value is no number.
    bool SetValue(YVst3::ParamID id, double value) noexcept;
    /// The value stored last for the id (its default until then); 0.0 for an unknown id.
    double GetValue(YVst3::ParamID id) const noexcept;

private:
    std::vector<YVst3::ParameterInfo> m_infos;
    std::deque<std::atomic<double>> m_values;
    std::unordered_map<YVst3::ParamID, int32_t> m_index;
};
