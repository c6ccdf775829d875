"""A controller written here in Python, independently of the project's simulator: it answers on a
pseudo-terminal with a configuration block and identity reply it builds itself (CRC from
pymodbus), and `kpl identify` must report what it holds."""
import os
import struct
import subprocess
import sys
import tempfile
import threading
import tty

from pymodbus.utilities import computeCRC


def with_crc(body):
    # pymodbus returns the CRC already byte-swapped: its high byte goes on the line first.
    return body + struct.pack(">H", computeCRC(body))


def block(words):
    data = b"".join(struct.pack(">H", w) for w in words)
    checksum = (65536 - sum(data) % 65536) % 65536
    return data + struct.pack(">H", checksum)


def controller(master, words, version, date, address):
    pending = b""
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
            if with_crc(frame[:6]) != frame or frame[0] != address:
                continue
            function, start, count = frame[1], struct.unpack(">H", frame[2:4])[0], struct.unpack(">H", frame[4:6])[0]
            if function == 3 and start == 4096 and count in (0, 384):
                os.write(master, block(words))
            elif function == 17:
                body = bytes([address, 17, 16]) + bytes(2) + version + bytes(4) + date + bytes(4)
                os.write(master, with_crc(body))


def main():
    kpl = sys.argv[1]
    words = [0] * 191
    words[48:54] = [1, 27, 0, 28, 18, 10]  # inputs: not used, manual stop, empty, empty, breaker, gen closed
    words[60:64] = [23, 60, 61, 2]        # outputs: close mains, " Not used", empty, common alarm
    words[67], words[68], words[69] = 5, 3, 3  # level %, temperature, pressure
    words[73] = 2                              # single phase
    words[87] = 0x0201                         # only the low byte counts: auto-start
    master, slave = os.openpty()
    tty.setraw(slave)
    link = os.path.join(tempfile.mkdtemp(), "foreign")
    os.symlink(os.ttyname(slave), link)
    threading.Thread(target=controller, args=(master, words, bytes([0x02, 0x00]), bytes([0x20, 0x11, 0x07, 0x04]), 7),
                     daemon=True).start()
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
