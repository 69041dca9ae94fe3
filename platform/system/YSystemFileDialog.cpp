/*
 * Logs each dialog request and takes the chosen path from the installed answerer, if there is one.
 */
#include "platform/system/YSystemFileDialog.h"

#include "platform/text/YUtf8.h"

#include <cstdio>
#include <utility>

namespace
{

YSystemFileDialog::Answerer& CurrentAnswerer()
{
    static YSystemFileDialog::Answerer s_answerer;
    return s_answerer;
}

} // namespace

std::u16string YSystemFileDialog::Run(const YSystemFileRequest& request)
{
    std::string title;
    // Surrogate units are logged one by one as question marks, so a paired character shows two.
    for (char16_t unit : request.title)
        YUtf8::AppendCodePoint(title, unit >= 0xD800 && unit < 0xE000 ? U'?' : char32_t{unit});
    std::fprintf(stderr, "%s dialog \"%s\"\n", request.save ? "Save" : "Open", title.c_str());
    // Calling a copy lets the answerer replace itself through SetAnswerer while it runs.
    const Answerer answerer = CurrentAnswerer();
    if (!answerer)
        return std::u16string();
    std::u16string path = answerer(request);
    // The limit includes the terminating zero: 259 units fit, 260 do not.
    if (path.size() >= YSystemFileRequest::kResultLength)
        return std::u16string();
    return path;
}

YSystemFileDialog::Answerer YSystemFileDialog::SetAnswerer(Answerer answerer)
{
    return std::exchange(CurrentAnswerer(), std::move(answerer));
}
