/*
 * Turns a typed formula in x into the points of an envelope, sampled at even steps over its X
 * range. The dialog supplies the text and the number of points, and Evaluate hands both to
 * FillEnvelopeFromExpression together with the target's envelope and lock. Parsing precedes any
 * change, so a formula that does not parse leaves the old points in place.
 */
#include "editor/graphs/YGraphExpressionDialog.h"

#include "editor/graphs/YEnvelopeTarget.h"
#include "foundation/core/YException.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/text/YCharFilter.h"
#include "generators/envelopes/YEnvelope.h"
#include "gui/captions/YCaption.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YPanel.h"
#include "parameters/expressions/YExpression.h"
#include "parameters/expressions/YExpressionNode.h"

#include <algorithm>
#include <cmath>

bool FillEnvelopeFromExpression(YEnvelope& envelope, YLock* lock, const YString& text, int32_t count)
{
    double x = 0;
    YExpression variables;
    // Bound by address: the loop below writes x before each evaluation, so x must live as long as
    // the formula is used.
    variables.BindVariable(YString::FromLiteral("x"), &x);
    std::unique_ptr<YExpressionNode> formula;
    try
    {
        formula = variables.Parse(text);
    }
    catch (const YException&)
    {
        return false;
    }
    if (!formula)
        return false;

    // The step divides by count - 1, so fewer than two points cannot be allowed.
    count = std::max(count, 2);
    YScopedLock hold(lock);
    const double minX = envelope.MinX(), maxX = envelope.MaxX(), minY = envelope.MinY(), maxY = envelope.MaxY();
    envelope.DeleteAllPoints();
    envelope.BumpVersion();
    envelope.ReservePoints(count);
    // Both ends are sampled: a range of 0 to 1 with 5 points gives x = 0, 0.25, 0.5, 0.75 and 1.
    const double step = (maxX - minX) * (1.0 / (count - 1));
    for (int32_t i = 0; i < count; ++i)
    {
        x = i * step + minX;
        const double y = formula->Evaluate(variables);
        // Infinite and NaN results become the minimum, even positive infinity; finite ones are
        // clamped to the Y range.
        envelope.AddPoint(YEnvelopePoint(x, std::isfinite(y) ? std::max(std::min(y, maxY), minY) : minY));
    }
    envelope.SortPoints();
    envelope.Normalize();
    return true;
}

YGraphExpressionDialog::YGraphExpressionDialog(YControl* parent, YEnvelopeTarget& target)
    : YEditDialog(parent, YString::FromLiteral("GraphExpression"), YString::FromLiteral("Expression evaluator"), YString(),
                  true, AnyCharacterFilter, false, kSingleLine, false),
      m_target(target), m_countValue(YValueReference<int32_t>(16), 2, 256)
{
    m_countValue.SetName(YString::FromLiteral("value"));
    m_countControl = GetExtensionContainer()->AddValueControl(MakeSharedCaption("Number of points", 24),
                                                              YString::FromLiteral("Count"), &m_countValue, false);
    GetEvent(kChange).AddListener(this, &YGraphExpressionDialog::OnChanged);
    GetTextEvent().AddListener(this, &YGraphExpressionDialog::OnConfirmed);
    m_countControl->GetEvent(kChange).AddListener(this, &YGraphExpressionDialog::OnChanged);
    RequestLayout();
}

YGraphExpressionDialog::~YGraphExpressionDialog() = default;

void YGraphExpressionDialog::Evaluate()
{
    // The envelope is fetched anew each time, and a target without one is skipped. The result is
    // ignored, so a half-typed formula simply changes nothing.
    if (YEnvelope* envelope = m_target.GetEnvelope())
    {
        try
        {
            FillEnvelopeFromExpression(*envelope, m_target.GetEnvelopeLock(), GetText(), m_countValue.Get());
        }
        catch (const YException&)
        {
            // A lock that refuses leaves the points as they are; the next change tries again.
        }
    }
}
