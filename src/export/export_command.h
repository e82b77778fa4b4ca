// The two commands that give the catalogue to other programs:
//   calvodir --export CAT [--format csv|json]   (CSV unless told)
//   calvodir --duplicates CAT
// CAT is a catalogue of the current directory, named as in the Open
// dialog (letters are taken upper case; a ".DSK" or ".FIL" after the name
// is allowed). Neither command creates or changes a file.
#pragma once

bool IsExportCommand(int argc, const char* const* argv);
bool IsDuplicatesCommand(int argc, const char* const* argv);

// Each writes to standard output and returns the exit status: 0 done, 2
// with a message on standard error.
int RunExportCommand(int argc, const char* const* argv);
int RunDuplicatesCommand(int argc, const char* const* argv);
