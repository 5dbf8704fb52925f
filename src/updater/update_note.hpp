// How the update of a database ends: the note that records it in the notes table, and the
// new versions in the applications table.
//
// Everything the update changed reaches the disk before the versions are stamped, and the
// two stamps are written together, so that a database never carries the new versions
// without its changes and an interrupted update can be run again.
#pragma once

namespace updater {

/// The seed of the note's number, which the database's J_INCR command advances.
inline constexpr const char* kNoteNumberSeed = "160001";

/// Numbers the note with the database's J_INCR command and appends it to j_ with the log.
void write_update_note();
/// Commits every open table to disk, then stamps the new versions of both applications.
void stamp_versions();

}  // namespace updater
