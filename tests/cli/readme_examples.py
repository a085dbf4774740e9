#!/usr/bin/env python3
"""Runs the examples of the README's section for newcomers through numora-eval: each line of
"the language in ten lines" and each "`EXPRESSION` answers `TEXT`" or "`EXPRESSION` is `NUMBER`"
of its list of surprises must give the answer the README prints.

Usage: readme_examples.py NUMORA_EVAL README"""
import re
import subprocess
import sys

EVAL, README = sys.argv[1], sys.argv[2]
with open(README, encoding="utf-8") as f:
    text = f.read()
section = text[text.index("## Coming from another calculator"):]
section = section[:section.index("\n## ", 3)]

examples = []
block = re.search(r"The language in ten lines.*?\n\n((?:    .*\n)+)", section).group(1)
for line in block.splitlines():
    match = re.match(r"    (\S+)(?:  \((\w+) = (\S+)\))?\s+(\S+)", line)
    expression, name, value, answer = match.groups()
    examples.append((expression, [value] if value else [], answer))
for expression, answer in re.findall(r"`([^`\s]+)` answers\s+`([^`]+)`", section):
    examples.append((expression, [], answer))
for expression, answer in re.findall(r"`([^`\s]+)` is\s+`(-?[\d.]+)`", section):
    examples.append((expression, [], answer))

failures = 0
for expression, values, answer in examples:
    got = subprocess.run([EVAL, "--", expression] + values, capture_output=True, text=True).stdout.rstrip("\n")
    if got != answer:
        print("FAIL: %s gives %r, the README says %r" % (expression, got, answer))
        failures += 1
print("%d examples checked" % len(examples))
sys.exit(1 if failures else 0)
