#!/usr/bin/env python3
"""korvante-analyse --svg: every picture written for a question renders with
rsvg-convert, names its terms as text, and each region's count equals the
number of elements the --json countermodel of the same question has there
(regions of a sentence that follows: a model of the situation, nothing
red; a conflict: no regions). Two, three and four terms as circles and
ellipses, five terms through the chosen three, and a missing folder.

Usage: svg_pictures_test.py <korvante-analyse> <source dir>
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ANALYSE, SOURCE = sys.argv[1:3]
RSVG = shutil.which("rsvg-convert")
if not RSVG:
    print("rsvg-convert is missing (Debian package librsvg2-bin; scripts/install-deps.sh)")
    sys.exit(1)
SVG = "{http://www.w3.org/2000/svg}"
failures = []


def kor(terms, premises):
    """A term situation file: the terms, then (subject, predicate, code) premises."""
    rows = [str(len(terms)), "0", str(len(premises)), "0"]
    for name in terms + [""]:
        rows += [name, "0", "", "", "0", "", "", "0", "0", "0", "0"]
    for subject, predicate, code in premises + [("", "", 0)]:
        rows += [subject, predicate, str(code)]
    return ("\r\n".join(rows) + "\r\n").encode("cp437")


def example(name):
    return open(os.path.join(SOURCE, "examples", name), "rb").read()


CASES = [
    ("BARBARA", example("BARBARA.KOR"),
     ["Alle Griechen sind Sterblich", "Alle Sterblich sind Griechen",
      "Einige Menschen sind nicht Griechen", "Griechen ist ein Individualbegriff"]),
    ("two terms", kor(["A", "B"], [("A", "B", 4)]),
     ["Einige A sind B", "Alle B sind A", "Alle A sind nicht B", "Alle A sind B"]),
    ("four terms", kor(["A", "B", "C", "D"], [("A", "B", 4), ("B", "C", 4), ("C", "D", 16)]),
     ["Einige A sind D", "Alle D sind A", "Alle A sind C", "Einige C sind nicht D"]),
    ("five terms", example("SORITES.KOR"),
     ["Alle Säugetiere sind Pudel", "Alle Pudel sind Säugetiere", "Einige Lebewesen sind Pudel"]),
    ("conflict", example("WIDERSPR.KOR"), ["Alle Griechen sind Sterblich"]),
]


def check_picture(what, path, query, terms_of_file):
    png = path[:-4] + ".png"
    r = subprocess.run([RSVG, "-o", png, path], capture_output=True, text=True)
    if r.returncode != 0 or not os.path.getsize(png):
        failures.append(f"{what}: rsvg-convert failed: {r.stderr.strip()}")
    root = ET.parse(path).getroot()
    texts = list(root.iter(SVG + "text"))
    terms = {int(t.get("data-index")): t.text for t in texts if t.get("class") == "term"}
    names = [terms[k] for k in sorted(terms)]
    counts = {t.get("data-region"): int(t.text) for t in texts if t.get("class") == "count"}
    red = [g.get("data-region") for g in root.iter()
           if (g.get("class") or "").split() == ["region", "false"]]
    verdict = query["verdict"]
    if verdict == "premises-conflict":
        if counts or names:
            failures.append(f"{what}: a situation without a model has regions {counts}")
        return
    if not names or any(n not in terms_of_file for n in names):
        failures.append(f"{what}: the picture names {names}")
        return
    if len(terms_of_file) <= 4 and names != terms_of_file:
        failures.append(f"{what}: {names} are not all the terms {terms_of_file}")
    if len(names) <= 4 and len(counts) != 2 ** len(names):
        failures.append(f"{what}: {len(counts)} regions for {len(names)} terms")
    if verdict == "follows":
        if red:
            failures.append(f"{what}: a sentence that follows has red regions {red}")
        if sum(counts.values()) < 3:
            failures.append(f"{what}: a model of fewer than three elements: {counts}")
        return
    model = query["countermodel"]
    expected = {}
    for e in model["universe"]:
        bits = "".join("1" if e in model["extensions"][n] else "0" for n in names)
        expected[bits] = expected.get(bits, 0) + 1
    for bits in set(expected) | set(counts):
        if counts.get(bits) != expected.get(bits, 0):
            failures.append(f"{what}: region {bits} of {names} shows {counts.get(bits)}, "
                            f"the countermodel has {expected.get(bits, 0)}")
    if not red:
        failures.append(f"{what}: no region of the countermodel is red")


def run_case(folder, label, data, queries):
    situation = os.path.join(folder, "situation.kor")
    with open(situation, "wb") as f:
        f.write(data)
    pictures = os.path.join(folder, label.replace(" ", "-"))
    os.mkdir(pictures)
    args = [a for q in queries for a in ("--query", q)]
    doc = json.loads(subprocess.run([ANALYSE, "--json", *args, situation],
                                    capture_output=True, text=True).stdout)
    r = subprocess.run([ANALYSE, "-q", "--utf8", "--svg", pictures, *args, situation],
                       capture_output=True, text=True)
    if r.returncode not in (0, 3, 4):
        failures.append(f"{label}: --svg ended with {r.returncode}: {r.stderr.strip()}")
        return
    terms_of_file = [t["name"] for t in doc["terms"]]
    for k, query in enumerate(doc["queries"], 1):
        path = os.path.join(pictures, f"query-{k}.svg")
        if not os.path.exists(path):
            failures.append(f"{label}: no {path}")
            continue
        check_picture(f"{label}, {query['input']}", path, query, terms_of_file)


with tempfile.TemporaryDirectory() as folder:
    for label, data, queries in CASES:
        run_case(folder, label, data, queries)
    # No folder to put them in: a message and status 2, nothing written.
    missing = os.path.join(folder, "nowhere")
    r = subprocess.run([ANALYSE, "-q", "--svg", missing, "--query", "Alle Griechen sind Menschen",
                        os.path.join(SOURCE, "examples", "BARBARA.KOR")],
                       capture_output=True, text=True)
    if r.returncode != 2 or "kein Ordner" not in r.stderr or os.path.exists(missing):
        failures.append(f"missing folder: status {r.returncode}, {r.stderr.strip()!r}")

for f in failures:
    print("FAIL", f)
sys.exit(1 if failures else 0)
