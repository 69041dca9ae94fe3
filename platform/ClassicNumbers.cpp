#include "platform/ClassicNumbers.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace
{
// Created once and never freed: the conversion may run during static destruction too.
locale_t ClassicLocale() noexcept
{
    static const locale_t s_classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return s_classic;
}
} // namespace

double ClassicTextToDouble(const char* text) noexcept
{
    const locale_t classic = ClassicLocale();
    // newlocale("C") cannot fail on a working C library; the global conversion is the fallback.
    return classic != static_cast<locale_t>(0) ? strtod_l(text, nullptr, classic) : std::strtod(text, nullptr);
}
