#include "platform/files/YFontFolders.h"

#include "platform/files/YUserFolders.h"

#include <fontconfig/fontconfig.h>

std::vector<std::string> YFontFolders::Get()
{
    std::vector<std::string> folders;
    // Only the configuration is read: loading the fonts too would scan every file, and would add
    // every sub-folder to the list.
    if (FcConfig* config = FcInitLoadConfig())
    {
        if (FcStrList* list = FcConfigGetFontDirs(config))
        {
            while (const FcChar8* folder = FcStrListNext(list))
                if (folder[0] == '/')
                    folders.emplace_back(reinterpret_cast<const char*>(folder));
            FcStrListDone(list);
        }
        FcConfigDestroy(config);
    }
    if (folders.empty())
        folders.push_back(YUserFolders::Get(YUserFolders::Folder::Fonts, ""));
    return folders;
}
