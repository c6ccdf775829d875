#!/usr/bin/python3
"""Runs before the end-to-end checks: every Python module they import must be importable.

A missing module fails here with one line naming the Debian package that brings it, instead of
as an import error deep inside a check.
"""
import importlib
import sys

# module -> Debian package that installs it
REQUIRED = {
    "serial": "python3-serial",
    "serial_asyncio": "python3-serial-asyncio",
    "pymodbus": "python3-pymodbus",
    "pymodbus.client": "python3-pymodbus",
    "pymodbus.utilities": "python3-pymodbus",
}

missing = []
for module, package in REQUIRED.items():
    try:
        importlib.import_module(module)
    except ImportError as error:
        # A module that imports but lacks one of its own imports names that one instead.
        culprit = error.name if error.name in REQUIRED else module
        package = REQUIRED[culprit]
        if package not in missing:
            missing.append(package)
            print(f"python module {culprit} is missing: install the Debian package {package}")
sys.exit(1 if missing else 0)
