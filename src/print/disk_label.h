// The stick-on label of one disk: five texts of 30 characters (number and
// set, name in up to two lines, description in up to two lines), printed
// as six printer lines in double-strike.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "print/printer_lines.h"

namespace calvo {

constexpr int LabelWidth = 30;
using DiskLabel = std::array<std::string, 5>;

// The label of a whole disk record.
DiskLabel BuildDiskLabel(std::string_view record);

// ESC "G", the five lines each after two blanks, and a sixth line of two
// blanks and ESC "H".
void PrintDiskLabel(PrinterLines& out, const DiskLabel& label);
// The alignment label: the 30 column digits five times, under the same
// modes as a run of labels.
void PrintTestLabel(PrinterLines& out);

// Double-strike and emphasized on before a run of labels, and off after it
// (the "off" pair ends the line).
void StartLabelModes(PrinterLines& out);
void EndLabelModes(PrinterLines& out);

// The value of a range field: its leading number, fractions rounded to the
// nearest whole number (a half to the even one), 0 when there is none.
long long RangeValue(std::string_view text);

}  // namespace calvo
