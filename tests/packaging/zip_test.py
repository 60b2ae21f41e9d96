#!/usr/bin/env python3
"""zip_test.py ZIP SCR32 SCR64 VERSION: the release zip holds both savers and
the two read-me files, named so that Windows shows the Japanese name."""
import re
import sys
import zipfile

zip_path, scr32, scr64, version = sys.argv[1:5]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


expected_name = f"yurapon-{version}-windows.zip"
check(zip_path.endswith("/" + expected_name), f"zip is named {zip_path}, not {expected_name}")
with zipfile.ZipFile(zip_path) as z:
    infos = {i.filename: i for i in z.infolist()}
    readme_ja = "はじめにお読みください.txt"
    check(sorted(infos) == sorted(["yurapon.scr", "yurapon64.scr", readme_ja, "README.txt"]),
          f"entries are {sorted(infos)}")
    if readme_ja in infos:
        # Bit 11: the name is UTF-8, so unzip tools and Windows read it right.
        check(infos[readme_ja].flag_bits & 0x800, "the Japanese name is not flagged as UTF-8")
    for name, built in (("yurapon.scr", scr32), ("yurapon64.scr", scr64)):
        if name in infos:
            check(z.read(name) == open(built, "rb").read(), f"{name} is not the build's {built}")
    for name in (readme_ja, "README.txt"):
        if name not in infos:
            continue
        data = z.read(name)
        check(data.startswith(b"\xef\xbb\xbf"), f"{name} has no UTF-8 byte-order mark")
        check(b"\n" not in data.replace(b"\r\n", b""), f"{name} has lines not ending in CRLF")
        text = data.decode("utf-8-sig")
        for needed in ("yurapon.scr", "yurapon64.scr", "32", "64", "System32",
                       "%APPDATA%\\ゆらぽん\\ゆらぽん.ini", version):
            check(needed in text, f"{name} does not mention {needed}")
        check("@VERSION@" not in text, f"{name} still has @VERSION@")
    check("インストール" in z.read(readme_ja).decode("utf-8-sig") if readme_ja in infos else False,
          "the Japanese read-me does not say how to install")
    check("Install" in z.read("README.txt").decode("utf-8-sig") if "README.txt" in infos else False,
          "README.txt does not say how to install")

# What the read-me files tell a user who has only the zip: the files they
# name are in it, and an "Install" from the right-click menu keeps using
# the file where the zip was unpacked, so deleting that folder removes it.
FILE_NAME = re.compile(r"[\w@.-]+\.(?:scr|exe|zip|txt|msi)\b")
UNPACKED = {"README.txt": ("unpacked", "delet"), "はじめにお読みください.txt": ("展開", "削除")}
with zipfile.ZipFile(zip_path) as z:
    names = set(z.namelist())
    for name, (unpacked, delete) in UNPACKED.items():
        if name not in names:
            continue
        text = z.read(name).decode("utf-8-sig")
        for mentioned in sorted(set(FILE_NAME.findall(text))):
            check(mentioned in names, f"{name} refers to {mentioned}, which is not in the zip")
        sentences = [s for s in re.split(r"(?<=[.。])\s*", " ".join(text.split())) if s]
        said = any(unpacked in s and (delete in s or (i + 1 < len(sentences) and delete in sentences[i + 1]))
                   for i, s in enumerate(sentences))
        check(said, f"{name} does not say that deleting the unpacked folder removes an installed saver")

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
