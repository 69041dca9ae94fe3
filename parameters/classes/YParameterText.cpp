/*
 * Keeps a text value that the main thread sets and, for the file-selector kind, lets a normalized
 * value pick among the files of one folder. Text, flag, folder and load changes run through
 * RefreshFileList, which resolves the path, lists the folder if it is a new one, and publishes
 * names, matching texts and position together under m_lock. SetNormalized then records just an
 * index in m_chosen, and GetText reads the text through it. The next refresh folds that choice
 * into m_text before the lists it points into are replaced.
 */
#include "parameters/classes/YParameterText.h"

#include "foundation/core/YScopedLock.h"
#include "foundation/core/YTryLock.h"
#include "runtime/files/YFile.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <cmath>
#include <utility>

namespace
{
constexpr uint8_t kHashKeysBit = 2;

/// Index rint((count - 1) x) of a list of count entries, x held to 0..1 (NaN reads as 0).
int32_t PickIndex(double x, int32_t count) noexcept
{
    // Comparing with x > 0.0 first sends NaN to 0, since a comparison with NaN is false.
    const double clamped = x > 0.0 ? (x < 1.0 ? x : 1.0) : 0.0;
    // Needs count >= 1, so callers test for an empty list first. Five files and x = 0.6 give
    // rint(2.4) = 2. Under the default rounding mode ties go to the even index: two files at 0.5
    // give 0.
    return static_cast<int32_t>(std::lrint(static_cast<double>(count - 1) * clamped));
}
} // namespace

YParameterText::YParameterText() = default;

YParameterText::~YParameterText() = default;

void YParameterText::Init(YParameterOwner* owner, const YString& name, const YString& id, const YString& help,
                          const YString& defaultText, Kind kind, const YString& baseFolder,
                          const YFileTypeList* fileTypes)
{
    SetNames(owner, name, id, help);
    m_kind = kind;
    m_baseFolder = baseFolder;
    m_fileTypes = fileTypes;
    m_customPath = false;
    if (kind != Kind::FileSelector)
    {
        m_flags |= kExclude;
        m_flags &= ~kHostVisible;
    }
    else
        m_flags |= kImmediate; // a file is picked, never ramped to
    m_defaultText = defaultText;
    m_text = defaultText;
    // Comes last because the refresh reads the kind, folder, file types and text set above.
    RefreshFileList();
}

int32_t YParameterText::GetType() const
{
    return kTypeText;
}

double YParameterText::GetNormalized() const
{
    // Relaxed order is enough: the number stands alone, and no reader uses it to reach the lists.
    return m_normalized.load(std::memory_order_relaxed);
}

double YParameterText::GetAppliedNormalized() const
{
    return GetNormalized();
}

double YParameterText::GetDefaultNormalized() const
{
    return 0.0;
}

bool YParameterText::SetNormalized(double normalized)
{
    if (m_kind != Kind::FileSelector)
        return false;
    bool changed = false;
    {
        const YTryLock lock(m_lock);
        if (!lock.Held() || m_relisting || m_files.IsEmpty())
            return false;
        const int32_t count = m_files.Count();
        const int32_t index = PickIndex(normalized, count);
        if (index != m_current)
        {
            m_current = index;
            // Storing an index rather than copying the string keeps this path free of allocation;
            // GetText looks the text up later.
            m_chosen = index;
            StoreNormalized(index, count);
            changed = true;
        }
    }
    // Outside the lock, and also reached when the index stayed the same: with five files, 0.5 and
    // 0.6 both mean file 2.
    NotifyGUI();
    return changed;
}

YString YParameterText::GetDisplayText() const
{
    return YFile::GetFileNameWithoutExtension(GetText());
}

YString YParameterText::FormatNormalized(double normalized) const
{
    if (m_kind != Kind::FileSelector)
        return GetDisplayText();
    // Waits for the lock, unlike SetNormalized, and only previews: the current choice is
    // untouched.
    const YScopedLock lock(m_lock);
    if (m_files.IsEmpty())
        return YString::FromLiteral("Undefined");
    return YFile::GetFileNameWithoutExtension(m_files[PickIndex(normalized, m_files.Count())]);
}

void YParameterText::Store(const YStoreContext& context, bool generic)
{
    if (context.m_node == nullptr || !IsStoredIn(context))
        return;
    YXMLNode& node = *context.m_node;
    // Saving passes true as the first argument; loading does so only when the context carries the
    // bit, so that the name matches the way the node was written.
    const YString storageName = GetStorageName(context.IsSaving() || (context.m_flags & kHashKeysBit) != 0, generic);
    YString customName(storageName);
    customName.Append(YString::FromLiteral("CustomPath"));
    if (context.IsSaving())
    {
        node.SetAttribute(YHashedName(storageName), YVariant(GetText()));
        // Written only when set; loading reads a missing attribute as false.
        if (m_kind == Kind::FileSelector && m_customPath)
            node.SetAttribute(YHashedName(customName), YVariant(static_cast<int8_t>(1)));
        return;
    }
    const YString text = node.GetAttributeString(YHashedName(storageName), m_defaultText);
    if (m_kind == Kind::FileSelector)
    {
        const YHashedName key(customName);
        // HasAttribute must run first, as GetAttribute takes no key and reads the attribute just
        // found. The flag is set before SetText because the refresh inside it resolves the path by
        // this flag.
        m_customPath = node.HasAttribute(key) && node.GetAttribute().GetInt() != 0;
    }
    if (!SetText(text))
        RefreshFileList(); // the flag alone may name another folder
}

YString YParameterText::GetText() const
{
    const YScopedLock lock(m_lock);
    return m_chosen >= 0 ? m_fileTexts[m_chosen] : m_text;
}

bool YParameterText::SetText(const YString& text)
{
    {
        const YScopedLock lock(m_lock);
        // Compares with the text as read, which may be automation's choice, not with m_text, which
        // can be older.
        if (text == (m_chosen >= 0 ? m_fileTexts[m_chosen] : m_text))
            return false;
        m_text = text;
        m_chosen = -1;
        // Until the lists follow the new text, a host value would pick from the old folder.
        m_relisting = m_kind == Kind::FileSelector;
    }
    RefreshFileList();
    // Listeners are called after the lock is released and the lists are in place, so the text and
    // normalized value they read agree.
    NotifyChanged();
    NotifyGUI();
    return true;
}

void YParameterText::SetCustomPath(bool custom)
{
    if (custom == m_customPath)
        return;
    m_customPath = custom;
    RefreshFileList();
    NotifyGUI();
}

void YParameterText::SetBaseFolder(const YString& folder)
{
    m_baseFolder = folder;
    RefreshFileList();
}

YString YParameterText::GetFullPath() const
{
    return FullPathOf(GetText());
}

YString YParameterText::FullPathOf(const YString& text) const
{
    if (m_customPath)
        return text.IsEmpty() ? YString() : YFile::NormalizePath(text);
    if (m_baseFolder.IsEmpty() || !YFile::IsConfinedPath(text))
        return YString();
    return YFile::NormalizePath(YFile::JoinPath(m_baseFolder, text));
}

YString YParameterText::GetFilePath() const
{
    YString path = GetFullPath();
    return YFile::IsRegularFile(path) ? path : YString();
}

YStringArray YParameterText::GetFileList() const
{
    const YScopedLock lock(m_lock);
    return m_files;
}

// Works in three steps: snapshot the text under the lock, read the disk without it, then swap the
// results in under it. The lock is never held during disk access, so a host value is dropped
// rather than delayed.
void YParameterText::RefreshFileList()
{
    if (m_kind != Kind::FileSelector)
        return;
    YString text;
    {
        // The text takes the file automation chose, so that the lists below follow it; host
        // values are dropped until the lists are in place, so the text read here stays the text.
        const YScopedLock lock(m_lock);
        if (m_chosen >= 0)
            m_text = m_fileTexts[m_chosen];
        m_chosen = -1;
        m_relisting = true;
        text = m_text;
    }
    YStringArray files;
    YStringArray texts;
    YString folder;
    int32_t found = 0;
    bool relist = false;
    try
    {
        const YString full = FullPathOf(text);
        folder = full.IsEmpty() ? YString() : YFile::GetParentPath(full);
        const YString file = YFile::GetFileName(full);

        // The disk is read here, on the main thread, and only for another folder.
        relist = !m_listed || folder != m_listedFolder;
        if (relist)
        {
            YStringArray names;
            if (!folder.IsEmpty() && YFile::DirectoryExists(folder))
                YFile::AddToFileList(false, true, folder, folder, false, names, m_fileTypes);
            for (const YString& name : names)
                if (YFile::IsRegularFile(YFile::JoinPath(folder, name)))
                    files.Add(name);
        }
        else
            files = GetFileList();

        // Uses the folder part of the text, not of the full path, so that each entry is a text
        // SetText could take: "a/k.wav" beside z.wav gives "a/k.wav" and "a/z.wav".
        const YString textFolder = YFile::GetParentPath(text);
        for (int32_t i = 0; i < files.Count(); ++i)
        {
            texts.Add(YFile::JoinPath(textFolder, files[i]));
            if (files[i] == file)
                found = i;
        }
    }
    catch (...)
    {
        // A listing that fails keeps the lists it had, and host values pick from them again.
        const YScopedLock lock(m_lock);
        m_relisting = false;
        throw;
    }

    const YScopedLock lock(m_lock);
    if (relist)
    {
        m_files = std::move(files);
        m_listedFolder = folder;
        m_listed = true;
    }
    m_fileTexts = std::move(texts);
    // A file missing from a non-empty list leaves found at 0; -1 is kept for an empty list.
    m_current = m_files.IsEmpty() ? -1 : found;
    m_chosen = -1;
    m_relisting = false;
    StoreNormalized(m_current, m_files.Count());
}

void YParameterText::StoreNormalized(int32_t index, int32_t count) noexcept
{
    // The guard avoids dividing by zero for a single file. PickIndex undoes this mapping: index 2
    // of 5 is stored as 0.5, and rint(4 x 0.5) is 2 again.
    const double value = count < 2 || index < 0 ? 0.0 : static_cast<double>(index) / (count - 1);
    m_normalized.store(value, std::memory_order_relaxed);
}
