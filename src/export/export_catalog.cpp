/*
 * Chooses the CSV or JSON writer and lets one catalogue walk drive it.
 */
#include "export/export_catalog.h"

#include <memory>

#include "export/catalog_walk.h"
#include "export/csv_rows.h"
#include "export/json_lines.h"

namespace calvo {

std::string ExportCatalog(std::string_view base, ExportFormat format, TextOutput& out) {
  std::unique_ptr<CatalogVisitor> writer;
  if (format == ExportFormat::Csv) {
    writer = std::make_unique<CsvRows>(out);
  } else {
    writer = std::make_unique<JsonLines>(out);
  }
  WalkResult walk = WalkCatalog(base, *writer);
  // Finish is called even after a failed walk, and when both fail the walk's error is the one
  // reported.
  bool written = out.Finish();
  if (!walk.ok) return walk.error;
  if (!written) return "cannot write the output: " + out.error();
  return {};
}

}  // namespace calvo
