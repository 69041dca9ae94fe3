#pragma once

#include "editor/files/YFileDialog.h"
#include "tests/support/YTestPng.h"
#include "editor/presets/YPresetManagementWindow.h"
#include "gui/dialogs/YEditDialog.h"
#include "gui/dialogs/YMessageDialog.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/menus/YMenu.h"
#include "gui/menus/YMenuItem.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YPanel.h"
#include "platform/time/YMillisecondClock.h"
#include "platform/windows/YHeadlessClipboard.h"
#include "tests/gui/standard/detail/YStandardWindow.h"
#include "tests/presets/PresetTestSupport.h"

#include <deque>
#include <string>
#include <vector>

/// The user's answers to the modal windows, in order: an edit dialog gets its text (and the
/// information text after a '|') and OK, a message dialog a click on the button of the given
/// index, a file window goes to the file and confirms, a menu the row of the given index. Every
/// window asked is recorded as "kind: text".
class PresetScript
{
public:
    struct Answer
    {
        std::string text;
        int32_t button = 0;
    };
    PresetScript()
    {
        m_previous = YModalResponder::Set([this](YControl& window) -> int32_t {
            if (auto* file = dynamic_cast<YFileDialog*>(&window))
            {
                const Answer a = Next();
                asked.push_back("file: " + Utf8(file->GetCaptionText()));
                if (a.button < 0)
                    return -1;
                const std::size_t slash = a.text.rfind('/');
                file->SetPath(YString(a.text.substr(0, slash).c_str()));
                file->SetFileName(YString(a.text.substr(slash + 1).c_str()));
                YPanel& custom = file->GetCustomPanel();
                for (int32_t i = 0; i < custom.GetChildCount(); ++i)
                    if (auto* info = dynamic_cast<YEdit*>(custom.GetChild(i)); info != nullptr && !extraText.empty())
                        info->SetText(YString(extraText.c_str()));
                file->Confirm();
                return 1;
            }
            if (auto* edit = dynamic_cast<YEditDialog*>(&window))
            {
                const Answer a = Next();
                asked.push_back("edit: " + Utf8(edit->GetTitle()));
                shown.push_back(Utf8(edit->GetEdit()->GetText()));
                const std::size_t bar = a.text.find('|');
                edit->GetEdit()->SetText(YString(a.text.substr(0, bar).c_str()));
                if (bar != std::string::npos && edit->GetInfoEdit() != nullptr)
                    edit->GetInfoEdit()->SetText(YString(a.text.substr(bar + 1).c_str()));
                return a.button;
            }
            if (auto* message = dynamic_cast<YMessageDialog*>(&window))
            {
                asked.push_back("message: " + Utf8(message->GetCaptionText()));
                messages.push_back(Utf8(message->GetMessageText()));
                return Next().button;
            }
            if (auto* menu = dynamic_cast<YMenu*>(&window))
            {
                std::string rows;
                for (int32_t i = 0; i < menu->GetItemCount(); ++i)
                    rows.append(i > 0 ? "," : "").append(Utf8(menu->GetItem(i).GetName()));
                asked.push_back("menu: " + rows);
                return Next().button;
            }
            asked.push_back("other");
            return -1;
        });
    }
    ~PresetScript() { YModalResponder::Set(std::move(m_previous)); }
    void Then(const std::string& text, int32_t button) { m_answers.push_back({text, button}); }

    std::vector<std::string> asked;
    /// The text each edit dialog showed before the answer (the reports' texts).
    std::vector<std::string> shown;
    /// The text of each message dialog (a question, an error).
    std::vector<std::string> messages;
    /// The text typed into the file window's "Info" field.
    std::string extraText;

private:
    Answer Next()
    {
        if (m_answers.empty())
            return {"", -1};
        Answer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    std::deque<Answer> m_answers;
    YModalResponder::Function m_previous;
};

/// A preset manager of the test type over a scratch user folder, a window of the standard test
/// style that owns its preset bar, and helpers that drive the preset management window with the
/// injected mouse and keys.
class PresetWindowTest : public PresetFilesTest
{
protected:
    using W = YStandardWindow;

    void TearDown() override
    {
        YPresetManagementWindow::Close(m_manager);
        YHeadlessClipboard::Reset();
        YMillisecondClock::UseSystemClock();
        PresetFilesTest::TearDown();
    }
    /// The document of the manager from the given presets and folders, saved.
    void SaveDocument() { m_manager.SavePresets(); }
    YXMLNode& Root() { return m_manager.GetDocument(); }
    static YXMLNode* Folder(YXMLNode& parent, const char* name)
    {
        YXMLNode* folder = new YXMLNode(&parent, YString("Directory"));
        folder->SetAttribute(YHashedName::FromLiteral("Name"), YVariant(YString(name)));
        return folder;
    }
    /// The preset file as read from the disk now.
    void ReadFile(YXMLNode& document) const
    {
        document.LoadFromFile(YString(("C:/" + UserFile("Test.presets")).c_str()));
    }
    YPresetManagementWindow& OpenWindow() { return OpenWindow(m_manager); }
    /// The management window of another manager, over the test window.
    YPresetManagementWindow& OpenWindow(YPresetManager& manager)
    {
        w.Open(400, 200);
        YPresetManagementWindow* window = YPresetManagementWindow::Toggle(manager, &w.window, false);
        window->SetStyle(&w.style);
        window->SetFlag(YControlFlag::MoveToScreenCenter, false);
        window->SetPosition(50, 50);
        window->SetSize(700, 520);
        YHeadlessDesktop::Pump();
        window->Relayout();
        YHeadlessDesktop::Pump();
        return *window;
    }
    /// Paints the window and writes it as name.png into BRV_TEST_PNG_DIR when that is set.
    static void SavePng(YPresetManagementWindow& window, const std::string& name)
    {
        window.RepaintNow();
        YHeadlessDesktop::Pump();
        SaveTestPng(YWin32WindowSystem::FindWindowData(&window)->backBuffer, name);
    }
    /// A point of a control in its window's coordinates.
    static YPoint InWindow(const YControl& control, YPoint point)
    {
        for (const YControl* c = &control; c != nullptr && c->GetParent() != nullptr; c = c->GetParent())
        {
            point.x += c->GetX();
            point.y += c->GetY();
        }
        return point;
    }
    static YPoint Middle(const YRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    /// A click at a point of control (its coordinates), a second after the last press.
    void ClickAt(YPresetManagementWindow& window, const YControl& control, YPoint point)
    {
        const YPoint p = InWindow(control, point);
        w.Wait(1000);
        w.desktop.Mouse(window, W::W::WM_LBUTTONDOWN, p.x, p.y);
        w.desktop.Mouse(window, W::W::WM_LBUTTONUP, p.x, p.y);
    }
    void ClickControl(YPresetManagementWindow& window, const YControl& control)
    {
        ClickAt(window, control, {control.GetWidth() / 2, control.GetHeight() / 2});
    }
    void ClickCommand(YPresetManagementWindow& window, const char* name, const YControl* pane = nullptr)
    {
        YControl* button = window.FindCommand(name, pane);
        ASSERT_NE(button, nullptr) << name;
        ClickControl(window, *button);
    }
    void ClickRow(YPresetManagementWindow& window, int32_t row)
    {
        ClickAt(window, *window.GetList(), Middle(window.GetList()->GetItemRect(row)));
    }
    void ClickFolder(YPresetManagementWindow& window, int32_t row)
    {
        const YRect r = window.GetTree()->GetRowRect(row);
        ClickAt(window, *window.GetTree(), {r.left + 60, (r.top + r.bottom) / 2});
    }
    /// The tool-bar button's click, as its caption button posts it.
    static void Toolbar(YPresetManagementWindow& window, const char* name)
    {
        YToolbarButton* button = window.FindToolbarButton(name);
        ASSERT_NE(button, nullptr) << name;
        if (button->switchValue.GetPointer() != nullptr && button->switchValue.IsExternal())
            button->switchValue.Set(button->switchValue.Get() != 0 ? 0 : 1);
        YControlEventArgs args;
        args.control = button->GetButton();
        button->clickEvent.ExecuteImmediately(args);
    }
    void Type(YPresetManagementWindow& window, const std::string& text)
    {
        for (char c : text)
            W::W::InjectChar(w.desktop.Handle(window), static_cast<char16_t>(c));
        YHeadlessDesktop::Pump();
    }
    /// Types UTF-8 text as the system delivers it: one character message per UTF-16 unit, a
    /// character outside the Basic Multilingual Plane as its two surrogates.
    void TypeText(YPresetManagementWindow& window, const std::string& text)
    {
        for (char16_t unit : YUtf8::Decode(text))
            W::W::InjectChar(w.desktop.Handle(window), unit);
        YHeadlessDesktop::Pump();
    }
    static std::vector<std::string> Rows(const YPresetManagementWindow& window)
    {
        std::vector<std::string> rows;
        for (const YString& text : window.GetRowTexts())
            rows.push_back(Utf8(text));
        return rows;
    }
    static std::vector<std::string> Folders(const YPresetManagementWindow& window)
    {
        std::vector<std::string> rows;
        for (int32_t i = 0; i < window.GetTree()->GetRowCount(); ++i)
            rows.push_back(Utf8(window.GetTree()->GetRowItem(i)->GetName()));
        return rows;
    }
    static std::vector<std::string> NamesIn(const YXMLNode& folder)
    {
        std::vector<std::string> names;
        for (const YXMLNode* child = folder.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
            names.push_back(Utf8(child->GetAttributeString(YHashedName::FromLiteral(
                YXMLNode::NameEquals(child->GetName().Ref(), YString("preset").Ref()) ? "name" : "Name"), YString())));
        return names;
    }

    W w;
};
