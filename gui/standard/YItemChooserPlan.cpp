/*
 * Decides how a list of item texts is laid out in a chooser: as columns, as titled groups or as a
 * plain list. Make splits each text into a key and a display text, picks the form from the result
 * and, for the grouped form, lets BuildGroups gather consecutive items by key. Each entry keeps
 * its position in the input, so a choice can be traced back even where empty texts were skipped.
 */
#include "gui/standard/YItemChooserPlan.h"

#include <algorithm>
#include <cmath>

namespace
{

// The blanks belong to the mark: "A # B" is structured, "A#B" is not.
constexpr std::u16string_view kStructureMark = u" # ";

std::u16string Trimmed(std::u16string_view text)
{
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
    size_t begin = 0, end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return std::u16string(text.substr(begin, end - begin));
}

/// Some key holds through at least five consecutive items.
bool HasLongRun(const std::vector<YItemChooserPlan::Entry>& entries)
{
    int32_t run = 0;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        // Only neighbours count; a key that returns after another one starts again at 1.
        run = i > 0 && entries[i].key == entries[i - 1].key ? run + 1 : 1;
        if (run >= 5)
            return true;
    }
    return false;
}

/// Drops the key and one separator from a plain text when what follows starts with "A".."Z" or
/// a digit: "Filter Lowpass" in the group "Filter" reads "Lowpass".
std::u16string WithoutKey(const std::u16string& text, const std::u16string& key)
{
    // Two more characters are needed, the separator and one behind it, so the result is never
    // empty when the key is removed. "Filter lowpass" keeps its key because of the small letter.
    if (key.empty() || text.size() < key.size() + 2 || text.compare(0, key.size(), key) != 0)
        return text;
    const char16_t next = text[key.size() + 1];
    if ((next >= u'A' && next <= u'Z') || (next >= u'0' && next <= u'9'))
        return text.substr(key.size() + 1);
    return text;
}

// Walks the entries once and opens a group where the key changes. Unstructured, a change opens one
// only if the current group's last key occurs in it at least twice or the new key goes on with the
// next item. Otherwise the item joins the current group with its key cleared and its text whole: a
// lone "D 1" after a group holding only "B 1" does so. Entries are copied, so plan.entries keeps
// the full texts.
void BuildGroups(YItemChooserPlan& plan)
{
    const std::vector<YItemChooserPlan::Entry>& items = plan.entries;
    const bool structured = plan.structured;
    std::u16string previous;
    for (size_t i = 0; i < items.size(); ++i)
    {
        YItemChooserPlan::Entry entry = items[i];
        std::u16string key = entry.key;
        const bool nextSame = i + 1 < items.size() && !key.empty() && items[i + 1].key == key;
        bool open = i == 0;
        if (i > 0 && key != previous)
        {
            const std::vector<YItemChooserPlan::Entry>& current = plan.groups.back().entries;
            int32_t sameKey = 0;
            // back() is read only inside the loop, so a group left empty by items without text is
            // not asked for its last entry.
            for (const YItemChooserPlan::Entry& e : current)
                sameKey += e.key == current.back().key ? 1 : 0;
            if (structured || sameKey >= 2 || nextSame)
                open = true;
            else
                key.clear();
        }
        if (open)
        {
            YItemChooserPlan::Group group;
            // Unstructured, a group's title shows only when the key goes on with the next item.
            group.title = structured || nextSame ? key : std::u16string();
            plan.groups.push_back(std::move(group));
        }
        if (!structured)
            entry.text = WithoutKey(entry.text, key);
        entry.key = key;
        previous = items[i].key;
        if (!entry.text.empty())
            plan.groups.back().entries.push_back(std::move(entry));
    }
}

} // namespace

int32_t YItemChooserPlan::CurrentItem(int32_t count, double normalized)
{
    // The negated comparison also catches NaN, which would otherwise reach the integer conversion.
    if (count < 2 || !(normalized >= 0.0))
        return 0;
    // Five items at 0.6 give 4 * 0.6 = 2.4, thus item 2. The upper bound of 1.0 keeps the result
    // at most count - 1.
    return static_cast<int32_t>(std::nearbyint((count - 1) * std::min(normalized, 1.0)));
}

YItemChooserPlan YItemChooserPlan::Make(const std::vector<std::u16string>& texts, int32_t itemColumns)
{
    YItemChooserPlan plan;
    const auto structuredText = [](const std::u16string& t) { return t.find(kStructureMark) != std::u16string::npos; };
    // One text with the mark makes the whole list structured; texts without it then get an empty
    // key.
    plan.structured = std::any_of(texts.begin(), texts.end(), structuredText);
    for (size_t i = 0; i < texts.size(); ++i)
    {
        const std::u16string& text = texts[i];
        Entry entry;
        entry.index = static_cast<int32_t>(i);
        if (plan.structured)
        {
            // Every item is taken; an empty one is left out of the popup only.
            const size_t mark = text.find(kStructureMark);
            if (mark != std::u16string::npos)
            {
                entry.key = Trimmed(std::u16string_view(text).substr(0, mark));
                entry.text = Trimmed(std::u16string_view(text).substr(mark + kStructureMark.size()));
            }
            else
                entry.text = text;
        }
        else
        {
            if (text.empty())
                continue;
            // Without a space, find returns npos and the whole text becomes the key.
            entry.key = text.substr(0, text.find(u' '));
            entry.text = text;
        }
        plan.entries.push_back(std::move(entry));
    }
    // Requested columns win over grouping, and plan.groups then stays empty.
    if (itemColumns != 0)
        plan.form = kColumns;
    else if (plan.structured || (plan.entries.size() > 19 && HasLongRun(plan.entries)))
    {
        plan.form = kGrouped;
        BuildGroups(plan);
    }
    else
    {
        plan.form = kList;
        const int32_t rows = static_cast<int32_t>(plan.entries.size());
        // Up to 32 rows give 0; 33 to 63 give 1 and 64 give 2, by integer division.
        plan.listColumns = rows >= 33 ? rows / 32 : 0;
    }
    return plan;
}
