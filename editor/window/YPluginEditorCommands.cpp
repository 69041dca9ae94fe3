// The editor's command buttons that reach outside the plug-in: the web and mail links of the
// description and the plug-in settings files.
#include "editor/window/YPluginEditorWindow.h"

#include "editor/YEditorText.h"
#include "editor/files/YFileDialogs.h"
#include "editor/help/YHelpManual.h"
#include "editor/help/YHelpMarkup.h"
#include "foundation/core/YCatchAll.h"
#include "foundation/core/YException.h"
#include "gui/captions/YCaption.h"
#include "gui/controls/YClipboard.h"
#include "gui/dialogs/YMessageDialog.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/presets/YPluginPresets.h"
#include "plugin/product/YPluginDescription.h"
#include "runtime/files/YFile.h"
#include "runtime/streams/YBufferText.h"
#include "runtime/streams/YFileStream.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"

#include <string>
#include <string_view>
#include <utility>

namespace
{

using YEditorText::Literal;

/// Whether text begins with the (lower-case) prefix, A-Z folded.
bool StartsWithNoCase(const YString& text, std::u16string_view prefix)
{
    if (text.Length() < static_cast<int32_t>(prefix.size()))
        return false;
    for (int32_t i = 0; i < static_cast<int32_t>(prefix.size()); ++i)
    {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
        if (c != prefix[i])
            return false;
    }
    return true;
}

/// Opens a web address of the description: only an http or https address with something after
/// its scheme, and without characters below 33, reaches the desktop's handler; anything else
/// (a program, a file, another scheme) is ignored, as links report no errors.
void OpenDescriptionAddress(const YString& address)
{
    const int32_t scheme = StartsWithNoCase(address, u"https://") ? 8 : StartsWithNoCase(address, u"http://") ? 7 : 0;
    if (scheme == 0 || address.Length() == scheme)
        return;
    for (int32_t i = 0; i < address.Length(); ++i)
        if (address[i] <= 32 || address[i] == 127)
            return;
    YFile::ExecuteWWW(address);
}

YString DescriptionText(YPluginDescription* description, const char* key, const YString& fallback)
{
    return description != nullptr ? description->GetAttributeString(YXMLAttributeKey::FromLiteral(key), fallback)
                                  : fallback;
}

} // namespace

void YPluginEditorWindow::OpenWebPage()
{
    OpenDescriptionAddress(DescriptionText(m_description, "www", YString()));
}

void YPluginEditorWindow::OpenHelpPage()
{
    const YString www = DescriptionText(m_description, "www", YString());
    OpenDescriptionAddress(DescriptionText(m_description, "wwwhelp", www));
}

void YPluginEditorWindow::SendSupportMail()
{
    const YString address = DescriptionText(m_description, "email", Literal(kSupportMailAddress));
    // The address and the subject are percent-encoded into one mailto address, so that neither
    // can add header fields of its own.
    if (!address.IsEmpty())
        YFile::ExecuteMail(address, m_plugin.GetName());
}

void YPluginEditorWindow::StoreSettingsDocument(YXMLNode& document, bool save)
{
    if (m_description == nullptr)
        throw YException("The plug-in has no settings to exchange.");
    YPluginPresets presets(m_plugin, *m_description);
    if (save)
        presets.SavePresetNode(document, YString());
    else
        presets.LoadPresetNode(document, YString());
}

void YPluginEditorWindow::SaveSettingsFile()
{
    YString path;
    if (!ChooseFile(this, YFileRequests::kSaveSettings, path))
        return;
    // The whole text is made before the file: a failure leaves any old file as it was, and the
    // file stream writes the new one aside and puts it in place only when it is complete.
    YXMLNode document;
    document.SetName(Literal("settings"));
    StoreSettingsDocument(document, true);
    YMemoryStream packed;
    document.Save(packed, true);
    YString text;
    Base64EncodeStream(packed, text, true, true);
    YFileStream file(path, YFileStream::kWrite | YFileStream::kCreate);
    file.WriteLine(text);
    file.Close();
}

void YPluginEditorWindow::LoadSettingsFile()
{
    YString path;
    if (!ChooseFile(this, YFileRequests::kLoadSettings, path))
        return;
    std::string bytes;
    {
        YFileStream file(path, YFileStream::kRead);
        if (file.GetSize() > kMaxSettingsFileSize)
            throw YException("The settings file is too large.", YException::kStreamData);
        bytes.resize(static_cast<size_t>(file.GetSize()));
        int64_t got = 0;
        while (got < static_cast<int64_t>(bytes.size()))
        {
            const int64_t n = file.Read(bytes.data() + got, static_cast<int64_t>(bytes.size()) - got);
            if (n <= 0)
                break;
            got += n;
        }
        bytes.resize(static_cast<size_t>(got));
    }
    YXMLNode document;
    YClipboard::LoadSettingsDocument(bytes.data(), static_cast<int64_t>(bytes.size()), document,
                                     "The settings file unpacks to more than the largest settings document.");
    if (!YXMLNode::NameEquals(document.GetName(), Literal("settings")))
        throw YException("The file holds no plug-in settings.", YException::kStreamData);
    StoreSettingsDocument(document, false);
}

void YPluginEditorWindow::RunSettingsFileCommand(bool save)
{
    try
    {
        if (save)
            SaveSettingsFile();
        else
            LoadSettingsFile();
    }
    catch (const YException& error)
    {
        YMessageDialog::ShowError(this, MakeSharedCaption(error.Message(), 8), YString());
    }
}

YString YPluginEditorWindow::WriteManual()
{
    // The plug-in's name names a folder: no separator of a path may stay in it.
    std::u16string name = m_plugin.GetName().ToStdU16();
    for (char16_t& c : name)
        if (c == u'/' || c == u'\\')
            c = u'_';
    const YString folder = YFile::JoinPath(YFile::JoinPath(YFile::GetSystemPath(YFile::kUserData), Literal("MANUAL")),
                                           YString(std::u16string_view(name)));
    const YString images = YFile::JoinPath(folder, Literal("images"));
    YFile::CreatePath(images);
    const YString page = YFile::JoinPath(folder, Literal("manual.html"));

    // The run shows every control in its default state; afterwards the macro controls decide
    // again which are enabled and shown.
    struct RunScope
    {
        YPluginEditorWindow& window;
        int32_t previous = std::exchange(YHelpManual::RunMode, 1);
        ~RunScope()
        {
            YHelpManual::RunMode = previous;
            YCatchAll::Run("YPluginEditorWindow::WriteManual", [&] { window.UpdateEditorControls(); });
        }
    } run{*this};
    YFileStream file(page, YFileStream::kWrite | YFileStream::kCreate);
    const YString title = YHelpMarkup::EscapeHtml(m_plugin.GetName());
    YString head = Literal("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>");
    head.Append(title).Append(Literal("</title>\n")).Append(YHelpManual::GetPageStyleSheet());
    head.Append(Literal("\n</head>\n<body>"));
    file.WriteLine(head);
    YHelpManual manual(file, images);
    YHelpManual::WriteSubWindow(*this, manual, Literal("#"), 0, false);
    if (manual.GetControlTypeCount() > 0)
    {
        file.WriteLine(Literal("\n<h2>Controls</h2>"));
        manual.WriteControlTypes(file);
    }
    file.WriteLine(Literal("\n</body>\n</html>"));
    file.Close();
    return page;
}

void YPluginEditorWindow::RunManualCommand()
{
    try
    {
        WriteManual();
    }
    catch (const YException& error)
    {
        YMessageDialog::ShowError(this, MakeSharedCaption(error.Message(), 8), YString());
    }
}
