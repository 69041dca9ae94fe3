/*
 * Ends the batch at scope exit, handing Close the copy to run per equalizer.
 */
#include "dsp/eq/YEqRememberBatch.h"

#include "dsp/eq/YEqBandParameter.h"

YEqRememberBatch::~YEqRememberBatch()
{
    Close([](YEqGraph* equalizer) { YEqBandChange::RememberBands(equalizer); });
}
