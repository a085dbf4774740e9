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
            elif b.get("aggregate_name", "min") in ("min", "median", "max"):
                entry = results.setdefault(run, {})
                ns = b["real_time"] * UNIT_NS[b.get("time_unit", "ns")]
                entry["ns" if b.get("aggregate_name", "min") == "min" else b["aggregate_name"] + "_ns"] = ns
                if b.get("aggregate_name", "min") == "min":
                    entry["cpu_ns"] = b["cpu_time"] * UNIT_NS[b.get("time_unit", "ns")]
                entry.update({k: v for k, v in b.items() if k in ("operators", "keystrokes")})
    for entry in results.values():
        if "ns" not in entry and "median_ns" in entry:
            entry["ns"] = entry["median_ns"]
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


def limit_row(name, ns, limit_ns, shown_limit, peer=""):
    row(name, show_time(ns), peer, f"{ns / limit_ns:.3f}", f"<= {shown_limit}", ns <= limit_ns)


def panel(folder):
    """The variable panel in the real dialog on one core: each timed iteration is two keystrokes or two
    clicks; the goals are absolute."""
    results = load(folder, "panel")
    if results is None:
        row("Panel", "not built", "", "", "", None)
        return
    goals = {("paste", 100000): 300e6, ("key", 10000): 16e6, ("key", 100000): 50e6}
    for variables in (10, 1000, 10000, 100000):
        count = f"{variables:,}"
        for step, label, per in (("paste", "paste until the panel shows", 1), ("key", "one key at the end", 0.5),
                                 ("key, names stay", "one key that keeps the names", 0.5),
                                 ("scroll", "one click on up or down", 0.5)):
            r = results.get(f"Panel/{step}/{variables}")
            if r is None and step == "scroll" and variables == 10:
                continue
            name = f"Panel {count} variables: {label}"
            limit = goals.get((step, variables))
            if r is None or "error" in r:
                row(name, (r or {}).get("error", "not measured"), "", "", "", False if limit else None)
            elif limit:
                limit_row(name, r["ns"] * per, limit, show_time(limit))
            else:
                row(name, show_time(r["ns"] * per), "", "", "", None)
    path = os.path.join(folder, "panel-memory.txt")
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                words = line.split()
                name = f"Panel {int(words[0]):,} variables: resident memory above the empty window"
                if len(words) != 2:
                    row(name, "failed", "", "", "", False)
                    continue
                mb = int(words[1]) / 1024
                limited = words[0] == "100000"
                row(name, f"{mb:.1f} MB", "", f"{mb / 100:.3f}" if limited else "", "<= 100 MB" if limited else "",
                    mb <= 100 if limited else None)
    ours, floor = results.get("Panel/10 MB line/with a variable/process_time"), \
        results.get("Panel/10 MB line/without a variable/process_time")
    if ours is None or "error" in ours:
        row("Panel 10 MB line with a variable: one key, processor", (ours or {}).get("error", "not measured"), "",
            "", "<= 150 ms", False)
    else:
        peer = "" if floor is None or "error" in floor else \
            f"without a variable {show_time(floor['cpu_ns'] / 2)} ({ours['cpu_ns'] / floor['cpu_ns']:.2f} x)"
        limit_row("Panel 10 MB line with a variable: one key, processor", ours["cpu_ns"] / 2, 150e6, "150 ms", peer)
    path = os.path.join(folder, "panel-long-line.txt")
    words = open(path).read().split() if os.path.exists(path) else []
    if len(words) != 2:
        row("Panel 10 MB line with a variable: idle, peak memory", "failed", "", "", "", False)
    else:
        share, peak = float(words[0]) * 100, int(words[1]) / 1024
        row("Panel 10 MB line with a variable: idle share of a core", f"{share:.2f} %", "", f"{share:.3f}", "<= 1 %",
            share <= 1)
        row("Panel 10 MB line with a variable: peak resident memory", f"{peak:.0f} MB", "", f"{peak / 300:.3f}",
            "<= 300 MB", peak <= 300)


def main(folder):
    b1 = load(folder, "keystroke") or {}
    labels = [n[len("B1/numora/"):] for n in b1 if n.startswith("B1/numora/")]
    for label in labels:
        compare(f"B1 {label}", b1, f"B1/numora/{label}", f"B1/muparser/{label}", 0.1, peer_name="muparser ")

    peers = load(folder, "peers") or {}
    labels = [n[len("B1/numora/"):] for n in peers if n.startswith("B1/numora/")]
    counts = {}
    path = os.path.join(folder, "instructions.txt")
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                evaluator, case, total, repeats = line.split()
                counts[(evaluator, int(case))] = int(total.replace(",", "")) / int(repeats)
    for index, label in enumerate(labels):
        for peer, limit in (("floor", 2.0), ("fparser", 0.5)):
            ours, theirs = counts.get(("numora", index)), counts.get((peer, index))
            if ours is None or theirs is None:
                row(f"B1 {label} vs {peer}, instructions", "not counted", "", "", f"<= {limit}", False)
            else:
                row(f"B1 {label} vs {peer}, instructions", f"{ours:.0f}", f"{peer} {theirs:.0f}",
                    f"{ours / theirs:.3f}", f"<= {limit}", ours / theirs <= limit)
            compare(f"B1 {label} vs {peer}, time", peers, f"B1/numora/{label}", f"B1/{peer}/{label}", limit,
                    peer_name=f"{peer} ")
            rows[-1] = rows[-1][:5] + ("",)  # the instructions decide; the time is shown beside them
        # The names through GetVariables, whose entries hold a string each: shown, not a goal.
        entries, fparser = counts.get(("numora-entries", index)), counts.get(("fparser", index))
        if entries is not None and fparser is not None:
            row(f"B1 {label} (names through GetVariables) vs fparser, instructions", f"{entries:.0f}",
                f"fparser {fparser:.0f}", f"{entries / fparser:.3f}", "", None)

    b2 = load(folder, "scaling") or {}
    b2.update(load(folder, "large") or {})
    chain_counts = {}
    path = os.path.join(folder, "chain-instructions.txt")
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                chain, decimals, operators, total = line.split()
                chain_counts[(chain, int(decimals), int(operators))] = int(total.replace(",", "")) / int(operators)
    for chain, series in (("chain", "large values"), ("rising", "rising values")):
        for decimals in (5, 10, 15):
            small = b2.get(f"B2/{series} {decimals} decimals/10000/{decimals}")
            large = b2.get(f"B2/{series} {decimals} decimals/1000000/{decimals}")
            name = f"B2 {series}, {decimals} decimals: per operator, 10^6 vs 10^4"
            if not small or not large or "error" in small or "error" in large:
                row(name, (large or small or {}).get("error", "not measured"), "", "", "<= 1.2", False)
            else:
                # The repetitions of both sizes ran interleaved, so the machine's noise fell on both
                # alike: the medians decide. The fastest repetitions' ratio and each size's spread
                # (slowest over fastest) show how far that noise reached.
                per = lambda r, key="ns": r.get(key, r["ns"]) / r["operators"]
                median = per(large, "median_ns") / per(small, "median_ns")
                fastest = per(large) / per(small)
                spread = lambda r: f"{100 * (r.get('max_ns', r['ns']) / r['ns'] - 1):.0f}%"
                row(name, show_time(per(large, "median_ns")),
                    f"at 10^4: {show_time(per(small, 'median_ns'))}; fastest {fastest:.3f}; "
                    f"spread {spread(small)} / {spread(large)}", f"{median:.3f}", "<= 1.2", median <= 1.2)
            small, large = chain_counts.get((chain, decimals, 10000)), chain_counts.get((chain, decimals, 1000000))
            name = f"B2 {series}, {decimals} decimals: instructions per operator, 10^6 vs 10^4"
            if small is None or large is None:
                row(name, "not counted", "", "", "<= 1.2", False)
            else:
                row(name, f"{large:.1f}", f"at 10^4: {small:.1f}", f"{large / small:.3f}", "<= 1.2",
                    large / small <= 1.2)
    small, large = b2.get("B2/depth/1000"), b2.get("B2/depth/1000000")
    if small and large and "error" not in small and "error" not in large:
        ratio = (large["ns"] / large["operators"]) / (small["ns"] / small["operators"])
        row("B2 depth: per level, 10^6 vs 10^3", show_time(large["ns"] / large["operators"]),
            f"at 10^3: {show_time(small['ns'] / small['operators'])}", f"{ratio:.3f}", "<= 1.3", ratio <= 1.3)

    path = os.path.join(folder, "memory.txt")
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                words = line.split()
                if words[0] == "operators" and len(words) == 5:
                    per = int(words[1]) / int(words[4])
                    row("B2 peak memory per operator at 10^6, above the text", f"{per:.1f} B",
                        f"total {int(words[1]) / 1e6:.1f} MB", "", "<= 40 B", per <= 40)
                elif words[0] == "bytes" and len(words) == 4:
                    mb = int(words[1]) / 1e6
                    row("B2 a 20 MB expression line: peak memory of the engine", f"{mb:.0f} MB",
                        f"text {int(words[2]) / 1e6:.0f} MB", "", "<= 600 MB", mb <= 600)
                else:
                    row("B2 peak memory", "failed", "", "", "", False)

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

    panel(folder)

    for platform, name in (("offscreen", "startup.txt"), ("Xvfb", "startup-xvfb.txt")):
        startup = os.path.join(folder, name)
        if not os.path.exists(startup):
            row(f"B4 start-up ({platform}) vs bare dialog", "not run", "", "", "<= 1.3", None)
            continue
        with open(startup) as f:
            lines = [line.split() for line in f if line.strip()]
        if len(lines) != 5:
            row(f"B4 start-up ({platform}) vs bare dialog", "failed", "", "", "<= 1.3", False)
            continue
        (ours, bare, empty, captions, texts) = lines
        for label, index in (("wall", 0), ("CPU", 3)):
            a, b = float(ours[index]), float(bare[index])
            row(f"B4 start-up to first paint ({platform}, {label}) vs a one-line dialog", f"{a:.3g} ms",
                f"bare {b:.3g} ms", f"{a / b:.3f}", "<= 1.3", a / b <= 1.3)
        row(f"B4 (the same, {platform}, wall, vs an empty dialog)", f"{float(ours[0]):.3g} ms",
            f"empty {float(empty[0]):.3g} ms", f"{float(ours[0]) / float(empty[0]):.3f}", "", None)
        row(f"B4 (the same, {platform}, wall, vs a dialog of the same captions in plain labels)",
            f"{float(ours[0]):.3g} ms", f"captions {float(captions[0]):.3g} ms",
            f"{float(ours[0]) / float(captions[0]):.3f}", "", None)
        row(f"B4 (the same, {platform}, wall, vs a dialog of every text it shows at start, same faces)",
            f"{float(ours[0]):.3g} ms", f"texts {float(texts[0]):.3g} ms",
            f"{float(ours[0]) / float(texts[0]):.3f}", "", None)

    header = ("benchmark", "Numora", "peer / reference", "ratio", "target", "met")
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    line = lambda r: "  ".join(str(c).ljust(w) for c, w in zip(r, widths)).rstrip()
    print(line(header))
    print("  ".join("-" * w for w in widths))
    for r in rows:
        print(line(r))
    print("B1-B3 times: the fastest of the repetitions; the value chains: the median of repetitions")
    print("interleaved at random;")
    print("B1 and B2 instructions: callgrind, per parse and evaluation;")
    print("B4: the median of the start-ups. Everything built with -O2, as Debian builds the peers.")
    print("Panel: the fastest repetition, on one core; the 10 MB key in processor time.")


if __name__ == "__main__":
    main(sys.argv[1])
