/*
 * Reduces an attribute name to characters 1 to 255 in one pass from the left; a name that already
 * qualifies is taken over unchanged, any other is rebuilt up to its first null character.
 */
#include "runtime/xml/YXMLAttributeName.h"

#include "foundation/text/YTextCompare.h"

#include <string>

bool IsXMLAttributeNameForm(YStringRef name) noexcept
{
    for (int32_t i = 0; i < name.Length(); ++i)
        if (name[i] == 0 || name[i] > 255)
            return false;
    return true;
}

YString YXMLAttributeNameForm(YStringRef name)
{
    YString form;
    if (IsXMLAttributeNameForm(name))
    {
        form.Append(name);
        return form;
    }
    std::u16string units;
    for (int32_t i = 0; i < name.Length() && name[i] != 0; ++i)
    {
        const char16_t c = name[i];
        const char16_t next = i + 1 < name.Length() ? name[i + 1] : u'\0';
        if (c < 256)
            units += c;
        else if (c == 0xDBFF && next >= 0xDE01 && next <= 0xDEFF)
        {
            // The low half of the pair carries the byte: 0xDEE9 gives 0xE9. 0xDE00 lies outside
            // the tested range because it would put a null into the name.
            units += static_cast<char16_t>(next - 0xDE00);
            ++i;
        }
        else
        {
            const char16_t base = CharToBaseLetter(c);
            units += base != 0 && base < 256 ? base : u'?';
            // A pair is one character.
            if (c >= 0xD800 && c <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF)
                ++i;
        }
    }
    form.Append(YStringRef(units.data(), static_cast<int32_t>(units.size()), YStringKind::Inline));
    return form;
}
