#pragma once

// A test program that serves its own tests: started once, it waits on a Unix
// socket and runs each request (one ctest test, sent by qmfx_test_client) in a
// forked child that takes over the client's standard streams, working folder,
// environment and arguments. The child starts where a fresh process would
// enter main, so every test still runs in a process of its own and exits
// through the normal path (the sanitizers' exit checks included); what is
// shared is only the work done before main (loading, relocation, the
// sanitizers' start, static constructors).
//
// The sanitizer run uses it (scripts/sanitize.sh), where that start costs more
// than most tests. A request whose environment differs from the server's in
// anything read before main (sanitizer options, loader variables), or that
// names another program, is sent back: the client then runs the program itself.

namespace qdltest
{
// Serves requests on socketPath until the process is ended by a signal (and
// says "serving <socketPath>" on standard output once it accepts them);
// returns only in a child, with the exit code of run(argc, argv) for its
// request, or when the socket cannot be set up (message on stderr, exit code 2).
int serveTests(const char* socketPath, int (*run)(int argc, char** argv));
} // namespace qdltest
