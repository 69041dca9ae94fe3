/*
 * Packs the preset files below a data folder into one library and restores them from it.
 * Collecting yields relative paths, which writing records as the "path" of each "file" element.
 * Restoring turns each recorded path into a checked target, reads its entry completely and then
 * either writes a new file or merges into the existing one. A YException while an entry is being
 * restored goes into the report, and the loop moves on to the next entry.
 */
#include "presets/YPresetBackup.h"

#include "foundation/core/YException.h"
#include "foundation/format/YFormatter.h"
#include "foundation/text/YTextCompare.h"
#include "presets/YPresetManager.h"
#include "runtime/files/YFile.h"
#include "runtime/files/YFileTypeList.h"
#include "runtime/largeresources/YLargeResourceLibrary.h"
#include "runtime/largeresources/YLargeResourceWriter.h"
#include "runtime/streams/YFileStream.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"

// The extern declaration in the header gives this constant external linkage; a namespace-scope
// const would otherwise be local to its source file.
const char* const kPresetSafetyFolder = "PRESETBACKUP";

namespace
{

const YXMLAttributeKey kPath = YXMLAttributeKey::FromLiteral("path");

bool InSafetyFolder(const YString& path)
{
    const YString folder(kPresetSafetyFolder);
    // The separator after the name is required, so "PRESETBACKUP/a.presets" matches but
    // "PRESETBACKUPS/a.presets" does not. The length test comes first to keep the index in range.
    return path.Length() > folder.Length() && (path[folder.Length()] == u'/' || path[folder.Length()] == u'\\') &&
           CompareNoCase(path.Mid(0, folder.Length()).Ref(), folder.Ref()) == 0;
}

YException InvalidPath(const YString& path)
{
    YFormatter message{YString::FromLiteral("Invalid entry path \"{0}\".")};
    message.Arg(path);
    return YException(YString(), message, YException::kGeneral);
}

/// Reads the whole content of element's entry into bytes (rewound), before anything is written. A
/// preset file is a document: a recorded size past the document bound is refused before a byte is
/// inflated, and the entry must hold exactly the bytes it records.
void ReadEntry(YLargeResourceLibrary& library, YXMLNode& element, YMemoryStream& bytes)
{
    const std::unique_ptr<YLargeResourceEntry> entry = library.OpenEntry(element);
    if (entry->GetSize() > YPresetManager::kMaxSettingsBytes)
        YXMLNode::ThrowDocumentTooLarge();
    entry->CopyContent(bytes);
    // The merge path parses the stream from its current position, so it has to be back at the
    // start.
    bytes.Seek(0, YStream::kSeekStart);
}

/// Writes the bytes as the file at target.
void WriteBytes(YMemoryStream& bytes, const YString& target)
{
    YFileStream out(target, YFileStream::kWrite | YFileStream::kCreate);
    // The whole buffer is written whatever the read position, which matters when Load has already
    // consumed the stream before the file is replaced.
    out.Write(bytes.GetData(), bytes.GetSize());
    out.Close();
}

} // namespace

YStringArray CollectPresetBackupFiles(const YString& base)
{
    YFileTypeList filter;
    filter.Add(YString::FromLiteral("Presets"), YString::FromLiteral("presets"));
    YStringArray listed;
    YFile::AddToFileList(false, true, base, base, true, listed, &filter);
    YStringArray paths;
    for (int32_t i = 0; i < listed.Count(); ++i)
    {
        YString path = listed[i];
        // Stored paths use '/' only, so a backup does not depend on the separator of the platform
        // that wrote it.
        path.ReplaceChar(u'\\', u'/');
        if (!InSafetyFolder(path))
            paths.Add(path);
    }
    return paths;
}

void WritePresetBackup(const YString& base, const YStringArray& paths, const YString& target, bool sequential)
{
    YXMLNode definition(nullptr, YString::FromLiteral("PresetBackup"));
    for (int32_t i = 0; i < paths.Count(); ++i)
    {
        // The constructor hangs the node below definition, so it is not deleted here.
        YXMLNode* file = new YXMLNode(&definition, YString::FromLiteral("file"));
        file->SetAttribute(kPath, YVariant(paths[i]));
    }
    YFileStream stream(target, YFileStream::kWrite | YFileStream::kCreate);
    YLargeResourceSourceOpener opener;
    int32_t flags = YLargeResourceLibrary::kCompressEntries | YLargeResourceLibrary::kCompressDefinition;
    if (sequential)
        flags |= YLargeResourceLibrary::kSequential;
    WriteLargeResourceLibrary(base, definition, stream, opener, flags);
    stream.Close();
}

YString GetPresetRestorePath(const YString& entryPath)
{
    YString path = entryPath;
    path.ReplaceChar(u'\\', u'/');
    // The search starts at index 1, so a plain "presets.xml" keeps its name.
    // "Distortionpresets.xml" is found at 10, cut to "Distortion" and becomes
    // "Distortion.presets".
    const int32_t legacy = path.FindNoCase(YString::FromLiteral("presets.xml"), 1);
    if (legacy > 0)
    {
        path = path.Mid(0, legacy);
        path.Append(YString::FromLiteral(".presets").Ref());
    }
    const YString extension = YString::FromLiteral(".presets");
    const bool presetFile = path == YString::FromLiteral("presets.xml") ||
                            (path.Length() > extension.Length() &&
                             CompareNoCase(path.Mid(path.Length() - extension.Length(), extension.Length()).Ref(),
                                           extension.Ref()) == 0);
    // The checks run on the rewritten path, the one that will be used, while the exception quotes
    // the path as the backup holds it.
    if (path.IsEmpty() || !YFile::IsConfinedPath(path) || !presetFile || InSafetyFolder(path))
        throw InvalidPath(entryPath);
    return path;
}

YPresetRestoreReport RestorePresetBackup(const YString& base, const YString& backupFile)
{
    YPresetRestoreReport report;
    const YString safety = YFile::JoinPath(base, YString(kPresetSafetyFolder));
    YLargeResourceLibrary library;
    // This stands outside the try below, so a library that fails to open ends the restore instead
    // of adding a line to the report.
    library.OpenFile(backupFile);
    for (YXMLNode* element = library.GetFirstChild(); element != nullptr; element = element->GetNextSibling())
    {
        if (!YXMLNode::NameEquals(element->GetName().Ref(), YString::FromLiteral("file").Ref()))
            continue;
        const YString entryPath = element->GetRequiredAttribute(kPath).GetString();
        // Starting from the raw path gives the report a name even when GetPresetRestorePath
        // throws.
        YString path = entryPath;
        try
        {
            path = GetPresetRestorePath(entryPath);
            YMemoryStream bytes;
            // The entry is read in full before any folder or file is touched, so a failed read
            // leaves the data folder as it was.
            ReadEntry(library, *element, bytes);
            const YString target = YFile::JoinPath(base, path);
            YFile::CreatePath(YFile::GetParentPath(target));
            if (!YFile::Exists(target))
            {
                WriteBytes(bytes, target);
                ++report.processed;
            }
            else
            {
                YXMLNode backup;
                // Both documents are parsed before the safety copy and the merge. An exception
                // from either goes to the outer catch with the target unchanged.
                backup.Load(bytes);
                YXMLNode current;
                {
                    // The inner scope closes the reading stream before the same file is copied and
                    // saved.
                    YFileStream in(target, YFileStream::kRead);
                    current.Load(in);
                }
                const YString copy = YFile::JoinPath(safety, path);
                YFile::CreatePath(YFile::GetParentPath(copy));
                // The copy is made before the merge is tried, so it also exists when nothing turns
                // out to need merging.
                YFile::Copy(target, copy);
                try
                {
                    // Marker 0 is passed on, same-named presets are replaced and no categories are
                    // made. A result of 0 leaves the file unwritten and uncounted, though its path
                    // is still listed in names.
                    if (YPresetManager::MergePresets(current, backup, 0, true, false) > 0)
                    {
                        current.SaveXMLToFile(target, false);
                        ++report.processed;
                    }
                }
                catch (const YException& e)
                {
                    // The case is recognised by its message text, so this literal must stay equal
                    // to the one MergePresets throws. Other exceptions pass on to the outer catch
                    // and become an error line.
                    if (CompareNoCase(e.Message().Ref(), YString::FromLiteral("Cannot merge presets without names.").Ref()) != 0)
                        throw;
                    // Presets without names cannot be matched, so the backup's bytes replace the
                    // whole file; its former content remains in the safety copy.
                    WriteBytes(bytes, target);
                    ++report.processed;
                }
            }
        }
        catch (const YException& e)
        {
            report.errors.Append(e.Message().Ref());
            report.errors.Append(YString::FromLiteral("\n").Ref());
        }
        // Failed entries are listed too. Two entries with one path appear twice, the second being
        // merged into what the first left.
        report.names.Add(path);
    }
    return report;
}
