/*
 * Converts a pair of integers to and from text, accepting a comma or a semicolon when reading and
 * writing a comma.
 */
#include "plugin/product/YDescriptionPairs.h"

#include "foundation/format/YFormatParser.h"
#include "foundation/format/YFormatter.h"

#include <limits>

void YDescriptionPairs::Read(const YString& text, int32_t& a, int32_t& b)
{
    constexpr int32_t kUnread = std::numeric_limits<int32_t>::min();
    for (const char* format : {"{0},{1}", "{0};{1}"})
    {
        int32_t first = 0;
        int32_t second = kUnread;
        YFormatParser parser(YString(format), text.Ref());
        parser.GetInt(first).GetInt(second);
        // Set on both passes, so a text with just one number, such as "5", still gives a = 5 with
        // b = 0.
        a = first;
        if (second != kUnread)
        {
            b = second;
            return;
        }
    }
    b = 0;
}

YString YDescriptionPairs::Format(int32_t a, int32_t b)
{
    return YFormatter(YString::FromLiteral("{0},{1}")).ArgInt(a).ArgInt(b).GetResult();
}
