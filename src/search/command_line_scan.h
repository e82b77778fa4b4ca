// The one pass of a search from the shell over the file it names, shared by
// the screen and the plain output: every record in order, the listed ones
// handed on as their bytes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "search/command_line_query.h"

class RecordScanner;

class CommandLineScan {
 public:
  // Makes the file empty when it is missing, then opens it for reading.
  explicit CommandLineScan(const CommandLineQuery& query);
  ~CommandLineScan();
  CommandLineScan(const CommandLineScan&) = delete;
  CommandLineScan& operator=(const CommandLineScan&) = delete;

  // False when the file could not be made or opened; error() says why.
  bool IsOpen() const;
  const std::string& error() const;

  // Calls listed(recordBytes) for every record the search lists, in record
  // order, until it returns false. False when a read failed (error() says
  // why); what was listed before stays listed.
  bool ForEachListed(const std::function<bool(std::string_view)>& listed);

 private:
  const CommandLineQuery& query_;
  std::string error_;
  std::unique_ptr<RecordScanner> scanner_;
};
