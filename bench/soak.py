"""A fault soak: kpl monitor --json --mqtt against a simulated controller whose serial line is pulled
and plugged back, and a broker that restarts, on a schedule, for N minutes. It reports the lines,
the malformed lines, the gaps between ticks, every publication or line that passes an old value for a
current one during an outage, and kpl's memory.

    bench/soak MINUTES      (bench/soak.py BUILD_DIR MINUTES)

Schedule, repeated: the line is pulled for 20 s every 60 s; the broker is stopped for 10 s every 90 s
(so outages of the two meet now and then)."""
import json
import os
import subprocess
import sys
import tempfile
import threading
import time

LINE_PERIOD, LINE_DOWN = 60, 20
BROKER_PERIOD, BROKER_DOWN = 90, 10
PER_VALUE = ("/alarms", "/reading/", "/lamp/", "/contact/", "/led/")


def rss_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from mqtt_export_check import Broker as Test_Broker  # noqa: E402  (the e2e tests' broker on a loopback port)


class Broker(Test_Broker):
    """The tests' broker, with a subscriber that keeps every message in the order it arrived."""

    def __init__(self):
        self.subscriber = None
        self.messages = []  # (time, topic, payload)
        super().__init__()

    def start(self):
        super().start()
        # A fresh broker holds nothing retained: everything the subscriber sees was published now.
        self.subscriber = subprocess.Popen(["mosquitto_sub", "-h", "127.0.0.1", "-p", str(self.port), "-v",
                                            "-t", "soak/#"], stdout=subprocess.PIPE, text=True)
        threading.Thread(target=self._collect, args=(self.subscriber.stdout,), daemon=True).start()

    def _collect(self, stream):
        for line in stream:
            topic, _, payload = line.rstrip("\n").partition(" ")
            self.messages.append((time.monotonic(), topic, payload))

    def stop(self):
        if self.subscriber and self.subscriber.poll() is None:
            self.subscriber.terminate()
            self.subscriber.wait(10)
        super().stop()


def stale_line(o):
    """A line of a lost link that still passes a status value for a current one."""
    if o.get("link") != "lost" or "lamps" not in o:
        return False
    indicators = [v for g in ("lamps", "contacts", "leds") for v in o[g].values()]
    return (o.get("normal") is not None or any(v.get("on") is not None for v in indicators)
            or any(entries is not None for entries in o["lists"].values())
            or any(r.get("value") is not None for r in o["readings"].values() if r.get("validity") != "absent"))


def main():
    build, minutes = sys.argv[1], float(sys.argv[2])
    kpl = os.path.join(build, "src", "main", "kpl")
    folder = tempfile.mkdtemp()
    link = os.path.join(folder, "line")
    sim_args = [kpl, "sim", "--model", "amf", "--link", link, "--line-timing"]
    sim = subprocess.Popen(sim_args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    sim.stdout.readline()
    broker = Broker()
    monitor = subprocess.Popen([kpl, "--port", link, "monitor", "--json", "--mqtt",
                                f"mqtt://127.0.0.1:{broker.port}/soak", "--site", "s"],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    lines = []  # (time, text)
    threading.Thread(target=lambda: [lines.append((time.monotonic(), l)) for l in monitor.stdout], daemon=True).start()
    errors = []
    threading.Thread(target=lambda: [errors.append(l) for l in monitor.stderr], daemon=True).start()

    started = time.monotonic()
    end = started + minutes * 60
    line_down = broker_down = False
    rss = []
    while time.monotonic() < end:
        t = time.monotonic() - started
        want_line_down = t % LINE_PERIOD >= LINE_PERIOD - LINE_DOWN
        want_broker_down = t % BROKER_PERIOD >= BROKER_PERIOD - BROKER_DOWN
        if want_line_down and not line_down:
            sim.terminate()  # pulled: the pseudo-terminal and its link go away
            sim.wait()
        elif not want_line_down and line_down:
            sim = subprocess.Popen(sim_args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            sim.stdout.readline()
        if want_broker_down and not broker_down:
            broker.stop()
        elif not want_broker_down and broker_down:
            broker.start()
        line_down, broker_down = want_line_down, want_broker_down
        if time.monotonic() - started > 30:  # once started up
            rss.append(rss_kib(monitor.pid))
        time.sleep(0.5)
    monitor.terminate()
    monitor.wait(10)
    sim.terminate()
    broker.stop()

    parsed, malformed = [], 0
    for _, text in lines:
        try:
            parsed.append(json.loads(text))
        except ValueError:
            malformed += 1
    arrivals = [t for t, _ in lines]
    gaps = [b - a for a, b in zip(arrivals, arrivals[1:])]
    stale_lines = sum(1 for o in parsed if stale_line(o))
    # Per-value topics published while the last link message said "lost".
    link_state, stale_publications = "ok", 0
    for _, topic, payload in broker.messages:
        if topic.endswith("/link"):
            link_state = payload
        elif link_state == "lost" and any(part in topic for part in PER_VALUE):
            stale_publications += 1
    lost_lines = sum(1 for o in parsed if o.get("link") == "lost")
    memory = [r for r in rss if r]
    report = {
        "minutes": minutes,
        "lines": len(lines),
        "lines_link_lost": lost_lines,
        "malformed_lines": malformed,
        "longest_gap_s": round(max(gaps), 2) if gaps else None,
        "gaps_over_2_5_s": sum(1 for g in gaps if g > 2.5),
        "stale_as_current_lines": stale_lines,
        "mqtt_messages": len(broker.messages),
        "stale_as_current_publications": stale_publications,
        "rss_kib_at_30s_last_max": [memory[0], memory[-1], max(memory)] if memory else None,
        "kpl_stderr_lines": len(errors),
    }
    print(json.dumps(report, indent=1))
    bad = malformed or stale_lines or stale_publications or not lines
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
