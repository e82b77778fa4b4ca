// calvodir --add CAT IMAGE_OR_FOLDER... [--dry-run] [--archives]: catalogues many disk
// images without the screens. Each image becomes the next disk of catalogue
// CAT (made when missing, in the current folder), saved with all its file
// lines through the same save as ADD TO FILE with all files: type and free
// space from the probe, the volume label (or the image's file name) as its
// name, the file name as its description, no set. An image already in the
// catalogue is skipped. Images are saved one at a time, each complete and
// synced before the next is read, so a run stopped half way leaves a
// sound catalogue. With --archives the files inside the archives on each
// disk are saved too, each after its archive (see archive_walk.h). Each
// disk is hashed as it is read, and its files with it (acquire/
// walk_sums.h), into the catalogue's sidecar; --no-hashes leaves that out.
// With --identify each disk is matched against the hash lists (those
// --lists names, a file or folder each, or the mame-data software lists):
// a disk a list holds gets the list's title as its description (and as
// its name when it has no label) and its place in the set, and the report
// says so.
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <string_view>
#include <vector>

namespace calvo {

// The command as the usage shows it, after "calvodir ".
constexpr std::string_view AddSynopsis =
    "--add CAT IMAGE_OR_FOLDER... [--dry-run] [--archives] [--no-hashes] [--identify] [--lists LIST]";

// Exit statuses: every image added (or, dry, would be), some skipped, or an
// error (bad arguments, a catalogue that cannot be opened or written).
enum BatchAddStatus { BatchAllAdded = 0, BatchSomeSkipped = 1, BatchError = 2 };

// Runs the command: one line per image on 'out', error messages and (when
// 'progress' is true) a progress bar on 'err'. Uses drive A: and the shared
// state; installs a silent platform for the probe's message boxes.
int RunBatchAdd(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err, bool progress);
// The same from the command line: the words after --add, standard output
// and error, the progress line when standard error is a terminal.
int RunAddCommand(std::span<const std::string_view> arguments);

}  // namespace calvo
