// Names of catalogue files, and which names a catalogue may have.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace calvo {

enum class CatalogFile { Disks, Files };

// "<NAME>.DSK" or "<NAME>.FIL": always in the current directory.
std::string CatalogFileName(std::string_view base, CatalogFile file);
int RecordLengthOf(CatalogFile file);

// A plain DOS base name: 1 to 8 printable characters, none of them a blank,
// a dot, a path separator, a drive colon, a wildcard, or one of the other
// signs DOS refuses in a name. So a typed name never reaches a file outside
// the current directory. The caret the Up arrow leaves is an ordinary name
// character.
bool ValidCatalogName(std::string_view base);

// The base name that a catalogue named on the command line has: letters in
// upper case, as the Open dialog types them, and a ".DSK" or ".FIL" ending
// dropped, so that GAMES, games and GAMES.DSK name one catalogue. Nothing
// when that name does not pass ValidCatalogName.
std::optional<std::string> ValidCatalogueBaseName(std::string_view given);

// The catalogue exists when "<NAME>.DSK", spelt exactly so (case counts),
// is an ordinary file of the current directory (not a directory, not a
// symbolic link).
bool DatabaseExists(std::string_view base);

// Something of that name is there: a file, a directory or a symbolic link
// (wherever it points). A catalogue file or backup is missing only when not.
bool DirectoryEntryExists(const std::string& name);

// A catalogue named on the command line, as the Open dialog would have it:
// letters upper-cased, a ".DSK" or ".FIL" after the name allowed. The base
// name of an existing catalogue, or nothing with message saying why not.
std::optional<std::string> ExistingCatalogueName(std::string_view given, std::string& message);

}  // namespace calvo
