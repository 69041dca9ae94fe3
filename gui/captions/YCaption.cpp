#include "gui/captions/YCaption.h"

YCaption::YCaption(const YString& text, uint32_t flags) : m_text(text), m_flags(flags) {}

YCaption::YCaption(const YString& text, int32_t icon, int32_t arrangement)
    : m_text(text), m_flags(24), m_icon(icon), m_arrangement(arrangement)
{
}

YSharedCaption MakeSharedCaption(const YString& text, uint32_t flags)
{
    return std::make_shared<const YCaption>(text, flags);
}

YSharedCaption MakeSharedIconTextCaption(const YString& text, int32_t icon, int32_t arrangement)
{
    return std::make_shared<const YCaption>(text, icon, arrangement);
}
