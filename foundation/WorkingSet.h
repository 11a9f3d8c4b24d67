#pragma once

// Gives the memory the process has freed back to the system, so that a
// program that sat idle after its start does not keep its start-up peak.
void TrimWorkingSet();
