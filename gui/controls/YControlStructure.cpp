// The diagnostic document of a window's live control tree: every control with its name, the flags
// that differ from the usual, its geometry, layout ratios, client control, the controls of each
// layout and its children; written as text XML into the scratch folder.
#include "gui/controls/YControl.h"
#include "gui/controls/YWindowDumps.h"

#include "foundation/core/YException.h"
#include "gui/captions/YCaption.h"
#include "gui/dialogs/YMessageDialog.h"
#include "gui/layouts/YLayout.h"
#include "gui/windows/YWindows.h"
#include "runtime/files/YFile.h"
#include "runtime/xml/YXMLNode.h"

namespace
{

void SetText(YXMLNode& element, const char* key, const YString& text)
{
    element.SetAttribute(YXMLAttributeKey::FromLiteral(key), YVariant(text));
}

void SetBoolean(YXMLNode& element, const char* key, bool value)
{
    SetText(element, key, YString::FromLiteral(value ? "true" : "false"));
}

// Joins two integers into one attribute value: -5 and 20 become "-5,20".
void SetPair(YXMLNode& element, const char* key, int64_t a, int64_t b)
{
    YString text, second;
    text.FromInteger(a, 10, 0, u' ');
    second.FromInteger(b, 10, 0, u' ');
    text.Append(YString::FromLiteral(",")).Append(second);
    SetText(element, key, text);
}

} // namespace

// The name is joined as it comes, so a caller has to replace path separators first, as
// DumpControlStructure does.
YString GetScratchFilePath(const YString& name)
{
    return YFile::JoinPath(YFile::GetSystemPath(YFile::kPrivateTemp), name);
}

// Fills element for one control and calls itself with a new element for each child, so the XML
// nests as the controls do. A missing flag attribute stands for the usual value, while geometry
// and layout ratios are written unconditionally.
void YControl::WriteControlStructure(YControl& control, YXMLNode& element)
{
    SetText(element, "ID", control.GetName());
    YString count;
    count.FromInteger(control.CountDescendants(), 10, 0, u' ');
    SetText(element, "SUBCONTROLS", count);
    // Visible tells whether the control really appears, VisibleControl what its own setting is: a
    // visible control inside a hidden parent, or one of zero width, gets Visible="false" and no
    // VisibleControl.
    const bool shown = control.IsShownInTree() && control.GetEffectiveWidth() > 0 && control.GetEffectiveHeight() > 0;
    if (!shown)
        SetBoolean(element, "Visible", false);
    if (!control.IsVisible())
        SetBoolean(element, "VisibleControl", false);
    if (!control.IsEnabledInTree())
        SetBoolean(element, "Enabled", false);
    if (control.HasFlag(YControlFlag::Plastic))
        SetBoolean(element, "Plastic", true);
    if (control.HasFlag(YControlFlag::UseParentHelp))
        SetBoolean(element, "UseParentHelp", true);
    if (control.HasFlag(YControlFlag::HelpRoot))
        SetBoolean(element, "HelpRoot", true);
    // For this flag and the next one the usual state is on, so it is the cleared flag that gets
    // recorded.
    if (!control.HasFlag(YControlFlag::HelpEntry))
        SetBoolean(element, "ShowSubControlHelp", false);
    if (!control.HasFlag(YControlFlag::EnablingPasses))
        SetBoolean(element, "EnabledSubControls", false);
    if (control.IsCollapsed())
        SetBoolean(element, "Collapsed", true);
    // The axes are tested apart: a mode with the Y bit alone gives ResizableX="false" and no entry
    // for Y.
    const int32_t resize = control.GetResizeMode();
    if ((resize & kResizeX) == 0)
        SetBoolean(element, "ResizableX", false);
    if ((resize & kResizeY) == 0)
        SetBoolean(element, "ResizableY", false);
    SetPair(element, "Pos", control.GetX(), control.GetY());
    SetPair(element, "MinSize", control.GetMinimalWidth(), control.GetMinimalHeight());
    SetPair(element, "Size", control.GetEffectiveWidth(), control.GetEffectiveHeight());
    SetPair(element, "TotalPos", control.GetWindowX(), control.GetWindowY());
    SetPair(element, "LayoutRatio", control.GetLayoutRatioX(), control.GetLayoutRatioY());
    if (YControl* const client = control.GetClientControl())
        SetText(element, "ClientLayout", client->GetName());

    for (int32_t i = 0; i < control.GetLayoutCount(); ++i)
    {
        const YLayout& layout = *control.GetLayout(i);
        YString names;
        // The separator follows each name, the last one too, so a layout reads "ok, cancel, ".
        for (int32_t k = 0; k < layout.GetControlCount(); ++k)
            names.Append(layout.GetControl(k)->GetName()).Append(YString::FromLiteral(", "));
        // The constructor receives the parent element, and nothing here deletes the new node.
        auto* const item = new YXMLNode(&element, YString::FromLiteral("layout"));
        item->Value() = YVariant(names);
    }
    for (int32_t i = 0; i < control.GetChildCount(); ++i)
        WriteControlStructure(*control.GetChild(i), *new YXMLNode(&element, YString::FromLiteral("control")));
}

void YControl::DumpControlStructure()
{
    YWindows* const windows = YWindows::Get();
    if (windows != nullptr)
        windows->EnterCaptureMode();
    // A YException is caught before the capture mode is left, so a failed write is reported and
    // LeaveCaptureMode is still reached.
    try
    {
        // The name becomes a file name in the scratch folder: no separator may lead out of it.
        YString id = GetName();
        // A control named "a/b\c" is written to ControlStructure_a_b_c.xml.
        id.ReplaceChar(u'/', u'_');
        id.ReplaceChar(u'\\', u'_');
        YString name = YString::FromLiteral("ControlStructure_");
        name.Append(id).Append(YString::FromLiteral(".xml"));
        YXMLNode document;
        document.SetName(YString::FromLiteral("ControlStructure"));
        WriteControlStructure(*this, document);
        document.SaveXMLToFile(GetScratchFilePath(name), false);
    }
    catch (const YException& error)
    {
        YMessageDialog::ShowError(this, MakeSharedCaption(error.Message(), 8), YString());
    }
    if (windows != nullptr)
        windows->LeaveCaptureMode();
}
