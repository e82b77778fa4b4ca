// The request to end the program (SIGTERM, SIGHUP, the terminal gone) as
// the long operations honour it: a walk, a probe or a save waits for no
// key, so it asks between its steps instead. The check is a read of one
// flag that the signal handler sets.
#pragma once

namespace calvo {

// Throws ProgramEndRequested when an end signal has come; the handler of
// main puts the terminal back as after any other end request.
void HonourEndRequest();

}  // namespace calvo
