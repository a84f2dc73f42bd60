#!/usr/bin/env python3
"""Mutation campaigns against the game's inputs: wrong answers, hangs and crashes.

Three kinds of input, each mutated a little at a time and handed to the game:

  content  a copy of content/ with one to three mutations in one JSON file, then
           `vexhold battle --level N --content COPY` or
           `vexhold --headless --content COPY --scene NAME --frames 60`
  army     `vexhold battle --level N --army FILE` with a mutated army file
  script   `vexhold --headless --script FILE --data-dir D` with a mutated copy of one of
           tests/scenarios/*.steps

Every run has a fresh data folder and a time limit. A run counts as
  signal      killed by a signal (exit >= 128 or a negative return code)
  hang        still running at the time limit
  sanitizer   an AddressSanitizer/UndefinedBehaviorSanitizer/LeakSanitizer report
  exit0-broken  exit 0 while the input was broken: for battles, a result line printed
              (for content, only when the battle reads the file at all: the same battle
              with the file made unparseable must fail); for scripts, a script that ran
              to its end. "Broken" is what the mutation
              knows it made: invalid JSON, a value out of range or not finite, an unknown
              name, a special or oversized file. Mutations that keep the file valid and in
              range are "valid"; those whose validity depends on the field (a negative
              number, a deleted key that may be optional) are "doubtful" and never count.
  wrong-expect  a script whose `expect` was given a value it cannot equal, yet passed
  refused-valid  an army file the harness knows to be valid, refused
  refusal>1   a refusal (exit neither 0 nor a crash) of more than one line: more than one
              error line, or a name whose raw line break splits the error line (the log
              lines a script run also writes to stderr are not counted)
  refusal=0   a refusal with no error line on stderr

Each finding's input is saved under --findings with its command line and stderr, and the
summary table at the end counts them per kind, with the findings grouped by the first
stderr line. A run is a pure function of --seed and its number, so a campaign with the
same seed tries the same inputs in the same order.

  python3 tools/mutate_inputs.py --kind all --minutes 10 --jobs 4 --exe build/vexhold
  python3 tools/mutate_inputs.py --kind army --minutes 2 --exe build-asan/vexhold
"""

import argparse
import collections
import copy
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import traceback
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
TIMEOUT = 30.0
SANITIZER_EXIT = 86  # ASAN_OPTIONS exitcode, as tools/sanitize.sh sets it
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                   "SUMMARY: UndefinedBehaviorSanitizer", "ERROR: ThreadSanitizer")

# Mutation classes, from the harness's own knowledge of what it changed.
VALID, DOUBTFUL, BROKEN = "valid", "doubtful", "broken"
RANK = {VALID: 0, DOUBTFUL: 1, BROKEN: 2}

HUGE_NUMBERS = [1e308, -1e308, 1e30, 2147483648, -2147483649, 9.3e18, 1e9]
FIELD_EDGE = 200.0  # meters: no battlefield reaches this far from its middle


# --------------------------------------------------------------------------- JSON text

def strip_comments(text):
    """The game's JSON dialect (// and /* */ comments, trailing commas) as strict JSON."""
    out, i, n, in_str = [], 0, len(text), False
    while i < n:
        c = text[i]
        if in_str:
            out.append(c)
            if c == "\\" and i + 1 < n:
                out.append(text[i + 1])
                i += 1
            elif c == '"':
                in_str = False
        elif c == '"':
            in_str = True
            out.append(c)
        elif text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
            continue
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            if j < 0:
                raise ValueError("unterminated comment")
            i = j + 2
            continue
        elif c in "]}":
            k = len(out) - 1
            while k >= 0 and out[k] in " \t\r\n":
                k -= 1
            if k >= 0 and out[k] == ",":
                del out[k]
            out.append(c)
        else:
            out.append(c)
        i += 1
    return "".join(out)


class Doubtful(ValueError):
    """Raised by a parse when the game may rightly take the text either way."""


def _no_constants(name):
    raise ValueError("non-standard number " + name)


def parse_lenient(text):
    """Parses as the game does; raises ValueError on anything it should refuse."""
    return json.loads(strip_comments(text), parse_constant=_no_constants)


def leading_comments(text):
    lines = []
    for line in text.splitlines():
        if line.strip().startswith("//"):
            lines.append(line)
        else:
            break
    return "\n".join(lines) + ("\n" if lines else "")


def dump(value, indent=1):
    # allow_nan writes NaN/Infinity tokens: invalid JSON on purpose.
    return json.dumps(value, indent=indent, ensure_ascii=False, allow_nan=True)


def nodes(value, path=()):
    """Every (path, value) in a JSON tree, the root included."""
    yield path, value
    if isinstance(value, dict):
        for k, v in value.items():
            yield from nodes(v, path + (k,))
    elif isinstance(value, list):
        for i, v in enumerate(value):
            yield from nodes(v, path + (i,))


def get_at(tree, path):
    for p in path:
        tree = tree[p]
    return tree


def set_at(tree, path, value):
    get_at(tree, path[:-1])[path[-1]] = value


def pointer(path):
    return "/" + "/".join(str(p) for p in path)


# --------------------------------------------------------------------------- mutations

class Mutant:
    """A mutated input: its text (or a special file), what was done and how broken it is."""

    def __init__(self):
        self.text = None        # str or bytes to write; None with special
        self.special = None     # "dir", "fifo", "devzero"
        self.notes = []         # what was done, one entry per mutation
        self.klass = VALID
        self.expect_wrong = False  # a script's expectation was made false

    def mark(self, klass, note):
        self.notes.append(f"{note} [{klass}]")
        if RANK[klass] > RANK[self.klass]:
            self.klass = klass


def default_number_class(path, old, new, why):
    """Content and scripts: a huge or non-finite number is out of range for any quantity
    of the game; a negative one may be right (a position, an offset)."""
    if why == "huge":
        return BROKEN
    return {"negative": DOUBTFUL, "tweak": VALID}[why]


def mutate_number(rng, x, where, m, path, number_class):
    """A new value for the number x; number_class says how broken it leaves the input."""
    choice = rng.random()
    if choice < 0.30:
        v, why, text = rng.choice(HUGE_NUMBERS), "huge", ""
    elif choice < 0.45:
        v = rng.choice([float("nan"), float("inf"), float("-inf")])
        m.mark(BROKEN, f"{where}: {x!r} -> {v!r} (a non-standard token)")
        return v
    elif choice < 0.65:
        v, why, text = -abs(x) - (1 if isinstance(x, int) else 0.5), "negative", " (negative)"
    else:
        # A small tweak that stays in range.
        v, why, text = (x + 1 if isinstance(x, int) else round(x * 1.1, 6)), "tweak", " (small tweak)"
    m.mark(number_class(path, x, v, why), f"{where}: {x!r} -> {v!r}{text}")
    return v


def mutate_string(rng, s, where, m, is_name):
    kind = rng.choice(["newline", "nul", "dotdot", "unknown", "long", "case"])
    v = {"newline": s + "\nsecond line", "nul": s[: len(s) // 2] + "\u0000" + s[len(s) // 2:],
         "dotdot": "../" + s, "unknown": "No such " + s, "long": s * 2 + "x" * 5000,
         "case": s.swapcase() if s.swapcase() != s else s + "_"}[kind]
    m.mark(BROKEN if is_name else DOUBTFUL, f"{where}: string {kind}: {s[:40]!r} -> {v[:60]!r}")
    return v


def json_kind(v):
    """The JSON type of a value: an int and a float are both numbers."""
    if v is None:
        return "null"
    if isinstance(v, bool):
        return "boolean"
    return {int: "number", float: "number", str: "string", list: "array", dict: "object"}[type(v)]


def retype(rng, x, where, m, klass):
    options = [None, True, "12", [x], {"value": x}, 7]
    v = rng.choice([o for o in options if json_kind(o) != json_kind(x)])
    m.mark(klass, f"{where}: {json_kind(x)} -> {json_kind(v)}")
    return v


def mutate_tree(rng, tree, m, *, is_name, retype_class, delete_class,
                number_class=default_number_class, repeat_class=lambda path, length: DOUBTFUL, skip=()):
    """One value mutation somewhere in tree (in place unless the root is replaced)."""
    all_nodes = [(p, v) for p, v in nodes(tree) if p and not any(p[:len(s)] == s for s in skip)]
    if not all_nodes:
        return tree
    path, value = rng.choice(all_nodes)
    where = pointer(path)
    r = rng.random()
    if r < 0.12 and isinstance(path[-1], str):
        del get_at(tree, path[:-1])[path[-1]]
        m.mark(delete_class(path), f"{where}: key deleted")
        return tree
    if r < 0.27:
        set_at(tree, path, retype(rng, value, where, m, retype_class(path)))
        return tree
    if isinstance(value, bool):
        set_at(tree, path, not value)
        m.mark(VALID, f"{where}: {value} -> {not value}")
    elif isinstance(value, (int, float)):
        set_at(tree, path, mutate_number(rng, value, where, m, path, number_class))
    elif isinstance(value, str):
        set_at(tree, path, mutate_string(rng, value, where, m, is_name(path, value)))
    elif isinstance(value, list) and value:
        # Repeat the array's items: the same values, more of them.
        set_at(tree, path, value * 3)
        m.mark(repeat_class(path, len(value) * 3), f"{where}: array of {len(value)} repeated to {len(value) * 3}")
    else:
        set_at(tree, path, retype(rng, value, where, m, retype_class(path)))
    return tree


def mutate_text(rng, text, m, parse=None):
    """A mutation of the raw text: truncation, a stray byte, an empty file. It is valid
    when parse (the game's reading of such a file) gives what the text gave."""
    parse = parse or parse_lenient
    r = rng.random()
    raw = text.encode("utf-8")
    if r < 0.45:
        cut = rng.randrange(0, max(1, len(raw)))
        new = raw[:cut]
        what = f"truncated to {cut} of {len(raw)} bytes"
    elif r < 0.6:
        new = b""
        what = "emptied"
    else:
        at = rng.randrange(0, max(1, len(raw)))
        byte = rng.choice([b"\x00", b"\xff", b"\n", b'"', b"{", b"]", b"\x1b"])
        new = raw[:at] + byte + raw[at:]
        what = f"byte {byte!r} inserted at {at}"
    try:
        try:
            klass = VALID if parse(new.decode("utf-8")) == parse(text) else DOUBTFUL
        except UnicodeDecodeError:
            # Not UTF-8: broken unless the stray byte sits where nothing reads it.
            klass = DOUBTFUL if parse(new.decode("utf-8", "replace")) == parse(text) else BROKEN
    except Doubtful:
        klass = DOUBTFUL
    except ValueError:
        klass = BROKEN
    m.mark(klass, what + (" (still the same JSON)" if klass == VALID else ""))
    m.text = new


def special_file(rng, m, limit_bytes):
    kind = rng.choice(["dir", "fifo", "devzero", "huge"])
    if kind == "huge":
        # Valid JSON, only far too big: whitespace past the reader's size limit.
        m.text = b"{" + b" " * (limit_bytes + 1024) + b"}"
        m.mark(BROKEN, f"a file of {limit_bytes + 1026} bytes, past the {limit_bytes}-byte limit")
    else:
        m.special = kind
        m.mark(BROKEN, {"dir": "a directory", "fifo": "a FIFO with no writer",
                        "devzero": "a symbolic link to /dev/zero"}[kind])


def write_mutant(m, path):
    """Puts the mutant at path (which does not exist)."""
    if m.special == "dir":
        path.mkdir()
        (path / "inside.json").write_text("{}")
    elif m.special == "fifo":
        os.mkfifo(path)
    elif m.special == "devzero":
        os.symlink("/dev/zero", path)
    else:
        data = m.text if isinstance(m.text, bytes) else m.text.encode("utf-8")
        path.write_bytes(data)


def remove_path(path):
    if path.is_symlink() or path.is_file() or (path.exists() and not path.is_dir()):
        path.unlink()
    elif path.is_dir():
        shutil.rmtree(path)


# --------------------------------------------------------------------------- the kinds

class ContentKind:
    name = "content"

    def __init__(self, content_dir):
        self.src = content_dir
        self.files = sorted(p.relative_to(content_dir) for p in content_dir.rglob("*.json"))
        self.texts = {}
        # Names a string can be: resources (with or without extension), scenes, types.
        res = content_dir / "resources"
        self.names = set()
        for p in res.rglob("*"):
            rel = p.relative_to(res).as_posix()
            self.names.add(rel)
            self.names.add(rel.rsplit(".", 1)[0])
        self.scenes = parse_lenient((content_dir / "scenes/build.json").read_text())["scenes"]
        self.names.update(self.scenes)
        self.levels = len(parse_lenient((res / "Level data.json").read_text())["levels"])
        # What a battle surely reads: weighted so that most mutations matter.
        hot = ("resources/Knights/", "resources/Enemies/", "resources/Level data.json",
               "scenes/", "resources/Ragdolls/", "resources/Anim/", "resources/Level/",
               "resources/Effects/", "resources/Battlefields/")
        self.hot = [f for f in self.files if f.as_posix().startswith(hot)]
        self.probe_cache = {}
        self.probe_lock = threading.Lock()

    def text(self, rel):
        if rel not in self.texts:
            self.texts[rel] = (self.src / rel).read_text(encoding="utf-8")
        return self.texts[rel]

    def is_name(self, path, s):
        return (path and path[-1] == "type") or s in self.names

    def make(self, rng):
        rel = rng.choice(self.hot if rng.random() < 0.6 else self.files)
        text = self.text(rel)
        m = Mutant()
        m.rel = rel
        level = rng.randint(1, self.levels)
        r = rng.random()
        if r < 0.08:
            special_file(rng, m, 16 << 20)
        elif r < 0.25:
            mutate_text(rng, text, m)
        else:
            tree = parse_lenient(text)
            for _ in range(rng.choice([1, 1, 1, 2, 3])):
                tree = mutate_tree(
                    rng, tree, m,
                    is_name=self.is_name,
                    retype_class=lambda p: DOUBTFUL,
                    delete_class=lambda p: DOUBTFUL)
            m.text = leading_comments(text) + dump(tree)
            # A change in one level's entry is played on that level.
            hit = re.search(r"^/levels/(\d+)", m.notes[-1]) if rel.name == "Level data.json" else None
            if hit and int(hit.group(1)) < self.levels:
                level = int(hit.group(1)) + 1
        if rng.random() < 0.55:
            m.command = ["battle", "--level", str(level), "--content", "{content}"]
            m.battle = True
        else:
            m.command = ["--headless", "--content", "{content}", "--data-dir", "{data}",
                         "--scene", rng.choice(self.scenes), "--frames", "60"]
            m.battle = False
        return m

    def setup_worker(self, scratch):
        shutil.copytree(self.src, scratch / "content", symlinks=True)

    def place(self, m, scratch):
        target = scratch / "content" / m.rel
        remove_path(target)
        write_mutant(m, target)
        return {"content": str(scratch / "content")}

    def restore(self, m, scratch):
        target = scratch / "content" / m.rel
        remove_path(target)
        shutil.copy2(self.src / m.rel, target)

    def reads_file(self, run, m, scratch):
        """Whether the command reads the mutated file at all: the file made unparseable
        must make the same command fail. Remembered per file and command."""
        key = (m.rel, tuple(m.command))
        with self.probe_lock:
            if key in self.probe_cache:
                return self.probe_cache[key]
        probe = Mutant()
        probe.text = "{"
        target = scratch / "content" / m.rel
        remove_path(target)
        write_mutant(probe, target)
        try:
            res = run(m.command, {"content": str(scratch / "content")})
        finally:
            self.restore(m, scratch)
        reads = res["rc"] != 0
        with self.probe_lock:
            self.probe_cache[key] = reads
        return reads


class ArmyKind:
    name = "army"

    def __init__(self, content_dir, levels):
        self.units = sorted(p.stem for p in (content_dir / "resources/Knights").glob("*.json"))
        self.levels = levels
        self.bases = [json.loads((ROOT / "tools/armies/planned-late-levels.json").read_text())]

    def base(self, rng):
        if rng.random() < 0.15:
            return copy.deepcopy(self.bases[0])
        n = rng.randint(1, 12)
        return {"units": [{"unit": rng.choice(self.units),
                           "position": [rng.randint(8, 30), rng.randint(-14, 14)]}
                          for _ in range(n)]}

    def number_class(self, path, old, new, why):
        # A coordinate anywhere on the field is valid, on either side; far off it is broken.
        if self.in_format(path) and "position" in path:
            return BROKEN if abs(new) > FIELD_EDGE else VALID
        return VALID  # an extra member's number is not read

    def repeat_class(self, path, length):
        # A position is [x, z] or [x, y, z]; a longer list of units is still an army.
        return BROKEN if self.in_format(path) and path[-1] == "position" and length not in (2, 3) else VALID

    def is_name(self, path, s):
        return path and path[-1] == "unit"

    @staticmethod
    def in_format(path):
        """Whether path names a member of the army format (not an extra one)."""
        return path[:1] == ("units",) and (len(path) < 3 or path[2] in ("unit", "position"))

    def delete_class(self, path):
        return BROKEN if self.in_format(path) and path[-1] in ("units", "unit", "position") else VALID

    def retype_class(self, path):
        # A member of the format with the wrong type is broken; extra members are not read.
        return BROKEN if self.in_format(path) else VALID

    def make(self, rng):
        m = Mutant()
        army = self.base(rng)
        r = rng.random()
        if r < 0.07:
            special_file(rng, m, 4 << 20)
        elif r < 0.17:
            mutate_text(rng, dump(army), m)
        else:
            for _ in range(rng.choice([1, 1, 2])):
                army = self.mutate_army(rng, army, m)
            m.text = dump(army) if rng.random() < 0.5 else json.dumps(army, allow_nan=True)
        m.command = ["battle", "--level", str(rng.randint(1, self.levels)), "--army", "{input}"]
        m.battle = True
        return m

    def mutate_army(self, rng, army, m):
        units = army.get("units") if isinstance(army, dict) else None
        r = rng.random()
        if not isinstance(units, list) or not units or r < 0.5:
            return mutate_tree(rng, army, m, is_name=self.is_name, number_class=self.number_class,
                               repeat_class=self.repeat_class, retype_class=self.retype_class,
                               delete_class=self.delete_class)
        if r < 0.6:
            u = rng.choice(units)
            if isinstance(u, dict):
                u["unit"] = rng.choice(["Dragon", "Enemies/Militia", "../Knights/Archer", "",
                                        "Swordsman ", "archer", "Knights/Knight", "Giant\u0000"])
                m.mark(BROKEN, f"unknown unit {u['unit']!r}")
        elif r < 0.68:
            count = rng.choice([16001, 50000, 200000])
            army["units"] = [copy.deepcopy(units[i % len(units)]) for i in range(count)]
            m.mark(BROKEN, f"{count} units, past any crowd's capacity")
        elif r < 0.76:
            army["units"] = units * 2
            m.mark(VALID, f"{len(units) * 2} units (each twice)")
        elif r < 0.86:
            u = rng.choice(units)
            if isinstance(u, dict):
                axis = rng.randrange(2)
                v = rng.choice([1e7, -1e9, 1e300, 5e5, -1000.0, 2147483648, float("nan"), float("inf")])
                pos = list(u.get("position", [10, 0]))
                if len(pos) >= 2:
                    pos[axis if axis == 0 else -1] = v
                u["position"] = pos
                m.mark(BROKEN, f"a position at {pos!r}")
        elif r < 0.92:
            u = rng.choice(units)
            if isinstance(u, dict) and isinstance(u.get("position"), list) and len(u["position"]) == 2:
                x, z = u["position"]
                shape = rng.choice(["3d", "1", "4", "empty"])
                u["position"] = {"3d": [x, 0, z], "1": [x], "4": [x, 0, z, 1], "empty": []}[shape]
                m.mark(VALID if shape == "3d" else BROKEN, f"position {u['position']!r}")
        else:
            army["extra"] = {"note": "not part of the format"}
            if isinstance(units[0], dict):
                units[0]["facing"] = 90
            m.mark(VALID, "extra members")
        return army

    def setup_worker(self, scratch):
        pass

    def place(self, m, scratch):
        target = scratch / "army.json"
        remove_path(target)
        write_mutant(m, target)
        return {"input": str(target)}

    def restore(self, m, scratch):
        remove_path(scratch / "army.json")


class ScriptKind:
    name = "script"
    STEPS_ONLY_IN_SCRIPTS = ("frames", "seconds")

    def __init__(self, scenarios):
        self.scripts = sorted(scenarios.glob("*.steps"))
        self.texts = {p: p.read_text() for p in self.scripts}
        self.usual_lines = set()

    @staticmethod
    def options(script):
        # The touch scenarios play by touch, as their tests run them.
        return ["--touch", "--no-ads"] if script.name.startswith("touch_") else []

    def prepare(self, campaign):
        """Keeps the scripts that pass unmutated on their own: the others stop at once on
        what an earlier script should have stored, before any mutation is reached."""
        scratch = Path(tempfile.mkdtemp(prefix="mutate-base-"))
        kept = []
        for script in self.scripts:
            res = campaign.run(["--headless", "--data-dir", "{data}", *self.options(script), "--script", str(script)],
                               {}, scratch)
            if res["rc"] == 0:
                kept.append(script)
                # Error lines the script's own run prints ("The ad failed to be shown.")
                # are no part of a refusal.
                self.usual_lines.update(refusal_lines(res["stderr"]))
            else:
                print(f"  {script.name}: left out, it fails unmutated: {headline(res['stderr'])[:120]}")
        shutil.rmtree(scratch, ignore_errors=True)
        if not kept:
            sys.exit("mutate_inputs: no scenario script passes unmutated")
        self.scripts = kept

    @staticmethod
    def parse_script(text):
        """The steps of a script, one JSON object a line; raises ValueError on a broken one."""
        steps = []
        for line in text.splitlines():
            if line.strip() and not line.strip().startswith("//"):
                step = parse_lenient(line)
                if not isinstance(step, dict):
                    raise ValueError("a step that is not an object")
                steps.append(step)
        if not steps:
            raise Doubtful("no steps")  # a script of no steps may rightly do nothing
        return steps

    def make(self, rng):
        src = rng.choice(self.scripts)
        lines = self.texts[src].splitlines()
        steps = [i for i, l in enumerate(lines) if l.strip().startswith("{")]
        m = Mutant()
        m.rel = src.name
        r = rng.random()
        if r < 0.05:
            special_file(rng, m, 4 << 20)
        elif r < 0.12:
            mutate_text(rng, self.texts[src], m, parse=self.parse_script)
        else:
            # Each mutation on a line of its own, so that a second cannot undo the first.
            for i in rng.sample(steps, min(len(steps), rng.choice([1, 1, 2]))):
                self.mutate_line(rng, lines, i, steps, m)
            m.text = "\n".join(lines) + "\n"
        m.command = ["--headless", "--data-dir", "{data}", *self.options(src), "--script", "{input}"]
        m.battle = False
        return m

    def mutate_line(self, rng, lines, i, steps, m):
        where = f"line {i + 1}"
        r = rng.random()
        if r < 0.12:
            cut = rng.randrange(1, len(lines[i]))
            lines[i] = lines[i][:cut]
            m.mark(BROKEN, f"{where}: cut after {cut} characters")
            return
        if r < 0.2:
            lines[i] = lines[i].replace('"do"', '"do": "noSuchStep", "was"', 1)
            m.mark(BROKEN, f"{where}: unknown step")
            return
        if r < 0.28:
            bad = rng.choice(['{"do": "frames", "n": 1e12}', '{"do": "seconds", "s": NaN}',
                              '{"do": "frames", "n": 2147483648}', '{"do": "seconds", "s": -1}',
                              '{"do": "load", "scene": "../Menu"}', '{"do": "load", "scene": "Nowhere"}',
                              '{"do": "frames", "n": "10"}', '{"do": "timeScale", "scale": 1e308}',
                              '{"do": "load"}', '{"do": 5}', '{"do": "frames", "n": 10} trailing',
                              '{"do": "setPref", "key": "", "int": 1}'])
            lines.insert(i, bad)
            m.mark(BROKEN if "setPref" not in bad and "timeScale" not in bad else DOUBTFUL,
                   f"{where}: inserted {bad}")
            return
        if r < 0.34:
            j = rng.choice(steps)
            lines[i], lines[j] = lines[j], lines[i]
            m.mark(DOUBTFUL, f"lines {i + 1} and {j + 1} swapped")
            return
        try:
            step = json.loads(lines[i])
        except ValueError:
            return
        if step.get("do") == "expect" or (step.get("do") == "ads" and isinstance(step.get("expect"), dict)):
            if rng.random() < 0.5 and self.falsify(step, m, where):
                lines[i] = json.dumps(step)
                return
        # In {"do": "expect", "scene": "", "equals": "Menu"} the member "scene" only says
        # what is compared; its value may rightly go unread.
        selector = step.get("do") == "expect" and "equals" in step
        step = mutate_tree(
            rng, step, m,
            is_name=lambda p, s: p == ("do",) or (p == ("scene",) and step.get("do") == "load"
                                                   or p == ("scene",) and step.get("do") == "expect" and not selector),
            retype_class=lambda p: DOUBTFUL if selector and len(p) == 1 and p[0] != "equals" else BROKEN,
            number_class=self.number_class,
            delete_class=lambda p: BROKEN if p == ("do",) else DOUBTFUL)
        lines[i] = json.dumps(step, allow_nan=True)

    @staticmethod
    def number_class(path, old, new, why):
        """A script takes any number up to the driver's limit (1e9): a pointer far outside
        the window is a step that touches nothing, not a broken one."""
        if why == "huge" and abs(new) <= 1e9:
            return DOUBTFUL
        return default_number_class(path, old, new, why)

    @staticmethod
    def falsify(step, m, where):
        """Gives an expectation a value the real one cannot equal."""
        holder, key = (step["expect"], None) if step.get("do") == "ads" else (step, "equals")
        if key is None:
            key = next(iter(holder), None)
            if key is None:
                return False
        if key not in holder:
            if "scene" in holder:
                holder["scene"] = holder["scene"] + " (another)"
                m.expect_wrong = True
                m.mark(VALID, f"{where}: expected scene made wrong")
                return True
            return False
        v = holder[key]
        if isinstance(v, bool):
            new = not v
        elif isinstance(v, (int, float)):
            tol = abs(step.get("tolerance", 0)) if isinstance(step.get("tolerance", 0), (int, float)) else 0
            new = v + 1000 + abs(v) + 10 * tol
            new = int(new) if isinstance(v, int) else new
        elif isinstance(v, str):
            new = v + " (another)"
        else:
            return False
        holder[key] = new
        m.expect_wrong = True
        m.mark(VALID, f"{where}: expected {key} {v!r} -> {new!r}")
        return True

    def setup_worker(self, scratch):
        pass

    def place(self, m, scratch):
        target = scratch / m.rel
        remove_path(target)
        write_mutant(m, target)
        return {"input": str(target)}

    def restore(self, m, scratch):
        remove_path(scratch / m.rel)


# --------------------------------------------------------------------------- running

class Campaign:
    def __init__(self, args):
        self.args = args
        self.exe = Path(args.exe).resolve()
        self.findings = Path(args.findings).resolve()
        self.sanitized = args.sanitizer == "on" or (args.sanitizer == "auto" and "asan" in str(self.exe))
        self.env = dict(os.environ, SDL_AUDIODRIVER="dummy", VEXHOLD_NO_BROWSER="1")
        self.env.pop("DISPLAY", None)  # every command here is headless
        if self.sanitized:
            self.env.update(
                ASAN_OPTIONS=f"detect_leaks=1:exitcode={SANITIZER_EXIT}:detect_stack_use_after_return=0",
                LSAN_OPTIONS=f"suppressions={ROOT}/tools/sanitizers/lsan.supp",
                UBSAN_OPTIONS=f"print_stacktrace=1:halt_on_error=1:suppressions={ROOT}/tools/sanitizers/ubsan.supp")
        self.lock = threading.Lock()

    def run(self, command, values, cwd):
        """Runs the game once with a fresh data folder; returns what it did."""
        data = Path(tempfile.mkdtemp(prefix="data-", dir=cwd))
        argv = [str(self.exe)] + [a.format(data=data, **values) for a in command]
        start = time.monotonic()
        proc = subprocess.Popen(argv, cwd=cwd, env=self.env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True)
        hung = False
        try:
            out, err = proc.communicate(timeout=self.args.timeout)
        except subprocess.TimeoutExpired:
            hung = True
            os.killpg(proc.pid, signal.SIGKILL)
            out, err = proc.communicate()
        shutil.rmtree(data, ignore_errors=True)
        return {"argv": argv, "data": str(data), "rc": proc.returncode, "hung": hung, "seconds": time.monotonic() - start,
                "stdout": out.decode("utf-8", "replace"), "stderr": err.decode("utf-8", "replace")}

    def judge(self, kind, m, res, probe):
        """The categories a run falls in (a run may be in none)."""
        rc, err = res["rc"], res["stderr"]
        cats = []
        if res["hung"]:
            return ["hang"]
        if any(mark in err for mark in SANITIZER_MARKS) or (self.sanitized and rc == SANITIZER_EXIT):
            cats.append("sanitizer")
        if rc < 0 or rc >= 128:
            cats.append("signal")
        if cats:
            return cats
        usual = getattr(kind, "usual_lines", set())
        err_lines = [line for line in refusal_lines(err) if line not in usual]
        if rc != 0:
            res["refusal"] = True
            if kind.name == "army" and m.klass == VALID:
                cats.append("refused-valid")  # the army format is known well enough to say
            if len(err_lines) > 1:
                cats.append("refusal>1")
            elif not err_lines:
                cats.append("refusal=0")
            return cats
        if m.expect_wrong and m.klass == VALID:
            cats.append("wrong-expect")
        if m.klass == BROKEN:
            if m.battle and '"winner"' in res["stdout"]:
                if kind.name != "content" or probe():
                    cats.append("exit0-broken")
            elif kind.name == "script":
                cats.append("exit0-broken")
        return cats

    def save(self, kind, number, m, res, cats, scratch):
        """Keeps a finding: the mutated input, a command.sh that runs it again, stderr."""
        folder = self.findings / kind.name / f"{number:06d}-{'+'.join(cats)}"
        folder.mkdir(parents=True, exist_ok=True)
        name = Path(m.rel).name if getattr(m, "rel", None) else "army.json"
        if m.special:
            (folder / (name + ".special")).write_text(m.special + "\n")
        else:
            write_mutant(m, folder / name)
        # The run's own folders become ones the script makes.
        argv = [a.replace(res["data"], "$WORK/data").replace(str(scratch), "$WORK") for a in res["argv"]]
        lines = ["#!/usr/bin/env bash", f"# {kind.name} run {number}, seed {self.args.seed}: {', '.join(cats)}",
                 *[f"#   {n}" for n in m.notes], "set -u", "WORK=$(mktemp -d); mkdir \"$WORK/data\""]
        if kind.name == "content":
            lines += [f'cp -r "{ROOT}/content" "$WORK/content"', f'rm -rf "$WORK/content/{m.rel}"']
            target = f'"$WORK/content/{m.rel}"'
        else:
            target = f'"$WORK/{name}"'
        lines.append({"dir": f"mkdir {target}", "fifo": f"mkfifo {target}",
                      "devzero": f"ln -s /dev/zero {target}"}.get(m.special, f'cp "$(dirname "$0")/{name}" {target}'))
        env = ["SDL_AUDIODRIVER=dummy", "VEXHOLD_NO_BROWSER=1"]
        if self.sanitized:
            env += [f"{k}={quote(self.env[k])}" for k in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS")]
        lines.append(" ".join(env + [quote(a) for a in argv]))
        (folder / "command.sh").write_text("\n".join(lines) + "\n")
        (folder / "stderr.txt").write_text(res["stderr"][-200000:])
        (folder / "result.json").write_text(json.dumps({
            "kind": kind.name, "run": number, "categories": cats, "class": m.klass, "notes": m.notes,
            "rc": res["rc"], "hung": res["hung"], "seconds": round(res["seconds"], 2),
            "argv": argv, "file": getattr(m, "rel", None) and str(m.rel),
            "first_stderr_line": headline(res["stderr"])}, indent=1))

    def campaign(self, kind):
        stats = collections.Counter()
        findings = []
        counter = iter(range(10 ** 9))
        deadline = time.monotonic() + self.args.minutes * 60
        base = Path(tempfile.mkdtemp(prefix=f"mutate-{kind.name}-"))

        def worker(slot):
            scratch = base / f"w{slot}"
            scratch.mkdir()
            kind.setup_worker(scratch)
            while time.monotonic() < deadline:
                with self.lock:
                    number = next(counter)
                rng = random.Random(f"{self.args.seed}:{kind.name}:{number}")
                try:
                    m = kind.make(rng)
                except Exception:  # the harness's own fault: say so and go on
                    print(f"[{kind.name} {number}] the harness failed to make this input:\n"
                          + traceback.format_exc(), file=sys.stderr, flush=True)
                    with self.lock:
                        stats["harness errors"] += 1
                    continue
                values = kind.place(m, scratch)
                try:
                    res = self.run(m.command, values, scratch)
                    probe = lambda: kind.reads_file(lambda c, v: self.run(c, v, scratch), m, scratch)
                    cats = self.judge(kind, m, res, probe)
                    if cats:
                        self.save(kind, number, m, res, cats, scratch)
                finally:
                    kind.restore(m, scratch)
                with self.lock:
                    stats["runs"] += 1
                    stats[m.klass] += 1
                    stats["refusals"] += bool(res.get("refusal"))
                    for c in cats:
                        stats[c] += 1
                        refusal = refusal_lines(res["stderr"]) or [""]
                        findings.append((c, headline(res["stderr"]), number, res["argv"], len(refusal), refusal[-1]))
                    if self.args.verbose or cats:
                        print(f"[{kind.name} {number}] {m.klass} rc={res['rc']}{' HANG' if res['hung'] else ''}"
                              f" {','.join(cats) or '-'}: {'; '.join(m.notes)[:160]}", flush=True)

        threads = [threading.Thread(target=worker, args=(s,)) for s in range(self.args.jobs)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        shutil.rmtree(base, ignore_errors=True)
        return stats, findings


def quote(a):
    if re.fullmatch(r"[\w./=:+-]+", a):
        return a
    if a.startswith("$WORK") and '"' not in a and "`" not in a:
        return '"' + a + '"'  # the folder a saved command makes
    return "'" + a.replace("'", "'\\''") + "'"


ERROR_START = re.compile(r"^(error|fatal|vexhold( battle)?):", re.I)


def refusal_lines(stderr):
    """The lines of a refusal: its error lines, and the lines a raw line break in a quoted
    name carries on to. Scripts log to stderr too; those log lines are not counted."""
    lines, out, open_quote = stderr.splitlines(), [], False
    for line in lines:
        if open_quote:
            out.append(line)
            open_quote = line.count('"') % 2 == 0
        elif ERROR_START.match(line):
            out.append(line)
            open_quote = line.count('"') % 2 == 1
    return out


def headline(stderr):
    """The line that says what went wrong: a sanitizer's, the refusal's, or the first."""
    for line in stderr.splitlines():
        if any(mark in line for mark in SANITIZER_MARKS):
            return line.strip()[:300]
    lines = refusal_lines(stderr)
    return lines[0][:300] if lines else first_line(stderr)


def first_line(text):
    for line in text.splitlines():
        if line.strip():
            return line.strip()[:300]
    return "(no stderr)"


def cause(line):
    """A finding's first stderr line with its numbers and paths made general, to group by."""
    line = re.sub(r"(/\S+/)?[\w ./-]*\.(json|steps)\b", "FILE", line)
    line = re.sub(r"\"[^\"]*\"?", '"…"', line)
    line = re.sub(r"'[^']*'", "'…'", line)
    return re.sub(r"\d+(\.\d+)?(e[+-]?\d+)?", "N", line)


COLUMNS = ["runs", "signal", "hang", "sanitizer", "exit0-broken", "wrong-expect", "refused-valid", "refusal>1", "refusal=0",
           "refusals", BROKEN, DOUBTFUL, VALID]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--kind", choices=["content", "army", "script", "all"], default="all")
    ap.add_argument("--minutes", type=float, default=10, help="per kind")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--exe", default="build/vexhold")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--timeout", type=float, default=TIMEOUT, help="seconds per run")
    ap.add_argument("--findings", default="mutate-findings", help="folder the findings go to")
    ap.add_argument("--sanitizer", choices=["auto", "on", "off"], default="auto",
                    help="expect sanitizer reports (auto: when the executable's path names asan)")
    ap.add_argument("--groups", type=int, default=15, help="causes listed per kind in the summary")
    ap.add_argument("--verbose", action="store_true", help="print every run, not only findings")
    args = ap.parse_args()
    if not os.access(args.exe, os.X_OK):
        sys.exit(f"mutate_inputs: {args.exe} is not an executable (build it first)")

    c = Campaign(args)
    content = ContentKind(ROOT / "content")
    kinds = {"content": content, "army": ArmyKind(ROOT / "content", content.levels),
             "script": ScriptKind(ROOT / "tests/scenarios")}
    chosen = list(kinds) if args.kind == "all" else [args.kind]
    results = {}
    for name in chosen:
        print(f"== {name}: {args.minutes} min, {args.jobs} jobs, seed {args.seed}, {c.exe}"
              f"{' (sanitizers)' if c.sanitized else ''}", flush=True)
        if hasattr(kinds[name], "prepare"):
            kinds[name].prepare(c)
        results[name] = c.campaign(kinds[name])

    print("\n" + "kind".ljust(9) + "".join(col.rjust(max(len(col) + 2, 8)) for col in COLUMNS))
    for name, (stats, _) in results.items():
        print(name.ljust(9) + "".join(str(stats[col]).rjust(max(len(col) + 2, 8)) for col in COLUMNS))
    for name, (stats, _) in results.items():
        if stats["harness errors"]:
            print(f"{name}: {stats['harness errors']} inputs the harness failed to make (see stderr)")
    for name, (_, findings) in results.items():
        groups = collections.defaultdict(list)
        for cat, line, number, argv, lines, last in findings:
            # A multi-line refusal is grouped by how it ends: the same chain of errors
            # follows from many first errors.
            groups[(cat, cause(last if cat == "refusal>1" else line))].append((number, line, argv, lines, last))
        if not groups:
            continue
        print(f"\n{name} findings by cause (category, count, first stderr line, a command):")
        ordered = sorted(groups.items(), key=lambda kv: -len(kv[1]))
        for (cat, _), runs in ordered[:args.groups]:
            number, line, argv, lines, last = runs[0]
            print(f"  {cat:13} {len(runs):4}  {line[:150]}")
            if cat == "refusal>1":
                print(f"                      ... {lines} lines, the last: {last[:130]}")
            print(f"                      run {number}: {' '.join(quote(a) for a in argv)[:200]}")
        if len(ordered) > args.groups:
            print(f"  ... and {len(ordered) - args.groups} more causes")
    print(f"\nfindings in {Path(args.findings).resolve()}")


if __name__ == "__main__":
    main()
