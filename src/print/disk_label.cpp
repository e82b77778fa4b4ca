#include "print/disk_label.h"

#include <cmath>
#include <string>

#include "catalog/record_layout.h"

namespace calvo {

namespace {

constexpr char Esc = 27;

// Writes text into line from position (1-based), cut at the label's edge.
void Place(std::string& line, int position, std::string_view text) {
  auto at = static_cast<std::size_t>(position - 1);
  if (at >= line.size()) return;
  std::string_view fits = text.substr(0, line.size() - at);
  line.replace(at, fits.size(), fits);
}

int CenteredPosition(std::size_t length) {
  int position = static_cast<int>(std::nearbyint((LabelWidth - static_cast<double>(length)) / 2.0));
  return position < 1 ? 1 : position;
}

void PlaceCentered(std::string& line, std::string_view text) { Place(line, CenteredPosition(text.size()), text); }

// A text of up to 30 characters on the first line; a longer one split at
// its last blank within the first 30 positions, the blank ending the first
// part and starting the second. The second part is cut to the label's
// width. Without such a blank both lines stay blank.
void PlaceTwoLines(std::string& first, std::string& second, std::string_view text) {
  if (text.size() <= static_cast<std::size_t>(LabelWidth)) {
    PlaceCentered(first, text);
    return;
  }
  std::size_t blank = text.substr(0, LabelWidth).find_last_of(' ');
  if (blank == std::string_view::npos) return;
  PlaceCentered(first, text.substr(0, blank + 1));
  PlaceCentered(second, text.substr(blank, LabelWidth));
}

}  // namespace

DiskLabel BuildDiskLabel(std::string_view record) {
  DiskLabel label;
  for (std::string& line : label) line.assign(LabelWidth, ' ');
  Place(label[0], 1, "DISK #" + NumberText(LeadingNumber(RecordField(record, DiskRecordOffset::DiskNo))));
  std::string_view setPart = RecordField(record, DiskRecordOffset::SetPart);
  if (LeadingNumber(setPart) > 0) {
    std::string set = "DISK #" + std::string(TrimmedBlanks(setPart)) + " of " +
                      std::string(TrimmedBlanks(RecordField(record, DiskRecordOffset::SetTotal)));
    // Ends at position 29.
    Place(label[0], LabelWidth - static_cast<int>(set.size()), set);
  }
  PlaceTwoLines(label[1], label[2], TrimmedBlanks(RecordField(record, DiskRecordOffset::DiskName)));
  PlaceTwoLines(label[3], label[4], TrimmedBlanks(RecordField(record, DiskRecordOffset::Description)));
  return label;
}

void PrintDiskLabel(PrinterLines& out, const DiskLabel& label) {
  out.Control(std::string{Esc, 'G'});
  for (const std::string& line : label) out.Line("  " + line);
  out.Text("  ");
  out.Control(std::string{Esc, 'H'});
  out.EndLine();
}

void PrintTestLabel(PrinterLines& out) {
  StartLabelModes(out);
  for (int i = 0; i < 5; ++i) out.Line("  123456789012345678901234567890");
  EndLabelModes(out);
}

void StartLabelModes(PrinterLines& out) { out.Control(std::string{Esc, 'G', Esc, 'E'}); }

void EndLabelModes(PrinterLines& out) {
  out.Control(std::string{Esc, 'H', Esc, 'F'});
  out.EndLine();
}

long long RangeValue(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return 0;
  bool negative = false;
  if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
  double value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  if (i < text.size() && text[i] == '.') {
    double scale = 0.1;
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10) value += (text[i] - '0') * scale;
  }
  auto rounded = static_cast<long long>(std::nearbyint(value));
  return negative ? -rounded : rounded;
}

}  // namespace calvo
