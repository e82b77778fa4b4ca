/*
 * Holds the calculations behind the terminal's drawing, with no curses calls and no state kept
 * between calls. At start-up the terminal's abilities select a pair scheme and a palette, from
 * which PairsToDefine lists the colour pairs to set up. For each picture ComposeFrame copies the
 * model and adds the pointer, then ChangedRuns or AllRuns says which cells to send. StyleForAttr
 * numbers the pairs both at set-up and at drawing, so the two agree.
 */
#include "platform/terminal_cells.h"

namespace calvo {

namespace {
// Unchanged cells between two changes that are resent rather than skipped.
constexpr int MergeGap = 4;
}  // namespace

// The PC has blue in bit 0 and red in bit 2, curses the other way round, so the two bits change
// places: 1 becomes 4, 6 becomes 3. Green and the bright bit stay.
int PcToCursesColor(int pcColor) {
  int low = pcColor & 1, high = (pcColor >> 2) & 1;
  return (pcColor & 0x0A) | (low << 2) | high;
}

PairScheme ChoosePairScheme(bool hasColors, int colors, int colorPairs) {
  if (!hasColors || colors < 8) return PairScheme::Mono;
  // 16 foregrounds times 8 backgrounds take pairs 1 to 128, and pair 0 makes 129. With fewer pairs
  // a 16-colour terminal can still get EightBold, whose 64 include pair 0.
  if (colors >= 16 && colorPairs >= 129) return PairScheme::Sixteen;
  if (colorPairs >= 64) return PairScheme::EightBold;
  return PairScheme::Mono;
}

PcPalette ChoosePcPalette(PairScheme scheme, int colors, bool canChangeColor, std::string_view colorterm,
                          std::string_view colorsSetting) {
  if (colorsSetting == "terminal" || scheme != PairScheme::Sixteen) return PcPalette::TerminalOwn;
  bool truecolor = colorterm == "truecolor" || colorterm == "24bit";
  // The palette must reach PcPaletteBase + 15 for the PC's colours to fit. Redefining comes first;
  // below 256 colours this branch needs truecolor, so Nearest256 is returned only with 256 or
  // more.
  if (colors >= 256 || (truecolor && colors > PcPaletteBase + 15)) {
    if (canChangeColor) return PcPalette::Redefined;
    return truecolor ? PcPalette::Announced : PcPalette::Nearest256;
  }
  return PcPalette::TerminalOwn;
}

Rgb PcRgb(int pcColor) {
  pcColor &= 0x0F;
  int bright = (pcColor & 8) != 0 ? 0x55 : 0;
  // Colour 14 gives 255, 255, 85; colour 8, with no colour bit set, gives 85 three times.
  auto level = [&](int bit) { return ((pcColor & bit) != 0 ? 0xAA : 0) + bright; };
  Rgb rgb{level(4), level(2), level(1)};
  if (pcColor == 6) rgb.green = 0x55;  // brown, not dark yellow
  return rgb;
}

int Nearest256(int pcColor) {
  constexpr int CubeLevels[6] = {0, 95, 135, 175, 215, 255};
  Rgb want = PcRgb(pcColor);
  auto distance = [&](const Rgb& c) {
    int r = c.red - want.red, g = c.green - want.green, b = c.blue - want.blue;
    return r * r + g * g + b * b;
  };
  int best = 16, bestDistance = distance(Rgb{0, 0, 0});
  // Starts at 16 because terminals let users change the first sixteen colours. Colour 7 (170, 170,
  // 170) is 75 from cube entry 145 but 12 from grey 248, so 248 wins; brown gets 130. On a tie the
  // lower number stays.
  for (int n = 16; n < 256; ++n) {
    Rgb c;
    if (n < 232) {
      int i = n - 16;
      c = Rgb{CubeLevels[i / 36], CubeLevels[i / 6 % 6], CubeLevels[i % 6]};
    } else {
      int v = 8 + 10 * (n - 232);
      c = Rgb{v, v, v};
    }
    if (distance(c) < bestDistance) {
      best = n;
      bestDistance = distance(c);
    }
  }
  return best;
}

int PaletteColor(int pcColor, PcPalette palette) {
  switch (palette) {
    case PcPalette::TerminalOwn:
      break;
    case PcPalette::Redefined:
    case PcPalette::Announced:
      return PcPaletteBase + (pcColor & 0x0F);
    case PcPalette::Nearest256:
      return Nearest256(pcColor);
  }
  return PcToCursesColor(pcColor);
}

std::vector<PairColors> PairsToDefine(PairScheme scheme, PcPalette palette) {
  std::vector<PairColors> pairs;
  int foregrounds = scheme == PairScheme::Sixteen ? 16 : scheme == PairScheme::EightBold ? 8 : 0;
  for (int fg = 0; fg < foregrounds; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      short pair = StyleForAttr(static_cast<unsigned char>(bg << 4 | fg), scheme, false).pair;
      // In EightBold black on black is pair 0, which init_pair cannot set; SetUpColours covers it
      // with assume_default_colors.
      if (pair == 0) continue;
      pairs.push_back(PairColors{pair, static_cast<short>(PaletteColor(fg, palette)),
                                 static_cast<short>(PaletteColor(bg, palette))});
    }
  }
  return pairs;
}

// 0x1E is pair 1 + 14 * 8 + 1 = 114 in Sixteen, and pair 6 * 8 + 1 = 49 with bold in EightBold.
// Changing a formula here also changes the pair count ChoosePairScheme must ask for.
CellStyle StyleForAttr(unsigned char attr, PairScheme scheme, bool blinkAvailable) {
  int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  CellStyle style;
  style.blink = blinkAvailable && (attr & 0x80) != 0;
  switch (scheme) {
    case PairScheme::Sixteen:
      style.pair = static_cast<short>(1 + fg * 8 + bg);
      break;
    case PairScheme::EightBold:
      style.pair = static_cast<short>((fg & 7) * 8 + bg);
      style.bold = (fg & 8) != 0;
      break;
    case PairScheme::Mono:
      style.bold = (fg & 8) != 0;
      // Without colours only background 7 shows, as reverse; backgrounds 0 to 6 look alike.
      style.reverse = bg == 7;
      break;
  }
  return style;
}

std::string UnknownTerminalMessage(std::string_view term) {
  if (term.empty())
    return "cannot drive this terminal: TERM is not set (set it to the terminal's type, "
           "e.g. TERM=xterm-256color)";
  return "cannot drive this terminal: no description of TERM=" + std::string(term) +
         " on this system (set TERM to the terminal's type, e.g. TERM=xterm-256color, or "
         "install ncurses-term)";
}

std::string CursorlessTerminalMessage(std::string_view term) {
  return "this terminal cannot place the cursor; TERM=" + std::string(term) +
         " (run calvodir in a full-screen terminal such as xterm, or set TERM to its type, "
         "e.g. TERM=xterm-256color; --find, --export and the other commands work without one)";
}

// Swaps the colours under the pointer. Bright and blink are dropped, as a background has three
// bits: 0x1E becomes 0x61.
unsigned char PointerAttr(unsigned char attr) {
  int fg = attr & 0x07, bg = (attr >> 4) & 0x07;
  if (fg == bg) return bg == 7 ? 0x07 : 0x70;  // swapping would hide it
  return static_cast<unsigned char>((fg << 4) | bg);
}

bool SameCell(const Cell& a, const Cell& b) { return a.ch == b.ch && a.attr == b.attr; }

Frame ComposeFrame(const ScreenCells& screen, bool pointerShown, int pointerRow, int pointerColumn) {
  Frame frame;
  for (int r = 0; r < ScreenRows; ++r)
    for (int c = 0; c < ScreenColumns; ++c) frame.cells[r][c] = screen.cells[r][c];
  // The pointer position is 1-based and may lie outside the 80x25 cells on a larger terminal; then
  // no cell is marked.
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
      // With changes in columns 3 and 8 the four cells between are resent and one run of 6
      // results; with 3 and 9 the gap is five, so two runs do. Identical frames give no runs, and
      // Present then sends nothing.
      if (start >= 0 && c - lastChanged - 1 > MergeGap) {
        runs.push_back(CellRun{r, start, lastChanged - start + 1});
        start = -1;
      }
      if (start < 0) start = c;
      lastChanged = c;
    }
    // Closes the row's last run; a run never crosses into the next row.
    if (start >= 0) runs.push_back(CellRun{r, start, lastChanged - start + 1});
  }
  return runs;
}

// Used when the frame last sent no longer tells what the terminal shows, as after a resize.
std::vector<CellRun> AllRuns() {
  std::vector<CellRun> runs;
  for (int r = 0; r < ScreenRows; ++r) runs.push_back(CellRun{r, 0, ScreenColumns});
  return runs;
}

}  // namespace calvo
