#pragma once

#include "graphics/raster/YBitmap.h"
#include "gui/standard/YListBox.h"

#include <cstdint>

class YFileTypeList;
class YLayout;

/// One file of a `YFileListBox`: its name in the folder, the text shown for it and the picture
/// beside that text (a shared icon, or a picture of its own).
class YFileListItem : public YPlainListItem
{
public:
    YFileListItem(const YString& fileName, const YString& displayText);

    /// The display text, with the icon (or the row's own non-empty picture) beside it.
    YSharedCaption GetCaption() const override;
    bool HasText() const override { return true; }
    YString GetText() const override { return m_fileName; }

    const YString& GetFileName() const noexcept { return m_fileName; }
    const YString& GetDisplayText() const noexcept { return m_displayText; }
    void SetNames(const YString& fileName, const YString& displayText);
    /// The picture the icon lookup may load into.
    YBitmap& OwnBitmap() noexcept { return m_bitmap; }
    void SetIcon(const YBitmap* icon) noexcept { m_icon = icon; }

private:
    YString m_fileName;
    YString m_displayText;
    YBitmap m_bitmap;
    const YBitmap* m_icon = nullptr;
};

/// The files of one folder that a file-type list accepts, in natural order, with optional icons;
/// the current file can be renamed and deleted on the disk at once (through its buttons or the
/// Delete key). GUI thread.
class YFileListBox : public YListBox
{
public:
    /// Rows with icons are at least this high.
    static constexpr int32_t kIconRowHeight = 18;

    /// folderEntries is accepted for the callers' sake; folders are never listed.
    YFileListBox(YControl* parent, const YString& id, bool folderEntries, bool showIcons);

    /// Replaces the rows by the folder's files that fileTypes accepts (every file for null); the
    /// types are not owned and must stay alive while the list shows them.
    void Fill(const YString& folder, const YFileTypeList* fileTypes);
    /// The current file's name, or its full path; empty without a current row.
    YString GetCurrentName() const;
    YString GetCurrentPath() const;
    /// Makes the first file whose name equals name (case and accents aside) current; true when
    /// one was found. Nothing changes when none matches.
    bool SelectFileName(const YString& name, bool notify);
    /// Empties the list (a folder that is not there).
    void Clear();
    /// The file name without its extension when the file types hold exactly one extension in all,
    /// else the file name.
    YString GetDisplayName(const YString& fileName) const;

    /// Asks, then deletes the current file; failures are shown and the row stays.
    void DeleteCurrent();
    /// Asks for a new name (the single extension of the file types kept), then renames the file;
    /// an unusable name or a failure is shown and the row keeps its name.
    void RenameCurrent();
    /// Adds "Rename" and "Delete" to layout (a new side layout at the bottom for null); flat
    /// buttons have no background.
    void AddFileButtons(YLayout* layout, bool flat);

    /// Raises a smaller row height to kIconRowHeight with icons on.
    void Actualise() override;
    bool OnDeleteKey() override;

    const YString& GetFolder() const noexcept { return m_folder; }
    YFileListItem* GetFileItem(int32_t index) const { return static_cast<YFileListItem*>(GetItem(index)); }

private:
    // The one extension of the file types, empty unless they hold exactly one in all.
    YString SingleExtension() const;
    void SortByDisplayText();
    void OnRenameClick(YControlEventArgs& args);
    void OnDeleteClick(YControlEventArgs& args);

    YListItemArray m_items{true};
    YString m_folder;
    bool m_showIcons;
    const YFileTypeList* m_fileTypes = nullptr;
};
