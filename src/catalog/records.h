// Everything of the records at once: their layouts (record_layout.h), the
// file line (file_line.h) and the removal rules (removal_rules.h). A file
// that needs only one of them includes that one.
#pragma once

#include "catalog/file_line.h"
#include "catalog/record_layout.h"
#include "catalog/removal_rules.h"
