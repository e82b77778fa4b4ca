/*
 * Runs dsktrans and gzip through RunCommand with both paths shell-quoted. A failed conversion
 * becomes null with the command and its output in why, while a failed gzip throws.
 */
#include "container_fixtures.h"

#include <stdexcept>

#include "fixtures.h"

namespace calvo {

std::optional<std::string> ConvertImage(const std::string& rawImage, const std::string& type,
                                        const std::string& outPath, std::string& why, const std::string& format) {
  try {
    // type and format go in unquoted, so they must be plain words.
    RunCommand("dsktrans -itype raw " + (format.empty() ? "" : "-format " + format + " ") + "-otype " + type + " " +
               ShellQuoted(rawImage) + " " + ShellQuoted(outPath));
  } catch (const std::runtime_error& failure) {
    why = failure.what();
    return std::nullopt;
  }
  return outPath;
}

void GzipImage(const std::string& rawImage, const std::string& outPath) {
  RunCommand("gzip -c " + ShellQuoted(rawImage) + " > " + ShellQuoted(outPath));
}

}  // namespace calvo
