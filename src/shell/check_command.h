// calvodir --check CAT [--repair [--force]]: what in a catalogue would
// mislead a reader, one line each and a summary on standard output; with
// --repair, holding the catalogue against other programs from a second
// check to its last write, and after copies of both files, what is
// unambiguous is mended and said; --force also removes the file records
// of disks past the end of a .DSK that looks cut short or lost.
#pragma once

#include <span>
#include <string_view>

namespace calvo {

// The command as the usage shows it, after "calvodir ".
constexpr std::string_view CheckSynopsis = "--check CATALOGUE [--repair [--force]]";

// The arguments after --check. Exit status 0: nothing found (notes
// aside), or all of it mended; 1: something found that stays; 2: an error
// (no catalogue, a file that cannot be read, a backup already there that
// does not hold the catalogue as it is, the catalogue in use too long).
int RunCheckCommand(std::span<const std::string_view> arguments);

}  // namespace calvo
