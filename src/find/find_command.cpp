/*
 * Carries one search from the arguments to the exit status. The arguments become a FindQuery, its
 * catalogue name becomes a base name, and FindFiles then calls back for each match, which
 * FindWriter adds to the text of standard output. Messages go to standard error, which keeps them
 * apart from the results.
 */
#include "find/find_command.h"

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "catalog/catalog_names.h"
#include "catalog/range_warnings.h"
#include "text/text_output.h"
#include "find/find_files.h"
#include "find/find_output.h"
#include "find/find_query.h"

namespace calvo {

namespace {

constexpr int Found = 0, FoundNothing = 1, Failed = 2;

int Fail(const std::string& message, bool usage = false) {
  std::fprintf(stderr, "calvodir: %s\n", message.c_str());
  if (usage)
    std::fprintf(stderr,
                 "usage: calvodir --find CAT PATTERN [--size MIN[-MAX]] [--date FROM[-TO]] [--attr LETTERS]\n"
                 "                [--disk N[-M]] [--in-archives|--no-archives] [--archive NAME]\n"
                 "                [--crc HEX] [--sha1 HEX] [--note WORD] [--format text|csv|json]\n");
  return Failed;
}

}  // namespace

int RunFindCommand(std::span<const std::string_view> arguments) {
  std::string message;
  std::optional<FindQuery> query = ParseFindArguments(arguments, message);
  if (!query) return Fail(message, true);
  std::optional<std::string> base = ExistingCatalogueName(query->catalogue, message);
  if (!base) return Fail(message);
  SettleForReading(*base);
  TextOutput out(STDOUT_FILENO);
  FindWriter writer(query->format, out);
  FindResult result = FindFiles(*base, *query, [&](const FoundFile& file) { writer.Write(file); });
  // Finish comes before both checks, so lines found ahead of a scan error still reach the output;
  // when both fail, the scan's error is the one reported.
  bool written = out.Finish();
  if (!result.ok) return Fail(result.error);
  if (!written) return Fail("cannot write the output: " + out.error());
  return result.found > 0 ? Found : FoundNothing;
}

}  // namespace calvo
