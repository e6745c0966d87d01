#pragma once

#include <ostream>

// Tells whether everything sent to `out` was written. If not, says so on std::cerr, naming the
// program and the reason from errno, so that the caller can end with a failure status.
// Call it right after the last flush: a stream keeps its failure, but errno does not last.
bool confirm_output_written(const std::ostream& out);
