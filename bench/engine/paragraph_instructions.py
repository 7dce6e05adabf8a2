#!/usr/bin/env python3
"""Instructions a paragraph of the whole text road, counted by callgrind.

Runs `quorhost --text` under callgrind on two generated texts of one-line
paragraphs (20,000 and 40,000 by default) and prints the difference of the
two counts divided by the difference of the paragraph counts, so that the
start-up and the end of the run are left out.  It builds nothing: give the
quorhost of a Release build (default build/run/bin/quorhost).

  bench/engine/paragraph_instructions.py [--quorhost PATH] [--small N] [--large N]
                                         [--line TEXT] [--script] [--split] [--top N]
                                         [--keep DIR]

--line gives the paragraphs' text, {} standing for the paragraph's number.
--script counts the script road instead (`quorhost --script`): the same
paragraphs as a content-stream script, a SOPutStringA and a SOPutBreak line
each, as a source filter would report the text.
--split also prints the count a paragraph of each part of the system, the
standard libraries' work charged to the caller in this system's libraries;
--top N lists the N functions that cost the most a paragraph.
"""
import argparse
import collections
import os
import re
import shutil
import subprocess
import sys
import tempfile

# A line of about 80 characters with characters the writer escapes, as the
# road benchmarks use.
LINE = "Paragraph {}: plain words, a <tag> & an ampersand, and more words to the end.\n"

# Parts of the system by the library a function is in and its name; the
# first pattern that matches wins.
PARTS = [
    ("ccquor", "engine: mirroring into the XO tree", r"XFragment"),
    ("ccquor", "engine: hooks", r"_Node[A-Za-z]+\(|HookEnvironment"),
    ("ccquor", "engine: contexts", r"ContextStack|findInlineContainer|Tracker"),
    ("ccquor", "engine: styles and state", r"Style|Font|EngineServices|State"),
    ("ccquor", "engine: node tree and element classes", r"^X[A-Z]|[^A-Za-z]X[A-Z][a-z]+|WString|IndexedList|nodepool|"
                                                        r"Tx[A-Za-z]*(::|_)|create[A-Za-z]*Node|NodeFactory|Reference"),
    ("ccquor", "engine: intake and translation", r"."),
    ("quorplatform", "filters", r"flt::|FLT|FileText|readEntry|[Ff]ilter|Replay|Script|LineReader|Storage|"
                                r"Routine|Record|nameEnd|textEnd|addPieces|invoke|plainBytes|LineCutter"),
    ("quorplatform", "XO tree read by the writer", r"XOGet|XOStep|XOFind|nameOf|attrText|putAscii|putNumber|reader\("),
    ("quorplatform", "XO tree building", r"."),
    ("ex_xw", "writer (libex_xw)", r"."),
]


def write_text(path, paragraphs, line):
    with open(path, "w") as f:
        for i in range(paragraphs):
            f.write(line.format(i))


def write_script(path, paragraphs, line):
    """The script of the same paragraphs: a section, a string and a paragraph
    end a paragraph, the document's end (the script road benchmark's shape)."""
    with open(path, "w") as f:
        f.write("SOPutSectionInfo 0 0 0\n")
        for i in range(paragraphs):
            text = line.format(i)
            quoted = text.replace("\\", "\\\\").replace('"', '\\"')
            f.write('SOPutStringA "%s" %d\nSOPutBreak 1 0\n' % (quoted, len(text.encode("latin-1"))))
        f.write("SOPutBreak 2 0\n")


class Profile:
    """Costs of one callgrind run: total, and per function the work of its own
    with the calls it makes into libraries outside this system."""

    def __init__(self, path, ours):
        self.total = 0
        self.costs = collections.Counter()
        names = {"ob": {}, "fn": {}, "fl": {}}
        ob = fn = None
        call_ob = None
        in_call = False

        def name(kind, text):
            m = re.match(r"\((\d+)\)(?: (.*))?$", text)
            if not m:
                return text
            if m.group(2) is not None:
                names[kind][m.group(1)] = m.group(2)
            return names[kind].get(m.group(1), m.group(1))

        with open(path, errors="replace") as f:
            for line in f:
                if line.startswith("totals:") or line.startswith("summary:"):
                    self.total = int(line.split()[1])
                    continue
                c = line[0]
                if c.isdigit() or c in "+-*":
                    parts = line.split()
                    cost = int(parts[1]) if len(parts) > 1 else 0
                    if in_call:
                        # A call's inclusive cost: charged to the caller when
                        # it leaves this system for a standard library (but
                        # not the start of the program, which calls main).
                        if ours(ob) and not ours(call_ob) and fn != "(below main)":
                            self.costs[(ob, fn)] += cost
                        in_call = False
                        call_ob = None
                    elif ours(ob):
                        self.costs[(ob, fn)] += cost
                    continue
                key, _, value = line.rstrip("\n").partition("=")
                if key == "ob":
                    ob = name("ob", value)
                elif key == "fn":
                    fn = name("fn", value)
                    call_ob = None
                elif key == "cob":
                    call_ob = name("ob", value)
                elif key == "cfn":
                    name("fn", value)
                    if call_ob is None:
                        call_ob = ob
                elif key in ("fl", "fi", "fe", "cfi", "cfl"):
                    name("fl", value)
                elif key == "calls":
                    in_call = True


def part_of(fn, obj):
    lib = os.path.basename(obj or "")
    for where, part, pattern in PARTS:
        if where in lib and re.search(pattern, fn):
            return part
    return "host and other libraries (" + lib + ")"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    ap.add_argument("--quorhost", default=os.path.join(root, "build", "run", "bin", "quorhost"))
    ap.add_argument("--small", type=int, default=20000)
    ap.add_argument("--large", type=int, default=40000)
    ap.add_argument("--line", default=LINE.rstrip("\n"))
    ap.add_argument("--script", action="store_true")
    ap.add_argument("--split", action="store_true")
    ap.add_argument("--top", type=int, default=0)
    ap.add_argument("--keep", help="keep the texts and callgrind files in this directory")
    args = ap.parse_args()
    if not os.access(args.quorhost, os.X_OK):
        sys.exit("paragraph_instructions: no quorhost at %s (build it first: scripts/run-sample)" % args.quorhost)
    if shutil.which("valgrind") is None:
        sys.exit("paragraph_instructions: valgrind is not installed")
    if args.large <= args.small:
        sys.exit("paragraph_instructions: --large must be above --small")

    work = args.keep or tempfile.mkdtemp(prefix="quor-callgrind-")
    os.makedirs(work, exist_ok=True)
    bin_dir = os.path.dirname(os.path.abspath(args.quorhost))
    lib_dir = os.path.join(os.path.dirname(bin_dir), "lib")
    ours = lambda ob: ob is not None and (ob.startswith(bin_dir) or ob.startswith(lib_dir))
    profiles = []
    try:
        for n in (args.small, args.large):
            out = os.path.join(work, "cg%d.out" % n)
            if args.script:
                text = os.path.join(work, "p%d.so.txt" % n)
                write_script(text, n, args.line)
            else:
                text = os.path.join(work, "p%d.txt" % n)
                write_text(text, n, args.line + "\n")
            run = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, args.quorhost,
                                  "--out", os.path.join(work, "out%d" % n), "--script" if args.script else "--text",
                                  text],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            if run.returncode != 0:
                sys.exit("paragraph_instructions: quorhost failed under callgrind\n" + run.stderr[-2000:])
            profiles.append(Profile(out, ours))
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)

    small, large = profiles
    span = float(args.large - args.small)
    print("whole %s road: %.0f instructions a paragraph (callgrind, %d minus %d one-line paragraphs)"
          % ("script" if args.script else "text", (large.total - small.total) / span, args.large, args.small))
    if args.split or args.top:
        per_fn = {key: (large.costs[key] - small.costs.get(key, 0)) / span for key in large.costs}
    if args.split:
        parts = collections.Counter()
        for (obj, fn), cost in per_fn.items():
            parts[part_of(fn, obj)] += cost
        for part, cost in sorted(parts.items(), key=lambda kv: -kv[1]):
            if abs(cost) >= 0.5:
                print("  %7.0f  %s" % (cost, part))
    if args.top:
        for (obj, fn), cost in sorted(per_fn.items(), key=lambda kv: -kv[1])[:args.top]:
            print("  %7.1f  %s  [%s]" % (cost, fn[:150], os.path.basename(obj)))


if __name__ == "__main__":
    main()
