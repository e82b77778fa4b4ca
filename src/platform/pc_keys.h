// The PC keyboard's codes, as a key poll gives them: ordinary character
// codes, and the scan codes of extended keys (code 0). Named once here for
// the decoder that makes them and the screens that read them.
#pragma once

namespace calvo {

constexpr char KeyBackspace = 8;
constexpr char KeyEnter = 13;
constexpr char KeyEscape = 27;

constexpr unsigned char ScanBackTab = 15, ScanF1 = 59, ScanF10 = 68, ScanHome = 71,
                        ScanUp = 72, ScanPageUp = 73, ScanLeft = 75, ScanRight = 77,
                        ScanEnd = 79, ScanDown = 80, ScanPageDown = 81, ScanInsert = 82,
                        ScanDelete = 83;

}  // namespace calvo
