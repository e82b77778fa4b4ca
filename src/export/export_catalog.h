// calvodir --export: the whole catalogue for other programs, as CSV rows or
// JSON lines (see csv_rows.h and json_lines.h for the two forms).
#pragma once

#include <string>
#include <string_view>

#include "text/text_output.h"

namespace calvo {

enum class ExportFormat { Csv, Json };

// Writes every catalogued disk with its file lines to out; an empty result,
// or the reason it stopped (what was written until then stays written).
std::string ExportCatalog(std::string_view base, ExportFormat format, TextOutput& out);

}  // namespace calvo
