#pragma once

#include "foundation/text/YString.h"
#include "parameters/expressions/YExpression.h"

#include <atomic>
#include <memory>

/// Hands parsed expressions from the thread that edits the text to the audio thread: the text is
/// parsed where it changes (against a variable table of the same names, in the same order, as
/// the tables the audio thread evaluates with), and the audio thread only swaps in a tree that is
/// ready. Trees the audio thread lets go are deleted by the next publication or the destructor,
/// never on the audio thread.
class YExpressionExchange
{
public:
    YExpressionExchange() = default;
    ~YExpressionExchange();

    YExpressionExchange(const YExpressionExchange&) = delete;
    YExpressionExchange& operator=(const YExpressionExchange&) = delete;

    /// Parses the text against variables and offers the result to the audio thread: the tree, or
    /// "no expression" when the text does not parse. Returns whether it parsed. Main thread.
    bool Publish(const YString& text, const YExpression& variables);

    /// Takes the newest offered result, unless the tree it let go last has not been collected
    /// yet (then it tries again next time). Audio thread; never allocates, never waits.
    void Update() noexcept;

    /// The tree in use, or null while the text does not parse. Audio thread.
    const YExpressionNode* Current() const noexcept { return m_current ? m_current->tree.get() : nullptr; }

private:
    struct Result
    {
        std::unique_ptr<YExpressionNode> tree;
    };

    /// Deletes the result the audio thread let go. Main thread.
    void Collect() noexcept;

    std::atomic<Result*> m_offered{nullptr};
    std::atomic<Result*> m_released{nullptr};
    Result* m_current = nullptr;
};
