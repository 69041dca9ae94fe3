#include "foundation/text/YTextSearchFilter.h"

#include <memory>

namespace
{

// Cuts text[begin, end) at separator the way text splitting of the framework does: a separator at
// the start and each further one of a run give an empty piece, a single separator at the end gives
// nothing. Calls piece(begin, end) for each piece.
template <typename F> void SplitRange(YStringRef text, int32_t begin, int32_t end, char16_t separator, F&& piece)
{
    int32_t p = begin;
    while (p < end)
    {
        while (text[p] == separator)
        {
            piece(p, p);
            if (++p >= end)
                return;
        }
        int32_t q = p + 1;
        while (q < end && text[q] != separator)
            ++q;
        piece(p, q);
        if (q >= end)
            return;
        p = q + 1;
    }
}

YString Mid(YStringRef text, int32_t begin, int32_t end)
{
    YString piece;
    const int32_t n = end - begin;
    if (n <= 0)
        return piece;
    piece.SetLength(n);
    char16_t* units = piece.WritableUnits();
    for (int32_t i = 0; i < n; ++i)
        units[i] = text[begin + i];
    piece.CommitLength(n);
    return piece;
}

} // namespace

YTextSearchFilter::~YTextSearchFilter()
{
    Clear(false, true);
}

void YTextSearchFilter::Parse(YStringRef text)
{
    Clear(false, true);
    SplitRange(text, 0, text.Length(), u'|', [&](int32_t groupBegin, int32_t groupEnd) {
        auto group = std::make_unique<Group>();
        SplitRange(text, groupBegin, groupEnd, u'&', [&](int32_t begin, int32_t end) {
            const YString pattern = Mid(text, begin, end);
            group->push_back(std::make_unique<YTextSearch>(pattern, false));
        });
        if (group->empty())
            return;
        m_groups.push_back(group.get());
        group.release();
    });
}

void YTextSearchFilter::Clear(bool keepGroups, bool freeLists)
{
    if (!keepGroups)
    {
        for (Group* group : m_groups)
            delete group;
    }
    m_groups.clear();
    if (freeLists)
        m_groups.shrink_to_fit();
}

bool YTextSearchFilter::Matches(YStringRef text) const noexcept
{
    if (m_groups.empty())
        return true;
    for (const Group* group : m_groups)
    {
        bool all = true;
        for (const auto& search : *group)
        {
            if (search->Find(text, 0) < 0)
            {
                all = false;
                break;
            }
        }
        if (all)
            return true;
    }
    return false;
}
