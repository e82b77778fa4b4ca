/*
 * Sorts a command's words into options and positional words in one pass, checking each option
 * against the table the caller hands in. Parse fills the lists that Has, Value and Values search,
 * and calls Has itself to find repeats. All that is kept, apart from the error text, is views into
 * the caller's words, so those strings must outlive any use of the results.
 */
#include "text/command_arguments.h"

#include <algorithm>

namespace calvo {

bool CommandArguments::Parse(std::span<const std::string_view> words, std::span<const CommandOption> options) {
  given_.clear();
  positional_.clear();
  error_.clear();
  rejected_ = {};
  bool optionsEnded = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view word = words[i];
    if (optionsEnded || !word.starts_with("--")) {
      positional_.push_back(word);
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    const std::size_t equals = word.find('=');
    const std::string_view name = word.substr(0, equals);
    const auto option =
        std::find_if(options.begin(), options.end(), [&](const CommandOption& o) { return o.name == name; });
    // Set before the checks so that each failing return leaves it in place; cleared once the
    // option is accepted.
    rejected_ = word;
    if (option == options.end()) {
      error_ = "unknown option " + std::string(name);
      return false;
    }
    if (!option->repeats && Has(name)) {
      error_ = std::string(name) + " is given twice";
      return false;
    }
    std::string_view value;
    if (option->takesValue) {
      if (equals != std::string_view::npos) {
        // Only the first equals sign divides: "--format=a=b" gives the value "a=b", and
        // "--format=" an empty one.
        value = word.substr(equals + 1);
      } else if (i + 1 < words.size()) {
        // The next word is taken whatever it looks like, even "--", and the increment keeps it
        // from being read again.
        value = words[++i];
      } else {
        error_ = std::string(name) + " needs a value";
        return false;
      }
    } else if (equals != std::string_view::npos) {
      error_ = std::string(name) + " takes no value";
      return false;
    }
    given_.push_back(Given{name, value});
    rejected_ = {};
  }
  return true;
}

bool CommandArguments::Has(std::string_view name) const {
  return std::any_of(given_.begin(), given_.end(), [&](const Given& g) { return g.name == name; });
}

std::optional<std::string_view> CommandArguments::Value(std::string_view name) const {
  for (const Given& g : given_)
    if (g.name == name) return g.value;
  return std::nullopt;
}

std::vector<std::string_view> CommandArguments::Values(std::string_view name) const {
  std::vector<std::string_view> values;
  for (const Given& g : given_)
    if (g.name == name) values.push_back(g.value);
  return values;
}

}  // namespace calvo
