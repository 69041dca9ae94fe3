#pragma once

#include "platform/aax/YAaxAbi.h"

#include <cstdint>
#include <memory>
#include <string>

namespace YAax
{

/// Turns a parameter's real value into its text and back.
class IDisplayDelegate
{
public:
    virtual ~IDisplayDelegate() = default;
    virtual std::unique_ptr<IDisplayDelegate> Clone() const = 0;
    virtual bool ValueToString(double value, std::string& text) const = 0;
    /// The text in at most maxChars characters.
    virtual bool ValueToStringWithMaxChars(double value, int32_t maxChars, std::string& text) const = 0;
    virtual bool StringToValue(const std::string& text, double& value) const = 0;
};

/// The display of a switch: one text for off, one for on; cut to the length asked for.
class BinaryDisplay : public IDisplayDelegate
{
public:
    BinaryDisplay(std::string offText, std::string onText) : m_off(std::move(offText)), m_on(std::move(onText)) {}
    std::unique_ptr<IDisplayDelegate> Clone() const override { return std::make_unique<BinaryDisplay>(m_off, m_on); }
    bool ValueToString(double value, std::string& text) const override;
    bool ValueToStringWithMaxChars(double value, int32_t maxChars, std::string& text) const override;
    bool StringToValue(const std::string& text, double& value) const override;

private:
    std::string m_off;
    std::string m_on;
};

/// The mapping between a parameter's normalised value (0..1) and its real value: linear over a
/// range, or binary (below 0.5 is 0, else 1).
struct Taper
{
    double minimum = 0.0;
    double maximum = 1.0;
    bool binary = false;

    static Taper Linear(double minimum, double maximum) noexcept { return Taper{minimum, maximum, false}; }
    static Taper Binary() noexcept { return Taper{0.0, 1.0, true}; }
    double ToReal(double normalized) const noexcept;
    double ToNormalized(double real) const noexcept;
};

/// One parameter the host sees: identifier, name, type, taper, display, default, steps and its
/// current normalised value (kept in 0..1). Main thread.
class AAX_CParameter
{
public:
    /// defaultValue is a real value of the taper.
    AAX_CParameter(std::string id, std::string name, double defaultValue, ParameterValueType type, Taper taper,
                   std::unique_ptr<IDisplayDelegate> display, bool automatable);

    const std::string& Identifier() const noexcept { return m_id; }
    const std::string& Name() const noexcept { return m_name; }
    ParameterValueType ValueType() const noexcept { return m_valueType; }
    const Taper& GetTaper() const noexcept { return m_taper; }
    bool Automatable() const noexcept { return m_automatable; }

    double GetNormalizedValue() const noexcept { return m_value; }
    /// Stores the value clamped into 0..1 (NaN is ignored).
    void SetNormalizedValue(double value) noexcept;
    double GetNormalizedDefault() const noexcept { return m_default; }

    /// Number of discrete steps; 0 for a continuous parameter (the default).
    int32_t GetNumberOfSteps() const noexcept { return m_steps; }
    void SetNumberOfSteps(int32_t steps) noexcept { m_steps = steps; }
    /// kParameterDiscrete or kParameterContinuous (the default).
    int32_t GetType() const noexcept { return m_type; }
    void SetType(int32_t type) noexcept { m_type = type; }

    /// The display's text of a normalised value in at most maxChars characters (all when negative).
    bool ValueString(double normalized, int32_t maxChars, std::string& text) const;

private:
    std::string m_id;
    std::string m_name;
    ParameterValueType m_valueType;
    Taper m_taper;
    std::unique_ptr<IDisplayDelegate> m_display;
    bool m_automatable;
    double m_default = 0.0;
    double m_value = 0.0;
    int32_t m_steps = 0;
    int32_t m_type = kParameterContinuous;
};

} // namespace YAax
