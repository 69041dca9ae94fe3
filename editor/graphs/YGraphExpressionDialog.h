#pragma once

#include "gui/dialogs/YEditDialog.h"
#include "parameters/values/YValueInt.h"

class YEnvelope;
class YEnvelopeTarget;
class YKnob;
class YLock;

/// Rebuilds the envelope from the formula in x: count points (at least 2) spread evenly over its x
/// range, each at the formula's value clamped into the value range (a non-finite value goes to the
/// bottom), then ordered and normalised, all under the lock. False, and the points unchanged, for
/// a text that does not parse.
bool FillEnvelopeFromExpression(YEnvelope& envelope, YLock* lock, const YString& text, int32_t count);

/// The "Expression evaluator" window: a one-line formula in x over a knob "Count" ("Number of
/// points", 2..256, 16 when built). The envelope of the target is rebuilt from them at every change
/// of the text or the count, so that the graph behind shows the result live; closing the window,
/// even by cancelling, keeps the last rebuild. GUI thread.
class YGraphExpressionDialog : public YEditDialog
{
public:
    /// Over parent's window, for the target's envelope (not owned).
    YGraphExpressionDialog(YControl* parent, YEnvelopeTarget& target);
    ~YGraphExpressionDialog() override;

    /// Rebuilds the envelope from the text and the count; a text that does not parse leaves it.
    void Evaluate();
    YKnob* GetCountControl() const noexcept { return m_countControl; }
    YValueInt& GetCountValue() noexcept { return m_countValue; }

private:
    void OnChanged(YControlEventArgs&) { Evaluate(); }
    void OnConfirmed(YEditTextEventArgs&) { Evaluate(); }

    YEnvelopeTarget& m_target;
    YValueInt m_countValue;
    YKnob* m_countControl = nullptr;
};
