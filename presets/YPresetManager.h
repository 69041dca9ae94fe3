#pragma once

#include "foundation/text/YString.h"
#include "runtime/events/YEvent.h"
#include "runtime/events/YEventArgs.h"
#include "runtime/files/YFile.h"
#include "runtime/xml/YXMLNode.h"

#include <cstdint>
#include <vector>

class YPresetable;
class YPresetManager;
struct YStoreContext;

/// The argument of a preset manager's events: the manager that fired.
struct YPresetEventArgs : YEventArgs
{
    YPresetManager* manager = nullptr;
};

/// The store and browser of one preset type. All presets of the type live in one preset file
/// ("<Type>.presets" in the user's data folder, or a custom path), held in memory as a document
/// of "preset" elements and "Directory" folders; the manager keeps that document in step with the
/// file (a stat decides whether to read it again), remembers the current preset, and asks its
/// owner (`YPresetable`) to write settings into a preset element or read them back. Presets with
/// names are stored packed: each body one compressed value (`PackPresetDocument`).
///
/// A manager is active once it has a type or a custom file; on an inactive one every operation
/// does nothing and reports failure. GUI thread only; nothing is locked, the last writer of a file
/// wins. Preset files are user data: a file that exists but cannot be read is never overwritten
/// (it is renamed aside before the next save), and every write goes through a temporary file.
class YPresetManager
{
public:
    /// Process-wide switch of the maintenance commands; off in this product. While off, the
    /// randomizer folders are hidden from browsing.
    static bool MaintenanceMode;
    /// Most bytes a packed preset or pasted settings may inflate to: the bound of every document.
    static constexpr int64_t kMaxSettingsBytes = YXMLNode::kMaxDocumentSize;

    YPresetManager();
    virtual ~YPresetManager();
    YPresetManager(const YPresetManager&) = delete;
    YPresetManager& operator=(const YPresetManager&) = delete;

    /// Saves or loads the manager's settings in the context's element: the current-preset record.
    virtual void Store(const YStoreContext& context);
    /// Follows a change of the object the manager is attached to.
    virtual void UpdateAttached();
    /// Tells the preset bar that the current preset changed (`OnDisplayChanged`).
    virtual void UpdatePresetDisplay();

    /// The current-preset record in the context's node: saves "CurrentPresetID" while the path is
    /// not empty; loads the path (missing: empty) and the name ("CurrentPresetName", else the
    /// path's part after its last '~', else the whole path).
    void StoreCurrentPreset(const YStoreContext& context);
    const YString& GetCurrentPresetName() const noexcept { return m_currentName; }
    const YString& GetCurrentPresetPath() const noexcept { return m_currentPath; }
    void SetCurrentPreset(const YString& path, const YString& name);

    /// Sets the owner and the preset type or custom file. The same type and path (ignoring case
    /// and accents) keep the loaded document; another drops it, so the next use reads the file.
    void SetPresetType(YPresetable* owner, const YString& type, const YString& customFilePath);
    /// True when the manager has a type or a custom file.
    bool IsActive() const noexcept { return !m_type.IsEmpty() || !m_customFilePath.IsEmpty(); }
    const YString& GetType() const noexcept { return m_type; }
    YPresetable* GetOwner() const noexcept { return m_owner; }
    /// The text after "Probability" of the weight attribute that `Randomize` reads.
    void SetWeightSuffix(const YString& suffix) { m_weightSuffix = suffix; }
    /// Caption of the preset bar while there is no current preset name ("Presets").
    const YString& GetCategory() const noexcept { return m_category; }

    /// The preset document (loaded or not).
    YXMLNode& GetDocument() noexcept { return m_document; }

    // Files (YPresetManagerFiles.cpp).

    /// The preset file's name: the custom path's last part, else "<Type>.presets". A type that
    /// would leave the data folder (holding a separator or "..") throws `YException`.
    YString GetPresetFileName() const;
    /// The preset file's path, or with allUsers the read-only all-users copy.
    YString GetPresetFilePath(bool allUsers) const;
    /// "<Type>presets.xml", the read-only file of older versions.
    YString GetLegacyFileName() const;
    /// The legacy file's path in the user's data folder; empty with a custom path.
    YString GetLegacyFilePath() const;
    /// Brings the document up to date with the preset file: nothing while the file's size and
    /// write time equal the stamp of the last read or write; a missing file falls back to the
    /// legacy file and then the all-users copy; a damaged file leaves the document empty and is
    /// kept aside at the next save. Freshly read presets are packed and written back at once.
    void LoadPresets();
    /// Reads the file again without the stamp test and without fallbacks (after a failed command).
    void ReloadPresets();
    /// Packs the document and writes it to the preset file (through a temporary file), then
    /// records the stamp. A damaged file read before is first renamed aside
    /// (`GetDamagedFileCopy`); when that fails nothing is written and `YException` is thrown.
    void SavePresets();
    /// Records the size and write time of the preset file; false when it cannot be read.
    bool StoreFileStamp();
    /// Where the last damaged preset file was moved before it would have been overwritten; empty
    /// when none was. The editor tells the user.
    const YString& GetDamagedFileCopy() const noexcept { return m_damagedFileCopy; }

    // Presets (YPresetOperations.cpp).

    /// Appends the presets below node in browsing order: the node's own presets, then its folders
    /// sorted by name (stable, ignoring case and accents), depth first. With hideRandomizer, and
    /// maintenance mode off, the node's folders "Randomizer" and "Randomizer Multi" are left out.
    static void CollectPresets(YXMLNode& node, std::vector<YXMLNode*>& list, bool hideRandomizer);
    /// The index in list of the preset that path names ("Folder~Sub~Name", or "~" and an index);
    /// -1 when none.
    static int32_t FindPresetIndex(YXMLNode& root, const std::vector<YXMLNode*>& list, const YString& path);
    /// The folder names below the root and the element's name, joined by '~'.
    static YString GetPresetPath(const YXMLNode& element);
    /// `GetPresetPath` for a named preset, else '~' and its index in list.
    static YString GetPresetID(const YXMLNode& element, const std::vector<YXMLNode*>& list);

    /// Loads the preset element (expanded when packed) into the owner; true when it took it, and
    /// `OnPresetLoaded` fires. The current preset stays.
    bool ApplyPreset(YXMLNode& element);
    /// Applies the preset step places from the current one in browsing order (wrapping); it
    /// becomes the current preset. False without presets.
    bool StepPreset(int32_t step);
    /// Applies a preset drawn at random (10 tries for one other than the current preset); it
    /// becomes the current preset and `OnRandomPreset` fires. False without presets.
    bool SelectRandomPreset();
    /// Appends a preset of the owner's settings to the root, named defaultName or "Preset N";
    /// saves the file. False when the owner refused; when the file cannot be saved the preset is
    /// taken out again and the save's exception passes on.
    bool AddPreset(const YString& defaultName);
    /// Appends a preset of the owner's settings named name, with split below the folders that the
    /// name's parts before '/' name (made when missing); saves the file when save is set, taking
    /// the preset out again when that save fails.
    bool CreatePreset(const YString& name, bool split, bool save);
    /// Replaces the current preset's settings by the owner's; with tidyName its name is trimmed
    /// and begins with a capital. Throws "No preset is selected." without a current preset.
    bool ReplaceCurrentPreset(bool tidyName);
    /// The element as a document of its own in document (decoded when packed, else a copy).
    static void ExpandPreset(const YXMLNode& element, YXMLNode& document);
    /// Copies "SharedAttribute0", 1, … from the element, or else its parent, onto document's root,
    /// up to the first number that neither has.
    static void CopySharedAttributes(const YXMLNode& element, YXMLNode& document);
    /// The n-th "preset" child of the root. Throws "Preset hasn't been found.".
    YXMLNode& GetPresetByIndex(int32_t n);
    /// The n-th root preset's settings, expanded into document.
    void GetPresetSettings(int32_t n, YXMLNode& document);

    /// The owner's settings as clipboard text: text XML with asText, else '$' and Base64 of the
    /// compressed document; empty when the manager is inactive or the owner failed.
    YString ClipboardCopy(bool asText);
    /// Loads settings from clipboard text (any document form, inflating to at most
    /// `kMaxSettingsBytes`) into the owner; false when it failed or the owner refused. The
    /// current preset stays.
    bool ClipboardPaste(const YString& text);

    /// Mixes presets drawn from the document into new settings and loads them into the owner
    /// (YPresetRandomize.cpp). Returns 0 when the owner did not take them, else the number of
    /// presets that took part (its square with the "Randomizer Multi" folder).
    int32_t Randomize();

    /// Merges the source folder into the destination folder: presets matched by name (or content),
    /// replaced (replace) or added, folders matched by name and merged, or copied whole;
    /// marker >= 0 is written as "ExchangeIndex"; with categories, source folder names become
    /// category names. Returns the number of presets added or replaced (YPresetMerge.cpp).
    static int32_t MergePresets(YXMLNode& destination, YXMLNode& source, int32_t marker, bool replace,
                                bool categories);

    /// Fired after settings were loaded into the owner, after every `Randomize`, and after a
    /// random preset was applied. Run immediately.
    YEvent<YPresetEventArgs> OnPresetLoaded;
    YEvent<YPresetEventArgs> OnRandomized;
    YEvent<YPresetEventArgs> OnRandomPreset;
    /// Fired by `UpdatePresetDisplay`: the preset bar shows the current preset again.
    YEvent<YPresetEventArgs> OnDisplayChanged;
    /// Fired from the destructor: the GUI pieces that show the manager let it go.
    YEvent<YPresetEventArgs> OnDestroying;

private:
    /// Loads a tree into the owner with the preset mark on its root (and extraFlags); exceptions
    /// of the owner count as refusal.
    bool LoadIntoOwner(YXMLNode& element, uint8_t extraFlags);
    void FirePresetLoaded();
    /// The flat list of the document, loaded first.
    std::vector<YXMLNode*> LoadedList(bool hideRandomizer);
    /// The element as a document of its own with its shared values (`CopySharedAttributes`).
    static void ExpandPacked(const YXMLNode& element, YXMLNode& document);
    void SelectListed(const std::vector<YXMLNode*>& list, int32_t index);
    /// `SavePresets` after added joined the document; a failed save deletes added again.
    void SaveWithAdded(YXMLNode& added);
    /// Reads path into the document and packs it (written back when packing changed it).
    void ReadPresetFile(const YString& path);
    /// After a failed read: when the preset file exists, marks it damaged and returns true.
    bool MarkDamagedFile();
    /// Renames a damaged preset file aside before it is overwritten.
    void SetDamagedFileAside();

    YString m_type;
    YString m_weightSuffix;
    YString m_customFilePath;
    YPresetable* m_owner = nullptr;
    YString m_category;
    YString m_currentName;
    YString m_currentPath;
    YXMLNode m_document;
    YString m_filePath;
    YFile::Stamp m_fileStamp;
    /// Set when the preset file existed but could not be read: its stamp, so that it is kept.
    bool m_fileDamaged = false;
    YFile::Stamp m_damagedStamp;
    YString m_damagedFileCopy;
};
