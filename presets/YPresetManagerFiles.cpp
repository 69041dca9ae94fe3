/*
 * Finds, reads and writes the preset file and keeps m_document in step with it. Loading tries the
 * user's file, then the legacy file, then the global one. The stamp taken after a load or save
 * lets the next LoadPresets skip an unchanged file. A file that exists but cannot be read sets
 * m_fileDamaged, and the next save moves that file aside before writing a new one.
 */
#include "presets/YPresetManager.h"

#include "foundation/core/YException.h"
#include "foundation/format/YFormatter.h"
#include "presets/YPresetPacking.h"
#include "runtime/files/YDataFolders.h"
#include "runtime/streams/YFileStream.h"

namespace
{
YString Joined(const YString& first, const char* second)
{
    YString text(first);
    text.Append(YString(second));
    return text;
}

// A type names a file in the data folder; it may not reach out of it.
void CheckTypeName(const YString& type)
{
    const bool separator = type.FindNoCase(YString("/"), 0) >= 0 || type.FindNoCase(YString("\\"), 0) >= 0 ||
                           type.FindNoCase(YString(":"), 0) >= 0;
    if (separator || type.FindNoCase(YString(".."), 0) >= 0)
        throw YException("Invalid preset type name.", YException::kInvalidArgument);
}
} // namespace

YString YPresetManager::GetPresetFileName() const
{
    if (!m_customFilePath.IsEmpty())
        return YFile::GetFileName(m_customFilePath);
    CheckTypeName(m_type);
    return Joined(m_type, ".presets");
}

YString YPresetManager::GetPresetFilePath(bool allUsers) const
{
    // A custom path is used as it stands, for all users or one, without the check of the type
    // name.
    if (!m_customFilePath.IsEmpty())
        return m_customFilePath;
    return allUsers ? YDataFolders::GetDataPath_File_Global(GetPresetFileName())
                    : YDataFolders::GetDataPath_File_User(GetPresetFileName(), false);
}

YString YPresetManager::GetLegacyFileName() const
{
    CheckTypeName(m_type);
    return Joined(m_type, "presets.xml");
}

YString YPresetManager::GetLegacyFilePath() const
{
    if (!m_customFilePath.IsEmpty())
        return YString();
    return YDataFolders::GetDataPath_File_User(GetLegacyFileName(), false);
}

bool YPresetManager::StoreFileStamp()
{
    // The stamp is taken of m_filePath, so that must be set first. A negative size makes the
    // result false.
    if (!IsActive())
        return false;
    m_fileStamp = YFile::GetFileStamp(m_filePath);
    return m_fileStamp.m_size >= 0;
}

void YPresetManager::ReadPresetFile(const YString& path)
{
    {
        // The inner block closes the stream before SaveToFile below writes to the same path.
        YFileStream file(path, YFileStream::kRead);
        m_document.Load(file);
    }
    // Reached only when Load did not throw, so a failed read leaves the flag as it was.
    m_fileDamaged = false;
    try
    {
        if (PackPresetDocument(m_document) != 0)
            m_document.SaveToFile(path, false);
    }
    catch (const YException&)
    {
        // The packed document stays in memory; the next save writes it.
    }
}

bool YPresetManager::MarkDamagedFile()
{
    // False tells LoadPresets that there is no file at all, so it may look for an older or shared
    // one.
    if (!YFile::IsFile(m_filePath))
        return false;
    // It exists but cannot be read: the document keeps what it held, and the file is never
    // written over without being kept (SetDamagedFileAside).
    m_fileDamaged = true;
    // SetDamagedFileAside compares this stamp to tell whether the file is still the one that
    // failed.
    m_damagedStamp = YFile::GetFileStamp(m_filePath);
    return true;
}

void YPresetManager::LoadPresets()
{
    if (!IsActive())
        return;
    m_filePath = GetPresetFilePath(false);
    // Reading again would replace the nodes that callers hold pointers to, so it is skipped while
    // the stamp matches. An empty document is read again in either case.
    if ((m_document.GetChildCount() > 0 || m_document.GetAttributeCount() > 0) &&
        YFile::GetFileStamp(m_filePath) == m_fileStamp)
        return;
    m_document.SetName(Joined(m_type, "presets"));
    m_document.SetDocumentFlags(YXMLNode::kPresetDocument);
    try
    {
        ReadPresetFile(m_filePath);
    }
    catch (const YException&)
    {
        if (!MarkDamagedFile())
        {
            try
            {
                m_document.LoadFromFile(GetLegacyFilePath());
            }
            catch (const YException&)
            {
                // The global file is the last source. When it is missing too, no exception leaves
                // here and the presets simply start without a file.
                const YString global = GetPresetFilePath(true);
                if (YFile::IsFile(global))
                    m_document.LoadFromFile(global);
            }
        }
    }
    m_document.SetDocumentFlags(YXMLNode::kPresetDocument);
    // The stamp is that of the user's file even when the content came from the legacy or global
    // one, since that is the path the next load compares.
    StoreFileStamp();
}

// Unlike LoadPresets, this reads whatever the stamp says and does not fall back to the legacy or
// global file.
void YPresetManager::ReloadPresets()
{
    if (!IsActive())
        return;
    m_filePath = GetPresetFilePath(false);
    m_document.SetName(Joined(m_type, "presets"));
    try
    {
        ReadPresetFile(m_filePath);
    }
    catch (const YException&)
    {
        MarkDamagedFile();
    }
    m_document.SetDocumentFlags(YXMLNode::kPresetDocument);
    StoreFileStamp();
}

void YPresetManager::SetDamagedFileAside()
{
    // Only the damaged file itself is kept: when it was replaced meanwhile, the newer file was
    // readable to its writer and the last writer wins as ever.
    if (!YFile::IsFile(m_filePath) || !(YFile::GetFileStamp(m_filePath) == m_damagedStamp))
    {
        m_fileDamaged = false;
        return;
    }
    for (int32_t n = 1; n <= 1000; ++n)
    {
        YString aside = Joined(m_filePath, ".damaged");
        // Names already taken are skipped so earlier copies survive: "a.presets.damaged" comes
        // first, then "a.presets.damaged2", "a.presets.damaged3" and so on.
        if (n > 1)
            aside = YFormatter(YString("{0}{1}")).Arg(aside).ArgInt(n).GetResult();
        if (YFile::Exists(aside))
            continue;
        // The flag is cleared only after the rename. If that throws, the flag stays set and the
        // next save tries again before writing.
        YFile::Rename(m_filePath, aside);
        m_damagedFileCopy = aside;
        m_fileDamaged = false;
        return;
    }
    throw YException("The damaged preset file could not be kept; the presets were not saved.",
                     YException::kGeneral);
}

void YPresetManager::SavePresets()
{
    if (!IsActive())
        return;
    if (m_filePath.IsEmpty())
        m_filePath = GetPresetFilePath(false);
    // Must come before SaveToFile, which writes to the same path. An exception from here ends the
    // save with the damaged file still in place.
    if (m_fileDamaged)
        SetDamagedFileAside();
    if (m_document.GetName().IsEmpty())
        m_document.SetName(Joined(m_type, "presets"));
    m_document.SetDocumentFlags(static_cast<uint8_t>(m_document.GetDocumentFlags() | YXMLNode::kPresetDocument));
    PackPresetDocument(m_document);
    m_document.SaveToFile(m_filePath, false);
    // With the new stamp the next LoadPresets does not read back what was just written.
    StoreFileStamp();
}
