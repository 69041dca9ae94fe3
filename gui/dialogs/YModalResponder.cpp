#include "gui/dialogs/YModalResponder.h"

#include "gui/controls/YControl.h"
#include "gui/windows/YWin32WindowSystem.h"
#include "gui/windows/YWindows.h"

#include <mutex>
#include <utility>

namespace
{

std::mutex& ResponderLock()
{
    static std::mutex s_lock;
    return s_lock;
}

YModalResponder::Function& Responder()
{
    static YModalResponder::Function s_responder;
    return s_responder;
}

} // namespace

YModalResponder::Function YModalResponder::Set(Function responder)
{
    std::lock_guard<std::mutex> guard(ResponderLock());
    return std::exchange(Responder(), std::move(responder));
}

int32_t YModalResponder::Answer(YControl& window, int32_t defaultAnswer)
{
    Function responder;
    {
        std::lock_guard<std::mutex> guard(ResponderLock());
        responder = Responder();
    }
    // Called outside the lock: a responder may itself run a modal window.
    return responder ? responder(window) : defaultAnswer;
}

void YModalResponder::AnswerModalLoop()
{
    YWindows* const windows = YWindows::Get();
    auto* const ws = dynamic_cast<YWin32WindowSystem*>(windows != nullptr ? windows->GetWindowSystem() : nullptr);
    YControl* const window = ws != nullptr ? ws->GetModalLoopWindow() : nullptr;
    if (window == nullptr)
        return;
    const int32_t answer = Answer(*window, 0);
    if (answer > 0)
        window->CloseWithResult(answer);
    else if (answer < 0)
        window->CloseWithResult(2);
}
