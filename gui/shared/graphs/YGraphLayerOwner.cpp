/*
 * Keeps the links between a graph editor and its layers in step from both ends, and stores the
 * view bindings and axis text functions.
 */
#include "gui/shared/graphs/YGraphLayerOwner.h"

#include "gui/shared/graphs/YGraphLayer.h"

YGraphLayerOwner::~YGraphLayerOwner()
{
    for (YGraphLayer* layer : m_layers)
        layer->m_owner = nullptr;
}

void YGraphLayerOwner::AddLayer(YGraphLayer& layer)
{
    m_layers.Add(&layer);
    // Set before UpdateMapping, so that an override calling GetOwner already sees this owner.
    layer.m_owner = this;
    layer.UpdateMapping(*this);
}

bool YGraphLayerOwner::RemoveLayer(const YGraphLayer& layer) noexcept
{
    for (int32_t i = 0; i < m_layers.Count(); ++i)
        if (m_layers[i] == &layer)
        {
            // This function is noexcept and runs from the layer's destructor, so an exception
            // leaving it would end the program.
            try
            {
                m_layers.RemoveAt(i, true);
            }
            catch (...)
            {
                // Shrinking could not get its smaller block: the entry is gone, the storage stays.
            }
            return true;
        }
    return false;
}

void YGraphLayerOwner::BindView(double* xStart, double* xEnd, double* yStart, double* yEnd) noexcept
{
    // The order must match m_view, which the zoom getters read by fixed index.
    double* const variables[4] = {xStart, xEnd, yStart, yEnd};
    for (int32_t i = 0; i < 4; ++i)
        m_view[i].Bind(YDoubleRef(variables[i]));
}

void YGraphLayerOwner::SetLeftAxisText(YAxisTextFunction function) noexcept
{
    // Replacing null here means callers of the getter need no null check.
    m_leftAxisText = function != nullptr ? function : FormatPercentReadout;
}

void YGraphLayerOwner::SetRightAxisText(YAxisTextFunction function) noexcept
{
    m_rightAxisText = function != nullptr ? function : FormatPercentReadout;
}
