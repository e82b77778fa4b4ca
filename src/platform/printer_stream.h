// The printer: the only code that knows where printed bytes go.
//
// CALVODIR_PRINTER names the destination of every job:
//   unset or empty  appended to PRINTER.PRN in the current folder (created
//                   when missing);
//   a path          a regular file (appended) or a character device such as
//                   /dev/usb/lp0 (written directly; a device that takes no
//                   bytes for a few seconds is off line);
//   |command        run with /bin/sh -c, the job on its standard input, its
//                   output and errors to /dev/null; a command that cannot
//                   start, exits non-zero or has not ended within the
//                   stall limit after its input closed is a failed job.
// One OpenPrinter() is one job: a spooler prints it when Finish() closes it.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace calvo {

// Raised on any printer failure. It is a std::exception, so a trap that
// catches every error (catch (const std::exception&) or catch (...)) also
// catches this one; reason is for logs and tests, never shown to the user.
struct PrinterFault : std::exception {
  std::string reason;
  explicit PrinterFault(std::string why) : reason(std::move(why)) {}
  const char* what() const noexcept override { return reason.c_str(); }
};

class PrinterStream {
 public:
  virtual ~PrinterStream() = default;
  // Sends bytes in order; all of them are taken or PrinterFault is thrown.
  virtual void Write(std::string_view bytes) = 0;
  // Ends the job: a file is synced to disk, a command's input is closed and
  // its exit status checked. Throws PrinterFault. A stream destroyed without
  // Finish() (an abandoned job) releases its file or command quietly.
  virtual void Finish() = 0;

  // Called about every PrinterWaitHookMs while Write() or Finish() waits on
  // the printer (a device or pipe with no room, a command not yet ended), so
  // that the caller can keep its screen alive. What the hook throws ends the
  // wait and leaves Write() or Finish(); the job is then abandoned.
  void SetWaitHook(std::function<void()> hook) { waitHook_ = std::move(hook); }

 protected:
  const std::function<void()>& WaitHook() const { return waitHook_; }

 private:
  std::function<void()> waitHook_;
};

// Opens one job at the destination CALVODIR_PRINTER names. Throws
// PrinterFault when the destination cannot be opened.
std::unique_ptr<PrinterStream> OpenPrinter();

// How long a printer may take no bytes, or a command may go on after its
// input closed, before the printer counts as off line.
constexpr int PrinterStallMs = 5000;
// How often a waiting stream calls its wait hook.
constexpr int PrinterWaitHookMs = 200;

// Opens one job at an explicit destination, in the same notation as
// CALVODIR_PRINTER ("" means PRINTER.PRN in the current folder).
std::unique_ptr<PrinterStream> OpenPrinterAt(const std::string& destination, int stallMs = PrinterStallMs);

}  // namespace calvo
