/*
 * Makes random preset names from two word list files. ReadWord picks a word by jumping to a random
 * byte of the file, and MakeRandomPresetName joins two such words and capitalizes the result.
 */
#include "presets/YPresetNames.h"

#include "foundation/core/YGlobalRandom.h"
#include "foundation/format/YFormatter.h"
#include "runtime/files/YDataFolders.h"
#include "runtime/streams/YFileStream.h"

namespace
{
// The word, or false for an empty list.
bool ReadWord(int32_t list, YString& word)
{
    const YString fileName = YFormatter(YString("WORDLIST{0}.txt")).ArgInt(list).GetResult();
    YFileStream file(YDataFolders::GetDataPath_File_User(fileName, false), YFileStream::kRead);
    const int64_t size = file.GetSize();
    if (size <= 0)
        return false;
    uint32_t r = YGlobalRandom::Next();
    if (r >= static_cast<uint64_t>(size))
        r = static_cast<uint32_t>(r % static_cast<uint64_t>(size));
    // The jump may land inside a word, so the rest of that line is read and dropped. In a file
    // with the lines "ab", "cd", "ef", r = 1 drops "b" and returns "cd".
    file.Seek(static_cast<int64_t>(r), YStream::kSeekStart);
    YStream::ReadTextLine(file);
    word = YStream::ReadTextLine(file);
    word.TrimLeft();
    word.TrimRight();
    return true;
}
} // namespace

YString ReadRandomWord(int32_t list)
{
    YString word;
    ReadWord(list, word);
    return word;
}

YString MakeRandomPresetName()
{
    YString second;
    YString first;
    // An empty second list ends the test before the first list is opened.
    if (!ReadWord(2, second) || !ReadWord(1, first))
        return YString();
    YString name(first);
    name.Append(YString(" "));
    name.Append(second);
    name.MakeLower();
    return CapitalizeFirst(name);
}

YString CapitalizeFirst(const YString& text)
{
    if (text.IsEmpty() || text[0] < u'a' || text[0] > u'z')
        return text;
    YString capital = text.Mid(0, 1);
    // Works on the one-character copy, so later occurrences of the letter keep their case.
    capital.ReplaceChar(text[0], static_cast<char16_t>(text[0] - u'a' + u'A'));
    capital.Append(text.Mid(1, text.Length()));
    return capital;
}
