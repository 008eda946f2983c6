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
