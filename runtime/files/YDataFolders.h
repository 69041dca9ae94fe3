#pragma once

#include "foundation/text/YString.h"

/// The folders and files the plug-in keeps outside its library: below the all-users and the user's
/// vendor folders (`YFile::GetSystemPath` 0 and 1), and below their per-module folders, which are
/// named by the module's base name. The module object answers its data paths through these. The
/// folders are made when missing; failing to make them is never reported here: the caller learns
/// of it when it opens a file there. Any thread.
class YDataFolders
{
public:
    YDataFolders() = delete;

    /// The all-users vendor folder joined with subPath, normalised; made with missing parents.
    static YString GetDataPath_Global(const YString& subPath);
    /// The user's vendor folder joined with subPath, normalised, when it exists; otherwise, with
    /// useGlobalWhenMissing, `GetDataPath_Global` (subPath); otherwise that user path, made.
    static YString GetDataPath_User(const YString& subPath, bool useGlobalWhenMissing);

    /// The user's module folder (made when missing) joined with fileName. With copyFromGlobal and
    /// no such file yet, the all-users module copy (a file or a whole folder) is copied there first;
    /// a failed copy leaves the file missing. The path is returned in every case.
    static YString GetDataPath_File_User(const YString& moduleBaseName, const YString& fileName, bool copyFromGlobal);
    /// As above for a file directly in the user's vendor folder.
    static YString GetDataPath_File_User(const YString& fileName, bool copyFromGlobal);
    /// The all-users module folder (made when missing) joined with fileName.
    static YString GetDataPath_File_Global(const YString& moduleBaseName, const YString& fileName);
    /// The all-users vendor folder (made when missing) joined with fileName.
    static YString GetDataPath_File_Global(const YString& fileName);
};
