"""What kpl puts on the wire, held against traces kept in tests/e2e/wire_traces: every request byte for
byte and every reply's length and outcome (a reply's content is the simulator's business: its clock
and measurements move). A change that alters a request, adds one or drops one shows here as a
difference, named by the operation and the first line that differs.

    wire_trace_check.py KPL            compare
    wire_trace_check.py KPL --record   write the traces anew (after a deliberate change on the wire)
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wire_traces")


def start_sim(kpl, path, model="amf", addresses=(1,)):
    args = [kpl, "sim", "--model", model, "--link", path]
    for a in addresses:
        args += ["--address", str(a)]
    sim = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    sim.stdout.readline()  # the simulator says where it listens once it does
    return sim


def normalised(trace_path):
    """The trace without its times; a reply as its length and outcome."""
    lines = []
    with open(trace_path) as f:
        for line in f:
            _, way, rest = line.rstrip("\n").split(" ", 2)
            if way == "TX":
                lines.append("TX " + rest)
            else:
                payload, outcome = rest.rsplit(" ", 1)
                count = 0 if payload.strip() == "-" else len(payload.split())
                lines.append("RX %d bytes %s" % (count, outcome))
    return lines


def edited_config(kpl, folder):
    path = os.path.join(folder, "edited.Kpl")
    subprocess.run([kpl, "factory-config", path], check=True, capture_output=True, timeout=30)
    subprocess.run([kpl, "set", path, "start_delay=25", "generator_over_volts=250V"], check=True,
                   capture_output=True, timeout=30)
    return path


# name → (the simulator's addresses, the model, kpl's arguments after --port and --trace)
def scenarios(folder, kpl):
    return {
        "identify": ((1,), "amf", ["identify"]),
        "read-config": ((1,), "amf", ["read-config", os.path.join(folder, "read.Kpl")]),
        "write-config": ((1,), "amf", ["write-config", edited_config(kpl, folder)]),
        "write-config-fast": ((1,), "amf", ["write-config", edited_config(kpl, folder), "--fast"]),
        "monitor": ((1,), "amf", ["monitor", "--count", "2", "--json"]),
        "monitor-asm": ((1,), "asm", ["monitor", "--count", "2"]),
        "monitor-three": ((1, 2, 5), "amf", ["--address", "1,2,5", "monitor", "--count", "2", "--json"]),
        "command": ((1,), "amf", ["command", "start"]),
        "set-energy": ((1,), "amf", ["set-energy", "1234"]),
        "set-run-time": ((1,), "amf", ["set-run-time", "12:34"]),
        "set-clock": ((1,), "amf", ["set-clock", "--time", "2026-01-02 03:04:05"]),
        "set-address": ((1,), "amf", ["set-address", "7"]),
    }


def main():
    kpl, record = sys.argv[1], "--record" in sys.argv[2:]
    failed = []
    with tempfile.TemporaryDirectory() as folder:
        for name, (addresses, model, args) in scenarios(folder, kpl).items():
            trace = os.path.join(folder, name + ".trace")
            # A pseudo-terminal's number is used again as soon as it is free; while another test's program
            # still holds its serial lock file under that number, the device is "in use": take another.
            for attempt in range(3):
                line = os.path.join(folder, "%s-%d.line" % (name, attempt))
                if os.path.exists(trace):
                    os.remove(trace)
                sim = start_sim(kpl, line, model, addresses)
                try:
                    run = subprocess.run([kpl, "--data-dir", os.path.join(folder, name + ".data"), "--port", line,
                                          "--trace", trace] + args, input="\n", capture_output=True, text=True,
                                         timeout=120)
                finally:
                    sim.terminate()
                    sim.wait()
                if "in use by another program" not in run.stderr:
                    break
            if run.returncode != 0:
                failed.append(name)
                print("FAIL:", name, "ended", run.returncode, run.stderr.strip())
                continue
            seen = normalised(trace)
            kept_path = os.path.join(HERE, name + ".txt")
            if record:
                with open(kept_path, "w") as f:
                    f.write("\n".join(seen) + "\n")
                print("recorded:", name, len(seen), "lines")
                continue
            with open(kept_path) as f:
                kept = f.read().splitlines()
            if seen == kept:
                print("ok:", name, len(seen), "lines as kept")
                continue
            failed.append(name)
            first = next((i for i, (a, b) in enumerate(zip(seen, kept)) if a != b), min(len(seen), len(kept)))
            print("FAIL:", name, "differs from the kept trace at line", first + 1,
                  "\n  kept:", kept[first] if first < len(kept) else "(end)",
                  "\n  now: ", seen[first] if first < len(seen) else "(end)")
    if failed:
        print("failed:", ", ".join(failed))
        sys.exit(1)


if __name__ == "__main__":
    main()
