#include "gui/popups/YValueEditorPopup.h"

#include "gui/popups/YNoteToFrequencyPopup.h"
#include "gui/popups/YSyncPopup.h"
#include "parameters/values/YValueFrequency.h"
#include "parameters/values/YValueFrequencyLinear.h"
#include "parameters/values/YValuePercents.h"
#include "parameters/values/YValueTimeMs.h"

#include <gtest/gtest.h>

TEST(YValueEditorPopupTest, EachKindOpensItsPopupOverTheControl)
{
    YControl control(nullptr, YString("knob"));
    YValueTimeMs time(YValueReference<double>(0.1), 0.0, 1.0);
    std::unique_ptr<YControl> sync = CreateEditorPopup(time, control);
    ASSERT_NE(dynamic_cast<YSyncPopup*>(sync.get()), nullptr);
    EXPECT_EQ(&static_cast<YSyncPopup&>(*sync).GetTarget(), &control);
    EXPECT_EQ(sync->GetName(), "Sync");

    YValueFrequency freq(YValueReference<double>(20.0), 20.0, 20000.0);
    std::unique_ptr<YControl> note = CreateEditorPopup(freq, control);
    auto* notePopup = dynamic_cast<YNoteToFrequencyPopup*>(note.get());
    ASSERT_NE(notePopup, nullptr);
    EXPECT_EQ(&notePopup->GetTarget(), &control);
    EXPECT_EQ(notePopup->GetMinimum(), 20.0);
    EXPECT_EQ(notePopup->GetMaximum(), 20000.0);
    EXPECT_EQ(note->GetName(), "NoteToFrequency");

    YValueFrequencyLinear low(YValueReference<double>(5.0), 1.0, 20.0);
    EXPECT_EQ(CreateEditorPopup(low, control), nullptr) << "a range below 20 Hz opens no note popup";
    YValueFrequencyLinear high(YValueReference<double>(30000.0), 20000.0, 40000.0);
    EXPECT_EQ(CreateEditorPopup(high, control), nullptr);
    YValuePercents percent(YValueReference<double>(0.0), 0.0, 1.0);
    EXPECT_EQ(CreateEditorPopup(percent, control), nullptr);
}
