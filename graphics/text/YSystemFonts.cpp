// The system font list of YFont: the scan of the font folders, the font cache file that spares
// re-opening known files, and the look-up of a face by name and styles.
#include "graphics/text/YFont.h"

#include "foundation/containers/YMergeSort.h"
#include "foundation/core/YCatchAll.h"
#include "foundation/core/YException.h"
#include "foundation/format/YFormatter.h"
#include "graphics/text/detail/YSystemFontList.h"
#include "platform/files/YFontFolders.h"
#include "platform/files/YVirtualDrive.h"
#include "runtime/files/YDataFolders.h"
#include "runtime/files/YFile.h"
#include "runtime/files/YFileTypeList.h"
#include "runtime/xml/YXMLNode.h"

#include <memory>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
constexpr const char* kCacheFileName = "SystemFonts11all.cache";
constexpr const char* kCacheRootName = "YSystemFontCacheAll";
constexpr const char* kFontElementName = "Font";

int32_t CompareNames(const YString& a, const YString& b) noexcept
{
    return a.CompareNoCase(0, b, 0, 0x7FFFFFFF);
}

// The order of the list: face name, then upright before italic, then regular before bold.
bool GoesFirst(const YFontFileInfo& right, const YFontFileInfo& left) noexcept
{
    const int32_t names = CompareNames(left.faceName, right.faceName);
    if (names != 0)
        return names > 0;
    if (left.italic != right.italic)
        return left.italic;
    return left.bold && !right.bold;
}

void SortList(YOwnedArray<YFontFileInfo>& entries)
{
    // The merge sort's scratch comes from the thread's buffer or the heap, never the stack.
    YMergeSort(entries.Data(), entries.Count(),
               [](const YFontFileInfo* left, const YFontFileInfo* right) { return GoesFirst(*right, *left); });
}

// The font library for a scan: the module's, or one of the scan's own while none is open.
struct ScanLibrary
{
    FT_Library library = YFont::GetLibrary();
    bool own = false;
    ScanLibrary()
    {
        if (library == nullptr)
            own = FT_Init_FreeType(&library) == 0;
    }
    ~ScanLibrary()
    {
        if (own)
            FT_Done_FreeType(library);
    }
};

void ListFolder(const YString& folder, const YFileTypeList& filter, YStringArray& files)
{
    YFile::AddToFileList(false, true, YString(), folder, true, files, &filter);
}

// The font files: those of the program's own "Fonts" folder, else those of the system's font folders.
void ListFontFiles(YStringArray& files)
{
    YFileTypeList filter;
    filter.Add(YString(), YString::FromLiteral("ttf;otf"));
    ListFolder(YDataFolders::GetDataPath_Global(YString::FromLiteral("Fonts")), filter, files);
    if (files.Count() == 0)
        for (const std::string& folder : YFontFolders::Get())
            ListFolder(YFile::NormalizePath(YString(std::u16string_view(YVirtualDrive::FromNative(folder)))), filter, files);
    files.SortNoCase();
    // Nested or repeated folders list a file more than once.
    for (int32_t i = files.Count() - 1; i > 0; --i)
        if (files[i] == files[i - 1])
            files.RemoveAt(i, false, false);
}

// Takes the entries of the cache file whose files are still listed; their paths leave the list.
void ReadCache(YXMLNode& document, const YString& cachePath, YStringArray& files, YOwnedArray<YFontFileInfo>& entries)
{
    YCatchAll::Run("Load font cache", [&] {
        if (!YFile::IsFile(cachePath))
            return;
        document.LoadFromFile(cachePath);
        document.SetName(YString::FromLiteral(kCacheRootName));
        static const YXMLAttributeKey pathKey = YXMLAttributeKey::FromLiteral("Path");
        static const YXMLAttributeKey faceKey = YXMLAttributeKey::FromLiteral("Face");
        YXMLNode* node = document.GetFirstChild();
        while (node != nullptr)
        {
            YXMLNode* next = node->GetNextSibling();
            if (node->GetName().CompareNoCase(0, YString::FromLiteral(kFontElementName), 0, 0x7FFFFFFF) == 0)
            {
                const YString path = node->GetAttributeString(pathKey, YString());
                const int32_t index = files.Count() == 0 ? -1 : files.FindSorted(0, files.Count() - 1, path);
                // An element without a face name teaches nothing: its file is opened anew.
                if (index >= 0 && !node->GetAttributeString(faceKey, YString()).IsEmpty())
                {
                    auto info = std::make_unique<YFontFileInfo>();
                    info->Serialize(*node, false);
                    // The folder's spelling names the file: a cache written under another case of
                    // the same name (the look-up ignores case) must not hand out a path that opens nothing.
                    if (info->path != files[index])
                    {
                        info->path = files[index];
                        node->SetAttribute(pathKey, YVariant(info->path));
                    }
                    entries.Add(info.release());
                    files.RemoveAt(index, false, false);
                }
                else
                    node->Delete();
            }
            node = next;
        }
    });
}

// Opens the files the cache did not know; each face found joins the list and the document.
bool AddNewFiles(YXMLNode& document, const YStringArray& files, YOwnedArray<YFontFileInfo>& entries)
{
    ScanLibrary scan;
    if (scan.library == nullptr)
        return false;
    bool modified = false;
    for (const YString& path : files)
    {
        std::string native;
        if (!YVirtualDrive::ToNative(path.ToStdU16(), native))
            continue;
        FT_Face face = nullptr;
        // Only the first face of a collection is listed; a file FreeType refuses is tried again next run.
        if (FT_New_Face(scan.library, native.c_str(), 0, &face) != 0)
            continue;
        auto info = std::make_unique<YFontFileInfo>();
        info->path = path;
        bool named = true;
        try
        {
            info->SetFromFace(face);
        }
        catch (const YException&)
        {
            named = false; // no family name: the file cannot be chosen, and the scan goes on
        }
        FT_Done_Face(face);
        if (!named)
            continue;
        YXMLNode* node = new YXMLNode(&document, YString::FromLiteral(kFontElementName));
        info->Serialize(*node, true);
        entries.Add(info.release());
        modified = true;
    }
    return modified;
}
} // namespace

detail::YSystemFontList& detail::YSystemFontList::Get()
{
    static YSystemFontList s_list;
    return s_list;
}

void detail::YSystemFontList::Forget() noexcept
{
    YSystemFontList& list = Get();
    list.entries.Clear(false, true);
    list.scanned = false;
}

void YFont::ReScanSystemFonts() noexcept
{
    YOwnedArray<YFontFileInfo>& entries = detail::YSystemFontList::Get().entries;
    YCatchAll::Run("YFont::ReScanSystemFonts", [&] {
        YStringArray files;
        ListFontFiles(files);
        YXMLNode document;
        document.SetName(YString::FromLiteral(kCacheRootName));
        const YString cachePath = YDataFolders::GetDataPath_File_User(YString::FromLiteral(kCacheFileName), false);
        ReadCache(document, cachePath, files, entries);
        if (AddNewFiles(document, files, entries))
            YCatchAll::Run("Save font cache", [&] { document.SaveToFile(cachePath, false); });
    });
    // Sorted whatever happened above: look-ups bisect the list.
    SortList(entries);
}

void YFont::EnsureSystemFontsScanned() noexcept
{
    detail::YSystemFontList& list = detail::YSystemFontList::Get();
    if (list.scanned)
        return;
    list.scanned = true;
    ReScanSystemFonts();
}

void YFont::FindSystemFont(const YString& name, bool bold, bool italic, bool substituteStyle, YFontFileInfo& result)
{
    EnsureSystemFontsScanned();
    const YOwnedArray<YFontFileInfo>& entries = detail::YSystemFontList::Get().entries;
    int32_t low = 0;
    int32_t high = entries.Count() - 1;
    int32_t found = -1;
    while (low <= high)
    {
        const int32_t middle = low + (high - low) / 2;
        const int32_t order = CompareNames(entries[middle]->faceName, name);
        if (order == 0)
        {
            found = middle;
            break;
        }
        if (order < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    if (found < 0)
        throw YException(YString(), YFormatter(YString::FromLiteral("Font {0} was not found in the system.")).Arg(name),
                         YException::kGeneral);
    while (found > 0 && CompareNames(entries[found - 1]->faceName, name) == 0)
        --found;
    const YFontFileInfo* taken = nullptr;
    for (int32_t i = found; i < entries.Count() && CompareNames(entries[i]->faceName, name) == 0; ++i)
        if (entries[i]->bold == bold && entries[i]->italic == italic)
        {
            taken = entries[i];
            break;
        }
    if (taken == nullptr)
    {
        if (!substituteStyle)
            throw YException(YString(),
                             YFormatter(YString::FromLiteral("Font {0} was not found in the system with correct styles.")).Arg(name),
                             YException::kGeneral);
        taken = entries[found];
    }
    result.path = taken->path;
    result.faceName = taken->faceName;
    result.italic = taken->italic;
    result.bold = taken->bold;
}

int32_t YFont::GetSystemFontCount() noexcept
{
    return detail::YSystemFontList::Get().entries.Count();
}

YString YFont::GetSystemFontName(int32_t index)
{
    const YOwnedArray<YFontFileInfo>& entries = detail::YSystemFontList::Get().entries;
    return index >= 0 && index < entries.Count() ? entries[index]->faceName : YString();
}
