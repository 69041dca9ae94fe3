/*
 * Builds data paths by joining a system folder with a sub-path and, where asked, a file name. The
 * two folder functions make the folder as a side effect, and the file functions go through them,
 * so asking for a path can change the disk. Folder making and seeding run inside YCatchAll, so the
 * path is returned even when they fail.
 */
#include "runtime/files/YDataFolders.h"

#include "foundation/core/YCatchAll.h"
#include "runtime/files/YFile.h"

namespace
{
// Seeds the user's missing file (or folder) from the all-users copy; a failed copy leaves it missing.
template <typename Global> YString SeedFromGlobal(const YString& result, bool copyFromGlobal, Global global)
{
    // The all-users path is asked for only when a copy is due, because asking also makes its
    // folder. It is evaluated inside the guarded call, so a failure there is handled like a failed
    // copy.
    if (copyFromGlobal && !YFile::Exists(result))
        YCatchAll::Run("YModule::GetDataPath_File_User", [&] { YFile::CopyTree(global(), result); });
    return result;
}
} // namespace

YString YDataFolders::GetDataPath_Global(const YString& subPath)
{
    const YString path = YFile::NormalizePath(YFile::JoinPath(YFile::GetSystemPath(YFile::kGlobalData), subPath));
    YCatchAll::Run("YModule::GetDataPath_Global", [&] { YFile::CreatePath(path); });
    return path;
}

YString YDataFolders::GetDataPath_User(const YString& subPath, bool useGlobalWhenMissing)
{
    const YString path = YFile::NormalizePath(YFile::JoinPath(YFile::GetSystemPath(YFile::kUserData), subPath));
    if (YFile::Exists(path))
        return path;
    if (useGlobalWhenMissing)
        return GetDataPath_Global(subPath);
    YCatchAll::Run("YModule::GetDataPath_User", [&] { YFile::CreatePath(path); });
    return path;
}

YString YDataFolders::GetDataPath_File_User(const YString& moduleBaseName, const YString& fileName, bool copyFromGlobal)
{
    // Passing false keeps the result below the user's folder, even when the module folder did not
    // exist before.
    const YString result = YFile::JoinPath(GetDataPath_User(moduleBaseName, false), fileName);
    return SeedFromGlobal(result, copyFromGlobal, [&] { return GetDataPath_File_Global(moduleBaseName, fileName); });
}

YString YDataFolders::GetDataPath_File_User(const YString& fileName, bool copyFromGlobal)
{
    const YString result = YFile::JoinPath(GetDataPath_User(YString(), false), fileName);
    return SeedFromGlobal(result, copyFromGlobal, [&] { return GetDataPath_File_Global(fileName); });
}

YString YDataFolders::GetDataPath_File_Global(const YString& moduleBaseName, const YString& fileName)
{
    return YFile::JoinPath(GetDataPath_Global(moduleBaseName), fileName);
}

YString YDataFolders::GetDataPath_File_Global(const YString& fileName)
{
    return YFile::JoinPath(GetDataPath_Global(YString()), fileName);
}
