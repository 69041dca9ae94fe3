/*
 * Builds the check box with an empty caption, then formats title and description into one markup
 * string and installs that as the styled caption.
 */
#include "gui/standard/YTitledCheckBox.h"

#include "foundation/format/YFormatter.h"

YTitledCheckBox::YTitledCheckBox(YControl* parent, const YString& id, const YString& title,
                                 const YString& description)
    : YCheckBox(parent, id, YSharedCaption::Make(), YBoolRef())
{
    YFormatter markup(YString::FromLiteral("<b>{0}</b><p>{1}").Ref());
    markup.Arg(title.Ref()).Arg(description.Ref());
    YSharedCaption caption = YSharedCaption::Make();
    caption.Detach().SetStml(markup.GetResult());
    SetCaption(caption);
    SetUpperCaseAllowed(false);
}
