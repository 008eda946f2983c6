#pragma once
// What the kit's worker threads offer the layers above that prepare entry
// data in pieces (e.g. format text for AddNewFilePieces).

namespace zipkit {

// The threads an entry of pieces would be made on now: the kit's pool, at
// most the processors of the process's affinity mask; 1 means the calling
// thread alone.
int TaskThreads();

} // namespace zipkit
