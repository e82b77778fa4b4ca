/*
 * Shows or changes the note of one catalogued disk, such as its box, shelf and label. The disk
 * must exist in the catalogue before its note is looked at. The kept note is loaded, the options
 * given replace its fields, and the whole note is appended to the catalogue's sums; without
 * options nothing is written. NoteText turns a note into one line, both for this command and for
 * the lines of --identify.
 */
#include <cstdio>
#include <optional>
#include <string>

#include "catalog/catalog_names.h"
#include "catalog/catalog_sums.h"
#include "catalog/catalogued_disks.h"
#include "catalog/range_warnings.h"
#include "catalog/records.h"
#include "collection/collection_commands.h"
#include "text/command_arguments.h"
#include "collection/disk_lines.h"
#include "text/cp437.h"

namespace calvo {

namespace {

int Fail(const std::string& message, bool usage = false) {
  std::fprintf(stderr, "calvodir: %s\n", message.c_str());
  if (usage) std::fprintf(stderr, "usage: calvodir %s\n", std::string(NoteSynopsis).c_str());
  return 2;
}

}  // namespace

// Empty fields are skipped, and the comma goes in only when something is already there: box 3, no
// shelf and position 12 give "box 3, position 12". Condition and text get no word before them. The
// fields are CP437 and the result is UTF-8.
std::string NoteText(const DiskNote& note) {
  std::string text;
  auto add = [&](const char* word, const std::string& value) {
    if (value.empty()) return;
    if (!text.empty()) text += ", ";
    text += word + Cp437ToUtf8(value);
  };
  add("box ", note.box);
  add("shelf ", note.shelf);
  add("position ", note.position);
  add("", note.condition);
  add("label: ", note.label);
  add("", note.text);
  return text;
}

int RunNoteCommand(std::span<const std::string_view> arguments) {
  // Checked first, since the code below indexes both arguments and takes the rest from the third
  // on.
  if (arguments.size() < 2) return Fail("--note takes a catalogue name and a disk number", true);
  std::string message;
  const std::optional<std::string> base = ExistingCatalogueName(arguments[0], message);
  if (!base) return Fail(message);
  const std::int64_t number = LeadingNumber(arguments[1]);
  // The digits test covers the whole argument, not only its leading number, and the range is
  // checked on 64 bits before the number is narrowed below.
  if (!AllDigits(TrimmedBlanks(arguments[1])) || number < 1 || number > HighestDiskNumber)
    return Fail("\"" + std::string(arguments[1]) + "\" is not a disk number");
  SettleForReading(*base);
  CataloguedDisks disks;
  const auto disk = static_cast<std::int32_t>(number);
  // The filter keeps this disk alone, so an empty result means the catalogue does not have it.
  if (ScanResult scan = disks.Read(*base, [&](std::int32_t n) { return n == disk; }); !scan.ok())
    return Fail(scan.error);
  if (disks.disks().empty()) return Fail("catalogue " + *base + " holds no disk " + DiskNumberText(disk));
  const CatalogRead<CatalogSums> sums = ReadCatalogSums(*base);
  if (!sums.ok()) return Fail(sums.error);
  DiskNote note;
  // Starting from the kept note preserves what is not named: with box 3 kept, --shelf 2 gives box
  // 3, shelf 2.
  if (const auto kept = sums.value.notes.find(disk); kept != sums.value.notes.end()) note = kept->second;
  note.diskNumber = disk;
  static constexpr CommandOption NoteOptions[] = {{"--box", true},       {"--shelf", true}, {"--position", true},
                                                  {"--condition", true}, {"--label", true}, {"--text", true}};
  CommandArguments words;
  // This relies on the wording of Parse's error: if that text changes, the message falls back to
  // Parse's own.
  if (!words.Parse(arguments.subspan(2), NoteOptions))
    return Fail(words.error().starts_with("unknown option")
                    ? "unknown argument \"" + std::string(words.rejected()) + "\""
                    : words.error(),
                true);
  if (!words.Positional().empty()) return Fail("unknown argument \"" + std::string(words.Positional()[0]) + "\"", true);
  // What counts is whether a value came back, not what it says: an empty one is stored too and
  // blanks its field.
  for (auto [name, field] : {std::pair<std::string_view, std::string*>{"--box", &note.box},
                             {"--shelf", &note.shelf},
                             {"--position", &note.position},
                             {"--condition", &note.condition},
                             {"--label", &note.label},
                             {"--text", &note.text}})
    if (const std::optional<std::string_view> value = words.Value(name)) *field = Utf8ToCp437(*value);
  // A bare catalogue name and number only show the note. Otherwise the full note is appended,
  // unchanged fields included.
  if (arguments.size() > 2) {
    if (CatalogWrite kept = AppendCatalogSums(*base, PackDiskNote(note)); !kept) return Fail(kept.error);
  }
  std::printf("%s  %s\n", DiskNumberText(disk).c_str(), note.Empty() ? "no notes" : NoteText(note).c_str());
  return std::fflush(stdout) == 0 ? 0 : 2;
}

}  // namespace calvo
