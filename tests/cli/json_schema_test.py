#!/usr/bin/env python3
"""korvante-analyse --json read by common tools: every document validates
against docs/korvante-analyse.schema.json (each example with questions that
follow, do not follow, conflict, ask a status and have a derivation; the
completeness check; random situations; the chain of 999 terms with its
deepest question; a premise and a definition left with the name of a
deleted term), its derivation ids point into the one flat list, and the
999 chain's document nests at most 8 levels, so that Python's json reads it
with the default recursion limit (and jq, where installed).

Usage: json_schema_test.py <korvante-analyse> <korvante-situations> <source dir>
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

import jsonschema

ANALYSE, SITUATIONS, SOURCE = sys.argv[1:4]
SCHEMA = json.load(open(os.path.join(SOURCE, "docs", "korvante-analyse.schema.json")))
jsonschema.Draft202012Validator.check_schema(SCHEMA)
VALIDATOR = jsonschema.Draft202012Validator(SCHEMA)
DEFAULT_RECURSION_LIMIT = sys.getrecursionlimit()
JQ = shutil.which("jq")

failures = []
seen = {"verdicts": set(), "derivations": 0, "status questions": 0, "as": 0,
        "completeness": 0, "completeness conflict": 0, "schema cases": 0, "left-out parts": 0}


def fail(what, why):
    failures.append(f"{what}: {why}")


def depth(value):
    """The levels of objects and arrays, counted without recursion."""
    deepest, stack = 0, [(value, 1)]
    while stack:
        v, d = stack.pop()
        if isinstance(v, dict):
            v = list(v.values())
        if isinstance(v, list):
            deepest = max(deepest, d)
            stack.extend((w, d + 1) for w in v if isinstance(w, (dict, list)))
    return deepest


def references(d, what):
    """What the schema cannot say: ids are the places in the list, and every
    id a query or a ground names is there."""
    nodes = d["derivations"]
    for k, node in enumerate(nodes):
        if node["id"] != k:
            return fail(what, f"node {k} has the id {node['id']}")
        grounds = node["grounds"] or []
        for g in grounds:
            if isinstance(g, dict) and "node" in g:
                seen["as"] += 1
                g = g["node"]
            if isinstance(g, int) and not 0 <= g < len(nodes):
                return fail(what, f"node {k} names the ground {g}, not in the list")
            if isinstance(g, int) and g == k:
                return fail(what, f"node {k} is its own ground")
    for q in d["queries"]:
        seen["verdicts"].add(q["verdict"])
        seen["status questions"] += q["sentence"].endswith("begriff")
        root = q["derivation"]
        if (root is None) == q["derived"]:
            fail(what, f"{q['sentence']}: derived {q['derived']}, derivation {root}")
        if root is not None:
            seen["derivations"] += 1
            if not 0 <= root < len(nodes):
                fail(what, f"{q['sentence']}: derivation {root} is not in the list")
    seen["left-out parts"] += len(d["leftOut"])
    if "completeness" in d:
        seen["completeness"] += 1
        seen["completeness conflict"] += d["completeness"]["premisesConflict"]


def sampled(d, most={"matrix": 10, "conclusions": 400}):
    """The document with its matrix rows and conclusions cut to evenly spaced
    ones (the schema checks a value in a thousandth of a second: the whole
    999 chain would take minutes); the matrix is checked cell by cell
    here."""
    matrix = d["matrix"]
    if isinstance(matrix, list):
        for i, row in enumerate(matrix):
            if (not isinstance(row, list) or len(row) != len(matrix)
                    or not all(type(v) is int and 0 <= v <= 255 for v in row)):
                fail("the matrix", f"row {i + 1} is no row of cell values")
                break
    cut = dict(d)
    for key in ("matrix", "conclusions"):
        if isinstance(d[key], list) and len(d[key]) > most[key]:
            step = len(d[key]) // most[key]
            cut[key] = d[key][::step] + d[key][-1:]
    return cut


def document(what, args, sample=False):
    """Runs korvante-analyse --json, checks its document and returns it."""
    run = subprocess.run([ANALYSE, "--json", *args], capture_output=True)
    if run.returncode not in (0, 1, 3, 4):
        fail(what, f"status {run.returncode}: {run.stderr.decode(errors='replace')}")
        return None
    text = run.stdout.decode()
    try:
        d = json.loads(text)
    except (ValueError, RecursionError) as e:
        fail(what, f"not read by json: {e}")
        return None
    if not text.startswith('{"format":2,'):
        fail(what, "does not begin with the format")
    errors = sorted(VALIDATOR.iter_errors(sampled(d) if sample else d),
                    key=lambda e: list(e.absolute_path))
    for e in errors[:3]:
        path = "/".join(str(p) for p in e.absolute_path)
        fail(what, f"at /{path}: {e.message[:300]}")
    if not errors:
        references(d, what)
    if JQ:
        jq = subprocess.run([JQ, "-e", ".format == 2"], input=run.stdout, capture_output=True)
        if jq.returncode != 0:
            fail(what, f"jq: {jq.stderr.decode(errors='replace').strip()}")
    return d


def questions(args):
    return [a for q in args for a in ("--query", q)]


def schema_cases(d, what):
    """The schema is exact: a document of BARBARA.KOR changed in one place
    is refused, and the members a query may carry beyond the seven are
    taken in their forms only."""
    def changed(path, value):
        c = json.loads(json.dumps(d))
        *inner, last = path
        target = c
        for key in inner:
            target = target[key]
        if value is DELETE:
            del target[last]
        else:
            target[last] = value
        return c
    query = ("queries", 0)
    node = ("derivations", 0)
    refused = [
        (("format",), 1), (("format",), "2"), (("extra",), 0), (("program",), DELETE),
        (("derivations",), DELETE), (query + ("derivation",), d["derivations"][0]),
        (query + ("derivation",), -1), (query + ("verdict",), "folgt"), (query + ("x",), 1),
        (node + ("ref",), 0), (node + ("converse",), False), (node + ("grounds",), [[1]]),
        (node + ("grounds",), [{"node": 1}]), (node + ("grounds",), [{"premise": 0}]),
        (node + ("fact", "relation"), 3), (("terms", 0, "kinds"), [{"kind": "UND"}]),
        (query + ("detail",), "unknown"), (query + ("derivable",), "yes"),
        (query + ("complete",), None), (query + ("stale",), 1),
        (query + ("explanations",), [[{"status": "Griechen", "code": 5}]]),
        (query + ("conflicts",), [{"premise": 1}]),
        (query + ("kinds",), [{"terms": ["Griechen"], "count": "2"}]),
        (query + ("example",), {"universe": [1]}),
        (query + ("reading",), "klassisch"), (query + ("reading",), DELETE),
    ]
    taken = [
        (node + ("grounds",), [1, {"node": 2, "as": {"status": "Griechen", "code": 5}}]),
        (node + ("converse",), True), (node + ("grounds",), None),
        (query + ("detail",), None), (query + ("detail",), "never-true"),
        (query + ("derivable",), True), (query + ("complete",), False),
        (query + ("stale",), True), (query + ("kinds",), None),
        (query + ("explanations",), [[{"premise": 1}, {"definition": "Griechen", "kind": "ET"}],
                                     [{"status": "Griechen", "code": 4}]]),
        (query + ("conflicts",), None),
        (query + ("kinds",), [{"terms": ["Griechen", "Menschen"], "count": 2}]),
        (query + ("example",), {"universe": [1], "extensions": {"Griechen": [1]}}),
        (query + ("reading",), "traditional"),
    ]
    for path, value in refused:
        if VALIDATOR.is_valid(changed(path, value)):
            fail(what, f"{'/'.join(map(str, path))} = {json.dumps(value)} is taken")
    for path, value in taken:
        errors = list(VALIDATOR.iter_errors(changed(path, value)))
        if errors:
            fail(what, f"{'/'.join(map(str, path))} = {json.dumps(value)}: {errors[0].message[:200]}")


DELETE = object()
scratch = tempfile.mkdtemp()
try:
    # The examples, each with questions on its first and last term and the
    # sentence of its last conclusion (a derivation), and its completeness.
    for path in sorted(os.listdir(os.path.join(SOURCE, "examples"))):
        if not path.endswith(".KOR"):
            continue
        example = os.path.join(SOURCE, "examples", path)
        d = document(path, [example])
        if not d or not d["terms"]:
            continue
        a, b = d["terms"][0]["name"], d["terms"][-1]["name"]
        asked = [f"Alle {a} sind {b}", f"Einige {b} sind nicht {a}",
                 f"Alles an {a} ist an {b}", f"{a} ist ein Individualbegriff",
                 f"{b} ist ein Nicht-Negat-Individualbegriff"]
        if d["conclusions"]:
            asked.append(d["conclusions"][-1]["sentence"])
        asked_d = document(path + " with questions", questions(asked) + [example])
        if path == "BARBARA.KOR" and asked_d:
            schema_cases(asked_d, "the schema")
            seen["schema cases"] = 1
            traditional = document(path + " --existential-import",
                                   ["--existential-import"] + questions(asked) + [example])
            if traditional and {q["reading"] for q in traditional["queries"]} != {"traditional"}:
                fail(path + " --existential-import", "a query not read traditionally")
        document(path + " --completeness", ["--completeness", example])

    # A term deleted in the program leaves "????????????" in the premise and
    # the definition that named it (U = A VEL ????????????): both are listed
    # as left out, and the schema refuses a list that mixes up their forms.
    missing = "?" * 12
    lines = ["3", "0", "2", "0"]
    for name, vel in (("A", None), ("B", None), ("U", ("A", missing)), ("", None)):
        lines += [name, "1" if vel else "0", *(vel or ("", "")), "0", "", "", "0", "0", "0", "0"]
    lines += ["A", "B", "4", missing, "B", "4", "", "", "0"]
    deleted = os.path.join(scratch, "DELETED.KOR")
    with open(deleted, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode())
    d = document("a deleted term", questions(["Alle A sind B"]) + [deleted])
    if d:
        got = [(p["kind"], p["number"], p["definitionKind"], p["term"]) for p in d["leftOut"]]
        if got != [("definition", 3, "VEL", missing), ("premise", 2, None, missing)]:
            fail("a deleted term", f"left out: {got}")
        for index, key, value in [(0, "definitionKind", None), (1, "definitionKind", "ET"),
                                  (1, "kind", "Prämisse"), (1, "reason", "unbekannt"),
                                  (1, "number", 0), (0, "text", DELETE)]:
            c = json.loads(json.dumps(d))
            if value is DELETE:
                del c["leftOut"][index][key]
            else:
                c["leftOut"][index][key] = value
            if VALIDATOR.is_valid(c):
                fail("the schema", f"leftOut/{index}/{key} = {value!r} is taken")

    # Random situations with their questions, under every preset.
    count = 6
    subprocess.run([SITUATIONS, scratch, str(count)], check=True, capture_output=True)
    for k in range(1, count + 1):
        name = os.path.join(scratch, f"R{k}")
        with open(name + ".TXT", encoding="utf-8") as f:
            asked = [line.strip() for line in f if line.strip()]
        preset = "NSMJ"[k % 4]
        document(f"R{k}.KOR -p {preset}", ["-p", preset] + questions(asked) + [name + ".KOR"])

    # The chain "Alle T1 sind T2", ..., "Alle T998 sind T999" (11 lines per
    # term, an empty term, 3 lines per premise, an empty premise; CRLF).
    n = 999
    lines = [str(n), "0", str(n - 1), "0"]
    for t in [f"T{t}" for t in range(1, n + 1)] + [""]:
        lines += [t, "0", "", "", "0", "", "", "0", "0", "0", "0"]
    for t in range(1, n):
        lines += [f"T{t}", f"T{t + 1}", "4"]
    lines += ["", "", "0"]
    chain = os.path.join(scratch, "CHAIN.KOR")
    with open(chain, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode())
    d = document("the 999 chain", questions([f"Alle T1 sind T{n}", f"Einige T{n} sind T1"])
                 + [chain], sample=True)
    if d:
        if d["queries"][0]["verdict"] != "follows" or d["queries"][0]["derivation"] is None:
            fail("the 999 chain", "Alle T1 sind T999 is not derived")
        elif len(d["derivations"]) < n:
            fail("the 999 chain", f"only {len(d['derivations'])} derivation nodes")
        if depth(d) > 8:
            fail("the 999 chain", f"nests {depth(d)} levels")
    if sys.getrecursionlimit() != DEFAULT_RECURSION_LIMIT:
        fail("json", "the recursion limit was changed")
finally:
    shutil.rmtree(scratch)

# Each kind of answer was met, so each branch of the schema was tried.
for verdict in ("follows", "does-not-follow", "premises-conflict"):
    if verdict not in seen["verdicts"]:
        fail("the questions", f"none was answered {verdict}")
for kind in ("derivations", "status questions", "completeness", "completeness conflict",
             "schema cases", "left-out parts"):
    if not seen[kind]:
        fail("the documents", f"no {kind}")

for f in failures:
    print("FAIL:", f)
if failures:
    sys.exit(1)
print(f"json schema: every document valid; {seen['derivations']} derivations, "
      f"{seen['as']} grounds named otherwise{'' if JQ else '; no jq here'}")
