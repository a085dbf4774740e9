#!/usr/bin/env python3
"""Reads the results that bench/run collected in a folder and prints one table of ratios."""
import json
import os
import sys

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
FRAME_NS = 1e9 / 60


def load(folder, name):
    """Fastest repetition's real time in ns (or an error text) for each benchmark of one output file."""
    path = os.path.join(folder, name + ".json")
    if not os.path.exists(path):
        return None
    results = {}
    with open(path) as f:
        for b in json.load(f)["benchmarks"]:
            # Options such as min_time:0.2 are part of the name; the table goes by the rest.
            run = "/".join(p for p in b.get("run_name", b["name"]).split("/") if ":" not in p)
            if b.get("error_occurred"):
                results[run] = {"error": b.get("error_message", "failed")}
            elif b.get("aggregate_name", "min") == "min":
                entry = {"ns": b["real_time"] * UNIT_NS[b.get("time_unit", "ns")]}
                entry.update({k: v for k, v in b.items() if k in ("operators", "keystrokes")})
                results[run] = entry
    return results


def show_time(ns):
    for unit, size in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= size:
            return f"{ns / size:.3g} {unit}"
    return f"{ns:.3g} ns"


rows = []


def row(name, numora, peer, ratio, target, met):
    verdict = "" if met is None else ("yes" if met else "NO")
    rows.append((name, numora, peer, ratio, target, verdict))


def compare(name, results, ours, theirs, limit, scale=1.0, peer_name=""):
    a, b = results.get(ours), results.get(theirs)
    if a is None or b is None or "error" in a or "error" in b:
        problem = (a or {}).get("error") or (b or {}).get("error") or "not measured"
        row(name, problem, "", "", f"<= {limit}", False)
        return
    ratio = a["ns"] / b["ns"]
    row(name, show_time(a["ns"] * scale), f"{peer_name}{show_time(b['ns'] * scale)}", f"{ratio:.3f}",
        f"<= {limit}", ratio <= limit)


def main(folder):
    b1 = load(folder, "keystroke") or {}
    labels = [n[len("B1/numora/"):] for n in b1 if n.startswith("B1/numora/")]
    for label in labels:
        compare(f"B1 {label}", b1, f"B1/numora/{label}", f"B1/muparser/{label}", 0.1, peer_name="muparser ")

    b2 = load(folder, "scaling") or {}
    for series in ("operators", "depth", "variables"):
        small, large = b2.get(f"B2/{series}/1000"), b2.get(f"B2/{series}/1000000")
        name = f"B2 {series}: per operator, 1,000,000 vs 1,000"
        if not small or not large or "error" in small or "error" in large:
            row(name, (large or small or {}).get("error", "not measured"), "", "", "<= 1.5", False)
            continue
        per_small = small["ns"] / small["operators"]
        per_large = large["ns"] / large["operators"]
        ratio = per_large / per_small
        # The targets are on operators and nesting; distinct names are shown beside them.
        target = series != "variables"
        row(name, show_time(per_large), f"at 1,000: {show_time(per_small)}", f"{ratio:.3f}",
            "<= 1.5" if target else "", (ratio <= 1.5) if target else None)
    deepest = b2.get("B2/depth/1000000")
    if deepest:
        row("B2 depth 1,000,000 evaluates", deepest.get("error", show_time(deepest.get("ns", 0))), "", "",
            "no crash", "error" not in deepest)

    b3 = load(folder, "window")
    if b3 is None:
        row("B3 window", "not built", "", "", "", None)
    else:
        per_key = 0.5  # each timed iteration is two keystrokes: the key and its Backspace
        for label in ("10 characters", "1,000 characters", "100,000 characters"):
            compare(f"B3 {label}: keystroke to painted vs a bare line edit", b3, f"B3/numora/{label}",
                    f"B3/floor/{label}", 1.2, per_key, "line edit ")
        big = b3.get("B3/numora/100,000 characters")
        if big is None or "error" in big:
            row("B3 100,000 characters vs a 60 Hz frame", (big or {}).get("error", "not measured"), "", "",
                "<= 1", False)
        else:
            ratio = big["ns"] * per_key / FRAME_NS
            row("B3 100,000 characters vs a 60 Hz frame", show_time(big["ns"] * per_key),
                f"frame {show_time(FRAME_NS)}", f"{ratio:.3f}", "<= 1", ratio <= 1)

    startup = os.path.join(folder, "startup.txt")
    if not os.path.exists(startup):
        row("B4 start-up vs bare dialog", "not built", "", "", "<= 1.3", None)
    else:
        with open(startup) as f:
            medians = [float(line.split()[0]) for line in f if line.strip()]
        if len(medians) != 3:
            row("B4 start-up vs bare dialog", "failed", "", "", "<= 1.3", False)
        else:
            ours, bare, empty = medians
            row("B4 start-up to first paint vs a one-line dialog", f"{ours:.3g} ms", f"bare {bare:.3g} ms",
                f"{ours / bare:.3f}", "<= 1.3", ours / bare <= 1.3)
            row("B4 (the same vs an empty dialog, no text)", f"{ours:.3g} ms", f"empty {empty:.3g} ms",
                f"{ours / empty:.3f}", "", None)

    header = ("benchmark", "Numora", "peer / reference", "ratio", "target", "met")
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    line = lambda r: "  ".join(str(c).ljust(w) for c, w in zip(r, widths)).rstrip()
    print(line(header))
    print("  ".join("-" * w for w in widths))
    for r in rows:
        print(line(r))
    print("B1-B3: the fastest of the repetitions of each benchmark; B4: the median of the start-ups.")


if __name__ == "__main__":
    main(sys.argv[1])
