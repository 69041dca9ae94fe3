#include "foundation/text/YStringSet.h"

#include "foundation/core/YException.h"
#include "foundation/text/YTextCompare.h"

#include <cstring>

namespace
{

// The 8-bit form of a character: below 256 its own byte, else the low 8 bits of its base letter.
char EightBit(char16_t c) noexcept
{
    return static_cast<char>(c < 256 ? c : (CharToBaseLetter(c) & 0xff));
}

} // namespace

YStringSet::~YStringSet()
{
    Clear();
}

const char* YStringSet::Add(YStringRef text)
{
    if (text.IsNarrow())
        return text.Bytes();
    const int32_t length = text.Length();
    if (length >= kPageSize)
        throw YException("YStringSet failure", YException::kGeneral);
    if (length + m_used + 1 > kPageSize)
    {
        if (m_pageCount == m_pageCapacity)
        {
            // The page list grows like an array's elements: to the next power of two.
            const int32_t capacity = m_pageCapacity == 0 ? 1 : m_pageCapacity * 2;
            char** pages = new char*[static_cast<size_t>(capacity)];
            if (m_pageCount > 0)
                std::memcpy(pages, m_pages, sizeof(char*) * static_cast<size_t>(m_pageCount));
            delete[] m_pages;
            m_pages = pages;
            m_pageCapacity = capacity;
        }
        m_pages[m_pageCount] = new char[kPageSize];
        ++m_pageCount;
        m_used = 0;
    }
    char* out = m_pages[m_pageCount - 1] + m_used;
    const char16_t* units = text.Units();
    for (int32_t i = 0; i < length; ++i)
        out[i] = EightBit(units[i]);
    out[length] = 0;
    m_used += length + 1;
    return out;
}

void YStringSet::Clear() noexcept
{
    for (int32_t i = 0; i < m_pageCount; ++i)
        delete[] m_pages[i];
    delete[] m_pages;
    m_pages = nullptr;
    m_pageCapacity = 0;
    m_pageCount = 0;
    m_used = kPageSize;
}
