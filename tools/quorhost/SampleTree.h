// A small document built straight into an XO tree, standing in for the
// engine or the XML source until they feed the host driver.
#pragma once

// Answers 0 or the first failing XO status.
unsigned sampleTree(void *xo);
