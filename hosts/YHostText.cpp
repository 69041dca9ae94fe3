/*
 * Copies text between the program's strings and the host's fixed fields, bounding each transfer by
 * the field's size. The writers leave a null field alone, and the readers turn a null pointer into
 * an empty text.
 */
#include "hosts/YHostText.h"

#include "foundation/containers/YMemoryBlock.h"

#include <algorithm>
#include <cstring>
#include <string>

void YHostText::WriteLatin1(const YString& text, char* out, int32_t maxChars)
{
    if (!out || maxChars < 0)
        return;
    const YString cut = text.Length() > maxChars ? text.Mid(0, maxChars) : text;
    const YMemoryBlock bytes = cut.ToLatin1(false);
    // The byte count is limited again after conversion, so the terminator lands at out[maxChars]
    // at the furthest.
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(bytes.Size()), static_cast<std::size_t>(maxChars));
    if (count > 0)
        std::memcpy(out, bytes.Data(), count);
    out[count] = '\0';
}

void YHostText::WriteUnits(const YString& text, char16_t* out, int32_t maxUnits)
{
    if (!out || maxUnits < 1)
        return;
    // One unit is kept for the terminator: a field of 8 takes 7 units of text.
    const int32_t count = std::min(text.Length(), maxUnits - 1);
    for (int32_t i = 0; i < count; ++i)
        out[i] = text[i];
    out[count] = 0;
}

std::string YHostText::Latin1(const YString& text)
{
    const YMemoryBlock bytes = text.ToLatin1(false);
    if (bytes.Size() <= 0)
        return std::string();
    return std::string(reinterpret_cast<const char*>(bytes.Data()), static_cast<std::size_t>(bytes.Size()));
}

YString YHostText::ReadLatin1(const char* text, int32_t maxChars)
{
    if (!text)
        return YString();
    std::u16string units;
    // Going through unsigned char keeps byte 0xE9 as unit 0x00E9; a signed char would extend it to
    // 0xFFE9.
    for (int32_t i = 0; i < maxChars && text[i] != '\0'; ++i)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(text[i])));
    return YString(units);
}

YString YHostText::ReadUnits(const char16_t* text, int32_t maxUnits)
{
    if (!text)
        return YString();
    int32_t n = 0;
    while (n < maxUnits && text[n] != 0)
        ++n;
    return YString(std::u16string_view(text, static_cast<std::size_t>(n)));
}
