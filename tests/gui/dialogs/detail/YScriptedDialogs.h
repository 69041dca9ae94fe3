#pragma once

#include "gui/dialogs/YEditDialog.h"
#include "gui/dialogs/YMessageDialog.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/menus/YMenu.h"
#include "gui/windows/YWin32WindowSystem.h"
#include "gui/windows/YWindows.h"
#include "platform/windows/YHeadlessWindows.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

/// A scripted user for modal dialogs: answers every dialog with the next of its answers (then 0,
/// no answer, which leaves the dialog to its default), typing an answer's text into an edit dialog
/// first, and records what the dialogs showed: a message dialog's text and default button, an edit
/// dialog's title and starting text. Restores the responder it replaced.
class YScriptedDialogs : public YEventListener
{
public:
    /// The answer: for a message dialog the index of its button (0 the first: "Yes", "Ok"), for
    /// an edit dialog the modal result (1 OK, else cancel), with the text it gets first. For any
    /// other window, act (when given) is what the user does in it first, such as walking a tree,
    /// typing and pressing a button that ends it.
    struct Answer
    {
        int32_t result;
        std::string text = {};
        std::function<void(YControl& window)> act = {};
    };

    explicit YScriptedDialogs(std::vector<int32_t> results = {})
    {
        for (int32_t result : results)
            m_answers.push_back({result, std::string()});
        Install();
    }
    explicit YScriptedDialogs(std::vector<Answer> answers) : m_answers(std::move(answers)) { Install(); }
    ~YScriptedDialogs() override { YModalResponder::Set(std::move(m_previous)); }
    YScriptedDialogs(const YScriptedDialogs&) = delete;
    YScriptedDialogs& operator=(const YScriptedDialogs&) = delete;

    /// What `shown` records for a message in styled text, whose words it cannot read back.
    static constexpr const char* kStyledMessage = "(styled text)";
    std::vector<std::string> shown;
    std::vector<int32_t> defaults;
    std::vector<std::pair<std::string, std::string>> edits;

private:
    void Install()
    {
        m_previous = YModalResponder::Set([this](YControl& window) {
            // A system window's modal loop may ask, and then the dialog once more after the loop:
            // the same answer, not the next, until that window is destroyed.
            if (&window == m_asking)
                return m_askingResult;
            if (window.HasFlag(YControlFlag::HasSystemWindow))
            {
                m_asking = &window;
                window.GetEvent(YControl::kDestroyed).AddListener(this, &YScriptedDialogs::OnDestroyed);
            }
            const Answer* answer = m_next < m_answers.size() ? &m_answers[m_next++] : nullptr;
            if (auto* dialog = dynamic_cast<YMessageDialog*>(&window))
            {
                const bool styled = dialog->GetMessage() && dialog->GetMessage()->GetStmlDocument() != nullptr;
                shown.push_back(styled ? std::string(kStyledMessage) : Utf8(dialog->GetMessageText()));
                defaults.push_back(dialog->GetDefaultButton());
            }
            else if (auto* edit = dynamic_cast<YEditDialog*>(&window))
            {
                edits.emplace_back(Utf8(edit->GetTitle()), Utf8(edit->GetText()));
                if (answer != nullptr && answer->result == 1)
                    edit->SetText(YString(answer->text.c_str()));
            }
            else if (answer != nullptr && answer->act)
                answer->act(window);
            m_askingResult = answer != nullptr ? answer->result : 0;
            return m_askingResult;
        });
    }

    std::vector<Answer> m_answers;
    std::size_t m_next = 0;
    void OnDestroyed(YControlEventArgs&) { m_asking = nullptr; }

    const YControl* m_asking = nullptr;
    int32_t m_askingResult = 0;
    YModalResponder::Function m_previous;
};

/// Lets the scripted answers end every modal loop the window layer runs out of input in, except a
/// menu's, which the test walks itself. Undone with YHeadlessWindows::SetIdleHook(nullptr).
inline void AnswerModalLoopsButMenus()
{
    YHeadlessWindows::SetIdleHook([] {
        auto* const ws = dynamic_cast<YWin32WindowSystem*>(YWindows::Get()->GetWindowSystem());
        if (dynamic_cast<YMenu*>(ws->GetModalLoopWindow()) == nullptr)
            YModalResponder::AnswerModalLoop();
    });
}
