#pragma once

#include "foundation/text/YString.h"

#include <cstdint>
#include <memory>

/// One entity of text XML: the character and the name that stands for it between '&' and ';'.
struct YXMLEntity
{
    char16_t m_character;
    const char* m_name;
    int32_t m_nameLength;
};

/// The six entities of text XML, in this order: '&' "amp", '<' "lt", '>' "gt", the apostrophe
/// "apos", the double quote "quot" and line feed "#10". Decoding knows only these (no other
/// numeric reference, no declared entity, so decoding never grows a text); encoding escapes only
/// their characters. The entry table is one process-wide constant; the escape table for fast
/// encoding is built per object on demand. An object is used by one thread at a time; the entry
/// table may be read from any thread.
class YXMLEntityTable
{
public:
    /// A table over the six entities, without an escape table.
    YXMLEntityTable() noexcept;
    ~YXMLEntityTable();
    YXMLEntityTable(const YXMLEntityTable&) = delete;
    YXMLEntityTable& operator=(const YXMLEntityTable&) = delete;

    /// Number of entities (6).
    int32_t GetCount() const noexcept { return m_count; }
    /// Entity i, 0 <= i < GetCount() (unchecked).
    const YXMLEntity& GetEntry(int32_t i) const noexcept { return m_entries[i]; }

    /// Builds (or rebuilds) the table that Encode() looks characters up in: for each entity its
    /// character is replaced by '&', the name and ';'.
    void BuildEscapeTable();
    /// True once BuildEscapeTable() has run.
    bool HasEscapeTable() const noexcept { return m_escapes != nullptr; }

    /// Replaces entity references, scanning from the left: at each '&' the names are tried in
    /// table order over their own length, ignoring case and accents; the first match replaces '&',
    /// the name and the one character after it (the ';') by the entity's character, and scanning
    /// goes on behind it, so a replacement is never decoded again. A '&' without a known name stays.
    YString Decode(YString text) const;
    /// Replaces each entity character by '&', its name and ';'; nothing else changes.
    YString Encode(const YString& text) const;

private:
    struct EscapeTable;

    const YXMLEntity* m_entries;
    int32_t m_count;
    std::unique_ptr<EscapeTable> m_escapes;
};

/// Escapes the six entity characters of a text for XML (`YXMLEntityTable::Encode` with one
/// process-wide table). Any thread.
YString YXMLEscape(const YString& text);
