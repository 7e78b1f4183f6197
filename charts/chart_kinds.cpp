/*
 * Hooks the chart object into the document's object factory under its node kind.
 */
#include "charts/chart_kinds.h"

#include <memory>

#include "charts/chart_object.h"

namespace {

std::unique_ptr<CFloatObject> MakeChart(CDocContext* doc, CDocNode* parent)
{
    return std::make_unique<CChartObject>(doc, parent);
}

} // namespace

void RegisterChartKinds()
{
    RegisterDocObject(kNodeChart, &MakeChart);
}
