/*
 * Picks a picture for a path in two stages: a folder is first searched upwards for its own icon
 * file, and a path without one is classified by folder location or file extension and mapped to an
 * embedded image. Both stages decode on first use and keep the result in one shared set of caches.
 * Callers get plain pointers, which stay good because nothing here removes a cached bitmap.
 */
#include "graphics/image/YFileIcons.h"

#include "foundation/containers/YStringDictionary.h"
#include "foundation/core/YException.h"
#include "foundation/text/YTextCompare.h"
#include "graphics/image/detail/YFileIconImages.h"
#include "graphics/raster/YBitmap.h"
#include "runtime/files/YFile.h"
#include "runtime/files/YFileTypeList.h"

#include <memory>
#include <vector>

namespace
{
// Sizes both the stored table and the built-in cache. The Icon value is used directly as index
// into both, so a new icon needs this count raised and a row at the matching position.
constexpr int32_t kIconCount = 9;

struct StoredImage
{
    const uint8_t* data;
    // Points at the length, so the value is read only when the icon is decoded.
    const int32_t* size;
};

// In the order of YFileIcons::Icon.
const StoredImage kStored[kIconCount] = {
    {YFileIconImages::kHome, &YFileIconImages::kHomeSize},
    {YFileIconImages::kDocuments, &YFileIconImages::kDocumentsSize},
    {YFileIconImages::kDownloads, &YFileIconImages::kDownloadsSize},
    {YFileIconImages::kDesktop, &YFileIconImages::kDesktopSize},
    {YFileIconImages::kFolder, &YFileIconImages::kFolderSize},
    {YFileIconImages::kAudio, &YFileIconImages::kAudioSize},
    {YFileIconImages::kImage, &YFileIconImages::kImageSize},
    {YFileIconImages::kText, &YFileIconImages::kTextSize},
    {YFileIconImages::kFile, &YFileIconImages::kFileSize},
};

// The two caches; they own their bitmaps and are never trimmed.
struct Caches
{
    // Lookup by icon path; the pointers refer to bitmaps held in customOwned.
    YStringDictionary<YBitmap*> custom;
    // Holding pointers keeps a bitmap at its address when the vector grows.
    std::vector<std::unique_ptr<YBitmap>> customOwned;
    std::unique_ptr<YBitmap> builtIn[kIconCount];
};

Caches& TheCaches()
{
    static Caches s_caches;
    return s_caches;
}

// Icons wider than this are drawn at double resolution.
constexpr int32_t kSingleDensityMaxWidth = 19;

// The folder's own icon file: decides when it exists, cached by its path.
const YBitmap* CustomIcon(const YString& iconPath)
{
    Caches& caches = TheCaches();
    if (YBitmap** cached = caches.custom.Find(iconPath))
        return *cached;
    auto bitmap = std::make_unique<YBitmap>();
    try
    {
        bitmap->LoadPNGFile(iconPath);
    }
    catch (const YException&)
    {
        // This null goes straight out through GetFileIcon: an unreadable icon file does not fall
        // back to a parent folder or a built-in icon.
        return nullptr;
    }
    // A 19-pixel icon keeps its density; a 32-pixel one gets density 2 and takes 16 units.
    if (bitmap->GetWidth() > kSingleDensityMaxWidth)
        bitmap->SetDensity(2);
    YBitmap* result = bitmap.get();
    // The owner is stored before the lookup entry, so the dictionary never refers to a bitmap that
    // nobody holds.
    caches.customOwned.push_back(std::move(bitmap));
    caches.custom.Set(iconPath, result);
    return result;
}

bool IsSystemFolder(const YString& path, int32_t index)
{
    const YString folder = YFile::GetSystemPath(index);
    // Whole paths are compared, so a folder inside Documents gets the plain folder icon. An empty
    // system path matches nothing.
    return !folder.IsEmpty() && CompareNoCase(path, folder) == 0;
}
} // namespace

const YBitmap* YFileIcons::GetFileIcon(const YString& path)
{
    if (YFile::DirectoryExists(path) && YFile::DirectoryExistsOnVolume(path))
    {
        // The nearest icon file wins: the folder itself, then its parents, until the parent path
        // comes back empty.
        for (YString folder = path; !folder.IsEmpty(); folder = YFile::GetParentPath(folder))
        {
            const YString iconPath = YFile::JoinPath(folder, YString::FromLiteral(".directoryicon"));
            if (YFile::Exists(iconPath))
                return CustomIcon(iconPath);
        }
    }
    return GetBuiltInBitmap(GetBuiltInIcon(path));
}

YFileIcons::Icon YFileIcons::GetBuiltInIcon(const YString& path)
{
    // Tested before the extension, so an existing folder named "x.png" is still a folder. A path
    // that does not exist is judged by its extension.
    if (YFile::DirectoryExists(path))
    {
        if (IsSystemFolder(path, YFile::kUserProfile))
            return Icon::Home;
        if (IsSystemFolder(path, YFile::kDocuments))
            return Icon::Documents;
        if (IsSystemFolder(path, YFile::kDownloads))
            return Icon::Downloads;
        if (IsSystemFolder(path, YFile::kDesktop))
            return Icon::Desktop;
        return Icon::Folder;
    }
    const YString extension = YFile::GetFileExtension(path);
    if (YFileTypeList::AudioFiles().AcceptsExtension(extension))
        return Icon::Audio;
    if (YFileTypeList::ImageFiles().AcceptsExtension(extension))
        return Icon::Image;
    if (YFileTypeList::TextFiles().AcceptsExtension(extension))
        return Icon::Text;
    return Icon::File;
}

const YBitmap* YFileIcons::GetBuiltInBitmap(Icon icon)
{
    std::unique_ptr<YBitmap>& slot = TheCaches().builtIn[static_cast<int32_t>(icon)];
    if (slot == nullptr)
    {
        auto bitmap = std::make_unique<YBitmap>();
        const StoredImage& stored = kStored[static_cast<int32_t>(icon)];
        bitmap->LoadYIMGData(stored.data, *stored.size);
        bitmap->SetDensity(2);
        // Filled only after decoding succeeded, so an exception leaves the slot empty and the next
        // call tries again.
        slot = std::move(bitmap);
    }
    return slot.get();
}
