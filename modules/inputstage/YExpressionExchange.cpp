/*
 * Passes parse results between two threads through two atomic slots: Publish fills m_offered,
 * Update moves that result to m_current and parks the former one in m_released, and Collect frees
 * it.
 */
#include "modules/inputstage/YExpressionExchange.h"

#include "foundation/core/YException.h"

YExpressionExchange::~YExpressionExchange()
{
    delete m_offered.exchange(nullptr);
    delete m_released.exchange(nullptr);
    delete m_current;
}

bool YExpressionExchange::Publish(const YString& text, const YExpression& variables)
{
    Collect();
    auto result = std::make_unique<Result>();
    try
    {
        result->tree = variables.Parse(text);
    }
    catch (const YException&)
    {
        result->tree.reset();
    }
    const bool parsed = result->tree != nullptr;
    // An offer not yet taken comes back here and is deleted.
    delete m_offered.exchange(result.release(), std::memory_order_acq_rel);
    return parsed;
}

void YExpressionExchange::Update() noexcept
{
    if (m_offered.load(std::memory_order_acquire) == nullptr || m_released.load(std::memory_order_acquire) != nullptr)
        return;
    Result* next = m_offered.exchange(nullptr, std::memory_order_acq_rel);
    if (!next)
        return;
    // A plain store loses nothing: the slot was found empty, and only Update fills it.
    m_released.store(m_current, std::memory_order_release);
    m_current = next;
}

void YExpressionExchange::Collect() noexcept
{
    delete m_released.exchange(nullptr, std::memory_order_acq_rel);
}
