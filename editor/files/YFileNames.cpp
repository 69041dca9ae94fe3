#include "editor/files/YFileNames.h"

#include "foundation/core/YException.h"
#include "foundation/format/YFormatter.h"

void CheckTypedFileName(const YString& name)
{
    bool usable = !name.IsEmpty() && name != YString::FromLiteral(".") && name != YString::FromLiteral("..");
    for (int32_t i = 0; usable && i < name.Length(); ++i)
        usable = name[i] != u'/' && name[i] != u'\\' && name[i] != u'\0';
    if (!usable)
        throw YException(YString(), YFormatter(YString::FromLiteral("\"{0}\" is not a usable name.")).Arg(name),
                         YException::kInvalidArgument);
}
