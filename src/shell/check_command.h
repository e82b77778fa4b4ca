// calvodir --check CAT [--repair]: what in a catalogue would mislead a
// reader, one line each and a summary on standard output; with --repair,
// after copies of both files, what is unambiguous is mended and said.
#pragma once

#include <span>
#include <string_view>

namespace calvo {

// The command as the usage shows it, after "calvodir ".
constexpr std::string_view CheckSynopsis = "--check CATALOGUE [--repair]";

// The arguments after --check. Exit status 0: nothing found (notes
// aside), or all of it mended; 1: something found that stays; 2: an error
// (no catalogue, a file that cannot be read, a backup already there).
int RunCheckCommand(std::span<const std::string_view> arguments);

}  // namespace calvo
