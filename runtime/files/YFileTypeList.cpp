#include "runtime/files/YFileTypeList.h"

#include "runtime/files/YFile.h"

namespace
{
// The three process-wide lists, built at load in this order and destroyed at unload.
struct GlobalLists
{
    GlobalLists()
    {
        audio.Add(YString::FromLiteral("Audio files"), YString::FromLiteral("wav;rf64;yaf;aif;aiff;mp3;flac"));
        image.Add(YString::FromLiteral("Image files"), YString::FromLiteral("png;jpg;jpeg;tga;yimg"));
        text.Add(YString::FromLiteral("Text files"), YString::FromLiteral("txt;rtf;doc;pdf"));
    }
    YFileTypeList audio;
    YFileTypeList image;
    YFileTypeList text;
};

const GlobalLists& Lists()
{
    static const GlobalLists s_lists;
    return s_lists;
}

// Built at load, so that the first look-up on a GUI thread finds them ready.
[[maybe_unused]] const GlobalLists& s_listsAtLoad = Lists();
} // namespace

YFileTypeList::~YFileTypeList()
{
    m_types.Clear(false, true);
}

void YFileTypeList::Add(const YString& name, const YString& extensions)
{
    m_types.Add(new YFileType(name, extensions));
}

bool YFileTypeList::Accepts(const YString& path) const
{
    return AcceptsExtension(YFile::GetFileExtension(path));
}

bool YFileTypeList::AcceptsExtension(YStringRef extension) const noexcept
{
    for (const YFileType* type : m_types)
        if (type->AcceptsExtension(extension))
            return true;
    return false;
}

const YFileTypeList& YFileTypeList::AudioFiles()
{
    return Lists().audio;
}

const YFileTypeList& YFileTypeList::ImageFiles()
{
    return Lists().image;
}

const YFileTypeList& YFileTypeList::TextFiles()
{
    return Lists().text;
}
