#pragma once

#include "platform/vst3/YVst3Abi.h"

#include <atomic>
#include <cstdint>

/// The library's VST3 factory: one class, the product's combined component and controller,
/// described by the factory and class records. One object per process, never freed; references
/// are counted for the host's sake only.
class YVST3Factory : public YVst3::IPluginFactory2
{
public:
    /// The factory with one more reference (the caller's). Any thread.
    static YVST3Factory* Get();

    /// The 16 bytes of the product's class id: the ASCII text "VelkutorBvcaBvca".
    static const char* ClassId() noexcept;

    YVst3::tresult queryInterface(const YVst3::TUID iid, void** obj) override;
    uint32_t addRef() override;
    uint32_t release() override;
    YVst3::tresult getFactoryInfo(YVst3::PFactoryInfo* info) override;
    int32_t countClasses() override;
    YVst3::tresult getClassInfo(int32_t index, YVst3::PClassInfo* info) override;
    /// A new instance asked for by its class id, given through the interface asked for.
    YVst3::tresult createInstance(const char* cid, const char* iid, void** obj) override;
    YVst3::tresult getClassInfo2(int32_t index, YVst3::PClassInfo2* info) override;

private:
    YVST3Factory() = default;
    std::atomic<uint32_t> m_refCount{0};
};
