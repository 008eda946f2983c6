"""Shared set-up of the binding tests: the package on the path (PYTHONPATH, set by
ctest), the component started once with the continue action, and a helper that
runs a snippet in a fresh interpreter (for what one process can do only once)."""

import os
import subprocess
import sys
import textwrap

import pytest

from zek import core, qmfx, _qmfx

CONTINUE = core.InitializationOptions.FAILED_ASSERT_CONTINUE
THROW = core.InitializationOptions.FAILED_ASSERT_THROW_EXCEPTION


def make_instance(action):
    options = core.InitializationOptions()
    options.setFailedAssertAction(action)
    return core.Instance(options)


@pytest.fixture(scope="session", autouse=True)
def component():
    instance = make_instance(CONTINUE)
    assert _qmfx.QMFxComponent_initialize(instance)
    return instance


def run_python(code):
    """Runs the code in a new interpreter; returns (exit code, stdout, stderr)."""
    proc = subprocess.run([sys.executable, "-c", textwrap.dedent(code)], capture_output=True, text=True,
                          env=dict(os.environ), timeout=120)
    return proc.returncode, proc.stdout, proc.stderr


def results_under_throwing_action(calls, setup=""):
    """Runs the setup statement, then each call of the list expression `calls` (over
    `core`, `qmfx`, `_qmfx` and what the setup made) in a new interpreter whose component
    throws on failed assertions; returns each call's result, or the text of the
    RuntimeError it raised."""
    rc, out, err = run_python("""
        from zek import core, qmfx, _qmfx
        o = core.InitializationOptions()
        o.setFailedAssertAction(core.InitializationOptions.FAILED_ASSERT_THROW_EXCEPTION)
        assert _qmfx.QMFxComponent_initialize(core.Instance(o))
        def caught(call):
            try:
                return call()
            except RuntimeError as e:
                return str(e)
        %s
        for call in %s:
            print("caught:" + repr(caught(call)))
    """ % (setup, calls))
    assert rc == 0, err
    return [eval(line[len("caught:"):]) for line in out.splitlines() if line.startswith("caught:")]
