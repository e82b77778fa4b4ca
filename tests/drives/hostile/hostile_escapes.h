// The escapes the stand-in decoder libraries try, one library each: the
// library is built with HOSTILE_ESCAPE set to the escape's number, and the
// test names the same escape by the same number.
#pragma once

#define CALVODIR_HOSTILE_ESCAPES(X)                                                                                \
  X(RewritesTheHandedPath)                                                                                         \
  X(OpensPasswd) X(OpensShadow) X(OpensTheParentsMemory) X(OpensItsPipeThroughProc) X(CreatesAFile)                \
      X(TruncatesTheCatalogueByOpen) X(TruncatesTheCatalogueByCall) X(ClimbsOutOfItsFolder) X(WritesItsOwnCopy)    \
          X(OpensASocket) X(Forks) X(Executes) X(KillsTheParent) X(SignalsThroughThePipe) X(TracesTheParent)       \
              X(AllocatesPastTheLimit) X(Sleeps) X(SpinsPastTheDeadline) X(SendsMoreThanAnnounced) X(SendsGarbage) \
                  X(KeepsCapabilities) X(OpensPasswdWhenLoaded) X(CreatesAFileWhenLoaded) X(ForksWhenLoaded)

namespace calvo {

enum class HostileEscape {
#define CALVODIR_ENUM(name) name,
  CALVODIR_HOSTILE_ESCAPES(CALVODIR_ENUM)
#undef CALVODIR_ENUM
};

// What the stand-in writes at the start of the one sector of the disk it
// answers with: "escape <number> result <r> errno <e>".
inline constexpr const char* HostileReportFormat = "escape %d result %ld errno %d";

}  // namespace calvo
