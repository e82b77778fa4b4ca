#include "export/export_command.h"

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "catalog/catalog_names.h"
#include "export/duplicates.h"
#include "export/export_catalog.h"
#include "export/output_buffer.h"

namespace {

constexpr const char* ExportUsage = "usage: calvodir --export CATALOGUE [--format csv|json]";
constexpr const char* DuplicatesUsage = "usage: calvodir --duplicates CATALOGUE";

int Fail(const std::string& message, const char* usage = nullptr) {
  std::fprintf(stderr, "calvodir: %s\n", message.c_str());
  if (usage) std::fprintf(stderr, "%s\n", usage);
  return 2;
}

}  // namespace

int RunExportCommand(std::span<const std::string_view> arguments) {
  ExportFormat format = ExportFormat::Csv;
  if (arguments.size() == 3 && arguments[1] == "--format") {
    std::string_view name = arguments[2];
    if (name == "csv") {
      format = ExportFormat::Csv;
    } else if (name == "json") {
      format = ExportFormat::Json;
    } else {
      return Fail("unknown format \"" + std::string(name) + "\" (csv or json)", ExportUsage);
    }
  } else if (arguments.size() != 1) {
    return Fail("--export takes a catalogue name and optionally --format csv|json", ExportUsage);
  }
  std::string message;
  std::optional<std::string> base = ExistingCatalogueName(arguments[0], message);
  if (!base) return Fail(message);
  OutputBuffer out(STDOUT_FILENO);
  std::string error = ExportCatalog(*base, format, out);
  if (!error.empty()) return Fail(error);
  return 0;
}

int RunDuplicatesCommand(std::span<const std::string_view> arguments) {
  if (arguments.size() != 1) return Fail("--duplicates takes a catalogue name", DuplicatesUsage);
  std::string message;
  std::optional<std::string> base = ExistingCatalogueName(arguments[0], message);
  if (!base) return Fail(message);
  OutputBuffer out(STDOUT_FILENO);
  std::string error = ListDuplicates(*base, out);
  if (!error.empty()) return Fail(error);
  return 0;
}
