/*
 * Turns the arguments into one of three runs: an option from the table, a search, or the
 * interactive program. RunCommandLine looks at the first word. An option gets the words after it
 * as typed; anything else is joined into a command tail in upper case, and a blank tail starts the
 * interactive program. Options are called outside OnTerminal, which wraps only the interactive
 * program and the full-screen search and turns a requested end or a standard exception into an
 * exit status. The usage text is built from the same table that finds the options, so the two
 * agree on names.
 */
#include "shell/command_line.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "acquire/batch_add.h"
#include "catalog/range_warnings.h"
#include "acquire/disk_services.h"
#include "collection/collection_commands.h"
#include "export/export_command.h"
#include "find/find_command.h"
#include "pdf/pdf_command.h"
#include "text/cp437.h"
#include "platform/terminal.h"
#include "platform/terminal_probe.h"
#include "screen/screen.h"
#include "search/command_line_query.h"
#include "search/command_line_search.h"
#include "shell/check_command.h"
#include "shell/program.h"

namespace calvo {

#ifndef CALVODIR_VERSION
// Must be a string literal, quotes included, since VersionText joins it to the literals beside it.
// A build that defines none shows "calvodir unknown".
#define CALVODIR_VERSION "unknown"
#endif

namespace {

// Exit statuses of the program itself: an option or the interactive
// program did its work, or failed (an error it reports, a usage refused).
constexpr int ProgramDone = 0;
constexpr int ProgramFailed = 2;

// Standard output may be buffered, so a failed write can come to light only at the flush; that is
// why the status waits for it. Words after --help are ignored.
int ShowHelp(std::span<const std::string_view>) {
  std::fputs(UsageText().c_str(), stdout);
  return std::fflush(stdout) == 0 ? ProgramDone : ProgramFailed;
}

int ShowVersion(std::span<const std::string_view>) {
  std::fputs(VersionText().c_str(), stdout);
  return std::fflush(stdout) == 0 ? ProgramDone : ProgramFailed;
}

// The order here is the order in the usage, and names must differ, as the lookup stops at the
// first match. Each \n in a help text starts a new line there, which UsageText indents, so the
// texts carry no indent themselves.
constexpr CommandLineOption Options[] = {
    {"--help", "--help", "show this help and exit", ShowHelp},
    {"--version", "--version", "show the version and exit", ShowVersion},
    {"--add", AddSynopsis,
     "add each floppy image (raw, in a floppy container or\n"
     "gzip-compressed; a folder is searched recursively and every\n"
     "file in it tried, in name order) as the next disk of\n"
     "catalogue CAT with all its files; images already in CAT and\n"
     "files with no readable disk are skipped. --dry-run says what\n"
     "would be added and writes nothing. --archives adds the files\n"
     "inside the ZIP, LZH, ARJ, CAB, RAR and 7z archives on each\n"
     "disk too, as CALVODIR_ARCHIVES=1 does. Each disk and its\n"
     "files are hashed as they are read, into CAT.SUM; --no-hashes\n"
     "leaves that out. --identify matches each disk against the hash\n"
     "lists (--lists LIST names one, a file or a folder; else those\n"
     "of mame-data): a disk they hold takes its title as description\n"
     "(and name, when unlabelled) and its set. Exit status 0: all\n"
     "added; 1: some skipped; 2: error (a missing path: nothing\n"
     "written)",
     RunAddCommand},
    {"--pdf", PdfSynopsis,
     "render a printer stream (PRINTER.PRN, or - for standard\n"
     "input) as a PDF; OUT.pdf may be - for standard output.\n"
     "Paper: --paper, else PAPERSIZE, else /etc/papersize, else A4",
     RunPdfCommand},
    {"--export", "--export CATALOGUE [--format csv|json|sqlite OUT.db]",
     "write every disk and its files to standard output\n"
     "(UTF-8; CSV by default), or with --format sqlite OUT.db\n"
     "as an SQLite database: tables disks and files",
     RunExportCommand},
    {"--find", "--find CAT PATTERN [FILTER...] [--format text|csv|json]",
     "list the files of catalogue CAT whose name matches PATTERN,\n"
     "with DOS wildcards * and ? (case-blind; a pattern without a\n"
     "dot takes any extension: READ* finds README.TXT and READ.ME),\n"
     "each with its disk's number, name and description. FILTERs:\n"
     "--size MIN[-MAX] in bytes, K, M or G (100K-2M; MIN: at least);\n"
     "--date FROM[-TO], each YYYY[-MM[-DD]] (1993-1994-06);\n"
     "--attr LETTERS of ADVSHP, all required; --disk N[-M];\n"
     "--in-archives only members of archives, --no-archives none;\n"
     "--archive NAME only the members of archive NAME (wildcards).\n"
     "--crc HEX, --sha1 HEX the file's hashes; --note WORD the\n"
     "files of disks whose notes hold WORD.\n"
     "Exit status 0: found; 1: nothing found; 2: error",
     RunFindCommand},
    {"--duplicates", DuplicatesSynopsis,
     "list the files found on more than one disk, largest first;\n"
     "--content: the files with the same CRC-32 and SHA-1 whatever\n"
     "their names, and the disks that are the same image",
     RunDuplicatesCommand},
    {"--identify", IdentifySynopsis,
     "match each disk's hashes against hash lists: Logiqx DAT files\n"
     "or the emulators' software lists (a file or a folder of them;\n"
     "none: /usr/share/games/mame/hash, from the package mame-data)\n"
     "and say per disk its title, year, publisher, disk n of m and\n"
     "whether the list calls it a good or a bad dump. Exit status\n"
     "0: every disk identified; 1: some not; 2: error",
     RunIdentifyCommand},
    {"--verify", VerifySynopsis,
     "hash the images in the folders (default: the current one)\n"
     "again and say which disks are unchanged, changed or missing;\n"
     "--update fills the hashes of disks catalogued without them\n"
     "from the image of the same name that holds their files. Exit\n"
     "status 0: all there and unchanged; 1: not; 2: error",
     RunVerifyCommand},
    {"--note", NoteSynopsis,
     "keep a collector's notes on a disk: where it is (box, shelf,\n"
     "position), its condition, the label text as written, free\n"
     "text; the fields given change, the others stay. Shown by\n"
     "--export, --find and --identify; --find --note WORD finds by\n"
     "them",
     RunNoteCommand},
    {"--check", CheckSynopsis,
     "report what in the catalogue would mislead a reader: torn\n"
     "records, ranges past the end of NAME.FIL or overlapping,\n"
     "records with another disk's number or of disks the catalogue\n"
     "does not hold, disk records without their own number, fields\n"
     "that are not numbers; notes: records past every range, or an\n"
     "earlier save's. --repair holds the catalogue, checks again,\n"
     "copies both files to NAME.DSK.bak and NAME.FIL.bak (refused\n"
     "when one holds something else), then cuts away torn records\n"
     "and what one save leaves past every range, and marks removed\n"
     "the records of disks the catalogue does not hold; those of a\n"
     "NAME.DSK cut short or lost only with --force.\n"
     "Exit status 0: nothing found (or all mended); 1: something\n"
     "found; 2: error",
     RunCheckCommand},
};

// The terminal platform around one run on the terminal; the exit status,
// failureStatus when an error ends it.
template <typename Run>
int OnTerminal(int failureStatus, Run&& run) {
  DisableBreak(0);  // Ctrl-C and Ctrl-Break never interrupt the program
  std::unique_ptr<TerminalPlatform> terminal = StartTerminalPlatform();
  // Only borrowed: terminal owns the platform and destroys it when this function returns, so run
  // must finish all its screen work before then.
  ThePlatform = terminal.get();
  try {
    int status = run();
    EndTerminalPlatform(Screen);
    return status;
  } catch (const ProgramEndRequested& end) {
    // An end asked for from inside run carries its own exit code and prints no message;
    // failureStatus plays no part.
    RestoreTerminalPlatform();
    return end.ExitCode();
  } catch (const std::exception& failure) {
    // The terminal is restored before the message is written, so that the message lands on the
    // user's ordinary screen and not on the program's.
    RestoreTerminalPlatform();
    std::fprintf(stderr, "calvodir: %s\n", failure.what());
    return failureStatus;
  }
}

// The whole usage goes to standard error, so a script reading standard output gets nothing from a
// mistyped option.
int Misused(std::string_view argument) {
  std::fprintf(stderr, "calvodir: unknown option '%.*s'\n\n%s", static_cast<int>(argument.size()), argument.data(),
               UsageText().c_str());
  return ProgramFailed;
}

}  // namespace

// The span views a constant table of static lifetime, so it and pointers to its entries stay valid
// throughout the run.
std::span<const CommandLineOption> CommandLineOptions() { return Options; }

// The match is exact: "--HELP" or "--check=CAT" finds nothing and gives nullptr, which
// RunCommandLine answers with Misused.
const CommandLineOption* FindCommandLineOption(std::string_view name) {
  for (const CommandLineOption& option : Options)
    if (option.name == name) return &option;
  return nullptr;
}

// Goes over the table twice, first for the synopsis lines at the top, then for the help of each
// option, with the fixed text on searching between them and the environment variables last.
std::string UsageText() {
  std::string text =
      "Usage: calvodir                     the catalogue of floppy disks, full screen\n"
      "       calvodir NAME D|F WORD [*]   search catalogue NAME for WORD and end\n";
  for (const CommandLineOption& option : Options) text += "       calvodir " + std::string(option.synopsis) + "\n";
  text +=
      "\n"
      "A catalogue is two files in the current folder: NAME.DSK, its disks, and\n"
      "NAME.FIL, the files found on them. NAME is a plain name of up to 8\n"
      "characters (no path); NAME.DSK names the same catalogue.\n"
      "\n"
      "Search: D looks for WORD in each disk's number, name, description and type,\n"
      "F in each file line (name, size, date, time, attributes). Letters are taken\n"
      "in upper case, so 'calvodir cat f readme' searches CAT.FIL for README.\n"
      "One word is searched for; with a last word of *, disks whose text holds a *\n"
      "are left out, and other words after WORD are ignored (with a note). A missing\n"
      "file is created empty. In a terminal of at least 80x25 the matches are shown\n"
      "a page at a time (Escape or Ctrl-C ends, any other key goes on); otherwise\n"
      "they are printed as plain lines in UTF-8. Exit status: 0 something\n"
      "matched, 1 nothing matched, 2 an error (141: the reader closed the pipe).\n"
      "\n"
      "Options (only as the first argument; -- before NAME ends the options):\n";
  for (const CommandLineOption& option : Options) {
    std::string name = "  " + std::string(option.name);
    std::string_view help = option.help;
    // Cuts help at each \n. The test on first makes an option with an empty help still print its
    // name once.
    for (bool first = true; !help.empty() || first; first = false) {
      std::size_t end = help.find('\n');
      std::string_view line = help.substr(0, end);
      // Without a further \n the rest becomes empty, which ends the loop; a \n at the very end
      // therefore adds no blank line.
      help = end == std::string_view::npos ? std::string_view{} : help.substr(end + 1);
      std::string lead = first ? name : "";
      // Help starts at column 16, counted from 0, with at least two blanks after the name. "
      // --help" is 8 long and is padded to 16; "  --duplicates" is 14 and just fits with its two
      // blanks. A longer name would push only its own first line to the right. Later lines have an
      // empty lead, hence 16 blanks.
      lead.resize(std::max<std::size_t>(lead.size() + 2, 16), ' ');
      text += lead + std::string(line) + "\n";
    }
  }
  text +=
      "\n"
      "Environment:\n"
      "  CALVODIR_DRIVE_A, CALVODIR_DRIVE_B\n"
      "                the disk in drive A: or B:: a floppy image file (raw, in a\n"
      "                floppy container or gzip-compressed), a block device or a\n"
      "                folder; unset means no disk in the drive\n"
      "  CALVODIR_PRINTER\n"
      "                where printing goes: unset, PRINTER.PRN in the current\n"
      "                folder; a file or device path; or |command\n"
      "  CALVODIR_NO_MOUSE=1\n"
      "                do not use the terminal's mouse\n"
      "  CALVODIR_COLORS=terminal\n"
      "                keep the terminal's own sixteen colours (its theme) where\n"
      "                it could show the PC's (256 colours, or COLORTERM=truecolor)\n"
      "  CALVODIR_ARCHIVES=1\n"
      "                reading a disk also lists the files inside its ZIP, LZH,\n"
      "                ARJ, CAB, RAR and 7z archives (found by their content),\n"
      "                each after its archive, with + in column 59 of its line\n";
  return text;
}

std::string VersionText() { return "calvodir " CALVODIR_VERSION "\n"; }

// What the user is told on stderr beside the search: words after the search
// word other than a lone * change nothing, so that "cat f read me" does not
// pass for a search of both; and disks whose files are missing from the
// file list.
void NoteOnStderr(const std::optional<CommandLineQuery>& query) {
  if (!query) return;  // the search itself shows the error
  if (!query->option.empty() && !query->LeavesOutStars()) {
    // The words were converted to CP437 for the search, so they are converted back for a UTF-8
    // terminal.
    std::string ignored = Cp437ToUtf8(query->option);
    std::fprintf(stderr, "calvodir: only one word is searched (and an optional *); \"%s\" ignored\n", ignored.c_str());
  }
  SettleForReading(query->databaseName);
  WarnOfRangesPastFileEnd(query->databaseName);
}

// Expects tail already in CP437. The query parsed here serves only the notes; both kinds of search
// get the tail itself.
int RunCommandLineSearch(const std::string& tail) {
  const std::optional<CommandLineQuery> query = ParseCommandTail(tail);
  if (!TerminalShowsWholeScreen()) {
    // Plain output leaves the screen alone, so the notes can come before the matches.
    NoteOnStderr(query);
    return PlainCommandLineSearch(tail, STDOUT_FILENO, stderr);
  }
  int status = OnTerminal(SearchFailed, [&] { return CommandLineSearch(tail); });
  // Told only after OnTerminal has given the terminal back, as text on standard error would
  // otherwise fall into the full-screen display. The notes follow a failed search too, and do not
  // change its status.
  NoteOnStderr(query);
  return status;
}

// Only the first argument can be an option: in "calvodir cat f -x" the "-x" is part of the tail. A
// lone "-" counts as an unknown option.
int RunCommandLine(int argc, char** argv) {
  int first = 1;  // argv[first] is the first word of the command tail
  if (argc > 1 && argv[1][0] == '-') {
    std::string_view name = argv[1];
    if (name == "--") {
      // Lets a search start with a name beginning with "-". For "calvodir -- cat f x", argc is 5,
      // so CommandTail gets a count of 4 starting at "--", skips that and joins "cat f x".
      first = 2;
    } else {
      const CommandLineOption* option = FindCommandLineOption(name);
      if (option == nullptr) return Misused(name);
      // The views point into argv, which outlives the call. "calvodir --check CAT --repair" passes
      // "CAT" and "--repair".
      std::vector<std::string_view> arguments(argv + 2, argv + argc);
      return option->run(arguments);
    }
  }
  // CommandTail skips its argv[0], the program's name: here whatever
  // comes before the first word.
  std::string tail = CommandTail(argc - first + 1, argv + first - 1);
  // True without arguments, after a lone "--", and for arguments of blanks only. The upper-casing
  // has changed only the bytes a to z, so UTF-8 letters are still whole for the conversion below.
  if (CommandTailIsBlank(tail)) {
    // RunInteractive returns no status: coming back at all counts as done, and a failure reaches
    // OnTerminal as an exception.
    return OnTerminal(ProgramFailed, [] {
      RunInteractive();
      return ProgramDone;
    });
  }
  // Words typed in a UTF-8 terminal, as the catalogue's CP437 holds them.
  return RunCommandLineSearch(Utf8ToCp437(tail));
}

}  // namespace calvo
