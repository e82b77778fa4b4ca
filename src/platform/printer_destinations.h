// The kinds of printer destination behind OpenPrinter(), and the one write
// loop they share. Private to the printer stream.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/printer_stream.h"

namespace calvo {

// A regular file (appended, created when missing unless it names something
// under /dev/), a character device or a named pipe (written directly).
std::unique_ptr<PrinterStream> OpenFilePrinter(const std::string& path, int stallMs);

// A command run with /bin/sh -c that reads the job on its standard input.
std::unique_ptr<PrinterStream> OpenCommandPrinter(const std::string& command, int stallMs);

// Writes every byte to a descriptor opened with O_NONBLOCK. Waits with poll()
// while the other side takes nothing, but never longer than stallMs without
// progress: a printer that takes no bytes for that long is off line.
// waiting (when set) is called about every PrinterWaitHookMs meanwhile.
// Throws PrinterFault naming `what` on any failure (EPIPE included).
void WriteAllOrFault(int fd, std::string_view bytes, int stallMs, const std::string& what,
                     const std::function<void()>& waiting);

// Makes sure that a reader going away is an EPIPE and never kills the program.
void IgnoreBrokenPipes();

// "what: strerror(err)".
std::string FaultText(const std::string& what, int err);

}  // namespace calvo
