#pragma once

#include "graphics/raster/YAlphaMask.h"
#include "gui/styles/YBaseStyle.h"
#include "gui/styles/textured/YTexturedButton.h"
#include "gui/styles/textured/YTexturedCheckBox.h"
#include "gui/styles/textured/YTexturedElement.h"
#include "gui/styles/textured/YTexturedItemBar.h"
#include "gui/styles/textured/YTexturedKnob.h"
#include "gui/styles/textured/YTexturedScrollBar.h"
#include "gui/styles/textured/YTexturedTracker.h"
#include "gui/styles/textured/YTexturedWindowElement.h"
#include "foundation/text/YString.h"
#include "runtime/xml/YXMLNode.h"

#include <cstdint>
#include <memory>
#include <vector>

class YCaptionPanelHolder;
class YStackLayout;
class YTexturedCaption;

/// The style every window uses: a style document (the root of the style's resource library) read
/// into one record per kind of control, which answers the controls' geometry questions, paints
/// their backgrounds and frames, and keeps one variant of itself per screen scale. The style file
/// is found by the "Style" of the user's settings in the styles folder, with "Neon" and then any
/// file of the folder as fallbacks. GUI thread.
class YTexturedStyle : public YBaseStyle
{
public:
    /// Control types the style treats apart.
    enum ControlType : int32_t
    {
        kEmpty, kNoBackground, kWindow, kPanel, kControl, kDisplay, kEditor, kStatic, kButton, kCaptionButton,
        kCheckBox, kTracker, kVTracker, kRotator, kKnob, kHScrollBar, kVScrollBar, kEdit, kSwitcher, kValue,
        kSelector, kProgressBar, kTabSet, kMenu, kMenuBar
    };
    /// The knob variants, in the order of `knobVariants`.
    enum KnobVariant : int32_t
    {
        kRotatorInControl, kRotatorInDisplay, kRotatorInEditor, kKnobInControl, kKnobInDisplay, kKnobInEditor,
        kKnobVariants
    };
    /// The default style name, loaded when the settings name none or the named file fails.
    static constexpr const char* kDefaultStyleName = "Neon";

    /// One entry of the per-control-type table: what the geometry and inversion read for a type.
    struct TypeEntry
    {
        int32_t borderX = 0, borderY = 0;
        int32_t contentOffsetX = 0, contentOffsetY = 0;
        uint8_t invertClicked = 0;
        YTexturedElement* element = nullptr; ///< the element that styles the type, or null
    };

    YTexturedStyle();
    ~YTexturedStyle() override;

    /// Numbers 0 and 1, "YTexturedStyle", "Universal textured style using XML definition".
    void GetStyleInfo(YStyleInfo& out) override;
    /// The variant for the window's screen scale: this style, a child style of that scale, or a
    /// new child loaded for it ("Resize" x screen scale / system scale). Never fails: on a
    /// YException the style itself.
    YStyle* GetStyleForWindow(const YControl* window) override;
    /// Finds the style file and loads it as the resources, then the base reads the settings:
    /// folder/"Style".ystyle, else folder/Neon.ystyle, else the first ".ystyle" file of the folder,
    /// else the first ".yrf" one; throws "No styles are available. Please reinstall the software."
    /// when none loads. Resources handed in from outside stay; the base then reads the settings.
    void LoadSettings(YXMLNode& settings) override;
    /// The base's settings and "Style", the style name.
    void SaveSettings(YXMLNode& settings) override;
    /// False when "Style" names another style (without regard to case); else the base decides.
    bool SettingsEqual(YXMLNode& settings) override;
    /// A new textured style for the caller to load: empty, or with a copy of resources that were
    /// handed in from outside (which no folder holds).
    YStyle* Clone() override;
    /// The style's configuration window "Style configuration" for the owner's window (style,
    /// zoom, colours, inversion, upper case and colour schemes), made by the maker the editor
    /// installs; null without one. The caller shows it.
    YControl* CreateConfigurationEditor(YControl* owner) override;
    /// What makes the configuration window: the window layer lies above the styles.
    using ConfigurationWindowMaker = YControl* (*)(YControl& owner, YTexturedStyle& style);
    static void SetConfigurationWindowMaker(ConfigurationWindowMaker maker) noexcept;
    /// Reads the style document: the child styles go, the base reads the root, then every control
    /// element is read into its record and the per-control-type table is filled.
    void Initialize(YModule* owner) override;
    /// The control's inverted-colours flag from the state its element paints now.
    void UpdateControlInversion(YControl* control) override;
    /// The control's light-background flag xor its invert switch, xor the type's invertclicked
    /// while pressed.
    bool IsInverted(const YControl* control, uint8_t state) override;

    // Geometry.
    int32_t GetCaptionHeight(int32_t type, int32_t captionType, bool excludeTopBorder) override;
    /// The border pair of the type's table entry, for either kind.
    void GetControlBorder(YPoint& out, int32_t type, int32_t kind) override;
    /// The client and content rectangles: a tracker's value button, a knob's text area beside or
    /// over its image, or the base's rectangles (moved while a button is pressed), each moved by
    /// the type's content offset.
    void GetClientRect(const YControl* control, YRect& outer, YRect& inner) override;
    /// The caption band's height (with the border unless the background lies under the band) and
    /// the caption panel's minimal width.
    void GetCaptionSize(YSize& out, const YControl* control) override;
    /// The outer size for an inner size: room for a knob's image, a scroll bar's thickness and
    /// track, a progress bar's image, else the border and caption band.
    void GetContentRect(YSize& out, const YControl* control, YSize inner, int32_t borderKind) override;
    /// The caption record of a window-like type (window, panel, control, display, editor, edit,
    /// menu) and caption type 1 to 3; null otherwise.
    YTexturedCaption* FindCaption(int32_t type, int32_t captionType) noexcept;
    /// The side of the knob box of a rotator or knob record.
    int32_t GetKnobSize(const YTexturedKnob& knob) noexcept { return knob.KnobSize(*this); }
    /// The knob or rotator record a control uses by the kind of container it lies in.
    YTexturedKnob& KnobFor(const YControl& control) noexcept;

    // The window frame.
    /// Creates or updates the window's caption panel across its caption band, with its frame
    /// buttons.
    void CreateWindowFrame(YControl* root) override;
    /// Adds the caption buttons of the window's caption-bar entries by their order keys, then the
    /// standard frame buttons the window offers, in the order Collapse, Minimize, Maximize, Close,
    /// to the panel's row; a button no longer offered is hidden. The Maximize
    /// button shows whether the window is maximized.
    void AddFrameButtons(YCaptionPanelHolder& holder, YStackLayout& row, YControl& window);
    /// Removes the window's caption panel and its attachment, and the links of its caption-bar
    /// entries to their buttons.
    void RefreshControl(YControl* control) override;
    /// The caption button made for a caption-bar entry (a `YToolbarButton`), or null.
    YControl* GetCaptionPanelSource(const YControlListener* entry) override;
    /// Paints the window's caption text over the caption panel's spacer in the caption's font and
    /// colour: its caption object when it holds one (a private copy; the rows grow to the
    /// object's height), else its caption text. While it paints, the window's upper-case flag is
    /// its caption upper-case flag. Exceptions stay inside: a YException is dropped, any other
    /// reported; the window's flag, font and the clip are given back on every path.
    void PaintCaption(YControl& window, YDrawer& drawer);

    // Painting.
    /// Paints the control's background for its type and paint state; false only when a tracker
    /// painter has painted the control's content itself.
    bool PaintControl(YControl* control, YDrawer& drawer, uint8_t state) override;
    /// (coordinate - start) / (end - start) of the horizontal tracker's travel, not clamped.
    double GetTrackerValueAt(const YControl* control, YPoint point) override;
    void GetTrackerValueButtonRect(YRect& out, const YControl* control) override;
    /// Raises width and height to what the control's name and value texts need, by the rotator
    /// record for a rotator and the knob record otherwise (never a variant).
    void GetKnobTextSize(YControl* control, int32_t& width, int32_t& height) override;
    void GetVTrackerValueButtonRect(YRect& out, const YControl* control) override;
    /// The arrow length of the scroll bar's axis; the scroll bar control steps by it.
    int32_t HandleScrollBarArrows(YControl* scrollBar, YControlEvent& event) override;
    /// 4 ("link") over an arrow, 9 ("move") over the locator or while it is dragged, else 0.
    int32_t GetScrollBarCursor(const YControl* scrollBar, YPoint point) override;
    /// A check list's icon for the check state (0 off, 1 and 3 on, 2 grayed) in the drawer's shape
    /// colour, its alpha scaled by "alpha" and the state alphas of the drawer's paint state.
    void PaintCheckMark(YDrawer& drawer, const YControl* control, const YRect& rect, uint8_t checkState) override;
    /// A list or menu row ("menu" for a menu control, else "listcontrol"): the selected item's
    /// element when item flag 8 is set, the row selector over it with withSelector; a row without
    /// item flag 4 is drawn disabled. The selected item's inversion then applies to the control.
    void PaintListItem(YDrawer& drawer, YControl* control, const YRect& rect, uint8_t itemFlags,
                       bool withSelector) override;
    /// A circle in the control's shape colour (or its black or white contrast), crossed by two
    /// contrast lines "parentcrossoffset" inside the rectangle while closed.
    void PaintTreeExpander(YDrawer& drawer, YControl* control, const YRect& rect, YPoint cross, bool open) override;
    void PaintTreeLine(YDrawer& drawer, YControl* control, YPoint a, YPoint b) override;
    void PaintTab(YDrawer& drawer, YControl* control, const YRect& rect, bool selected) override;
    void PaintMenuBarItem(YDrawer& drawer, YControl* control, const YRect& rect, bool selected, bool enabled) override;
    /// "vimage" for orientation 2, else "himage", painted pressed when pressed whatever the mouse.
    bool PaintSplitter(YDrawer& drawer, YControl* control, const YRect& rect, int32_t orientation,
                       bool pressed) override;

    /// The style name: the loaded file's name without extension.
    const YString& GetStyleName() const noexcept { return m_styleName; }
    /// The scale of this variant (the system scale after `Initialize`).
    double GetInstanceScale() const noexcept { return m_instanceScale; }
    int32_t GetChildStyleCount() const noexcept { return static_cast<int32_t>(m_children.size()); }
    const TypeEntry& GetTypeEntry(int32_t type) const noexcept;

    // The element records, refilled by every `Initialize`.
    YTexturedWindowElement window, panel, control, menu, edit, display, editor;
    YTexturedElement value, selector;
    YTexturedWindowElement* displayRecord = &control;
    YTexturedWindowElement* editorRecord = &control;
    YTexturedElement* valueRecord = &edit.body;
    YTexturedElement* selectorRecord = &edit.body;
    YTexturedButton button, captionButton;
    YTexturedCheckBox checkBox, radioButton;
    YTexturedTracker tracker, vTracker, progressBar;
    YTexturedKnob rotator, knob;
    YTexturedKnob* knobRecords[kKnobVariants] = {&rotator, &rotator, &rotator, &knob, &knob, &knob};
    YTexturedKnob knobVariants[kKnobVariants];
    YTexturedScrollBar hScrollBar, vScrollBar;
    YTexturedItemBar tabSet, menuBar;
    YAlphaMask checkIcons[3]; ///< "iconon", "iconoff", "icongrayed" of "controlcheckbox"
    uint8_t checkIconAlpha = 255;
    YTexturedElement listSelector, listSelectedItem, menuSelector, menuSelectedItem;
    int32_t parentCrossOffset = 3;
    uint8_t invertLineColor = 0;
    YTexturedElement vSplitter, hSplitter;

private:
    void ReadElements(YXMLNode& root);
    void FillTypeTable();
    /// Loads the style file at path as the resources and names the style after it.
    void LoadStyleFile(const YString& path);
    YTexturedWindowElement* WindowRecord(int32_t type) noexcept;
    /// The flags of the drawer's paint state.
    static uint8_t PaintState(YDrawer& drawer);
    void PaintCheckBox(YControl& control, YDrawer& drawer, const YRect& rect, uint8_t flags);
    void PaintScrollBar(YControl& control, YDrawer& drawer, const YRect& rect, uint8_t flags);
    void PaintSizeGrip(YControl& control, YDrawer& drawer, const YRect& rect);

    TypeEntry m_types[kControlTypes];
    YString m_styleName;
    double m_instanceScale = 1.0;
    YXMLNode m_settings;
    std::vector<std::unique_ptr<YTexturedStyle>> m_children;
};
