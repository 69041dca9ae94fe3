/*
 * Keeps the registered sources in three parallel lists of names, objects and block holders, so the
 * index AddSource returns addresses all of them. FindSource turns a stored name into that index;
 * the modulations then read by index through GetSource or GetSourceBlock. A block is rendered on
 * the first request for its length and served from the holder's buffer until BeginBlock clears the
 * mark.
 */
#include "modulation/parametermodulation/YModulationSourceRegistry.h"

#include "foundation/text/YTextCompare.h"

#include <algorithm>

int32_t YModulationSourceRegistry::AddSource(const YString& name, Source* source)
{
    m_names.push_back(name);
    m_sources.push_back(source);
    m_holders.emplace_back();
    m_holders.back().buffer.assign(static_cast<size_t>(m_maxBlock), 0.0f);
    return GetSize() - 1;
}

YString YModulationSourceRegistry::GetName(int32_t index) const
{
    if (index < 0 || index >= GetSize())
        return YString();
    return m_names[static_cast<size_t>(index)];
}

YModulationSourceRegistry::Source* YModulationSourceRegistry::GetSource(int32_t index) const noexcept
{
    if (index < 0 || index >= GetSize())
        return nullptr;
    return m_sources[static_cast<size_t>(index)];
}

// Of two sources whose names differ only in case, the one added first is found.
int32_t YModulationSourceRegistry::IndexOf(YStringRef name) const noexcept
{
    for (int32_t i = 0; i < GetSize(); ++i)
        if (CompareNoCase(name, m_names[static_cast<size_t>(i)].Ref()) == 0)
            return i;
    return -1;
}

int32_t YModulationSourceRegistry::FindSource(YStringRef name) const noexcept
{
    if (const int32_t found = IndexOf(name); found >= 0)
        return found;
    // Older settings name the note sources "Note velocity" and the like; the lookup ignores case,
    // so the word after "Note " is found whatever the case of its first letter.
    constexpr int32_t kNoteWord = 5;
    if (name.Length() <= kNoteWord)
        return -1;
    const int32_t prefix = name.IsNarrow() ? CompareNoCaseAA(name.Bytes(), "Note ", kNoteWord)
                                           : CompareNoCaseWA(name.Units(), "Note ", kNoteWord);
    if (prefix != 0)
        return -1;
    // The rest of the name is viewed in place in its own character width; nothing is copied for
    // the second lookup.
    const void* tail = name.IsNarrow() ? static_cast<const void*>(name.Bytes() + kNoteWord)
                                       : static_cast<const void*>(name.Units() + kNoteWord);
    return IndexOf(YStringRef(tail, name.Length() - kNoteWord, name.Kind()));
}

void YModulationSourceRegistry::SetMaxBlock(int32_t maxBlock)
{
    m_maxBlock = std::max(maxBlock, 0);
    for (Holder& holder : m_holders)
    {
        holder.buffer.assign(static_cast<size_t>(m_maxBlock), 0.0f);
        holder.rendered = 0;
    }
}

const float* YModulationSourceRegistry::GetSourceBlock(int32_t index, int32_t n) noexcept
{
    if (index < 0 || index >= GetSize() || n < 0 || n > m_maxBlock)
        return nullptr;
    Holder& holder = m_holders[static_cast<size_t>(index)];
    // Readers asking for the same n share one rendering: after a request for 64 samples a second
    // one for 64 gets the buffer as it is, while one for 32 renders again.
    if (holder.rendered != n)
    {
        Source* source = m_sources[static_cast<size_t>(index)];
        if (source != nullptr)
            source->RenderBlock(holder.buffer.data(), n);
        else
            std::fill_n(holder.buffer.data(), n, 0.0f);
        holder.rendered = n;
    }
    return holder.buffer.data();
}
