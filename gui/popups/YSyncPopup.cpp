/*
 * Fills an edit dialog's text field with a time, taken either from a note length at the current
 * tempo or from tapped intervals. The selector edits the length index, and its change event
 * converts that index through the denominator table. The tap button keeps a running series in
 * three fields: first tap, last tap and the number of counted intervals.
 */
#include "gui/popups/YSyncPopup.h"

#include "gui/dialogs/YEditDialog.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/popups/YValueEditorPopup.h"
#include "gui/shared/controls/YSelector.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YPanel.h"
#include "platform/time/YMillisecondClock.h"
#include "plugin/YAudioPlugin.h"

#include <string>

namespace
{

constexpr uint8_t kLine = 24;
/// The large font of the tap button.
constexpr int32_t kFontLarge1 = 4;

// Each denominator takes three consecutive entries in the order triplet, straight, dotted.
// LengthMilliseconds relies on this order, so names and denominators must change together.
const char* const kLengthNames[YSyncPopup::kLengthCount] = {
    "1/128 T", "1/128", "1/128 D", "1/64 T", "1/64", "1/64 D", "1/32 T", "1/32", "1/32 D", "1/16 T",
    "1/16",    "1/16 D", "1/8 T",  "1/8",    "1/8 D", "1/4 T",  "1/4",   "1/4 D",  "1/2 T",  "1/2",
    "1/2 D",   "1 T",    "1",      "1 D",    "2 T",   "2",      "2 D",   "4 T",    "4",      "4 D",
    "8 T",     "8",      "8 D",    "16 T",   "16",    "16 D",   "32 T",  "32",     "32 D"};
constexpr double kDenominators[13] = {128, 64, 32, 16, 8, 4, 2, 1, 0.5, 0.25, 0.125, 0.0625, 0.03125};

} // namespace

YSyncPopup::YSyncPopup(YEditDialog& dialog)
    : YControl(dialog.GetExtensionContainer(), YString::FromLiteral("NoteToFrequency")), m_dialog(dialog),
      m_length(YValueReference<int32_t>(kQuarter), kLengthNames, kLengthCount)
{
    InitEditorPopupPanel(*this);
    m_length.SetName(YString::FromLiteral("value"));
    auto* const row = new YSideLayout(*this, YSideLayout::kTop);
    m_selector = new YSelector(this, YString::FromLiteral("Sync"), &m_length, false, true);
    m_selector->selectorFlags |= YSelector::kVertical;
    m_selector->columns = 3;
    AddLabel(*this, MakeSharedCaption("Sync", kLine), *m_selector);
    m_selector->GetEvent(kChange).AddListener(this, &YSyncPopup::OnSync);
    m_tap = new YButton(this, YString::FromLiteral("Tap"), MakeSharedCaption("Tap", kLine));
    row->AddControl(*m_tap);
    m_tap->SetLayoutRatio(0, m_tap->GetLayoutRatioY());
    m_tap->SetMinimalClientSize(150, m_tap->GetMinimalClientHeight());
    m_tap->SetFont(kFontLarge1);
    m_tap->GetClickEvent().AddListener(this, &YSyncPopup::OnTap);
    (new YSideLayout(*dialog.GetExtensionContainer(), YSideLayout::kTop))->AddControl(*this);
    // The dialog grows by the popup: its sizes are measured again.
    dialog.RequestLayout();
}

YSyncPopup::~YSyncPopup() = default;

double YSyncPopup::LengthMilliseconds(int32_t index, double tempo) noexcept
{
    // Index / 3 selects the denominator and index % 3 the variant: 16 gives entry 5, which is 4,
    // and remainder 1, a straight quarter. The index must lie in 0..38, which OnSync checks before
    // calling.
    double d = kDenominators[index / 3];
    if (index % 3 == 0)
        d *= 1.5;
    else if (index % 3 == 2)
        d *= 2.0 / 3.0;
    // A whole note is four beats of 60000 / tempo milliseconds. At 120 BPM a quarter is 240000 /
    // (4 * 120) = 500, its triplet (d = 6) about 333.3 and its dotted form 750.
    return 240000.0 / (d * tempo);
}

void YSyncPopup::OnSync(YControlEventArgs&)
{
    // Written by the audio thread once per block; an atomic read, possibly one block old.
    const double tempo = YAudioPlugin::s_lastTempo.load(std::memory_order_relaxed);
    const int32_t index = m_length.Get();
    // Written as a negated comparison so that a NaN tempo is refused along with zero and negative
    // ones; the field then keeps its text.
    if (!(tempo > 0.0) || index < 0 || index >= kLengthCount)
        return;
    YString text;
    text.FromDouble(LengthMilliseconds(index, tempo), 4);
    m_dialog.GetEdit()->SetText(text);
}

void YSyncPopup::OnTap(YControlEventArgs&)
{
    const uint32_t t = YMillisecondClock::Now();
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32 ms. A
    // difference of 2^31 or more is taken as the clock standing before the last tap and is
    // reversed.
    const uint32_t dt = t - m_lastTap < 0x80000000u ? t - m_lastTap : m_lastTap - t;
    if (dt > kTapTimeout)
    {
        // This tap only opens a new series; the text stays until an interval has been counted.
        m_firstTap = m_lastTap = t;
        m_tapCount = 0;
        return;
    }
    if (dt >= kMinTap)
        ++m_tapCount;
    m_lastTap = t;
    // Also keeps the division below from dividing by zero.
    if (m_tapCount == 0)
        return;
    // The count is of intervals, not taps: taps at 5000, 5500 and 6010 give 1010 / 2 = 505.
    // Integer division drops the fraction.
    const uint32_t average = (t - m_firstTap) / m_tapCount;
    m_dialog.GetEdit()->SetText(YString((std::to_string(average) + " ms").c_str()));
}
