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
#include "text/text_output.h"

namespace calvo {

namespace {

constexpr const char* ExportUsage =
    "usage: calvodir --export CATALOGUE [--format csv|json]\n"
    "       calvodir --export CATALOGUE --format sqlite OUT.db";

int Fail(const std::string& message, const std::string& usage = {}) {
  std::fprintf(stderr, "calvodir: %s\n", message.c_str());
  if (!usage.empty()) std::fprintf(stderr, "%s\n", usage.c_str());
  return 2;
}

}  // namespace

int RunExportCommand(std::span<const std::string_view> arguments) {
  ExportFormat format = ExportFormat::Csv;
  bool sqlite = arguments.size() == 4 && arguments[1] == "--format" && arguments[2] == "sqlite";
  if (arguments.size() == 3 && arguments[1] == "--format") {
    std::string_view name = arguments[2];
    if (name == "csv") {
      format = ExportFormat::Csv;
    } else if (name == "json") {
      format = ExportFormat::Json;
    } else if (name == "sqlite") {
      return Fail("--format sqlite writes a database file: give its name after sqlite", ExportUsage);
    } else {
      return Fail("unknown format \"" + std::string(name) + "\" (csv, json or sqlite)", ExportUsage);
    }
  } else if (arguments.size() != 1 && !sqlite) {
    return Fail("--export takes a catalogue name and optionally --format csv|json, or --format sqlite OUT.db",
                ExportUsage);
  }
  std::string message;
  std::optional<std::string> base = ExistingCatalogueName(arguments[0], message);
  if (!base) return Fail(message);
  SettleForReading(*base);
  WarnOfRangesPastFileEnd(*base);
  if (sqlite) {
    std::string error = ExportSqlite(*base, std::string(arguments[3]));
    return error.empty() ? 0 : Fail(error);
  }
  TextOutput out(STDOUT_FILENO);
  std::string error = ExportCatalog(*base, format, out);
  if (!error.empty()) return Fail(error);
  return 0;
}

int RunDuplicatesCommand(std::span<const std::string_view> arguments) {
  const bool content = arguments.size() == 2 && arguments[1] == "--content";
  if (arguments.size() != 1 && !content)
    return Fail("--duplicates takes a catalogue name", "usage: calvodir " + std::string(DuplicatesSynopsis));
  std::string message;
  std::optional<std::string> base = ExistingCatalogueName(arguments[0], message);
  if (!base) return Fail(message);
  SettleForReading(*base);
  WarnOfRangesPastFileEnd(*base);
  TextOutput out(STDOUT_FILENO);
  std::string error = content ? ListContentDuplicates(*base, out) : ListDuplicates(*base, out);
  if (!error.empty()) return Fail(error);
  return 0;
}

}  // namespace calvo
