#pragma once

#include "foundation/core/YColor.h"
#include "foundation/text/YString.h"
#include "graphics/raster/YPoint.h"
#include "graphics/raster/YRect.h"
#include "graphics/raster/YSize.h"
#include "runtime/events/YEventListener.h"

#include <atomic>
#include <cstdint>

class YAlphaMask;
class YBitmap;
class YControl;
class YControlListener;
class YCursorImage;
class YDrawer;
class YFont;
class YModule;
class YResourceLibrary;
class YStream;
class YStringArray;
class YXMLNode;
struct YControlEvent;
struct YStyleInfo;

/// The look of every control: colours, fonts, metrics, borders, caption bands, cursors, icons and
/// the painting of a control's background and frame. Controls ask their window's style
/// (`GetStyleForWindow`) rather than measure or paint alone. The operations keep one fixed order,
/// which every style shares; `YBaseStyle` answers the part that does not depend on how elements
/// are drawn, and a derived style paints them.
///
/// A control's paint state, passed to the colour operations, is a bit set: 1 enabled, 2 focused,
/// 4 highlighted (mouse over), 8 pressed. Control types are 0 "empty" to 24 "menubar"; caption
/// kinds 0 none, 1 small, 2 normal, 3 large. GUI thread.
class YStyle : public YEventListener
{
public:
    /// Paint state bits.
    static constexpr uint8_t kStateEnabled = 1, kStateFocused = 2, kStateHighlighted = 4, kStatePressed = 8;
    /// The number of control types.
    static constexpr int32_t kControlTypes = 25;

    YStyle() noexcept = default;
    ~YStyle() override;

    virtual void GetStyleInfo(YStyleInfo& out) = 0;
    /// Replaces the style resources by the resource library read from the stream.
    virtual void LoadResources(YStream& stream) = 0;
    /// The style instance that paints the window: this style itself here.
    virtual YStyle* GetStyleForWindow(const YControl* window);
    /// Takes the resource library (owned) and marks the resources as handed in.
    virtual void SetResources(YResourceLibrary* library) = 0;
    virtual void SaveResources(YStream& stream) = 0;
    /// The folder of the style files: the chosen folder, else the global data folder "YStyles".
    virtual void GetStyleFolder(YString& out);
    /// The names of the styles available; none here.
    virtual void GetAvailableStyles(YStringArray& out);
    virtual void LoadSettings(YXMLNode& settings);
    virtual void SaveSettings(YXMLNode& settings);
    /// Whether the settings node holds this style's settings; false here.
    virtual bool SettingsEqual(YXMLNode& settings);
    /// A copy of the style; throws "Service \"Clone style\" is not implemented." (category 1) here.
    virtual YStyle* Clone();
    /// Stores the owner (the GUI module).
    virtual void Initialize(YModule* owner);
    /// The style's configuration editor under parent; none here.
    virtual YControl* CreateConfigurationEditor(YControl* parent);
    virtual YAlphaMask& GetStdIconMask(int32_t index) = 0;
    virtual YBitmap& GetDialogBitmap(int32_t index) = 0;
    virtual YFont& GetFont(int32_t index, const YControl* control) = 0;
    virtual YCursorImage& GetStdCursor(int32_t index) = 0;
    virtual void GetColor(YColor& out, int32_t index, const YControl* control, uint8_t state) = 0;
    /// The colour laid over a whole window after painting it; 0 (none) here.
    virtual void GetOverlayColor(YColor& out, const YControl* window);
    /// The colour adjusted to the control and its state; a copy here.
    virtual void AdjustColorForControl(YColor& out, YColor& colour, const YControl* control, uint8_t state);
    virtual int32_t GetMetric(int32_t index) = 0;
    /// The text-shadow alpha of the control's type; 255 here.
    virtual uint8_t GetTextShadowAlpha(const YControl* control);
    virtual void ApplyCaptionBand(const YControl* control, YRect& rect) = 0;
    virtual int32_t AddBorder(const YControl* control, bool vertical, int32_t size) = 0;
    virtual int32_t SubtractBorder(const YControl* control, bool vertical, int32_t size) = 0;
    virtual void GetClientRect(const YControl* control, YRect& outer, YRect& inner) = 0;
    virtual bool IsInCaptionBand(const YControl* control, YPoint point) = 0;
    /// The smallest size of the control: what a frame with negative borders overhangs, which the
    /// control's measured size never goes below.
    virtual void GetBorderOverhang(YSize& out, const YControl* control) = 0;
    /// The default layout border of the control's type; (0, 0) here.
    virtual void GetDefaultLayoutBorder(YPoint& out, const YControl* control);
    virtual void GetCaptionSize(YSize& out, const YControl* control) = 0;
    virtual void CollapseControl(YControl* control) = 0;
    /// The control that shows a window's caption-bar entry (a tool-bar button description) in the
    /// window's frame, or null.
    virtual YControl* GetCaptionPanelSource(const YControlListener* entry) = 0;
    /// Lengths in GUI units to pixels; unchanged here.
    virtual int32_t ScaleX(int32_t value);
    virtual int32_t ScaleY(int32_t value);
    /// The scale factor; 1 here.
    virtual double GetScale();
    virtual void GetContentRect(YSize& out, const YControl* control, YSize inner, int32_t borderKind) = 0;
    /// Prepares a control before it is measured and before it is arranged, every time: a style
    /// builds a root's window frame (its caption panel and buttons) here; other controls may need
    /// nothing.
    virtual void CreateWindowFrame(YControl* control) = 0;
    virtual int32_t Reserved38() = 0;
    /// Sets the control's inverted-colours flag from the style's state record; nothing here.
    virtual void UpdateControlInversion(YControl* control);
    /// Paints the control's background and frame; true when its content is to be painted.
    virtual bool PaintControl(YControl* control, YDrawer& drawer, uint8_t state) = 0;
    virtual void RefreshControl(YControl* control) = 0;
    virtual void Reserved42();
    virtual double GetTrackerValueAt(const YControl* control, YPoint point) = 0;
    virtual void GetTrackerValueButtonRect(YRect& out, const YControl* control) = 0;
    virtual void GetVTrackerValueButtonRect(YRect& out, const YControl* control) = 0;
    /// The room a knob's or rotator's name and value texts need beside its dial; (0, 0) here. The
    /// control is brought up to date (`Actualise`) to measure its texts.
    virtual void GetKnobTextSize(YControl* control, int32_t& width, int32_t& height);
    /// Colours of value controls and bar meters; 0 here.
    virtual void GetValueColor(YColor& out, const YControl* control, uint8_t state);
    virtual void GetValueColor2(YColor& out, const YControl* control, uint8_t state);
    virtual void GetBarMeterColor(YColor& out, const YControl* control);
    /// Hands the scroll bar's arrow length to its arrow handling of the event; what that returns.
    virtual int32_t HandleScrollBarArrows(YControl* scrollBar, YControlEvent& event) = 0;
    /// The standard cursor index at a point of a scroll bar.
    virtual int32_t GetScrollBarCursor(const YControl* scrollBar, YPoint point) = 0;
    /// A check list item's icon for the check state (0 off, 1 and 3 on, 2 grayed).
    virtual void PaintCheckMark(YDrawer& drawer, const YControl* control, const YRect& rect, uint8_t checkState) = 0;
    /// A list or menu row; item flags 4 enabled, 8 selected; withSelector adds the selector.
    virtual void PaintListItem(YDrawer& drawer, YControl* control, const YRect& rect, uint8_t itemFlags,
                               bool withSelector) = 0;
    /// A tree row's expander in rect, its cross through (cross.x, cross.y).
    virtual void PaintTreeExpander(YDrawer& drawer, YControl* control, const YRect& rect, YPoint cross,
                                   bool open) = 0;
    /// A tree line from a to b.
    virtual void PaintTreeLine(YDrawer& drawer, YControl* control, YPoint a, YPoint b) = 0;
    virtual void PaintTab(YDrawer& drawer, YControl* control, const YRect& rect, bool selected) = 0;
    virtual void PaintMenuBarItem(YDrawer& drawer, YControl* control, const YRect& rect, bool selected,
                                  bool enabled) = 0;
    /// A splitter bar; orientation 2 vertical, else horizontal; pressed as if the mouse held it.
    virtual bool PaintSplitter(YDrawer& drawer, YControl* control, const YRect& rect, int32_t orientation,
                               bool pressed) = 0;
    /// Offered every input event before a control routes it; non-zero when the style used it
    /// (the event then goes no further). 0 here.
    virtual int32_t FilterEvent(YControl* control, YControlEvent& event);

    /// The GUI module given to `Initialize` or bound by `SetOwner`; null before.
    YModule* GetOwner() const noexcept { return m_owner; }
    /// Binds the style to its module before it is loaded (its styles folder follows the module).
    void SetOwner(YModule* owner) noexcept { m_owner = owner; }
    /// The explicitly chosen folder of style files; empty by default.
    const YString& GetStyleFolderSetting() const noexcept { return m_styleFolder; }
    void SetStyleFolderSetting(const YString& folder) { m_styleFolder = folder; }

    /// The modules (and clones) using the style while `YWindows` lists it; changed atomically.
    std::atomic<int32_t> userCount{0};

protected:
    YModule* m_owner = nullptr;
    YString m_styleFolder;
};
