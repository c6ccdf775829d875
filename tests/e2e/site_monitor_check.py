"""kpl monitor over a site: two simulated lines at once (one with three controllers, one with one),
found by a scan of each line, one JSON object per controller per round with its address and port;
and one line going silent does not hold up the other."""
import json
import os
import subprocess
import sys
import tempfile
import time
from collections import Counter

FAILED = []


def check(ok, what, *details):
    print("ok:" if ok else "FAIL:", what, *([] if ok else details))
    if not ok:
        FAILED.append(what)


def start_sim(kpl, model, path, addresses):
    args = [kpl, "sim", "--model", model, "--link", path, "--line-timing"]
    for a in addresses:
        args += ["--address", str(a)]
    sim = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    sim.stdout.readline()  # the simulator says where it listens once it does
    return sim


def main():
    kpl = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        a_path, b_path = os.path.join(folder, "line-a"), os.path.join(folder, "line-b")
        sim_a = start_sim(kpl, "amf", a_path, [1, 2, 5])
        sim_b = start_sim(kpl, "asm", b_path, [3])
        try:
            # Both lines are scanned at once, then polled: three rounds of four controllers.
            started = time.monotonic()
            trace = os.path.join(folder, "trace.txt")
            run = subprocess.run([kpl, "--port", a_path, "--port", b_path, "--trace", trace, "monitor", "--all-found",
                                  "--count", "3", "--json"], capture_output=True, text=True, timeout=180)
            took = time.monotonic() - started
            check(run.returncode == 0, "the site run ends well", run.returncode, run.stderr)
            objects = [json.loads(line) for line in run.stdout.splitlines()]
            seen = Counter((o["port"], o["address"], o["link"]) for o in objects)
            expected = Counter({(a_path, 1, "ok"): 3, (a_path, 2, "ok"): 3, (a_path, 5, "ok"): 3, (b_path, 3, "ok"): 3})
            check(seen == expected, "one object per controller per round, each with its port and address", seen)
            models = {(o["port"], o["address"]): o["model"] for o in objects if "model" in o}
            check(models.get((b_path, 3)) != models.get((a_path, 1)), "each controller's own model", models)
            check("controllers at 1, 2, 5" in run.stderr and "controllers at 3" in run.stderr,
                  "each line's scan is said", run.stderr)
            # One trace for both lines: each of its lines names the port it was on.
            with open(trace) as f:
                traced = f.read().splitlines()
            for path, address in ((a_path, "01"), (b_path, "03")):
                for way in ("TX", "RX"):
                    check(any(f" {path} {way} {address} 03 " in line for line in traced),
                          f"the trace names {path} on its {way} lines", traced[:4])
            check(all(f" {a_path} " in line or f" {b_path} " in line for line in traced),
                  "every traced line names its port", [l for l in traced if a_path not in l and b_path not in l][:4])
            # The two scans ran side by side: one scan of 254 addresses is about 26 s.
            check(took < 50, "the lines are scanned at the same time", took)

            # A controller that never answered has only its link and why: no model, NORMAL or lamps.
            run = subprocess.run([kpl, "--port", a_path, "monitor", "--address", "1,7", "--count", "1", "--json"],
                                 capture_output=True, text=True, timeout=60)
            by_address = {o["address"]: o for o in map(json.loads, run.stdout.splitlines())}
            check(run.returncode == 1 and set(by_address[7]) == {"time", "link", "address", "port", "reason"} and
                  by_address[7]["link"] == "lost" and by_address[1]["normal"] is True,
                  "a controller never identified is reported by its link alone", run.returncode, by_address.get(7))

            # A port missing at the start does not stop the healthy line: it is tried again each round.
            missing = os.path.join(folder, "missing")
            run = subprocess.run([kpl, "--port", missing, "--port", a_path, "monitor", "--address", "1", "--count", "2",
                                  "--json"], capture_output=True, text=True, timeout=60)
            objects = [json.loads(line) for line in run.stdout.splitlines()]
            healthy = [o for o in objects if o["port"] == a_path and o["link"] == "ok"]
            check(len(healthy) == 2 and run.stderr.count("does not exist") == 1 and run.returncode == 1,
                  "a missing port is said once and the other line is polled", run.returncode, run.stderr, objects)

            # Line B goes silent: line A goes on at its own pace, B's controller is reported lost.
            monitor = subprocess.Popen([kpl, "--port", a_path, "--port", b_path, "monitor", "--address", "1,3",
                                        "--json"], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            b_seen_ok = False
            while not b_seen_ok:
                o = json.loads(monitor.stdout.readline())
                b_seen_ok = o["port"] == b_path and o["address"] == 3 and o["link"] == "ok"
            sim_b.kill()
            sim_b.wait()
            killed = time.monotonic()
            a_rounds, b_lost = 0, False
            while time.monotonic() - killed < 8:
                o = json.loads(monitor.stdout.readline())
                if o["port"] == a_path and o["address"] == 1 and o["link"] == "ok":
                    a_rounds += 1
                if o["port"] == b_path and o["address"] == 3 and o["link"] == "lost":
                    b_lost = True
            monitor.terminate()
            monitor.wait(timeout=10)
            check(b_lost, "the silent line's controller is reported lost")
            # Line A polls address 1 and a silent address 3 (one reply window): a round in about 2 s.
            check(a_rounds >= 3, "line A goes on while line B is silent", a_rounds)
        finally:
            for sim in (sim_a, sim_b):
                sim.kill()
                sim.wait()
    if FAILED:
        print("failed:", FAILED)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
