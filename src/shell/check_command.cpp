#include "shell/check_command.h"

#include <cstdio>
#include <optional>
#include <string>

#include "catalog/catalog_check.h"
#include "catalog/catalog_names.h"
#include "catalog/catalog_repair.h"
#include "text/progress_line.h"

namespace calvo {

namespace {

constexpr int CheckClean = 0;
constexpr int CheckFound = 1;
constexpr int CheckError = 2;
constexpr const char* CheckArguments = "--check takes a catalogue name and optionally --repair";
constexpr const char* ReportUnwritten = "cannot write the report";

int Fail(const std::string& message, bool usage = false) {
  std::fprintf(stderr, "calvodir: %s\n", message.c_str());
  if (usage)
    std::fprintf(stderr, "usage: calvodir %.*s\n", static_cast<int>(CheckSynopsis.size()), CheckSynopsis.data());
  return CheckError;
}

std::string Counted(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string Summary(const std::string& base, const CatalogCheck& check) {
  int mended = 0;
  for (const CatalogFinding& finding : check.findings) mended += finding.mended ? 1 : 0;
  std::string text = base + ": " + Counted(check.disks, "disk", "disks") + ", " +
                     Counted(check.fileRecords, "file record", "file records") + "; ";
  if (check.Problems() == 0) {
    text += "nothing misleading";
  } else {
    text += Counted(check.Problems(), "problem", "problems");
    if (mended > 0) text += ", " + std::to_string(mended) + " of them mended by --repair";
  }
  if (check.Notes() > 0) text += "; " + Counted(check.Notes(), "note", "notes");
  return text;
}

// Every finding and the summary; false when standard output fails.
bool Report(const std::string& base, const CatalogCheck& check) {
  for (const CatalogFinding& finding : check.findings)
    std::printf("%s\n", FindingText(base, finding).c_str());
  std::printf("%s\n", Summary(base, check).c_str());
  return std::fflush(stdout) == 0;
}

int Repair(const std::string& base, const CatalogCheck& check) {
  if (!check.MendsSomething()) {
    std::printf("nothing to mend\n");
    if (std::fflush(stdout) != 0) return Fail(ReportUnwritten);
    return check.Problems() == 0 ? CheckClean : CheckFound;
  }
  const CatalogRepair repair = RepairCatalog(base, check);
  for (const std::string& line : repair.done) std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  if (!repair.ok) return Fail(repair.error);
  const CatalogRead<CatalogCheck> after = CheckCatalog(base);
  if (!after.ok()) return Fail(after.error);
  std::printf("after the repair:\n");
  if (!Report(base, after.value)) return Fail(ReportUnwritten);
  return after.value.Problems() == 0 ? CheckClean : CheckFound;
}

}  // namespace

int RunCheckCommand(std::span<const std::string_view> arguments) {
  std::optional<std::string_view> name;
  bool repair = false;
  for (std::string_view argument : arguments) {
    if (argument == "--repair" && !repair) {
      repair = true;
    } else if (!name && !argument.starts_with("--")) {
      name = argument;
    } else {
      return Fail(CheckArguments, true);
    }
  }
  if (!name) return Fail(CheckArguments, true);
  std::string message;
  const std::optional<std::string> base = ExistingCatalogueName(*name, message);
  if (!base) return Fail(message);
  const CatalogRead<CatalogCheck> check = [&] {
    ProgressLine progress("checking", "records");
    return CheckCatalog(*base);
  }();
  if (!check.ok()) return Fail(check.error);
  if (!Report(*base, check.value)) return Fail(ReportUnwritten);
  if (repair) return Repair(*base, check.value);
  return check.value.Problems() == 0 ? CheckClean : CheckFound;
}

}  // namespace calvo
