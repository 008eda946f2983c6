#pragma once
// Appends each event as formatted lines (those of the console destination, UTF-8) to a
// file, opened for each event, so that other programs may read or move it meanwhile. Each
// event's lines go in one appending write, whole among those of other threads and (on a
// local file system) other programs; no lock is held. An event the file does not take (a
// folder that is not there, a folder or an empty name given, no right to write, a full
// disk) goes to standard error, after a line naming the file and the reason; what a full
// disk took of it is cut back out of the file if it still ends the file just before the
// cut. An event starts a line of its own also after a file that ends inside a line.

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
