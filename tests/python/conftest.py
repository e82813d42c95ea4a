"""Shared fixtures for the Python tests of quilm.

The tests import `quilm` exactly as a host does: the installed module, or a
development build put on PYTHONPATH (build/<dir>/python).
"""

import pytest

import quilm


@pytest.fixture
def sheet():
    """A fresh, empty sheet."""
    return quilm.Sheet()
