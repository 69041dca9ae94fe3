#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// How a value control offers a stepped value's items for picking: which popup, and what each
/// of its buttons or rows reads. Built from the items' texts alone, so the rule is the same for
/// every value kind.
///
/// - Columns: the value asks for c items per column (c > 0): buttons in columns of c.
/// - Grouped: when some item's text holds " # " (structured: "Group # Name"), or when more than 19
///   items were collected and one key (the text up to its first space) runs through at least five
///   consecutive items: buttons in titled groups.
/// - List: otherwise, a menu of rows (with columns of 32 rows from 33 rows on).
struct YItemChooserPlan
{
    enum Form : int32_t
    {
        kColumns,
        kGrouped,
        kList
    };
    struct Entry
    {
        int32_t index = 0;   ///< the item index, what picking the entry selects
        std::u16string key;  ///< the grouping key
        std::u16string text; ///< what the button or row reads
    };
    struct Group
    {
        std::u16string title;
        std::vector<Entry> entries;
    };

    Form form = kList;
    bool structured = false;
    /// The shown items in order, with their keys (every form).
    std::vector<Entry> entries;
    /// The grouped form's groups, in order; a spacer stands between two groups.
    std::vector<Group> groups;
    /// The list form's column count (0: one column).
    int32_t listColumns = 0;

    /// The plan for items with the given texts (an empty text is not shown) and the value's items
    /// per column (0: none asked).
    static YItemChooserPlan Make(const std::vector<std::u16string>& texts, int32_t itemColumns);
    /// The current item of n items at a normalised position: round((n - 1) x position), 0 below 2.
    static int32_t CurrentItem(int32_t count, double normalized);
};
