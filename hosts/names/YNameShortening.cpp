/*
 * Shortens names in stages, each tried only when the result before it is still too long.
 */
#include "hosts/names/YNameShortening.h"

#include <algorithm>
#include <vector>

YString ShortenName(const YString& text, int32_t maximum)
{
    const int32_t length = text.Length();
    if (length <= maximum)
        return text;

    std::vector<std::u16string> words(1);
    for (int32_t i = 0; i < length; ++i)
    {
        const char16_t c = text[i];
        if (c <= 32)
            words.emplace_back();
        else
            words.back().push_back(c);
    }
    std::size_t sum = 0;
    std::size_t longest = 0;
    for (std::u16string& word : words)
    {
        if (!word.empty() && word[0] >= u'a' && word[0] <= u'z')
            word[0] = static_cast<char16_t>(word[0] - u'a' + u'A');
        sum += word.size();
        longest = std::max(longest, word.size());
    }
    // A negative maximum would wrap to a huge unsigned limit, so it counts as 0.
    const std::size_t limit = static_cast<std::size_t>(std::max(maximum, 0));
    std::size_t cut = longest;
    if (sum > limit)
    {
        cut = 0;
        // Counts down from longest - 1 to 1, so the first fit is the largest. "Output Gain Level"
        // with maximum 10: k = 5 gives 14, 4 gives 12, 3 gives 9, hence "OutGaiLev".
        for (std::size_t k = longest; k-- > 1;)
        {
            std::size_t total = 0;
            for (const std::u16string& word : words)
                total += std::min(k, word.size());
            if (total <= limit)
            {
                cut = k;
                break;
            }
        }
    }
    std::u16string joined;
    for (const std::u16string& word : words)
        joined.append(word, 0, cut == 0 ? 1 : cut);
    if (joined.size() > limit)
        joined.resize(limit);
    return YString(joined);
}
