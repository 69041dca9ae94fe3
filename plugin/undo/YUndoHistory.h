#pragma once

#include "foundation/containers/YOwnedArray.h"
#include "plugin/undo/YUndoStep.h"

#include <cstdint>

/// The plug-in's own undo history: a list of at most a fixed number of steps, oldest first, and a
/// position in it. Every step is a snapshot: the step at position - 1 holds the current state, so
/// undoing moves the position back and applies the step found there, and redoing applies the step
/// at the position and moves forward. Editor thread; not synchronised.
class YUndoHistory
{
public:
    /// Most steps a history keeps.
    static constexpr int32_t kLimit = 32;

    YUndoHistory() = default;
    YUndoHistory(const YUndoHistory&) = delete;
    YUndoHistory& operator=(const YUndoHistory&) = delete;

    /// Number of steps.
    int32_t Count() const noexcept { return m_steps.Count(); }
    /// The position, 0..Count().
    int32_t GetPosition() const noexcept { return m_position; }
    /// Whether the last move was a redo.
    bool WasRedo() const noexcept { return m_redo; }
    /// The step at index (0 oldest), or nullptr outside the history.
    YUndoStep* At(int32_t index) const noexcept
    {
        return index >= 0 && index < m_steps.Count() ? m_steps[index] : nullptr;
    }
    /// The newest step, or nullptr.
    YUndoStep* Newest() const noexcept { return At(m_steps.Count() - 1); }

    /// Undo is available past the oldest step, and also when a single step is the only one.
    bool CanUndo() const noexcept
    {
        return m_position > 1 || (m_position == 1 && m_steps.Count() == 1);
    }
    /// Redo is available below the newest step.
    bool CanRedo() const noexcept { return m_position < m_steps.Count(); }

    /// Adds a step (the history owns it from now on, also when it is dropped). Steps after the
    /// position, and the one just before it, are deleted first when the position is not at the
    /// end. With compare, a settings step equal to a newest settings step is dropped instead of
    /// added. The oldest steps go when more than limit remain. The position ends at the end.
    void Push(YUndoStep* step, bool compare, int32_t limit);
    /// Moves the position back by one and returns the step now at position - 1 (which may be none
    /// when the only step was undone). Throws `YException` "Undo is not available." unless
    /// CanUndo().
    YUndoStep* StepBack();
    /// Returns the step at the position and moves the position forward. Throws `YException` "Redo
    /// is not available." unless CanRedo().
    YUndoStep* StepForward();
    /// Deletes the step at index; the position stays within the history. Throws `YException`
    /// "Index out of range." for an index outside the history.
    void RemoveAt(int32_t index);
    /// Keeps the first count steps (deleting the others); the position stays within the history.
    void SetCount(int32_t count);
    /// Deletes every step and frees the storage; position 0, redo flag cleared.
    void Clear() noexcept;

private:
    YOwnedArray<YUndoStep> m_steps;
    int32_t m_position = 0;
    bool m_redo = false;
};
