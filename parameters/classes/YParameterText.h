#pragma once

#include "parameters/base/YParameter.h"

#include <cstdint>

/// The parameter whose value is a text (an expression typed by the user), in its plain kind: it is
/// stored in the settings under its storage name, never published to the host, and shows the
/// text's last path component up to its last "." as its display text.
///
/// Main thread: the text is set by the editor and by settings loads; a change fires the changed
/// event at once (and marks the owner changed while the update trigger is set).
class YParameterText : public YParameter
{
public:
    /// Kind code of `GetType`.
    static constexpr int32_t kTypeText = 6;

    YParameterText();
    ~YParameterText() override;

    /// Names the parameter (`SetNames`), sets the text and its default to defaultText and keeps it
    /// out of the host list.
    void Init(YParameterOwner* owner, const YString& name, const YString& id, const YString& help,
              const YString& defaultText);

    int32_t GetType() const override;
    /// Not a number: 0.
    double GetNormalized() const override;
    double GetAppliedNormalized() const override;
    double GetDefaultNormalized() const override;
    /// A number cannot set a text: false.
    bool SetNormalized(double normalized) override;
    /// The text's last component after "/" or "\", cut before its last ".".
    YString GetDisplayText() const override;
    YString FormatNormalized(double normalized) const override;
    /// Saves the text as a text attribute under the storage name; loads it back (the default when
    /// the attribute is absent).
    void Store(const YStoreContext& context, bool generic) override;

    /// The text.
    const YString& GetText() const noexcept { return m_text; }
    const YString& GetDefaultText() const noexcept { return m_defaultText; }
    /// Sets the text; a different text fires the changed step. True when it changed.
    bool SetText(const YString& text);

private:
    YString m_text;
    YString m_defaultText;
};
