#pragma once

#include "foundation/containers/YPointerArray.h"
#include "foundation/core/YColor.h"
#include "foundation/text/YString.h"
#include "graphics/raster/YPoint.h"
#include "graphics/raster/YRect.h"
#include "graphics/raster/YSize.h"
#include "platform/gdi/YGdi.h"
#include "gui/captions/YCaption.h"
#include "gui/controls/YAtomicRect.h"
#include "gui/controls/YAttachmentTable.h"
#include "gui/controls/YControlEventArgs.h"
#include "gui/controls/YControlFlag.h"
#include "gui/controls/YHelpRecord.h"
#include "parameters/values/YBoundControl.h"
#include "presets/YPresetable.h"
#include "runtime/events/YEvent.h"
#include "runtime/events/YEventListener.h"
#include "runtime/events/YFilteredEvent.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>

class YBitmap;
class YButton;
class YHelpManual;
class YKnob;
class YControlDrawer;
class YLabel;
class YDrawer;
class YFont;
class YControlListener;
class YLayout;
class YPaintTarget;
class YStringArray;
class YStyle;
class YValue;
class YWindowSystem;
class YWindowsModule;
class YXMLNode;
struct YControlEvent;

/// Node of the control tree and base of every window and control. A control knows its parent, its
/// root (the top of its tree, which owns the system window), its children in creation order (the
/// order of painting, hit testing and the tab ring), its layouts, its caption, its position and
/// sizes, its one-bit flags (`YControlFlag`) and its thirteen events. A control created with the
/// module's window host as parent (or with none) is the root of a top-level window.
///
/// All tree operations run on the GUI thread. The fields that invalidation reads (flags, sizes, the
/// window position, the visible rectangle, the parent and root links, the collapse state) are
/// atomic, because a control may be invalidated from any thread; the dirty-rectangle bookkeeping
/// is guarded by the global paint lock (`YPaintTarget::GetPaintLock`).
class YControl : public YBoundControl, public YPresetable, public YEventListener
{
public:
    /// Control types that the tree reads itself (the style knows the others).
    static constexpr int32_t kTypeEmpty = 0;
    static constexpr int32_t kTypeNoBackground = 1;
    static constexpr int32_t kTypeControl = 4;
    /// Bits of the paint state byte (`GetState`): enabled in the tree, focused, hot, pressed.
    static constexpr uint8_t kVisualEnabled = 1, kVisualFocused = 2, kVisualHot = 4, kVisualPressed = 8;
    /// The checked bit of the control's own state byte (a bound switch); kept apart from the paint
    /// state, whose bit 0x2 means focused.
    static constexpr uint8_t kChecked = 0x2;
    /// The largest magnitude of a number a GUI description gives for a position, size, border,
    /// share or spacing, in design units (16 times a 4K screen). A description comes from a
    /// file; its readers hold numbers to this so that the layouts' sums stay in the 32-bit range.
    static constexpr int32_t kDesignLimit = 1 << 16;
    /// Bits of `GetResizeMode`.
    static constexpr int32_t kResizeX = 1;
    static constexpr int32_t kResizeY = 2;

    /// Index of each event in `GetEvent` (storage order); the last, the shortcut event, is
    /// `GetShortcutEvent`.
    enum EventIndex : int32_t
    {
        kLeftClick,
        kRightClick,
        kMiddleClick,
        kLeftPress,
        kLeftDoubleClick,
        kRightDoubleClick,
        kMiddleDoubleClick,
        kCollapse,
        /// The change event: run at once when the user changed what the control edits
        /// (`YValueControl::ExecuteOnChange`) or posted by a click.
        kChange,
        kClose,
        kDestroyed,
        kInputHook,
        kShortcut,
        kEventCount
    };

    /// A control with every member at its default, no parent, its own root.
    YControl();
    /// A control under parent: a root when parent is null or the module's window host, otherwise
    /// appended to parent's children. The module pointer and the colorize colour come from parent.
    YControl(YControl* parent, const YString& id);
    /// Fires the destroyed event (the window marked not shown meanwhile, so that nothing lays out
    /// or paints a half-destroyed tree), takes the control out of the repaint queue and the
    /// windows' links, tells every child that its parent is going (`OnParentDestroying`), leaves
    /// the focus (only when the focused control is this one or inside it), the tab ring and the
    /// default buttons, hides the windows it owns, deletes the children first child first, leaves
    /// the parent.
    ~YControl() override;

    YControl(const YControl&) = delete;
    YControl& operator=(const YControl&) = delete;

    // The preset interface's operations: a control's state is stored and loaded like a preset.
    int32_t GetPresetKind() const override { return 0; }
    YString GetPresetCaption() const override { return m_caption; }
    /// A picture of a preset's content for preset lists, added to caption (detached first); false,
    /// and nothing changed, for controls whose presets are listed by name only (the base).
    virtual bool GetPresetContentCaption(YXMLNode& /*element*/, YSharedCaption& /*caption*/) { return false; }
    /// Saves the control's state as a preset: the preset's "name" and "info", then the state of
    /// the control and its named children (their collapse states and tool-bar switches, what each
    /// class stores) into the sub-element "state"; false when the base preset save declined.
    bool SavePreset(YXMLNode& element, const YString& name, const YString& info) override;
    /// Loads a preset's "state" (an empty one when missing) into the control and its named
    /// children without moving or resizing the window and keeping every collapse state, then
    /// refreshes the control and lays it out again; true.
    bool LoadPreset(YXMLNode& element) override;
    void OnPresetChanged() override {}

    // The control's virtual operations, in slot order.
    /// Reads the attributes every control of a GUI description understands, in their fixed order
    /// ("id", "visible", "controltype" ... "savesubcontrolstate"; absent ones leave the current
    /// setting, unknown names give the list's fallback, unreadable numbers 0), then creates the
    /// element's child elements under this control by their tags (unknown tags skipped with
    /// their subtrees). A class that reads more calls this first. Throws what a child's factory
    /// throws. GUI thread.
    virtual void ReadAttributes(YXMLNode& node);
    /// Called on every child by the parent's destructor before the children are deleted.
    virtual void OnParentDestroying() {}
    /// Drops style resources of the subtree.
    virtual void RefreshStyle();
    /// Computes the effective border.
    virtual void UpdateBorder();
    /// Adjusts the computed minimal size; nothing in the base.
    virtual void AdjustMinimalSize(int32_t& width, int32_t& height);
    /// The control's own minimal size; 0 by 0 in the base.
    virtual void GetMinimalSize(int32_t& width, int32_t& height);
    /// Axes in which the window may grow (`kResizeX`, `kResizeY`).
    virtual int32_t GetResizeMode();
    /// Plastic sizing: the client extent along the other axis for a client extent along axis (0 x,
    /// 1 y); the base throws "Service \"compute plastic control size\" is not implemented."
    virtual int32_t ComputePlasticSize(int32_t axis, int32_t extent);
    /// Arranges the control inside its parent: its rectangles and window position
    /// (`ComputeRectangles`, which lets the layouts place the children) and its visible rectangle,
    /// clipped by the parent's areas.
    virtual void Arrange();
    /// Called after the size changed; nothing in the base.
    virtual void OnSizeChanged() {}
    /// The state byte for painting: enabled in the tree, focused (its window's focused control),
    /// hot (hover feedback and the mouse inside), pressed (press feedback and the left button
    /// down on it). The checked bit is not part of it.
    virtual uint8_t GetState();
    /// Paints the control's standard look through the style; true when `Paint` follows. The
    /// drawer is the control's `YControlDrawer` (control coordinates).
    virtual bool PaintBackground(YDrawer& drawer);
    /// Paints the control's content; nothing in the base. The drawer is the control's
    /// `YControlDrawer` (control coordinates).
    virtual void Paint(YDrawer& drawer);
    /// Marks the visible rectangle dirty.
    virtual void Invalidate();
    /// Brings the control up to date; the base invalidates it.
    virtual void Actualise();
    /// Fills the help record: the base puts the control's help text into its info; control
    /// kinds add their name, description and usage items (`AppendHelpEntry`).
    virtual void GetHelpInfo(YHelpRecord& help);
    /// The help record as one text (`YHelpRecord::ToText`).
    YString GetHelpInfoText();
    /// Gives help the control kind's entry: its name (none for null), its description (none for
    /// null) and its usage lines, the null lines skipped.
    static void AppendHelpEntry(YHelpRecord& help, const char* name, const char* description,
                                std::initializer_list<const char*> lines);
    /// Whether the control shows a value; false in the base.
    virtual bool IsValueControl() { return false; }
    /// Expands, enables and resets the window behaviour of the subtree.
    virtual void ResetState();
    /// Called by `ResetState`; nothing in the base.
    virtual void OnResetState() {}
    /// Window-level handling before the event goes to hit (the child under the pointer, or the
    /// focus child for keys; may be null); non-zero when used. The base abandons a running drag on
    /// any press, continues and ends window moves and frame drags on a root, and refreshes the
    /// cursor on keys.
    virtual int32_t PreviewEvent(YControl* hit, YControlEvent& event);
    /// Last chance of a window and its default buttons; non-zero when used.
    virtual int32_t OnWindowEvent(YControlEvent& event);
    /// The control's own event handling; non-zero when used.
    virtual int32_t OnEvent(YControlEvent& event);
    /// Whether the window may close; true in the base.
    virtual bool OnCloseRequest();
    /// Called when the control is collapsed or expanded; nothing in the base.
    virtual void OnCollapse() {}
    /// A drag of text from source is over this control at point (control coordinates): whether a
    /// drop here would be taken. The base asks the parent (false at the root).
    virtual bool OnDragOver(YControl& source, const YString& text, YPoint point);
    /// The drag was dropped here: whether it was taken. The base asks the parent (false at the root).
    virtual bool OnDrop(YControl& source, const YString& text, YPoint point);
    /// Told to the source when its drag ended over target (its point), taken or not; nothing in
    /// the base.
    virtual void OnDragFinished(YControl* target, const YString& text, YPoint point, bool accepted);
    /// The cursor kind at a point of the control.
    virtual int32_t GetCursor(int32_t x, int32_t y);
    /// Closes the window: state file, owned windows, hiding.
    virtual void BeforeCloseWindow();
    /// Posts the close event with the control.
    virtual void OnWindowClosed();
    /// Shows the window and runs it modally; returns the modal result.
    virtual int32_t DoModal();
    /// Shows the window non-modally.
    virtual void OpenWindow();
    /// Starts a frame resize with the given edges (1 left, 2 right, 4 top, 8 bottom) at the mouse
    /// position p inside the window: the drag base (the distance to the right and bottom edges
    /// of the dragged edges) and the first frame-drag rectangle.
    virtual void OnFrameDrag(YPoint p, int32_t edges, bool outline);
    /// The proposed window rectangle, adjusted; unchanged in the base.
    virtual void AdjustWindowRect(YRect& rect);
    /// The width of the frame's resize zone in design units.
    virtual int32_t GetResizeBorder();
    /// The size a top-level window asked to be `asked` takes on a work area of a size; the base
    /// holds each side to the area's.
    virtual YSize FitIntoWorkArea(YSize asked, YSize area);
    /// The size a change of the window's scale by a factor gives it; the base scales its size.
    virtual YSize GetRescaledSize(double factor);
    /// Dropped files; the base hands them to the parent (false at the root).
    virtual bool AcceptFiles(const YStringArray& files);
    /// Writes the window state into a state element; true when anything was written.
    virtual bool StoreWindowState(YXMLNode& node);
    /// Applies a state element.
    virtual void LoadWindowState(YXMLNode& node);
    /// Passes the call on to every child that saves state and has a name.
    virtual void ResetWindowState();
    /// For an open popup: whether the window below it keeps taking input while it is open (a
    /// menu bar's popup leaves the bar's window to the bar); false here.
    virtual bool LeavesInputTo(const YControl& window) const;

    // What a bound value object calls (`YBoundControl`).
    /// Sets the enabled flag; the buddy control follows.
    void SetEnabled(bool enabled) override;
    /// Sets the visible flag; the buddy control follows.
    void SetVisible(bool visible) override;
    /// Sets or clears the checked bit of the state byte.
    void SetChecked(bool checked) noexcept override;
    /// Invalidates the control so that the next tick paints it.
    void Repaint() override { Invalidate(); }
    /// Tells the control that the object it shows changed as a whole; nothing in the base.
    void OnNotify() override {}
    bool IsVisible() const noexcept override { return HasFlag(YControlFlag::Visible); }
    int32_t GetWidth() const noexcept override { return m_width.load(std::memory_order_relaxed); }
    int32_t GetHeight() const noexcept override { return m_height.load(std::memory_order_relaxed); }

    // Flags.
    bool HasFlag(YControlFlag flag) const noexcept
    {
        const auto bit = static_cast<uint32_t>(flag);
        return ((m_flagWords[bit >> 6].load(std::memory_order_relaxed) >> (bit & 63)) & 1) != 0;
    }
    void SetFlag(YControlFlag flag, bool on) noexcept
    {
        const auto bit = static_cast<uint32_t>(flag);
        const uint64_t mask = uint64_t(1) << (bit & 63);
        if (on)
            m_flagWords[bit >> 6].fetch_or(mask, std::memory_order_relaxed);
        else
            m_flagWords[bit >> 6].fetch_and(~mask, std::memory_order_relaxed);
    }
    bool IsEnabled() const noexcept { return HasFlag(YControlFlag::Enabled); }
    /// Whether the style's upper-case setting applies to the control's texts (on by default).
    bool IsUpperCaseAllowed() const noexcept { return HasFlag(YControlFlag::UpperCaseAllowed); }
    void SetUpperCaseAllowed(bool allowed) noexcept { SetFlag(YControlFlag::UpperCaseAllowed, allowed); }
    /// The paint flag telling the control's painters to use inverted colours (off by default).
    bool HasInvertedColors() const noexcept { return HasFlag(YControlFlag::InvertedColours); }
    void SetInvertedColors(bool inverted) noexcept { SetFlag(YControlFlag::InvertedColours, inverted); }
    /// True when the checked bit of the state byte is set.
    bool IsChecked() const noexcept { return (m_state & kChecked) != 0; }
    /// True when this control and every ancestor are visible.
    bool IsShownInTree() const noexcept;

    // The tree.
    /// Restores the defaults of every field and flag (the window host uses it too).
    void ResetAttributes();
    /// Moves the control under a new parent, or makes it a separate tree with null.
    void SetParent(YControl* parent);
    YControl* GetParent() const noexcept { return m_parent.load(std::memory_order_relaxed); }
    YControl* GetRoot() const noexcept { return m_root.load(std::memory_order_relaxed); }
    bool IsRoot() const noexcept { return GetRoot() == this; }
    int32_t GetChildCount() const noexcept { return m_children.Count(); }
    YControl* GetChild(int32_t index) const noexcept { return m_children[index]; }
    /// Number of controls below this one.
    int32_t CountDescendants() const noexcept;
    /// Sorts the children by order key, ascending (stable).
    void SortChildren();
    uint8_t GetOrderKey() const noexcept { return m_orderKey; }
    void SetOrderKey(uint8_t key) noexcept { m_orderKey = key; }
    /// Deletes the children from index first on (from 1 on, children marked kept stay); true when
    /// the window's focused control was among them.
    bool DestroyChildren(int32_t first);
    /// Deletes every layout of the control.
    void DeleteLayouts();
    /// Appends a layout; the control owns it.
    void AddLayout(YLayout* layout);
    int32_t GetLayoutCount() const noexcept { return m_layouts.Count(); }
    /// The layout at index of the layout list (0 is arranged first).
    YLayout* GetLayout(int32_t index) const noexcept { return m_layouts[index]; }
    /// The layout of the parent that places this control, or null.
    YLayout* GetPlacingLayout() const noexcept { return m_placingLayout; }
    void SetPlacingLayout(YLayout* layout) noexcept { m_placingLayout = layout; }
    /// The child that fills the layout rectangle, or null.
    YControl* GetClientControl() const noexcept { return m_clientControl; }
    void SetClientControl(YControl* child);
    /// Recomputes the minimal size of the subtree bottom up and, with auto size, the size.
    void ComputeMinimalSize();
    /// Realizes a root window (again after changes): its control type, collapsed size, minimal
    /// size and resize axes when not valid, the maximized state it may keep, the centring on the
    /// screen, and the arrangement of its tree. Not re-entrant; a style change seen meanwhile
    /// starts it again.
    void Realize();
    /// After a change: a realized root is realized again, a visible control in a realized window
    /// is invalidated and laid out again.
    void UpdateLayout();
    /// After a change of the sizes: an auto size is reset and the minimal size recomputed at once
    /// outside a realized window, or marked invalid and the window realized again.
    void RequestLayout();
    /// Recomputes the minimal size outside of realization; with keepLarger the size is the larger
    /// of the old and the new one in each axis.
    void RestoreSize(bool keepLarger);
    /// Size 0 for every control of the subtree that its parent places and that has auto size.
    void ResetClientSizes();
    /// On a realized root's tree: arranges the control, then every visible child's subtree.
    void Relayout();
    /// The control, layout and client rectangles, the window position, and the layouts' and the
    /// client control's placing of the children (visible controls only).
    void ComputeRectangles();
    /// The frame-drag rectangle for the mouse position p relative to the window's position: the
    /// dragged edges follow it within the minimal size and, per resizable axis, the maximal one.
    void ComputeFrameDragRect(YPoint p);
    /// The rectangle (inclusive) computed during a frame drag.
    YRect GetFrameDragRect() const noexcept { return m_frameDragRect; }
    int32_t GetFrameDragEdges() const noexcept { return m_frameDrag; }
    /// Raises a size to the best plastic size: the one whose proportions come closest to the
    /// screen's (times the plastic aspect), found by bisection over `ComputePlasticSize`.
    void FitPlasticSize(int32_t& width, int32_t& height);
    /// For the style's caption bar: the control is collapsable and its frame offers the collapse
    /// button.
    bool ShowsCollapseButton() const noexcept;
    /// The width a layout reserves for the control: the minimal width, for a control that is not
    /// plastic at least the effective width, plus the border on both sides.
    int32_t MeasureLayoutWidth() const noexcept;
    /// The work area of the control's window in GUI units; (0, 0) without a window system.
    YSize GetScreenSize() const;
    /// Target proportion of the plastic fit (1 by default).
    float GetPlasticAspect() const noexcept { return m_plasticScale; }
    void SetPlasticAspect(float aspect) noexcept { m_plasticScale = aspect; }
    /// Places the control in a cell (inclusive) given by its parent or a layout, honouring its
    /// placement, layout ratio, aspect and effective border.
    void PlaceInRect(const YRect& cell);
    /// The control type of the nearest ancestor of a container type (window, panel, control,
    /// display, editor, edit, menu); 2 ("window") when none.
    int32_t GetContainerType() const noexcept;

    // Identity, module, style.
    const YString& GetName() const noexcept { return m_id; }
    void SetName(const YString& id) { m_id = id; }
    /// The ids of the control and its ancestors, outermost first, each cut to its first maximum
    /// characters and joined by "_"; empty ids are left out ("A_B" for a control without id in B
    /// in A). The manual names controls by it.
    static YString GetNamePath(const YControl& control, int32_t maximum);
    YWindowsModule* GetModule() const noexcept { return m_module; }
    void SetModule(YWindowsModule* module) noexcept { m_module = module; }
    /// The root's own style, else the module's current style; null when neither is set.
    YStyle* GetStyle() const noexcept;
    /// The scale factor of the control's window (its style instance for the root); 1 without a
    /// style.
    double GetWindowScale() const;
    /// A length in design pixels as pixels of the control's window (its style instance's
    /// `ScaleX`); unchanged without a style.
    int32_t ScaleLength(int32_t length) const;
    /// On a root: refreshes the styles of the tree and stores the window's own style.
    void SetStyle(YStyle* style);
    /// Takes the other tree's style.
    void ShareStyle(const YControl& other);

    // Caption, font, colours, help.
    const YString& GetCaptionText() const noexcept { return m_caption; }
    /// Sets the caption text, keeping the caption type.
    void SetCaptionText(const YString& text) { SetCaption(text, m_captionType); }
    /// Sets the caption text and type; drops the cached caption object.
    void SetCaption(const YString& text, int32_t captionType);
    int32_t GetCaptionType() const noexcept { return m_captionType; }
    void SetCaptionType(int32_t type);
    /// The shared caption object of the caption text (cached).
    YSharedCaption GetCaption();
    /// Whether the control holds a caption object now (made by `GetCaption`, dropped by a new text).
    bool HasCaptionObject() const noexcept { return static_cast<bool>(m_captionObject); }
    /// The index of the control's style font (attribute "font").
    int32_t GetFontIndex() const noexcept { return m_font; }
    void SetFont(int32_t index) noexcept { m_font = index; }
    /// The style font of the control's font index, from its window's style instance; null without
    /// a style.
    YFont* GetFont();
    /// The style colour of an index for the control and its paint state; transparent black
    /// without a style.
    YColor GetStyleColor(int32_t index);
    int32_t GetControlType() const noexcept { return m_controlType; }
    void SetControlType(int32_t type) noexcept { m_controlType = type; }
    /// The colorize colour (the parent's unless set).
    YColor GetColorize() const noexcept { return m_colorize; }
    void SetColorize(YColor colour) noexcept { m_colorize = colour; }
    const YString& GetHelp() const noexcept { return m_help; }
    /// Sets the help text; a non-empty one clears "useparenthelp" and shows help.
    void SetHelp(const YString& text);
    uint8_t GetFrameFlags() const noexcept { return m_frameFlags; }
    /// The width of the frame's resize zone in design units ("ResizingBorderSize", 24).
    uint8_t GetResizeBorderSize() const noexcept { return m_resizeBorder; }
    void SetResizeBorderSize(uint8_t size) noexcept { m_resizeBorder = size; }
    void SetFrameFlags(uint8_t flags) noexcept { m_frameFlags = flags; }
    /// Appends an attached element; this control becomes its owner.
    void AddListener(YControlListener* element);
    /// Takes an attached element out again (nothing when it is not attached); it has no owner then.
    void RemoveListener(YControlListener* element) noexcept;
    int32_t GetListenerCount() const noexcept { return m_listeners.Count(); }
    YControlListener* GetListener(int32_t index) const noexcept { return m_listeners[index]; }

    /// The tagged places where other subsystems keep objects for the control (the window system
    /// its window record under "W3WD", home place 7); owned objects go with the control.
    YAttachmentTable<16>& Attachments() noexcept { return m_attachments; }
    const YAttachmentTable<16>& Attachments() const noexcept { return m_attachments; }

    // Geometry (GUI units).
    int32_t GetX() const noexcept { return m_x; }
    int32_t GetY() const noexcept { return m_y; }
    void SetPosition(int32_t x, int32_t y) noexcept;
    /// Sets the size (`OnSizeChanged` follows when it changed). A root is realized again when
    /// realized, and with a system window its size is cut to the work area of its monitor and
    /// given to the window; another control in a realized window is invalidated, and when it is
    /// its parent's client control the parent is laid out again.
    void SetSize(int32_t width, int32_t height);
    /// Stores the size as arranging gives it (`OnSizeChanged` when it changed), without the window
    /// and relayout work of `SetSize`.
    void StoreSize(int32_t width, int32_t height);
    /// Sets the size within the minimal size (the minimal size itself for a width or height below
    /// 1; a collapsed control keeps its size) and realizes or lays out the window again.
    void SetWindowSize(int32_t width, int32_t height);
    /// A fixed size: also the minimal size, kept as it is, and not resizable.
    void SetFixedSize(int32_t width, int32_t height);
    /// The size used for painting: while collapsed, (max(width, collapsed width), collapsed height).
    int32_t GetEffectiveWidth() const noexcept;
    int32_t GetEffectiveHeight() const noexcept;
    int32_t GetMinimalWidth() const noexcept { return m_minimalWidth; }
    int32_t GetMinimalHeight() const noexcept { return m_minimalHeight; }
    void SetMinimalSize(int32_t width, int32_t height) noexcept;
    int32_t GetMaximalWidth() const noexcept { return m_maximalWidth; }
    int32_t GetMaximalHeight() const noexcept { return m_maximalHeight; }
    void SetMaximalSize(int32_t width, int32_t height) noexcept;
    void SetCollapsedSize(int32_t width, int32_t height) noexcept;
    int32_t GetCollapsedWidth() const noexcept { return m_collapsedWidth.load(std::memory_order_relaxed); }
    int32_t GetCollapsedHeight() const noexcept { return m_collapsedHeight.load(std::memory_order_relaxed); }
    /// The design size the inner area must at least have (0: none).
    int32_t GetMinimalClientWidth() const noexcept { return m_minimalClientWidth; }
    int32_t GetMinimalClientHeight() const noexcept { return m_minimalClientHeight; }
    void SetMinimalClientSize(int32_t width, int32_t height) noexcept
    {
        m_minimalClientWidth = width;
        m_minimalClientHeight = height;
    }
    /// Share of the free extent a layout gives the control per axis (0: a fixed extent).
    int32_t GetLayoutRatioX() const noexcept { return m_layoutRatioX; }
    int32_t GetLayoutRatioY() const noexcept { return m_layoutRatioY; }
    void SetLayoutRatio(int32_t x, int32_t y) noexcept
    {
        m_layoutRatioX = x;
        m_layoutRatioY = y;
    }
    /// The border a layout keeps around the control; the effective one follows in `UpdateBorder`.
    int32_t GetLayoutBorderX() const noexcept { return m_layoutBorderX; }
    int32_t GetLayoutBorderY() const noexcept { return m_layoutBorderY; }
    void SetLayoutBorder(int32_t x, int32_t y) noexcept
    {
        m_layoutBorderX = x;
        m_layoutBorderY = y;
    }
    int32_t GetEffectiveBorderX() const noexcept { return m_effectiveBorderX; }
    int32_t GetEffectiveBorderY() const noexcept { return m_effectiveBorderY; }
    /// Extent a line layout adds after the control ("space").
    int32_t GetLayoutSpace() const noexcept { return m_layoutSpace; }
    void SetLayoutSpace(int32_t space) noexcept { m_layoutSpace = space; }
    /// Placement in a cell: 1 left, 2 right, 4 top, 8 bottom (otherwise centred), 16 fill.
    uint8_t GetLayoutPlacement() const noexcept { return m_layoutPlacement; }
    void SetLayoutPlacement(uint8_t placement) noexcept { m_layoutPlacement = placement; }
    int32_t GetPositionOffsetX() const noexcept { return m_positionOffsetX; }
    int32_t GetPositionOffsetY() const noexcept { return m_positionOffsetY; }
    void SetPositionOffset(int32_t x, int32_t y) noexcept
    {
        m_positionOffsetX = x;
        m_positionOffsetY = y;
    }
    /// Absolute position of the control's origin in its window's client area.
    int32_t GetWindowX() const noexcept { return m_windowX.load(std::memory_order_relaxed); }
    int32_t GetWindowY() const noexcept { return m_windowY.load(std::memory_order_relaxed); }
    void SetWindowPosition(int32_t x, int32_t y) noexcept;
    YRect GetControlRect() const noexcept { return m_controlRect.Load(); }
    void SetControlRect(const YRect& rect) noexcept { m_controlRect.Store(rect); }
    YRect GetLayoutRect() const noexcept { return m_layoutRect.Load(); }
    void SetLayoutRect(const YRect& rect) noexcept { m_layoutRect.Store(rect); }
    YRect GetClientRect() const noexcept { return m_clientRect.Load(); }
    void SetClientRect(const YRect& rect) noexcept { m_clientRect.Store(rect); }
    /// The control area not clipped by its ancestors, in the control's coordinates.
    YRect GetVisibleRect() const noexcept { return m_visibleRect.Load(); }
    void SetVisibleRect(const YRect& rect) noexcept { m_visibleRect.Store(rect); }
    bool IsCollapsed() const noexcept;
    /// Sets the collapse state in force (own or shared).
    void SetCollapsedState(bool collapsed) noexcept;
    /// What `SetCollapsed` asks: share the collapse state of another control (joining its collapse
    /// ring), or an explicit value for the state in force, or (not explicit) the control's own
    /// state again with the value given (leaving the ring).
    struct CollapseRequest
    {
        bool collapsed = false;
        bool isExplicit = true;
        YControl* share = nullptr;
    };
    /// Collapses or expands the control and the other controls of its collapse ring; in a
    /// realized window the window is realized again, shrinking back by what the control's last
    /// expansion grew it.
    void SetCollapsed(const CollapseRequest& request);
    /// The window frame's collapse button: the opposite of the current state, explicit.
    void ToggleCollapsed();
    /// Joins the collapse ring of another control (leaving its own ring first).
    void JoinCollapseRing(YControl& member) noexcept;
    YControl* GetNextInCollapseRing() const noexcept { return m_nextInCollapseRing; }
    int32_t GetModalResult() const noexcept { return m_modalResult; }
    void SetModalResult(int32_t result) noexcept { m_modalResult = result; }

    // Painting.
    /// Marks a rectangle (control coordinates, inclusive) dirty. Any thread.
    void InvalidateRect(const YRect& rect);
    /// Records the whole effective size as dirty (a resized back buffer). Any thread.
    void MarkWholeDirty();
    /// Hands the rectangle to the paint target under the paint lock; false for an empty
    /// rectangle, in full-repaint mode, or when nothing was added.
    bool AddDirtyRect(const YRect& rect);
    /// On a root: hands the window's dirty rectangle to the window system.
    void FlushPaint();
    /// Flushes the window and has the window system repaint it at once.
    void UpdateWindow();
    /// On a root, inside the window system's paint request: paints the window's tree.
    void PerformPaintDispatch();
    /// Computes the paint rectangles of a subtree (partial mode); rect may be null.
    void PropagatePaintRegion(const YRect* rect);
    /// Paints the control and its descendants.
    void PaintTree();
    /// The root's paint target, or null before the window was initialised.
    YPaintTarget* GetPaintTarget() const noexcept { return m_paintTarget; }
    /// Gives the root a paint target (owned) and sets the full-repaint flag.
    void SetPaintTarget(YPaintTarget* target, bool fullRepaint);
    /// The pending rectangle and the window dirty rectangle (right and bottom exclusive); read
    /// them under the paint lock.
    YRect GetPendingRect() const noexcept { return m_pendingRect; }
    /// Sets the pending rectangle and the pending flag (the paint target does, under the lock).
    void SetPendingRect(const YRect& rect) noexcept
    {
        m_pendingRect = rect;
        SetFlag(YControlFlag::PendingDirty, true);
    }
    YRect GetPaintRect() const noexcept { return m_paintRect; }
    YRect GetWindowDirtyRect() const noexcept { return m_windowDirtyRect; }

    // What the window system hands in and reads back (input, the mouse, resizing, rescaling).
    /// Routes an input event through this control; non-zero when it was used. Mouse kinds (below
    /// 11) go down to the child under the pointer, or to the capture child, keys along the focus
    /// path; ancestors preview them on the way and the deepest control handles them.
    int32_t ProcessEvent(YControlEvent& event);
    /// The same call, for other objects.
    int32_t SendEvent(YControlEvent& event) { return ProcessEvent(event); }
    /// Hands the event to target, a mouse position moved from this control's window to target's.
    int32_t SendEventTo(YControl& target, YControlEvent& event);
    /// The control's own handling: the kind's pre-handler (focus, capture, pressed flags), `OnEvent`,
    /// the post-handler (release, click events); when nothing used the event and passToRoot is set,
    /// the root's `ProcessEvent`.
    int32_t HandleEvent(YControlEvent& event, bool passToRoot);
    /// The first child (in order) that is visible, not transparent and holds the window point in its
    /// visible rectangle; with enabledOnly it must also be enabled in the tree and take mouse input.
    YControl* FindChildAt(YPoint point, bool enabledOnly);
    /// The deepest control under a window point (children in order, the first hit wins; transparent
    /// controls skipped; visibleOnly: only visible ones), or null when the point is outside this one.
    YControl* FindDeepestChildAt(YPoint point, bool visibleOnly);
    /// The first later sibling of this control under the window point, or null.
    YControl* FindNextSiblingAt(YPoint point, bool enabledOnly);
    /// Follows the pointer: the hover child becomes hit (the child under the position when null),
    /// and the control enters or leaves.
    void UpdateHover(YPoint position, YControl* hit);
    /// The mouse entered: mouse inside, the parent's hover child, an enter event.
    void MouseEnter();
    /// Makes this control the mouse capture: the capture path up to the root, and the system's
    /// capture.
    void CaptureMouse();
    /// Clears the capture path from this control up to the root and releases the system's capture.
    void ReleaseMouseCapture();
    /// Sets the cursor for a point of the control (control coordinates).
    void UpdateCursor(YPoint point);
    /// Sets the cursor of the control under the mouse.
    void UpdateCursorAtMouse();
    /// The mouse on the screen, and relative to the control ((0, 0) without a system window).
    YPoint GetScreenMousePosition() const;
    YPoint GetMousePositionInControl() const;

    // Keyboard focus, the tab ring, enabled and visible states.
    /// Gives the control the keyboard focus when it can take it; the old focused control gets a
    /// focus-lost event, then this one a focus-gained event.
    void SetFocus();
    /// Tab stop, mouse input, enabled in the tree; and shown, or its window not on screen yet.
    bool CanReceiveFocus();
    /// Moves the focus along the tab ring to the next (previous) control that can take it.
    void FocusNext();
    void FocusPrevious();
    /// Links the subtree into one circular ring in tree order (the root first).
    void BuildTabRing();
    YControl* GetNextInTabRing() const noexcept { return m_nextInTabRing; }
    YControl* GetPreviousInTabRing() const noexcept { return m_previousInTabRing; }
    /// `SetEnabled` on each control of the list.
    static void SetAllEnabled(const YPointerArray<YControl>& controls, bool enabled);
    /// Enabled, and each step up to the root lets enabling through.
    bool IsEnabledInTree() const noexcept;
    /// Positive size (the effective one while collapsed) and visible in the tree.
    bool IsShown() const noexcept;
    /// Whether this control is its window's focused control.
    bool IsFocused() const noexcept { return GetRoot() != nullptr && GetRoot()->m_focusedControl == this; }
    /// The subtree was hidden: the paint target and every visible control of it learn so.
    void OnHidden();
    /// On a root: the hover path leaves, the focus path is cleared.
    void ClearHoverAndFocus();

    // Drag and drop of text between controls.
    /// Starts a drag of text with this control as its source; the capture path is released so that
    /// the mouse events follow the pointer.
    void StartDragDrop(const YString& text);
    /// Ends the drag over this control, the target of the left release.
    void FinishDragDrop(const YControlEvent& event);

    // Windows: creation, owners, showing, activation, closing, the frame, placement.
    /// Makes control a window: its own root with a system window, owned by owner's root when that
    /// has one; title becomes the caption. A position with a positive x or y is taken, and then a
    /// size wider than 1 (scaled by the style); sizes are at least 16 x 16, rounded up to the
    /// window size step. The window starts hidden.
    static void InitWindow(YControl& control, YControl* owner, const YString& title, bool showInTaskbar,
                           YPoint position, YSize size, bool inputWhenInactive);
    /// Makes this root (built under the window host) a window without owner; false when it has one.
    bool CreateOwnWindow(bool showInTaskbar, bool inputWhenInactive);
    /// The window that owns this one (a root), or null, and the windows it owns.
    YControl* GetOwnerWindow() const noexcept { return m_popupOwner; }
    int32_t GetOwnedWindowCount() const noexcept { return m_popups.Count(); }
    YControl* GetOwnedWindow(int32_t index) const noexcept { return m_popups[index]; }
    /// Changes the owner to owner's root (null: none).
    void SetOwnerWindow(YControl* owner);
    /// Embeds the window into a native parent (a host's window), or makes it top-level with null.
    void SetParentWindow(YGdi::HWND parent);
    /// Shows the window with its shown owned windows, focusing its first focusable control, and
    /// activates it.
    void ShowSystemWindow();
    /// Gives the activation to this window, or to the window that must have it instead (the
    /// module's modal window, the last popup of an open chain).
    void ReturnActivation();
    /// The first open popup of this window, then of that one, to the last; null when none.
    YControl* FindTopOpenPopup() const;
    /// Closes the window at once: its owned windows first, then itself; the owner is activated.
    void CloseWindowNow();
    /// Asks the window to close with the modal result 2, posted unless it closes directly.
    void RequestClose();
    /// Ends the window with a modal result.
    void CloseWithResult(int32_t result);
    /// The close button: `RequestClose` when `OnCloseRequest` agrees.
    void OnCloseButton();
    /// Drops the system window.
    void DetachSystemWindow();
    bool IsWindowVisible() const;
    bool IsWindowMaximized() const;
    void MaximizeWindow();
    void RestoreWindow();
    void ToggleMaximized();
    /// Minimizes the window and its owners through opened windows; nothing when one is embedded.
    void MinimizeWindows();
    /// False when the window, or an owner reached through opened windows, is embedded.
    bool IsMinimizable() const;
    /// The frame edges under a window point (1 left, 2 right, 4 top, 8 bottom), 0 for none.
    int32_t GetFrameHit(YPoint point);
    /// Whether the frame may be resized horizontally (which) or vertically.
    bool CanResizeFrame(bool which) const noexcept;
    /// Starts moving the window with the mouse at point (window coordinates).
    void StartWindowMove(YPoint point);
    /// A mouse move during a window move or frame drag; true when one runs.
    bool ContinueFrameDrag(YPoint point);
    /// The left release that ends a window move or frame drag; true when one ran.
    bool EndFrameDrag(YPoint point);
    /// Keeps the window inside the work area of its screen and rounds its size up to the size step.
    void KeepOnScreen();
    /// Moves the window to a screen point, kept inside the work area of the monitor there.
    void MoveWindowTo(YPoint point);
    /// Places a popup centred on reference (below it with below), inside the work area, measured
    /// at the scale of the monitor it comes onto.
    void CenterOnOwner(YControl& reference, bool below);
    /// Sizes and places the window by fitAndPlace at the scale of the monitor that puts it on:
    /// once more when the first placing brought it onto a monitor of another density.
    void FitAtScaleOfPlace(const std::function<void()>& fitAndPlace);
    /// Places the window at the mouse cursor, inside the work area there, and runs it modally.
    int32_t PopupAtCursor();
    /// An empty popup window owned by owner's window (none for null or the window host).
    static YControl* CreatePopupWindow(YControl* owner, const YString& name);
    /// Makes a root built under the window host such a popup window (a menu's look: no frame,
    /// closed by a click outside it, control type "menu").
    static void InitPopupWindow(YControl& popup, YControl* owner);
    /// Reads the window's position back from the window system.
    void ReadWindowPosition();
    /// The window system when the root holds a system window, else null.
    YWindowSystem* GetWindowSystem() const noexcept;

    // Window state.
    /// "Window_{name}.winstate" in the module's user data folder.
    YString GetWindowStateFileName() const;
    /// Writes the state file; 0 on success, 1 when it failed.
    int32_t SaveWindowStateFile();
    /// Reads and applies the state file; 0 when it was read, 1 when missing or unreadable.
    int32_t LoadWindowStateFile();

    /// False while another window is modal, or while this window has an open popup chain whose
    /// last popup is not this control.
    bool IsInputAllowed() const;
    /// Input that reaches a window which may not take it; nothing here.
    void UpdateKeyboardFocusOnMouse() {}
    /// The mouse position in client pixels of the root's window ((0, 0) without one).
    void GetMousePosition(YPoint& out) const;
    /// The buttons and modifier keys (0 without a system window).
    uint8_t GetModifierKeys() const;
    /// Moves the mouse pointer to the point of the control; returns the point on success, else
    /// the fallback.
    YPoint WarpMouse(YPoint point, YPoint fallback, bool refuse);
    /// Holds the pointer in place during a relative drag: moves it back to anchor (control
    /// coordinates) and answers anchor; answers point instead for touch input, in tablet mode
    /// (the "TabletMode" setting), without a system window, or when the move fails.
    YPoint MovePointerTo(YPoint anchor, YPoint point, bool touch);
    /// The mouse left the window: a mouse-leave event with the current position and buttons.
    void MouseLeave();
    /// The capture was lost: a mouse-leave event with the current position and buttons.
    void ReleaseHover();
    /// Hands dropped files to the control under the cursor that takes them; true when one did.
    bool DispatchDroppedFiles(const YStringArray& files);
    /// The system's new client size of a top-level window, never below its minimal size.
    void OnSystemResize(int32_t width, int32_t height);
    /// The window's scale changed: its size follows new / old, and the whole window is dirty.
    void Rescale(double oldScale, double newScale);
    /// Hides the system windows of the control and its owned windows.
    void HideSubtreeWindows();
    /// When the window is shown, invalidates it whole and paints it at once.
    void RepaintNow();
    /// The window system made the root's native window: the root is realized, holds a system
    /// window, gets a paint target in full-repaint mode (a window painted
    /// from its back buffer repaints its whole tree) unless it has one, and is arranged.
    void OnSystemWindowCreated();
    /// The window system destroyed the root's native window.
    void OnSystemWindowDestroyed() noexcept;

    /// The event of an index (`EventIndex`, below `kShortcut`).
    YEvent<YControlEventArgs>& GetEvent(int32_t index) noexcept { return m_events[index]; }
    /// The shortcut event: each handler carries a key code, modifier bits (Control 0x10, Alt 0x20,
    /// Shift 0x40), whether they are a mask (the key needs at least them, else exactly them) and,
    /// as its kind, the stage it answers in: 1 while the control previews a key for its children,
    /// 0 after they left it unused. A pressed key posts the matching handlers to the GUI event
    /// queue (the argument's code and modifiers are the key's, its first word the control); a
    /// released key that a handler matches is swallowed.
    YFilteredEvent<>& GetShortcutEvent() noexcept { return m_shortcutEvent; }

    /// Shows the help of a control (nothing for null): its help text, or that of the ancestors
    /// whose help it uses, with the entries of its tool-bar elements and children, as styled
    /// text in the help window (`ShowHelpWindow`) titled "Help" over the control's window;
    /// nothing when there is neither. The mode goes to `BuildSubcontrolHelp`.
    static void ShowHelp(YWindowsModule* module, int32_t mode, YControl* control);
    /// `ShowHelp` with the module of the control's top root.
    static void ShowHelpOf(int32_t mode, YControl* control);
    /// The styled-text markup that `ShowHelp` shows; empty when there is nothing to show.
    static YString BuildHelpMarkup(YWindowsModule* module, int32_t mode, YControl* control);
    /// Appends the help entries of the control's tool-bar elements and of its visible children.
    static void BuildSubcontrolHelp(YWindowsModule* module, YString& out, int32_t mode, YControl* control);

    /// The rendered image of the control's top-level window, painted now (the window's own
    /// picture, not the screen's). Throws "Window has been unexpectedly closed." when the window
    /// has no picture (no system window, or an empty one).
    void CaptureWindowImage(YBitmap& into);
    /// Fills element with the control's name, the flags that differ from the usual, its geometry,
    /// the controls of its layouts and, as "control" elements, its children, recursively.
    static void WriteControlStructure(YControl& control, YXMLNode& element);
    /// Writes the control-structure document of the control as "ControlStructure_<name>.xml" in
    /// the scratch folder (`GetScratchFilePath`); a failure is shown in an error message over the
    /// control. Capture mode lasts for the call.
    void DumpControlStructure();
    /// True when a control below this one has a help text (depth first, stops at the first).
    bool HasHelpInSubtree() const noexcept;
    /// The help-screens hook: while the manual writer runs, the control writes the pop-up windows
    /// it opens (menus, settings windows) into the manual. The writer calls it for every control
    /// it writes and for every shown child it writes no entry for; nothing in the base.
    virtual void WriteHelpScreens(YHelpManual&) {}

    /// The focus, hover and capture paths and the focused control of a root.
    YControl* GetFocusedControl() const noexcept { return m_focusedControl; }
    YControl* GetFocusChild() const noexcept { return m_focusChild; }
    YControl* GetHoverChild() const noexcept { return m_hoverChild; }
    YControl* GetCaptureChild() const noexcept { return m_captureChild; }

    /// Appends a button to its window's default buttons, which see every event that nothing else
    /// used (a control leaves the list when it is destroyed).
    void AddDefaultButton(YControl& button) { GetRoot()->m_defaultButtons.Add(&button); }
    int32_t GetDefaultButtonCount() const noexcept { return m_defaultButtons.Count(); }

    // Dialog rows and labels built in code.
    /// A `YButton` child with an empty id, the caption, minimal client height 24 and the modal
    /// value, made a default button (Enter anywhere in the window clicks it) when asked, added to
    /// the control's last layout (none: a plain child).
    YButton* AddDialogButton(const YSharedCaption& caption, int32_t modalValue, bool isDefault);
    /// A bottom row of "Ok" (modal value 1) and "Cancel" (2) in a new bottom side layout that is
    /// arranged before the control's other layouts; the default button is "Ok" for defaultIndex 0,
    /// "Cancel" for 1 (none otherwise). A usable caption (an image or other content, or a text
    /// that is not empty) replaces a button's text. The "Ok" button goes to ok when given;
    /// returns the "Cancel" button.
    YButton* AddButtonRow(int32_t defaultIndex, YButton** ok, const YSharedCaption& okCaption,
                          const YSharedCaption& cancelCaption);
    /// The same row with one default button "Close" (modal value 1); returns it.
    YButton* AddCloseButton(const YSharedCaption& caption);
    /// A label in front of control in parent's last layout (a new two-column grid when parent has
    /// none): named after control with "Label", showing caption, ratios 0; control takes ratio x
    /// 100 and the label as its buddy (shown, hidden, enabled and disabled with it). Returns it.
    static YLabel* AddLabel(YControl& parent, const YSharedCaption& caption, YControl& control);
    /// A knob under parent named id, editing value (owned as asked), its label the text on one
    /// line.
    static YKnob* MakeKnob(YControl* parent, const YString& text, const YString& id, YValue* value, bool owned);
    /// `MakeKnob` under this control, added to its last layout (none: a plain child).
    YKnob* AddKnob(const YString& text, const YString& id, YValue* value, bool owned);
    /// A knob under this control with the caption as its label, spanning two cells of the last
    /// layout (a new two-column grid when the control has none).
    YKnob* AddValueControl(const YSharedCaption& caption, const YString& id, YValue* value, bool owned);

    /// The control that follows this one's enabled and visible flags, or null. Not owned.
    void SetBuddy(YControl* buddy) noexcept { m_buddy = buddy; }
    YControl* GetBuddy() const noexcept { return m_buddy; }

private:
    struct CollapseState
    {
        std::atomic<uint8_t> collapsed{0};
        uint8_t isExplicit = 1;
    };

    /// Runs the input-hook event with a copy of the record; true when a handler consumed it.
    bool RunInputHook(const YControlEvent& event);
    /// Whether a shortcut handler of the stage (preview or not) matches the key event; with post
    /// set the matching handlers are posted.
    bool RunShortcuts(const YControlEvent& event, bool preview, bool post);
    /// F1 or Control+H on a root that shows help: the help of the deepest visible control under
    /// the event's position; true when the key was one of them.
    bool ShowHelpAtEvent(const YControlEvent& event);
    /// Posts one of the control's events with a point of the control.
    void PostControlEvent(int32_t index, YPoint point);
    /// Repaints after a pressed-flag change when the control shows hover feedback.
    void RepaintPressed();
    /// Walks the tab ring from this control to the first that can take the focus; null when the
    /// walk comes back here or breaks.
    YControl* FindFocusable(bool forward);
    /// Whether this control lies on its window's focus path.
    bool IsOnFocusPath() const noexcept;
    /// Places the native window at a rectangle (screen pixels, inclusive): position and size.
    void ApplyWindowRect(const YRect& rect);
    /// Centres the popup on reference (below it with below), inside the work area, its minimal
    /// size measured at the window's scale of the moment.
    void PlaceCentredOn(YControl& reference, bool below);
    /// Ends the frame drag and the window move.
    void EndFrameInteraction() noexcept;
    /// The system window of a root at a position and size (at least 16 a side, rounded up to the
    /// size step); the window starts hidden.
    void CreateNativeWindow(bool showInTaskbar, YPoint position, YSize size, bool inputWhenInactive);
    void LeaveParent() noexcept;
    /// Teardown: the window's focused control when it is this one or inside it, the tab ring
    /// closed over this control, its focus, hover and capture links, its place among the
    /// window's default buttons, a buddy pointing back, the window's touch contacts on it.
    void LeaveWindowLinks() noexcept;
    void PropagateRoot(YControl* root) noexcept;
    void ResetFocusState() noexcept;
    void ReleaseCapturePath() noexcept;
    void MergeWindowDirty(const YRect& windowRect) noexcept;
    void ComputeWindowPosition() noexcept;
    void ArrangeSubtree();
    void LeaveCollapseRing() noexcept;
    /// Updates the own collapse state from a request; false when nothing changed.
    bool UpdateCollapseState(const CollapseRequest& request) noexcept;
    /// The style's collapsed size of the control, stored (kept without a style).
    void FetchCollapsedSize();

    std::atomic<uint64_t> m_flagWords[2];
    YAttachmentTable<16> m_attachments;
    YString m_id;
    YWindowsModule* m_module = nullptr;
    YStyle* m_style = nullptr;
    YPaintTarget* m_paintTarget = nullptr;
    YPointerArray<YControl> m_children;
    std::atomic<YControl*> m_root{this};
    YPointerArray<YControl> m_defaultButtons;
    std::atomic<YControl*> m_parent{nullptr};
    YControl* m_nextInTabRing = nullptr;
    YControl* m_previousInTabRing = nullptr;
    int32_t m_x = 0;
    int32_t m_y = 0;
    std::atomic<int32_t> m_width{0};
    std::atomic<int32_t> m_height{0};
    int32_t m_minimalWidth = 0;
    int32_t m_minimalHeight = 0;
    int32_t m_maximalWidth = 2147483647;
    int32_t m_maximalHeight = 2147483647;
    int32_t m_minimalClientWidth = 0;
    int32_t m_minimalClientHeight = 0;
    std::atomic<int32_t> m_collapsedWidth{0};
    std::atomic<int32_t> m_collapsedHeight{0};
    int32_t m_positionOffsetX = 0;
    int32_t m_positionOffsetY = 0;
    std::atomic<int32_t> m_windowX{0};
    std::atomic<int32_t> m_windowY{0};
    YAtomicRect m_controlRect;
    YAtomicRect m_layoutRect;
    YAtomicRect m_clientRect;
    YAtomicRect m_visibleRect;
    float m_plasticScale = 1.0f;
    CollapseState m_collapse;
    std::atomic<CollapseState*> m_collapseLink{&m_collapse};
    std::atomic<int32_t> m_keepOnScreenGuard{0};
    YControl* m_nextInCollapseRing = nullptr;
    int32_t m_layoutRatioX = 100;
    int32_t m_layoutRatioY = 100;
    int32_t m_layoutBorderX = 0;
    int32_t m_layoutBorderY = 0;
    int32_t m_effectiveBorderX = 0;
    int32_t m_effectiveBorderY = 0;
    YControl* m_clientControl = nullptr;
    YPointerArray<YLayout> m_layouts;
    YLayout* m_placingLayout = nullptr;
    uint8_t m_layoutPlacement = 1;
    int32_t m_layoutSpace = 0;
    // Dirty-rectangle bookkeeping, under the paint lock.
    YRect m_pendingRect;
    YRect m_paintRect;
    YRect m_windowDirtyRect;
    YString m_caption;
    YSharedCaption m_captionObject;
    int32_t m_captionType = 0;
    int32_t m_controlType = kTypeControl;
    int32_t m_font = 0;
    uint8_t m_frameFlags = 0x1F;
    YColor m_colorize{0x808080};
    YPointerArray<YControlListener> m_listeners;
    YString m_help;
    YEvent<YControlEventArgs> m_events[kShortcut];
    YFilteredEvent<> m_shortcutEvent;
    YControl* m_focusedControl = nullptr;
    YControl* m_focusChild = nullptr;
    YControl* m_buddy = nullptr;
    YControl* m_hoverChild = nullptr;
    YControl* m_captureChild = nullptr;
    int32_t m_modalResult = 0;
    YControl* m_popupOwner = nullptr;
    YPointerArray<YControl> m_popups;
    uint8_t m_resizeBorder = 24;
    uint8_t m_frameDrag = 0;
    int32_t m_frameDragStart[2] = {0, 0};
    int32_t m_frameDragSize[2] = {0, 0};
    YRect m_frameDragRect;
    uint8_t m_state = 0;
    uint8_t m_orderKey = 0;
};
