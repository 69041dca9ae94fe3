// The table of system folders behind YFile::GetSystemPath.
#include "runtime/files/YFile.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YCriticalSection.h"
#include "foundation/core/YScopedLock.h"
#include "platform/files/YUserFolders.h"
#include "platform/files/YVirtualDrive.h"
#include "runtime/files/detail/YSystemPathTable.h"

#include <string>

namespace
{
constexpr const char* kVendor = "Ostrevane";

// One instance serves the whole process. The lock guards both the flag and the entries, which are
// filled together on first request and kept until Forget.
struct Table
{
    YCriticalSection lock;
    bool filled = false;
    YString entries[YFile::kSystemPathCount];
};

Table& TheTable()
{
    static Table s_table;
    return s_table;
}

// A system folder in the framework's normal form; empty when the system gives none.
YString FromSystem(const std::string& folder)
{
    if (folder.empty())
        return YString();
    return YFile::NormalizePath(YString(std::u16string_view(YVirtualDrive::FromNative(folder))));
}

YString Folder(YUserFolders::Folder folder)
{
    return FromSystem(YUserFolders::Get(folder, kVendor));
}

// An unknown parent has to stay empty: joining anyway could turn "LIB" into a path of its own that
// no longer reads as "not available".
YString JoinOrEmpty(const YString& folder, const char* name)
{
    return folder.IsEmpty() ? YString() : YFile::JoinPath(folder, YString::FromLiteral(name));
}

// The order matters, as later entries are built from earlier ones: user data comes before global
// data, and global data before its "LIB" folder. Entries not assigned here stay empty. The caller
// holds the table's lock.
void Fill(YString (&entries)[YFile::kSystemPathCount])
{
    using F = YUserFolders::Folder;
    const YString userData = Folder(F::UserData);
    entries[YFile::kUserData] = JoinOrEmpty(userData, kVendor);
    // The all-users folder is used only where this user may write; otherwise the user's own vendor
    // folder stands for it, so settings never land in a folder that other accounts could change.
    const std::string shared = YUserFolders::Get(F::SharedData, kVendor);
    entries[YFile::kGlobalData] = YUserFolders::IsWritable(shared) ? FromSystem(shared) : entries[YFile::kUserData];
    entries[YFile::kGlobalLibrary] = JoinOrEmpty(entries[YFile::kGlobalData], "LIB");

    const YString documents = Folder(F::Documents);
    entries[YFile::kDocuments] = documents;
    // The profile is derived, not asked for: it is the parent of the documents folder. With
    // documents at "C:\home\ann\Documents", the profile is "C:\home\ann" and downloads
    // "C:\home\ann\Downloads". Moving documents elsewhere therefore moves both.
    entries[YFile::kUserProfile] = documents.IsEmpty() ? YString() : YFile::GetParentPath(documents);
    entries[YFile::kDownloads] = documents.IsEmpty() ? YString() : JoinOrEmpty(YFile::GetParentPath(documents), "Downloads");
    entries[YFile::kSharedDocuments] = Folder(F::SharedDocuments);
    entries[YFile::kPrograms] = Folder(F::Programs);
    entries[YFile::kSharedPrograms] = Folder(F::SharedPrograms);
    // The start menu and program menu entries share one source here, so the two shared ones are
    // equal, and so are the two user ones.
    entries[YFile::kSharedStartMenu] = Folder(F::SharedApplications);
    entries[YFile::kStartMenu] = Folder(F::UserApplications);
    entries[YFile::kSharedProgramMenu] = Folder(F::SharedApplications);
    entries[YFile::kProgramMenu] = Folder(F::UserApplications);
    entries[YFile::kDesktop] = Folder(F::Desktop);
    entries[YFile::kFonts] = Folder(F::Fonts);
    entries[YFile::kMusic] = Folder(F::Music);
    entries[YFile::kVideos] = Folder(F::Videos);
    entries[YFile::kPictures] = Folder(F::Pictures);
    // Entries 11 (all-users desktop) and 13 (the system's own folder) have no counterpart here.

    if (entries[YFile::kSharedDocuments].IsEmpty())
        entries[YFile::kSharedDocuments] = entries[YFile::kDocuments];
    entries[YFile::kTemp] = Folder(F::Temp);
    if (entries[YFile::kTemp].IsEmpty())
        entries[YFile::kTemp] = JoinOrEmpty(entries[YFile::kSystemFolder], "temp");
    entries[YFile::kPrivateTemp] = YFile::JoinPath(entries[YFile::kUserData], YString::FromLiteral("!temp"));
}
} // namespace

// An index outside the table gives an empty text, the same answer as for a folder the system does
// not provide, so callers need to check for empty.
YString YFile::GetSystemPath(int32_t index)
{
    if (index < 0 || index >= kSystemPathCount)
        return YString();
    Table& table = TheTable();
    YString result;
    {
        YScopedLock lock(table.lock);
        if (!table.filled)
        {
            table.filled = true;
            Fill(table.entries);
        }
        // Copied while the lock is held, because Forget may clear the entry from another thread as
        // soon as it is released.
        result = table.entries[index];
    }
    // Requested on every call, not just at the first fill, so a private temp folder deleted
    // meanwhile is asked for again. It runs after the lock is released, so disk work does not hold
    // up other callers.
    if (index == kPrivateTemp && !result.IsEmpty())
        YCatchAll::Run("YFile::GetSystemPath", [&] { CreatePath(result); });
    return result;
}

// Makes the next GetSystemPath ask the system for all folders again. Flag and entries change under
// one lock, so no reader sees a cleared table still marked as filled.
void YSystemPathTable::Forget()
{
    Table& table = TheTable();
    YScopedLock lock(table.lock);
    table.filled = false;
    for (YString& entry : table.entries)
        entry.Clear();
}
