#include "gui/dialogs/YEditDialog.h"

#include "gui/dialogs/YModalResponder.h"

YEditDialog::YEditDialog(YControl* parent, const YString& title, const YString& text, int32_t mode, bool readOnly)
    : YControl(nullptr, YString()), m_owner(parent), m_title(title), m_text(text), m_mode(mode), m_readOnly(readOnly)
{
}

int32_t YEditDialog::ExecuteModal()
{
    return YModalResponder::Answer(*this, 1);
}

void ShowMultiLineText(YControl* parent, const YString& title, const YString& text)
{
    YEditDialog dialog(parent, title, text, YEditDialog::kMultiLine, true);
    dialog.ExecuteModal();
}
