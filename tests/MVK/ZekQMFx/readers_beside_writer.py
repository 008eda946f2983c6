"""The Python viewer of ReadersBesideWriter.h: opens the container in a loop
beside the writer and prints its tally. The binding gives blocks as Block
proxies (no values), so it checks what they tell: one database, as many values
blocks as states, the state list, the result block and the values blocks of
the first and of the newest state there and valid.

Usage: readers_beside_writer.py path password ready_fd done_fd opens pause_ms seen_fd:
writes a byte to ready_fd once it can open, then opens until done_fd reads
end-of-file, at most opens times but for those before its first open that read
a whole state, which writes its mark "p" to seen_fd."""

import fcntl
import os
import sys
import time

from zek import core, qmfx, _qmfx


def view(path, password):
    f = qmfx.File()
    if not (f.open(path, password) if password else f.open(path)):
        return "openFailed", 0
    if f.databaseCount() != 1:
        return "wrong", 0
    d = f.database(0)
    listed = d.blockCount(_qmfx.Block_RESULTVALUES)
    if listed < 1 or d.blockCount(_qmfx.Block_STATEINFO) != 1 or d.blockCount(_qmfx.Block_RESULT) != 1:
        return "wrong", 0
    for kind, ident in [(_qmfx.Block_STATEINFO, 1), (_qmfx.Block_RESULT, 2), (_qmfx.Block_RESULTVALUES, 1001),
                        (_qmfx.Block_RESULTVALUES, 1000 + listed)]:
        block = d.blockById(kind, ident)
        if block is None:
            return "readFailed", 0
        if _qmfx.Block_blockId(block) != ident or not _qmfx.Block_checkValidity(block):
            return "wrong", 0
    return ("seen" if f.close() else "wrong"), listed


def main():
    path, password = sys.argv[1], sys.argv[2]
    ready_fd, done_fd, opens, pause_ms, seen_fd = (int(a) for a in sys.argv[3:8])
    options = core.InitializationOptions()
    options.setFailedAssertAction(core.InitializationOptions.FAILED_ASSERT_CONTINUE)
    instance = core.Instance(options)
    assert _qmfx.QMFxComponent_initialize(instance)
    fcntl.fcntl(done_fd, fcntl.F_SETFL, fcntl.fcntl(done_fd, fcntl.F_GETFL) | os.O_NONBLOCK)
    os.write(ready_fd, b"r")
    tally = {"opens": 0, "openFailed": 0, "wrong": 0, "readFailed": 0, "states": 0}
    seen = False
    while tally["opens"] < opens or not seen:
        if tally["opens"] > 0:
            try:
                if os.read(done_fd, 1) == b"":
                    break
            except BlockingIOError:
                pass
        tally["opens"] += 1
        outcome, states = view(path, password)
        if outcome == "seen":
            tally["states"] += states
            if not seen:
                seen = True
                try:
                    os.write(seen_fd, b"p")
                except BrokenPipeError:  # the writer stopped waiting for it
                    pass
        else:
            tally[outcome] += 1
        if pause_ms > 0:
            time.sleep(pause_ms / 1000.0)
    sys.stdout.flush()
    os.write(1, ("TALLY opens=%(opens)d openFailed=%(openFailed)d wrong=%(wrong)d readFailed=%(readFailed)d "
                 "states=%(states)d\n" % tally).encode())


if __name__ == "__main__":
    main()
