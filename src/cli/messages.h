// Why korvante-analyse could not read or write a file, in words (UTF-8) for
// its one line on standard error: "Datei nicht gefunden", "leere Eingabe".
#pragma once
#include <string>

// The reason for a DOS error code the file functions left (dosfile.h);
// path, when not empty, tells a folder or a device from a file denied.
std::string FileErrorReason(int dosError, const std::string& path);
// The reason a term situation could not be loaded: the file's own faults
// (empty, incomplete, too many terms, no term situation) before those of
// the file system. stream: read from standard input or a pipe; empty: it
// held no byte.
std::string LoadErrorReason(int dosError, const std::string& path, bool stream, bool empty);
