#pragma once

#include <cstdint>

/// Decides which characters may stay in a text; edit controls and name cleaning use it.
///
/// Filters are stateless; the four shared instances below serve the whole process.
class YCharFilter
{
public:
    /// Whether the character may stay in a text.
    virtual bool Accepts(const char16_t& c) const = 0;
    /// Stores the filter's kind code in kind and returns it.
    virtual uint8_t& GetKind(uint8_t& kind) const = 0;

protected:
    ~YCharFilter() = default;
};

/// Accepts every character; kind code 23. The default input filter of edit controls.
extern const YCharFilter& AnyCharacterFilter;
/// Accepts '0'-'9', 'A'-'Z' and 'a'-'z'; kind code 3. Keeps what may stand in an XML element name.
extern const YCharFilter& AlphanumericFilter;
/// Accepts '-' and '0'-'9'; kind code 2. Integer entry.
extern const YCharFilter& IntegerFilter;
/// Accepts ',', '-', '.' and '0'-'9'; kind code 6. Decimal number entry.
extern const YCharFilter& DecimalNumberFilter;
