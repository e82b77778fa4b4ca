#pragma once

namespace calvo {

// Draws the title banner on rows 1 to 7: frame, product and maker lines,
// the two disk icons, the date and the clock.
void DrawTitle();

}  // namespace calvo
