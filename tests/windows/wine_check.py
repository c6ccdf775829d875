"""The Windows programs under Wine, end to end against the Linux simulator: kpl.exe on a COM port
that Wine maps to the simulator's pseudo-terminal and on a simulated serial device server
(tcp://), kplconfig.exe from its login to polling, and the installer installing silently.

    wine_check.py programs LINUX_KPL DIST_FOLDER
    wine_check.py installer SETUP_EXE

WINEPREFIX names the Wine prefix (scripts/windows.sh test makes one)."""
import json
import os
import re
import subprocess
import sys
import tempfile

FAILED = []
COM = "COM7"


def check(ok, what, *details):
    print("ok:" if ok else "FAIL:", what, *([] if ok else details), flush=True)
    if not ok:
        FAILED.append(what)


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def wine(args, stdin="", timeout=120, env=None):
    return subprocess.run(["wine"] + args, input=stdin, capture_output=True, text=True, timeout=timeout, env=env,
                          errors="replace")


def start_sim(kpl, *where):
    sim = subprocess.Popen([kpl, "sim", "--model", "amf", *where], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                           text=True)
    return sim, sim.stdout.readline()  # said once it listens


def map_com_port(prefix, device):
    """Wine opens COMn through dosdevices/comn, a link to the Unix device."""
    link = os.path.join(prefix, "dosdevices", COM.lower())
    if os.path.lexists(link):
        os.remove(link)
    os.symlink(device, link)
    subprocess.run(["wineserver", "-k"], capture_output=True)  # the next start sees the new port


def kpl_round_trip(kpl_exe, port, data, folder, name):
    base = [kpl_exe, "--port", port, "--data-dir", windows_path(data)]
    run = wine(base + ["identify"])
    check(run.returncode == 0 and "AMF" in run.stdout, f"{name}: identify", run.returncode, run.stdout, run.stderr)
    run = wine(base + ["monitor", "--count", "3", "--json"])
    lines = [json.loads(l) for l in run.stdout.splitlines() if l.startswith("{")]
    check(run.returncode == 0 and len(lines) == 3 and all(l.get("link") == "ok" for l in lines),
          f"{name}: monitor --count 3 --json", run.returncode, run.stdout[-600:], run.stderr)
    saved = os.path.join(folder, f"{name}.Kpl")
    run = wine(base + ["read-config", windows_path(saved)])
    check(run.returncode == 0 and os.path.getsize(saved) > 0, f"{name}: read-config", run.returncode, run.stderr)
    run = wine(base + ["write-config", "--dry-run", windows_path(saved)], stdin="\n")
    check(run.returncode == 0 and "already holds this configuration" in run.stderr,
          f"{name}: write-config --dry-run of what it holds", run.returncode, run.stdout, run.stderr)
    run = wine(base + ["diff", windows_path(saved), "controller"])
    check(run.returncode == 0, f"{name}: diff against the controller", run.returncode, run.stdout, run.stderr)
    # A change is journaled (synced, locked, hash-chained) before it goes out, and the chain holds.
    run = wine(base + ["set-energy", "12345"], stdin="\n")
    check(run.returncode == 0 and "12345" in run.stdout, f"{name}: set-energy", run.returncode, run.stdout, run.stderr)
    run = wine(base + ["journal", "--json"])
    entries = json.loads(run.stdout) if run.returncode == 0 else []
    energy = [(e["stage"], e["result"]) for e in entries if e["action"] == "set-energy"]
    check(energy[-2:] == [("before", ""), ("after", "taken")], f"{name}: the change is journaled before and after",
          run.returncode, energy, run.stderr)
    run = wine(base + ["journal", "--verify"])
    check(run.returncode == 0 and "none edited" in run.stderr, f"{name}: the journal's chain holds", run.returncode,
          run.stderr)


def window_polls(kplconfig_exe, data, folder):
    """The window starts on the login, logs in (Enter: no password is set in a new data folder) and
    polls the controller, which the session's trace shows."""
    trace = os.path.join(folder, "window-trace.txt")
    script = (f"wine {kplconfig_exe} --port {COM} --data-dir '{windows_path(data)}' --trace '{windows_path(trace)}' & "
              "for i in $(seq 120); do id=$(xdotool search --name 'Security Access' 2>/dev/null | head -n1); "
              "[ -n \"$id\" ] && break; sleep 0.5; done; "
              "[ -n \"$id\" ] || { echo 'no login window'; exit 3; }; echo login-shown; "
              # No window manager here: the login takes the keyboard focus itself.
              "xdotool windowfocus --sync $id key Return; "
              # The Remote instrumentation page (the third tab) polls.
              "for i in $(seq 120); do main=$(xdotool search --name ' — kplconfig ' 2>/dev/null | head -n1); "
              "[ -n \"$main\" ] && break; sleep 0.5; done; "
              "xdotool windowfocus --sync $main key ctrl+Tab ctrl+Tab; "
              f"for i in $(seq 120); do grep -q ' RX 01 03 ' '{trace}' 2>/dev/null && break; sleep 0.5; done; "
              f"grep -c ' RX 01 ' '{trace}'; wineserver -k")
    run = subprocess.run(["xvfb-run", "-a", "bash", "-c", script], capture_output=True, text=True, timeout=300)
    check("login-shown" in run.stdout, "kplconfig.exe shows the login", run.stdout, run.stderr[-800:])
    replies = int(run.stdout.split()[-1]) if run.stdout.split() and run.stdout.split()[-1].isdigit() else 0
    check(replies > 0, "kplconfig.exe polls the controller after the login", run.stdout, run.stderr[-800:])


def installer(setup, prefix):
    run = wine([setup, "/S"], timeout=300)
    subprocess.run(["wineserver", "-w"], timeout=300)
    installed = os.path.join(prefix, "drive_c", "Program Files", "kplconfig", "kpl.exe")
    check(run.returncode == 0 and os.path.exists(installed), "the installer installs silently", run.returncode, run.stderr)
    run = wine([installed, "--version"])
    check(run.returncode == 0 and run.stdout.startswith("kpl "), "the installed kpl.exe --version", run.stdout, run.stderr)
    menu = os.path.join(prefix, "drive_c", "ProgramData", "Microsoft", "Windows", "Start Menu", "Programs", "kplconfig")
    check(os.path.isdir(menu) and len(os.listdir(menu)) == 4, "four Start-menu entries",
          os.listdir(menu) if os.path.isdir(menu) else "none")
    run = wine(["reg", "query", r"HKLM\Software\Classes\kplconfig.Kpl\shell\open\command"])
    check("kplconfig.exe" in run.stdout, "the .Kpl file type opens in the tool", run.stdout)
    run = wine([os.path.join(prefix, "drive_c", "Program Files", "kplconfig", "uninstall.exe"), "/S"], timeout=300)
    subprocess.run(["wineserver", "-w"], timeout=300)
    check(not os.path.exists(installed), "the uninstaller removes the programs")


def programs(kpl, dist, prefix):
    kpl_exe, kplconfig_exe = os.path.join(dist, "kpl.exe"), os.path.join(dist, "kplconfig.exe")
    for exe in (kpl_exe, kplconfig_exe):
        kind = subprocess.run(["file", "-b", exe], capture_output=True, text=True).stdout
        check(kind.startswith("PE32+ executable") and "x86-64" in kind, f"{os.path.basename(exe)} is PE32+ for x86-64", kind)
    with tempfile.TemporaryDirectory() as folder:
        data = os.path.join(folder, "data")
        os.mkdir(data)
        line = os.path.join(folder, "line")
        sim, said = start_sim(kpl, "--link", line)
        device = re.search(r"\((/dev/pts/\d+)\)", said)
        tcp_sim, tcp_said = start_sim(kpl, "--tcp", "127.0.0.1:0")
        try:
            map_com_port(prefix, device[1] if device else line)
            run = wine([kpl_exe, "--version"])
            check(run.returncode == 0 and run.stdout.startswith("kpl "), "kpl.exe --version", run.stdout, run.stderr)
            kpl_round_trip(kpl_exe, COM, data, folder, "com-port")
            address = re.search(r"tcp://[\d.]+:\d+", tcp_said)
            check(address is not None, "the TCP simulator says where it listens", tcp_said)
            if address:
                kpl_round_trip(kpl_exe, address[0], data, folder, "tcp")
            window_polls(kplconfig_exe, data, folder)
        finally:
            for s in (sim, tcp_sim):
                s.terminate()
                s.wait()


def main():
    prefix = os.environ["WINEPREFIX"]
    if sys.argv[1] == "programs":
        programs(sys.argv[2], sys.argv[3], prefix)
    else:
        installer(sys.argv[2], prefix)
    print("failed:" if FAILED else "all passed", *FAILED)
    return 1 if FAILED else 0


if __name__ == "__main__":
    sys.exit(main())
