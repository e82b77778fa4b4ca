// What the tests change in the print subsystem that the program never
// does. Defined in src/print/; declared only here, so no product file sees
// it.
#pragma once

#include <cstdint>

namespace calvo {

// The memory a letter pass may collect at once (print/letter_passes.h);
// ResetSharedState puts LetterPassBudget back.
void SetLetterPassBudget(std::int64_t bytes);

}  // namespace calvo
