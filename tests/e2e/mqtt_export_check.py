"""kpl monitor --mqtt against a real broker (mosquitto on a loopback port, its own config, no
persistence) and a controller we did not write: the retained state is the --json line of the same
tick, the per-reading topics carry full-resolution values, the alarms topic follows an alarm coil,
SIGKILL leaves "offline" by the last will, a broker that goes away and comes back is ridden out, and
a wrong password ends the run at once without showing the password anywhere."""
import json
import os
import queue
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

from foreign_controller_check import start_controller

FAILED = []
WORK = tempfile.mkdtemp()


def check(ok, what, *details):
    print("ok:" if ok else "FAIL:", what, *([] if ok else details))
    if not ok:
        FAILED.append(what)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Broker:
    def __init__(self, port=None, password_file=None, tls=None):
        self.port = port or free_port()
        self.conf = os.path.join(WORK, "broker-%d.conf" % self.port)
        with open(self.conf, "w") as f:
            f.write("listener %d 127.0.0.1\npersistence false\n" % self.port)
            if os.geteuid() == 0:
                f.write("user root\n")  # as root the broker would become another user, who cannot read our files
            if tls:
                f.write("cafile %s\ncertfile %s\nkeyfile %s\n" % tls)
            if password_file:
                f.write("allow_anonymous false\npassword_file %s\n" % password_file)
            else:
                f.write("allow_anonymous true\n")
        self.process = None
        self.start()

    def start(self):
        self.process = subprocess.Popen(["mosquitto", "-c", self.conf], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            with socket.socket() as s:
                if s.connect_ex(("127.0.0.1", self.port)) == 0:
                    return
            time.sleep(0.05)
        sys.exit("the broker did not start")

    def stop(self):
        self.process.terminate()
        self.process.wait()


def retained(broker, topic, count=1, wait=10, user=None, password=None):
    """Messages of `topic` (a filter), retained ones first; (topic, payload) pairs."""
    args = ["mosquitto_sub", "-h", "127.0.0.1", "-p", str(broker.port), "-t", topic, "-v", "-C", str(count),
            "-W", str(wait)]
    if user:
        args += ["-u", user, "-P", password]
    out = subprocess.run(args, capture_output=True, text=True).stdout
    return [tuple(line.split(" ", 1)) for line in out.splitlines() if " " in line]


class Kpl:
    """kpl monitor in the background, its output lines collected as they come."""

    def __init__(self, kpl, args):
        self.process = subprocess.Popen([kpl] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.out, self.err = queue.Queue(), []
        threading.Thread(target=self._read, args=(self.process.stdout, self.out.put), daemon=True).start()
        threading.Thread(target=self._read, args=(self.process.stderr, self.err.append), daemon=True).start()

    @staticmethod
    def _read(stream, put):
        for line in stream:
            put(line.rstrip("\n"))

    def lines(self, n, timeout=20):
        got = []
        for _ in range(n):
            got.append(self.out.get(timeout=timeout))
        return got

    def stop(self, sig=signal.SIGTERM):
        self.process.send_signal(sig)
        self.process.wait(timeout=10)


def controller(coils):
    words = [0] * 191
    words[70], words[71], words[87] = 1, 2, 2   # degrees C, bar, AMF
    registers = [0] * 28
    registers[0:3] = [230, 231, 232]
    registers[12] = 415                         # 4.15 bar
    registers[15], registers[16] = 500, 500
    registers[23] = 912                         # power factor in thousandths
    registers[25:28] = [0x0823, 0x0013, 0x1226]
    return start_controller(words, bytes([0x01, 0x05]), bytes([0x20, 0x08, 0x05, 0x25]), 3, registers, coils)


def check_topics(kpl):
    broker = Broker()
    coils = [18, 38, 46]
    link = controller(coils)
    url = "mqtt://127.0.0.1:%d/test" % broker.port
    run = Kpl(kpl, ["--port", link, "--address", "3", "monitor", "--mqtt", url, "--site", "plant one", "--json"])
    try:
        printed = run.lines(2)
        # A busy machine may let one tick go unanswered (the link is then lost for a tick, and said):
        # the comparisons are made on a tick that read the controller.
        for _ in range(5):
            state = retained(broker, "test/plant_one/3/state")
            printed += [run.out.get_nowait() for _ in range(run.out.qsize())] + run.lines(1)
            tick = json.loads(state[0][1]) if state else {}
            readings = dict(retained(broker, "test/plant_one/3/reading/+", count=len(tick.get("readings", {}))))
            if tick.get("link") == "ok" and "null" not in readings.values():
                break
        check(state and state[0][1] in printed, "the retained state is the --json line of its tick",
              state, printed[-2:])
        expected = {"test/plant_one/3/reading/" + k: r["value"] for k, r in tick["readings"].items()}
        got = {t: (None if v == "null" else float(v)) for t, v in readings.items()}
        check(got.keys() == expected.keys() and all(
            (got[t] is None and expected[t] is None) or (expected[t] is not None and got[t] == expected[t]) for t in got),
            "one topic per reading with its full-resolution value", got, expected)
        check(readings.get("test/plant_one/3/reading/power_factor") == "0.912", "the power factor to the thousandth",
              readings.get("test/plant_one/3/reading/power_factor"))
        check(dict(retained(broker, "test/plant_one/3/link")) == {"test/plant_one/3/link": "ok"}, "link ok")
        lamps = retained(broker, "test/plant_one/3/lamp/+", count=len(tick["lamps"]))
        check(len(lamps) == len(tick["lamps"]) and all(v in ("true", "false") for _, v in lamps), "a topic per lamp", lamps)
        before = retained(broker, "test/plant_one/3/alarms")
        check(before == [("test/plant_one/3/alarms", "[]")], "no alarm at first", before)

        # An alarm coil: the alarms topic names it within a few ticks.
        coils.append(1)
        deadline, after = time.monotonic() + 10, before
        while time.monotonic() < deadline and after == before:
            time.sleep(0.5)
            after = retained(broker, "test/plant_one/3/alarms")
        check(after != before and json.loads(after[0][1]), "the alarms topic follows an alarm coil", after)
        check(not [line for line in run.err if "MQTT" in line], "nothing said of the broker while it is there", run.err)

        # Killed outright: the broker says offline on kpl's behalf.
        run.stop(signal.SIGKILL)
        availability = retained(broker, "test/plant_one/3/availability")
        check(availability == [("test/plant_one/3/availability", "offline")], "SIGKILL: offline by the last will",
              availability)
    finally:
        if run.process.poll() is None:
            run.stop(signal.SIGKILL)
        broker.stop()


def check_broker_outage(kpl):
    broker = Broker()
    link = controller([18, 38, 46])
    run = Kpl(kpl, ["--port", link, "--address", "3", "monitor", "--mqtt", "mqtt://127.0.0.1:%d/test" % broker.port,
                    "--site", "s", "--json"])
    try:
        run.lines(2)
        broker.stop()
        run.lines(4)  # polling goes on without the broker
        said = [line for line in run.err if "MQTT" in line and ("not reachable" in line or "went away" in line)]
        check(len(said) == 1, "the lost broker is said once", run.err)
        broker.start()  # no persistence: the retained state is gone until kpl sends it again
        back = time.monotonic()
        state = retained(broker, "test/s/3/state", wait=5)
        fresh = state and (time.monotonic() - back) <= 5
        check(fresh, "the retained state is back within 5 s of the broker's return", state)
        if state:
            age = time.time() - time.mktime(time.strptime(json.loads(state[0][1])["time"][:19], "%Y-%m-%dT%H:%M:%S"))
            check(age < 5, "and it is fresh", age)
        check(run.process.poll() is None, "kpl ran on through the outage")
        # The return is said before the state goes out; its line may still be on its way through the pipe.
        deadline = time.monotonic() + 10
        while not any("MQTT" in line and "back" in line for line in run.err) and time.monotonic() < deadline:
            time.sleep(0.05)
        check(any("MQTT" in line and "back" in line for line in run.err), "the broker's return is said", run.err)
    finally:
        run.stop(signal.SIGKILL)
        broker.stop()


def check_password(kpl):
    passwords = os.path.join(WORK, "passwords")
    subprocess.run(["mosquitto_passwd", "-c", "-b", passwords, "meter", "s3cret-Word"], check=True)
    os.chmod(passwords, 0o600)
    broker = Broker(password_file=passwords)
    link = controller([18, 38, 46])
    wrong, right = os.path.join(WORK, "wrong"), os.path.join(WORK, "right")
    open(wrong, "w").write("not-the-Word\n")
    open(right, "w").write("s3cret-Word\n")
    url = "mqtt://meter@127.0.0.1:%d/secure" % broker.port
    try:
        result = subprocess.run([kpl, "--port", link, "--address", "3", "monitor", "--mqtt", url, "--mqtt-password-file",
                                 wrong, "--json"], capture_output=True, text=True, timeout=30)
        lines = [line for line in result.stderr.splitlines() if "MQTT" in line]
        check(result.returncode == 1 and len(lines) == 1 and "refused" in lines[0], "a wrong password: one line, exit 1",
              result.returncode, result.stderr)
        check("not-the-Word" not in result.stdout + result.stderr, "the password is shown nowhere")
        run = Kpl(kpl, ["--port", link, "--address", "3", "monitor", "--mqtt", url, "--mqtt-password-file", right])
        try:
            state = retained(broker, "secure/+/3/state", wait=10, user="meter", password="s3cret-Word")
            check(len(state) == 1, "the right password publishes", state, run.err)
            check(run.out.empty(), "--mqtt alone prints nothing per tick")
        finally:
            run.stop()
        given = subprocess.run([kpl, "--port", link, "monitor", "--mqtt", "mqtt://meter:s3cret-Word@127.0.0.1/x"],
                               capture_output=True, text=True, timeout=30)
        check(given.returncode == 2 and "--mqtt-password-file" in given.stderr and "s3cret-Word" not in given.stderr,
              "a password in the address is refused without being repeated", given.returncode, given.stderr)
    finally:
        broker.stop()


def make_certificates():
    """A test authority and a broker certificate for 127.0.0.1 signed by it; (ca, cert, key)."""
    ca, ca_key = os.path.join(WORK, "ca.crt"), os.path.join(WORK, "ca.key")
    cert, key, request = os.path.join(WORK, "broker.crt"), os.path.join(WORK, "broker.key"), os.path.join(WORK, "broker.csr")
    extensions = os.path.join(WORK, "san.ext")
    open(extensions, "w").write("subjectAltName=IP:127.0.0.1\n")
    quiet = dict(check=True, capture_output=True)
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", ca_key, "-out", ca,
                    "-days", "2", "-subj", "/CN=kpl test authority"], **quiet)
    subprocess.run(["openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", request,
                    "-subj", "/CN=127.0.0.1"], **quiet)
    subprocess.run(["openssl", "x509", "-req", "-in", request, "-CA", ca, "-CAkey", ca_key, "-CAcreateserial",
                    "-out", cert, "-days", "2", "-extfile", extensions], **quiet)
    os.chmod(key, 0o644)
    return ca, cert, key


def check_tls(kpl):
    ca, cert, key = make_certificates()
    broker = Broker(tls=(ca, cert, key))
    link = controller([18, 38, 46])
    url = "mqtts://127.0.0.1:%d/tls" % broker.port
    try:
        run = Kpl(kpl, ["--port", link, "--address", "3", "monitor", "--mqtt", url, "--mqtt-ca", ca])
        try:
            args = ["mosquitto_sub", "-h", "127.0.0.1", "-p", str(broker.port), "--cafile", ca, "-t", "tls/+/3/state",
                    "-C", "1", "-W", "10"]
            state = subprocess.run(args, capture_output=True, text=True).stdout
            check(state.startswith("{"), "mqtts with --mqtt-ca publishes", state, run.err)
        finally:
            run.stop()
        # Without the authority the broker's certificate is not trusted: said, and polling goes on.
        run = Kpl(kpl, ["--port", link, "--address", "3", "monitor", "--mqtt", url, "--json"])
        try:
            run.lines(3)
            said = [line for line in run.err if "MQTT" in line]
            check(run.process.poll() is None and len(said) == 1 and "not reachable" in said[0],
                  "an untrusted broker is said once and the polling goes on", run.err)
        finally:
            run.stop()
    finally:
        broker.stop()


def check_site_and_clean_stop(kpl):
    """Two controllers on one line: each its own topics and connection (its own last will); Home
    Assistant discovery on request; a stop on purpose says offline for each."""
    broker = Broker()
    link = os.path.join(WORK, "two")
    sim = subprocess.Popen([kpl, "sim", "--model", "amf", "--link", link, "--address", "1", "--address", "2"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    sim.stdout.readline()
    run = Kpl(kpl, ["--port", link, "monitor", "--address", "1,2", "--mqtt", "mqtt://127.0.0.1:%d/site" % broker.port,
                    "--site", "two", "--mqtt-discovery", "--json"])
    try:
        run.lines(4)
        states = retained(broker, "site/two/+/state", count=2)
        check(sorted(json.loads(p)["address"] for _, p in states) == [1, 2], "a state per controller", states)
        config = retained(broker, "homeassistant/sensor/+/mains_frequency/config", count=2)
        found = [json.loads(p) for _, p in config]
        second = [c for c in found if c.get("state_topic") == "site/two/2/reading/mains_frequency"]
        check(len(second) == 1 and second[0].get("device_class") == "frequency" and
              second[0].get("unit_of_measurement") == "Hz" and len({c["unique_id"] for c in found}) == 2 and
              [a["topic"] for a in second[0]["availability"]] == ["site/two/2/availability", "site/two/2/link"],
              "a discovery config per reading and controller, unavailable while its link is lost", config)
        run.stop(signal.SIGTERM)
        check(run.process.returncode == 0, "stopped on purpose", run.process.returncode)
        availability = dict(retained(broker, "site/two/+/availability", count=2))
        check(availability == {"site/two/1/availability": "offline", "site/two/2/availability": "offline"},
              "a stop on purpose says offline for each controller", availability)
    finally:
        if run.process.poll() is None:
            run.stop(signal.SIGKILL)
        sim.terminate()
        broker.stop()


def check_counted_run(kpl):
    """monitor --count 1 --mqtt publishes the tick it made before it ends, and says offline on purpose."""
    broker = Broker()
    link = os.path.join(WORK, "counted")
    sim = subprocess.Popen([kpl, "sim", "--model", "asm", "--link", link], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, text=True)
    sim.stdout.readline()
    try:
        run = subprocess.run([kpl, "--port", link, "monitor", "--count", "1", "--mqtt",
                              "mqtt://127.0.0.1:%d/counted" % broker.port, "--site", "s"],
                             capture_output=True, text=True, timeout=60)
        state = retained(broker, "counted/s/1/state")
        availability = retained(broker, "counted/s/1/availability")
        check(run.returncode == 0 and state and json.loads(state[0][1])["link"] == "ok" and
              availability == [("counted/s/1/availability", "offline")],
              "a counted run publishes its tick and ends offline", run.returncode, run.stderr, state, availability)
    finally:
        sim.terminate()
        broker.stop()


def main():
    kpl = sys.argv[1]
    check_counted_run(kpl)
    check_topics(kpl)
    check_broker_outage(kpl)
    check_password(kpl)
    check_tls(kpl)
    check_site_and_clean_stop(kpl)
    if FAILED:
        sys.exit("%d check(s) failed" % len(FAILED))


if __name__ == "__main__":
    main()
