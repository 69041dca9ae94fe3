/*
 * Builds the configuration window for textured styles and turns its controls into style settings.
 * The controls are bound by reference to member fields such as m_colors, m_zoom and m_styleIndex,
 * so a change is already in the fields when the listener runs. The listeners all lead to Apply,
 * except Cancel's. Apply writes the fields into a settings node, loads that into the style and,
 * when the style or scheme changed, reads the colours and switches back. Install registers Make
 * with YTexturedStyle as the way to create the window.
 */
#include "editor/styles/YStyleColorSettingsWindow.h"

#include "editor/presets/YPresetBar.h"
#include "foundation/text/YTextCompare.h"
#include "gui/captions/YCaption.h"
#include "gui/layouts/YGridLayout.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/layouts/YStackLayout.h"
#include "gui/shared/controls/YColorEditor.h"
#include "gui/shared/controls/YSelector.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YIntRef.h"
#include "gui/standard/YPanel.h"
#include "gui/standard/YToolbarButton.h"
#include "gui/styles/textured/YTexturedStyle.h"
#include "parameters/values/YValueChoice.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

// Labels are matched to kZoomPercents by index, so both tables must change together. An
// initializer shorter than kZoomSteps would still compile and leave null labels at the end.
const char* const kZoomNames[YStyleColorSettingsWindow::kZoomSteps] = {"60%",  "80%",  "90%",  "100%", "120%", "140%",
                                                                         "160%", "180%", "200%", "250%", "300%"};
// The index is the style's main colour number, shared with m_colors, m_colorButtons and
// MainColorKey, so reordering the names would mislabel the colours.
const char* const kColorNames[5] = {"Background", "Title & border", "Text & shapes", "Highlights",
                                    "Inactive window overlay"};
constexpr int32_t kLargeFont = 5;

YHashedName Key(const char* name)
{
    return YHashedName::FromLiteral(name);
}

YString Text(const char* literal)
{
    return YString::FromLiteral(literal);
}

} // namespace

// Picks the first step whose percentage, after rounding, is not exceeded: 1.0 becomes 100 and
// takes an entry of 100, while 1.01 becomes 101 and moves on to the next. This relies on
// kZoomPercents ascending. A value beyond the last step gives index 2, the same default the
// constructor uses.
int32_t YStyleColorSettingsWindow::ZoomIndexOf(double resize) noexcept
{
    const double percent = std::round(resize * 100.0);
    for (int32_t i = 0; i < kZoomSteps; ++i)
        if (percent < kZoomPercents[i] + 1)
            return i;
    return 2;
}

// Takes the whole part of the square root, held between 1 and 4: 10 styles give 3 columns, 0 give
// 1 and 25 give 4. Negative counts are raised to 0 before the root is taken.
int32_t YStyleColorSettingsWindow::StyleColumnsOf(int32_t styles) noexcept
{
    return std::clamp(static_cast<int32_t>(std::floor(std::sqrt(static_cast<double>(std::max(styles, 0))))), 1, 4);
}

YStyleColorSettingsWindow::YStyleColorSettingsWindow(YControl& owner, YTexturedStyle& style)
    : YBaseStyleConfiguration(owner, style)
{
    // The fields are filled before any control is made, because the controls created below refer
    // to them by address.
    for (int32_t i = 0; i < 5; ++i)
        m_colors[i] = style.GetUserMainColor(i).Value();
    m_invertColors = style.GetInvertColors() ? 1 : 0;
    m_enableUpperCase = style.GetEnableUpperCase() ? 1 : 0;

    auto* const buttons = new YSideLayout(*this, YSideLayout::kBottom);
    auto* const rows = new YStackLayout(*this, YStackLayout::kVertical);

    style.GetAvailableStyles(m_styles);
    m_styleList = new YSelector(this, Text("Styles"));
    m_styleList->selectorFlags |= YSelector::kVertical;
    m_styleList->columns = StyleColumnsOf(m_styles.Count());
    m_styleList->SetMinimalClientSize(300, 200);
    m_styleList->SetFont(kLargeFont);
    for (int32_t i = 0; i < m_styles.Count(); ++i)
    {
        m_styleList->AddItem(MakeSharedCaption(m_styles[i], 0));
        // The name match ignores case. Without a match m_styleIndex keeps its earlier value, and
        // if several names matched, the last would win.
        if (m_styles[i].Length() == style.GetStyleName().Length() && CompareNoCase(m_styles[i], style.GetStyleName()) == 0)
            m_styleIndex = i;
    }
    m_styleList->SetSelection(YIntRef(&m_styleIndex), false);
    // Attached after the initial selection is set, so that filling the list cannot run Apply on a
    // half-built window.
    m_styleList->GetEvent(kChange).AddListener(this, &YStyleColorSettingsWindow::OnStyleChanged);
    rows->AddControl(*m_styleList);

    auto* const size = new YPanel(this, Text("size"), true);
    size->SetCaptionText(Text("Size"));
    new YGridLayout(*size, 2);
    m_zoom = ZoomIndexOf(style.GetResize());
    // The real index waits in a local while the value object is constructed with the default in
    // m_zoom. It is put back before the selector is built on that value.
    const int32_t zoom = m_zoom;
    m_zoom = 2; // the zoom value's default
    auto* const zoomValue = new YValueChoice(YValueReference<int32_t>(&m_zoom), kZoomNames, kZoomSteps);
    m_zoom = zoom;
    m_zoomList = new YSelector(size, Text("Resize"), zoomValue, true, true);
    AddLabel(*size, MakeSharedCaption("Resize", 0), *m_zoomList);
    m_zoomList->GetEvent(kChange).AddListener(this, &YStyleColorSettingsWindow::OnValueChanged);
    rows->AddControl(*size);

    auto* const colors = new YPanel(this, Text("colors"), true);
    colors->SetCaptionText(Text("Color settings"));
    colors->SetHelp(YString(
        "<name>Color settings panel</name> contains additional visual settings for the selected style, mainly colors. "
        "This way you can alter the appearance of the selected style. The presets available here are the color "
        "schemes (palettes) available for the style. You can organise them into folders, manage them, export and "
        "import them.<br><br>The first eight schemes of the root folder are the style's own palettes; a product "
        "looks best in the scheme whose colour matches its category."));
    m_bar = std::make_unique<YPresetBar>(GetColorSchemes());
    // The colour schemes' buttons and the two switches sit in the window's caption bar.
    m_bar->CreatePresetBar(*this, 1, false, true, true);
    m_bar->CreateClipboardButtons(*this);
    new YGridLayout(*colors, 4);
    for (int32_t i = 0; i < 5; ++i)
    {
        // Gives the ids "maincoloreditor0" to "maincoloreditor4", one for each button.
        const YString id(("maincoloreditor" + std::to_string(i)).c_str());
        auto* const button = new YColorSelectButton(colors, id, YColorRef(&m_colors[i]));
        button->SetMinimalClientSize(button->GetMinimalClientWidth(), 32);
        button->SetHelp(Text("<name>Color</name> button shows a color editor to configure particular color."));
        AddLabel(*colors, MakeSharedCaption(kColorNames[i], 0), *button);
        button->GetEvent(kChange).AddListener(this, &YStyleColorSettingsWindow::OnValueChanged);
        m_colorButtons[i] = button;
    }
    // This button and m_upperCase are held by unique_ptr and only registered with the window, so
    // the destructor has to unregister them itself.
    m_invert = std::make_unique<YToolbarButton>(Text("InvertColors"), MakeSharedCaption("Invert", 0), true,
                                                YBoolRef(&m_invertColors));
    m_invert->help = Text("<name>Invert</name> button toggles between the normal and inverted state, where bright "
                          "colors become dark and vice versa.");
    m_invert->clickEvent.AddListener(this, &YStyleColorSettingsWindow::OnValueChanged);
    AddListener(m_invert.get());
    m_upperCase = std::make_unique<YToolbarButton>(Text("EnableUpperCase"), MakeSharedCaption("Upper-case", 0), true,
                                                   YBoolRef(&m_enableUpperCase));
    m_upperCase->help = Text("<name>Upper-case</name> button enables the upper-case transformation, which makes most "
                             "labels displayed in upper-case.");
    m_upperCase->clickEvent.AddListener(this, &YStyleColorSettingsWindow::OnValueChanged);
    AddListener(m_upperCase.get());
    rows->AddControl(*colors);

    auto* const ok = new YButton(this, Text("ok"), MakeSharedCaption("Ok", 0));
    ok->SetMinimalClientSize(ok->GetMinimalClientWidth(), 24);
    // Ok needs no handler of its own: each change has already reached the style through Apply.
    ok->modalValue = YButton::kModalOk;
    ok->MakeDefaultButton();
    ok->SetHelp(Text("<name><img icon=ok> Ok</name> button accepts the settings and closes the window."));
    buttons->AddControl(*ok);
    auto* const cancel = new YButton(this, Text("cancel"), MakeSharedCaption("Cancel", 0));
    cancel->SetMinimalClientSize(cancel->GetMinimalClientWidth(), 24);
    cancel->SetHelp(Text("<name><img icon=cancel> Cancel</name> button cancels any changes."));
    cancel->GetClickEvent().AddListener(this, &YStyleColorSettingsWindow::OnCancel);
    buttons->AddControl(*cancel);

    // Needs m_styleIndex, so it comes after the style list has been filled.
    GetColorSchemes().SetStyleName(SelectedStyleName());
    // The lists laid themselves out while they were filled: the whole content is measured anew.
    RequestLayout();
}

YStyleColorSettingsWindow::~YStyleColorSettingsWindow()
{
    // The bar's buttons and the caption-bar switches go before the window's controls.
    m_bar.reset();
    // The buttons are members and outlive this body, but their owner must not keep pointers to
    // them. A button without an owner has nothing to be removed from.
    for (YToolbarButton* button : {m_invert.get(), m_upperCase.get()})
        if (button->owner != nullptr)
            button->owner->RemoveListener(button);
}

YString YStyleColorSettingsWindow::SelectedStyleName() const
{
    return m_styleIndex >= 0 && m_styleIndex < m_styles.Count() ? m_styles[m_styleIndex] : YString();
}

// Starts from the style's current settings, so attributes this window does not edit survive the
// reload. With fromPreset the edited fields are not written at all, because they still hold the
// values from before the scheme was loaded.
void YStyleColorSettingsWindow::Apply(bool styleChanged, bool fromPreset)
{
    YXMLNode node;
    GetStyle()->SaveSettings(node);
    if (!fromPreset)
    {
        node.SetAttribute(Key("Style"), YVariant(SelectedStyleName()));
        for (int32_t i = 0; i < 5; ++i)
        {
            // Another style starts with its own colours: the edited ones stay out.
            if (styleChanged)
                node.RemoveAttribute(YBaseStyle::MainColorKey(i));
            else
                node.SetAttribute(YBaseStyle::MainColorKey(i), YVariant(ColorToHexString(YColor(m_colors[i]))));
        }
        // The index is clamped before the table is read. An entry of 120 is stored as 1.2, which
        // ZoomIndexOf turns back into 120.
        node.SetAttribute(Key("Resize"), YVariant(kZoomPercents[std::clamp(m_zoom, 0, kZoomSteps - 1)] * 0.01));
        node.SetAttribute(Key("InvertColors"), YVariant(m_invertColors != 0));
        node.SetAttribute(Key("EnableUpperCase"), YVariant(m_enableUpperCase != 0));
        if (styleChanged)
            node.SetAttribute(Key("SetDefaultColors"), YVariant(true));
    }
    // From here on the style is fetched anew with GetStyle, since unsharing may replace it. That
    // step is then done, which is why RefreshStyle gets false.
    UnshareModuleStyle();
    GetStyle()->LoadSettings(node);
    RefreshStyle(false);
    // After a plain value change the fields already match what was written. A new style or scheme
    // brings its own colours and switches, so those are read back and the bound controls
    // repainted.
    if (styleChanged || fromPreset)
    {
        if (auto* const style = dynamic_cast<YBaseStyle*>(GetStyle()))
        {
            for (int32_t i = 0; i < 5; ++i)
                m_colors[i] = style->GetUserMainColor(i).Value();
            m_invertColors = style->GetInvertColors() ? 1 : 0;
            m_enableUpperCase = style->GetEnableUpperCase() ? 1 : 0;
        }
        Invalidate();
    }
    // Keeps the schemes on the selected style, whose name may just have changed.
    GetColorSchemes().SetStyleName(SelectedStyleName());
}

void YStyleColorSettingsWindow::OnStyleChanged(YControlEventArgs&)
{
    Apply(true, false);
}

void YStyleColorSettingsWindow::OnValueChanged(YControlEventArgs&)
{
    Apply(false, false);
}

void YStyleColorSettingsWindow::OnCancel(YControlEventArgs&)
{
    Cancel();
}

YControl* YStyleColorSettingsWindow::Make(YControl& owner, YTexturedStyle& style)
{
    return new YStyleColorSettingsWindow(owner, style);
}

// Stores only the function pointer; no window exists until the maker is called.
void YStyleColorSettingsWindow::Install() noexcept
{
    YTexturedStyle::SetConfigurationWindowMaker(&YStyleColorSettingsWindow::Make);
}
