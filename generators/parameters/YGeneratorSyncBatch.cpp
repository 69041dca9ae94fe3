#include "generators/parameters/YGeneratorSyncBatch.h"

#include "foundation/core/YCatchAll.h"
#include "generators/generator/YSignalGenerator.h"

#include <algorithm>

namespace
{

thread_local YGeneratorSyncBatch* t_openBatch = nullptr;

} // namespace

YGeneratorSyncBatch::YGeneratorSyncBatch() noexcept : m_outer(t_openBatch)
{
    t_openBatch = this;
}

YGeneratorSyncBatch::~YGeneratorSyncBatch()
{
    t_openBatch = m_outer;
    for (YSignalGenerator* generator : m_generators)
        YCatchAll::Run("YSignalGenerator::UpdateIfStale", [&] { generator->UpdateIfStale(); });
}

bool YGeneratorSyncBatch::Defer(YSignalGenerator& generator)
{
    YGeneratorSyncBatch* const batch = t_openBatch;
    if (batch == nullptr)
        return false;
    // A generator has a handful of parameters: the list stays short.
    if (std::find(batch->m_generators.begin(), batch->m_generators.end(), &generator) == batch->m_generators.end())
        batch->m_generators.Add(&generator);
    return true;
}
