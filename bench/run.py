"""The figures of bench/run, each with what bounds it, measured in the same run."""
import csv
import datetime
import os
import socket
import subprocess
import sys
import tempfile
import termios
import time

BUILD, SECONDS = sys.argv[1], int(sys.argv[2])
KPL = os.path.join(BUILD, "src/main/kpl")
WINDOW = os.path.join(BUILD, "bench/kpl_bench_window")
TREND = os.path.join(BUILD, "bench/kpl_bench_trend")
FLOOR = os.path.join(BUILD, "bench/kpl_bench_floor")
BYTE_S = 11 / 9600  # one byte on a 9600-baud line with 8 data bits and 2 stop bits
work = tempfile.mkdtemp()
rows = []


def figure(name, value, bound, unit, bound_name):
    rows.append((name, value, bound, unit, bound_name, value / bound if bound else float("nan")))


def sim(model="amf", name="line", addresses=()):
    link = os.path.join(work, name)
    args = [KPL, "sim", "--model", model, "--link", link, "--line-timing"]
    for a in addresses:
        args += ["--address", str(a)]
    process = subprocess.Popen(args, stdout=subprocess.PIPE, text=True)
    process.stdout.readline()  # it says where it is once it listens
    return process, link


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def timed(args, stdin=""):
    started = time.monotonic()
    result = subprocess.run(args, input=stdin, capture_output=True, text=True, timeout=600)
    if result.returncode != 0:
        sys.exit("benchmark command failed: %s\n%s" % (" ".join(args), result.stderr))
    return time.monotonic() - started


def cpu_ns_of(pid):
    # Every thread's time on a CPU, in nanoseconds: exact, where the tick counters of /proc/PID/stat
    # are samples too coarse for a process that is idle most of the time.
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        total += int(open("/proc/%d/task/%s/schedstat" % (pid, task)).read().split()[0])
    return total


def quiet_line(link):
    # A reader stopped mid-transaction leaves its reply on the line; a program started next that does
    # not clear its input before it asks (mbpoll does not) would take each reply a request late,
    # already whole, and never wait on the line: every reader starts on an empty line.
    time.sleep(0.3)  # the longest reply polled here is on the line for about 80 ms
    fd = os.open(link, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
    try:
        termios.tcflush(fd, termios.TCIFLUSH)
    finally:
        os.close(fd)


def cpu_percent_of(pid, seconds):
    start = cpu_ns_of(pid)
    time.sleep(seconds)
    return 100.0 * (cpu_ns_of(pid) - start) / 1e9 / seconds


process, link = sim()
try:
    start_cost = min(timed([KPL, "--version"]) for _ in range(3))
    figure("process start (kpl --version)", start_cost, start_cost, "s", "itself")
    identify = min(timed([KPL, "--port", link, "identify"]) for _ in range(3))
    figure("identify", identify, (3 * 8 + 384 * 2 + 21) * BYTE_S, "s", "line time of its bytes")
    read = min(timed([KPL, "--port", link, "read-config", os.path.join(work, "m.Kpl")]) for _ in range(3))
    figure("read-config", read, (8 + 384) * BYTE_S, "s", "line time of its bytes")

    # A poll tick from the traffic log: the measurement request to the status reply.
    trace = os.path.join(work, "poll.log")
    timed([KPL, "--trace", trace, "--port", link, "monitor", "--count", "4", "--json"])
    stamps = [(datetime.datetime.fromisoformat(line.split()[0]), line.split()[1:3]) for line in open(trace)]
    ticks = [stamps[i + 3][0] - stamps[i][0] for i in range(len(stamps) - 3)
             if stamps[i][1] == ["TX", "01"] and stamps[i][1][1] == "01" and stamps[i + 3][1][0] == "RX"
             and i >= len(stamps) - 16]
    tick = min(t.total_seconds() for t in ticks)
    figure("poll tick", tick, (8 + 61 + 8 + 14) * BYTE_S, "s", "line time of its bytes")

    # A site: N controllers on one line, each polled once per round. A round's time runs from the
    # first controller's measurement request to the last one's status reply.
    for n in (1, 3, 9):
        site, site_link = sim(name="site-%d" % n, addresses=range(1, n + 1))
        try:
            trace = os.path.join(work, "site-%d.log" % n)
            timed([KPL, "--trace", trace, "--port", site_link, "monitor", "--address",
                   ",".join(str(a) for a in range(1, n + 1)), "--count", "5", "--json"])
            lines = [line.split() for line in open(trace)]
            starts = [i for i, f in enumerate(lines) if f[1:6] == ["TX", "01", "03", "00", "00"]]  # measurement at 1
            rounds = [datetime.datetime.fromisoformat(lines[i + 4 * n - 1][0]) -
                      datetime.datetime.fromisoformat(lines[i][0]) for i in starts[-3:] if i + 4 * n - 1 < len(lines)]
            figure("site round, %d controller%s" % (n, "s" if n > 1 else ""), min(r.total_seconds() for r in rounds),
                   n * (8 + 61 + 8 + 14) * BYTE_S, "s", "line time of its bytes")
        finally:
            site.terminate()

    # Writes: ten registers, documented and fast.
    factory = os.path.join(work, "f.Kpl")
    timed([KPL, "factory-config", factory, "--model", "amf"])
    content = bytearray(open(factory, "rb").read())
    for k in range(10, 20):
        value = int(content[10 + 5 * k:15 + 5 * k])
        content[10 + 5 * k:15 + 5 * k] = b"%05d" % (value + 1)
    edited = os.path.join(work, "e.Kpl")
    open(edited, "wb").write(bytes(content))
    data = os.path.join(work, "data")
    documented = timed([KPL, "--data-dir", data, "--port", link, "write-config", edited], "\n") - read * 2
    figure("write per register (documented)", documented / 10, 1.0, "s", "reply window")
    timed([KPL, "--data-dir", data, "--port", link, "write-config", factory], "\n")
    fast = timed([KPL, "--data-dir", data, "--port", link, "write-config", edited, "--fast"], "\n") - read * 2
    figure("write per register (fast)", fast / 10, 2 * 8 * BYTE_S + 0.020, "s", "line time + 20 ms settle")
    # Back to the factory settings, so that the idle figures see the module as it started (the
    # edited thresholds may raise an alarm, whose blinking is a cost of its own).
    timed([KPL, "--data-dir", data, "--port", link, "write-config", factory, "--fast"], "\n")

    # Idle costs while polling once a second.
    monitor = subprocess.Popen([KPL, "--port", link, "monitor"], stdout=subprocess.DEVNULL)
    time.sleep(2)
    figure("kpl monitor CPU", cpu_percent_of(monitor.pid, SECONDS), 0.5, "% of a core", "target 0.5 %")
    monitor.terminate()
    monitor.wait()
    # Publishing to a broker (mosquitto on a loopback port) against printing JSON, each alone on the line.
    broker_port = free_port()
    conf = os.path.join(work, "broker.conf")
    open(conf, "w").write("listener %d 127.0.0.1\nallow_anonymous true\npersistence false\n" % broker_port)
    broker = subprocess.Popen(["mosquitto", "-c", conf], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        costs = {}
        for name, extra in (("json", []), ("mqtt", ["--mqtt", "mqtt://127.0.0.1:%d/bench" % broker_port])):
            monitor = subprocess.Popen([KPL, "--port", link, "monitor", "--json"] + extra, stdout=subprocess.DEVNULL)
            time.sleep(2)
            costs[name] = cpu_percent_of(monitor.pid, SECONDS)
            monitor.terminate()
            monitor.wait()
        figure("kpl monitor --json CPU", costs["json"], 0.5, "% of a core", "target 0.5 %")
        # Per read against mbpoll (from Debian) making the same reads once a second: the register read
        # and the coil read each (mbpoll makes one kind of read), then kpl's tick of both, and the floor:
        # the same reads through kpl's event loop, port and conversation with the replies thrown away,
        # what no decoding or printing can save. Each alone on the line, in turn, over three rounds
        # (medians): on a shared machine a figure taken once moves by a third from one minute to the
        # next. Not side by side: programs ticking once a second on one machine collide when their
        # ticks fall together, and which do depends on their timers, not on their cost.
        mbpoll = ["mbpoll", "-m", "rtu", "-b", "9600", "-P", "none", "-s", "2", "-a", "1", "-0", "-r", "0", "-l", "1000"]
        readers = [([KPL, "--port", link, "monitor", "--json"], 2), (mbpoll + ["-t", "4", "-c", "28", link], 1),
                   (mbpoll + ["-t", "0", "-c", "68", link], 1), ([FLOOR, link], 2)]
        rounds = []
        for _ in range(3):
            costs_now = []
            for command, reads_a_second in readers:
                quiet_line(link)
                reader = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                time.sleep(2)
                costs_now.append(cpu_percent_of(reader.pid, max(SECONDS // 2, 5)) * 10 / reads_a_second)  # ms a read
                reader.terminate()
                reader.wait()
            rounds.append(costs_now)
        per_read = [median([r[k] for r in rounds]) for k in range(len(readers))]
        peer = (per_read[1] + per_read[2]) / 2
        figure("kpl monitor --json CPU per read", per_read[0], peer, "ms", "mbpoll, same reads")
        figure("loop and line alone, CPU per read", per_read[3], peer, "ms", "mbpoll, same reads")
        figure("kpl monitor --json --mqtt CPU", costs["mqtt"], 1.3 * costs["json"], "% of a core", "1.3 x --json alone")
    finally:
        broker.terminate()
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    out = subprocess.run([WINDOW, link, str(SECONDS)], capture_output=True, text=True, env=env, timeout=SECONDS + 60)
    window = dict(line.split() for line in out.stdout.splitlines())
    figure("window CPU while polling", float(window["cpu_percent"]), 0.5, "% of a core", "target 0.5 %")
    figure("window memory after polling", int(window["rss_kib"]) / 1024, 60, "MB", "target 60 MB")
    figure("start-up to the window", int(window["startup_ms"]) / 1000, 0.3, "s", "target 0.3 s")

    # The trend after eight hours at one sample a second (simulated time), with the plots painted.
    for index, window_name in (("5", "8-hour"), ("1", "5-minute")):
        out = subprocess.run([TREND, index], capture_output=True, text=True, env=env, timeout=600)
        trend = dict(line.split() for line in out.stdout.splitlines())
        figure("trend CPU, %s window" % window_name, float(trend["trend_cpu_percent_at_1hz"]), 0.3, "% of a core",
               "target 0.3 %")
    figure("trend memory after 8 hours", float(trend["trend_memory_mib"]), 20, "MB", "target 20 MB")

    load = min(timed([KPL, "show-config", factory]) for _ in range(3))
    figure("load a configuration file", load, start_cost, "s", "process start")
    save = min(timed([KPL, "factory-config", os.path.join(work, "s.Kpl")]) for _ in range(3))
    figure("save a configuration file", save, start_cost, "s", "process start")
finally:
    process.terminate()

revision = subprocess.run(["git", "rev-parse", "--short", "HEAD"], capture_output=True, text=True).stdout.strip()
when = datetime.datetime.now().isoformat(timespec="seconds")
print("%-34s %10s %10s  %-12s %8s  %s" % ("figure", "value", "bound", "unit", "ratio", "bound is"))
for name, value, bound, unit, bound_name, ratio in rows:
    print("%-34s %10.4f %10.4f  %-12s %8.3f  %s" % (name, value, bound, unit, ratio, bound_name))
path = os.path.join(os.path.dirname(__file__), "results.csv")
new = not os.path.exists(path)
with open(path, "a", newline="") as f:
    out = csv.writer(f)
    if new:
        out.writerow(["when", "revision", "figure", "value", "bound", "unit", "ratio"])
    for name, value, bound, unit, bound_name, ratio in rows:
        out.writerow([when, revision, name, "%.6f" % value, "%.6f" % bound, unit, "%.4f" % ratio])
print("appended to", path)
