// The generator as a whole: interview, application file, closing.
#pragma once

namespace appgen {

// Every global back to its start values, then the three stages; ends
// through StopProgram.
[[noreturn]] void GeneratorProgram();

}  // namespace appgen
