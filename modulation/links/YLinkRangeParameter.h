#pragma once

#include "modulation/links/YLinkRangeValue.h"
#include "parameters/classes/YParameterDouble.h"

#include <cstdint>

class YLock;
class YParameterLinkHost;

/// A range parameter of a parameter link (its "Value" or "MaxValue"): a real-valued parameter
/// over 0..1 whose value object is a `YLinkRangeValue`, so its texts are the link target's texts.
/// It knows the plug-in and the link's target index, and has a lock object under which its texts
/// are made (the owner's section lock once the owner bound its links; none before).
class YLinkRangeParameter : public YParameterDouble
{
public:
    /// A parameter with the id and default number given (range 0..1, inc 0.00025, maxinc 0.0025),
    /// reading the target index through target.
    YLinkRangeParameter(const YString& id, double number, const int32_t* target);
    ~YLinkRangeParameter() override;

    /// The parameter of the host record at the target index; null without a plug-in, without a
    /// target field, or for an index outside the list.
    virtual YParameter* GetTarget() const;
    /// The lock object, or null.
    virtual YLock* GetLock() const;

    /// The target's text of this parameter's value when the target is another parameter, else the
    /// value object's display text.
    YString GetDisplayText() const override;
    /// The target's text of a normalised number, else the value object's.
    YString FormatNormalized(double normalized) const override;
    /// The target's reading of a text, else the value object's.
    double ParseNormalized(const YString& text) const override;

    /// The plug-in whose host list the target index refers to (not owned).
    void SetPlugin(YParameterLinkHost* plugin) noexcept { m_plugin = plugin; }
    YParameterLinkHost* GetPlugin() const noexcept { return m_plugin; }
    /// Sets the lock object (not owned; null for none).
    void SetLock(YLock* lock) noexcept { m_lock = lock; }

    /// The embedded value object.
    YLinkRangeValue& LinkValue() noexcept { return m_linkValue; }

private:
    YLinkRangeValue m_linkValue;
    YParameterLinkHost* m_plugin = nullptr;
    const int32_t* m_target;
    YLock* m_lock = nullptr;
};
