#pragma once

#include "foundation/core/YCriticalSection.h"
#include "foundation/text/YStringArray.h"
#include "parameters/base/YParameter.h"

#include <atomic>
#include <cstdint>

class YFileTypeList;

/// The parameter whose value is a text: an expression typed by the user (the plain kind), a
/// folder (the path-field kind) or the file a module reads (the file-selector kind). The text is
/// stored in the settings under its storage name; the plain and path-field kinds are never
/// published to the host.
///
/// The file-selector kind's text is relative to its base folder, or absolute when the custom-path
/// flag is set (stored as the storage name followed by "CustomPath"). It keeps the list of the
/// files beside its file (of its file types, regular files only), so that the host can automate it
/// through them: value i / (count - 1) is the list's file i. The list is read from the disk on the
/// main thread when the text moves to another folder, never on the host's or the audio thread;
/// those only pick an entry of the list, never allocate and never wait (a value that meets the
/// main thread changing the text or the list is dropped). A text set on the main thread is never
/// overwritten by a host value sent before the lists follow it. A relative text that would leave
/// the base folder names no file.
///
/// Main thread: Init, SetText, SetCustomPath, SetBaseFolder and loads; a change by text fires the
/// changed event at once (and marks the owner changed while the update trigger is set).
class YParameterText : public YParameter
{
public:
    /// Kind code of `GetType`.
    static constexpr int32_t kTypeText = 6;

    enum class Kind : uint8_t
    {
        Plain = 0,
        PathField = 1,
        FileSelector = 2,
    };

    YParameterText();
    ~YParameterText() override;

    /// Names the parameter (`SetNames`), sets the kind, the base folder, the file types (not
    /// owned; null: every file), the text and its default to defaultText; only the file-selector
    /// kind joins the host list, and it lists its folder now.
    void Init(YParameterOwner* owner, const YString& name, const YString& id, const YString& help,
              const YString& defaultText, Kind kind = Kind::Plain, const YString& baseFolder = YString(),
              const YFileTypeList* fileTypes = nullptr);

    int32_t GetType() const override;
    /// The value is what processing reads: a set-up has nothing to synchronise (final, so its
    /// pass over the parameters costs one call).
    void SyncApplied() final {}
    void ResetRamp() final {}
    void SyncForSetup() final {}
    /// The file-selector kind: the current file's place in the list (0 with fewer than two
    /// files, and for a file that is not in it); other kinds 0. Never waits.
    double GetNormalized() const override;
    double GetAppliedNormalized() const override;
    double GetDefaultNormalized() const override;
    /// The file-selector kind picks file rint((count - 1) x) of the list and tells the GUI; true
    /// when the file changed. Other kinds, an empty list or a busy list: false. Any thread; never
    /// allocates, never waits.
    bool SetNormalized(double normalized) override;
    /// The text's last component after "/" or "\", cut before its last ".".
    YString GetDisplayText() const override;
    /// The file-selector kind: the name without extension of the file the value picks,
    /// "Undefined" when there is none; other kinds as `GetDisplayText`.
    YString FormatNormalized(double normalized) const override;
    /// Saves the text as a text attribute under the storage name (and the custom-path flag);
    /// loads them back (the default text and no custom path when absent).
    void Store(const YStoreContext& context, bool generic) override;

    /// The text.
    YString GetText() const;
    const YString& GetDefaultText() const noexcept { return m_defaultText; }
    /// Sets the text; a different text fires the changed step. True when it changed.
    bool SetText(const YString& text);

    Kind GetKind() const noexcept { return m_kind; }
    bool IsCustomPath() const noexcept { return m_customPath; }
    /// Sets the custom-path flag (the text is absolute) and lists the folder it then names.
    void SetCustomPath(bool custom);
    const YString& GetBaseFolder() const noexcept { return m_baseFolder; }
    /// The file types of the file list (null: every file).
    const YFileTypeList* GetFileTypes() const noexcept { return m_fileTypes; }
    void SetBaseFolder(const YString& folder);

    /// The text as a path in normal form: joined to the base folder, or alone with the custom-path
    /// flag. Empty for a relative text that leaves the base folder or without a base folder.
    YString GetFullPath() const;
    /// The full path when it names a regular file (the only kind a module may open: no folder,
    /// device or pipe); else empty.
    YString GetFilePath() const;
    /// The files of the current folder, relative to it, in the list's order (a copy).
    YStringArray GetFileList() const;

private:
    /// Lists the full path's folder when it is not the one listed, and finds the text's file.
    void RefreshFileList();
    /// The full path a text names (see `GetFullPath`).
    YString FullPathOf(const YString& text) const;
    void StoreNormalized(int32_t index, int32_t count) noexcept;

    YString m_text;
    YString m_defaultText;
    YString m_baseFolder;
    const YFileTypeList* m_fileTypes = nullptr;
    Kind m_kind = Kind::Plain;
    bool m_customPath = false;

    /// Guards the text, the lists and the chosen entry against the host's and the audio thread.
    mutable YCriticalSection m_lock;
    /// The folder the lists were read from ("" before the first listing).
    YString m_listedFolder;
    bool m_listed = false;
    /// File names, and the text each gives (the text's folder part joined with the name).
    YStringArray m_files;
    YStringArray m_fileTexts;
    /// The current file's index in the list, -1 before the first listing.
    int32_t m_current = -1;
    /// The entry automation chose, which the text reads as, or -1 while the text is as set.
    int32_t m_chosen = -1;
    /// Set while the main thread brings the lists to a new text; host values are dropped then.
    bool m_relisting = false;
    std::atomic<double> m_normalized{0.0};
};
