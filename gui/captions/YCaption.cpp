#include "gui/captions/YCaption.h"

YCaption::YCaption(const YString& text, uint32_t flags) : m_text(text), m_flags(flags) {}

YSharedCaption MakeSharedCaption(const YString& text, uint32_t flags)
{
    return std::make_shared<const YCaption>(text, flags);
}
