"""An independent Modbus stack talks to our simulator: it builds the standard requests itself and
parses the standard replies with its own framing and CRC code."""
import os
import subprocess
import sys
import tempfile
import time

from pymodbus.client import ModbusSerialClient


def wait_for(path, seconds=10):
    end = time.monotonic() + seconds
    while not os.path.exists(path):
        if time.monotonic() > end:
            raise SystemExit(f"simulator did not create {path}")
        time.sleep(0.05)


def check(condition, what):
    if not condition:
        raise SystemExit("FAIL: " + what)
    print("ok:", what)


def run(kpl, model, registers, coils, auto_coil):
    link = os.path.join(tempfile.mkdtemp(), "sim")
    sim = subprocess.Popen([kpl, "sim", "--model", model, "--link", link, "--address", "3"],
                           stdout=subprocess.DEVNULL)
    try:
        wait_for(link)
        client = ModbusSerialClient(port=link, baudrate=9600, stopbits=2, timeout=1)
        check(client.connect(), f"{model}: pymodbus opens the simulator's port")

        rr = client.read_holding_registers(0, registers, slave=3)
        check(not rr.isError() and len(rr.registers) == registers, f"{model}: {registers} measurement registers")
        bcd_clock = rr.registers[-3:]
        check(all(((w >> 12) <= 9 and ((w >> 8) & 0xF) <= 9) for w in bcd_clock), f"{model}: clock is packed BCD")

        rc = client.read_coils(0, coils, slave=3)
        check(not rc.isError() and rc.bits[18] is False, f"{model}: starts in manual mode")

        wc = client.write_coil(auto_coil, True, slave=3)
        check(not wc.isError(), f"{model}: the Auto command is echoed")
        rc = client.read_coils(0, coils, slave=3)
        check(rc.bits[18] is True, f"{model}: Auto sets the automatic-mode coil 18")

        wr = client.write_register(5, 0x0012, slave=3)
        check(not wr.isError(), f"{model}: run-hour register write echoed")
        client.write_register(6, 0x3456, slave=3)
        rr = client.read_holding_registers(0, registers, slave=3)
        first = 18 if model == "amf" else 14
        check(rr.registers[first:first + 2] == [0x0012, 0x3456], f"{model}: run time 1234:56 reads back")

        other = client.read_holding_registers(0, registers, slave=4)
        check(other.isError(), f"{model}: another address gets no answer")
        client.close()
    finally:
        sim.terminate()
        sim.wait(5)
    check(not os.path.lexists(link), f"{model}: the simulator removes its link when it ends")


def main():
    kpl = sys.argv[1]
    run(kpl, "amf", 28, 68, 7)
    run(kpl, "asm", 24, 58, 6)
    print("pymodbus: all checks passed")


if __name__ == "__main__":
    main()
