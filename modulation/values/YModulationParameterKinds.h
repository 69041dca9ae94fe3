#pragma once

#include "modulation/values/YValueFrequencyLog.h"
#include "modulation/values/YValuePhase.h"
#include "modulation/values/YValuePitch.h"
#include "modulation/values/YValueQ.h"
#include "modulation/values/YValueVolume.h"
#include "modulation/values/YVolumeParameter.h"
#include "parameters/classes/YParameterDoubleKind.h"
#include "parameters/values/YValueTimeMsFourthRoot.h"

// The parameter kinds of the modulators' values: each is the real-valued parameter over its value
// kind, so the host sees the kind's curve and texts.

/// A phase in turns, shown as degrees and percent.
using YPhaseParameter = YParameterDoubleKind<YValuePhase>;
/// A frequency held as log10 of hertz.
using YLogFrequencyParameter = YParameterDoubleKind<YValueFrequencyLog>;
/// A bandwidth Q.
using YQParameter = YParameterDoubleKind<YValueQ>;
/// A pitch shift that prints zero plainly.
using YPitchParameter = YParameterDoubleKind<YValuePitch>;
/// A time in seconds shown in milliseconds over the quartic control curve, with the tempo-sync popup.
using YTimeParameter = YParameterDoubleKind<YValueTimeMsFourthRoot>;
