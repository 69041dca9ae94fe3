/*
 * Tests single UTF-16 units against four fixed character sets and publishes one shared instance of
 * each through a base-class reference. The concrete classes stay local to the file, so callers
 * work through the virtual calls alone. Each unit is judged by itself, without its position or
 * neighbours.
 */
#include "foundation/text/YCharFilter.h"

namespace
{

constexpr bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

class AnyCharacter final : public YCharFilter
{
public:
    constexpr AnyCharacter() = default;
    bool Accepts(const char16_t&) const override { return true; }
    uint8_t& GetKind(uint8_t& kind) const override { return kind = 23; }
};

class Alphanumeric final : public YCharFilter
{
public:
    constexpr Alphanumeric() = default;
    bool Accepts(const char16_t& c) const override
    {
        return IsDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    }
    uint8_t& GetKind(uint8_t& kind) const override { return kind = 3; }
};

class Integer final : public YCharFilter
{
public:
    constexpr Integer() = default;
    // '-' passes at any position, so "1-2" is accepted unit by unit although it is no integer.
    bool Accepts(const char16_t& c) const override { return IsDigit(c) || c == u'-'; }
    uint8_t& GetKind(uint8_t& kind) const override { return kind = 2; }
};

class DecimalNumber final : public YCharFilter
{
public:
    constexpr DecimalNumber() = default;
    bool Accepts(const char16_t& c) const override { return IsDigit(c) || c == u',' || c == u'-' || c == u'.'; }
    uint8_t& GetKind(uint8_t& kind) const override { return kind = 6; }
};

// Constant-initialised, so they are usable from other files' static initialisers.
constinit const AnyCharacter s_anyCharacter;
constinit const Alphanumeric s_alphanumeric;
constinit const Integer s_integer;
constinit const DecimalNumber s_decimalNumber;

} // namespace

// Each reference binds to an object defined above it, which lets constinit hold: no dynamic
// initialisation runs.
constinit const YCharFilter& AnyCharacterFilter = s_anyCharacter;
constinit const YCharFilter& AlphanumericFilter = s_alphanumeric;
constinit const YCharFilter& IntegerFilter = s_integer;
constinit const YCharFilter& DecimalNumberFilter = s_decimalNumber;
