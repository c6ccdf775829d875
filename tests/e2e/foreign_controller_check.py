"""A controller written here in Python, independently of the project's simulator: it answers on a
pseudo-terminal with a configuration block, identity, measurement and coil replies it builds itself
(CRC from pymodbus); `kpl identify` must report what it holds, `kpl read-config` must save it and
`kpl monitor --json` must decode its readings, lamps, contacts, LEDs and lists."""
import json
import os
import struct
import subprocess
import sys
import tempfile
import threading
import time
import tty

from pymodbus.factory import ClientDecoder
from pymodbus.framer.rtu_framer import ModbusRtuFramer
from pymodbus.register_read_message import ReadHoldingRegistersResponse
from pymodbus.utilities import computeCRC


def with_crc(body):
    # pymodbus returns the CRC already byte-swapped: its high byte goes on the line first.
    return body + struct.pack(">H", computeCRC(body))


def block(words):
    data = b"".join(struct.pack(">H", w) for w in words)
    checksum = (65536 - sum(data) % 65536) % 65536
    return data + struct.pack(">H", checksum)


def controller(master, words, version, date, address, registers=None, coils=None, log=None, paced=False,
               quirks=()):
    """quirks: "silent_broadcast" (writes to address 0 taken without an echo, as a standard Modbus slave
    does), "no_identity" (function 17 unanswered), "coil_exception" (function 1 answered with exception 2),
    "short_coils" (function 1 answered with its first four bytes only),
    "silent" (nothing answered while it is in the set), "measures_as_7" (the measurement read answered by a
    standard frame from address 7, framed by pymodbus)."""
    pending = b""
    def answer(reply):
        if paced:
            time.sleep(len(reply) * 11 / 9600)  # the reply's time on a 9600-baud 8N2 line
        os.write(master, reply)
    while True:
        try:
            chunk = os.read(master, 64)
        except OSError:
            return
        if not chunk:
            return
        pending += chunk
        while len(pending) >= 8:
            frame, pending = pending[:8], pending[8:]
            if with_crc(frame[:6]) != frame or frame[0] not in (address, 0) or "silent" in quirks:
                continue
            function, start, count = frame[1], struct.unpack(">H", frame[2:4])[0], struct.unpack(">H", frame[4:6])[0]
            if function == 6 and 4096 <= start < 4096 + 191:
                words[start - 4096] = count
                if log is not None:
                    log.append((start, count))
                if not (frame[0] == 0 and "silent_broadcast" in quirks):
                    answer(frame)  # a register write is answered by its echo
            elif frame[0] != address:
                continue
            elif function == 3 and start == 4096 and count in (0, 384):
                answer(block(words))
            elif function == 3 and start == 0 and registers is not None and "measures_as_7" in quirks:
                message = ReadHoldingRegistersResponse(registers)
                message.slave_id = message.unit_id = 7  # the attribute differs between versions
                answer(ModbusRtuFramer(ClientDecoder()).buildPacket(message))
            elif function == 3 and start == 0 and registers is not None and count == len(registers):
                data = b"".join(struct.pack(">H", r) for r in registers)
                answer(with_crc(bytes([address, 3, len(data)]) + data))
            elif function == 1 and "coil_exception" in quirks:
                answer(with_crc(bytes([address, 0x81, 2])))
            elif function == 1 and "short_coils" in quirks:
                answer(bytes([address, 1, 9, 0]))  # cut off after four bytes
            elif function == 17 and "no_identity" in quirks:
                continue
            elif function == 1 and start == 0 and coils is not None:
                packed = bytearray((count + 7) // 8)
                for n in coils:
                    packed[n // 8] |= 1 << (n % 8)
                answer(with_crc(bytes([address, 1, len(packed)]) + bytes(packed)))
            elif function == 17:
                body = bytes([address, 17, 16]) + bytes(2) + version + bytes(4) + date + bytes(4)
                answer(with_crc(body))


def start_controller(words, version, date, address, registers=None, coils=None, log=None, paced=False, quirks=()):
    master, slave = os.openpty()
    tty.setraw(slave)
    link = os.path.join(tempfile.mkdtemp(), "foreign")
    os.symlink(os.ttyname(slave), link)
    threading.Thread(target=controller, args=(master, words, version, date, address, registers, coils, log, paced,
                                              quirks), daemon=True).start()
    return link


def check_read_config(kpl):
    """read-config saves what the controller holds word for word, also the words the editor cannot show
    (reserved words, curve signals that are not whole ohms); writing the file back writes nothing and
    diff sees no difference."""
    words = [0] * 191
    values = {0: 30, 1: 7, 2: 250, 3: 190, 4: 520, 5: 480, 6: 25, 7: 3, 8: 4, 9: 12, 10: 250, 11: 200, 12: 560,
              13: 420, 14: 800, 15: 640, 16: 110, 17: 20, 18: 5, 19: 8, 20: 12, 21: 15, 22: 2, 23: 30, 24: 60, 25: 4,
              26: 40, 27: 10, 28: 6, 29: 9, 30: 6, 31: 140, 32: 1800, 33: 1300, 34: 6, 35: 20, 36: 120, 37: 500,
              38: 2, 39: 150, 40: 35, 41: 105, 42: 50, 43: 20, 44: 300, 45: 100, 46: 80, 47: 8,
              48: 27, 49: 1, 50: 2, 51: 19, 52: 23, 53: 16, 54: 0, 55: 200, 56: 50, 57: 5, 58: 100, 59: 150,
              60: 23, 61: 38, 62: 60, 63: 20, 64: 7, 65: 3, 66: 5, 67: 2, 68: 4, 69: 3, 70: 2, 71: 3, 73: 2, 87: 2}
    for k, v in values.items():
        words[k] = v
    words[72], words[80], words[100] = 11, 12, 13              # reserved: never kept
    words[111:119] = [125, 327, 560, 771, 1066, 2170, 3275, 5080]  # temperature signals: whole ohms kept
    words[119:127] = [140, 120, 100, 90, 80, 60, 50, 40]
    words[127:135] = [0, 385, 621, 1015, 1277, 1603, 2064, 2075]
    words[135:143] = [1034, 1034, 758, 483, 345, 207, 69, 0]
    words[143:151] = [0, 5, 10, 15, 20, 25, 30, 35]              # sensor 1 keeps tenths
    words[151:159] = [0, 30, 60, 90, 120, 150, 150, 150]
    words[159:167] = [190, 320, 560, 770, 1060, 2170, 3270, 5080]
    words[167:175] = [140, 120, 100, 90, 80, 60, 50, 40]
    words[175:183] = [0, 50, 100, 150, 200, 250, 300, 320]
    words[183:191] = [0, 0, 200, 400, 600, 800, 1000, 1000]
    log = []
    link = start_controller(words, bytes([0x01, 0x35]), bytes([0x20, 0x08, 0x12, 0x25]), 7, log=log)
    out = os.path.join(tempfile.mkdtemp(), "read.Kpl")
    result = subprocess.run([kpl, "--port", link, "--address", "7", "read-config", out], capture_output=True,
                            text=True, timeout=30)
    if result.returncode != 0:
        print("FAIL: read-config", result.returncode, result.stderr)
        sys.exit(1)
    content = open(out, "rb").read()
    expected = list(words)
    fields = [int(content[10 + 5 * k:15 + 5 * k]) for k in range(191)]
    if len(content) != 967 or not content.startswith(b"KPL3000000") or not content.endswith(b"\r\n"):
        print("FAIL: read-config file layout", len(content), content[:12])
        sys.exit(1)
    wrong = [(k, fields[k], expected[k]) for k in range(191) if fields[k] != expected[k]]
    if wrong:
        print("FAIL: read-config fields differ (word, file, expected):", wrong)
        sys.exit(1)
    data = tempfile.mkdtemp()
    common = [kpl, "--data-dir", data, "--port", link, "--address", "7"]
    written = run(common + ["write-config", out])
    diff = subprocess.run(common + ["diff", out, "controller"], capture_output=True, text=True, timeout=30)
    if written.returncode != 0 or log or diff.returncode != 0:
        print("FAIL: read-config then write-config", written.returncode, log, written.stderr, diff.stdout)
        sys.exit(1)
    print("ok: read-config saves a foreign controller's configuration word for word; writing it back writes nothing")


def check_monitor(kpl):
    """monitor --json decodes an AMF controller's replies with the units its configuration selects."""
    words = [0] * 191
    words[70], words[71], words[87] = 2, 2, 2   # degrees F, bar, AMF
    registers = [0] * 28
    registers[0:3] = [230, 231, 232]             # mains voltages
    registers[6:9] = [100, 101, 102]             # load currents
    registers[9], registers[10] = 55, 245        # kW, battery in tenths of a volt
    registers[11], registers[12] = 80, 300       # degrees C, kPa
    registers[15], registers[16], registers[17] = 500, 0, 0
    registers[18:20] = [0x0012, 0x3456]          # run time 1234 h 56 min, packed decimal
    registers[21:23] = [0x0001, 0x2345]          # energy 12345 kWh
    registers[23], registers[24] = 850, 65       # power factor in thousandths, kVA
    registers[25:28] = [0x0823, 0x0013, 0x1226]  # s m, h d, month year
    coils = [18, 38, 46, 11, 42, 54]  # auto, mains closed, its input, low fuel, input 1 closed, mains relay
    link = start_controller(words, bytes([0x01, 0x05]), bytes([0x20, 0x08, 0x05, 0x25]), 3, registers, coils)
    result = subprocess.run([kpl, "--port", link, "--address", "3", "monitor", "--count", "1", "--json"],
                            capture_output=True, text=True, timeout=30)
    if result.returncode != 0:
        print("FAIL: monitor", result.returncode, result.stderr)
        sys.exit(1)
    poll = json.loads(result.stdout)
    readings = {k: (v["text"], v["unit"]) for k, v in poll["readings"].items()}
    expected = {
        "mains_voltage_1": ("230", "V"), "mains_voltage_3": ("232", "V"), "mains_frequency": ("50.0", "Hz"),
        "load_current_2": ("101", "A"), "active_power": ("55", "kW"), "battery_voltage": ("24.5", "V"),
        "engine_temperature": ("176", "°F"), "oil_pressure": ("3.0", "Bar"), "run_time": ("1234:56", "h:min"),
        "energy": ("12345", "kWh"), "power_factor": ("0.85", ""), "apparent_power": ("65", "kVA"),
        "controller_clock": ("2026-12-13 00:23:08", ""),
    }
    wrong = {k: (readings.get(k), v) for k, v in expected.items() if readings.get(k) != v}
    indicators = {
        ("lamps", "auto_mode"): True, ("lamps", "manual_mode"): False, ("lamps", "mimic_mains_breaker"): True,
        ("contacts", "input_1"): True, ("contacts", "input_2"): False, ("leds", "mains_close_relay"): True,
        ("leds", "fuel_relay"): False, ("contacts", "mains_closed_input"): True,
    }
    for (group, key), on in indicators.items():
        if poll[group].get(key, {}).get("on") != on:
            wrong[group + "." + key] = (poll[group].get(key), on)
    if poll["lists"]["mains"] != [{"key": "mains_closed", "name": "Mains closed"}] or \
            poll["lists"]["warnings"] != [{"key": "low_fuel_level", "name": "Low fuel level"}]:
        wrong["lists"] = poll["lists"]
    if wrong:
        print("FAIL: monitor decoding (got, expected):", wrong)
        sys.exit(1)
    print("ok: kpl monitor --json decodes a controller it did not write")


def check_reply_from_another_address(kpl):
    """A valid frame from address 7 never answers a request to address 1: the tick fails and says who
    answered, and the trace names the sender."""
    words = [0] * 191
    words[87] = 2
    link = start_controller(words, bytes([0x01, 0x05]), bytes([0x20, 0x08, 0x05, 0x25]), 1, [0] * 28, [],
                            quirks=("measures_as_7",))
    trace = os.path.join(tempfile.mkdtemp(), "trace.txt")
    result = subprocess.run([kpl, "--port", link, "--address", "1", "--trace", trace, "monitor", "--count", "1",
                             "--json"], capture_output=True, text=True, timeout=30)
    line = json.loads(result.stdout.splitlines()[0])
    said = "a reply from another controller (address 7)"
    if result.returncode != 1 or line["link"] != "lost" or said not in line.get("reason", "") or \
            said not in open(trace, encoding="utf-8").read():
        print("FAIL: a reply from address 7 taken for address 1's:", result.returncode, result.stdout, result.stderr)
        sys.exit(1)
    print("ok: a reply from another address is refused and named")


def start_tcp_bridge(words, version, date, address, registers=None, coils=None):
    """The same controller behind a TCP listener, as a serial device server carries RTU frames."""
    import socket
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(4)

    def serve():
        while True:
            connection, _ = server.accept()
            threading.Thread(target=controller, args=(connection.fileno(), words, version, date, address, registers,
                                                      coils), daemon=True).start()
            serve.connections.append(connection)  # kept open while the thread reads it
    serve.connections = []
    threading.Thread(target=serve, daemon=True).start()
    return "tcp://127.0.0.1:%d" % server.getsockname()[1]


def check_tcp_bridge(kpl):
    """identify, monitor and read-config through a TCP bridge the project did not write."""
    factory = os.path.join(tempfile.mkdtemp(), "factory.Kpl")
    subprocess.run([kpl, "factory-config", factory, "--model", "amf"], check=True, timeout=30)
    content = open(factory, "rb").read()
    words = [int(content[10 + 5 * k:15 + 5 * k]) for k in range(191)]
    words[64] = 5
    registers = [0] * 28
    registers[0:3] = [229, 230, 231]
    port = start_tcp_bridge(words, bytes([0x10, 0x05]), bytes([0x20, 0x08, 0x05, 0x25]), 5, registers, [38, 46])
    common = [kpl, "--port", port, "--address", "5"]
    identify = subprocess.run(common + ["identify"], capture_output=True, text=True, timeout=30)
    monitor = subprocess.run(common + ["monitor", "--count", "1", "--json"], capture_output=True, text=True,
                             timeout=30)
    out = os.path.join(tempfile.mkdtemp(), "bridge.Kpl")
    read = subprocess.run(common + ["read-config", out], capture_output=True, text=True, timeout=30)
    if identify.returncode != 0 or not identify.stdout.startswith("model\tAMF Module\nversion\tV1.05\n"):
        print("FAIL: identify through a TCP bridge", identify.returncode, identify.stdout, identify.stderr)
        sys.exit(1)
    poll = json.loads(monitor.stdout) if monitor.returncode == 0 else {}
    if poll.get("readings", {}).get("mains_voltage_3", {}).get("text") != "231":
        print("FAIL: monitor through a TCP bridge", monitor.returncode, monitor.stdout, monitor.stderr)
        sys.exit(1)
    if read.returncode != 0 or os.path.getsize(out) != 967:
        print("FAIL: read-config through a TCP bridge", read.returncode, read.stderr)
        sys.exit(1)
    print("ok: identify, monitor and read-config through a TCP bridge the project did not write")


def run(args, password=""):
    return subprocess.run(args, input=password + "\n", capture_output=True, text=True, timeout=60)


def check_write_config(kpl):
    """write-config changes exactly the differing registers, in plan order; a dry run and an unchanged
    file send no write; the other model is refused unless the superuser's password is given."""
    factory = os.path.join(tempfile.mkdtemp(), "factory.Kpl")
    subprocess.run([kpl, "factory-config", factory, "--model", "amf"], check=True, timeout=30)
    content = open(factory, "rb").read()
    words = [int(content[10 + 5 * k:15 + 5 * k]) for k in range(191)]
    words[64] = 4                                          # the module's address
    log = []
    link = start_controller(list(words), bytes([0x01, 0x05]), bytes([0x20, 0x08, 0x05, 0x25]), 4, log=log)
    data = tempfile.mkdtemp()                              # a fresh store: an empty password is engineer
    edited = bytearray(content)
    changes = {40: 35, 10: 250, 44: 300}                  # deliberately not in register order
    for k, v in list(changes.items()) + [(64, 4)]:
        edited[10 + 5 * k:15 + 5 * k] = b"%05d" % v
    path = os.path.join(data, "edited.Kpl")
    open(path, "wb").write(bytes(edited))
    common = [kpl, "--data-dir", data, "--port", link, "--address", "4", "write-config", path]
    dry = run(common + ["--dry-run"])
    if dry.returncode != 0 or log or len(dry.stdout.strip().splitlines()) != 3:
        print("FAIL: write-config --dry-run", dry.returncode, log, dry.stdout, dry.stderr)
        sys.exit(1)
    write = run(common)
    expected = [(4096 + k, changes[k]) for k in sorted(changes)]
    if write.returncode != 0 or log != expected:
        print("FAIL: write-config wrote", log, "expected", expected, write.stderr)
        sys.exit(1)
    progress = [line for line in write.stderr.splitlines() if "% register" in line]
    if not progress or not progress[-1].startswith("100% "):
        print("FAIL: write-config progress does not end at 100 %", progress[-3:])
        sys.exit(1)
    log.clear()
    again = run(common)
    if again.returncode != 0 or log:
        print("FAIL: an unchanged write-config", again.returncode, log, again.stderr)
        sys.exit(1)
    asm = bytearray(edited)
    asm[10 + 5 * 87:15 + 5 * 87] = b"00001"
    open(path, "wb").write(bytes(asm))
    refused = run(common)
    superuser = run(common, "QOPAX")
    if refused.returncode != 4 or "Module type not match!" not in refused.stderr or superuser.returncode != 0:
        print("FAIL: model check", refused.returncode, refused.stderr, superuser.returncode, superuser.stderr)
        sys.exit(1)
    print("ok: kpl write-config changes a foreign controller register for register, in plan order")


def check_mains_fields_on_an_auto_start_module(kpl):
    """diff and write-config agree on an auto-start module: its mains settings mean nothing to it."""
    factory = os.path.join(tempfile.mkdtemp(), "asm.Kpl")
    subprocess.run([kpl, "factory-config", factory, "--model", "asm"], check=True, timeout=30)
    content = open(factory, "rb").read()
    words = [int(content[10 + 5 * k:15 + 5 * k]) for k in range(191)]
    words[64] = 8
    log = []
    link = start_controller(list(words), bytes([0x01, 0x05]), bytes([0x20, 0x08, 0x05, 0x25]), 8, log=log)
    edited = bytearray(content)
    edited[10 + 5 * 64:15 + 5 * 64] = b"00008"
    edited[10:15] = b"00300"                               # a mains setting
    path = os.path.join(tempfile.mkdtemp(), "asm_with_mains.Kpl")
    open(path, "wb").write(bytes(edited))
    common = [kpl, "--data-dir", tempfile.mkdtemp(), "--port", link, "--address", "8"]
    diff = subprocess.run(common + ["diff", path, "controller"], capture_output=True, text=True, timeout=30)
    write = run(common + ["write-config", path])
    if diff.returncode != 0 or write.returncode != 0 or log or "nothing to write" not in write.stderr:
        print("FAIL: diff and write-config disagree on mains fields", diff.returncode, diff.stdout, write.stderr, log)
        sys.exit(1)
    print("ok: diff and write-config agree that mains settings mean nothing to an auto-start module")


def check_fast_write(kpl):
    """A fast write of 60 registers to a controller paced at the line time takes under a tenth of
    the documented write's 60 s, in the same order, and leaves the controller equal to the file."""
    factory = os.path.join(tempfile.mkdtemp(), "factory.Kpl")
    subprocess.run([kpl, "factory-config", factory, "--model", "amf"], check=True, timeout=30)
    content = open(factory, "rb").read()
    wanted = [int(content[10 + 5 * k:15 + 5 * k]) for k in range(191)]
    module = list(wanted)
    changed = [k for k in range(72) if k != 64 and wanted[k] > 0][:60]
    for k in changed:
        module[k] = wanted[k] - 1
    module[64] = 6
    log = []
    link = start_controller(module, bytes([0x10, 0x05]), bytes([0x20, 0x08, 0x05, 0x25]), 6, log=log, paced=True)
    edited = bytearray(content)
    edited[10 + 5 * 64:15 + 5 * 64] = b"00006"
    path = os.path.join(tempfile.mkdtemp(), "site.Kpl")
    open(path, "wb").write(bytes(edited))
    started = time.monotonic()
    result = run([kpl, "--data-dir", tempfile.mkdtemp(), "--port", link, "--address", "6", "write-config", path, "--fast"])
    took = time.monotonic() - started
    expected = [(4096 + k, wanted[k]) for k in changed]
    if result.returncode != 0 or log != expected or module[:72] != [wanted[k] if k != 64 else 6 for k in range(72)]:
        print("FAIL: fast write", result.returncode, result.stderr[-300:], log[:5], expected[:5])
        sys.exit(1)
    if took >= 6.0:
        print("FAIL: a fast write of 60 registers took %.1f s, not under 6 s" % took)
        sys.exit(1)
    print("ok: a fast write of 60 registers to a paced foreign controller took %.1f s (documented: 60 s)" % took)


def main():
    kpl = sys.argv[1]
    check_reply_from_another_address(kpl)
    check_fast_write(kpl)
    check_mains_fields_on_an_auto_start_module(kpl)
    check_tcp_bridge(kpl)
    check_write_config(kpl)
    check_read_config(kpl)
    check_monitor(kpl)
    words = [0] * 191
    words[48:54] = [1, 27, 0, 28, 18, 10]  # inputs: not used, manual stop, empty, empty, breaker, gen closed
    words[60:64] = [23, 60, 61, 2]        # outputs: close mains, " Not used", empty, common alarm
    words[67], words[68], words[69] = 5, 3, 3  # level %, temperature, pressure
    words[73] = 2                              # single phase
    words[87] = 0x0201                         # only the low byte counts: auto-start
    link = start_controller(words, bytes([0x02, 0x00]), bytes([0x20, 0x11, 0x07, 0x04]), 7)
    result = subprocess.run([kpl, "--port", link, "--address", "7", "identify"], capture_output=True, text=True,
                            timeout=30)
    expected = "\n".join([
        "model\tAuto Start Module", "version\tV0.20", "date\t2011-7-4",
        "input 1\tNot used", "input 2\tAuxiliary Manual stop", "input 3\t", "input 4\t",
        "input 5\tBreaker tripped  input", "input 6\tGen closed",
        "output 1\tClose mains ", "output 2\t Not used", "output 3\t", "output 4\tCommon alarm",
        "sensor 1\tUser defined Res type fuel level (%)",
        "sensor 2\tUser defined voltage type oil temperature (°C)",
        "sensor 3\tUser defined voltage type pressure (kPa)",
        "ac system\tSingle phase,2 wire",
    ]) + "\n"
    if result.returncode != 0 or result.stdout != expected:
        print("FAIL: kpl identify against a foreign controller")
        print("status", result.returncode, "stderr", result.stderr)
        print(result.stdout)
        sys.exit(1)
    print("ok: kpl identify reports a controller it did not write")


if __name__ == "__main__":
    main()
