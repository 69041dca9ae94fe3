#include "graphics/text/YFont.h"

#include "foundation/core/YException.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
int32_t s_users = 0;
FT_Library s_library = nullptr;
} // namespace

void YFont::StartLibrary()
{
    if (s_users == 0)
    {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0)
            throw YException("Could not initialize the font library.", YException::kGeneral);
        s_library = library;
    }
    ++s_users;
}

void YFont::StopLibrary() noexcept
{
    if (s_users == 0)
        return;
    if (--s_users == 0)
    {
        FT_Done_FreeType(s_library);
        s_library = nullptr;
    }
}

FT_LibraryRec_* YFont::GetLibrary() noexcept
{
    return s_library;
}

int32_t YFont::GetLibraryUsers() noexcept
{
    return s_users;
}
