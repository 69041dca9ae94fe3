/*
 * Offers ready-made ways to ask for a file, built on YFileDialog or on the system's own dialog.
 * ChooseFile turns a constant YFileRequest into a window and ShowLoadAudioDialog builds one for
 * audio files; both pass it to RunFileDialog, which writes the path only after confirmation.
 * ShowSystemFileDialog takes a separate route and packs the file types into a zero-separated
 * filter string.
 */
#include "editor/files/YFileDialogs.h"

#include "editor/files/YFileDialog.h"
#include "editor/files/YFileSelector.h"
#include "foundation/format/YFormatter.h"
#include "foundation/text/YStringArray.h"
#include "generators/audio/YAudioBuffer.h"
#include "gui/captions/YCaption.h"
#include "gui/dialogs/YMessageDialog.h"
#include "gui/windows/YWindowSystem.h"
#include "platform/system/YSystemFileDialog.h"
#include "runtime/files/YFile.h"
#include "runtime/files/YFileTypeList.h"

namespace
{

// Has to equal the result that YFileDialog closes with on confirmation; that file defines its own
// constant of the same value.
constexpr int32_t kModalOk = 1;

} // namespace

void YFileRequest::AddTypeTo(YFileTypeList& types) const
{
    types.Add(YString(typeName), YString(extensions));
}

namespace YFileRequests
{
// Each save request shares its name with the matching open request, so both use one stored state.
// Save requests list a single extension, which lets the window append it; the CSV import also
// accepts txt, so nothing is appended or stripped there.
const YFileRequest kBackupPresets{"BackupPresets", YFileDialog::kSave, "Backup presets for all Quillforge software",
                                  "Preset backup files", "presetbackup"};
const YFileRequest kRestorePresets{"BackupPresets", YFileDialog::kOpen,
                                   "Restore presets from backup for all Quillforge software", "Preset backup files",
                                   "presetbackup"};
const YFileRequest kExportPresets{"ExportPresets", YFileDialog::kSave, "Export a preset directory", "Preset files",
                                  "ypresets"};
const YFileRequest kImportPresets{"ExportPresets", YFileDialog::kOpen, "Import a preset directory", "Preset files",
                                  "ypresets"};
const YFileRequest kExportPoints{"ImportCSV", YFileDialog::kSave, "Export a CSV file", "CSV files", "csv"};
const YFileRequest kImportPoints{"ImportCSV", YFileDialog::kOpen, "Import a CSV file", "CSV files", "csv;txt"};
const YFileRequest kSaveSettings{"SaveSettings", YFileDialog::kSave, "Save settings", "Settings files", "settings"};
const YFileRequest kLoadSettings{"SaveSettings", YFileDialog::kOpen, "Load settings", "Settings files", "settings"};
} // namespace YFileRequests

bool RunFileDialog(YFileDialog& dialog, YString& path)
{
    YModalScope scope(dialog);
    if (dialog.ExecuteModal() != kModalOk)
        return false;
    // The folder and name are read from the dialog's controls after the modal run, so the dialog
    // must still exist here. It belongs to the caller.
    path = YFile::JoinPath(dialog.GetFolder(), dialog.GetFileName());
    return true;
}

bool ChooseFile(YControl* parent, const YFileRequest& request, YString& path)
{
    // Declared before the dialog, which keeps a pointer to it, so that it is destroyed after the
    // dialog.
    YFileTypeList types;
    request.AddTypeTo(types);
    YFileDialog dialog(parent, YString(request.name), request.mode, YString(request.title), &types, YString(),
                       YFileSelector::kWindowFlags);
    return RunFileDialog(dialog, path);
}

bool ShowLoadAudioDialog(YControl* parent, YAudioBuffer& buffer, const YString& title, const YString& name,
                         YString* chosenPath, const YString& rootPath)
{
    // An empty name or title selects the default, so callers that want a separate remembered
    // folder must pass their own name.
    YFileDialog dialog(parent, name.IsEmpty() ? YString::FromLiteral("LoadAudio") : name, YFileDialog::kOpen,
                       title.IsEmpty() ? YString::FromLiteral("Load audio file") : title, &YFileTypeList::AudioFiles(),
                       rootPath, YFileSelector::kWindowFlags);
    YString path;
    if (!RunFileDialog(dialog, path))
        return false;
    // Set before loading, so the caller knows the path even when the function returns false. After
    // a cancelled window it is not touched.
    if (chosenPath != nullptr)
        *chosenPath = path;
    try
    {
        // The chosen name may be a pipe or a device as well as a file.
        buffer.LoadRegularFile(path);
        // Reached only when loading did not throw, so a failed load never gives the buffer the new
        // name.
        buffer.SetName(path);
        return true;
    }
    catch (const YException&)
    {
        YMessageDialog::ShowError(
            parent, MakeSharedCaption(YFormatter(YString::FromLiteral("Error loading file \"{0}\".")).Arg(path), 8),
            YString());
        return false;
    }
}

namespace
{

// Name, zero, the "*.ext" patterns joined by ';', zero, for each type; one more zero at the end.
std::u16string SystemFilter(const YFileTypeList* types)
{
    std::u16string filter;
    // The length is explicit because construction from the bare literal would stop at the first
    // zero. It counts 9 + 1 + 3 + 1 + 1 = 15 characters, including the final two zeros.
    if (types == nullptr || types->Count() == 0)
        return std::u16string(u"All files\0*.*\0\0", 15);
    for (int32_t i = 0; i < types->Count(); ++i)
    {
        // A type "CSV files" with csv and txt adds "CSV files", a zero, "*.csv;*.txt" and a zero.
        // The separator goes before each pattern but the first, so none trails.
        const YFileType& type = (*types)[i];
        filter += type.GetName().ToStdU16();
        filter += u'\0';
        const YStringArray& extensions = type.GetExtensions();
        // A type that stands for every file has the pattern of every file.
        if (extensions.Count() == 0)
            filter += u"*.*";
        for (int32_t k = 0; k < extensions.Count(); ++k)
        {
            if (k > 0)
                filter += u';';
            filter += u"*.";
            filter += extensions[k].ToStdU16();
        }
        filter += u'\0';
    }
    // The list ends at an empty entry, so this zero directly follows the one that closes the last
    // pattern.
    filter += u'\0';
    return filter;
}

} // namespace

YString ShowSystemFileDialog(YControl* parent, bool save, const YString& title, const YFileTypeList* fileTypes)
{
    YSystemFileRequest request;
    // The owner keeps its default when there is no parent, when the parent is the window host
    // itself, or when it has no window system.
    if (parent != nullptr && !parent->HasFlag(YControlFlag::WindowHost))
        if (YWindowSystem* const ws = parent->GetWindowSystem())
            request.owner = ws->GetSystemHandle(parent->GetRoot());
    request.save = save;
    request.title = title.ToStdU16();
    request.filter = SystemFilter(fileTypes);
    // Saving lets the system ask about overwriting or creating a file, while opening demands that
    // the file exists. Both demand an existing folder.
    request.flags = save ? YSystemFileRequest::kOverwritePrompt | YSystemFileRequest::kPathMustExist |
                               YSystemFileRequest::kCreatePrompt
                         : YSystemFileRequest::kPathMustExist | YSystemFileRequest::kFileMustExist;
    return YString(std::u16string_view(YSystemFileDialog::Run(request)));
}
