/*
 * One responder serves the whole process; it sits in a function-local static, so it is constructed
 * on first use, whichever static object asks first.
 */
#include "editor/files/YSystemFileDialog.h"

#include <utility>

namespace
{
YSystemFileDialog::Function& Responder()
{
    static YSystemFileDialog::Function responder;
    return responder;
}
} // namespace

YString YSystemFileDialog::Show(const YFileDialogRequest& request)
{
    const Function& responder = Responder();
    return responder ? responder(request) : YString();
}

YSystemFileDialog::Function YSystemFileDialog::SetResponder(Function responder)
{
    return std::exchange(Responder(), std::move(responder));
}
