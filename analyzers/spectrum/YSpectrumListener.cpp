/*
 * Takes a dying listener off its channels, last first; the loop ends because RemoveListener also
 * shortens m_channels.
 */
#include "analyzers/spectrum/YSpectrumListener.h"

#include "analyzers/spectrum/YSpectrumChannel.h"

YSpectrumListener::~YSpectrumListener()
{
    while (m_channels.Count() > 0)
        m_channels[m_channels.Count() - 1]->RemoveListener(this);
}
