/*
 * Holds the kernel dispatch to described processors: the instruction level measured from their
 * CPUID and XCR0 values, the form chosen from that level, and the routine a slot installs at its
 * first call. A description is copied into a fake probe, the probe is handed to YKernelDispatch
 * and the slots are reset, so that the next kernel call resolves against it. The probe, the level
 * cap and the resolved slots outlive a test body, which is why the fixtures set the cap beforehand
 * and put all three back afterwards. The last two tests call no kernel; they compare the function
 * pointers the table holds for a slot with the routines expected there.
 */
#include "kernels/YKernelDispatch.h"
#include "kernels/YKernels.h"
#include "kernels/detail/YKernelColumns.h"
#include "kernels/detail/YKernelForms.h"
#include "platform/cpu/YCpuProbe.h"
#include "tests/support/kernels/YKernelLevelCapOfTheRun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <string_view>
#include <thread>

namespace
{

// A processor described by the registers its CPUID leaves and XCR0 report.
class FakeProbe : public YCpuProbe
{
public:
    // Results are in the order EAX, EBX, ECX, EDX. The subleaf is ignored, and a leaf not listed
    // here reads as all zeros, that is, as offering no features.
    YCpuidResult Cpuid(uint32_t leaf, uint32_t) const override
    {
        // Counted before the leaf is looked at, so unknown leaves count too;
        // MeasuresOnceAndDispatchesOncePerSlot relies on this to see any renewed measurement.
        ++m_queries;
        switch (leaf)
        {
        case 0:
            // EAX of leaf 0 is the highest leaf the processor has. The other leaves are answered
            // whatever it says, so a measurement that ignores the limit would see features it must
            // not use.
            return {m_maxLeaf, 0, 0, 0};
        case 1:
            return {0, 0, m_leaf1Ecx, m_leaf1Edx};
        case 7:
            return {0, m_leaf7Ebx, 0, 0};
        case 13:
            return {m_leaf13Eax, 0, 0, 0};
        default:
            return {};
        }
    }

    // Gives the same value for whatever register index is asked for, and does not add to
    // m_queries.
    uint64_t ReadExtendedControlRegister(uint32_t) const override { return m_xcr0; }

    // High enough to cover leaves 7 and 13; with the zeros below, a probe left undescribed is a
    // processor with no features rather than one with no leaves.
    uint32_t m_maxLeaf = 13;
    uint32_t m_leaf1Ecx = 0;
    uint32_t m_leaf1Edx = 0;
    uint32_t m_leaf7Ebx = 0;
    uint32_t m_leaf13Eax = 0;
    uint64_t m_xcr0 = 0;
    // Mutable because Cpuid is const, atomic because kernels, and with them the dispatch, may be
    // called from several threads.
    mutable std::atomic<int32_t> m_queries{0};
};

// Bits 0, 15, 23, 24 and 25 of leaf 1 EDX: x87, CMOV, MMX, FXSAVE and SSE. SSE2 (bit 26) is kept
// apart so that a row can stop at level 1.
constexpr uint32_t kBaseEdx = 0x3808001u;
constexpr uint32_t kSse2 = 1u << 26;
constexpr uint32_t kSse3 = 1u << 0;
constexpr uint32_t kSsse3 = 1u << 9;
constexpr uint32_t kFma = 1u << 12;
constexpr uint32_t kSse41 = 1u << 19;
// Bits 20 and 23 together, since level 6 needs both: a row with bit 20 alone is expected to stay
// at level 5.
constexpr uint32_t kSse42Popcnt = 0x900000u;
constexpr uint32_t kOsxsave = 1u << 27;
constexpr uint32_t kAvx = 1u << 28;
constexpr uint32_t kUpToSse42 = kSse3 | kSsse3 | kSse41 | kSse42Popcnt;
// The AVX bit says what the processor can do, the OSXSAVE bit that XCR0 can be read to learn what
// the operating system saves. Rows for AVX and above need both.
constexpr uint32_t kAvxEcx = kUpToSse42 | kOsxsave | kAvx;
constexpr uint32_t kAvx2Bmi2 = (1u << 5) | (1u << 8);
constexpr uint32_t kAvx512FBw = (1u << 16) | (1u << 30);
// DQ (17) and VL (31), which the AVX-512 forms are compiled for as well.
constexpr uint32_t kAvx512DqVl = (1u << 17) | (1u << 31);
constexpr uint32_t kAvx512All = kAvx512FBw | kAvx512DqVl;

// One row of the table: the register values a processor reports, then the level and the form
// expected from them. The form follows from the level: 9 gives Avx512, 8 gives Avx2, and
// everything lower gives Sse2, levels 0 and 1 included.
struct Processor
{
    const char* m_name;
    uint32_t m_maxLeaf;
    uint32_t m_ecx;
    uint32_t m_edx;
    uint32_t m_leaf7Ebx;
    uint32_t m_leaf13Eax;
    // The state the operating system saves: 0x3 lacks the YMM bit (2), 0x7 has it, and 0xE7 adds
    // the three AVX-512 bits 5 to 7.
    uint64_t m_xcr0;
    int32_t m_level;
    YKernelForm m_form;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name for a
// parameter instead of its raw bytes.
void PrintTo(const Processor& c, std::ostream* os)
{
    *os << c.m_name;
}

// Apart from the complete rows, each entry withholds something a level needs and expects the level
// beneath. NoLeafOne sets the SSE2 bit but has 0 as its highest leaf, so leaf 1 may not be
// believed and the level is 0. AvxWithoutOsxsave has XCR0 at 0x7 yet stays at 6, because without
// OSXSAVE that value does not count. Avx512WithoutDq has F, BW and VL but not DQ and stays at 8. A
// new row needs a unique name of letters and digits, since the name becomes part of a test name.
const Processor kProcessors[] = {
    {"NoLeafOne", 0, 0, kBaseEdx | kSse2, 0, 0, 0, 0, YKernelForm::Sse2},
    {"MissingMmx", 13, 0, (kBaseEdx & ~(1u << 23)) | kSse2, 0, 0, 0, 0, YKernelForm::Sse2},
    {"SseOnly", 13, 0, kBaseEdx, 0, 0, 0, 1, YKernelForm::Sse2},
    {"Sse2", 13, 0, kBaseEdx | kSse2, 0, 0, 0, 2, YKernelForm::Sse2},
    {"Sse3", 13, kSse3, kBaseEdx | kSse2, 0, 0, 0, 3, YKernelForm::Sse2},
    {"Ssse3", 13, kSse3 | kSsse3, kBaseEdx | kSse2, 0, 0, 0, 4, YKernelForm::Sse2},
    {"Sse41", 13, kSse3 | kSsse3 | kSse41, kBaseEdx | kSse2, 0, 0, 0, 5, YKernelForm::Sse2},
    {"Sse42WithoutPopcnt", 13, kSse3 | kSsse3 | kSse41 | (1u << 20), kBaseEdx | kSse2, 0, 0, 0, 5, YKernelForm::Sse2},
    {"Sse42", 13, kUpToSse42, kBaseEdx | kSse2, 0, 0, 0, 6, YKernelForm::Sse2},
    {"AvxWithoutOsSupport", 13, kAvxEcx | kFma, kBaseEdx | kSse2, kAvx2Bmi2, 0, 0x3, 6, YKernelForm::Sse2},
    {"AvxWithoutOsxsave", 13, kUpToSse42 | kAvx | kFma, kBaseEdx | kSse2, kAvx2Bmi2, 0, 0x7, 6, YKernelForm::Sse2},
    {"Avx", 13, kAvxEcx, kBaseEdx | kSse2, 0, 0, 0x7, 7, YKernelForm::Sse2},
    {"Avx2WithoutFma", 13, kAvxEcx, kBaseEdx | kSse2, kAvx2Bmi2, 0, 0x7, 7, YKernelForm::Sse2},
    {"Avx2WithoutBmi2", 13, kAvxEcx | kFma, kBaseEdx | kSse2, 1u << 5, 0, 0x7, 7, YKernelForm::Sse2},
    {"Avx2", 13, kAvxEcx | kFma, kBaseEdx | kSse2, kAvx2Bmi2, 0, 0x7, 8, YKernelForm::Avx2},
    {"Avx512WithoutOsZmm", 13, kAvxEcx | kFma, kBaseEdx | kSse2, kAvx2Bmi2 | kAvx512All, 0x60, 0x7, 8,
     YKernelForm::Avx2},
    {"Avx512WithoutBw", 13, kAvxEcx | kFma, kBaseEdx | kSse2, kAvx2Bmi2 | (1u << 16) | kAvx512DqVl, 0x60, 0xE7, 8,
     YKernelForm::Avx2},
    {"Avx512WithoutDqVl", 13, kAvxEcx | kFma, kBaseEdx | kSse2, kAvx2Bmi2 | kAvx512FBw, 0x60, 0xE7, 8,
     YKernelForm::Avx2},
    {"Avx512WithoutDq", 13, kAvxEcx | kFma, kBaseEdx | kSse2, kAvx2Bmi2 | kAvx512FBw | (1u << 31), 0x60, 0xE7, 8,
     YKernelForm::Avx2},
    {"Avx512WithoutVl", 13, kAvxEcx | kFma, kBaseEdx | kSse2, kAvx2Bmi2 | kAvx512FBw | (1u << 17), 0x60, 0xE7, 8,
     YKernelForm::Avx2},
    {"Avx512", 13, kAvxEcx | kFma, kBaseEdx | kSse2, kAvx2Bmi2 | kAvx512All, 0x60, 0xE7, 9, YKernelForm::Avx512},
};

// Finds a row by the text of its name, so tests do not depend on the order of the table.
const Processor& Named(const char* name)
{
    for (const Processor& p : kProcessors)
        if (std::string_view(p.m_name) == name)
            return p;
    // An unknown name yields the first row, NoLeafOne at level 0, so a misspelt name shows up as a
    // wrong level or form in the calling test.
    return kProcessors[0];
}

// Copies the register values only. The expected level and form stay with the row, and the probe's
// query count is left as it is.
void Describe(FakeProbe& probe, const Processor& p)
{
    probe.m_maxLeaf = p.m_maxLeaf;
    probe.m_leaf1Ecx = p.m_ecx;
    probe.m_leaf1Edx = p.m_edx;
    probe.m_leaf7Ebx = p.m_leaf7Ebx;
    probe.m_leaf13Eax = p.m_leaf13Eax;
    probe.m_xcr0 = p.m_xcr0;
}

// Every test starts without a cap (the processor it describes decides, whatever the run's cap) and
// leaves the hardware probe, the run's cap and unresolved slots behind.
class KernelDispatch : public ::testing::Test
{
protected:
    // 9 is the highest level in the table, so this cap holds nothing back.
    void SetUp() override { YKernelDispatch::SetLevelCap(9); }
    void TearDown() override
    {
        // The fake probe is a local of the test body and no longer exists by the time TearDown
        // runs, so it has to be withdrawn before anything measures again.
        YKernelDispatch::SetProbeForTesting(nullptr);
        YKernelDispatch::SetLevelCap(KernelLevelCapOfTheRun());
        // A slot keeps the routine it resolved to, so without this a later test in the same
        // process would run forms picked for a described processor.
        YKernels::ResetForTesting();
    }
};

// The same set-up and clean-up as KernelDispatch, on the parameterised base class; a change to one
// belongs in the other as well.
class KernelDispatchPerProcessor : public ::testing::TestWithParam<Processor>
{
protected:
    void SetUp() override { YKernelDispatch::SetLevelCap(9); }
    void TearDown() override
    {
        YKernelDispatch::SetProbeForTesting(nullptr);
        YKernelDispatch::SetLevelCap(KernelLevelCapOfTheRun());
        YKernels::ResetForTesting();
    }
};

// Goes through the dispatch in stages, so that a failure tells which one broke: measurement from a
// probe passed in, the level read through the installed probe, the form chosen, and last the
// routine a real call installs.
TEST_P(KernelDispatchPerProcessor, MeasuresTheLevelAndInstallsItsForm)
{
    const Processor& p = GetParam();
    FakeProbe probe;
    Describe(probe, p);
    EXPECT_EQ(YKernelDispatch::MeasureInstructionLevel(probe), p.m_level);

    YKernelDispatch::SetProbeForTesting(&probe);
    // Puts the slots back to unresolved, which the IsResolved check before the first call depends
    // on.
    YKernels::ResetForTesting();
    EXPECT_EQ(CpuInstructionLevel(), p.m_level);
    EXPECT_EQ(YKernelDispatch::ChooseForm(), p.m_form);

    // A slot whose AVX-512 entry is its SSE2 routine, so that the described processor's form runs
    // on this one too.
    EXPECT_FALSE(YKernels::ScrambleBytes.IsResolved());
    // The scrambled bytes are not checked; the call is made only for its side effect of resolving
    // the slot.
    uint8_t bytes[3] = {1, 2, 3};
    uint8_t key = 7;
    YKernels::ScrambleBytes(bytes, 3, &key);
    EXPECT_TRUE(YKernels::ScrambleBytes.IsResolved());
    // For the Avx512 row both sides are the SSE2 routine, so there it is the ChooseForm check that
    // tells the two forms apart.
    EXPECT_EQ(YKernels::ScrambleBytes.Current(), YKernels::ScrambleBytes.Form(p.m_form));
}

// The row's name becomes the suffix of its test, as in
// Processors/KernelDispatchPerProcessor.MeasuresTheLevelAndInstallsItsForm/Avx2, so a single
// processor can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Processors, KernelDispatchPerProcessor, ::testing::ValuesIn(kProcessors),
                         [](const ::testing::TestParamInfo<Processor>& info) { return info.param.m_name; });

// Counts the probe's CPUID queries to show that the level is kept after its first measurement, and
// that resolving two further slots does not ask the processor again.
TEST_F(KernelDispatch, MeasuresOnceAndDispatchesOncePerSlot)
{
    FakeProbe probe;
    Describe(probe, Named("Avx2"));
    YKernelDispatch::SetProbeForTesting(&probe);
    YKernels::ResetForTesting();
    EXPECT_EQ(CpuInstructionLevel(), 8);
    const int32_t queries = probe.m_queries.load();
    // Shows that the fake probe was really consulted; otherwise the later comparison of counts
    // could pass as 0 against 0.
    EXPECT_GT(queries, 0);
    EXPECT_EQ(CpuInstructionLevel(), 8);
    float x[2] = {1.0f, 2.0f};
    // The first call resolves the slot and the second goes through the resolved one. Together they
    // restore x to {1, 2}.
    YKernels::Negate(x, 2);
    YKernels::Negate(x, 2);
    YKernels::AddScaled(x, x, 2, 1.0f);
    EXPECT_EQ(probe.m_queries.load(), queries);
    // AddScaled adds x times 1 to x in place, so the second element is 2 + 1 * 2 = 4. A Negate
    // that ran once too often or too seldom would give -4.
    EXPECT_EQ(x[1], 4.0f);
}

// The described processor stays at level 9 while the cap falls, so any change of form comes from
// the cap alone. Cap 7 is the first below the AVX2 level and 2 lies well under it; both give the
// SSE2 form.
TEST_F(KernelDispatch, LevelCapSelectsTheLowerForms)
{
    FakeProbe probe;
    Describe(probe, Named("Avx512"));
    YKernelDispatch::SetProbeForTesting(&probe);
    const struct
    {
        int32_t m_cap;
        YKernelForm m_form;
    } caps[] = {{9, YKernelForm::Avx512}, {8, YKernelForm::Avx2}, {7, YKernelForm::Sse2}, {2, YKernelForm::Sse2}};
    for (const auto& c : caps)
    {
        YKernelDispatch::SetLevelCap(c.m_cap);
        // Without a reset in every round the slot would keep the routine of the previous cap, and
        // the Current check would fail at cap 8.
        YKernels::ResetForTesting();
        EXPECT_EQ(YKernelDispatch::ChooseForm(), c.m_form) << c.m_cap;
        uint8_t byte = 1;
        uint8_t key = 7;
        YKernels::ScrambleBytes(&byte, 1, &key);
        EXPECT_EQ(YKernels::ScrambleBytes.Current(), YKernels::ScrambleBytes.Form(c.m_form));
    }
}

// Installs no fake probe, so this measures the machine the tests run on. It expects at least SSE2,
// which every x86-64 processor has, and the kept level must equal a fresh measurement from the
// hardware probe.
TEST_F(KernelDispatch, HardwareLevelIsConsistent)
{
    const int32_t level = CpuInstructionLevel();
    EXPECT_GE(level, 2);
    EXPECT_LE(level, 9);
    EXPECT_EQ(YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()), level);
}

// The number is part of a slot's entry in the slot list, and flags such as kAvx512Written are
// looked up by it. Renumbering a slot without moving its flags would therefore change which
// routine it is expected to hold.
TEST_F(KernelDispatch, SlotsAreNamedByTheirNumbers)
{
    EXPECT_EQ(YKernels::AnyAbsAtLeast.kNumber, 34);
    EXPECT_EQ(YKernels::MinMix.kNumber, 85);
}

// Lets two threads make the first call of one slot at about the same time. Each has its own array,
// so the slot is all the kernel calls share. Every element must be negated exactly once: a first
// call that ran the kernel twice while resolving would turn 5 into -5 and back into 5.
TEST_F(KernelDispatch, ConcurrentFirstCallsBothGetTheResult)
{
    YKernels::ResetForTesting();
    // Both threads spin on this flag, so the time taken to start them does not decide who calls
    // first and their calls are likely to overlap.
    std::atomic<bool> go{false};
    float a[64];
    float b[64];
    for (int32_t i = 0; i < 64; ++i)
        a[i] = b[i] = static_cast<float>(i);
    auto work = [&go](float* x) {
        while (!go.load())
        {
        }
        YKernels::Negate(x, 64);
    };
    // The array decays to a pointer when it is passed, so the thread works on the test's own array
    // and not on a copy. The arrays and the flag must outlive both threads, which the joins below
    // ensure.
    std::thread first(work, a);
    std::thread second(work, b);
    go.store(true);
    first.join();
    second.join();
    EXPECT_TRUE(YKernels::Negate.IsResolved());
    EXPECT_EQ(YKernels::Negate.Current(), YKernels::Negate.Form(YKernelDispatch::ChooseForm()));
    for (int32_t i = 0; i < 64; ++i)
    {
        // Element 0 becomes -0, which compares equal to 0, so its sign is not tested here.
        EXPECT_EQ(a[i], -static_cast<float>(i));
        EXPECT_EQ(b[i], -static_cast<float>(i));
    }
}

// The AVX2 column of the table: the slots whose 256-bit form is written install it at level 8, the
// others their SSE2 form.
TEST_F(KernelDispatch, TheAvx2ColumnNamesTheWrittenForms)
{
// Checks both columns for one kernel and puts its name in the failure message. Taking the address
// in YKernelsAvx2 means a listed kernel must have a 256-bit routine of that name, or the test does
// not build. The list is kept by hand: a kernel that gains such a form is checked here only once
// it is added.
#define EXPECT_AVX2_FORM(name)                                                                             \
    EXPECT_EQ(YKernels::name.Form(YKernelForm::Avx2), &YKernelsAvx2::name) << #name;                     \
    EXPECT_EQ(YKernels::name.Form(YKernelForm::Sse2), &YKernelsSse2::name) << #name;
    EXPECT_AVX2_FORM(ShapeType0)
    EXPECT_AVX2_FORM(ShapeType0Flagged)
    EXPECT_AVX2_FORM(PhaseRamp)
    EXPECT_AVX2_FORM(WavetableLinear)
    EXPECT_AVX2_FORM(WavetableCubic)
    EXPECT_AVX2_FORM(ShapeType1)
    EXPECT_AVX2_FORM(ShapeType2)
    EXPECT_AVX2_FORM(ShapeType3)
    EXPECT_AVX2_FORM(ShapeType4)
    EXPECT_AVX2_FORM(ShapeType5)
    EXPECT_AVX2_FORM(ShapeType6)
    EXPECT_AVX2_FORM(ShapeType7)
    EXPECT_AVX2_FORM(ShapeType8)
    EXPECT_AVX2_FORM(ShapeType9)
    EXPECT_AVX2_FORM(ShapeType10)
    EXPECT_AVX2_FORM(ShapeType11)
    EXPECT_AVX2_FORM(ShapeType12)
    EXPECT_AVX2_FORM(ShapeType13)
    EXPECT_AVX2_FORM(ShapeType14)
    EXPECT_AVX2_FORM(ShapeType15)
    EXPECT_AVX2_FORM(ShapeType16)
    EXPECT_AVX2_FORM(ShapeType17)
    EXPECT_AVX2_FORM(ShapeType18)
    EXPECT_AVX2_FORM(ShapeType19)
    EXPECT_AVX2_FORM(ShapeType20)
    EXPECT_AVX2_FORM(ShapeType21)
    EXPECT_AVX2_FORM(ShapeType22)
    EXPECT_AVX2_FORM(ShapeType23)
    EXPECT_AVX2_FORM(ShapeType24)
    EXPECT_AVX2_FORM(ShapeType25)
    EXPECT_AVX2_FORM(ShapeType26)
    EXPECT_AVX2_FORM(ShapeType27)
    EXPECT_AVX2_FORM(ShapeType28)
    EXPECT_AVX2_FORM(ShapeType29)
    EXPECT_AVX2_FORM(AnyAbsAtLeast)
    EXPECT_AVX2_FORM(Negate)
    EXPECT_AVX2_FORM(FillRamp)
    EXPECT_AVX2_FORM(Fraction)
    EXPECT_AVX2_FORM(SubtractFromConstant)
    EXPECT_AVX2_FORM(Clamp)
    EXPECT_AVX2_FORM(DeinterleaveStereo)
    EXPECT_AVX2_FORM(Decimate)
    EXPECT_AVX2_FORM(DecimateAdd)
    EXPECT_AVX2_FORM(MultiplyByRamp)
    EXPECT_AVX2_FORM(AddScaled)
    EXPECT_AVX2_FORM(AddScaledRamp)
    EXPECT_AVX2_FORM(AddThenScale)
    EXPECT_AVX2_FORM(AddScaleClamp)
    EXPECT_AVX2_FORM(ScaleOffset)
    EXPECT_AVX2_FORM(ScaleToTwo)
    EXPECT_AVX2_FORM(AddScaledToTwo)
    EXPECT_AVX2_FORM(MultiplyToTwo)
    EXPECT_AVX2_FORM(AddProductToTwo)
    EXPECT_AVX2_FORM(MultiplyScaled)
    EXPECT_AVX2_FORM(AddProductScaled)
    EXPECT_AVX2_FORM(Mix)
    EXPECT_AVX2_FORM(MixInto)
    EXPECT_AVX2_FORM(MixByBuffers)
    EXPECT_AVX2_FORM(MixRamped)
    EXPECT_AVX2_FORM(CrossfadeByBuffer)
    EXPECT_AVX2_FORM(ComplexMultiplyConjugate)
    EXPECT_AVX2_FORM(FourthPower)
    EXPECT_AVX2_FORM(SumOfSquares)
    EXPECT_AVX2_FORM(SumOfSquaresScaled)
    EXPECT_AVX2_FORM(Add)
    EXPECT_AVX2_FORM(StereoToMidSide)
    EXPECT_AVX2_FORM(MidSideToStereo)
    EXPECT_AVX2_FORM(Balance)
    EXPECT_AVX2_FORM(BalanceRamped)
    EXPECT_AVX2_FORM(BalancePanLaw)
    EXPECT_AVX2_FORM(BalancePanLawRamped)
    EXPECT_AVX2_FORM(BalanceWidth)
    EXPECT_AVX2_FORM(StereoWidth)
    EXPECT_AVX2_FORM(StereoWidthRamped)
    EXPECT_AVX2_FORM(Swap)
    EXPECT_AVX2_FORM(MultiplyByGeometricRamp)
    EXPECT_AVX2_FORM(AddConstant)
    EXPECT_AVX2_FORM(SubtractConstant)
    EXPECT_AVX2_FORM(MaxConstantMix)
    EXPECT_AVX2_FORM(MinConstantMix)
    EXPECT_AVX2_FORM(MultiplyMix)
    EXPECT_AVX2_FORM(AddMix)
    EXPECT_AVX2_FORM(SubtractMix)
    EXPECT_AVX2_FORM(MaxMix)
    EXPECT_AVX2_FORM(MinMix)
    EXPECT_AVX2_FORM(CenteredMovingAverage)
    EXPECT_AVX2_FORM(CurveLinearFillFloat)
    EXPECT_AVX2_FORM(CurveQuadraticFillFloat)
    EXPECT_AVX2_FORM(CurveQuadraticMapFloat)
    EXPECT_AVX2_FORM(CurveSqrtQuadraticFillFloat)
    EXPECT_AVX2_FORM(CurveSqrtQuadraticMapFloat)
    EXPECT_AVX2_FORM(CurveCubicFillFloat)
    EXPECT_AVX2_FORM(CurveCubicMapFloat)
    EXPECT_AVX2_FORM(CurveOffsetPolyFillFloat)
    EXPECT_AVX2_FORM(CurveOffsetPolyMapFloat)
    EXPECT_AVX2_FORM(CurveTwoSidedMapFloat)
    EXPECT_AVX2_FORM(CurveStairFillFloat)
    EXPECT_AVX2_FORM(CurveStairMapFloat)
    EXPECT_AVX2_FORM(CurvePulseFillFloat)
    EXPECT_AVX2_FORM(CurvePulseMapFloat)
    EXPECT_AVX2_FORM(CurveToothFillFloat)
    EXPECT_AVX2_FORM(CurveToothMapFloat)
    EXPECT_AVX2_FORM(CurveTriangleFillFloat)
    EXPECT_AVX2_FORM(CurveTriangleMapFloat)
    EXPECT_AVX2_FORM(CurveLinearFillDouble)
    EXPECT_AVX2_FORM(CurveQuadraticFillDouble)
    EXPECT_AVX2_FORM(CurveQuadraticMapDouble)
    EXPECT_AVX2_FORM(CurveSqrtQuadraticFillDouble)
    EXPECT_AVX2_FORM(CurveSqrtQuadraticMapDouble)
    EXPECT_AVX2_FORM(CurveCubicFillDouble)
    EXPECT_AVX2_FORM(CurveCubicMapDouble)
    EXPECT_AVX2_FORM(CurveOffsetPolyFillDouble)
    EXPECT_AVX2_FORM(CurveOffsetPolyMapDouble)
    EXPECT_AVX2_FORM(CurveTwoSidedMapDouble)
    EXPECT_AVX2_FORM(CurveStairFillDouble)
    EXPECT_AVX2_FORM(CurveStairMapDouble)
    EXPECT_AVX2_FORM(CurvePulseFillDouble)
    EXPECT_AVX2_FORM(CurvePulseMapDouble)
    EXPECT_AVX2_FORM(CurveToothFillDouble)
    EXPECT_AVX2_FORM(CurveToothMapDouble)
    EXPECT_AVX2_FORM(CurveTriangleFillDouble)
    EXPECT_AVX2_FORM(CurveTriangleMapDouble)
    EXPECT_AVX2_FORM(FillRampDouble)
    EXPECT_AVX2_FORM(ClampDouble)
    EXPECT_AVX2_FORM(AddThenScaleDouble)
    EXPECT_AVX2_FORM(ScaleOffsetDouble)
    EXPECT_AVX2_FORM(Normalize2DDouble)
    EXPECT_AVX2_FORM(Perpendicular2DDouble)
    EXPECT_AVX2_FORM(CubeDouble)
    EXPECT_AVX2_FORM(FourthPowerDouble)
    EXPECT_AVX2_FORM(ResampleFixedPoint)
    EXPECT_AVX2_FORM(SpectralTilt)
    EXPECT_AVX2_FORM(SelectShaperKernel)
    EXPECT_AVX2_FORM(ProcessBiquadDouble)
    EXPECT_AVX2_FORM(ProcessBiquadFloat)
    EXPECT_AVX2_FORM(ProcessBiquadSaturated)
    EXPECT_AVX2_FORM(OnePoleLowpass)
    EXPECT_AVX2_FORM(ProcessFourthOrder)
    EXPECT_AVX2_FORM(ProcessBiquadCascade)
    EXPECT_AVX2_FORM(ProcessBiquadCascadeIndirect)
    EXPECT_AVX2_FORM(ProcessBiquadFloatStereo)
    EXPECT_AVX2_FORM(ProcessBiquadCascadeStereo)
    EXPECT_AVX2_FORM(HoldToCeiling)
    EXPECT_AVX2_FORM(FiniteCopy)
    EXPECT_AVX2_FORM(ExchangeMultiplyTwo)
    EXPECT_AVX2_FORM(FiniteCopyTwo)
    EXPECT_AVX2_FORM(CopyTwo)
    EXPECT_AVX2_FORM(ProcessPairCascadeStereo)
#undef EXPECT_AVX2_FORM
}

} // namespace

// The AVX-512 column: every slot holds its own 512-bit form or its AVX2 entry; the linear curve maps
// and the biquad layout preparation keep their AVX2 routines, the byte scrambler its SSE2 routine,
// and the position fill has one routine at every level.
TEST_F(KernelDispatch, TheAvx512ColumnHoldsOwnFormsOrTheRoutinesItNames)
{
// Expanded once for every entry of the slot list included below, so new slots are covered without
// an edit here. The lambda gives each expansion a scope of its own. As this is not a template, the
// branch not taken must still compile: YKernelsAvx512 has to declare every name, though a routine
// that is not written needs no definition. A slot flagged kAvx512RunsSse2 but not kAvx512Written
// gets no check from the macro and has to be named by hand.
#define Y_KERNEL_SLOT(number, name, signature)                                                            \
    [] {                                                                                                  \
        if constexpr (YKernelColumns::kAvx512Written<number>)                                             \
        {                                                                                                 \
            EXPECT_EQ(YKernels::name.Form(YKernelForm::Avx512), &YKernelsAvx512::name) << #name;          \
        }                                                                                                 \
        else if constexpr (!YKernelColumns::kAvx512RunsSse2<number>)                                      \
        {                                                                                                 \
            EXPECT_EQ(YKernels::name.Form(YKernelForm::Avx512), YKernels::name.Form(YKernelForm::Avx2)) << #name; \
        }                                                                                                 \
    }();
#include "kernels/detail/YKernelSlotList.h"
#undef Y_KERNEL_SLOT
    // The macro takes its expectation from the YKernelColumns flags. The lines from here on name
    // the routine outright, so a flag that is changed by mistake, and the table with it, still
    // fails here.
    EXPECT_EQ(YKernels::CurveLinearMapFloat.Form(YKernelForm::Avx512), YKernels::CurveLinearMapFloat.Form(YKernelForm::Avx2));
    EXPECT_EQ(YKernels::CurveLinearMapDouble.Form(YKernelForm::Avx512), YKernels::CurveLinearMapDouble.Form(YKernelForm::Avx2));
    // Names the AVX2 routine itself rather than the slot's AVX2 entry, so the check does not move
    // along if that entry changes.
    EXPECT_EQ(YKernels::PrepareBiquadLayout.Form(YKernelForm::Avx512), &YKernelsAvx2::PrepareBiquadLayout);
    EXPECT_EQ(YKernels::ProcessBiquadSaturated.Form(YKernelForm::Avx512), &YKernelsAvx512::ProcessBiquadSaturated);
    EXPECT_EQ(YKernels::MultiplyBiquads.Form(YKernelForm::Avx512), &YKernelsAvx512::MultiplyBiquads);
    EXPECT_EQ(YKernels::PrepareFourthOrderLayout.Form(YKernelForm::Avx512), &YKernelsAvx512::PrepareFourthOrderLayout);
    EXPECT_EQ(YKernels::ProcessBiquadCascade.Form(YKernelForm::Avx512), &YKernelsAvx512::ProcessBiquadCascade);
    EXPECT_EQ(YKernels::ProcessBiquadCascadeIndirect.Form(YKernelForm::Avx512),
              &YKernelsAvx512::ProcessBiquadCascadeIndirect);
    EXPECT_EQ(YKernels::ScrambleBytes.Form(YKernelForm::Avx512), &YKernelsSse2::ScrambleBytes);
    // The AVX2 entry has to differ from the SSE2 one, or the dispatch tests that call
    // ScrambleBytes could not tell level 8 from the lower levels.
    EXPECT_NE(YKernels::ScrambleBytes.Form(YKernelForm::Avx2), &YKernelsSse2::ScrambleBytes);
    EXPECT_EQ(YKernels::FillPositionsUntil.Form(YKernelForm::Avx512), &YKernelsSse2::FillPositionsUntil);
    EXPECT_EQ(YKernels::FillPositionsUntil.Form(YKernelForm::Avx2), &YKernelsSse2::FillPositionsUntil);
}
