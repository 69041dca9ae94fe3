#include "gui/graphs/YGraphAreaCaption.h"

#include "dsp/eq/YGraphArea.h"

namespace
{

// Single line, vertically centred, left-aligned.
constexpr uint32_t kAreaCaptionFlags = 24;

} // namespace

YSharedCaption GetGraphAreaCaption(const YGraphArea& area)
{
    return MakeSharedCaption(area.m_name, kAreaCaptionFlags);
}
