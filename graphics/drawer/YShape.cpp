/*
 * Translates gradient and corner types between number and style name. One name array per type
 * serves both directions: a number indexes it directly, and a lookup table built from the same
 * array turns a name back into its index.
 */
#include "graphics/drawer/YShape.h"

#include "foundation/core/YStringSwitch.h"

#include <iterator>

namespace
{
// The order must match `YGradientType`, because the index is the value: "Horizontal" sits at 4.
constexpr const char* kGradientTypeNames[] = {"Vertical",   "Vertical inverted",   "Vertical double",
                                              "Vertical double inverted", "Horizontal", "Horizontal inverted",
                                              "Horizontal double", "Horizontal double inverted"};
// Same rule with `YCornerType`: "Triangle" sits at 9, so a name inserted earlier would shift it.
constexpr const char* kCornerTypeNames[] = {"Normal",          "Round",          "Round exterior",
                                            "Round left line", "Round right line", "Round left & right line",
                                            "Round top line",  "Round bottom line", "Round top & bottom line",
                                            "Triangle",        "Triangle exterior"};

// N is deduced from the array, so the range check follows its length: corner type 11 gives
// "Normal".
template <size_t N> YString NameOf(const char* const (&names)[N], int32_t value)
{
    return YString::FromLiteral(names[value >= 0 && value < int32_t(N) ? value : 0]);
}

template <int32_t N> int32_t ValueOf(const YStringSwitch<N>& table, YStringRef name, int32_t unknown)
{
    const int32_t index = table.Find(name);
    // A negative index means no match; 0 is a valid result.
    return index < 0 ? unknown : index;
}

const YStringSwitch<std::size(kGradientTypeNames)> s_gradientTypes(kGradientTypeNames);
const YStringSwitch<std::size(kCornerTypeNames)> s_cornerTypes(kCornerTypeNames);
} // namespace

YString GradientTypeName(int32_t type)
{
    return NameOf(kGradientTypeNames, type);
}

YString CornerTypeName(int32_t type)
{
    return NameOf(kCornerTypeNames, type);
}

int32_t GradientTypeFromName(YStringRef name, int32_t unknown)
{
    return ValueOf(s_gradientTypes, name, unknown);
}

int32_t CornerTypeFromName(YStringRef name, int32_t unknown)
{
    return ValueOf(s_cornerTypes, name, unknown);
}
