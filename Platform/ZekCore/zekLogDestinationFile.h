#pragma once
// Appends each event as formatted lines (those of the console destination) to a file,
// opened for each event, so that other programs may read or move it meanwhile. Each
// event's lines go in one appending write, whole among those of other threads and (on a
// local file system) other programs; no lock is held. An event the file does not take (a
// folder that is not there, a folder or an empty name given, no right to write, a full
// disk) goes to standard error, after a line naming the file and the reason.

#include "zekLogDestination.h"

#include <string>

namespace zek {

class LogDestinationFile : public LogDestination {
public:
    explicit LogDestinationFile(const Str& fileName);
    // The file name as given.
    Str targetName() const override;
    void log(const LogEvent& event) override;

private:
    Str m_fileName;
    std::string m_path;  // UTF-8
};

} // namespace zek
