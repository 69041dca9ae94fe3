/*
 * Converts between raw text and text with entity references, driven by one constant table of
 * names. Decoding matches the names behind each '&' directly against that table. Encoding finds
 * the characters to replace either by scanning the same table or, once BuildEscapeTable() has run,
 * by indexing a 256-slot table with ready-made replacements; both ways give the same text. Either
 * direction hands the text back as it is when there is nothing to replace.
 */
#include "runtime/xml/YXMLEntityTable.h"

#include "foundation/text/YTextCompare.h"

#include <string>
#include <string_view>

namespace
{

constexpr YXMLEntity kEntities[] = {
    {u'&', "amp", 3}, {u'<', "lt", 2}, {u'>', "gt", 2}, {u'\'', "apos", 4}, {u'"', "quot", 4}, {u'\n', "#10", 3},
};
constexpr int32_t kEntityCount = static_cast<int32_t>(sizeof kEntities / sizeof kEntities[0]);

YString FromUnits(const std::u16string& units)
{
    return YString(std::u16string_view(units));
}

} // namespace

struct YXMLEntityTable::EscapeTable
{
    bool m_escaped[256] = {};
    YString m_texts[256];
};

YXMLEntityTable::YXMLEntityTable() noexcept : m_entries(kEntities), m_count(kEntityCount)
{
}

YXMLEntityTable::~YXMLEntityTable() = default;

void YXMLEntityTable::BuildEscapeTable()
{
    // The table is filled aside and installed only when complete, so an exception on the way
    // leaves the previous state in place. It has slots for codes 0 to 255 only, hence the range
    // test before indexing.
    auto table = std::make_unique<EscapeTable>();
    for (int32_t i = 0; i < m_count; ++i)
    {
        const YXMLEntity& entity = m_entries[i];
        if (entity.m_character >= 256)
            continue;
        table->m_escaped[entity.m_character] = true;
        YString& text = table->m_texts[entity.m_character];
        text.Append(YString::FromLiteral("&"));
        text.Append(YString::FromLiteral(entity.m_name, entity.m_nameLength));
        text.Append(YString::FromLiteral(";"));
    }
    m_escapes = std::move(table);
}

YString YXMLEntityTable::Decode(YString text) const
{
    const int32_t length = text.Length();
    int32_t first = 0;
    while (first < length && text[first] != u'&')
        ++first;
    if (first == length)
        return text;
    // Names are compared in place on the units; the zero unit behind the text stops a comparison
    // that would run past its end.
    text.Detach();
    const char16_t* units = text.Units();
    // Everything before the first '&' is copied in one go, and the scan starts at that '&'.
    std::u16string out(units, static_cast<size_t>(first));
    out.reserve(static_cast<size_t>(length));
    int32_t i = first;
    while (i < length)
    {
        const char16_t c = units[i];
        if (c != u'&')
        {
            out.push_back(c);
            ++i;
            continue;
        }
        int32_t k = 0;
        while (k < m_count && CompareNoCaseWA(units + i + 1, m_entries[k].m_name, m_entries[k].m_nameLength) != 0)
            ++k;
        if (k == m_count)
        {
            out.push_back(c);
            ++i;
            continue;
        }
        out.push_back(m_entries[k].m_character);
        // For "a&lt;b" the '&' is at 1 and "lt" has length 2, so i becomes 4, the ';', and the
        // step below moves it to 'b' at 5. At the end of the text there is no character left to
        // pass over.
        i += 1 + m_entries[k].m_nameLength;
        if (i < length)
            ++i; // the ';' of a well-formed reference, whatever stands there
    }
    return FromUnits(out);
}

YString YXMLEntityTable::Encode(const YString& text) const
{
    const int32_t length = text.Length();
    // The result has two meanings, and the replacement code below must test m_escapes in the same
    // way: with the escape table it is the character code (60 for '<'), without it the index in
    // the entity table (1 for '<').
    const auto escaped = [this](char16_t c) -> int32_t {
        // The index of the entity of c, or -1.
        if (m_escapes != nullptr)
            return c < 256 && m_escapes->m_escaped[c] ? c : -1;
        for (int32_t k = 0; k < m_count; ++k)
            if (m_entries[k].m_character == c)
                return k;
        return -1;
    };
    int32_t first = 0;
    while (first < length && escaped(text[first]) < 0)
        ++first;
    if (first == length)
        return text;
    std::u16string out;
    out.reserve(static_cast<size_t>(length) + 16);
    for (int32_t i = 0; i < length; ++i)
    {
        const char16_t c = text[i];
        const int32_t e = escaped(c);
        if (e < 0)
        {
            out.push_back(c);
            continue;
        }
        if (m_escapes != nullptr)
        {
            const YString& replacement = m_escapes->m_texts[e];
            for (int32_t j = 0; j < replacement.Length(); ++j)
                out.push_back(replacement[j]);
        }
        else
        {
            out.push_back(u'&');
            for (int32_t j = 0; j < m_entries[e].m_nameLength; ++j)
                out.push_back(static_cast<char16_t>(m_entries[e].m_name[j]));
            out.push_back(u';');
        }
    }
    return FromUnits(out);
}

// The shared table never gets an escape table, so Encode() only reads from it; the static itself
// is initialised once even when several threads arrive together.
YString YXMLEscape(const YString& text)
{
    static const YXMLEntityTable s_table;
    return s_table.Encode(text);
}
