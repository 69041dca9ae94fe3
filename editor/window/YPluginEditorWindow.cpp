/*
 * Runs the plug-in editor's window: it holds the controls built from the description, lays them
 * over a scaled design image and carries out the command buttons. Arrange derives m_displayScale
 * and m_content from the window and the design size; Paint, GetResizeBorder and the placed
 * controls depend on these. When the screen is too small, FitIntoWorkArea notes the size asked for
 * and the size given, which lets Arrange and GetRescaledSize tell a forced size from the user's
 * own. A click passes through OnCommandClick to RunCommand, which tries the preset commands first.
 * A layout switch is posted through m_switchEvent, because SwitchGUI destroys the window's
 * controls, the clicked button among them.
 */
#include "editor/window/YPluginEditorWindow.h"

#include "analyzers/YAnalyzerSection.h"
#include "analyzers/spectrum/YMBAnalyzer.h"
#include "analyzers/tuner/YTuner.h"
#include "editor/analyzers/YAnalyzerGraphView.h"
#include "editor/description/YEditorGuiBuilder.h"
#include "editor/presets/YColorEditorPresets.h"
#include "editor/presets/YPresetsControl.h"
#include "foundation/core/YException.h"
#include "gui/captions/YCaption.h"
#include "gui/controls/YControlEvent.h"
#include "gui/dialogs/YMessageDialog.h"
#include "plugin/presets/YPluginPresets.h"
#include "foundation/core/YScopedLock.h"
#include "graphics/drawer/YBlendMode.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/image/YNamedImage.h"
#include "graphics/raster/YBitmap.h"
#include "gui/controls/YControlEvent.h"
#include "gui/standard/YValueControl.h"
#include "gui/styles/YStyle.h"
#include "gui/windows/YWindowSystem.h"
#include "gui/windows/YWindows.h"
#include "gui/windows/YWindowsModule.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YAudioPluginInterface.h"
#include "plugin/config/YConfigurationFiles.h"
#include "plugin/product/YPluginDescription.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

constexpr int32_t kAlphaBlend = static_cast<int32_t>(YBlendMode::AlphaBlend);
constexpr int32_t kCopy = static_cast<int32_t>(YBlendMode::Copy);

/// The integer nearest to x, ties to even.
int32_t Nearest(double x)
{
    return static_cast<int32_t>(std::nearbyint(x));
}

/// Places a child at a position and a size of its own, outside every layout: the position is in
/// the window's own pixels, not moved by the inset of the window frame's layout area.
void PlaceChild(YControl& child, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // Automatic sizing is turned off before the size is set, since the size comes from the
    // placement. The same size is also made the minimum, so that the child is not held at an
    // older, larger one.
    child.SetFlag(YControlFlag::AutoSize, false);
    child.SetFlag(YControlFlag::OverlayControl, true);
    child.SetPosition(x, y);
    child.SetMinimalSize(width, height);
    child.StoreSize(width, height);
}

} // namespace

// Stores what it is given and connects the events; the controls come later, from
// BuildFromDescription. The description may be null, which the methods that need it test for.
YPluginEditorWindow::YPluginEditorWindow(YControl* host, YAudioPlugin& plugin, YPluginDescription* description,
                                         YObjectDictionary<YNamedImage>* images)
    : YControl(host, plugin.GetName()), m_plugin(plugin), m_description(description), m_images(images),
      m_macros(plugin)
{
    GetEvent(kRightClick).AddListener(this, &YPluginEditorWindow::OnRightClick);
    m_switchEvent.AddListener(this, &YPluginEditorWindow::OnSwitchEvent);
    // The colour editors of the style windows get the editor's preset bar.
    InstallColorEditorPresets();
}

YPluginEditorWindow::~YPluginEditorWindow()
{
    ClearContents();
}

// Empties the window for its destruction or for another layout. The placements hold plain pointers
// to the child controls, so they are dropped before DestroyChildren deletes those controls.
void YPluginEditorWindow::ClearContents()
{
    m_macros.Clear();
    m_placements.Clear();
    DestroyChildren(0);
    m_analyzerViews.clear();
    if (YAnalyzerSection* const section = m_plugin.m_analyzerSection)
    {
        // The audio thread feeds the slots under these locks.
        const YScopedLock events(m_plugin.GetEventLock());
        // The event lock is taken first and the section's lock inside it; code that needs both
        // must keep this order, or two threads could wait for each other.
        const YScopedLock lock(section->GetLock());
        // The section is made inactive and both kinds of slot are emptied under the same locks, so
        // no holder of them sees a half-cleared section.
        section->SetActive(false);
        for (int32_t slot = 0; slot < YAnalyzerSection::kSlotCount; ++slot)
        {
            section->SetAnalyzer(slot, nullptr);
            section->SetTuner(slot, nullptr);
        }
    }
}

void YPluginEditorWindow::OnNotify()
{
    m_macros.RefreshAll();
    UpdateLayout();
    Repaint();
}

void YPluginEditorWindow::UpdateEditorControls()
{
    m_macros.UpdateAll();
    Repaint();
}

void YPluginEditorWindow::AddAnalyzerView(std::unique_ptr<YAnalyzerGraphView> view)
{
    m_analyzerViews.push_back(std::move(view));
}

// Keeps the description's wishes about fitting; of these, Arrange uses the centring when the
// window is wider than the design.
void YPluginEditorWindow::SetFitAttributes(int32_t height, bool allowEnlarging, bool allowCentering) noexcept
{
    m_fitHeight = height;
    m_allowEnlarging = allowEnlarging;
    m_allowCentering = allowCentering;
}

// These factors size an editor that cannot be resized: Arrange multiplies the design size by them.
void YPluginEditorWindow::SetScale(double x, double y) noexcept
{
    m_scaleX = x;
    m_scaleY = y;
}

void YPluginEditorWindow::AddPlacement(const YControlPlacement& placement)
{
    m_placements.Add(placement);
}

// The last background variant stands for the design, and the placements are given in its pixels.
// Without a background the size is 0 x 0, which the sizing methods take as having no aspect to
// keep.
YSize YPluginEditorWindow::GetDesignSize() const
{
    const int32_t n = m_background.Count();
    return n > 0 ? YSize{m_background[n - 1]->GetWidth(), m_background[n - 1]->GetHeight()} : YSize{0, 0};
}

void YPluginEditorWindow::BuildFromDescription()
{
    YEditorGuiBuilder::Build(*this);
}

// Replaces the whole content by the layout of the description's m_guiIndex. The old controls and
// then their layouts go before the new ones are built, and the final UpdateLayout places the new
// controls at the window's present size.
void YPluginEditorWindow::SwitchGUI()
{
    if (m_description == nullptr)
        return;
    YConfigurationFiles::SwitchLayout(m_plugin, m_description->m_guiIndex);
    ClearContents();
    DeleteLayouts();
    BuildFromDescription();
    UpdateLayout();
}

void YPluginEditorWindow::OnRightClick(YControlEventArgs&)
{
    ShowSettingsMenu();
}

int32_t YPluginEditorWindow::PreviewEvent(YControl* hit, YControlEvent& event)
{
    // A right press on a control of a host parameter: the host's menu for it, where it has one.
    YAudioPluginInterface* const host = m_plugin.GetInterface();
    auto* const control = dynamic_cast<YValueControl*>(hit);
    if (event.kind == YControlEvent::kRightDown && host != nullptr && control != nullptr)
    {
        // A negative index means the control's value is no host parameter; the press then goes the
        // ordinary way.
        const int32_t index = m_plugin.GetParameterIndexOfValue(control->GetValue());
        if (index >= 0)
        {
            YTouchEvent touch;
            touch.x = event.x;
            touch.y = event.y;
            touch.modifiers = event.modifiers;
            host->TouchAutomation(index, touch);
            // The host reports through touch.kind whether it dealt with the press. Returning 1
            // ends the handling here; otherwise the base class gets the event as for any other
            // control.
            if (touch.kind == YTouchEvent::kConsumed)
                return 1;
        }
    }
    return YControl::PreviewEvent(hit, event);
}

void YPluginEditorWindow::OnSizeChanged()
{
    const YSize size{GetWidth(), GetHeight()};
    if (size.width == m_reportedSize.width && size.height == m_reportedSize.height)
        return;
    // The size is stored before the host is told. If the host answers by setting the same size
    // from within the call, the test above ends that second round.
    m_reportedSize = size;
    if (YAudioPluginInterface* const host = m_plugin.GetInterface())
        host->ChangeEditorSize(size.width, size.height);
}

void YPluginEditorWindow::OnSwitchRequest(YControlEventArgs& args)
{
    m_switchEvent.PostEvent(args);
}

void YPluginEditorWindow::OnMenuRequest(YControlEventArgs&)
{
    ShowSettingsMenu();
}

// Runs the command named by the clicked control. The modifier keys are kept in a member while it
// runs, because RunPresetCommand reads them there; they come from the click's event, or from the
// keyboard's present state when there is no event.
void YPluginEditorWindow::OnCommandClick(YControlEventArgs& args)
{
    if (args.control == nullptr)
        return;
    m_commandModifiers = args.event != nullptr ? args.event->modifiers : GetModifierKeys();
    RunCommand(args.control->GetName(), *args.control);
    m_commandModifiers = 0;
}

void YPluginEditorWindow::SetCommandPresetId(YControl& button, const YString& id)
{
    m_commandPresetIds.emplace_back(&button, id);
}

// Returns false for a command that is not about presets, or when there is no description, so that
// RunCommand goes on looking. True means the command was taken, even if it failed and showed an
// error.
bool YPluginEditorWindow::RunPresetCommand(const YString& command, YControl& button)
{
    const auto is = [&](const char* name) { return YXMLNode::NameEquals(command, YString(name)); };
    if (m_description == nullptr || !(is("a") || is("b") || is("copyab") || is("presetprev") || is("presetnext") || is("random")))
        return false;
    const bool ctrl = (m_commandModifiers & YControlEvent::kControl) != 0;
    const bool alt = (m_commandModifiers & YControlEvent::kAlt) != 0;
    YPluginPresets presets(m_plugin, *m_description);
    try
    {
        // Both "a" and "b" switch to the other slot, whichever was clicked. For "copyab", Ctrl
        // saves the settings to a file and Alt loads them; with both held, Ctrl wins. The modified
        // forms must be tested before the plain copy.
        if (is("a") || is("b"))
            presets.SwitchComparisonSlot();
        else if (is("copyab") && (ctrl || alt))
            RunSettingsFileCommand(ctrl);
        else if (is("copyab"))
            presets.CopyComparisonSlot();
        else if (is("random"))
            presets.RandomizeMacros(YString(), ctrl);
        else
        {
            // The id stays empty for a button that was given none. The loop does not stop at a
            // match, so the last id set for a button counts.
            YString id;
            for (const auto& [control, presetId] : m_commandPresetIds)
                if (control == &button)
                    id = presetId;
            presets.StepPreset(is("presetprev") ? -1 : 1, id);
        }
    }
    catch (const YException& e)
    {
        YMessageDialog::ShowError(this, MakeSharedCaption(e.Message(), 24), YString());
    }
    // Done after a failure too, since a command may have changed something before it threw.
    RepaintPresetControls();
    return true;
}

void YPluginEditorWindow::RepaintPresetControls()
{
    // Only direct children are looked at; a presets control nested deeper is not reached.
    for (int32_t i = 0; i < GetChildCount(); ++i)
        if (YControl* child = GetChild(i); dynamic_cast<YPresetsControl*>(child) != nullptr)
            child->Invalidate();
}

// Commands are told apart by the button's name. A name that matches none of them does nothing.
void YPluginEditorWindow::RunCommand(const YString& command, YControl& button)
{
    const auto is = [&](const char* name) { return YXMLNode::NameEquals(command, YString(name)); };
    if (RunPresetCommand(command, button))
        return;
    if (is("undo"))
        m_plugin.Undo();
    else if (is("redo"))
        m_plugin.Redo();
    else if (is("panic"))
        m_plugin.Panic();
    else if (is("bypass"))
    {
        // The button wrote the bypass byte itself: handed back to the parameter as a change, so
        // that processing, the host and the controls hear of it.
        const bool on = m_plugin.m_bypass.IsOn();
        // The old state is put back first. A click that turned bypass on gives on = true, the
        // value returns to 0, and SetBypass(true) then meets a real difference.
        m_plugin.m_bypass.Reference().Set(on ? 0 : 1);
        m_plugin.SetBypass(on);
        if (YAudioPluginInterface* const host = m_plugin.GetInterface())
            host->SendBypassAutomation(on);
    }
    else if (is("oversampling"))
    {
        if (m_description != nullptr)
        {
            // The index is an exponent: 3 gives a factor of 8. The clamp keeps the shift valid and
            // the factor between 1 and 1024.
            m_plugin.SetOversamplingFactor(1 << std::clamp(m_description->m_oversamplingIndex, 0, 10));
            m_plugin.UpdateLatency();
        }
    }
    else if (is("gui"))
    {
        YControlEventArgs args;
        args.control = &button;
        m_switchEvent.PostEvent(args);
    }
    else if (is("menu"))
        ShowSettingsMenu();
    else if (is("www"))
        OpenWebPage();
    else if (is("help"))
        OpenHelpPage();
    else if (is("email"))
        SendSupportMail();
    else if (is("manual"))
        RunManualCommand();
}

void YPluginEditorWindow::OnSwitchEvent(YControlEventArgs&)
{
    SwitchGUI();
}

// --- Sizing and placement -----------------------------------------------------------------------

void YPluginEditorWindow::Arrange()
{
    int32_t w = GetEffectiveWidth(), h = GetEffectiveHeight();
    const double s = GetStyleScale();
    // A size other than the one the screen forced is taken as the user's and stored without the
    // style's scale: 1200 pixels at a scale of 1.5 are stored as 800. While the window has the
    // forced size the stored one is left alone, so a small screen does not overwrite the user's
    // choice.
    if (YSize{w, h} != m_screenSize)
    {
        m_plugin.m_editorWidth = Nearest(w / s);
        m_plugin.m_editorHeight = Nearest(h / s);
        m_screenSize = {};
    }
    const YSize design = GetDesignSize();
    if ((m_plugin.m_config.flags5 & YPluginConfiguration::kResizableEditor) == 0)
    {
        // An editor that cannot be resized takes its size from the design. SetFixedSize is called
        // only when the size or the resize flags differ, so an arrangement that is already right
        // does not ask for the size again.
        const int32_t fw = Nearest(design.width * m_scaleX), fh = Nearest(design.height * m_scaleY);
        if (fw != GetWidth() || fh != GetHeight() || HasFlag(YControlFlag::ResizableX) ||
            HasFlag(YControlFlag::ResizableY))
            SetFixedSize(fw, fh);
        w = fw;
        h = fh;
    }
    YControl::Arrange();
    // The edges are inclusive, hence the -1. This first guess covers the whole window at the
    // width's scale.
    m_content = {0, 0, w - 1, h - 1};
    m_displayScale = design.width > 0 ? double(w) / design.width : 1.0;
    // A window wider than the design's aspect shows the whole editor at the height's scale (at
    // the left, or centred where the description allows it); a taller one fills its height
    // below the design image by the bottom rows or colour.
    if (design.width > 0 && design.height > 0 && int64_t{w} * design.height > int64_t{h} * design.width)
    {
        // With a design of 1000 x 500 in a window of 1200 x 500 the scale is 1. The content is
        // then 1000 wide and starts at 0, or at 100 when centred, covering 100 to 1099. The
        // products above are 64-bit so that large sizes cannot overflow.
        m_displayScale = double(h) / design.height;
        const int32_t contentWidth = std::min(w, Nearest(design.width * m_displayScale));
        const int32_t left = m_allowCentering ? (w - contentWidth) / 2 : 0;
        m_content = {left, 0, left + contentWidth - 1, h - 1};
    }
    const double m = m_displayScale;
    for (const YControlPlacement& p : m_placements)
    {
        // Placement rectangles include their right and bottom edges, so the size adds 1: an extent
        // of 10 to 109 at a scale of 1.5 starts at 15 and is 150 wide. The content's corner is
        // added after scaling, as it is already in window pixels.
        PlaceChild(*p.control, m_content.left + Nearest(p.rect.left * m), m_content.top + Nearest(p.rect.top * m),
                   Nearest((p.rect.right - p.rect.left + 1) * m), Nearest((p.rect.bottom - p.rect.top + 1) * m));
        if (p.setScale != nullptr)
            p.setScale(*p.control, m);
    }
}

// Gives a size of the design's aspect by keeping one proposed side: the height for a design taller
// than wide, otherwise the width. A proposed 800 x 600 for a 1000 x 500 design becomes 800 x 400.
// The derived side is rounded down and may exceed the proposed one, which FitAspect corrects.
YSize YPluginEditorWindow::ConstrainSize(YSize proposed, YSize design) noexcept
{
    if (design.width <= 0 || design.height <= 0)
        return proposed;
    if (design.width < design.height)
        return {static_cast<int32_t>(int64_t{design.width} * proposed.height / design.height), proposed.height};
    return {proposed.width, static_cast<int32_t>(int64_t{proposed.width} * design.height / design.width)};
}

// Shrinks the size to the design's aspect without exceeding either side. For a 1000 x 500 design
// in 800 x 300, the rule first gives 800 x 400; that is too high, so the height is kept and the
// result is 600 x 300. Without a design neither branch is taken, which also avoids dividing by
// zero.
void YPluginEditorWindow::FitAspect(int32_t& width, int32_t& height) const noexcept
{
    const YSize design = GetDesignSize();
    YSize size = ConstrainSize({width, height}, design);
    // The side the rule derives overran the size: derive the other one from it instead.
    if (size.height > height)
        size = {static_cast<int32_t>(int64_t{design.width} * height / design.height), height};
    else if (size.width > width)
        size = {width, static_cast<int32_t>(int64_t{design.height} * width / design.width)};
    width = size.width;
    height = size.height;
}

YSize YPluginEditorWindow::FitIntoWorkArea(YSize asked, YSize area)
{
    // A size that fits is returned as it is, and the noted sizes are not touched.
    if (asked.width <= area.width && asked.height <= area.height)
        return asked;
    // Example with a 2:1 design: 1600 x 800 asked in an area of 1200 x 700 is cut to 1200 x 700
    // and then fitted to 1200 x 600. The window gets 1200 x 600, while m_askedSize keeps 1600 x
    // 800.
    YSize held{std::min(asked.width, area.width), std::min(asked.height, area.height)};
    FitAspect(held.width, held.height);
    // Asked again for a size it holds for another, the window still stands for the first.
    if (asked != m_screenSize)
        m_askedSize = asked;
    m_screenSize = held;
    return held;
}

void YPluginEditorWindow::FitIntoWorkArea(int32_t& width, int32_t& height) noexcept
{
    const YScreenRect area = GetWorkArea();
    const YSize held = FitIntoWorkArea(YSize{width, height}, YSize{area.Width(), area.Height()});
    width = held.width;
    height = held.height;
}

// Tells the size the window will have when it opens, for the scale of the screen it opens on. With
// a native window already there, or without a window system, that is the present size.
void YPluginEditorWindow::GetOpeningSize(int32_t& width, int32_t& height)
{
    width = GetWidth();
    height = GetHeight();
    YWindowSystem* const system = YWindows::Get() != nullptr ? YWindows::Get()->GetWindowSystem() : nullptr;
    if (HasNativeWindow() || system == nullptr)
        return;
    const double now = system->GetWindowScale(this);
    const double opening = system->GetOpeningScale();
    // A scale of zero or less gives no usable ratio, so the present size stands.
    if (now <= 0.0 || opening <= 0.0)
        return;
    const YSize size = GetRescaledSize(opening / now);
    width = std::max(size.width, GetMinimalWidth());
    // The call names the base class on purpose: the version in this class would write m_screenSize
    // and m_askedSize, and a mere question must not change them.
    height = std::max(size.height, GetMinimalHeight());
    // Held as opening holds it, but not yet the window's.
    YPluginEditor::FitIntoWorkArea(width, height);
}

// A window held small by the screen is rescaled from the size asked for, so that the reduction is
// not carried along: asked 1600 x 800, held at 1200 x 600, a factor of 0.5 gives 800 x 400 and not
// 600 x 300. An empty m_screenSize means no size is being held.
YSize YPluginEditorWindow::GetRescaledSize(double factor)
{
    const YSize current{GetWidth(), GetHeight()};
    const YSize from = current == m_screenSize && current != YSize{} ? m_askedSize : current;
    return {static_cast<int32_t>(std::lround(from.width * factor)), static_cast<int32_t>(std::lround(from.height * factor))};
}

void YPluginEditorWindow::AdjustWindowRect(YRect& rect)
{
    const YSize size = ConstrainSize({rect.right - rect.left + 1, rect.bottom - rect.top + 1}, GetDesignSize());
    // The edges the user drags move; the others stay where they are.
    const int32_t edges = GetFrameDragEdges();
    // Bit 1 stands for the left edge being dragged and bit 4 for the top one. With the left edge
    // dragged, a right edge of 999 and a width of 800, left becomes 200; the edges are inclusive.
    if (edges & 1)
        rect.left = rect.right - size.width + 1;
    else
        rect.right = rect.left + size.width - 1;
    if (edges & 4)
        rect.top = rect.bottom - size.height + 1;
    else
        rect.bottom = rect.top + size.height - 1;
}

int32_t YPluginEditorWindow::GetResizeBorder()
{
    return Nearest(GetResizeBorderSize() * m_displayScale);
}

// --- Painting -----------------------------------------------------------------------------------

void YPluginEditorWindow::Paint(YDrawer& drawer)
{
    const int32_t W = GetEffectiveWidth(), H = GetEffectiveHeight();
    YRect all{0, 0, W - 1, H - 1};
    if (m_background.Count() == 0)
    {
        drawer.FillRectangle(all, YColor(0xFF000000u), kAlphaBlend);
        return;
    }
    const YRect c = m_content;
    // The variant is chosen for the content's width, not the window's, as the two differ when the
    // editor is narrower than its window.
    YBitmap* const variant = m_background.GetForSize(c.right - c.left + 1, true);
    if (variant == nullptr || variant->GetWidth() <= 0 || variant->GetHeight() <= 0)
        return;
    const int32_t vw = variant->GetWidth(), vh = variant->GetHeight();
    // Where the design image does not reach: the bottom colour, or without one the colour of the
    // design image's bottom left corner, opaque, so that no pixel of the window is left unpainted.
    const YColor* const pixels = variant->GetPixels();
    // The index (vh - 1) * vw is the first pixel of the last row. The bottom colour counts as set
    // when its alpha is not 0; black is left when the pixels cannot be read.
    const YColor fill = m_bottomColor.Alpha() != 0 ? m_bottomColor
                        : pixels != nullptr      ? YColor(pixels[(vh - 1) * vw].Value() | 0xFF000000u)
                                                 : YColor(0xFF000000u);
    // The content leaves part of the window free, so the whole area is filled first and the image
    // is then stretched over its own rectangle.
    if (c.left > 0 || c.right < W - 1 || c.bottom < H - 1)
    {
        drawer.FillRectangle(all, fill, kAlphaBlend);
        drawer.StretchBlt(c, *variant, YRect{0, 0, vw - 1, vh - 1}, 255, kCopy);
        return;
    }
    const int32_t designHeight = GetDesignSize().height;
    // The bottom rows are given in design pixels and converted to the variant's: 50 rows of a
    // design 1000 high are 25 in a variant 500 high. At least one row remains, so that a small
    // variant does not lose the stretching.
    const int32_t rows = m_bottomStretch == 0 || designHeight <= 0
                             ? 0
                             : std::max(1, static_cast<int32_t>(int64_t{vh} * m_bottomStretch / designHeight));
    drawer.PaintBitmapFitWidth(c, *variant, rows, fill, 255, kCopy);
}

// --- What the plug-in core calls ------------------------------------------------------------------

double YPluginEditorWindow::GetStyleScale() const noexcept
{
    auto* self = const_cast<YPluginEditorWindow*>(this);
    YStyle* const style = self->GetStyle();
    if (style == nullptr)
        return 1.0;
    // Arrange divides by this scale, so a missing style or a scale that is not positive gives 1.
    const double scale = style->GetStyleForWindow(self)->GetScale();
    return scale > 0.0 ? scale : 1.0;
}

YScreenRect YPluginEditorWindow::GetWorkArea() const noexcept
{
    // Before its native window exists the window will show on the primary monitor.
    YRect area{0, 0, std::numeric_limits<int32_t>::max() - 1, std::numeric_limits<int32_t>::max() - 1};
    // A window that has its own window system asks for the area of the monitor it is on. If no
    // system is found at all, the huge rectangle stays and no size is restricted; its edges end
    // one below the maximum so that an inclusive width still fits in 32 bits.
    if (YWindowSystem* const ws = GetWindowSystem())
        ws->GetWorkAreaOfWindow(area, this);
    else if (YWindowSystem* const system = YWindows::Get() != nullptr ? YWindows::Get()->GetWindowSystem() : nullptr)
        system->GetWorkArea(area, nullptr);
    return {area.left, area.top, area.right, area.bottom};
}

void YPluginEditorWindow::InitializeEditor(bool fitToScreen)
{
    SetFlag(YControlFlag::MoveToScreenCenter, false);
    SetFlag(YControlFlag::AutoSaveState, false);
    SetFlag(YControlFlag::CloseOnEscape, false);
    SetFrameFlags(0);
    SetFocus();
    YWindowsModule* const module = GetModule();
    // The fit to the screen needs both the caller's wish and a module that keeps settings per
    // product. It comes before UpdateLayout, so the controls are placed for the resulting size.
    if (fitToScreen && module != nullptr && module->perProductSettings)
        module->EnsureWindowFitsTheScreen(*this, true, YSize{0, 50});
    BuildTabRing();
    UpdateLayout();
}

void YPluginEditorWindow::CreateNativeWindow(int32_t flags)
{
    // The first argument follows the lowest bit and the second is true only for no flags at all: 0
    // gives false and true, 1 gives true and false, 2 gives false for both.
    CreateOwnWindow((flags & 1) != 0, flags == 0);
}

void YPluginEditorWindow::CloseNativeWindow()
{
    // BeforeCloseWindow runs while the native window is still attached; the parent is released
    // next and the system window is detached last.
    BeforeCloseWindow();
    SetParentWindow(nullptr);
    DetachSystemWindow();
}
