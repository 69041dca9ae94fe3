/*
 * Runs the clipboard functions against a headless clipboard that can be filled, read back and told
 * to fail. Plain text is tested first, then the errors, then settings trees that are copied as
 * text and pasted back. The clipboard state is reached through static calls and shared by the
 * tests, so the fixture resets it around each one. Paste tests for bad input start with a filled
 * tree and compare it afterwards, so a tree changed halfway would be noticed.
 */
#include "gui/controls/YClipboard.h"

#include "foundation/core/YException.h"
#include "platform/windows/YHeadlessClipboard.h"
#include "runtime/streams/YBufferText.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/streams/YZlibStream.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

using C = YHeadlessClipboard;

class YClipboardTest : public ::testing::Test
{
protected:
    // Resetting on both sides keeps objects left by one test out of the object counts of the next.
    void SetUp() override { C::Reset(); }
    void TearDown() override { C::Reset(); }

    /// The message of the YException that call throws, or "" when it throws none.
    static std::u16string MessageOf(const std::function<void()>& call)
    {
        try
        {
            call();
        }
        catch (const YException& e)
        {
            // Expects code 0, so this helper does not suit errors that carry a code such as
            // kStreamData; the tests for those catch the exception themselves.
            EXPECT_EQ(e.Code(), 0);
            return e.Message().ToStdU16();
        }
        return u"";
    }
    static bool StartsWith(const std::u16string& text, const char16_t* prefix)
    {
        // The text has to be longer than the prefix, so a message that ends without a system
        // reason after it does not pass.
        return text.rfind(prefix, 0) == 0 && text.size() > std::char_traits<char16_t>::length(prefix);
    }
    static void PlaceUnicode(const std::u16string& text)
    {
        // One extra zeroed unit gives the terminating zero: a text of 3 units takes 8 bytes, and
        // an empty one still takes 2.
        std::vector<uint8_t> bytes((text.size() + 1) * 2, 0);
        std::memcpy(bytes.data(), text.data(), text.size() * 2);
        C::Place(C::CF_UNICODETEXT, bytes);
    }
    static void Settings(YXMLNode& root)
    {
        root.SetName(YString("Brenvaticasettings"));
        root.SetAttribute(YHashedName::FromLiteral("Version"), YVariant(int32_t{3}));
        YXMLNode* module = root.GetOrAddSubItem(YString("Compressor"));
        module->SetAttribute(YHashedName::FromLiteral("Ratio"), YVariant(4.5));
        // The name mixes a Latin-1 letter, a character beyond Latin-1 and one that needs a
        // surrogate pair in UTF-16, so a conversion that narrows or splits characters shows up in
        // the comparison.
        module->SetAttribute(YHashedName::FromLiteral("Name"), YVariant(YString(std::u16string_view(u"Kompressor \u00fc \u20ac \U0001F600"))));
        root.GetOrAddSubItem(YString("Output"))->SetAttribute(YHashedName::FromLiteral("Gain"), YVariant(-2.0));
    }
};

TEST_F(YClipboardTest, TextRoundTripsAsUnicodeWithItsTerminatingZero)
{
    const std::u16string text = u"Gain \u00b1 3 dB \u2192 \U0001F3B5";
    YClipboard::PutString(YString(std::u16string_view(text)));
    const std::vector<uint8_t> stored = C::Read(C::CF_UNICODETEXT);
    // The size is counted in UTF-16 units, so the last character of the text counts as two.
    ASSERT_EQ(stored.size(), (text.size() + 1) * 2);
    EXPECT_EQ(stored[stored.size() - 1], 0);
    EXPECT_EQ(stored[stored.size() - 2], 0);
    EXPECT_EQ(YClipboard::GetString().ToStdU16(), text);
    EXPECT_FALSE(C::IsOpen());
    EXPECT_EQ(C::LiveObjects(), 1); // the one object the clipboard holds
}

TEST_F(YClipboardTest, LineEndsBecomeLineFeedsAndOtherControlCharactersGo)
{
    // The literal is split after \x01 because a hex escape takes in every hex digit that follows,
    // and the f of five is one. The carriage return and the line feed each become a line feed,
    // hence two in the result; the tab stays, while the form feed and \x01 vanish.
    PlaceUnicode(u"one\r\ntwo\tthree\ffour\x01" u"five\nsix");
    EXPECT_EQ(YClipboard::GetString().ToStdU16(), u"one\n\ntwo\tthreefourfive\nsix");
}

TEST_F(YClipboardTest, TheUnicodeTextEndsAtItsFirstZero)
{
    // The explicit length of 12 (4 + 1 + 7) carries the zero and the text behind it into the
    // string, where a plain literal would stop at the zero.
    PlaceUnicode(std::u16string(u"kept\0dropped", 12));
    EXPECT_EQ(YClipboard::GetString().ToStdU16(), u"kept");
}

TEST_F(YClipboardTest, EightBitTextIsReadWhenThereIsNoUnicodeText)
{
    // Byte 0xE9 reads as U+00E9, and the x behind the zero is not part of the text.
    C::Place(C::CF_TEXT, {'r', 'a', 't', 'i', 'o', ' ', 0xE9, 0, 'x'});
    EXPECT_EQ(YClipboard::GetString().ToStdU16(), u"ratio \u00e9");
}

TEST_F(YClipboardTest, AnEmptyClipboardHasNoData)
{
    const std::u16string message = MessageOf([] { YClipboard::GetString(); });
    EXPECT_EQ(message, u"No data present in clipboard.") << "no system reason is added for error 0";
    EXPECT_FALSE(C::IsOpen());
}

TEST_F(YClipboardTest, ARefusedClipboardRaisesItsMessageAndLeavesNothingBehind)
{
    struct Case
    {
        C::Failure failure;
        const char16_t* message;
        int32_t objectsLeft; ///< setting the data fails after the clipboard was emptied
    };
    // The first three failures strike before the clipboard is emptied, so the object placed
    // earlier is still there and counts as 1. SetData fails afterwards, when the old object is
    // gone and the new one has to be freed, which leaves 0.
    const Case cases[] = {
        {C::Failure::Allocate, u"System memory error occurred. ", 1},
        {C::Failure::Lock, u"System memory error occurred. ", 1},
        {C::Failure::Open, u"Error opening system clipboard. ", 1},
        {C::Failure::SetData, u"Error accessing system clipboard. ", 0},
    };
    for (const Case& c : cases)
    {
        // Each case starts from a fresh clipboard holding exactly one object, which is what makes
        // the expected counts hold.
        C::Reset();
        PlaceUnicode(u"what was there");
        C::FailNext(c.failure, 1);
        const std::u16string message = MessageOf([] { YClipboard::PutString(YString("new text")); });
        EXPECT_TRUE(StartsWith(message, c.message)) << ::testing::PrintToString(YString(std::u16string_view(message)));
        EXPECT_FALSE(C::IsOpen());
        // No memory object leaks: only what the clipboard holds is left.
        EXPECT_EQ(C::LiveObjects(), c.objectsLeft);
    }
    PlaceUnicode(u"what was there");
    // Reading: another program holds the clipboard, or its data cannot be locked.
    C::FailNext(C::Failure::Open, 2); // both formats are tried
    EXPECT_TRUE(StartsWith(MessageOf([] { YClipboard::GetString(); }), u"Error accessing system clipboard. "));
    C::FailNext(C::Failure::Lock, 1);
    // Asks for one format directly, so a single armed lock failure is enough here.
    YMemoryBlock block;
    EXPECT_TRUE(StartsWith(MessageOf([&] { YClipboard::GetText(YClipboard::kUnicodeText, block); }),
                           u"System memory error occurred. "));
    EXPECT_FALSE(C::IsOpen());
    // An empty block puts nothing.
    YClipboard::SetText(YClipboard::kText, YMemoryBlock());
    EXPECT_TRUE(C::Has(C::CF_UNICODETEXT));
}

TEST_F(YClipboardTest, CompactSettingsAreOneDollarLineAndPasteBackTheSameTree)
{
    YXMLNode settings;
    Settings(settings);
    YClipboard::CopySettings(settings, true);
    const std::u16string text = YClipboard::GetString().ToStdU16();
    ASSERT_FALSE(text.empty());
    // The dollar sign marks the compact form; the other form begins with an XML declaration.
    EXPECT_EQ(text[0], u'$');
    EXPECT_EQ(text.find(u'\n'), std::u16string::npos);
    YXMLNode pasted;
    YClipboard::PasteSettings(pasted);
    EXPECT_EQ(pasted.GetName(), YString("Brenvaticasettings"));
    // Compare gives 0 for equal trees, so this covers names, attributes and children in one step.
    EXPECT_EQ(pasted.Compare(settings), 0);
}

TEST_F(YClipboardTest, TextSettingsPasteBackWithCharactersOutsideAscii)
{
    YXMLNode settings;
    Settings(settings);
    YClipboard::CopySettings(settings, false);
    const std::u16string text = YClipboard::GetString().ToStdU16();
    EXPECT_EQ(text.rfind(u"<?xml", 0), 0u);
    EXPECT_NE(text.find(u"Kompressor \u00fc \u20ac \U0001F600"), std::u16string::npos);
    YXMLNode pasted;
    YClipboard::PasteSettings(pasted);
    EXPECT_EQ(pasted.Compare(settings), 0);
    EXPECT_EQ(pasted.FindSubItem(YString("Compressor"))->GetAttributeString(YHashedName::FromLiteral("Name"), YString()).ToStdU16(),
              u"Kompressor \u00fc \u20ac \U0001F600");
}

TEST_F(YClipboardTest, AnEmptyClipboardTextClearsTheSettings)
{
    YXMLNode settings;
    Settings(settings);
    // Places a lone terminating zero. That is a present but empty text, unlike a clipboard without
    // data, which raises an error.
    PlaceUnicode(u"");
    YClipboard::PasteSettings(settings);
    EXPECT_EQ(settings.GetChildCount(), 0);
    EXPECT_EQ(settings.GetAttributeCount(), 0);
}

TEST_F(YClipboardTest, TextThatIsNoDocumentFailsAndKeepsTheSettings)
{
    YXMLNode settings;
    Settings(settings);
    PlaceUnicode(u"just some words");
    EXPECT_THROW(YClipboard::PasteSettings(settings), YException);
    YXMLNode expected;
    Settings(expected);
    EXPECT_EQ(settings.Compare(expected), 0);
}

TEST_F(YClipboardTest, AClipboardTextPastTheLongestSettingsIsRefusedBeforeParsing)
{
    YXMLNode settings;
    Settings(settings);
    // A valid document start followed by more text than any settings document holds.
    std::u16string text = u"<?xml version=\"1.0\"?><a b=\"";
    // The filler alone reaches the limit, and the markup around it pushes the text past it. The
    // document is well formed, so its length is what has to get it refused.
    text.append(static_cast<std::size_t>(YClipboard::kMaxSettingsTextLength), u'x');
    text += u"\"/>";
    PlaceUnicode(text);
    try
    {
        YClipboard::PasteSettings(settings);
        FAIL();
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Message(), YString("The clipboard text is too long for settings."));
        EXPECT_EQ(e.Code(), YException::kStreamData);
    }
    YXMLNode expected;
    Settings(expected);
    EXPECT_EQ(settings.Compare(expected), 0);
}

TEST_F(YClipboardTest, ACompressedTextThatUnpacksPastTheLargestDocumentIsRefused)
{
    // A few hundred kilobytes of Base64 that inflate to one byte more than the largest document.
    YMemoryStream packed;
    {
        YZlibStream deflater;
        deflater.Init(&packed, true, 100);
        const std::string zeros(1 << 20, '\0');
        // The zeros are written in pieces of at most 1 MiB, the last one cut to what is left. With
        // 1048577 bytes to go, one piece of 1048576 and one of 1 would follow.
        int64_t left = YClipboard::kMaxSettingsDocumentSize + 1;
        while (left > 0)
        {
            const int64_t n = std::min<int64_t>(left, static_cast<int64_t>(zeros.size()));
            deflater.Write(zeros.data(), n);
            left -= n;
        }
        // The deflater has to be finished before packed is encoded, since it may still hold back
        // output until then.
        deflater.Finish();
        deflater.Terminate();
    }
    YString text;
    Base64EncodeStream(packed, text, true, true);
    // Makes sure that the limit on the text length does not trigger first, so the refusal below
    // comes from the unpacked size.
    ASSERT_LT(text.Length(), YClipboard::kMaxSettingsTextLength);
    YClipboard::PutString(text);
    YXMLNode settings;
    Settings(settings);
    try
    {
        YClipboard::PasteSettings(settings);
        FAIL();
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Message(), YString("The settings on the clipboard unpack to more than the largest settings document."));
        EXPECT_EQ(e.Code(), YException::kStreamData);
    }
    YXMLNode expected;
    Settings(expected);
    EXPECT_EQ(settings.Compare(expected), 0);
}

} // namespace
