/*
 * Gives a button a two-part label by joining the caption, in bold, and the description below it
 * into one piece of markup.
 */
#include "editor/graphs/YDescribedButton.h"

#include "gui/captions/YCaption.h"

namespace
{

constexpr uint8_t kLeftCenter = 1;

// Runs in the constructor's initialiser list, before the button exists, so it works from its
// arguments alone.
YSharedCaption DescribedCaption(const YString& caption, const YString& description)
{
    YString markup = YString::FromLiteral("<p><b>");
    markup.Append(caption);
    markup.Append(YString::FromLiteral("</b><p>"));
    markup.Append(description);
    YSharedCaption shared = YSharedCaption::Make();
    shared.Detach().SetStml(markup);
    shared.Detach().SetPlacement(kLeftCenter);
    return shared;
}

} // namespace

YDescribedButton::YDescribedButton(YControl* parent, const YString& id, const YString& caption,
                                   const YString& description)
    : YButton(parent, id, DescribedCaption(caption, description))
{
}
