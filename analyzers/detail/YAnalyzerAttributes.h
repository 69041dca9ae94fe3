#pragma once

#include "foundation/core/YColor.h"
#include "foundation/core/YStringSwitch.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <cmath>
#include <cstdint>

/// The analyzer's attributes by their stored rule: a key is written only when it differs from its
/// default (reals by 1e-10 or more, floats compared in single precision); an absent one loads its
/// default. Booleans are 8-bit integers, enumerations their names, colours eight hexadecimal digits.
class YAnalyzerAttributes
{
public:
    explicit YAnalyzerAttributes(const YStoreContext& context) : m_node(*context.m_node), m_save(context.IsSaving()) {}

    bool IsSaving() const noexcept { return m_save; }
    YXMLNode& Node() noexcept { return m_node; }

    void Bool(const char* name, bool& field, bool defaultValue)
    {
        const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral(name);
        if (m_save)
        {
            if (field != defaultValue)
                m_node.SetAttribute(key, YVariant(static_cast<int8_t>(field ? 1 : 0)));
        }
        else
            field = m_node.HasAttribute(key) ? m_node.GetAttribute().GetBool() : defaultValue;
    }
    void Int(const char* name, int32_t& field, int32_t defaultValue)
    {
        Int(YXMLAttributeKey::FromLiteral(name), field, defaultValue);
    }
    void Int(const YString& name, int32_t& field, int32_t defaultValue)
    {
        Int(YXMLAttributeKey(name), field, defaultValue);
    }
    void Int(const YXMLAttributeKey& key, int32_t& field, int32_t defaultValue)
    {
        if (m_save)
        {
            if (field != defaultValue)
                m_node.SetAttribute(key, YVariant(field));
        }
        else
            field = m_node.HasAttribute(key) ? m_node.GetAttribute().GetInt() : defaultValue;
    }
    void Double(const char* name, double& field, double defaultValue)
    {
        const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral(name);
        if (m_save)
        {
            if (std::fabs(field - defaultValue) >= 1e-10)
                m_node.SetAttribute(key, YVariant(field));
        }
        else
            field = m_node.HasAttribute(key) ? m_node.GetAttribute().GetDouble() : defaultValue;
    }
    void Float(const char* name, float& field, float defaultValue)
    {
        const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral(name);
        if (m_save)
        {
            if (std::fabs(field - defaultValue) >= 1e-10f)
                m_node.SetAttribute(key, YVariant(field));
        }
        else
            field = m_node.HasAttribute(key) ? m_node.GetAttribute().GetFloat() : defaultValue;
    }
    /// An enumeration by its name; a load of an absent, empty or unknown name gives the default.
    template <int32_t N>
    void Name(const char* name, int32_t& field, const char* const (&names)[N], const YStringSwitch<N>& lookup,
              int32_t defaultValue, bool always)
    {
        const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral(name);
        if (m_save)
        {
            if (always || field != defaultValue)
                m_node.SetAttribute(key, YVariant(YString(names[field >= 0 && field < N ? field : defaultValue])));
            return;
        }
        const int32_t found = m_node.HasAttribute(key) ? lookup.Find(m_node.GetAttribute().GetString()) : -1;
        field = found >= 0 ? found : defaultValue;
    }
    /// A colour written always (always true) or when it differs from the default; an absent one
    /// loads the default.
    void Color(const char* name, YColor& field, YColor defaultValue, bool always)
    {
        const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral(name);
        if (m_save)
        {
            if (always || !(field == defaultValue))
                m_node.SetAttribute(key, YVariant(ColorToHexString(field)));
        }
        else
            field = m_node.HasAttribute(key) ? m_node.GetAttribute().GetString().ToHexValue() : defaultValue;
    }
    /// A colour that keeps its value when absent (loading only reads what is there).
    void ColorIfPresent(const YString& name, YColor& field)
    {
        const YXMLAttributeKey key(name);
        if (m_save)
            m_node.SetAttribute(key, YVariant(ColorToHexString(field)));
        else if (m_node.HasAttribute(key))
            field = m_node.GetAttribute().GetString().ToHexValue();
    }
    /// floor(log2(n)) of a load-only count, 0 below 2; false when the key is absent.
    bool LoadPower(const char* name, int32_t& field)
    {
        const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral(name);
        if (m_save || !m_node.HasAttribute(key))
            return false;
        const int32_t n = m_node.GetAttribute().GetInt();
        int32_t power = 0;
        while (n >= 2 && (int64_t{1} << (power + 1)) <= n)
            ++power;
        field = power;
        return true;
    }

private:
    YXMLNode& m_node;
    bool m_save;
};
