#pragma once

#include "foundation/text/YString.h"
#include "foundation/text/YStringArray.h"

#include <cstdint>

/// The safety folder below the data folder: a restore copies each preset file it changes there
/// first. Backups leave it out, so the copies never nest.
extern const char* const kPresetSafetyFolder;

/// Every ".presets" file below base (recursively), as paths relative to base with '/', sorted;
/// the safety folder is left out.
YStringArray CollectPresetBackupFiles(const YString& base);

/// Writes the files (relative to base) into one backup library at target: every file a zlib
/// block, compressed on the thread pool unless sequential, then the definition ("PresetBackup"
/// with one "file" per path) and the trailer with its MD5 digest.
void WritePresetBackup(const YString& base, const YStringArray& paths, const YString& target, bool sequential);

/// What a restore did: the files it wrote, the path of every "file" entry it met (after the
/// older-name rule) and one line per file that failed.
struct YPresetRestoreReport
{
    int32_t processed = 0;
    YStringArray names;
    YString errors;
};

/// The path a backup entry restores to, relative to the data folder: "…presets.xml" (after the
/// first character, any case) becomes "….presets". Throws "Invalid entry path \"{0}\"." for a path
/// that could leave the folder, names another kind of file or lies in the safety folder.
YString GetPresetRestorePath(const YString& entryPath);

/// Restores the backup library at backupFile into base: a file that does not exist is written as
/// stored; an existing one is copied into the safety folder, then the backup's presets are merged
/// into it (same name replaced, others added; written as text XML when anything merged), or, when
/// its presets have no names but content, it is replaced by the backup's bytes. Failures of single
/// files land in the report; a library that cannot be read throws.
YPresetRestoreReport RestorePresetBackup(const YString& base, const YString& backupFile);
