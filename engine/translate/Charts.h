// Charts: what the section routine needs of the chart translation.
#pragma once

class ChunkerContextStack;

// Ends every chart part (title, axis, axis scale, legend, category, series)
// still open above the chart section, as its end routine would: the parts
// stay with the chart and reach its graph when the section is written.  A
// source that leaves a part unended loses nothing and leaves no part behind
// that the section's end would write or free twice.  Parts kept while no
// routine made a graph get one, so that they are written too.
void FinishOpenChartParts(ChunkerContextStack &stack);
