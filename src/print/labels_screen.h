// The labels screen: a range of disk numbers, then labels, a test label or
// the way back, each label previewed while it prints.
#pragma once

namespace calvo {

void PrintLabels();

}  // namespace calvo
