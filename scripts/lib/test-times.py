#!/usr/bin/env python3
"""Prints the time the tests of a ctest run took: the sum over the tests, the
number of tests, and the ten slowest with their times, from the JUnit file ctest
writes with --output-junit. Only prints: machines differ too much to fail on time.

Usage: test-times.py JUNIT_FILE [HOW_MANY]
"""
import sys
import xml.etree.ElementTree as ET


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    slowest = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    try:
        root = ET.parse(sys.argv[1]).getroot()
    except (OSError, ET.ParseError) as e:
        print(f"test: no test times ({e})")
        return
    cases = []
    for case in root.iter("testcase"):
        try:
            seconds = float(case.get("time", "0"))
        except ValueError:
            seconds = 0.0
        cases.append((seconds, case.get("name", "?"), case.get("status", "")))
    if not cases:
        print("test: no tests ran")
        return
    total = sum(s for s, _, _ in cases)
    print(f"test: {len(cases)} tests, {total:.1f} s summed over the tests")
    print(f"test: the {min(slowest, len(cases))} slowest:")
    for seconds, name, status in sorted(cases, key=lambda c: -c[0])[:slowest]:
        note = "" if status in ("", "run") else f"  ({status})"
        print(f"  {seconds:8.2f} s  {name}{note}")


if __name__ == "__main__":
    main()
