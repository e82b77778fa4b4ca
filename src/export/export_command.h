// The two commands that give the catalogue to other programs:
//   calvodir --export CAT [--format csv|json]   (CSV unless told)
//   calvodir --export CAT --format sqlite OUT.db
//   calvodir --duplicates CAT [--content]
// CAT is a catalogue of the current directory, named as in the Open
// dialog (letters are taken upper case; a ".DSK" or ".FIL" after the name
// is allowed). Neither command changes the catalogue; only --format
// sqlite writes a file, OUT.db.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace calvo {

// The command as the usage shows it, after "calvodir ".
constexpr std::string_view DuplicatesSynopsis = "--duplicates CATALOGUE [--content]";

// Each takes the arguments after its option, writes to standard output (or
// the database) and
// returns the exit status: 0 done, 2 with a message on standard error.
int RunExportCommand(std::span<const std::string_view> arguments);
int RunDuplicatesCommand(std::span<const std::string_view> arguments);

}  // namespace calvo
