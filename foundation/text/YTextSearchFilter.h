#pragma once

#include "foundation/text/YString.h"
#include "foundation/text/YTextSearch.h"

#include <cstdint>
#include <memory>
#include <vector>

/// A search expression of what the user types: groups separated by '|', each a set of patterns
/// joined by '&'. A text matches when every pattern of one group is found in it, ignoring case and
/// accents; spaces belong to the patterns. Not synchronised.
class YTextSearchFilter
{
public:
    YTextSearchFilter() = default;
    YTextSearchFilter(const YTextSearchFilter&) = delete;
    YTextSearchFilter& operator=(const YTextSearchFilter&) = delete;
    /// Deletes the groups and their patterns.
    ~YTextSearchFilter();

    /// Rebuilds the filter from text. An empty piece between separators gives an empty pattern,
    /// which every text contains; the empty text gives no group.
    void Parse(YStringRef text);

    /// Forgets every group. With keepGroups the groups are owned elsewhere and only forgotten;
    /// otherwise each group and its patterns are deleted. With freeLists the list storage is freed.
    void Clear(bool keepGroups, bool freeLists);

    /// True when the filter has no group, or when one group is empty or has all its patterns in
    /// text.
    bool Matches(YStringRef text) const noexcept;

    /// Number of groups.
    int32_t GroupCount() const noexcept { return static_cast<int32_t>(m_groups.size()); }
    /// Number of patterns of group i (0 <= i < GroupCount(); unchecked).
    int32_t PatternCount(int32_t i) const noexcept { return static_cast<int32_t>(m_groups[i]->size()); }

private:
    using Group = std::vector<std::unique_ptr<YTextSearch>>;

    std::vector<Group*> m_groups;
};
