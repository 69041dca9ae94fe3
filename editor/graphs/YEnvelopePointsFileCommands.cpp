/*
 * Runs the import and export of envelope points as user commands, wrapping Import and Export in a
 * file dialog and message boxes. Each command returns quietly when the dialog is cancelled and
 * turns a YException into an error box, so that exception does not reach the caller.
 */
#include "editor/files/YFileDialog.h"
#include "editor/files/YFileDialogs.h"
#include "editor/files/YFileSelector.h"
#include "editor/graphs/YEnvelopePointsFile.h"
#include "foundation/core/YException.h"
#include "gui/captions/YCaption.h"
#include "gui/dialogs/YMessageDialog.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YPanel.h"
#include "runtime/files/YFileTypeList.h"

#include <string>

namespace YEnvelopePointsFile
{
namespace
{

void ShowFailure(YControl* parent, const YException& failure)
{
    YMessageDialog::ShowError(parent, MakeSharedCaption(failure.Message(), 0), YString());
}

} // namespace

void RunExport(YControl* parent, YEnvelopeTarget& target)
{
    YString path;
    if (!ChooseFile(parent, YFileRequests::kExportPoints, path))
        return;
    try
    {
        // Only YException is caught here; other exceptions pass on to the caller.
        Export(target, path);
    }
    catch (const YException& failure)
    {
        ShowFailure(parent, failure);
    }
}

void RunImport(YControl* parent, YEnvelopeTarget& target, int32_t maxPoints)
{
    YFileTypeList types;
    YFileRequests::kImportPoints.AddTypeTo(types);
    YFileDialog dialog(parent, YString(YFileRequests::kImportPoints.name), YFileDialog::kOpen,
                       YString(YFileRequests::kImportPoints.title), &types, YString(), YFileSelector::kWindowFlags);
    // The check box writes its state into this variable, which is read after the dialog has run.
    // Starting at 1 makes replacing the default.
    int8_t replace = 1;
    YPanel& options = dialog.GetCustomPanel();
    auto* const box = new YCheckBox(&options, YString::FromLiteral("Replace"),
                                    MakeSharedCaption("Replace existing points", 8), YBoolRef(&replace));
    // The option holds for one run: the window's stored state does not bring back the last choice.
    box->SetFlag(YControlFlag::EnableSaveState, false);
    box->SetHelp(YString::FromLiteral(
        "<name>Replace existing points</name> option makes the import replace the existing points. If you switch "
        "this off, the new points will be added to the current set of points."));
    (new YSideLayout(options, YSideLayout::kTop))->AddControl(*box);
    YString path;
    if (!RunFileDialog(dialog, path))
        return;
    int32_t count = 0;
    try
    {
        count = Import(target, path, replace != 0, maxPoints);
    }
    catch (const YException& failure)
    {
        ShowFailure(parent, failure);
        // Leaves before the closing message, so a failed import does not also report a count. An
        // import that finds no usable line does report 0.
        return;
    }
    YMessageDialog::ShowInformation(
        parent, MakeSharedCaption((std::to_string(count) + " points have been imported.").c_str(), 0), YString());
}

} // namespace YEnvelopePointsFile
