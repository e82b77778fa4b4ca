/*
 * Turns the words after an option into one run of an export or a duplicates listing, and the
 * outcome into an exit status. Both commands go the same way: parse the words, find the catalogue,
 * settle it for reading, warn of bad ranges, then hand it to the code that does the work. That
 * code answers with a string, empty for success, which becomes 0 or goes through Fail.
 */
#include "export/export_command.h"

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "catalog/catalog_names.h"
#include "catalog/range_warnings.h"
#include "export/content_duplicates.h"
#include "export/duplicates.h"
#include "export/export_catalog.h"
#include "export/sqlite_export.h"
#include "text/command_arguments.h"
#include "text/text_output.h"

namespace calvo {

namespace {

constexpr const char* ExportUsage =
    "usage: calvodir --export CATALOGUE [--format csv|json]\n"
    "       calvodir --export CATALOGUE --format sqlite OUT.db";

// Returns the status so that a caller can end with "return Fail(...)". Usage is passed for
// mistakes in the words and left out when the work itself failed.
int Fail(const std::string& message, const std::string& usage = {}) {
  std::fprintf(stderr, "calvodir: %s\n", message.c_str());
  if (!usage.empty()) std::fprintf(stderr, "%s\n", usage.c_str());
  return 2;
}

}  // namespace

int RunExportCommand(std::span<const std::string_view> arguments) {
  static constexpr CommandOption ExportOptions[] = {{"--format", true}};
  static constexpr const char* Shape =
      "--export takes a catalogue name and optionally --format csv|json, or --format sqlite OUT.db";
  CommandArguments words;
  if (!words.Parse(arguments, ExportOptions)) return Fail(Shape, ExportUsage);
  const std::vector<std::string_view>& names = words.Positional();
  const std::string_view formatName = words.Value("--format").value_or("csv");
  const bool sqlite = formatName == "sqlite";
  ExportFormat format = ExportFormat::Csv;
  // With sqlite the database name is a second positional word, not part of the option's value:
  // "CAT --format sqlite OUT.db" gives the names CAT and OUT.db. A lone CAT gets the message about
  // the missing name here, before the general count below would refuse it.
  if (formatName == "json") {
    format = ExportFormat::Json;
  } else if (sqlite && names.size() == 1) {
    return Fail("--format sqlite writes a database file: give its name after sqlite", ExportUsage);
  } else if (formatName != "csv" && !sqlite) {
    return Fail("unknown format \"" + std::string(formatName) + "\" (csv, json or sqlite)", ExportUsage);
  }
  // Must come before names[0] and names[1] are read.
  if (names.size() != (sqlite ? 2u : 1u)) return Fail(Shape, ExportUsage);
  std::string message;
  std::optional<std::string> base = ExistingCatalogueName(names[0], message);
  if (!base) return Fail(message);
  SettleForReading(*base);
  WarnOfRangesPastFileEnd(*base);
  if (sqlite) {
    std::string error = ExportSqlite(*base, std::string(names[1]));
    return error.empty() ? 0 : Fail(error);
  }
  TextOutput out(STDOUT_FILENO);
  std::string error = ExportCatalog(*base, format, out);
  if (!error.empty()) return Fail(error);
  return 0;
}

int RunDuplicatesCommand(std::span<const std::string_view> arguments) {
  static constexpr CommandOption DuplicatesOptions[] = {{"--content"}};
  CommandArguments words;
  // The count is looked at only after a successful parse.
  if (!words.Parse(arguments, DuplicatesOptions) || words.Positional().size() != 1)
    return Fail("--duplicates takes a catalogue name", "usage: calvodir " + std::string(DuplicatesSynopsis));
  const bool content = words.Has("--content");
  std::string message;
  std::optional<std::string> base = ExistingCatalogueName(words.Positional()[0], message);
  if (!base) return Fail(message);
  SettleForReading(*base);
  WarnOfRangesPastFileEnd(*base);
  TextOutput out(STDOUT_FILENO);
  std::string error = content ? ListContentDuplicates(*base, out) : ListDuplicates(*base, out);
  if (!error.empty()) return Fail(error);
  return 0;
}

}  // namespace calvo
