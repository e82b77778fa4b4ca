// What a collector asks of a catalogue beyond its files, through its
// sidecar (catalog/catalog_sums.h):
//   calvodir --identify CAT [LIST...]
//     each disk matched against the hash lists (hash_lists.h) given, or
//     with none those of the mame-data package (DefaultListFolder); prints
//     per disk what it is, the match kept in the sidecar. Exit status 0:
//     every disk identified; 1: some not; 2: error.
//   calvodir --verify CAT [FOLDER...] [--update]
//     the images in the folders (the current one when none) hashed again:
//     which disks are there unchanged, which changed, which are missing;
//     --update fills the hashes of disks catalogued without them from the
//     image that holds the same files. Exit status 0: every disk there and
//     unchanged; 1: some changed or missing; 2: error.
//   calvodir --note CAT DISKNO [--box B] [--shelf S] [--position P]
//            [--condition C] [--label TEXT] [--text TEXT]
//     sets the collector's notes of a disk (the fields given; the others
//     stay), or with none shows them.
#pragma once

#include <span>
#include <string_view>

namespace calvo {

constexpr std::string_view IdentifySynopsis = "--identify CAT [LIST...]";
constexpr std::string_view VerifySynopsis = "--verify CAT [FOLDER...] [--update]";
constexpr std::string_view NoteSynopsis =
    "--note CAT DISKNO [--box B] [--shelf S] [--position P] [--condition C] [--label TEXT] [--text TEXT]";

// The software lists the mame-data package installs.
constexpr const char* DefaultListFolder = "/usr/share/games/mame/hash";
// Names another folder in its place (the tests).
constexpr const char* ListFolderVariable = "CALVODIR_HASH_LISTS";

int RunIdentifyCommand(std::span<const std::string_view> arguments);
int RunVerifyCommand(std::span<const std::string_view> arguments);
int RunNoteCommand(std::span<const std::string_view> arguments);

}  // namespace calvo
