// The kernel slots in slot order: Y_KERNEL_SLOT(number, name, signature). Included by the table,
// its definitions and the form declarations, each defining Y_KERNEL_SLOT for its purpose.
// Counts are signed 32-bit and do nothing at 0 or below; no block needs any alignment.

// Oscillator and generator-shape kernels. A table argument is a reference to the pointer to T[0]
// of a generator's 8192-point shape table with its guard points T[-1], T[8192] and T[8193].
Y_KERNEL_SLOT(0, ShapeType0, void(const float* const* table, float* dst, const float* phase, int32_t n))
Y_KERNEL_SLOT(1, ShapeType0Flagged, void(const float* const* table, float* dst, const float* phase, int32_t n))
Y_KERNEL_SLOT(2, PhaseRamp, double(float* dst, double start, double increment, int32_t n))
Y_KERNEL_SLOT(3, WavetableLinear, double(const float* const* table, float* dst, double start, double increment, int32_t n))
Y_KERNEL_SLOT(4, WavetableCubic, double(const float* const* table, float* dst, double start, double increment, int32_t n))
Y_KERNEL_SLOT(5, ShapeType1, void(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift, int32_t n, int32_t flag))
Y_KERNEL_SLOT(6, ShapeType2, void(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift, int32_t n, int32_t flag))
Y_KERNEL_SLOT(7, ShapeType3, void(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift, int32_t n, int32_t flag))
Y_KERNEL_SLOT(8, ShapeType4, void(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift, int32_t n, int32_t flag))
Y_KERNEL_SLOT(9, ShapeType5, void(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift, int32_t n, int32_t flag))
Y_KERNEL_SLOT(10, ShapeType6, void(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift, int32_t n, int32_t flag))
Y_KERNEL_SLOT(11, ShapeType7, void(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift, int32_t n, int32_t flag))
Y_KERNEL_SLOT(12, ShapeType8, void(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift, int32_t n, int32_t flag))
Y_KERNEL_SLOT(13, ShapeType9, void(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift, int32_t n, int32_t flag))
Y_KERNEL_SLOT(14, ShapeType10, void(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift, int32_t n, int32_t flag))
Y_KERNEL_SLOT(15, ShapeType11, void(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift, int32_t n, int32_t flag))
Y_KERNEL_SLOT(16, ShapeType12, void(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift, int32_t n, int32_t flag))
Y_KERNEL_SLOT(17, ShapeType13, void(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift, int32_t n, int32_t flag))
Y_KERNEL_SLOT(18, ShapeType14, void(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift, int32_t n, int32_t flag))
Y_KERNEL_SLOT(19, ShapeType15, void(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift, int32_t n, int32_t flag))
Y_KERNEL_SLOT(20, ShapeType16, void(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift, int32_t n, int32_t flag))
Y_KERNEL_SLOT(21, ShapeType17, void(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift, int32_t n, int32_t flag))
Y_KERNEL_SLOT(22, ShapeType18, void(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift, int32_t n, int32_t flag))
Y_KERNEL_SLOT(23, ShapeType19, void(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift, int32_t n, int32_t flag))
Y_KERNEL_SLOT(24, ShapeType20, void(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift, int32_t n, int32_t flag))
Y_KERNEL_SLOT(25, ShapeType21, void(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift, int32_t n, int32_t flag))
Y_KERNEL_SLOT(26, ShapeType22, void(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift, int32_t n, int32_t flag))
Y_KERNEL_SLOT(27, ShapeType23, void(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift, int32_t n, int32_t flag))
Y_KERNEL_SLOT(28, ShapeType24, void(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift, int32_t n, int32_t flag))
Y_KERNEL_SLOT(29, ShapeType25, void(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift, int32_t n, int32_t flag))
Y_KERNEL_SLOT(30, ShapeType26, void(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift, int32_t n, int32_t flag))
Y_KERNEL_SLOT(31, ShapeType27, void(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift, int32_t n, int32_t flag))
Y_KERNEL_SLOT(32, ShapeType28, void(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift, int32_t n, int32_t flag))
Y_KERNEL_SLOT(33, ShapeType29, void(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift, int32_t n, int32_t flag))

// Float vector kernels.
Y_KERNEL_SLOT(34, AnyAbsAtLeast, bool(const float* x, int32_t n, float threshold))
Y_KERNEL_SLOT(35, Negate, void(float* x, int32_t n))
Y_KERNEL_SLOT(36, FillRamp, double(float* dst, int32_t n, double start, double step))
Y_KERNEL_SLOT(37, Fraction, void(float* dst, const float* src, int32_t n))
Y_KERNEL_SLOT(38, SubtractFromConstant, void(float* dst, const float* src, int32_t n, float c))
Y_KERNEL_SLOT(39, Clamp, float(float* dst, const float* src, int32_t n, float low, float high))
Y_KERNEL_SLOT(40, DeinterleaveStereo, void(float* dst0, float* dst1, const float* src, int32_t count))
Y_KERNEL_SLOT(41, Decimate, void(float* dst, const float* src, int32_t n, int32_t k))
Y_KERNEL_SLOT(42, DecimateAdd, void(float* dst, const float* src, int32_t n, int32_t k))
Y_KERNEL_SLOT(43, MultiplyByRamp, double(float* dst, const float* src, int32_t n, double start, double step))
Y_KERNEL_SLOT(44, AddScaled, void(float* dst, const float* src, int32_t n, float k))
Y_KERNEL_SLOT(45, AddScaledRamp, void(float* dst, const float* src, int32_t n, double start, double step))
Y_KERNEL_SLOT(46, AddThenScale, void(float* dst, const float* src, int32_t n, float c, float k))
Y_KERNEL_SLOT(47, AddScaleClamp, void(float* dst, const float* src, int32_t n, float c, float k, float low, float high))
Y_KERNEL_SLOT(48, ScaleOffset, void(float* dst, const float* src, int32_t n, float k, float c))
Y_KERNEL_SLOT(49, ScaleToTwo, void(float* dst1, float* dst2, const float* src, int32_t n, float k))
Y_KERNEL_SLOT(50, AddScaledToTwo, void(float* dst1, float* dst2, const float* src, int32_t n, float k))
Y_KERNEL_SLOT(51, MultiplyToTwo, void(float* dst1, float* dst2, const float* a, const float* b, int32_t n))
Y_KERNEL_SLOT(52, AddProductToTwo, void(float* dst1, float* dst2, const float* a, const float* b, int32_t n))
Y_KERNEL_SLOT(53, MultiplyScaled, void(float* dst, const float* a, const float* b, int32_t n, float k))
Y_KERNEL_SLOT(54, AddProductScaled, void(float* dst, const float* a, const float* b, int32_t n, float k))
Y_KERNEL_SLOT(55, Mix, void(float* dst, const float* a, const float* b, int32_t n, float ka, float kb))
Y_KERNEL_SLOT(56, MixInto, void(float* dst, const float* src, int32_t n, float kDst, float kSrc))
Y_KERNEL_SLOT(57, MixByBuffers, void(float* dst, const float* src, int32_t n, const float* gDst, const float* gSrc))
Y_KERNEL_SLOT(58, MixRamped, void(float* dst, const float* a, const float* b, int32_t n, double gaStart, double gaStep, double gbStart, double gbStep))
Y_KERNEL_SLOT(59, CrossfadeByBuffer, void(float* dst, const float* a, const float* b, int32_t n, const float* t))
Y_KERNEL_SLOT(60, ComplexMultiplyConjugate, void(float* dst, const float* a, const float* b, int32_t n))
Y_KERNEL_SLOT(61, FourthPower, void(float* dst, const float* src, int32_t n))
Y_KERNEL_SLOT(62, SumOfSquares, void(float* dst, const float* const* channels, int32_t channelCount, int32_t n))
Y_KERNEL_SLOT(63, SumOfSquaresScaled, void(float* dst, const float* const* channels, int32_t channelCount, int32_t n, float k))
Y_KERNEL_SLOT(64, Add, void(float* dst, const float* src, int32_t n))
Y_KERNEL_SLOT(65, StereoToMidSide, void(float* mid, float* side, const float* left, const float* right, int32_t n))
Y_KERNEL_SLOT(66, MidSideToStereo, void(float* left, float* right, const float* mid, const float* side, int32_t n))
Y_KERNEL_SLOT(67, Balance, void(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float g, float p, uint8_t add, const float* gainBuf))
Y_KERNEL_SLOT(68, BalanceRamped, void(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float g, float gStep, float p, float pStep, uint8_t add, const float* gainBuf))
Y_KERNEL_SLOT(69, BalancePanLaw, void(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float g, float p, float e, uint8_t add, const float* gainBuf))
Y_KERNEL_SLOT(70, BalancePanLawRamped, void(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float g, float gStep, float p, float pStep, float e, float eStep, uint8_t add, const float* gainBuf))
Y_KERNEL_SLOT(71, BalanceWidth, void(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float g, float p, float w, uint8_t add, const float* gainBuf))
Y_KERNEL_SLOT(72, StereoWidth, void(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float w, uint8_t normalise))
Y_KERNEL_SLOT(73, StereoWidthRamped, void(float* out1, float* out2, const float* in1, const float* in2, int32_t n, double w, double wStep, uint8_t normalise))
Y_KERNEL_SLOT(74, Swap, void(float* a, float* b, int32_t n))
Y_KERNEL_SLOT(75, CenteredMovingAverage, void(float* dst, const float* src, int32_t n, int32_t m, uint8_t clampAtZero))
Y_KERNEL_SLOT(76, MultiplyByGeometricRamp, void(float* dst, const float* src, int32_t n, double r))
Y_KERNEL_SLOT(77, AddConstant, void(float* dst, int32_t n, float a, float b))
Y_KERNEL_SLOT(78, SubtractConstant, void(float* dst, int32_t n, float a, float b))
Y_KERNEL_SLOT(79, MaxConstantMix, void(float* dst, int32_t n, float c, float amount))
Y_KERNEL_SLOT(80, MinConstantMix, void(float* dst, int32_t n, float c, float amount))
Y_KERNEL_SLOT(81, MultiplyMix, void(float* dst, const float* src, int32_t n, float amount))
Y_KERNEL_SLOT(82, AddMix, void(float* dst, const float* src, int32_t n, float amount))
Y_KERNEL_SLOT(83, SubtractMix, void(float* dst, const float* src, int32_t n, float amount))
Y_KERNEL_SLOT(84, MaxMix, void(float* dst, const float* src, int32_t n, float amount))
Y_KERNEL_SLOT(85, MinMix, void(float* dst, const float* src, int32_t n, float amount))

// Curve segment kernels, floats.
Y_KERNEL_SLOT(86, CurveLinearFillFloat, void(const YCurveLinearParams* p, float* dst, double a, double b, int32_t n))
Y_KERNEL_SLOT(87, CurveLinearMapFloat, void(const YCurveLinearParams* p, float* dst, const float* src, int32_t n))
Y_KERNEL_SLOT(88, CurveQuadraticFillFloat, void(const YCurveQuadraticParams* p, float* dst, double a, double b, int32_t n))
Y_KERNEL_SLOT(89, CurveQuadraticMapFloat, void(const YCurveQuadraticParams* p, float* dst, const float* src, int32_t n))
Y_KERNEL_SLOT(90, CurveSqrtQuadraticFillFloat, void(const YCurveSqrtQuadraticParams* p, float* dst, double a, double b, int32_t n))
Y_KERNEL_SLOT(91, CurveSqrtQuadraticMapFloat, void(const YCurveSqrtQuadraticParams* p, float* dst, const float* src, int32_t n))
Y_KERNEL_SLOT(92, CurveCubicFillFloat, void(const YCurveCubicParams* p, float* dst, double a, double b, int32_t n))
Y_KERNEL_SLOT(93, CurveCubicMapFloat, void(const YCurveCubicParams* p, float* dst, const float* src, int32_t n))
Y_KERNEL_SLOT(94, CurveOffsetPolyFillFloat, void(const YCurveOffsetPolyParams* p, float* dst, double a, double b, int32_t n))
Y_KERNEL_SLOT(95, CurveOffsetPolyMapFloat, void(const YCurveOffsetPolyParams* p, float* dst, const float* src, int32_t n))
Y_KERNEL_SLOT(96, CurveTwoSidedMapFloat, void(const YCurveTwoSidedParams* p, float* dst, const float* src, int32_t n))
Y_KERNEL_SLOT(97, CurvePowerFillFloat, void(const YCurvePowerParams* p, float* dst, double a, double b, int32_t n))
Y_KERNEL_SLOT(98, CurvePowerAltMapFloat, void(const YCurvePowerParams* p, float* dst, const float* src, int32_t n))
Y_KERNEL_SLOT(99, CurvePowerMapFloat, void(const YCurvePowerTwoSidedParams* p, float* dst, const float* src, int32_t n))
Y_KERNEL_SLOT(100, CurveStairFillFloat, void(const YCurvePeriodicParams* p, float* dst, double a, double b, int32_t n))
Y_KERNEL_SLOT(101, CurveStairMapFloat, void(const YCurvePeriodicParams* p, float* dst, const float* src, int32_t n))
Y_KERNEL_SLOT(102, CurvePulseFillFloat, void(const YCurvePeriodicParams* p, float* dst, double a, double b, int32_t n))
Y_KERNEL_SLOT(103, CurvePulseMapFloat, void(const YCurvePeriodicParams* p, float* dst, const float* src, int32_t n))
Y_KERNEL_SLOT(104, CurveToothFillFloat, void(const YCurvePeriodicParams* p, float* dst, double a, double b, int32_t n))
Y_KERNEL_SLOT(105, CurveToothMapFloat, void(const YCurvePeriodicParams* p, float* dst, const float* src, int32_t n))
Y_KERNEL_SLOT(106, CurveTriangleFillFloat, void(const YCurvePeriodicParams* p, float* dst, double a, double b, int32_t n))
Y_KERNEL_SLOT(107, CurveTriangleMapFloat, void(const YCurvePeriodicParams* p, float* dst, const float* src, int32_t n))
Y_KERNEL_SLOT(108, CurveSineFillFloat, void(const YCurvePeriodicParams* p, float* dst, double a, double b, int32_t n))
Y_KERNEL_SLOT(109, CurveSineMapFloat, void(const YCurvePeriodicParams* p, float* dst, const float* src, int32_t n))

// Double vector kernels.
Y_KERNEL_SLOT(110, FillRampDouble, double(double* dst, int32_t n, double start, double step))
Y_KERNEL_SLOT(111, ClampDouble, void(double* dst, const double* src, int32_t n, double low, double high))
Y_KERNEL_SLOT(112, AddThenScaleDouble, void(double* dst, const double* src, int32_t n, double c, double k))
Y_KERNEL_SLOT(113, ScaleOffsetDouble, void(double* dst, const double* src, int32_t n, double k, double c))
Y_KERNEL_SLOT(114, Normalize2DDouble, void(double* dst, const double* src, int32_t n))
Y_KERNEL_SLOT(115, Perpendicular2DDouble, void(double* dst, const double* src, int32_t n))
Y_KERNEL_SLOT(116, CubeDouble, void(double* dst, const double* src, int32_t n))
Y_KERNEL_SLOT(117, FourthPowerDouble, void(double* dst, const double* src, int32_t n))

// Curve segment kernels, doubles.
Y_KERNEL_SLOT(118, CurveLinearFillDouble, void(const YCurveLinearParams* p, double* dst, double a, double b, int32_t n))
Y_KERNEL_SLOT(119, CurveLinearMapDouble, void(const YCurveLinearParams* p, double* dst, const double* src, int32_t n))
Y_KERNEL_SLOT(120, CurveQuadraticFillDouble, void(const YCurveQuadraticParams* p, double* dst, double a, double b, int32_t n))
Y_KERNEL_SLOT(121, CurveQuadraticMapDouble, void(const YCurveQuadraticParams* p, double* dst, const double* src, int32_t n))
Y_KERNEL_SLOT(122, CurveSqrtQuadraticFillDouble, void(const YCurveSqrtQuadraticParams* p, double* dst, double a, double b, int32_t n))
Y_KERNEL_SLOT(123, CurveSqrtQuadraticMapDouble, void(const YCurveSqrtQuadraticParams* p, double* dst, const double* src, int32_t n))
Y_KERNEL_SLOT(124, CurveCubicFillDouble, void(const YCurveCubicParams* p, double* dst, double a, double b, int32_t n))
Y_KERNEL_SLOT(125, CurveCubicMapDouble, void(const YCurveCubicParams* p, double* dst, const double* src, int32_t n))
Y_KERNEL_SLOT(126, CurveOffsetPolyFillDouble, void(const YCurveOffsetPolyParams* p, double* dst, double a, double b, int32_t n))
Y_KERNEL_SLOT(127, CurveOffsetPolyMapDouble, void(const YCurveOffsetPolyParams* p, double* dst, const double* src, int32_t n))
Y_KERNEL_SLOT(128, CurveTwoSidedMapDouble, void(const YCurveTwoSidedParams* p, double* dst, const double* src, int32_t n))
Y_KERNEL_SLOT(129, CurvePowerFillDouble, void(const YCurvePowerParams* p, double* dst, double a, double b, int32_t n))
Y_KERNEL_SLOT(130, CurvePowerAltMapDouble, void(const YCurvePowerParams* p, double* dst, const double* src, int32_t n))
Y_KERNEL_SLOT(131, CurvePowerMapDouble, void(const YCurvePowerTwoSidedParams* p, double* dst, const double* src, int32_t n))
Y_KERNEL_SLOT(132, CurveStairFillDouble, void(const YCurvePeriodicParams* p, double* dst, double a, double b, int32_t n))
Y_KERNEL_SLOT(133, CurveStairMapDouble, void(const YCurvePeriodicParams* p, double* dst, const double* src, int32_t n))
Y_KERNEL_SLOT(134, CurvePulseFillDouble, void(const YCurvePeriodicParams* p, double* dst, double a, double b, int32_t n))
Y_KERNEL_SLOT(135, CurvePulseMapDouble, void(const YCurvePeriodicParams* p, double* dst, const double* src, int32_t n))
Y_KERNEL_SLOT(136, CurveToothFillDouble, void(const YCurvePeriodicParams* p, double* dst, double a, double b, int32_t n))
Y_KERNEL_SLOT(137, CurveToothMapDouble, void(const YCurvePeriodicParams* p, double* dst, const double* src, int32_t n))
Y_KERNEL_SLOT(138, CurveTriangleFillDouble, void(const YCurvePeriodicParams* p, double* dst, double a, double b, int32_t n))
Y_KERNEL_SLOT(139, CurveTriangleMapDouble, void(const YCurvePeriodicParams* p, double* dst, const double* src, int32_t n))
Y_KERNEL_SLOT(140, CurveSineFillDouble, void(const YCurvePeriodicParams* p, double* dst, double a, double b, int32_t n))
Y_KERNEL_SLOT(141, CurveSineMapDouble, void(const YCurvePeriodicParams* p, double* dst, const double* src, int32_t n))

// Position, resampling, tilt and scrambling kernels.
Y_KERNEL_SLOT(142, FillPositionsUntil, int64_t(int64_t* positions, int32_t n, int64_t start, int64_t step, int64_t limit, int32_t* outCount))
Y_KERNEL_SLOT(143, ResampleFixedPoint, void(float* dst, int32_t n, const float* src, int32_t limit, double start, double step))
Y_KERNEL_SLOT(144, SpectralTilt, void(float* dst, const float* src, int32_t n, double x, double a))
Y_KERNEL_SLOT(145, ScrambleBytes, void(uint8_t* data, int32_t n, uint8_t* key))

// Shaper block kernels: a selector that hands out the block kernel of a wave-shaper configuration.
Y_KERNEL_SLOT(146, SelectShaperKernel, YShaperBlockKernel(bool antialiased, bool thresholdActive, bool folder, int32_t type))

// Filter runner kernels.
Y_KERNEL_SLOT(147, ProcessBiquadDouble, void(YBiquadFilter* section, YBiquadState* state, const double* src, double* dst, int32_t n))
Y_KERNEL_SLOT(148, ProcessBiquadFloat, void(YBiquadFilter* section, YBiquadState* state, const float* src, float* dst, int32_t n))
Y_KERNEL_SLOT(149, ProcessBiquadSaturated, void(YBiquadFilter* section, YBiquadState* state, const float* src, float* dst, int32_t n, double amount))
Y_KERNEL_SLOT(150, OnePoleLowpass, double(float* dst, const float* src, int32_t n, double k, double a, double y))
Y_KERNEL_SLOT(151, ProcessFourthOrder, void(YBiquadPairHolder* holder, double* state, double* buffer, int32_t n))
Y_KERNEL_SLOT(152, MultiplyBiquads, void(YBiquadPairHolder* holder, const YBiquadFilter* first, const YBiquadFilter* second))
Y_KERNEL_SLOT(153, PrepareBiquadLayout, void(YBiquadFilter* section))
Y_KERNEL_SLOT(154, PrepareFourthOrderLayout, void(YBiquadPairHolder* holder))
Y_KERNEL_SLOT(155, ProcessBiquadCascade, void(YBiquadFilter* sections, YBiquadState* states, int32_t count, const float* src, float* dst, int32_t n, uint8_t allowPairs))
Y_KERNEL_SLOT(156, ProcessBiquadCascadeIndirect, void(YBiquadFilter* const* sections, YBiquadState* const* states, int32_t count, const float* src, float* dst, int32_t n, uint8_t allowPairs))
// Two channels through the same sections at once, each with states of its own: the results of the
// one-channel runners on each channel, to the bit.
Y_KERNEL_SLOT(157, ProcessBiquadFloatStereo, void(YBiquadFilter* section, YBiquadState* first, YBiquadState* second, const float* src0, const float* src1, float* dst0, float* dst1, int32_t n))
Y_KERNEL_SLOT(158, ProcessBiquadCascadeStereo, void(YBiquadFilter* sections, YBiquadState* first, YBiquadState* second, int32_t count, const float* src0, const float* src1, float* dst0, float* dst1, int32_t n, uint8_t allowPairs))

// The running sum of a moving average over one run of its ring.
Y_KERNEL_SLOT(159, MovingMeanRun, double(float* ring, const float* src, float* dst, int32_t n, double sum, float inverseLength, uint8_t floorAtZero))
// A level follower's gain toward a target, held while the level is below a floor.
Y_KERNEL_SLOT(160, GainTowardTarget, float(float* dst, const float* src, const float* targets, int32_t n, float scale, float target, float floor, float step, int32_t mode, float held))
// A ring run exchanged with a block whose samples come out scaled.
Y_KERNEL_SLOT(161, ExchangeMultiply, void(float* ring, float* x, const float* gain, int32_t n))

// Level kernels of the meters: a block's magnitudes and the ratio of two level blocks.
Y_KERNEL_SLOT(162, MagnitudeScaledFinite, void(float* dst, const float* src, int32_t n, float k))
Y_KERNEL_SLOT(163, FlooredRatioClamp, void(float* dst, const float* num, const float* den, int32_t n, float floor, float low, float high))
// A block's largest magnitude and smallest value (the meters' peak and gain reduction), and a block
// held at a floor from below.
Y_KERNEL_SLOT(164, MaxAbs, float(const float* src, int32_t n))
Y_KERNEL_SLOT(165, Min, float(const float* src, int32_t n))
Y_KERNEL_SLOT(166, ThresholdLower, void(float* dst, const float* src, int32_t n, float level))

// Moving means that feed several windows in step or shape what enters and leaves one.
// Per channel, a level window and a signal window over one run of their rings, and the floored
// ratio of their means.
Y_KERNEL_SLOT(167, MovingMeanRatioRun, void(float* const* ringsA, float* const* levels, float* const* ringsB, const float* const* signals, double* sums, int32_t channels, int32_t n, float inverseLength, float floor, float low, float high))
// One window over one run of its ring, its inputs clamped and its means scaled.
Y_KERNEL_SLOT(168, ClampedMovingMeanRun, double(float* ring, const float* src, float* dst, int32_t n, double sum, float inverseLength, float c, float k, float low, float high, float post))
// A block's finite copy (infinite and NaN samples as silence) with its scaled magnitudes, returning
// the largest magnitude written; two channels' sum of squares held at a floor.
Y_KERNEL_SLOT(169, FiniteCopyMagnitudes, float(float* dst, float* levels, const float* src, int32_t n, float k))
Y_KERNEL_SLOT(170, SumOfSquaresFloored, void(float* dst, const float* first, const float* second, int32_t n, float k, float floor))
// Two blocks held within [-limit, limit] as the Clamp slot holds each (NaN as 0), in one call that
// returns the largest magnitude written over both: a stereo output's clamp and its peak.
Y_KERNEL_SLOT(171, ClampTwo, float(float* dst0, float* dst1, const float* src0, const float* src1, int32_t n, float limit))
// The smallest value and the largest magnitude over two blocks, each block taken as the Min and
// MaxAbs slots take it and the second's result kept over the first's only where it is smaller
// (larger): a stereo report's gain reduction and level in one call.
Y_KERNEL_SLOT(172, MinTwo, float(const float* first, const float* second, int32_t n))
Y_KERNEL_SLOT(173, MaxAbsTwo, float(const float* first, const float* second, int32_t n))
// The two-channel plain block kernel of a wave-shaper configuration, or null where the level has
// none (the caller then runs the block kernel on each channel).
Y_KERNEL_SLOT(174, SelectShaperPairKernel, YShaperPairKernel(bool thresholdActive, bool folder, int32_t type))
// Whether two double blocks are apart by a tolerance or more at some position a mask selects:
// the run-state question of many gliding values in one pass.
Y_KERNEL_SLOT(175, AnyMaskedApart, bool(const double* a, const double* b, const uint64_t* mask, int32_t n, double tolerance))
// The output safety limiter's walk over one stretch of one channel or a pair (second null: one),
// levels[0] and levels[1] the channels' levels, carried in and out.
Y_KERNEL_SLOT(176, HoldToCeiling, void(float* first, float* second, int32_t n, double* levels, double release, double ceiling, uint8_t jumps))
// A block's copy with every infinite or NaN sample as silence (+0); dst may be src.
Y_KERNEL_SLOT(177, FiniteCopy, void(float* dst, const float* src, int32_t n))
// Two delay lines' runs read and refilled with one gain for both, what comes out scaled.
Y_KERNEL_SLOT(178, ExchangeMultiplyTwo, void(float* ring0, float* ring1, float* x0, float* x1, const float* gain, int32_t n))
// FiniteCopy of two channels.
Y_KERNEL_SLOT(179, FiniteCopyTwo, void(float* dst0, float* dst1, const float* src0, const float* src1, int32_t n))
// Each of two blocks' largest magnitude as the MaxAbs slot takes it, maxima[0] and maxima[1], in one
// call: the safety limiter's question for a stereo stretch.
Y_KERNEL_SLOT(180, MaxAbsEach, void(const float* first, const float* second, int32_t n, float* maxima))
// ProcessBiquadCascadeStereo of two sections with pairs allowed, given the pair holder their look-up
// finds (GetPairLayout of sections[0] with sections[1]), which it does not repeat.
Y_KERNEL_SLOT(181, ProcessPairCascadeStereo, void(YBiquadFilter* sections, YBiquadPairHolder* pair, YBiquadState* first, YBiquadState* second, const float* src0, const float* src1, float* dst0, float* dst1, int32_t n))
// Two blocks copied as they are, each to a block apart from both sources.
Y_KERNEL_SLOT(182, CopyTwo, void(float* dst0, float* dst1, const float* src0, const float* src1, int32_t n))
