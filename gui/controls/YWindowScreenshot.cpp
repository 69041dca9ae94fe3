// A window's picture as the next numbered PNG file of its module's screenshot folder, and the
// caption title's right click that asks for it.
#include "gui/controls/YWindowDumps.h"

#include "foundation/core/YException.h"
#include "graphics/raster/YBitmap.h"
#include "gui/captions/YCaption.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YControlEvent.h"
#include "gui/dialogs/YMessageDialog.h"
#include "gui/windows/YWin32WindowData.h"
#include "gui/windows/YWin32WindowSystem.h"
#include "gui/windows/YWindows.h"
#include "gui/windows/YWindowsModule.h"
#include "runtime/files/YFile.h"

namespace
{

/// Capture mode of the GUI for the life of the scope.
class CaptureModeScope
{
public:
    CaptureModeScope() noexcept
    {
        if (YWindows* const windows = YWindows::Get())
            windows->EnterCaptureMode();
    }
    ~CaptureModeScope()
    {
        if (YWindows* const windows = YWindows::Get())
            windows->LeaveCaptureMode();
    }
    CaptureModeScope(const CaptureModeScope&) = delete;
    CaptureModeScope& operator=(const CaptureModeScope&) = delete;
};

/// The module's name without the maker's name in front; the window's name without a module.
YString ScreenshotName(const YControl& window)
{
    YString name = window.GetModule() != nullptr ? window.GetModule()->GetName() : window.GetRoot()->GetName();
    const YString maker = YString::FromLiteral("Quillforge ");
    for (int32_t at = name.FindNoCase(maker, 0); at >= 0; at = name.FindNoCase(maker, at))
        name.Delete(at, maker.Length());
    // The name becomes a folder and a file name: no separator may lead out of the folder.
    name.ReplaceChar(u'/', u'_');
    name.ReplaceChar(u'\\', u'_');
    if (name.IsEmpty() || name == YString::FromLiteral(".") || name == YString::FromLiteral(".."))
        name = YString::FromLiteral("Window");
    return name;
}

} // namespace

void YControl::CaptureWindowImage(YBitmap& into)
{
    YControl* const root = GetRoot();
    root->RepaintNow();
    const YWin32WindowData* const data = YWin32WindowSystem::FindWindowData(root);
    if (data == nullptr || data->backBuffer.GetWidth() <= 0 || data->backBuffer.GetHeight() <= 0)
        throw YException("Window has been unexpectedly closed.");
    into.CopyFrom(data->backBuffer);
}

void SaveWindowScreenshot(YControl& window)
{
    CaptureModeScope capture;
    try
    {
        const YString folderBase = YFile::JoinPath(YFile::GetSystemPath(YFile::kUserData), YString::FromLiteral("SCREENSHOTS"));
        YBitmap picture;
        window.CaptureWindowImage(picture);
        const YString name = ScreenshotName(window);
        const YString folder = YFile::JoinPath(folderBase, name);
        YFile::CreatePath(folder);
        const YString stem = YFile::JoinPath(folder, name);
        YString file;
        for (int32_t n = 0; n < 100; ++n)
        {
            file = stem;
            YString number;
            number.FromInteger(n, 10, 2, u'0');
            file.Append(number).Append(YString::FromLiteral(".png"));
            if (!YFile::Exists(file))
                break;
        }
        picture.SavePNG(file);
    }
    catch (const YException& error)
    {
        YMessageDialog::ShowError(&window, MakeSharedCaption(error.Message(), 8), YString());
    }
}

void OnCaptionTitleClick(YControl& window)
{
    YControl& root = *window.GetRoot();
    if (!root.HasFlag(YControlFlag::HasSystemWindow))
        return;
    const uint8_t keys = root.GetModifierKeys();
    if ((keys & YControlEvent::kControl) == 0 || (keys & YControlEvent::kShift) == 0)
        return;
    if ((keys & YControlEvent::kAlt) != 0)
        root.DumpControlStructure();
    else
        SaveWindowScreenshot(root);
}
