#include "pdf/pdf_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "text/command_arguments.h"
#include "pdf/pdf_libraries.h"
#include "pdf/pdf_paper.h"
#include "text/progress_line.h"
#include "pdf/pdf_render.h"
#include "pdf/printout_pages.h"

namespace calvo {

namespace {

struct PdfRequest {
  std::string printout;  // "-": standard input
  std::string pdf;       // "-": standard output
  PaperSize paper;
};

constexpr CommandOption PdfOptions[] = {{"--paper", true}};

// Throws std::invalid_argument with the message for the user.
PdfRequest ParseRequest(std::span<const std::string_view> words) {
  CommandArguments arguments;
  if (!arguments.Parse(words, PdfOptions)) throw std::invalid_argument(arguments.error());
  std::vector<std::string> names;
  for (std::string_view name : arguments.Positional()) {
    // "-" is standard input or output; any other word of dashes is an option.
    if (name.size() > 1 && name[0] == '-') throw std::invalid_argument("unknown option " + std::string(name));
    names.emplace_back(name);
  }
  std::optional<PaperSize> paper;
  if (const std::optional<std::string_view> value = arguments.Value("--paper")) {
    paper = PaperNamed(std::string(*value));
    if (!paper) throw std::invalid_argument("unknown paper " + std::string(*value) + " (a4 or letter)");
  }
  if (names.size() != 2) throw std::invalid_argument("--pdf needs a printout and a PDF name");
  const char* variable = std::getenv("PAPERSIZE");
  if (!paper && variable != nullptr && *variable != '\0' && !PaperNamed(variable))
    std::fprintf(stderr, "calvodir: PAPERSIZE=%s is neither a4 nor letter; passed over\n", variable);
  return {names[0], names[1], paper ? *paper : DefaultPaper(variable)};
}

// The printout's descriptor, open for reading; 0 for standard input.
int OpenPrintout(const std::string& name) {
  int fd = name == "-" ? 0 : open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error(name + ": " + std::strerror(errno));
  return fd;
}

// Reads the printout piece by piece and draws each page on 'out' as soon as
// it ends: the printout is never held whole, only the page being read.
void DrawPdf(int fd, const PdfRequest& request, std::FILE* out) {
  std::unique_ptr<PdfWriter> writer;
  PrintoutReader reader(LinesPerSheet(request.paper), [&](PrintoutKind kind, const PrintedPage& page) {
    if (!writer) writer = std::make_unique<PdfWriter>(request.paper, out, kind);
    writer->Page(page);
    CountProgress();
  });
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::runtime_error(request.printout + ": " + std::strerror(errno));
    if (n == 0) break;
    reader.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
  reader.Finish();
  if (!writer) writer = std::make_unique<PdfWriter>(request.paper, out, reader.Kind());
  writer->Finish();
}

// The PDF is written beside its final name and renamed into place, so a
// failure never leaves half a PDF under that name.
void WritePdfFile(int in, const PdfRequest& request) {
  ProgressLine progress("drawing", "pages");
  if (request.pdf == "-") {
    DrawPdf(in, request, stdout);
    if (std::fflush(stdout) != 0) throw std::runtime_error(std::string("standard output: ") + std::strerror(errno));
    return;
  }
  std::string temporary = request.pdf + ".XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) throw std::runtime_error(request.pdf + ": " + std::strerror(errno));
  // Ctrl-C or another ending signal leaves no half-drawn file beside the PDF.
  RemovedOnEndSignal removed(temporary);
  // mkstemp makes the file private; a PDF gets the usual mode of new files.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  std::FILE* out = fdopen(fd, "wb");
  try {
    DrawPdf(in, request, out);
    if (std::fflush(out) != 0 || fsync(fd) != 0) throw std::runtime_error(request.pdf + ": " + std::strerror(errno));
  } catch (...) {
    std::fclose(out);
    unlink(temporary.c_str());
    throw;
  }
  bool closed = std::fclose(out) == 0;
  if (!closed || rename(temporary.c_str(), request.pdf.c_str()) != 0) {
    int err = errno;
    unlink(temporary.c_str());
    throw std::runtime_error(request.pdf + ": " + std::strerror(err));
  }
}

}  // namespace

int RunPdfCommand(std::span<const std::string_view> arguments) {
  PdfRequest request;
  try {
    request = ParseRequest(arguments);
  } catch (const std::invalid_argument& bad) {
    std::fprintf(stderr, "calvodir: %s\nusage: calvodir %.*s\n", bad.what(), static_cast<int>(PdfSynopsis.size()),
                 PdfSynopsis.data());
    return 2;
  }
  try {
    // A missing cairo is said before anything is read.
    LoadPdfLibraries();
    const int in = OpenPrintout(request.printout);
    try {
      WritePdfFile(in, request);
    } catch (...) {
      if (in != 0) close(in);
      throw;
    }
    if (in != 0) close(in);
    return 0;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "calvodir: %s\n", failure.what());
    return 2;
  }
}

}  // namespace calvo
