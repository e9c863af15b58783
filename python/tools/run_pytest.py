#!/usr/bin/env python3
"""Runs the package's pytest tests for ctest: exit 77 (skipped) with a message
when pytest is not installed (apt-get install python3-pytest)."""

import os
import sys

try:
    import pytest
except ImportError:
    print("pytest is not installed (apt-get install python3-pytest): the Python tests are skipped")
    sys.exit(77)

HERE = os.path.dirname(os.path.abspath(__file__))
sys.exit(pytest.main(["-q", "-p", "no:cacheprovider", os.path.join(HERE, "..", "tests")] + sys.argv[1:]))
