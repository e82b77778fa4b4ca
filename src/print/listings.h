// The catalogue listings as printer bytes: each reads the catalogue of
// that base name and prints to the stream, telling `progress` how far it
// is. Any failure (printer or catalogue file) is thrown as it comes, so the
// caller's trap sees it and the rest of the listing is not sent; the job's
// Finish() is the caller's. FileLineCount is overwritten.
#pragma once

#include <string_view>

#include "platform/printer_stream.h"
#include "print/listing_progress.h"

namespace calvo {

// One disk block per catalogued disk, in disk-number order.
void PrintListingByDiskNumber(std::string_view databaseName, PrinterStream& printer, ListingProgress& progress);
// The same, each disk followed by its file lines sorted by name.
void PrintListingByDiskNumberWithFiles(std::string_view databaseName, PrinterStream& printer,
                                       ListingProgress& progress);
// Every file line of the catalogue, sorted.
void PrintListingByFileName(std::string_view databaseName, PrinterStream& printer, ListingProgress& progress);
// The disk blocks in the order of disk name, set fields and disk number.
void PrintListingByDiskName(std::string_view databaseName, PrinterStream& printer, ListingProgress& progress);

}  // namespace calvo
