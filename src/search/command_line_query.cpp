/*
 * Cuts the command tail into words from left to right, with rest holding what is still unread, and
 * gives up at the first part that does not fit.
 */
#include "search/command_line_query.h"

#include "catalog/record_layout.h"

namespace calvo {

namespace {

std::string_view SkipBlanks(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

}  // namespace

std::optional<CommandLineQuery> ParseCommandTail(std::string_view tail) {
  std::string_view rest = TrimmedBlanks(tail);

  std::size_t blank = rest.find(' ');
  // A name with no blank after it has no kind or word behind it.
  if (blank == std::string_view::npos) return std::nullopt;
  std::string_view name = rest.substr(0, blank);
  name = name.substr(0, name.find('.'));  // CAT.DSK and CAT name one catalogue
  if (!ValidCatalogName(name)) return std::nullopt;

  rest = SkipBlanks(rest.substr(blank));
  blank = rest.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  std::string_view kind = rest.substr(0, blank);
  if (kind != "D" && kind != "F") return std::nullopt;

  rest = SkipBlanks(rest.substr(blank));
  blank = rest.find(' ');
  // The word may end the tail: blank is then npos and substr takes all that is left.
  std::string_view word = rest.substr(0, blank);
  // Blanks inside the option stay, so "* X" is not "*" and leaves out no disks.
  std::string_view option = blank == std::string_view::npos ? std::string_view{} : TrimmedBlanks(rest.substr(blank));
  if (word.empty()) return std::nullopt;

  CommandLineQuery query;
  query.databaseName = std::string(name);
  query.kind = kind == "D" ? CatalogFile::Disks : CatalogFile::Files;
  query.searchWord = std::string(word);
  query.option = std::string(option);
  return query;
}

}  // namespace calvo
