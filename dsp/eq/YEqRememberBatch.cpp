#include "dsp/eq/YEqRememberBatch.h"

#include "dsp/eq/YEqBandParameter.h"

namespace
{

thread_local YEqRememberBatch* t_openBatch = nullptr;

} // namespace

YEqRememberBatch::YEqRememberBatch() noexcept : m_outer(t_openBatch)
{
    t_openBatch = this;
}

YEqRememberBatch::~YEqRememberBatch()
{
    t_openBatch = m_outer;
    for (int32_t i = 0; i < m_equalizers.Count(); ++i)
        YEqBandChange::RememberBands(m_equalizers[i]);
}

bool YEqRememberBatch::Defer(YEqGraph* equalizer)
{
    YEqRememberBatch* const batch = t_openBatch;
    if (batch == nullptr)
        return false;
    for (int32_t i = 0; i < batch->m_equalizers.Count(); ++i)
        if (batch->m_equalizers[i] == equalizer)
            return true;
    batch->m_equalizers.Append(1, equalizer);
    return true;
}
