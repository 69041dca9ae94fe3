#include "gui/standard/YEdit.h"

#include "gui/controls/YControlEvent.h"
#include "tests/gui/detail/YHeadlessDesktop.h"
#include "tests/gui/standard/detail/YStandardTestStyle.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

// The edit's costs that grow with its text: painting a long one-line text with the caret at its
// end (the first visible character found from the caret), and the whole line layout that every
// typed key runs in a multi-line edit, wrapped and not.

namespace
{

/// A window of the headless desktop holding one edit of a given text.
struct EditWindow
{
    EditWindow(const std::string& text, bool multiLine, bool wrap, int32_t width, int32_t height)
    {
        window.SetStyle(&style);
        edit = new YEdit(&window, YString("Edit"), YString(text.c_str()), false);
        edit->SetMultiLine(multiLine);
        edit->SetWrapLines(wrap);
        YHeadlessDesktop::Place(*edit, 0, 0, width, height);
        YHeadlessDesktop::Open(window, 100, 100, width, height);
        edit->SetFocus();
    }
    ~EditWindow() { window.SetStyle(nullptr); }

    YHeadlessDesktop desktop;
    YStandardTestStyle style;
    YControl window{nullptr, YString("Bench")};
    YEdit* edit = nullptr;
};

/// Words of 2..9 letters and a newline every 12 words.
std::string Words(int32_t length)
{
    std::string text;
    for (int32_t i = 0; int32_t(text.size()) < length; ++i)
    {
        text.append(size_t(2 + i % 8), char('a' + i % 26));
        text.push_back(i % 12 == 11 ? '\n' : ' ');
    }
    text.resize(size_t(length));
    return text;
}

void BM_OneLinePaintCaretAtEnd(benchmark::State& state)
{
    EditWindow w(Words(10000), false, false, 400, 24);
    w.edit->SetCaretIndex(10000);
    for (auto _ : state)
    {
        w.window.RepaintNow();
        YHeadlessDesktop::Pump();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OneLinePaintCaretAtEnd)->Unit(benchmark::kMicrosecond);

/// One typed character in the middle of the text and its layout, per iteration (the character is
/// taken back every other key so the text keeps its length).
void BM_LayoutPerKey(benchmark::State& state)
{
    const int32_t length = int32_t(state.range(0));
    EditWindow w(Words(length), true, state.range(1) != 0, 600, 400);
    w.edit->SetCaretIndex(length / 2);
    YControlEvent key;
    key.window = &w.window;
    bool typed = false;
    for (auto _ : state)
    {
        if (typed)
        {
            key.kind = YControlEvent::kKeyDown;
            key.code = 8;
        }
        else
        {
            key.kind = YControlEvent::kCharacter;
            key.character = u'x';
        }
        w.edit->OnEvent(key);
        typed = !typed;
    }
    YHeadlessDesktop::Pump();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LayoutPerKey)
    ->ArgNames({"chars", "wrap"})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMicrosecond);

} // namespace
