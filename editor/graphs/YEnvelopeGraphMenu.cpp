/*
 * Builds and runs a popup window that edits one envelope graph. The constructor lays out the
 * controls according to how many points are listed, copies the envelope's settings into fields
 * bound to the check boxes and attaches the handlers; ExecuteMenu then runs the window and
 * performs the two actions that wait until it has closed. The plain point edits go through
 * ChangePoints, which locks the envelope, applies a lambda and, on success, calls Announce with
 * the lock released. The list of points is the caller's array of raw pointers, so handlers that
 * may replace points in the envelope collect it again afterwards.
 */
#include "editor/graphs/YEnvelopeGraphMenu.h"

#include "editor/generators/YStepGraph.h"
#include "editor/generators/YStepSequenceEditor.h"
#include "editor/graphs/YDescribedButton.h"
#include "editor/graphs/YEnvelopeEditor.h"
#include "editor/graphs/YEnvelopeGraph.h"
#include "editor/graphs/YEnvelopePointsFile.h"
#include "editor/graphs/YEnvelopeSteps.h"
#include "editor/graphs/YEnvelopeTypeIcons.h"
#include "editor/graphs/YGraphEditor.h"
#include "editor/graphs/YGraphExpressionDialog.h"
#include "editor/graphs/YSampleLevelAnalyzer.h"
#include "editor/presets/YPresetBar.h"
#include "foundation/core/YCatchAll.h"
#include "foundation/core/YException.h"
#include "foundation/core/YGlobalRandom.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/format/YFormatter.h"
#include "generators/envelopes/YEnvelope.h"
#include "gui/captions/YCaption.h"
#include "gui/dialogs/YMessageDialog.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/menus/YMenu.h"
#include "gui/menus/YMenuItem.h"
#include "gui/shared/controls/YSelector.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YPanel.h"
#include "gui/standard/YTitledCheckBox.h"
#include "gui/standard/YToolbarButton.h"
#include "modules/contract/YModuleParameters.h"

#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr int32_t kTypeWindow = 2, kCaptionNormal = 2, kBoldFont = 4;
constexpr int32_t kIconSnapX = 56, kIconSnapY = 57, kIconUnchecked = 92, kIconChecked = 93;
constexpr uint8_t kCentred = 9;

YString Text(const char* literal)
{
    return YString::FromLiteral(literal);
}

// Each call gives owner a further top-docked layout holding one control, so the order of the calls
// is the order of the rows on screen. It returns the control to let NewRow create and place a row
// in one expression.
YControl& AddRow(YControl& owner, YControl& control)
{
    (new YSideLayout(owner, YSideLayout::kTop))->AddControl(control);
    return control;
}

/// A row of controls of its own, stacked from the top of owner.
YControl& NewRow(YControl& owner)
{
    auto* row = new YControl(&owner, YString());
    return AddRow(owner, *row);
}

const char* const kCsvHelp = "The file holds one point per line: its X and Y delimited by ';', for example "
                             "\"0.275;0.2\", \"0.438;0.5\" and \"0.775;0.67\".";

// Sets or clears one flag bit on each point and leaves the other bits alone: clearing 4 in flags 5
// gives 1. The operators promote to int, hence the casts back to uint8_t. The handlers call it
// inside ChangePoints, so the envelope's lock is held.
void SetPointFlag(YArray<YEnvelopePoint*>& points, uint8_t flag, bool on)
{
    for (int32_t i = 0; i < points.Count(); ++i)
        points[i]->flags = on ? uint8_t(points[i]->flags | flag) : uint8_t(points[i]->flags & ~flag);
}

} // namespace

// Keeps references to the editor, the graph and the caller's array, so all three must outlive the
// window. The envelope pointer is read from the graph once, here, and may be null: the window is
// still built, and the handlers that touch the envelope return early.
YEnvelopeGraphMenu::YEnvelopeGraphMenu(YGraphEditor& editor, YEnvelopeGraph& graph, YPoint position,
                                       YArray<YEnvelopePoint*>& points, bool insert)
    : YControl(nullptr, Text("EnvelopeMenu")), m_parent(editor), m_envelope(graph.GetEnvelope()), m_graph(graph),
      m_points(points), m_mouse(position)
{
    InitPopupWindow(*this, &editor);
    SetHelp(Text("<name>Envelope graph menu</name> provides additional features which are used to edit the graph. "
                 "When some points are selected, the menu covers only the features of the selected set of points."));

    YEnvelopeEditor::SetPresetType(m_presets, graph);
    m_bar = std::make_unique<YPresetBar>(m_presets);
    m_bar->CreateRandomButton(*this, true, true);
    m_bar->CreatePresetBar(*this, 1, false, true, true);
    m_bar->CreateClipboardButtons(*this);
    // Loading a preset changes the envelope without going through this window's handlers, so the
    // window has to be told.
    m_presets.OnPresetLoaded.AddListener(this, &YEnvelopeGraphMenu::OnPresetLoaded);

    const int32_t listed = points.Count();
    for (int32_t i = 0; i < listed; ++i)
        m_lockedCount += (points[i]->flags & YEnvelopePoint::kLocked) != 0 ? 1 : 0;
    const int32_t count = m_envelope != nullptr ? m_envelope->PointCount() : 0;
    // This test comes first, so a single listed point that is the envelope's only one is captioned
    // as all points. With three points in the envelope, listing three gives "all", one gives
    // "Point properties" and two gives "Properties of 2 points".
    if (listed == count)
        SetCaption(Text("Properties of all points"), kCaptionNormal);
    else if (listed == 1)
        SetCaption(Text("Point properties"), kCaptionNormal);
    else
        SetCaption(YString(("Properties of " + std::to_string(listed) + " points").c_str()), kCaptionNormal);
    SetControlType(kTypeWindow);
    AddCloseButton(YSharedCaption());

    // The boxes are bound to these copies and not to the envelope itself; OnGlobalChange carries
    // their states back. Without an envelope the fields keep their zero defaults.
    if (m_envelope != nullptr)
    {
        m_drawingMode = m_envelope->m_drawingMode ? 1 : 0;
        m_snapX = m_envelope->m_snapToGridX ? 1 : 0;
        m_snapY = m_envelope->m_snapToGridY ? 1 : 0;
    }
    // Ticked only if no listed point is unlocked: two locked points out of three leave the box
    // clear. Ticking it then locks all three.
    m_locked = m_lockedCount == listed ? 1 : 0;

    // Row 1: drawing mode and locking.
    YControl& first = NewRow(*this);
    m_drawingModeBox = new YTitledCheckBox(&first, Text("DrawingMode"), Text("Drawing mode"),
                                           Text("Drawing mode hides smoothing and curvatures and lets you draw the shape."));
    m_drawingModeBox->SetStateReference(YBoolRef(&m_drawingMode));
    m_drawingModeBox->GetEvent(kChange).AddListener(this, &YEnvelopeGraphMenu::OnGlobalChange);
    m_lockedBox = new YTitledCheckBox(&first, Text("Locked"), Text("Locked"), Text("Locked points cannot be moved or changed."));
    m_lockedBox->SetStateReference(YBoolRef(&m_locked));
    m_lockedBox->GetEvent(kChange).AddListener(this, &YEnvelopeGraphMenu::OnLockChange);
    auto* line1 = new YSideLayout(first, YSideLayout::kTop);
    line1->AddControl(*m_drawingModeBox);
    line1->AddControl(*m_lockedBox);

    // Row 2: snapping, each box with its grid units button docked at its right.
    YControl& second = NewRow(*this);
    auto* line2 = new YSideLayout(second, YSideLayout::kTop);
    const char* const snapText = "In snap to grid mode most operations are moved to the nearest grid.";
    // X is made before Y, which puts it first in the row. Both axes share the handlers, and only
    // the targets, texts and icons differ.
    for (const bool y : {false, true})
    {
        YCheckBox* box = new YTitledCheckBox(&second, Text(y ? "SnaptogridY" : "SnaptogridX"),
                                             Text(y ? "Snap to grid Y" : "Snap to grid X"), Text(snapText));
        box->SetStateReference(YBoolRef(y ? &m_snapY : &m_snapX));
        box->GetEvent(kChange).AddListener(this, &YEnvelopeGraphMenu::OnGlobalChange);
        box->SetHelp(Text(y ? "<name>Snap to grid Y</name> activates the snap to grid feature. Alternatively you can "
                              "press <control>Alt</control> while dragging a point or selection."
                            : "<name>Snap to grid X</name> activates the snap to grid feature. Alternatively you can "
                              "press <control>Alt</control> while dragging a point or selection."));
        auto* snap = new YButton(box, Text(y ? "SnapY" : "SnapX"), MakeSharedIconCaption(y ? kIconSnapY : kIconSnapX, 0));
        snap->GetClickEvent().AddListener(this, &YEnvelopeGraphMenu::OnSnapUnits);
        (new YSideLayout(*box, YSideLayout::kRight))->AddControl(*snap);
        if (y)
        {
            snap->SetHelp(Text("<name>Snap</name> button activates the snap to grid feature. Alternatively you can press "
                               "<control>Alt</control> while dragging a point or selection."));
            // Only the Y button is remembered, because OnSnapUnits needs just one of the two to
            // tell the axes apart.
            m_snapYBox = box, m_snapYButton = snap;
        }
        else
            m_snapXBox = box;
        line2->AddControl(*box);
    }

    // Row 3: inserting, the step sequencer and clearing.
    YControl& third = NewRow(*this);
    auto* line3 = new YSideLayout(third, YSideLayout::kTop);
    if (insert)
    {
        YButton& b = AddButton(third, "Insert", "Insert points", "<name>Insert point</name> button creates a point at mouse position.");
        b.SetFont(kBoldFont);
        // No click handler is attached: the value becomes the modal result, and ExecuteMenu
        // inserts the point once the window has closed.
        b.modalValue = kInsertPoints;
        // Needs room for one more point: with a maximum of 16, the button works at 15 points and
        // is greyed out at 16.
        b.SetEnabled(count < graph.GetMaxPoints());
        line3->AddControl(b);
    }
    YButton& steps = AddButton(third, "StepSequencer", "Step sequencer",
                               "<name>Step sequencer</name> button generates the envelope from step sequencer.");
    steps.SetFont(kBoldFont);
    steps.GetClickEvent().AddListener(this, &YEnvelopeGraphMenu::OnStepSequencer);
    line3->AddControl(steps);
    if (listed >= 1)
    {
        YButton& b = AddButton(third, "", "Clear points", "<name>Clear points</name> button deletes all points.");
        b.SetFont(kBoldFont);
        b.modalValue = kClearPoints;
        // The test looks at the whole envelope and not at the listed points: once the envelope is
        // down to its minimum, nothing more may be cleared.
        b.SetEnabled(count > graph.GetMinPoints());
        line3->AddControl(b);
    }

    // Row 4: the point-set operations and the tools.
    YControl& fourth = NewRow(*this);
    auto* line4 = new YSideLayout(fourth, YSideLayout::kTop);
    using Handler = void (YEnvelopeGraphMenu::*)(YControlEventArgs&);
    struct Entry
    {
        const char* caption;
        // The fewest listed points for which the button is created; 0 keeps it even when the list
        // is empty.
        int32_t least;
        Handler handler;
        const char* help;
        // Takes the place of help where the text is already a YString, as for the expression
        // evaluator, whose text has shared help appended.
        const YString* helpText = nullptr;
    };
    YString expressionHelp = Text("<name>Expression evaluator</name> lets you generate points based on a mathematic formula. ");
    expressionHelp.Append(YModuleParameters::SharedHelp("F_Expressions"));
    // The table stores bare c_str() pointers, so these strings are named locals that live past the
    // loop below. Temporaries inside the initializer would leave the pointers dangling.
    const std::string exportHelp = std::string("<name>Export CSV</name> button writes the points into a CSV file. ") + kCsvHelp;
    const std::string importHelp = std::string("<name>Import CSV</name> button reads points from a CSV file. ") + kCsvHelp;
    const Entry entries[] = {
        {"Distribute points", 3, &YEnvelopeGraphMenu::OnDistribute, "<name>Distribute points</name> button makes all points equally spaced."},
        {"Randomize", 1, &YEnvelopeGraphMenu::OnRandomize, "<name>Randomize</name> button slightly modifies the Y coordinates."},
        {"Mirror X", 1, &YEnvelopeGraphMenu::OnInvertX, "<name>Mirror X</name> button inverts the X coordinates of all points."},
        {"Mirror Y", 1, &YEnvelopeGraphMenu::OnInvertY, "<name>Mirror Y</name> button inverts the Y coordinates of all points."},
        {"Export CSV", 0, &YEnvelopeGraphMenu::OnExportCSV, exportHelp.c_str()},
        {"Import CSV", 0, &YEnvelopeGraphMenu::OnImportCSV, importHelp.c_str()},
        {"Expression evaluator", 0, &YEnvelopeGraphMenu::OnExpressionEvaluator, nullptr, &expressionHelp},
        {"Analyse audio", 0, &YEnvelopeGraphMenu::OnAnalyseAudio, "<name>Analyse audio</name> lets you analyse a portion of an audio file and turn its level into points."},
    };
    for (const Entry& entry : entries)
    {
        // With two listed points "Distribute points" is left out, as it needs a point between two
        // ends, while Randomize and the mirrors appear. With none, only the four tools from
        // "Export CSV" on remain.
        if (listed < entry.least)
            continue;
        YButton& b = AddButton(fourth, "", entry.caption, entry.help);
        if (entry.helpText != nullptr)
            b.SetHelp(*entry.helpText);
        if (entry.handler != nullptr)
            b.GetClickEvent().AddListener(this, entry.handler);
        line4->AddControl(b);
    }

    // The panels take their initial states from the first listed point, so they cannot be built
    // for an empty list.
    if (listed >= 1)
        BuildPointPanels();
}

YEnvelopeGraphMenu::~YEnvelopeGraphMenu()
{
    // The preset bar put its controls on this window and refers to m_presets, so it goes first,
    // while both still exist.
    m_bar.reset();
    // The panels that list the switches go before the switches.
    DestroyChildren(0);
}

YButton& YEnvelopeGraphMenu::AddButton(YControl& row, const char* id, const char* caption, const char* help)
{
    auto* button = new YButton(&row, Text(id), MakeSharedCaption(caption, 24));
    if (help != nullptr)
        button->SetHelp(YString(help));
    return *button;
}

// Makes a toggle bound to state and registers it as a listener of panel. The window owns the
// toggle through m_switches, and the panel merely refers to it. The search for a free slot relies
// on there being one: the array has four and BuildPointPanels fills all four, so a further switch
// needs a larger array.
YToolbarButton& YEnvelopeGraphMenu::AddSwitch(YControl& panel, const char* id, const char* caption, int8_t& state,
                                              const char* help)
{
    int32_t slot = 0;
    while (m_switches[slot])
        ++slot;
    m_switches[slot] = std::make_unique<YToolbarButton>(Text(id), MakeSharedCaption(caption, 24), true, YBoolRef(&state));
    YToolbarButton& button = *m_switches[slot];
    button.help = YString(help);
    panel.AddListener(&button);
    return button;
}

// Compares names slot by slot and skips empty slots, so before the point panels are built, or when
// no points were listed, the result is null for every name.
YToolbarButton* YEnvelopeGraphMenu::FindSwitch(const char* name) const noexcept
{
    const YString wanted(name);
    for (const auto& button : m_switches)
        if (button && button->name == wanted)
            return button.get();
    return nullptr;
}

// Requires at least one listed point. The first one supplies the state of every control here, even
// if the others differ; a change then writes the same setting to all listed points. With one
// integral and one non-integral point, for example, the switch shows whichever comes first.
void YEnvelopeGraphMenu::BuildPointPanels()
{
    // The captions below receive pointers to these masks, so the masks are members of the window
    // and are drawn before any caption refers to them.
    DrawEnvelopeTypeIcons(m_typeIcons);
    const YEnvelopePoint& point = *m_points[0];

    auto* curvature = new YPanel(this, Text("Curvature"), true);
    curvature->SetCaption(Text("Curvature"), kCaptionNormal);
    AddRow(*this, *curvature);
    m_typeSelector = new YSelector(curvature, Text("Value"));
    for (int32_t type = 0; type < YEnvelopePoint::kTypeCount; ++type)
    {
        YSharedCaption caption = MakeSharedImageCaption(YString(YEnvelopePoint::TypeName(type)), &m_typeIcons[type]);
        caption.Detach().SetTextAlignment(kCentred);
        caption.Detach().SetArrangement(YCaption::kImageAbove);
        m_typeSelector->AddItem(caption);
    }
    m_typeSelector->SetSelection(YIntRef::Of(point.type), false);
    m_typeSelector->GetEvent(kChange).AddListener(this, &YEnvelopeGraphMenu::OnCurvatureChange);
    AddRow(*curvature, *m_typeSelector);
    auto* clearCurvature = new YDescribedButton(curvature, Text("Clear"), Text("Clear curvature"),
                                                Text("Sets the curvature to the default value, a straight line."));
    clearCurvature->GetClickEvent().AddListener(this, &YEnvelopeGraphMenu::OnClearCurvature);
    AddRow(*curvature, *clearCurvature);
    m_integral = (point.flags & YEnvelopePoint::kIntegralCurvature) != 0 ? 1 : 0;
    AddSwitch(*curvature, "IntegralCurvature", "Integral curvature", m_integral,
              "<name>Integral curvature</name> makes the multi-curvature modes such as rectangles always have an "
              "integral number of items. With it off, fractional counts such as 2.3 are possible and cause a "
              "discontinuity.")
        .clickEvent.AddListener(this, &YEnvelopeGraphMenu::OnIntegralCurvature);

    auto* smoothing = new YPanel(this, Text("Smoothing"), true);
    smoothing->SetCaption(Text("Smoothing"), kCaptionNormal);
    AddRow(*this, *smoothing);
    m_lockSides = (point.flags & YEnvelopePoint::kLockSides) != 0 ? 1 : 0;
    m_proportional = (point.flags & YEnvelopePoint::kProportional) != 0 ? 1 : 0;
    // Any non-zero type shows as on, while the handler writes back exactly 0 or 1.
    m_faster = point.smoothingType != 0 ? 1 : 0;
    AddSwitch(*smoothing, "LockSides", "Lock sides", m_lockSides,
              "<name>Lock sides</name> makes the smoothing factor equal on both sides.")
        .clickEvent.AddListener(this, &YEnvelopeGraphMenu::OnLockSidesChange);
    AddSwitch(*smoothing, "Proportional", "Proportional", m_proportional,
              "<name>Proportional</name> makes the smoothing area size defined by the smaller side.")
        .clickEvent.AddListener(this, &YEnvelopeGraphMenu::OnProportionalChange);
    AddSwitch(*smoothing, "FasterSmoothness", "Faster smoothing", m_faster,
              "<name>Faster smoothing</name> enables slightly faster algorithm, which can however often cause "
              "unnecessary curving.")
        .clickEvent.AddListener(this, &YEnvelopeGraphMenu::OnSmoothnessCheckChange);
    auto* clearSmoothing = new YDescribedButton(smoothing, Text("Clear"), Text("Clear smoothing"),
                                                Text("Sets the smoothing length to zero, thus smoothing is disabled."));
    clearSmoothing->GetClickEvent().AddListener(this, &YEnvelopeGraphMenu::OnClearSmoothing);
    AddRow(*smoothing, *clearSmoothing);
}

// Returns the window's modal result, or 0 if an exception was caught on the way. Results other
// than the insert and clear values need no further work, since the handlers have already made
// their changes while the window was open.
int32_t YEnvelopeGraphMenu::ExecuteMenu()
{
    return YCatchAll::Run("YEnvelopeGraphMenu::ExecuteMenu", 0, [&] {
        const int32_t result = PopupAtCursor();
        if (result == kClearPoints && m_envelope != nullptr)
        {
            {
                // The inner block ends before Announce is called, so the notification goes out
                // without the envelope's lock.
                YScopedLock hold(m_graph.GetEnvelopeLock());
                for (int32_t i = 0; i < m_points.Count(); ++i)
                {
                    YEnvelopePoint* point = m_points[i];
                    // A point fixed on either axis survives clearing; being fixed on both is not
                    // required.
                    if ((point->flags & (YEnvelopePoint::kFixedX | YEnvelopePoint::kFixedY)) != 0)
                        continue;
                    // The index is looked up anew for each point, because earlier removals can
                    // have shifted it. A listed point that is no longer in the envelope matches
                    // nothing and is passed over.
                    for (int32_t j = 0; j < m_envelope->PointCount(); ++j)
                        if (&m_envelope->Point(j) == point)
                        {
                            m_envelope->RemovePoint(j, false, true);
                            break;
                        }
                }
            }
            // The array would otherwise keep pointers to removed points. It is emptied completely,
            // even if fixed points survived, and the caller sees this because the array is its
            // own.
            m_points.Clear();
            Announce("YEnvelopeGraphMenu::ExecuteMenu");
        }
        else if (result == kInsertPoints)
        {
            // Uses the position handed to the constructor, not where the cursor stands now: the
            // user has since moved it to press the button.
            m_graph.InsertPointAt(m_parent, 0, m_mouse.x, m_mouse.y, 0, false);
            m_graph.ResetDragState(0);
        }
        return result;
    });
}

// Catches exceptions itself, so a failing listener does not break the handler that made the
// change. Both calls share one guard: if the notification throws, the repaint is skipped. Call it
// after releasing the envelope's lock.
void YEnvelopeGraphMenu::Announce(const char* context)
{
    YCatchAll::Run(context, [&] {
        m_graph.NotifyChanged();
        m_parent.Invalidate();
    });
}

// The null test lets callers use m_envelope inside change without checking it again. The lock's
// scope ends with the inner lambda, ahead of the notification. If change throws, the result is
// false and nothing is announced, but whatever it had already written stays, so slow or failing
// work belongs before the call.
template <typename Change> void YEnvelopeGraphMenu::ChangePoints(const char* context, Change&& change)
{
    if (m_envelope == nullptr)
        return;
    const bool done = YCatchAll::Run(context, false, [&] {
        YScopedLock hold(m_graph.GetEnvelopeLock());
        change();
        return true;
    });
    if (done)
        Announce(context);
}

// Refills the caller's array through the reference, so the opener sees the new list too. Pointers
// read from the list earlier must not be used afterwards.
void YEnvelopeGraphMenu::RefillPoints()
{
    m_graph.CollectTargetPoints(m_points);
}

// Serves all three boxes and writes every state whichever box changed, which is harmless because
// the others hold their current values. It repaints and collects the points again but sends no
// change notification; OnInvertX adds that itself.
void YEnvelopeGraphMenu::OnGlobalChange(YControlEventArgs&)
{
    if (m_envelope == nullptr)
        return;
    m_envelope->m_drawingMode = m_drawingModeBox->GetCheckState() != 0;
    if (m_snapXBox != nullptr)
        m_envelope->m_snapToGridX = m_snapXBox->GetCheckState() != 0;
    if (m_snapYBox != nullptr)
        m_envelope->m_snapToGridY = m_snapYBox->GetCheckState() != 0;
    m_parent.Invalidate();
    RefillPoints();
}

void YEnvelopeGraphMenu::OnPresetLoaded(YPresetEventArgs&)
{
    YControlEventArgs args;
    // Writes the window's box states over the envelope's settings after the load, then repaints
    // and collects the points again. The handler does not read its arguments, so an empty set is
    // enough.
    OnGlobalChange(args);
}

void YEnvelopeGraphMenu::OnLockChange(YControlEventArgs&)
{
    const bool locked = m_lockedBox->GetCheckState() != 0;
    ChangePoints("YEnvelopeGraphMenu::OnLockChange", [&] { SetPointFlag(m_points, YEnvelopePoint::kLocked, locked); });
}

void YEnvelopeGraphMenu::OnSnapUnits(YControlEventArgs& args)
{
    if (m_envelope == nullptr)
        return;
    const bool y = args.control == m_snapYButton;
    // A reference to the envelope's own field for the chosen axis, so the assignment further down
    // takes effect directly.
    int32_t& units = y ? m_envelope->m_overrideUnitsY : m_envelope->m_overrideUnitsX;
    YMenu menu(this, Text("SnapUnits"));
    menu.AddItem(new YMenuItem(Text("Disable"), YString(), units == 0 ? kIconChecked : kIconUnchecked, 0));
    for (int32_t n = 3; n <= 16; ++n)
        menu.AddItem(new YMenuItem(YString(std::to_string(n).c_str()), YString(), units == n ? kIconChecked : kIconUnchecked,
                                   static_cast<uint64_t>(n)));
    if (menu.Run() != YMenu::kChosen || menu.GetChosenValue() < 0)
        return;
    const auto chosen = static_cast<int32_t>(menu.GetChosenValue());
    // The menu offers 0 and 3 to 16. Anything below 3 is stored as 0, which the menu shows as
    // "Disable"; choosing 8 stores 8.
    units = chosen < 3 ? 0 : chosen;
    m_graph.UpdateMapping(m_parent);
    m_parent.Invalidate();
}

// Spaces the inner points evenly between the first and last listed ones, which stay put. This
// relies on the list being in envelope order. Five points from 0.2 to 1.0 get inner positions 0.4,
// 0.6 and 0.8. With fewer than three points no positions are computed and only the sort and the
// notification take place.
void YEnvelopeGraphMenu::OnDistribute(YControlEventArgs&)
{
    // The new positions are worked out before the lock is taken; the lock only puts them in.
    const int32_t n = m_points.Count();
    std::vector<double> xs;
    if (n >= 3)
    {
        const double first = m_points[0]->x, last = m_points[n - 1]->x;
        for (int32_t i = 1; i < n - 1; ++i)
            xs.push_back((i * (last - first)) * (1.0 / (n - 1)) + first);
    }
    ChangePoints("YEnvelopeGraphMenu::OnDistribute", [&] {
        // The results start with the second point, hence the offset of one: xs[0] belongs to
        // m_points[1].
        for (size_t i = 0; i < xs.size(); ++i)
            m_points[static_cast<int32_t>(i) + 1]->x = xs[i];
        m_envelope->SortPoints();
    });
}

// Shifts Y by up to a tenth of the envelope's range either way. It walks the whole envelope and
// not the listed points. With a range of 0 to 1, u = 0.75 gives 0.5 * 0.1, so 0.5 becomes 0.55.
// The sum is not clamped here: 0.98 would become 1.03, and Normalize runs after the values are
// stored.
void YEnvelopeGraphMenu::OnRandomize(YControlEventArgs&)
{
    if (m_envelope == nullptr)
        return;
    const double a = (m_envelope->MaxY() - m_envelope->MinY()) * 0.1;
    std::vector<double> ys;
    for (int32_t i = 0; i < m_envelope->PointCount(); ++i)
    {
        const YEnvelopePoint& p = m_envelope->Point(i);
        if ((p.flags & YEnvelopePoint::kFixedY) != 0)
        {
            // A fixed point still gets an entry, its own Y, so that ys and the envelope's points
            // keep the same indexes. It draws no random number.
            ys.push_back(p.y);
            continue;
        }
        const uint32_t s = YGlobalRandom::Next();
        // Dividing by 2^32 - 1 would give exactly 1 for the largest draw, so that draw is mapped
        // to 0. This keeps u below 1 and the shift in the half-open range from -a to a.
        const double u = s == 0xFFFFFFFFu ? 0.0 : s / 4294967295.0;
        ys.push_back((2 * u - 1) * a + p.y);
    }
    ChangePoints("YEnvelopeGraphMenu::OnRandomize", [&] {
        // The second bound guards against the envelope having gained points since the values were
        // computed without the lock.
        for (int32_t i = 0; i < m_envelope->PointCount() && i < static_cast<int32_t>(ys.size()); ++i)
            m_envelope->Point(i).y = ys[static_cast<size_t>(i)];
        m_envelope->SortPoints();
        m_envelope->Normalize();
    });
}

// Reflects each X about the middle of the range: with limits 2 and 6, a point at 3 moves to 6 - 3
// + 2 = 5. Points fixed in X keep their place. It does its own locking instead of using
// ChangePoints because the list must be collected again between the edit and the notification.
void YEnvelopeGraphMenu::OnInvertX(YControlEventArgs&)
{
    if (m_envelope == nullptr)
        return;
    const int32_t n = m_points.Count();
    std::vector<double> xs;
    for (int32_t i = 0; i < n; ++i)
        xs.push_back((m_points[i]->flags & YEnvelopePoint::kFixedX) != 0
                         ? m_points[i]->x
                         : m_envelope->MaxX() - m_points[i]->x + m_envelope->MinX());
    // If both ends are fixed in X they cannot trade places, so they trade heights instead: (0,
    // 0.1) and (1, 0.9) become (0, 0.9) and (1, 0.1). A single point has nothing to trade with.
    const bool swapEnds = n >= 2 && (m_points[0]->flags & YEnvelopePoint::kFixedX) != 0 &&
                          (m_points[n - 1]->flags & YEnvelopePoint::kFixedX) != 0;
    const bool done = YCatchAll::Run("YEnvelopeGraphMenu::OnInvertX", false, [&] {
        YScopedLock hold(m_graph.GetEnvelopeLock());
        for (int32_t i = 0; i < n; ++i)
            m_points[i]->x = xs[static_cast<size_t>(i)];
        if (swapEnds)
            std::swap(m_points[0]->y, m_points[n - 1]->y);
        m_envelope->SortPoints();
        m_envelope->Normalize();
        return true;
    });
    if (!done)
        return;
    YControlEventArgs args;
    // Mirroring reverses the order of the moved points, so the list is collected again to stay in
    // envelope order, as OnDistribute needs it.
    OnGlobalChange(args);
    Announce("YEnvelopeGraphMenu::OnInvertX");
}

// Reflects Y within the range: between -1 and 1, a height of 0.25 becomes -0.25. X is untouched,
// so no sorting is needed.
void YEnvelopeGraphMenu::OnInvertY(YControlEventArgs&)
{
    if (m_envelope == nullptr)
        return;
    const double minY = m_envelope->MinY(), maxY = m_envelope->MaxY();
    ChangePoints("YEnvelopeGraphMenu::OnInvertY", [&] {
        for (int32_t i = 0; i < m_points.Count(); ++i)
            if ((m_points[i]->flags & YEnvelopePoint::kFixedY) == 0)
                m_points[i]->y = maxY - m_points[i]->y + minY;
    });
}

void YEnvelopeGraphMenu::OnCurvatureChange(YControlEventArgs&)
{
    const int32_t type = m_typeSelector->GetSelection();
    ChangePoints("YEnvelopeGraphMenu::OnCurvatureChange", [&] {
        for (int32_t i = 0; i < m_points.Count(); ++i)
            m_points[i]->type = type;
    });
}

// The curve type picked in the selector is left as it is.
void YEnvelopeGraphMenu::OnClearCurvature(YControlEventArgs&)
{
    ChangePoints("YEnvelopeGraphMenu::OnClearCurvature", [&] {
        for (int32_t i = 0; i < m_points.Count(); ++i)
            m_points[i]->cx = 0, m_points[i]->c = 0;
    });
}

void YEnvelopeGraphMenu::OnIntegralCurvature(YControlEventArgs&)
{
    // The handler reads the field the switch was bound to in AddSwitch rather than asking the
    // switch; the other switch handlers do the same.
    const bool on = m_integral != 0;
    ChangePoints("YEnvelopeGraphMenu::OnIntegralCurvature",
                 [&] { SetPointFlag(m_points, YEnvelopePoint::kIntegralCurvature, on); });
}

void YEnvelopeGraphMenu::OnLockSidesChange(YControlEventArgs&)
{
    const bool on = m_lockSides != 0;
    ChangePoints("YEnvelopeGraphMenu::OnLockSidesChange", [&] { SetPointFlag(m_points, YEnvelopePoint::kLockSides, on); });
}

void YEnvelopeGraphMenu::OnProportionalChange(YControlEventArgs&)
{
    const bool on = m_proportional != 0;
    ChangePoints("YEnvelopeGraphMenu::OnProportionalChange",
                 [&] { SetPointFlag(m_points, YEnvelopePoint::kProportional, on); });
}

void YEnvelopeGraphMenu::OnSmoothnessCheckChange(YControlEventArgs&)
{
    const int32_t type = m_faster != 0 ? 1 : 0;
    ChangePoints("YEnvelopeGraphMenu::OnSmoothnessCheckChange", [&] {
        for (int32_t i = 0; i < m_points.Count(); ++i)
            m_points[i]->smoothingType = type;
    });
}

void YEnvelopeGraphMenu::OnClearSmoothing(YControlEventArgs&)
{
    ChangePoints("YEnvelopeGraphMenu::OnClearSmoothing", [&] {
        for (int32_t i = 0; i < m_points.Count(); ++i)
            m_points[i]->SmoothX1 = 0, m_points[i]->SmoothX2 = 0;
    });
}

// Works directly on the step count and values stored in the graph, so they are there again the
// next time the editor is opened, in any window on the same graph.
void YEnvelopeGraphMenu::OnStepSequencer(YControlEventArgs&)
{
    if (m_envelope == nullptr)
        return;
    int32_t& count = m_graph.StepCount();
    double* values = m_graph.StepValues();
    // A negative count means that no steps have been set up yet. The whole capacity is filled, not
    // just the first eight, so steps added later also start at the base level. The cast rounds
    // that level to float precision: 0.1 is stored as about 0.1000000015.
    if (count < 0)
    {
        count = 8;
        for (int32_t i = 0; i < YEnvelopeGraph::kStepCapacity; ++i)
            values[i] = static_cast<float>(m_envelope->m_baseY);
    }
    const bool confirmed = YCatchAll::Run("YEnvelopeGraphMenu::OnStepSequencer", false, [&] {
        YStepSequenceEditor editor(this, Text("EnvelopeStepSequencerEditor"), Text("Step sequencer"), count, values, nullptr);
        editor.GetGraph().SetRange(m_envelope->MinY(), m_envelope->MaxY());
        editor.GetGraph().SetDefaultValue(m_envelope->m_baseY);
        if (editor.DoModal() != 1)
            return false;
        // The lock is handed over instead of being taken here. This line is reached only after the
        // editor returned 1; any other result leaves the envelope unchanged.
        FillEnvelopeWithSteps(*m_envelope, m_graph.GetEnvelopeLock(), count, values);
        return true;
    });
    if (!confirmed)
        return;
    RefillPoints();
    Announce("YEnvelopeGraphMenu::OnStepSequencer");
    // Comes last, once the list and the graph are up to date. The result 1 is neither the insert
    // nor the clear value, so ExecuteMenu just returns it.
    YCatchAll::Run("YEnvelopeGraphMenu::OnStepSequencer", [&] { CloseWithResult(1); });
}

void YEnvelopeGraphMenu::OnExportCSV(YControlEventArgs&)
{
    YCatchAll::Run("YEnvelopeGraphMenu::OnExportCSV", [&] { YEnvelopePointsFile::RunExport(this, m_graph); });
}

void YEnvelopeGraphMenu::OnImportCSV(YControlEventArgs&)
{
    YCatchAll::Run("YEnvelopeGraphMenu::OnImportCSV", [&] {
        YEnvelopePointsFile::RunImport(this, m_graph, m_graph.GetMaxPoints());
        // An import can replace the points, which would leave the listed pointers stale, so they
        // are collected again before the repaint.
        RefillPoints();
        m_parent.Invalidate();
    });
}

void YEnvelopeGraphMenu::OnAnalyseAudio(YControlEventArgs&)
{
    YCatchAll::Run("YEnvelopeGraphMenu::OnAnalyseAudio", [&] {
        // A YException is shown to the user and the handler carries on with the refresh below.
        // Other exceptions go to the outer guard, which skips the refresh.
        try
        {
            YSampleLevelAnalyzer analyzer(this, m_graph);
            analyzer.DoModal();
        }
        catch (const YException& e)
        {
            YMessageDialog::ShowError(this, MakeSharedCaption(e.Message(), 0), YString());
        }
        // The analysis replaced every point: the listed ones are gone.
        RefillPoints();
        Announce("YEnvelopeGraphMenu::OnAnalyseAudio");
    });
}

void YEnvelopeGraphMenu::OnExpressionEvaluator(YControlEventArgs&)
{
    YCatchAll::Run("YEnvelopeGraphMenu::OnExpressionEvaluator", [&] {
        YGraphExpressionDialog dialog(this, m_graph);
        dialog.ExecuteModal();
        // The dialog's result is not examined: the list is collected again and the change
        // announced however it was closed.
        RefillPoints();
        Announce("YEnvelopeGraphMenu::OnExpressionEvaluator");
    });
}
