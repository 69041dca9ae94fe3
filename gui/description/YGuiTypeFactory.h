#pragma once

#include "foundation/text/YString.h"

/// Base of the factories of the GUI description language: the tag or value-type name under which
/// the factory is registered. The element and value kinds add their create operations.
class YGuiTypeFactory
{
public:
    /// A factory registered under a copy of the name.
    explicit YGuiTypeFactory(const YString& name) : m_name(name) {}
    virtual ~YGuiTypeFactory() = default;
    YGuiTypeFactory(const YGuiTypeFactory&) = delete;
    YGuiTypeFactory& operator=(const YGuiTypeFactory&) = delete;

    /// The registered name.
    const YString& GetName() const noexcept { return m_name; }

private:
    YString m_name;
};
