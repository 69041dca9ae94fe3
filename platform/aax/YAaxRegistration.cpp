#include "platform/aax/YAaxAbi.h"
#include "platform/aax/detail/YAaxObjectCount.h"

namespace YAax
{

int32_t LiveObjectCount() noexcept
{
    return ObjectCount::Get();
}

Result AAXRegisterPlugin(ICollection* collection, DescriptionRoutine describe)
{
    if (!collection || !describe)
        return kNullObject;
    // A failure of the description never reaches the host.
    try
    {
        return describe(collection);
    }
    catch (...)
    {
        return kNullObject;
    }
}

} // namespace YAax
