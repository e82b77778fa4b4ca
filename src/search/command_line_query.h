// What a one-shot search from the shell asks for, read from the command
// tail: the catalogue, disk or file records, the word, and the option.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "catalog/catalog_names.h"

namespace calvo {

struct CommandLineQuery {
  std::string databaseName;  // a plain base name, extension dropped
  CatalogFile kind = CatalogFile::Disks;
  std::string searchWord;  // one word, no blanks, never empty
  std::string option;      // trimmed; "*" leaves out disks containing "*"
  bool LeavesOutStars() const { return option == "*"; }
};

// The tail as the program reads it (already upper-cased). Words are split
// at blanks, runs of blanks counting as one: name, D or F, word, and an
// optional rest. Nothing when the tail is malformed, and nothing when the
// name is not a plain base name of the current folder (a path, "..", a
// drive, a wildcard), so no file anywhere is opened or made for it.
std::optional<CommandLineQuery> ParseCommandTail(std::string_view tail);

}  // namespace calvo
