"""The typed live model seen from outside, against the Python controller of
foreign_controller_check.py: values at full resolution beside the window's texts, the same keys,
values and validities in both languages, and a silent spell that is reported tick by tick."""
import csv
import json
import os
import subprocess
import sys
import tempfile
import time
from datetime import datetime

from foreign_controller_check import start_controller

FAILED = []


def check(ok, what, *details):
    print("ok:" if ok else "FAIL:", what, *([] if ok else details))
    if not ok:
        FAILED.append(what)


def controller(quirks=()):
    words = [0] * 191
    words[67], words[68], words[69] = 0, 0, 0
    words[70], words[71], words[87] = 1, 2, 2   # degrees C, bar, AMF
    words[48] = 15                              # input 1: remote start
    words[60] = 2                               # output 1: common alarm
    registers = [0] * 28
    registers[0:3] = [230, 231, 232]
    registers[11], registers[12] = 65535, 415   # temperature sender fault, 4.15 bar
    registers[15], registers[16] = 500, 500
    registers[18:20] = [0x0012, 0x3456]
    registers[21:23] = [0x0001, 0x2345]
    registers[23] = 912                         # power factor in thousandths
    registers[25:28] = [0x0823, 0x0013, 0x1226]
    coils = [18, 38, 46, 9, 11, 12, 42]         # with coils 9 and 12, which change list with the language
    return start_controller(words, bytes([0x01, 0x05]), bytes([0x20, 0x08, 0x05, 0x25]), 3, registers, coils,
                            quirks=quirks)


def monitor(kpl, link, lang):
    result = subprocess.run([kpl, "--lang", lang, "--port", link, "--address", "3", "monitor", "--count", "1", "--json"],
                            capture_output=True, text=True, timeout=30)
    return json.loads(result.stdout) if result.returncode == 0 else {"error": result.stderr}


def without_words(poll):
    """What must not depend on the language: everything but names and texts (and the time)."""
    readings = {k: {f: v for f, v in r.items() if f not in ("name", "text")} for k, r in poll["readings"].items()}
    groups = {g: {k: {f: v for f, v in i.items() if f != "name"} for k, i in poll[g].items()}
              for g in ("lamps", "contacts", "leds")}
    keys = sorted(e["key"] for entries in poll["lists"].values() for e in entries)
    return readings, groups, keys


def check_values_and_languages(kpl):
    link = controller()
    en, zh = monitor(kpl, link, "en"), monitor(kpl, link, "zh")
    if "error" in en or "error" in zh:
        check(False, "kpl monitor --json in both languages", en.get("error"), zh.get("error"))
        return
    pf, oil, temp = en["readings"]["power_factor"], en["readings"]["oil_pressure"], en["readings"]["engine_temperature"]
    check(pf["value"] == 0.912 and pf["text"] == "0.91" and pf["raw"] == [912], "power factor 912 is 0.912, shown 0.91", pf)
    check(oil["value"] == 4.15 and oil["text"] == "4.2" and oil["unit"] == "Bar", "oil pressure 415 is 4.15 bar, shown 4.2", oil)
    check(temp["value"] is None and temp["validity"] == "sensor_fault" and temp["text"] == "+++",
          "a sender fault has no value", temp)
    check(en["contacts"]["input_1"].get("function") == "remote_start", "input 1 names its function by key",
          en["contacts"]["input_1"])
    check(without_words(en) == without_words(zh), "keys, values, validities and list keys agree in both languages",
          without_words(en), without_words(zh))
    check(en["readings"]["power_factor"]["name"] != zh["readings"]["power_factor"]["name"], "names follow --lang")
    check("charge_alternator_failure" in [e["key"] for e in en["lists"]["warnings"]] and
          "charge_alternator_failure" in [e["key"] for e in zh["lists"]["shutdowns"]],
          "coil 9 keeps its key in the list of each language", en["lists"], zh["lists"])


def check_silent_spell(kpl, seconds=20):
    quirks = set()
    link = controller(quirks)
    out = os.path.join(tempfile.mkdtemp(), "log.csv")
    said = tempfile.TemporaryFile(mode="w+")
    process = subprocess.Popen([kpl, "--port", link, "--address", "3", "monitor", "--json", "--csv", out],
                               stdout=subprocess.PIPE, stderr=said, text=True)

    def next_line():
        line = process.stdout.readline()
        if not line:  # kpl ended: what it said is the reason
            process.wait()
            said.seek(0)
            sys.exit("FAIL: kpl monitor ended (%s): %s" % (process.returncode, said.read()))
        return json.loads(line)

    lines = []
    try:
        while len(lines) < 3:
            lines.append(next_line())
        quirks.add("silent")
        silent_from = time.monotonic()
        while time.monotonic() - silent_from < seconds:
            lines.append(next_line())
        quirks.discard("silent")
        while lines[-1]["link"] != "ok":
            lines.append(next_line())
    finally:
        process.terminate()
        process.wait()
    times = [datetime.fromisoformat(line["time"]) for line in lines]
    gaps = [(b - a).total_seconds() for a, b in zip(times, times[1:])]
    lost = [line for line in lines if line["link"] == "lost"]
    # The tick that meets the silence waits out two reply windows (measurement and status) after
    # starting a second after the one before: 3 s, give or take the timers' jitter.
    check(len(lost) >= seconds // 3 and max(gaps) <= 3.2, "a line for every tick of a %d s silence" % seconds,
          len(lost), max(gaps))
    check(all(r["value"] is None and r["text"] == "" and r["validity"] == "stale" for line in lost
              for r in line["readings"].values() if r["validity"] != "absent"),
          "no value during the silence, only stale ones", lost[0]["readings"]["mains_voltage_1"])
    check(all(line.get("reason") for line in lost), "each lost line says why", lost[0].get("reason"))
    indicators = lambda line: [v for group in ("lamps", "contacts", "leds") for v in line[group].values()]
    check(all(line["normal"] is None and isinstance(line["last_normal"], bool) and
              all(v["on"] is None and isinstance(v["last_on"], bool) and v["last_time"] for v in indicators(line)) and
              all(entries is None for entries in line["lists"].values()) and
              isinstance(line["last_lists"]["warnings"], list) and line["last_status_time"] for line in lost),
          "no lamp, contact, LED, NORMAL or state list passes for current during the silence", lost[0]["lamps"])
    check(all(isinstance(v["on"], bool) and "last_on" not in v for v in indicators(lines[-1])) and
          isinstance(lines[-1]["normal"], bool), "they are current again with the link", lines[-1]["lamps"])
    check(all(datetime.fromisoformat(line["time"]).utcoffset() is not None for line in lines),
          "every line's time carries its UTC offset", lines[0]["time"])
    last = lines[-1]["readings"]["mains_voltage_1"]
    check(last["value"] == 230 and last["validity"] == "ok", "the first good tick after it is fresh", last)
    rows = list(csv.DictReader(open(out, newline="")))
    lost_rows = [row for row in rows if row["link"] == "lost"]
    check(len(rows) >= len(lines) - 1 and len(lost_rows) >= len(lost) - 1 and
          all(row["mains_voltage_1"] == "" and row["power_factor"] == "" for row in lost_rows) and
          rows[0]["mains_voltage_1"] == "230",
          "the CSV has a row per tick, empty during the silence", len(rows), len(lines), lost_rows[:1])


def main():
    kpl = sys.argv[1]
    check_values_and_languages(kpl)
    check_silent_spell(kpl)
    if FAILED:
        sys.exit(1)


if __name__ == "__main__":
    main()
