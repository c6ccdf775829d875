"""Safety on the line, against controllers the project did not write (the Python controller of
foreign_controller_check.py) and the simulator's shared line: writes to address 0 on a line of
several controllers, writes a standard slave takes without an echo, commands without a link, and
failure reasons that name the read that failed."""
import datetime
import os
import socket
import subprocess
import sys
import tempfile
import threading

from foreign_controller_check import start_controller

FAILED = []


def check(ok, what, *details):
    if ok:
        print("ok:", what)
    else:
        FAILED.append(what)
        print("FAIL:", what, *details)


def run(args, password="", timeout=90):
    return subprocess.run(args, input=password + "\n", capture_output=True, text=True, timeout=timeout)


def factory_words(kpl):
    path = os.path.join(tempfile.mkdtemp(), "factory.Kpl")
    subprocess.run([kpl, "factory-config", path, "--model", "amf"], check=True, timeout=30)
    content = open(path, "rb").read()
    return content, [int(content[10 + 5 * k:15 + 5 * k]) for k in range(191)]


def edited_file(content, changes):
    edited = bytearray(content)
    for k, v in changes.items():
        edited[10 + 5 * k:15 + 5 * k] = b"%05d" % v
    path = os.path.join(tempfile.mkdtemp(), "edited.Kpl")
    open(path, "wb").write(bytes(edited))
    return path


def check_write_without_echo(kpl):
    content, words = factory_words(kpl)
    words[64] = 4
    module = list(words)
    log = []
    link = start_controller(module, bytes([0x01, 0x05]), bytes([0x20, 0x08, 0x05, 0x25]), 4, log=log,
                            quirks=("silent_broadcast",))
    path = edited_file(content, {10: 250, 44: 300, 64: 4})
    result = run([kpl, "--data-dir", tempfile.mkdtemp(), "--port", link, "--address", "4", "write-config", path])
    check(result.returncode == 0 and module[10] == 250 and module[44] == 300,
          "write-config to a slave that takes writes without an echo goes through", result.returncode, result.stderr)
    for reg, value in ((4106, 250), (4140, 300)):
        check("register %d: no echo; read back from address 4: the module took %d" % (reg, value) in result.stderr,
              "register %d is reported taken by the read-back" % reg, result.stderr)
    check("nothing was written" not in result.stderr, "never 'nothing was written' after a write that happened")


def check_reasons(kpl):
    _, words = factory_words(kpl)
    words[64] = 3
    registers = [0] * 28
    link = start_controller(list(words), bytes([0x01, 0x05]), bytes([0x20, 0x08, 0x05, 0x25]), 3, registers, [],
                            quirks=("no_identity",))
    result = run([kpl, "--port", link, "--address", "3", "monitor", "--count", "3", "--json"])
    check(result.returncode == 1 and "link back" not in result.stderr and
          "the module information read (function 17): no reply within 1000 ms" in result.stderr,
          "a module ignoring function 17 is never falsely 'back', and the failing read is named", result.stderr)
    link = start_controller(list(words), bytes([0x01, 0x05]), bytes([0x20, 0x08, 0x05, 0x25]), 3, registers, [],
                            quirks=("coil_exception",))
    trace = os.path.join(tempfile.mkdtemp(), "trace.txt")
    result = run([kpl, "--port", link, "--address", "3", "--trace", trace, "monitor", "--count", "1"])
    check(result.returncode == 1 and
          "the status read: the module answered exception 2 (illegal data address)" in result.stderr,
          "a Modbus exception reply is named", result.stderr)
    # Taken as soon as its five bytes are in, not when the reply window ends.
    with open(trace) as f:
        lines = f.read().splitlines()
    sent = next(i for i, line in enumerate(lines) if " TX 03 01 " in line)
    took = (datetime.datetime.fromisoformat(lines[sent + 1].split()[0]) -
            datetime.datetime.fromisoformat(lines[sent].split()[0])).total_seconds()
    check(lines[sent + 1].endswith("[exception]") and took < 0.9, "a refusal ends its transaction at once",
          lines[sent:sent + 2])
    # A reply cut short is read whole when the reply window ends, however its bytes were held back.
    link = start_controller(list(words), bytes([0x01, 0x05]), bytes([0x20, 0x08, 0x05, 0x25]), 3, registers, [],
                            quirks=("short_coils",))
    result = run([kpl, "--port", link, "--address", "3", "monitor", "--count", "1"])
    check(result.returncode == 1 and "the status read: 4 bytes instead of 14" in result.stderr,
          "a reply cut short is said with the bytes that came", result.stderr)


def check_tcp(kpl):
    for port in ("tcp://127.0.0.1", "tcp://127.0.0.1:70000"):
        result = run([kpl, "--port", port, "identify"])
        check(result.returncode == 2 and "tcp://HOST:PORT" in result.stderr, "%s is a usage error" % port,
              result.returncode, result.stderr)
    server = socket.socket()
    server.bind(("127.0.0.1", 0))
    server.listen(1)

    def close_on_request():
        connection, _ = server.accept()
        connection.recv(8)
        connection.close()
    threading.Thread(target=close_on_request, daemon=True).start()
    result = run([kpl, "--port", "tcp://127.0.0.1:%d" % server.getsockname()[1], "identify"])
    check(result.returncode == 1 and "the serial device server closed the connection" in result.stderr,
          "a server that closes the connection is said so", result.stderr)


def start_sim(kpl, addresses):
    path = os.path.join(tempfile.mkdtemp(), "line")
    args = [kpl, "sim", "--model", "amf", "--link", path]
    for a in addresses:
        args += ["--address", str(a)]
    sim = subprocess.Popen(args, stdout=subprocess.PIPE, text=True)
    sim.stdout.readline()  # ready once it has said where it is
    return sim, path


def check_shared_line(kpl):
    sim, path = start_sim(kpl, [1, 2])
    try:
        content, _ = factory_words(kpl)
        edited = edited_file(content, {10: 250, 64: 1})
        common = [kpl, "--data-dir", tempfile.mkdtemp(), "--port", path, "--address", "1", "write-config", edited,
                  "--check-line"]
        refused = run(common)
        check(refused.returncode == 2 and "addresses 1, 2" in refused.stderr,
              "--check-line refuses a line with controllers at 1 and 2", refused.returncode, refused.stderr)
        written = run(common + ["--shared-line"])
        check(written.returncode == 0 and "several controllers on the line answering the same write" in written.stderr
              and "the module took 250" in written.stderr,
              "--shared-line writes, and the collided echoes are read back", written.returncode, written.stderr)
        diff = run([kpl, "--port", path, "--address", "2", "diff", edited, "controller"])
        check(diff.returncode == 1 and "1 field(s) differ" in diff.stderr and diff.stdout.startswith("Module\tModule Address"),
              "the controller at address 2 took the same write (only its own address differs)", diff.stdout, diff.stderr)
    finally:
        sim.terminate()
        sim.wait()


def check_command_without_link(kpl):
    master, slave = os.openpty()  # a line where nothing answers
    result = run([kpl, "--data-dir", tempfile.mkdtemp(), "--port", os.ttyname(slave), "command", "start"])
    check(result.returncode == 1 and "start was not sent: no link to the controller at address 1" in result.stderr
          and "within 10 s" in result.stderr, "kpl command gives up after 10 s without a link", result.stderr)
    os.close(master)
    os.close(slave)


def main():
    kpl = sys.argv[1]
    command = threading.Thread(target=check_command_without_link, args=(kpl,))
    command.start()
    check_write_without_echo(kpl)
    check_reasons(kpl)
    check_tcp(kpl)
    check_shared_line(kpl)
    command.join()
    if FAILED:
        sys.exit(1)


if __name__ == "__main__":
    main()
