#include "graphics/text/YStyledTextTags.h"

#include <mutex>

namespace
{

std::mutex& TagsLock()
{
    static std::mutex s_lock;
    return s_lock;
}

YString& Tags()
{
    static YString s_tags;
    return s_tags;
}

} // namespace

YString YStyledTextTags::Get()
{
    std::lock_guard<std::mutex> guard(TagsLock());
    // A deep copy: the caller's text must not share a block that another thread may replace.
    return YString(std::u16string_view(Tags().ToStdU16()));
}

void YStyledTextTags::Set(const YString& definitions)
{
    std::lock_guard<std::mutex> guard(TagsLock());
    Tags() = YString(std::u16string_view(definitions.ToStdU16()));
}
