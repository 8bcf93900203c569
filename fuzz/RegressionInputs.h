#pragma once
// The inputs of fuzz/regressions/, made in code: each the smallest file that still
// shows a case the fuzz target once had trouble with, as RecoveryDriver takes it
// (the settings byte, then the file). The stored files are what the replay test
// reads; this is how they were made (fuzz_inputs regressions FOLDER writes them again).
#include <vector>

#include "fuzz/FuzzSeeds.h"

std::vector<FuzzSeed> RegressionInputs();
