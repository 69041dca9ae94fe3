#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

class YAudioBuffer;
class YControl;
class YFileDialog;
class YFileTypeList;

/// One file choice of the program: the dialog name that keeps its folder (export and import of
/// one kind share it), the mode (`YFileDialog::kOpen` or `kSave`), the title and the one file type
/// (name and ';'-separated extensions).
struct YFileRequest
{
    const char* name;
    int32_t mode;
    const char* title;
    const char* typeName;
    const char* extensions;

    /// The request's file-type list: its one type.
    void AddTypeTo(YFileTypeList& types) const;
};

/// The program's file choices.
namespace YFileRequests
{
extern const YFileRequest kBackupPresets, kRestorePresets, kExportPresets, kImportPresets, kExportPoints,
    kImportPoints, kSaveSettings, kLoadSettings;
} // namespace YFileRequests

/// Runs a prepared file window modally (options already in its custom panel): true and the full
/// path of the chosen file when the user confirmed; path is left alone otherwise.
bool RunFileDialog(YFileDialog& dialog, YString& path);

/// Asks for a file in the framework's window, over the whole file system, as the request says:
/// true and the chosen file's full path when the user confirmed. In save mode the window has
/// already asked before replacing an existing file.
bool ChooseFile(YControl* parent, const YFileRequest& request, YString& path);

/// Asks for an audio file ("Audio files") in the window named "File_" and name ("LoadAudio" when
/// empty), titled title ("Load audio file" when empty), below rootPath, and loads it into buffer
/// (a regular file only, `YAudioBuffer::LoadRegularFile`).
/// The chosen path goes to chosenPath (when given) before loading; a file that fails to load is
/// reported as "Error loading file \"{0}\"." and gives false.
bool ShowLoadAudioDialog(YControl* parent, YAudioBuffer& buffer, const YString& title, const YString& name,
                         YString* chosenPath, const YString& rootPath);

/// The system's own open or save dialog over parent's window with the file types as its filters
/// ("All files" for null): the chosen full path, empty when the user cancelled. A typed name is
/// returned as typed, and a save asks the system's own question before replacing a file.
YString ShowSystemFileDialog(YControl* parent, bool save, const YString& title, const YFileTypeList* fileTypes);
