#!/usr/bin/env python3
"""Start-up to the first painted frame and peak memory: the portal client against a bare Qt
Widgets window, median of N runs each, alternating the two so that machine noise hits both."""
import os
import resource
import statistics
import subprocess
import sys
import time


def run_once(exe, env):
    before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    start = time.perf_counter()
    pid = os.fork()
    if pid == 0:
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, 1)
        os.dup2(devnull, 2)
        os.execve(exe, [exe], env)
    _, status, usage = os.wait4(pid, 0)
    elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit(f"{exe} exited with status {status}")
    del before
    return elapsed, usage.ru_maxrss  # KiB on Linux


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    runs = int(os.environ.get("RUNS", "15"))
    env = dict(os.environ)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    programs = {
        "minimal Qt window": f"{build}/bench/bench_minimal_window",
        "portal client": f"{build}/bench/bench_startup_portal",
    }
    results = {name: ([], []) for name in programs}
    for name, exe in programs.items():  # warm the page cache once
        run_once(exe, env)
    for _ in range(runs):
        for name, exe in programs.items():
            t, m = run_once(exe, env)
            results[name][0].append(t)
            results[name][1].append(m)
    print(f"{'program':<20} {'median ms':>10} {'median peak KiB':>16}   ({runs} runs, {env['QT_QPA_PLATFORM']})")
    medians = {}
    for name, (times, mems) in results.items():
        medians[name] = (statistics.median(times) * 1000, statistics.median(mems))
        print(f"{name:<20} {medians[name][0]:>10.1f} {medians[name][1]:>16.0f}")
    base, prod = medians["minimal Qt window"], medians["portal client"]
    print(f"ratio: time {prod[0] / base[0]:.2f}, memory {prod[1] / base[1]:.2f} (goal <= 1.30 each)")


if __name__ == "__main__":
    main()
