/*
 * Builds the plug-in's editor from its XML description: it picks one layout, loads the background
 * and turns each "control" child into a control placed in the window. A BuildPass does one build
 * and keeps the current element's state in its fields, so the creating methods hand on the
 * control, its scale setter and its size there instead of returning them. Controls bound to macro
 * controls are connected through the window's macro editors. Sorting, the first sizing and the
 * start of the analyzers wait until the last element is built. Faults in the description are
 * thrown as YException.
 */
#include "editor/description/YEditorGuiBuilder.h"

#include "editor/description/YDescriptionNumbers.h"
#include "analyzers/YAnalyzerSection.h"
#include "analyzers/spectrum/YMBAnalyzer.h"
#include "editor/analyzers/YAnalyzerGraphView.h"
#include "editor/analyzers/YTunerControl.h"
#include "analyzers/tuner/YTuner.h"
#include "editor/description/YMacroMeterGraph.h"
#include "editor/graphs/YGraphEditor.h"
#include "foundation/core/YScopedLock.h"
#include "gui/shared/description/YDescriptionMenuSelector.h"
#include "gui/shared/description/YDescriptionValueDisplay.h"

#include "editor/window/YPluginEditorWindow.h"
#include "foundation/core/YException.h"
#include "foundation/format/YFormatter.h"
#include "graphics/raster/YColorAdjustment.h"
#include "gui/description/YValueInt8.h"
#include "gui/shared/description/YDescriptionImage.h"
#include "gui/shared/description/YDescriptionKnob.h"
#include "gui/shared/description/YDescriptionLabel.h"
#include "gui/shared/description/YDescriptionMultiSwitch.h"
#include "gui/shared/description/YDescriptionNeedle.h"
#include "gui/shared/description/YDescriptionOrderControl.h"
#include "gui/shared/description/YDescriptionSlider.h"
#include "gui/shared/description/YDescriptionValueSetter.h"
#include "gui/shared/description/YDescriptionXYPad.h"
#include "gui/windows/YWindowSystem.h"
#include "modulation/multiparameters/YMultiParameter.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/config/YConfigurationFiles.h"
#include "plugin/product/YDescriptionPairs.h"
#include "editor/presets/YPresetsControl.h"
#include "plugin/product/YPluginDescription.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

YXMLAttributeKey Key(const char* name)
{
    return YXMLAttributeKey::FromLiteral(name);
}

int32_t ReadInt(YXMLNode& node, const char* name, int32_t fallback)
{
    // GetAttribute() takes no key: it answers the attribute that the HasAttribute call just before
    // it found. No other lookup on the node may come between the two, here or in the other places
    // that use the pair.
    return node.HasAttribute(Key(name)) ? node.GetAttribute().GetInt() : fallback;
}

YString ReadText(YXMLNode& node, const char* name)
{
    return node.GetAttributeString(Key(name), YString());
}

// Being noreturn, it lets callers go on as if the checked condition held, for instance with a
// macro control number that is within range.
[[noreturn]] void Fail(const YFormatter& message)
{
    throw YException(YString(), message, YException::kGeneral);
}

/// Whether the target names a macro control: only decimal digits and "-".
bool IsNumberTarget(const YString& text)
{
    // An empty text passes as well. CreateControl lets an empty target get this far only for a
    // "text" element, where it then parses as 0 and binds no macro control.
    for (int32_t i = 0; i < text.Length(); ++i)
    {
        const char16_t c = text[i];
        if ((c < u'0' || c > u'9') && c != u'-')
            return false;
    }
    return true;
}

/// The texts between the separators.
YArray<YString> Split(const YString& text, char16_t separator)
{
    YArray<YString> items;
    int32_t start = 0;
    // The index runs up to the length itself so that the end of the text closes the last item. The
    // length is tested first, which keeps text[i] from being read there.
    for (int32_t i = 0; i <= text.Length(); ++i)
        if (i == text.Length() || text[i] == separator)
        {
            // Empty items are dropped: "3,,5," gives just 3 and 5. Callers that go by count or
            // position see only what is left.
            if (i > start)
                items.Add(text.Mid(start, i - start));
            start = i + 1;
        }
    return items;
}

/// The setter of a control's drawing scale pair, for the window to call on every arrange.
template <typename T> void SetScaleOf(YControl& control, double scale)
{
    // The cast is not checked at run time, so T has to fit the control that is handed to Finish
    // together with this setter.
    static_cast<T&>(control).SetImageScale(scale, scale);
}

/// One build: the window, the plug-in, the GUI element and what the control loop carries from one
/// element to the next.
class BuildPass
{
public:
    BuildPass(YPluginEditorWindow& window, YPluginDescription& description)
        : m_window(window), m_plugin(window.GetPlugin()), m_root(description), m_description(description)
    {
    }

    void Run()
    {
        SelectVariant();
        LoadBackground();
        // The answer has to be kept, because the call itself sets the scale it tests; asked a
        // second time, it would say no.
        const bool firstBuild = ReadWindowAttributes();
        m_macros.LinkGroupTitles();
        // Children with other names are passed over, among them the numbered layouts when the root
        // itself serves as the layout.
        for (YXMLNode* e = m_gui->GetFirstChild(); e != nullptr; e = e->GetNextSibling())
            if (YXMLNode::NameEquals(e->GetName(), YString::FromLiteral("control")))
                BuildElement(*e);
        // Has to follow the loop, since the order keys are set while the elements are read.
        SortBySortFlag();
        if (firstBuild)
            GiveFirstSize();
        // By now the slots hold the analyzers and tuners of the whole layout. A count above 0 also
        // means that a creator has set m_analyzerSection, so the pointer can be used without a
        // test.
        if (m_analysisCount > 0)
        {
            m_plugin.SetupAnalyzers(true);
            m_plugin.m_analyzerSection->SetActive(true);
        }
    }

private:
    void SelectVariant()
    {
        // An absent, zero or negative GUICount counts as one layout.
        const int32_t count = std::max(1, ReadInt(m_root, "GUICount", 1));
        m_description.m_guiIndex = YConfigurationFiles::ReadLayoutIndex(m_plugin, count);
        YString name = YString::FromLiteral("GUI");
        YString number;
        number.FromInteger(m_description.m_guiIndex, 10, 0, u' ');
        name.Append(number);
        YXMLNode* const variant = m_root.FindSubItem(name);
        // Index 1 looks for a child named "GUI1". A description without such a child is its own
        // layout.
        m_gui = variant != nullptr ? variant : &m_root;
    }

    void LoadBackground()
    {
        YImageSet& background = m_window.GetBackground();
        // Emptied first, so that the count below speaks for this load alone and not for images of
        // an earlier build.
        background.Clear();
        YString name = m_gui->GetAttributeString(Key("Background"), YString::FromLiteral("plugin"));
        background.LoadSeries(name, m_window.GetImages(), YColorAdjustment(), YString());
        if (background.Count() == 0)
            throw YException("Main image is not available.");
    }

    /// The window's attributes; whether this is the window's first build (its scale was unset).
    bool ReadWindowAttributes()
    {
        m_window.SetBottomStretch(ReadInt(*m_gui, "BottomStretch", 0));
        YColor bottom(0u);
        if (m_gui->HasAttribute(Key("BottomColor")))
            bottom = m_gui->GetAttribute().GetString().ToHexValue();
        m_window.SetBottomColor(bottom);
        m_window.SetFitAttributes(ReadInt(*m_gui, "Height", 0), ReadInt(*m_gui, "AllowEnlarging", 1) != 0,
                                  ReadInt(*m_gui, "AllowCentering", 0) != 0);
        // Read from the root and not from the chosen layout, so one border size serves all
        // layouts. Without the attribute the window keeps the size it has.
        if (m_root.HasAttribute(Key("ResizingBorderSize")))
            m_window.SetResizeBorderSize(static_cast<uint8_t>(m_root.GetAttribute().GetInt()));
        m_window.SetControlType(YControl::kTypeNoBackground);
        m_window.SetFlag(YControlFlag::AutoSaveState, false);
        // A scale of exactly 0 marks the first build. Later builds leave here with the scale they
        // found, and Run then skips the first sizing too.
        if (m_window.GetScaleX() != 0.0)
            return false;
        // Background images are drawn at half their pixels at a window scale of 1.
        YWindowSystem* const ws = m_window.GetWindowSystem();
        // A window system scale of 1.5 gives 0.75. Without a window system the scale counts as 1,
        // which gives 0.5.
        const double half = (ws != nullptr ? ws->GetWindowScale(&m_window) : 1.0) / 2;
        m_window.SetScale(half, half);
        return true;
    }

    void BuildElement(YXMLNode& element)
    {
        m_target = ReadText(element, "target");
        m_type = ReadText(element, "type");
        m_x = m_y = 0;
        if (element.HasAttribute(Key("pos")))
            YDescriptionPairs::Read(element.GetAttribute().GetString(), m_x, m_y);
        // Cleared for each element, so that a control without a macro control isn't bound to the
        // previous element's. m_lastDragControl must not be cleared here, because a following knob
        // looks back at it.
        m_control = nullptr;
        m_setScale = nullptr;
        m_multi = nullptr;
        // Errors from the creators, those thrown by Fail included, are wrapped in a second message
        // with the element's target and type, which tells the reader of the message where to look.
        try
        {
            if (!CreateControl(element))
                return;
        }
        catch (const YException& error)
        {
            Fail(YFormatter(YString::FromLiteral("Error loading control {0} of type {1}.\n\nError: {2}"))
                     .Arg(m_target)
                     .Arg(m_type)
                     .Arg(error.Message()));
        }
        // Read after the control is made, so that "size" replaces the measured or default size its
        // creator left in m_width and m_height.
        if (element.HasAttribute(Key("size")))
            YDescriptionPairs::Read(element.GetAttribute().GetString(), m_width, m_height);
        // Only controls that come through CreateTyped can have m_multi set. Locks, commands,
        // presets, analyzers and tuners are placed without being registered here.
        if (m_multi != nullptr && m_control != nullptr)
            m_macros.AddEditorControl(*m_control, *m_multi);
        // Right and bottom are inclusive: position 10,20 with size 30 by 40 gives a rectangle from
        // 10,20 to 39,59. The setter is null for controls without a drawing scale.
        m_window.AddPlacement({m_control, m_setScale, YRect{m_x, m_y, m_x + m_width - 1, m_y + m_height - 1}});
    }

    /// Help and bypass of a control with a macro control.
    void ReadMacroAttributes(YXMLNode& element, bool showHelp)
    {
        if (m_multi == nullptr)
            return;
        // The caller's showHelp comes first: an image, a text, a setter or a following knob gets
        // no help even when ShowHelp is 1.
        if (showHelp && ReadInt(element, "ShowHelp", 1) != 0)
            m_control->SetHelp(m_multi->GetHelpText());
        if (ReadInt(element, "hideonbypass", 0) != 0)
            m_macros.SetHideOnBypass(*m_multi);
    }

    /// Creates the element's control; false for an element that makes none.
    bool CreateControl(YXMLNode& element)
    {
        const YString type = m_type;
        // These three types stand before the target check because they can do without a target:
        // analyzers and tuners go by "source", and presets fall back on a fixed id.
        if (IsType("analyzer"))
            return CreateAnalyzer(element);
        if (IsType("tuner"))
            return CreateTuner(element);
        if (IsType("presets"))
            return CreatePresets(element);
        if (m_target.IsEmpty() && !IsType("text"))
            Fail(YFormatter(YString::FromLiteral("Control at position {0} has no target."))
                     .Arg(YFormatter(YString::FromLiteral("{0.6},{1.6}")).ArgInt(m_x).ArgInt(m_y).GetResult()));
        // Has to come before the number test. A list such as "3,5" fails that test at its comma
        // and would be built as a command.
        if (IsType("lock"))
            return CreateLock(element);
        if (!IsNumberTarget(m_target))
            return CreateCommand(element);
        // Only the number at the start counts, so a target of "3-5" is bound to macro control 3.
        const int32_t n = ParseLeadingNumber(m_target);
        const int32_t count = m_plugin.GetMultiParameterCount();
        // After this check only a text can be without a macro control. CreateTyped relies on it
        // and uses m_multi untested for the other types.
        if (!IsType("text") && (n < 1 || n > count))
            Fail(YFormatter(YString::FromLiteral(
                     "Control attached to multiparameter {0} by specifying '{2}' (mp count is {1})."))
                     .ArgInt(n - 1)
                     .ArgInt(count)
                     .Arg(m_target));
        // Targets count from 1 and GetMultiParameter from 0.
        if (n >= 1 && n <= count)
            m_multi = m_plugin.GetMultiParameter(n - 1);
        return CreateTyped(element);
    }

    bool IsType(const char* name) const { return YXMLNode::NameEquals(m_type, YString(name)); }

    YValue* MultiValue(YMultiParameter* multi) const { return multi->Value().GetValueObject(); }

    // Makes the control of a type bound to a macro control. Each branch has to call Finish, since
    // the common part at the end reads the size and sets the attributes through m_control.
    bool CreateTyped(YXMLNode& element)
    {
        YObjectDictionary<YNamedImage>* const images = m_window.GetImages();
        const YString id = m_target;
        bool showHelp = true;
        // No type at all stands for a knob.
        if (m_type.IsEmpty())
        {
            auto* knob = new YDescriptionKnob(&m_window, id, MultiValue(m_multi), false);
            Finish(knob, &SetScaleOf<YDescriptionKnob>);
            knob->ReadDescription(element, images);
            // Leader and follower are told of each other. The leader is the knob or slider built
            // last, and this knob then takes its place, so with three knobs of which the last two
            // follow, the third follows the second and not the first. With no knob or slider
            // before it, the knob is linked to nothing.
            if (ReadInt(element, "followprevctrl", 0) != 0 && m_lastDragControl != nullptr)
            {
                knob->SetFollowedControl(m_lastDragControl);
                if (auto* leader = dynamic_cast<YDescriptionKnob*>(m_lastDragControl))
                    leader->SetFollower(knob);
                else if (auto* slider = dynamic_cast<YDescriptionSlider*>(m_lastDragControl))
                    slider->SetFollower(knob);
            }
            m_lastDragControl = knob;
            // A follower shows no help of its own.
            showHelp = ReadInt(element, "followprevctrl", 0) == 0;
            // Downward meters fill from the far end.
            if (m_multi->m_guiEditorMode == 25 || m_multi->m_guiEditorMode == 27)
                knob->SetFillerInverted(true);
            m_macros.Connect(*knob, *m_multi, YMacroControlEditors::Edit::Value);
        }
        else if (IsType("switch"))
        {
            auto* control = new YDescriptionMultiSwitch(&m_window, id, MultiValue(m_multi), false);
            Finish(control, &SetScaleOf<YDescriptionKnob>);
            control->ReadDescription(element, images);
            // The mode decides two things: a trigger shows its pressed state and is connected for
            // presses, while a switch of another mode is connected for its value.
            const bool trigger = m_multi->GetMode() == YMultiParameter::kTrigger;
            if (trigger)
                control->SetShowPressedState(true);
            m_macros.Connect(*control, *m_multi, trigger ? YMacroControlEditors::Edit::Press : YMacroControlEditors::Edit::Value);
        }
        else if (IsType("menu"))
        {
            // The menu works on a list value kept by the macro editors and not on the macro
            // control's own value object, which goes with the Selector connection below.
            auto* control = new YDescriptionMenuSelector(&m_window, id, &m_macros.GetListValue(*m_multi), false);
            Finish(control, nullptr);
            control->ReadDescription(element, images);
            m_macros.Connect(*control, *m_multi, YMacroControlEditors::Edit::Selector);
        }
        else if (IsType("meter"))
        {
            // The same two editor modes that invert a knob's filler turn the meter downward.
            const bool down = m_multi->m_guiEditorMode == 25 || m_multi->m_guiEditorMode == 27;
            auto* control = new YMacroMeterGraph(&m_window, id, *m_multi, down);
            control->ReadDescription(element);
            Finish(control, nullptr);
            // Listen and not Connect, as the meter shows the macro control without editing it.
            // Units, images, needles and texts are attached the same way.
            m_macros.Listen(*control, *m_multi);
        }
        else if (IsType("units"))
        {
            auto* control = new YDescriptionValueDisplay(&m_window, id, m_multi->Value());
            Finish(control, nullptr);
            control->ReadDescription(element, images);
            m_macros.Listen(*control, *m_multi);
        }
        else if (IsType("slider"))
        {
            auto* control = new YDescriptionSlider(&m_window, id, MultiValue(m_multi), false);
            Finish(control, &SetScaleOf<YDescriptionSlider>);
            control->ReadDescription(element, images);
            m_lastDragControl = control;
            m_macros.Connect(*control, *m_multi, YMacroControlEditors::Edit::Value);
        }
        else if (IsType("xypad"))
        {
            const YString second = ReadText(element, "target2");
            // CreateControl has checked only the pad's first target, so the second gets its own
            // range check. Without "target2" the text is empty, parses as 0 and is refused.
            const int32_t n = ParseLeadingNumber(second);
            const int32_t count = m_plugin.GetMultiParameterCount();
            if (n < 1 || n > count)
                Fail(YFormatter(YString::FromLiteral(
                         "XY pad attached to multiparameter {0} by specifying '{2}' (mp count is {1})."))
                         .ArgInt(n - 1)
                         .ArgInt(count)
                         .Arg(m_target));
            YMultiParameter& y = *m_plugin.GetMultiParameter(n - 1);
            auto* control = new YDescriptionXYPad(&m_window, id, MultiValue(m_multi), MultiValue(&y));
            if (m_multi->HasXYPad())
                ShowBankPoints(*control, *m_multi);
            Finish(control, &SetScaleOf<YDescriptionXYPad>);
            control->ReadDescription(element, images);
            m_macros.ConnectPair(*control, *m_multi, y);
        }
        else if (IsType("order"))
        {
            auto* control = new YDescriptionOrderControl(&m_window, id, MultiValue(m_multi));
            Finish(control, &SetScaleOf<YDescriptionOrderControl>);
            // The items have to be in place before "enableparams" is checked below, because the
            // check compares its length with the item count.
            m_macros.FillOrderControl(*control, *m_multi);
            control->ReadDescription(element, images);
            // The items' enabling macro controls repaint the order.
            for (const int32_t n : CheckEnableParams(element, control->GetItemCount()))
                m_macros.Listen(*control, *m_plugin.GetMultiParameter(n - 1));
            m_macros.Connect(*control, *m_multi, YMacroControlEditors::Edit::Value);
        }
        else if (IsType("image"))
        {
            auto* control = new YDescriptionImage(&m_window, id);
            Finish(control, nullptr);
            control->ReadDescription(element, images);
            m_macros.Listen(*control, *m_multi);
            showHelp = false;
        }
        else if (IsType("needle"))
        {
            auto* control = new YDescriptionNeedle(&m_window, id, MultiValue(m_multi));
            Finish(control, &SetScaleOf<YDescriptionNeedle>);
            control->ReadDescription(element, images);
            m_macros.Listen(*control, *m_multi);
        }
        else if (IsType("text"))
        {
            auto* control = new YDescriptionLabel(&m_window, id);
            Finish(control, &SetScaleOf<YDescriptionLabel>);
            control->ReadDescription(element, images);
            if (m_multi != nullptr)
                m_macros.Listen(*control, *m_multi);
            showHelp = false;
        }
        else if (IsType("set"))
        {
            auto* control = new YDescriptionValueSetter(&m_window, id, m_multi->Value());
            Finish(control, nullptr);
            control->ReadDescription(element, images);
            m_macros.Connect(*control, *m_multi, YMacroControlEditors::Edit::Value);
            showHelp = false;
        }
        else
        {
            // Types without a control here are skipped without a message.
            return false;
        }
        // The size the control has after reading its description is the default for its placement.
        m_width = m_control->GetWidth();
        m_height = m_control->GetHeight();
        ReadMacroAttributes(element, showHelp);
        ReadCommonAttributes(element);
        return true;
    }

    /// A pad over a Banks macro control shows one point per bank, labelled with the bank's name
    /// or else its letter (A, B, ...), and weighs them with the macro control's exponent.
    static void ShowBankPoints(YDescriptionXYPad& pad, YMultiParameter& multi)
    {
        const int32_t banks = multi.m_bankCount;
        pad.SetPointCount(banks);
        pad.SetWeightExponent(multi.GetXYRatioPower());
        for (int32_t i = 0; i < banks; ++i)
        {
            YString name = multi.BankName(i);
            // The letters start again after Z: index 25 gives Z and index 26 gives A.
            if (name.IsEmpty())
                name = YString(std::string(1, static_cast<char>('A' + i % 26)).c_str());
            pad.cornerCaptions[static_cast<size_t>(i)].Detach().SetText(name);
        }
        pad.padFlags |= YXYPad::kShowCornerCaptions;
    }

    /// The macro control numbers of "enableparams", one per item; none without the attribute.
    std::vector<int32_t> CheckEnableParams(YXMLNode& element, int32_t itemCount)
    {
        std::vector<int32_t> numbers;
        if (!element.HasAttribute(Key("enableparams")))
            return numbers;
        YString list = element.GetAttribute().GetString();
        // Commas and semicolons both separate the numbers. Since Split drops empty items, "3,5;"
        // counts as two and fits an order of two items.
        list.ReplaceChar(u',', u';');
        const YArray<YString> items = Split(list, u';');
        if (items.Count() != itemCount)
            throw YException("Order has incorrect number of enableparams.");
        const int32_t count = m_plugin.GetMultiParameterCount();
        for (const YString& item : items)
        {
            const int32_t n = ParseLeadingNumber(item);
            if (n < 1 || n > count)
                Fail(YFormatter(YString::FromLiteral("Control attached to multiparameter {0} (mp count is {1})."))
                         .ArgInt(n - 1)
                         .ArgInt(count));
            numbers.push_back(n);
        }
        return numbers;
    }

    /// The analysis source (1..16) of an "analyzer" or "tuner" element.
    int32_t CheckAnalysisSource(YXMLNode& element)
    {
        const int32_t source = element.GetRequiredAttribute(Key("source")).GetInt();
        // Sources count from 1 and slots from 0; the check keeps the source - 1 that the callers
        // use inside the section.
        if (source < 1 || source > YAnalyzerSection::kSlotCount)
            throw YException(IsType("analyzer") ? "Analyzer has invalid source." : "Tuner has invalid source.");
        return source;
    }

    /// A spectrum analyzer of the source's slot shown in a graph editor.
    bool CreateAnalyzer(YXMLNode& element)
    {
        const int32_t source = CheckAnalysisSource(element);
        // The first analyzer or tuner makes the section and later ones share it. The description
        // owns it and the plug-in gets a plain pointer, so the section must live as long as the
        // plug-in may use that pointer.
        if (!m_description.m_analysis)
            m_description.m_analysis = std::make_unique<YAnalyzerSection>();
        m_plugin.m_analyzerSection = m_description.m_analysis.get();
        auto analyzer = std::make_unique<YMBAnalyzer>();
        analyzer->SetSource(2);
        // The view is built on the analyzer object, which stays at its address when the section
        // takes over its ownership below.
        auto view = std::make_unique<YAnalyzerGraphView>(*analyzer);
        YGraphEditor* const editor = view->CreateGraphEditor(&m_window);
        editor->SetFlag(YControlFlag::Passive, true);
        {
            // The event lock is taken before the section's lock, in CreateTuner as well. Taking
            // them the other way round in one place could deadlock with a thread that follows this
            // order. The block ends right after the exchange, so the locks are not held for the
            // rest of the work.
            const YScopedLock events(m_plugin.GetEventLock());
            const YScopedLock lock(m_description.m_analysis->GetLock());
            m_description.m_analysis->SetAnalyzer(source - 1, std::move(analyzer));
        }
        m_window.AddAnalyzerView(std::move(view));
        Finish(editor, nullptr);
        // Without "size" the analyzer fills a tenth of the background's width, square.
        m_width = m_height = std::max(1, m_window.GetDesignSize().width / 10);
        ++m_analysisCount;
        return true;
    }

    bool CreateTuner(YXMLNode& element)
    {
        const int32_t source = CheckAnalysisSource(element);
        if (!m_description.m_analysis)
            m_description.m_analysis = std::make_unique<YAnalyzerSection>();
        m_plugin.m_analyzerSection = m_description.m_analysis.get();
        // A second tuner of a source shows the slot's tuner: replacing it would leave the first
        // display pointing at a deleted tuner.
        YTuner* tuner = m_description.m_analysis->GetTuner(source - 1);
        if (tuner == nullptr)
        {
            auto made = std::make_unique<YTuner>();
            // The plain pointer is taken before the move, which leaves "made" empty while the
            // tuner is still needed for the display.
            tuner = made.get();
            const YScopedLock events(m_plugin.GetEventLock());
            const YScopedLock lock(m_description.m_analysis->GetLock());
            m_description.m_analysis->SetTuner(source - 1, std::move(made));
        }
        // The control's constructor points both tuners at the control's own settings record, which
        // is why the notes below are written there and not into the tuner.
        auto* const control = new YTunerControl(&m_window, YString(), tuner->PolyTuner(), *tuner);
        control->SetControlType(YControl::kTypeNoBackground);
        if (element.HasAttribute(Key("notes")))
        {
            const YArray<YString> items = Split(element.GetAttribute().GetString(), u',');
            // The items fill entries 1 to 6: "40,45" sets notes[1] to 40 and notes[2] to 45. Entry
            // 0 and the entries not reached keep their values. A negative number such as -1 marks
            // an unused string, which the display skips.
            for (int32_t i = 0; i < std::min<int32_t>(items.Count(), 6); ++i)
                control->Settings().notes[i + 1] = ParseLeadingNumber(items[i]);
        }
        // Only an explicit 0 turns the string view off; without the attribute it stays available.
        if (element.HasAttribute(Key("polytuner")) && element.GetAttribute().GetInt() == 0)
            control->SetStringViewOff(true);
        tuner->Displays().Add(control);
        Finish(control, nullptr);
        // Without "size" the tuner is 300 by 100 background pixels, its smallest design size.
        m_width = 300;
        m_height = 100;
        ++m_analysisCount;
        return true;
    }

    bool CreateLock(YXMLNode& element)
    {
        const YArray<YString> items = Split(m_target, u',');
        if (items.Count() == 0)
            throw YException("Lock doesn't have any targets.");
        const int32_t count = m_plugin.GetMultiParameterCount();
        // The whole list is checked before the first lock pointer is changed, so a bad number
        // leaves the macro controls as they were.
        for (const YString& item : items)
        {
            const int32_t n = ParseLeadingNumber(item);
            if (n < 1 || n > count)
                Fail(YFormatter(YString::FromLiteral("Invalid lock multiparameter number {0}.")).ArgInt(n));
        }
        // Every listed macro control follows the first one's lock flag.
        YMultiParameter& first = *m_plugin.GetMultiParameter(ParseLeadingNumber(items[0]) - 1);
        // With the target "3,5" both lock pointers lead to the flag of macro control 3, the one
        // the switch below edits. The first item is in the loop too and so points at its own flag.
        for (const YString& item : items)
            m_plugin.GetMultiParameter(ParseLeadingNumber(item) - 1)->m_parameterLock = &first.m_lockFlag;
        // Written into the element before ReadDescription, so that a count given there yields to
        // the two states, 0 and 1, of the flag.
        element.SetAttribute(Key("count"), YVariant(YString::FromLiteral("2")));
        // The switch owns this value, hence the true below. The value only refers to the flag,
        // which stays with the macro control.
        auto* value = new YValueInt8(0, 1, reinterpret_cast<int8_t*>(&first.m_lockFlag));
        auto* control = new YDescriptionMultiSwitch(&m_window, m_target, value, true);
        Finish(control, &SetScaleOf<YDescriptionKnob>);
        control->ReadDescription(element, m_window.GetImages());
        m_width = control->GetWidth();
        m_height = control->GetHeight();
        ReadCommonAttributes(element);
        return true;
    }

    /// The current preset of a preset id, opening the plug-in's preset window.
    bool CreatePresets(YXMLNode& element)
    {
        auto* control = new YPresetsControl(&m_window, m_target.IsEmpty() ? YString::FromLiteral("presets") : m_target,
                                            m_plugin, m_description);
        Finish(control, &SetScaleOf<YPresetsControl>);
        control->ReadDescription(element);
        m_width = control->GetWidth();
        m_height = control->GetHeight();
        ReadCommonAttributes(element);
        return true;
    }

    bool CreateCommand(YXMLNode& element)
    {
        const auto is = [&](const char* name) { return YXMLNode::NameEquals(m_target, YString(name)); };
        // Stays null for targets other than the four below, such as "presetprev". Such a switch
        // has no state to show and works through its click alone.
        YValue* value = nullptr;
        bool owned = false;
        if (is("a"))
            value = &m_description.m_slotASwitch;
        else if (is("b"))
            value = &m_description.m_slotBSwitch;
        else if (is("oversampling"))
            value = &m_description.m_oversamplingChoice;
        else if (is("bypass"))
        {
            // Made here over the plug-in's bypass variable, so the switch has to own it. The three
            // values above are members of the description and must not be deleted by the switch,
            // so owned stays false for them.
            value = new YValueInt8(0, 1, reinterpret_cast<int8_t*>(m_plugin.m_bypass.Reference().SharedVariable()));
            owned = true;
        }
        auto* control = new YDescriptionMultiSwitch(&m_window, m_target, value, owned);
        Finish(control, &SetScaleOf<YDescriptionKnob>);
        control->ReadDescription(element, m_window.GetImages());
        // Each command switch reports its clicks to the same window handler, including those that
        // also have a value.
        control->GetEvent(YControl::kLeftClick).AddListener(&m_window, &YPluginEditorWindow::OnCommandClick);
        if (is("presetprev") || is("presetnext"))
            m_window.SetCommandPresetId(*control, m_description.m_presetIds[m_description.FindPresetId(ReadText(element, "presetid"))]);
        if (is("bypass"))
            m_macros.ListenToBypass(*control);
        m_width = control->GetWidth();
        m_height = control->GetHeight();
        ReadCommonAttributes(element);
        return true;
    }

    // Notes the new control and its scale setter for the placement. It has to run before
    // ReadMacroAttributes and ReadCommonAttributes, which reach the control through m_control.
    void Finish(YControl* control, void (*setScale)(YControl&, double))
    {
        m_control = control;
        m_setScale = setScale;
    }

    void ReadCommonAttributes(YXMLNode& element)
    {
        if (ReadInt(element, "static", 0) != 0)
            m_control->SetFlag(YControlFlag::Passive, true);
        // Reduced to two groups: 0 stays 0 and any other number, 5 or -1 alike, becomes 1. Without
        // the attribute the control keeps the order key it has.
        if (element.HasAttribute(Key("sortindex")))
            m_control->SetOrderKey(element.GetAttribute().GetInt() != 0 ? 1 : 0);
        // A control on a meter macro control is made passive whatever its type, just as "static"
        // does on request.
        if (m_multi != nullptr && m_multi->GetMode() == YMultiParameter::kMeter)
            m_control->SetFlag(YControlFlag::Passive, true);
    }

    void SortBySortFlag() { m_window.SortChildren(); }

    void GiveFirstSize()
    {
        // An editor that can't be resized keeps the size it has and gets none of the flags below.
        if ((m_plugin.m_config.flags5 & YPluginConfiguration::kResizableEditor) == 0)
            return;
        const YSize design = m_window.GetDesignSize();
        const int32_t naturalWidth = static_cast<int32_t>(std::nearbyint(design.width * m_window.GetScaleX()));
        const int32_t naturalHeight = static_cast<int32_t>(std::nearbyint(design.height * m_window.GetScaleY()));
        // The window's size, minimum and axes are its own, whatever its children measure.
        m_window.SetFlag(YControlFlag::AutoSize, false);
        m_window.SetFlag(YControlFlag::KeepMinimalSize, true);
        m_window.SetFlag(YControlFlag::AskResizeMode, false);
        // A stored width of 0 means that no size was stored, and the editor opens at the design's
        // size at the window's scale.
        if (m_plugin.m_editorWidth > 0)
        {
            // The stored size in the design's aspect; the screen's work area holds it when the
            // editor opens (`YAudioPlugin::ApplyEditorSize`).
            const YSize size =
                YPluginEditorWindow::ConstrainSize({m_plugin.m_editorWidth, m_plugin.m_editorHeight}, design);
            // Written back, so that the plug-in holds the corrected size and not the one it came
            // with. These numbers are without the style scale, which is applied only to the
            // window's own size: 600 stored at a style scale of 1.5 makes a window 900 wide.
            m_plugin.m_editorWidth = size.width;
            m_plugin.m_editorHeight = size.height;
            const double s = m_window.GetStyleScale();
            m_window.YControl::SetSize(static_cast<int32_t>(std::nearbyint(size.width * s)),
                                       static_cast<int32_t>(std::nearbyint(size.height * s)));
        }
        else
        {
            m_window.YControl::SetSize(naturalWidth, naturalHeight);
        }
        m_window.SetFlag(YControlFlag::ResizableX, true);
        m_window.SetFlag(YControlFlag::ResizableY, true);
        // Half the natural size, also when a stored size was used: a design 1000 wide at scale 0.5
        // is naturally 500 wide and can shrink to 250.
        m_window.SetMinimalSize(naturalWidth / 2, naturalHeight / 2);
    }

    YPluginEditorWindow& m_window;
    YAudioPlugin& m_plugin;
    // The same object as m_description, seen as the root node of the XML tree.
    YXMLNode& m_root;
    YPluginDescription& m_description;
    // The node of the chosen layout, or the root; set by SelectVariant, which therefore has to run
    // first.
    YXMLNode* m_gui = nullptr;

    // From here to m_setScale the fields describe the element being built and are set anew for
    // each one.
    YString m_target;
    YString m_type;
    int32_t m_x = 0, m_y = 0;
    int32_t m_width = 0, m_height = 0;
    YMultiParameter* m_multi = nullptr;
    YControl* m_control = nullptr;
    void (*m_setScale)(YControl&, double) = nullptr;
    // The last knob or slider built, kept from element to element for "followprevctrl"; null until
    // there is one.
    YDragValueControl* m_lastDragControl = nullptr;
    // Initialised from m_window, so it has to stay declared after it: members are initialised in
    // the order of their declaration.
    YMacroControlEditors& m_macros = m_window.GetMacroEditors();
    // Analyzer and tuner elements built in this pass; above 0 it makes Run start the analysis.
    int32_t m_analysisCount = 0;
};

} // namespace

void YEditorGuiBuilder::Build(YPluginEditorWindow& window)
{
    YPluginDescription* const description = window.GetDescription();
    // Without a description BeginBuild isn't called at all, and when it answers false no build is
    // open, so neither case needs an EndBuild.
    if (description == nullptr || !window.BeginBuild())
        return;
    // Closes the build in its destructor, so that EndBuild is called even when Run throws. The
    // exception then goes on to the caller.
    struct End
    {
        YPluginEditorWindow& window;
        ~End() { window.EndBuild(); }
    } end{window};
    BuildPass(window, *description).Run();
}
