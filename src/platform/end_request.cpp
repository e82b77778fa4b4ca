/*
 * Turns a noted signal number, zero meaning none, into an exception carrying it.
 */
#include "platform/end_request.h"

#include "platform/terminal.h"
#include "platform/terminal_signals.h"

namespace calvo {

void HonourEndRequest() {
  if (const int sig = EndSignalNoted(); sig != 0) throw ProgramEndRequested(sig);
}

}  // namespace calvo
