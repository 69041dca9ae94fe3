#pragma once

#include "foundation/text/YString.h"

#include <cstdint>
#include <vector>

/// The plug-in's list of modulation sources that a parameter modulation refers to by index: the
/// stored settings name a source, the running modulation addresses it by its index.
class YModulationSourceRegistry
{
public:
    /// Appends a source and returns its index. Set-up only.
    int32_t AddSource(const YString& name);
    int32_t GetSize() const noexcept { return static_cast<int32_t>(m_names.size()); }
    /// The name of source index; empty for an index outside the list.
    YString GetName(int32_t index) const;
    /// The index of the source of that name (ignoring case), or -1.
    int32_t FindSource(YStringRef name) const noexcept;

private:
    std::vector<YString> m_names;
};
