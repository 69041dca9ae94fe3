/*
 * Pins what handlers of this exception rely on: the numeric codes, the message and context it
 * carries, and its behaviour when copied, thrown and caught. Built from a message alone, it has
 * code 0.
 */
#include "foundation/core/YException.h"

#include <gtest/gtest.h>

#include <stdexcept>

// The stream, socket and GDI groups start at multiples of 256 (256, 512, 768), and stream codes
// count up from 256. Renumbering an enumerator fails here.
TEST(YExceptionTest, CodesHaveTheirFixedValues)
{
    EXPECT_EQ(YException::kGeneral, 0);
    EXPECT_EQ(YException::kNotImplemented, 1);
    EXPECT_EQ(YException::kInvalidArgument, 2);
    EXPECT_EQ(YException::kStreamData, 256);
    EXPECT_EQ(YException::kStreamOpen, 257);
    EXPECT_EQ(YException::kStreamNotInitialized, 258);
    EXPECT_EQ(YException::kSockets, 512);
    EXPECT_EQ(YException::kGDI, 768);
}

TEST(YExceptionTest, LiteralMessageIsWrappedNotCopied)
{
    static const char kMessage[] = "Invalid filter type.";
    YException e(kMessage, YException::kInvalidArgument);
    EXPECT_EQ(e.Message(), "Invalid filter type.");
    EXPECT_EQ(e.Message().Kind(), YStringKind::Literal);
    // Compares addresses, not text: the string must point at the array itself, which is static and
    // so outlives it.
    EXPECT_EQ(e.Message().LiteralBytes(), kMessage);
    EXPECT_TRUE(e.Context().IsEmpty());
    EXPECT_EQ(e.Code(), 2);
    EXPECT_EQ(YException("Index out of range.").Code(), 0);
}

TEST(YExceptionTest, CarriesContextMessageAndCode)
{
    YException e(YString("reader"), YString("Could not read the required data from stream."), 256);
    EXPECT_EQ(e.Context(), "reader");
    EXPECT_EQ(e.Message(), "Could not read the required data from stream.");
    EXPECT_EQ(e.Code(), 256);
}

TEST(YExceptionTest, CopySurvivesItsSource)
{
    std::u16string longMessage(100, u'm');
    auto* source = new YException(YString("ctx"), YString(std::u16string_view(longMessage)), 257);
    YException copy(*source);
    delete source;
    EXPECT_EQ(copy.Context(), "ctx");
    EXPECT_EQ(copy.Message(), std::u16string_view(longMessage));
    // After the source is deleted the copy is the only owner of its text, so the count must be 1.
    EXPECT_EQ(copy.Message().ShareCount(), 1);
    EXPECT_EQ(copy.Code(), 257);
}

TEST(YExceptionTest, ThrownByValueCaughtByReference)
{
    try
    {
        throw YException("Could not acquire lock.", 0);
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Message(), "Could not acquire lock.");
        EXPECT_EQ(e.Code(), 0);
    }
}

TEST(YExceptionTest, HandlerCatchesNoOtherType)
{
    auto throwOther = [] {
        try
        {
            throw std::runtime_error("other");
        }
        catch (const YException&)
        {
            return false;
        }
        catch (...)
        {
            return true;
        }
    };
    // True means the exception passed the first handler and reached the catch-all.
    EXPECT_TRUE(throwOther());
    // A handler for std::exception will therefore not catch a YException; callers need a handler
    // of its own.
    static_assert(!std::is_base_of_v<std::exception, YException>);
}
