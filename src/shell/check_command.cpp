/*
 * Checks one catalogue, prints what it finds and, when asked, mends it. RunCheckCommand tests the
 * words and the name, makes a first check and prints it through Report. Repair gets that check as
 * the one already shown, holds the catalogue, checks again and decides from the second result
 * whether there is anything to mend. Errors go through Fail to standard error with status 2,
 * findings to standard output. The last check made decides between 0 and 1, except that an
 * unfinished change without --repair gives 1.
 */
#include "shell/check_command.h"

#include <cstdio>
#include <optional>
#include <string>

#include "catalog/catalog_check.h"
#include "catalog/catalog_journal.h"
#include "catalog/catalog_names.h"
#include "catalog/catalog_repair.h"
#include "text/command_arguments.h"
#include "text/progress_line.h"

namespace calvo {

namespace {

constexpr int CheckClean = 0;
constexpr int CheckFound = 1;
constexpr int CheckError = 2;
constexpr const char* CheckArguments = "--check takes a catalogue name and optionally --repair, and --force after it";
constexpr const char* ReportUnwritten = "cannot write the report";

int Fail(const std::string& message, bool usage = false) {
  std::fprintf(stderr, "calvodir: %s\n", message.c_str());
  // CheckSynopsis is a string_view, so its length is passed along with its data instead of relying
  // on a closing zero.
  if (usage)
    std::fprintf(stderr, "usage: calvodir %.*s\n", static_cast<int>(CheckSynopsis.size()), CheckSynopsis.data());
  return CheckError;
}

std::string Counted(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Two problems, one mended and one forced, among 3 disks and 1 file record of CAT read "CAT: 3
// disks, 1 file record; 2 problems, 1 of them mended by --repair, 1 more only by --repair
// --force".
std::string Summary(const std::string& base, const CatalogCheck& check) {
  // Of the problems [0] and the notes [1]: how many --repair mends, and
  // how many only --repair --force.
  int mended[2] = {0, 0};
  int forced[2] = {0, 0};
  for (const CatalogFinding& finding : check.findings) {
    mended[IsNote(finding.kind) ? 1 : 0] += finding.mended ? 1 : 0;
    forced[IsNote(finding.kind) ? 1 : 0] += finding.forced ? 1 : 0;
  }
  auto ofThem = [&](int i) {
    std::string text;
    if (mended[i] > 0) text += ", " + std::to_string(mended[i]) + " of them mended by --repair";
    if (forced[i] > 0)
      text += ", " + std::to_string(forced[i]) + (mended[i] > 0 ? " more" : " of them") + " only by --repair --force";
    return text;
  };
  std::string text = base + ": " + Counted(check.disks, "disk", "disks") + ", " +
                     Counted(check.fileRecords, "file record", "file records") + "; ";
  if (check.Problems() == 0) {
    text += "nothing misleading";
  } else {
    text += Counted(check.Problems(), "problem", "problems") + ofThem(0);
  }
  if (check.Notes() > 0) text += "; " + Counted(check.Notes(), "note", "notes") + ofThem(1);
  return text;
}

// Every finding and the summary; false when standard output fails.
bool Report(const std::string& base, const CatalogCheck& check) {
  for (const CatalogFinding& finding : check.findings) std::printf("%s\n", FindingText(base, finding).c_str());
  std::printf("%s\n", Summary(base, check).c_str());
  return std::fflush(stdout) == 0;
}

// Notes do not count: a catalogue with notes but no problems still gives 0.
int Status(const CatalogCheck& check) { return check.Problems() == 0 ? CheckClean : CheckFound; }

// The repair, on the catalogue as a second check finds it while the
// catalogue is held: what another program saved since the check shown
// is not cut away, and when the second check differs it is shown too.
int Repair(const std::string& base, const CatalogCheck& shown, bool force) {
  // Lives until this function returns, so the second check, the mending and the last check all go
  // through the one repairer.
  CatalogRepairer repairer(base);
  if (!repairer.Held()) return Fail(repairer.error());
  const CatalogRead<CatalogCheck>& now = repairer.Check();
  if (!now.ok()) return Fail(now.error);
  if (!now.value.SameAs(shown)) {
    std::printf("the catalogue changed since that check; as it is now, held while it is mended:\n");
    if (!Report(base, now.value)) return Fail(ReportUnwritten);
  }
  if (!now.value.MendsSomething(force)) {
    // With force already given, the second test repeats the one just failed, so the hint about
    // --force appears only when --force would help.
    std::printf(now.value.MendsSomething(true) ? "nothing to mend without --force\n" : "nothing to mend\n");
    if (std::fflush(stdout) != 0) return Fail(ReportUnwritten);
    return Status(now.value);
  }
  const CatalogRepair repair = repairer.Repair(force, [](const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  });
  if (!repair.ok) return Fail(repair.error);
  // Checked afresh, because the status must tell what is left: a problem that stays gives 1 even
  // though the repair itself succeeded.
  const CatalogRead<CatalogCheck> after = repairer.Check();
  if (!after.ok()) return Fail(after.error);
  std::printf("after the repair:\n");
  if (!Report(base, after.value)) return Fail(ReportUnwritten);
  return Status(after.value);
}

}  // namespace

int RunCheckCommand(std::span<const std::string_view> arguments) {
  static constexpr CommandOption CheckOptions[] = {{"--repair"}, {"--force"}};
  CommandArguments words;
  // Exactly one name is taken, and --force alone is refused rather than ignored.
  if (!words.Parse(arguments, CheckOptions) || words.Positional().size() != 1 ||
      (words.Has("--force") && !words.Has("--repair")))
    return Fail(CheckArguments, true);
  const std::string_view name = words.Positional()[0];
  const bool repair = words.Has("--repair");
  const bool force = words.Has("--force");
  std::string message;
  const std::optional<std::string> base = ExistingCatalogueName(name, message);
  if (!base) return Fail(message);
  // The check writes nothing, so a change cut short is not put back here:
  // it is said, and the catalogue is checked as it is.
  const bool pending = JournalExists(*base);
  if (pending)
    std::printf(
        "%s: a change that never finished is to be put back from it; --repair, or the next change to the "
        "catalogue, does that first\n",
        JournalFileName(*base).c_str());
  // The lambda bounds the life of the progress line: it is destroyed before Report prints its
  // first finding.
  const CatalogRead<CatalogCheck> check = [&] {
    ProgressLine progress("checking", "records");
    return CheckCatalog(*base);
  }();
  if (!check.ok()) return Fail(check.error);
  if (!Report(*base, check.value)) return Fail(ReportUnwritten);
  if (repair) return Repair(*base, check.value, force);
  // An unfinished change counts as something found, even when the records as they stand show no
  // problem.
  return pending ? CheckFound : Status(check.value);
}

}  // namespace calvo
