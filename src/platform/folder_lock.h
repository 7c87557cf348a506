// The working folder's lock: one interactive program at a time owns the
// protocol file of a folder. The lock is an advisory flock on the folder
// itself, not on KORVANTE.PRO: that file is deleted at start-up and by key
// T and made again by the next protocol run, which would lose a lock held
// on it, and no lock file is left behind in the user's folder. The system
// drops the lock when the program ends, however it ends.
#pragma once

enum class FolderLock {
  kOurs,     // this program holds the folder's lock
  kOther,    // another program holds it
  kUnknown,  // the folder takes no lock (or cannot be opened): nobody knows
};

// Takes the lock of the working folder without waiting; a lock this
// program held before (of any folder) is given up first.
FolderLock LockWorkingFolder();
// Closes this program's descriptor of the lock. In a forked child that
// leaves the lock the parent's (a flock belongs to the open file, which the
// parent still has open), and it goes with the parent even while the child
// runs on.
void UnlockWorkingFolder();
// The descriptor that holds the lock, or -1.
int FolderLockDescriptor();
