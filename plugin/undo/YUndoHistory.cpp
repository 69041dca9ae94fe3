/*
 * Edits and walks a list of owned undo snapshots. Adding a step cuts the list back first if the
 * position is not at the end, then appends and trims from the front. Stepping only moves the
 * position and returns a pointer the list still owns, which a later push, removal or clear may
 * delete.
 */
#include "plugin/undo/YUndoHistory.h"

#include "foundation/core/YException.h"

namespace
{

[[noreturn]] void ThrowUnavailable(const char* message)
{
    throw YException(YString(), YString::FromLiteral(message), 0);
}

} // namespace

void YUndoHistory::Push(YUndoStep* step, bool compare, int32_t limit)
{
    // With 5 steps and position 3, steps 0 and 1 stay and the new one becomes index 2. At position
    // 0 the count of -1 is clamped, emptying the list.
    if (m_steps.Count() != m_position)
        // The step at position - 1 stood for the current state, which the new step now records.
        SetCount(m_position - 1);
    m_redo = false;
    // Read after the cut, which may have deleted the former newest step.
    const YUndoStep* const newest = Newest();
    if (compare && newest != nullptr && step->GetKind() == YUndoStep::kSettings &&
        newest->GetKind() == YUndoStep::kSettings && step->GetDocument().Compare(newest->GetDocument()) == 0)
    {
        delete step;
        m_position = m_steps.Count();
        return;
    }
    try
    {
        m_steps.Add(step);
    }
    catch (...)
    {
        delete step;
        throw;
    }
    // A limit below 1 counts as 1, so the step just added survives the trimming.
    const int32_t keep = limit < 1 ? 1 : limit;
    while (m_steps.Count() > keep)
        m_steps.RemoveAt(0);
    m_position = m_steps.Count();
}

YUndoStep* YUndoHistory::StepBack()
{
    if (!CanUndo())
        ThrowUnavailable("Undo is not available.");
    m_redo = false;
    --m_position;
    return At(m_position - 1);
}

YUndoStep* YUndoHistory::StepForward()
{
    if (!CanRedo())
        ThrowUnavailable("Redo is not available.");
    m_redo = true;
    YUndoStep* const step = m_steps[m_position];
    ++m_position;
    return step;
}

void YUndoHistory::RemoveAt(int32_t index)
{
    m_steps.RemoveAt(index);
    // Keeps the position on the same step: at position 3, removing index 0 gives 2, while removing
    // index 3 changes nothing.
    if (index < m_position)
        --m_position;
}

void YUndoHistory::SetCount(int32_t count)
{
    const int32_t keep = count < 0 ? 0 : count;
    if (keep < m_steps.Count())
        m_steps.Truncate(keep, false);
    if (m_position > m_steps.Count())
        m_position = m_steps.Count();
}

void YUndoHistory::Clear() noexcept
{
    m_steps.Clear();
    m_position = 0;
    m_redo = false;
}
