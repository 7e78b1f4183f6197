// The chart library's object kinds, registered with the document's object factory.
#pragma once

// Node type 29: the chart object.
void RegisterChartKinds();
