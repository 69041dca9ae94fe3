/*
 * Describes the one class to the host and creates its instances. A host gets the factory from Get,
 * reads the records, whose texts go through CopyText, and passes the class id back to
 * createInstance, which has YVST3DispatchCreateInstance build the object. The id in the records
 * and the id that createInstance compares both come from ClassId, so they cannot drift apart.
 */
#include "hosts/vst3/YVST3Factory.h"

#include "hosts/vst3/YVST3Dispatch.h"

#include <cstring>

using namespace YVst3;

namespace
{

void CopyText(char* out, const char* text, std::size_t size)
{
    std::memset(out, 0, size);
    // strncpy writes no terminator when the text fills the room, but the last byte is still 0 from
    // the memset: with size 4, "abcdef" becomes "abc".
    std::strncpy(out, text, size - 1);
}

/// The fields both class records share.
template <typename Info> void FillClass(Info& info)
{
    std::memcpy(info.cid, YVST3Factory::ClassId(), 16);
    info.cardinality = kManyInstances;
    CopyText(info.category, "Audio Module Class", sizeof info.category);
    CopyText(info.name, "Brenvatica", sizeof info.name);
}

} // namespace

YVST3Factory* YVST3Factory::Get()
{
    // The language runs this initializer once, even when several threads arrive together.
    static YVST3Factory* const factory = new YVST3Factory;
    factory->addRef();
    return factory;
}

const char* YVST3Factory::ClassId() noexcept
{
    return "VelkutorBvcaBvca";
}

tresult YVST3Factory::queryInterface(const TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    if (kFUnknownId.Is(iid) || kIPluginFactoryId.Is(iid) || kIPluginFactory2Id.Is(iid))
    {
        *obj = static_cast<IPluginFactory2*>(this);
        addRef();
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32_t YVST3Factory::addRef()
{
    return m_refCount.fetch_add(1) + 1;
}

uint32_t YVST3Factory::release()
{
    const uint32_t count = m_refCount.load();
    // The count starts at 0 and reaching 0 deletes nothing. A release too many finds 0 and answers
    // 0 rather than wrapping round.
    if (count == 0)
        return 0;
    return m_refCount.fetch_sub(1) - 1;
}

tresult YVST3Factory::getFactoryInfo(PFactoryInfo* info)
{
    if (!info)
        return kInvalidArgument;
    CopyText(info->vendor, "Ostrevane", sizeof info->vendor);
    CopyText(info->url, "https://www.ostrevane.com", sizeof info->url);
    CopyText(info->email, "mailto:info@ostrevane.com", sizeof info->email);
    info->flags = kFactoryUnicode;
    return kResultOk;
}

int32_t YVST3Factory::countClasses()
{
    return 1;
}

tresult YVST3Factory::getClassInfo(int32_t index, PClassInfo* info)
{
    if (!info || index != 0)
        return kInvalidArgument;
    FillClass(*info);
    return kResultOk;
}

tresult YVST3Factory::getClassInfo2(int32_t index, PClassInfo2* info)
{
    if (!info || index != 0)
        return kInvalidArgument;
    FillClass(*info);
    info->classFlags = 0;
    CopyText(info->subCategories, "Fx|Dynamics", sizeof info->subCategories);
    CopyText(info->vendor, "", sizeof info->vendor);
    CopyText(info->version, "3.0", sizeof info->version);
    CopyText(info->sdkVersion, kInterfaceVersion, sizeof info->sdkVersion);
    return kResultOk;
}

tresult YVST3Factory::createInstance(const char* cid, const char* iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    *obj = nullptr;
    if (!cid || std::memcmp(cid, ClassId(), 16) != 0)
        return kNoInterface;
    IAudioProcessor* const instance = YVST3DispatchCreateInstance(nullptr, "Brenvatica", "Dynamics");
    if (!instance)
        return kResultFalse;
    // On success the interface handed out holds a reference of its own, so dropping the creation
    // reference leaves the instance to the host. When the interface is not known, that release
    // ends the instance.
    const tresult result = instance->queryInterface(iid, obj);
    instance->release();
    return result;
}
