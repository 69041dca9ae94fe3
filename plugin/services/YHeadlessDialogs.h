#pragma once

#include "plugin/services/YPluginDialogs.h"

#include <functional>
#include <vector>

/// The plug-in's dialogs with no GUI: every ask is recorded, and the answer is the responder's,
/// else what Enter would choose (the first button of a message with buttons; a menu is
/// cancelled, as no user is there to choose). Tests and scripted sessions install one to read
/// what was asked and to answer. GUI thread.
class YHeadlessDialogs : public YPluginDialogs
{
public:
    /// What the plug-in asked.
    enum class Kind
    {
        kMessageWithButtons,
        kInformation,
        kMultiLineText,
        kMenu
    };
    struct Ask
    {
        Kind kind = Kind::kInformation;
        YBoundControl* owner = nullptr;
        YString title;
        YString text;
        /// A message's two buttons (when it has buttons).
        std::vector<YPluginDialogButton> buttons;
        /// A menu's rows.
        std::vector<YPluginMenuRow> rows;
    };
    /// Receives an ask and returns the answer: the button index (0 or 1) of a message, -1 for
    /// Escape; the row index of a menu, -1 to cancel it.
    using Responder = std::function<int32_t(const Ask& ask)>;

    YHeadlessDialogs() = default;
    explicit YHeadlessDialogs(Responder responder) : m_responder(std::move(responder)) {}

    bool ShowMessageWithButtons(YBoundControl* owner, const YString& message, const YString& title, bool buttons,
                                const YPluginDialogButton& first, const YPluginDialogButton& second) override;
    void ShowInformation(YBoundControl* owner, const YString& message, const YString& title) override;
    void ShowMultiLineText(YBoundControl* owner, const YString& title, const YString& text) override;
    int64_t RunMenu(YBoundControl* owner, const YArray<YPluginMenuRow>& rows) override;

    /// Every ask so far, oldest first.
    const std::vector<Ask>& GetAsks() const noexcept { return m_asks; }
    void SetResponder(Responder responder) { m_responder = std::move(responder); }

private:
    int32_t Answer(const Ask& ask, int32_t defaultAnswer) const;

    Responder m_responder;
    std::vector<Ask> m_asks;
};
