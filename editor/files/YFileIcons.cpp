#include "editor/files/YFileIcons.h"

#include "editor/files/YFileIconImages.h"
#include "foundation/core/YException.h"
#include "foundation/text/YTextCompare.h"
#include "graphics/raster/YBitmap.h"
#include "runtime/files/YFile.h"
#include "runtime/files/YFileTypeList.h"

#include <array>
#include <map>
#include <memory>
#include <string>

namespace
{

// The built-in icons, in the order of their images' table.
enum BuiltIn : int32_t
{
    kHome,
    kDocuments,
    kDownloads,
    kDesktop,
    kFolder,
    kAudio,
    kImage,
    kText,
    kFile,
    kBuiltInCount
};

struct Caches
{
    std::map<std::u16string, std::unique_ptr<YBitmap>> custom;
    std::array<std::unique_ptr<YBitmap>, kBuiltInCount> builtIn;
};

Caches& TheCaches()
{
    static Caches caches;
    return caches;
}

std::u16string Key(const YString& text)
{
    std::u16string key;
    for (int32_t i = 0; i < text.Length(); ++i)
        key.push_back(text[i]);
    return key;
}

// The folder's own icon: loaded once per file; null when the file cannot serve.
const YBitmap* CustomIcon(const YString& file)
{
    Caches& caches = TheCaches();
    const std::u16string key = Key(file);
    if (const auto found = caches.custom.find(key); found != caches.custom.end())
        return found->second.get();
    if (YFile::GetFileSize(file) > YFileIcons::kMaxCustomIconBytes)
        return nullptr;
    auto bitmap = std::make_unique<YBitmap>();
    try
    {
        bitmap->LoadPNGFile(file);
    }
    catch (const YException&)
    {
        return nullptr;
    }
    if (bitmap->GetWidth() < 1 || bitmap->GetWidth() > YFileIcons::kMaxCustomIconSide ||
        bitmap->GetHeight() > YFileIcons::kMaxCustomIconSide)
        return nullptr;
    if (bitmap->GetWidth() > 19)
        bitmap->SetDensity(2);
    return caches.custom.emplace(key, std::move(bitmap)).first->second.get();
}

const YBitmap* BuiltInIcon(BuiltIn icon)
{
    std::unique_ptr<YBitmap>& slot = TheCaches().builtIn[static_cast<size_t>(icon)];
    if (slot == nullptr)
    {
        const YEmbeddedImage& image = YFileIconImages::Images()[static_cast<size_t>(icon)];
        auto bitmap = std::make_unique<YBitmap>();
        bitmap->LoadYIMGData(image.data, image.size);
        bitmap->SetDensity(2);
        slot = std::move(bitmap);
    }
    return slot.get();
}

bool SameFolder(const YString& path, int32_t systemPath)
{
    const YString folder = YFile::GetSystemPath(systemPath);
    return !folder.IsEmpty() && folder.Length() == path.Length() && CompareNoCase(folder, path) == 0;
}

} // namespace

const YBitmap* YFileIcons::Get(const YString& path)
{
    const bool folder = YFile::DirectoryExists(path);
    if (folder && YFile::DirectoryExistsOnVolume(path))
        for (YString at = path; !at.IsEmpty(); at = YFile::GetParentPath(at))
        {
            const YString file = YFile::JoinPath(at, YString::FromLiteral(".directoryicon"));
            if (YFile::Exists(file))
                if (const YBitmap* custom = CustomIcon(file))
                    return custom;
            if (YFile::GetParentPath(at) == at)
                break;
        }
    if (folder)
    {
        const std::pair<int32_t, BuiltIn> special[] = {{YFile::kUserProfile, kHome},
                                                       {YFile::kDocuments, kDocuments},
                                                       {YFile::kDownloads, kDownloads},
                                                       {YFile::kDesktop, kDesktop}};
        for (const auto& [systemPath, icon] : special)
            if (SameFolder(path, systemPath))
                return BuiltInIcon(icon);
        return BuiltInIcon(kFolder);
    }
    const YString extension = YFile::GetFileExtension(path);
    if (YFileTypeList::AudioFiles().AcceptsExtension(extension))
        return BuiltInIcon(kAudio);
    if (YFileTypeList::ImageFiles().AcceptsExtension(extension))
        return BuiltInIcon(kImage);
    if (YFileTypeList::TextFiles().AcceptsExtension(extension))
        return BuiltInIcon(kText);
    return BuiltInIcon(kFile);
}
