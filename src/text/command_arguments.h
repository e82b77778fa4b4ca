// The words a shell command is given after its own name, read by one set of
// rules for every command: an option is "--name", or "--name VALUE" /
// "--name=VALUE" where it takes a value; options may stand anywhere among
// the other (positional) words, each at most once (unless it repeats, as a
// list of values does); a lone "--" ends the
// options, so a positional word may start with "--" after it. What the
// words mean, and how many positional ones a command takes, stays with the
// command.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace calvo {

struct CommandOption {
  std::string_view name;  // with its dashes: "--format"
  bool takesValue = false;
  bool repeats = false;  // may be given again, each time with its value
};

class CommandArguments {
 public:
  // False, with error() saying why, for an option the command does not
  // take, one given twice, or one whose value is missing.
  bool Parse(std::span<const std::string_view> words, std::span<const CommandOption> options);

  bool Has(std::string_view name) const;
  // The value of an option that takes one, when it was given (the first,
  // for one that repeats); every value of it, in order.
  std::optional<std::string_view> Value(std::string_view name) const;
  std::vector<std::string_view> Values(std::string_view name) const;
  const std::vector<std::string_view>& Positional() const { return positional_; }
  const std::string& error() const { return error_; }
  // The word that made Parse fail, as given.
  std::string_view rejected() const { return rejected_; }

 private:
  struct Given {
    std::string_view name;
    std::string_view value;
  };
  std::vector<Given> given_;
  std::vector<std::string_view> positional_;
  std::string error_;
  std::string_view rejected_;
};

}  // namespace calvo
