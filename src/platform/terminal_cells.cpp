/*
 * Turns the screen model into what the terminal has to be sent, keeping no state between calls.
 * ComposeFrame copies the model and recolours the cell under the pointer, and ChangedRuns compares
 * such a frame with the one last sent. StyleForAttr maps an attribute to a pair number and flags;
 * PairsToDefine asks it for those numbers, so the pairs defined and the pairs used cannot drift
 * apart.
 */
#include "platform/terminal_cells.h"

namespace calvo {

namespace {
// Unchanged cells between two changes that are resent rather than skipped.
constexpr int MergeGap = 4;
}  // namespace

int PcToCursesColor(int pcColor) {
  int low = pcColor & 1, high = (pcColor >> 2) & 1;
  return (pcColor & 0x0A) | (low << 2) | high;
}

PairScheme ChoosePairScheme(bool hasColors, int colors, int colorPairs) {
  if (!hasColors || colors < 8) return PairScheme::Mono;
  // The highest pair number used is 128 and numbering starts at 0, so the terminal must offer 129.
  if (colors >= 16 && colorPairs >= 129) return PairScheme::Sixteen;
  if (colorPairs >= 64) return PairScheme::EightBold;
  return PairScheme::Mono;
}

std::vector<PairColors> PairsToDefine(PairScheme scheme) {
  std::vector<PairColors> pairs;
  int foregrounds = scheme == PairScheme::Sixteen ? 16 : scheme == PairScheme::EightBold ? 8 : 0;
  for (int fg = 0; fg < foregrounds; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      short pair = StyleForAttr(static_cast<unsigned char>(bg << 4 | fg), scheme, false).pair;
      // Only black on black under EightBold comes out as 0, which init_pair cannot set up; Sixteen
      // starts at 1.
      if (pair == 0) continue;
      pairs.push_back(PairColors{pair, static_cast<short>(PcToCursesColor(fg)),
                                 static_cast<short>(PcToCursesColor(bg))});
    }
  }
  return pairs;
}

CellStyle StyleForAttr(unsigned char attr, PairScheme scheme, bool blinkAvailable) {
  int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  CellStyle style;
  style.blink = blinkAvailable && (attr & 0x80) != 0;
  switch (scheme) {
    case PairScheme::Sixteen:
      // Attribute 0x1E is foreground 14 on background 1: pair 1 + 14 * 8 + 1 = 114. Under
      // EightBold it is pair 6 * 8 + 1 = 49 with bold.
      style.pair = static_cast<short>(1 + fg * 8 + bg);
      break;
    case PairScheme::EightBold:
      style.pair = static_cast<short>((fg & 7) * 8 + bg);
      style.bold = (fg & 8) != 0;
      break;
    case PairScheme::Mono:
      style.bold = (fg & 8) != 0;
      style.reverse = bg == 7;
      break;
  }
  return style;
}

unsigned char PointerAttr(unsigned char attr) {
  // The intensity bit is masked off, as it would land in the blink bit after the swap: 0x1E
  // becomes 0x61.
  int fg = attr & 0x07, bg = (attr >> 4) & 0x07;
  if (fg == bg) return bg == 7 ? 0x07 : 0x70;  // swapping would hide it
  return static_cast<unsigned char>((fg << 4) | bg);
}

bool SameCell(const Cell& a, const Cell& b) { return a.ch == b.ch && a.attr == b.attr; }

Frame ComposeFrame(const ScreenCells& screen, bool pointerShown, int pointerRow,
                   int pointerColumn) {
  Frame frame;
  for (int r = 0; r < ScreenRows; ++r)
    for (int c = 0; c < ScreenColumns; ++c) frame.cells[r][c] = screen.cells[r][c];
  if (pointerShown && pointerRow >= 1 && pointerRow <= ScreenRows && pointerColumn >= 1 &&
      pointerColumn <= ScreenColumns) {
    Cell& cell = frame.cells[pointerRow - 1][pointerColumn - 1];
    cell.attr = PointerAttr(cell.attr);
  }
  return frame;
}

std::vector<CellRun> ChangedRuns(const Frame& sent, const Frame& next) {
  std::vector<CellRun> runs;
  for (int r = 0; r < ScreenRows; ++r) {
    int start = -1, lastChanged = -1;
    for (int c = 0; c < ScreenColumns; ++c) {
      if (SameCell(sent.cells[r][c], next.cells[r][c])) continue;
      // Changes at columns 2 and 7 leave a gap of 4 and go out as one run of 6 cells; at 2 and 8
      // the gap is 5, so the first run is closed.
      if (start >= 0 && c - lastChanged - 1 > MergeGap) {
        runs.push_back(CellRun{r, start, lastChanged - start + 1});
        start = -1;
      }
      if (start < 0) start = c;
      lastChanged = c;
    }
    if (start >= 0) runs.push_back(CellRun{r, start, lastChanged - start + 1});
  }
  return runs;
}

std::vector<CellRun> AllRuns() {
  std::vector<CellRun> runs;
  for (int r = 0; r < ScreenRows; ++r) runs.push_back(CellRun{r, 0, ScreenColumns});
  return runs;
}

}  // namespace calvo
