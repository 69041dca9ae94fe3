#pragma once

#include "foundation/text/YString.h"
#include "foundation/text/YTextCompare.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>

/// Turns a keyword of a fixed list back into its index, ignoring case and accents.
///
/// Settings and descriptions store enumerated values as words; each list is one static table
/// object, and the first lookup builds a small hash table over it (N keywords in N slots, chained),
/// after which a lookup hashes a short prefix of the text and usually compares one keyword.
/// An entry may be null: it takes part in building as the empty text and is never returned.
/// Lookups allocate nothing and, once built, only read; the first lookups from several threads
/// build the table once.
template <int32_t N> class YStringSwitch
{
    static_assert(N >= 1, "a keyword list holds at least one keyword");

public:
    /// The list, in index order; the texts must live as long as the table.
    constexpr explicit YStringSwitch(const char* const (&keywords)[N]) noexcept : m_keywords(keywords) {}

    YStringSwitch(const YStringSwitch&) = delete;
    YStringSwitch& operator=(const YStringSwitch&) = delete;

    /// The index of the keyword equal to the text (ignoring case and accents), or -1.
    int32_t Find(YStringRef text) const
    {
        if (!m_built.load(std::memory_order_acquire))
            Build();
        const int32_t length = text.Length();
        int32_t slot = static_cast<int32_t>(Bucket(text, m_prefixLength));
        while (slot != N)
        {
            // Folding maps each character to one character, so only a keyword of the text's
            // length can be equal to it.
            const int32_t k = m_slotEntry[slot];
            if (m_length[k] == length && m_keywords[k] != nullptr && Equal(text, m_keywords[k]))
                return k;
            slot = m_slotNext[slot];
        }
        return -1;
    }
    template <int32_t M> int32_t Find(const YBasicString<M>& text) const { return Find(text.Ref()); }

    /// The same lookup under the name the three-keyword lists are read with.
    template <class Text> int32_t IndexOf(const Text& text) const { return Find(text); }

    /// Number of leading characters the hash reads (valid once built).
    int32_t PrefixLength() const
    {
        Find(YStringRef("", 0, YStringKind::Literal));
        return m_prefixLength;
    }
    /// The keyword index held by slot s, and the slot after s in its chain (N ends a chain).
    int32_t SlotEntry(int32_t s) const { PrefixLength(); return m_slotEntry[s]; }
    int32_t SlotNext(int32_t s) const { PrefixLength(); return m_slotNext[s]; }

    /// The hash of the first p characters of a text: h = 1, then for each character i, with
    /// 'A'-'Z' lowered and its low byte read as a signed value, h ^= value * (i + 5).
    static uint32_t Hash(YStringRef text, int32_t p) noexcept
    {
        const int32_t m = p < text.Length() ? p : text.Length();
        return text.IsNarrow() ? HashUnits(text.Bytes(), m) : HashUnits(text.Units(), m);
    }

private:
    template <class Unit> static uint32_t HashUnits(const Unit* units, int32_t m) noexcept
    {
        uint32_t h = 1;
        for (int32_t i = 0; i < m; ++i)
        {
            const auto c = static_cast<char16_t>(sizeof(Unit) == 1 ? static_cast<unsigned char>(units[i]) : units[i]);
            const auto low = static_cast<int8_t>(static_cast<uint8_t>(LowerAscii(c)));
            h ^= static_cast<uint32_t>(static_cast<int32_t>(low)) * static_cast<uint32_t>(i + 5);
        }
        return h;
    }

    /// Whether the text equals a keyword of its length, ignoring case and accents: ASCII
    /// characters compare by their lower case at once; from the first other character on, the
    /// text's own comparison decides.
    static bool Equal(YStringRef text, const char* keyword) noexcept
    {
        return text.IsNarrow() ? EqualUnits(text.Bytes(), text, keyword) : EqualUnits(text.Units(), text, keyword);
    }
    template <class Unit> static bool EqualUnits(const Unit* units, YStringRef text, const char* keyword) noexcept
    {
        const int32_t length = text.Length();
        for (int32_t i = 0; i < length; ++i)
        {
            const auto a = static_cast<char16_t>(sizeof(Unit) == 1 ? static_cast<unsigned char>(units[i]) : units[i]);
            const auto b = static_cast<char16_t>(static_cast<unsigned char>(keyword[i]));
            if (a >= 0x80 || b >= 0x80)
                return CompareNoCase(text, YStringRef(keyword, length, YStringKind::Literal)) == 0;
            if (LowerAscii(a) != LowerAscii(b))
                return false;
        }
        return true;
    }

    static YStringRef Literal(const char* keyword) noexcept
    {
        return YStringRef(keyword, static_cast<int32_t>(std::strlen(keyword)), YStringKind::Literal);
    }
    YStringRef Keyword(int32_t k) const noexcept { return Literal(m_keywords[k] ? m_keywords[k] : ""); }
    static uint32_t Bucket(YStringRef text, int32_t p) noexcept { return Hash(text, p) % static_cast<uint32_t>(N); }

    void Build() const
    {
        std::call_once(m_once, [this] { BuildOnce(); });
    }

    void BuildOnce() const
    {
        int32_t bucketOf[N];
        int32_t count[N];
        int32_t longest = 0;
        for (int32_t k = 0; k < N; ++k)
        {
            const int32_t length = Keyword(k).Length();
            m_length[k] = length;
            longest = length > longest ? length : longest;
        }

        const auto bucketAll = [&](int32_t p) {
            std::memset(count, 0, sizeof count);
            int32_t fullest = 0;
            for (int32_t k = 0; k < N; ++k)
            {
                bucketOf[k] = static_cast<int32_t>(Bucket(Keyword(k), p));
                const int32_t c = ++count[bucketOf[k]];
                fullest = c > fullest ? c : fullest;
            }
            return fullest;
        };

        // Search the shortest prefix that spreads the keywords well: the cost of a prefix is
        // the number of empty buckets times the fullest bucket; a bucket of fewer than three
        // keywords ends the search at once.
        int32_t prefix = 1;
        if (longest >= 1)
        {
            int64_t bestScore = 2147483647;
            int32_t bestLength = 1;
            bool stopped = false;
            for (int32_t t = 1; t <= longest && !stopped; ++t)
            {
                const int32_t fullest = bucketAll(t);
                int64_t occupied = 0;
                for (int32_t b = 0; b < N; ++b)
                    occupied += count[b] > 1 ? count[b] : 1;
                const int64_t cost = (occupied - N) * fullest;
                if (cost + t < bestScore)
                {
                    if (fullest < 3)
                    {
                        prefix = t;
                        stopped = true;
                    }
                    else
                    {
                        bestLength = t;
                        bestScore = cost + t / 4;
                    }
                }
            }
            if (!stopped)
            {
                prefix = bestLength;
                bucketAll(prefix);
            }
        }
        else
        {
            bucketAll(1);
        }

        // Each keyword takes its own bucket's slot when free; the rest fill the free slots in
        // order, each linked directly after its bucket's first keyword.
        bool used[N] = {};
        bool placed[N] = {};
        for (int32_t s = 0; s < N; ++s)
            m_slotNext[s] = N;
        for (int32_t k = 0; k < N; ++k)
        {
            if (!used[bucketOf[k]])
            {
                used[bucketOf[k]] = true;
                m_slotEntry[bucketOf[k]] = k;
                placed[k] = true;
            }
        }
        int32_t cursor = 0;
        for (int32_t k = 0; k < N; ++k)
        {
            if (placed[k])
                continue;
            while (used[cursor])
                ++cursor;
            const int32_t home = bucketOf[k];
            used[cursor] = true;
            m_slotEntry[cursor] = k;
            m_slotNext[cursor] = m_slotNext[home];
            m_slotNext[home] = cursor;
            ++cursor;
        }
        m_prefixLength = prefix;
        m_built.store(true, std::memory_order_release);
    }

    const char* const* m_keywords;
    mutable int32_t m_slotEntry[N] = {};
    mutable int32_t m_slotNext[N] = {};
    mutable int32_t m_length[N] = {};
    mutable int32_t m_prefixLength = 1;
    mutable std::atomic<bool> m_built{false};
    mutable std::once_flag m_once;
};

/// The three-keyword lists are read under this name, with `IndexOf`.
template <int32_t N> using YEnumNames = YStringSwitch<N>;
