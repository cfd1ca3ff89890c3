#!/usr/bin/env python3
"""Drives the photo share with Python's ftplib, as a desktop script would.

Usage: ftp_client.py HOST PORT passive|active STEPS_JSON
STEPS_JSON is a list of steps, each a list: ["put", local, remote], ["get", remote, local],
["nlst"], ["list"], ["mlsd"], ["size", remote], ["delete", remote], ["rename", from, to],
["pwd"], ["cwd", path]. Prints one JSON list with {"ok": true, "out": ...} or
{"ok": false, "error": "..."} per step.
"""
import ftplib
import json
import sys


def run_step(ftp, step):
    op = step[0]
    if op == "put":
        with open(step[1], "rb") as f:
            return ftp.storbinary("STOR " + step[2], f)
    if op == "get":
        with open(step[2], "wb") as f:
            return ftp.retrbinary("RETR " + step[1], f.write)
    if op == "nlst":
        return sorted(ftp.nlst(*step[1:]))
    if op == "list":
        lines = []
        ftp.retrlines("LIST", lines.append)
        return lines
    if op == "mlsd":
        return sorted([name, facts.get("type"), facts.get("size")] for name, facts in ftp.mlsd())
    if op == "size":
        return ftp.size(step[1])
    if op == "delete":
        return ftp.delete(step[1])
    if op == "rename":
        return ftp.rename(step[1], step[2])
    if op == "pwd":
        return ftp.pwd()
    if op == "cwd":
        return ftp.cwd(step[1])
    raise ValueError("unknown step " + op)


def main():
    host, port, mode, steps = sys.argv[1], int(sys.argv[2]), sys.argv[3], json.loads(sys.argv[4])
    ftp = ftplib.FTP(encoding="utf-8")
    ftp.connect(host, port, timeout=20)
    ftp.login()
    ftp.set_pasv(mode == "passive")
    results = []
    for step in steps:
        try:
            results.append({"ok": True, "out": run_step(ftp, step)})
        except ftplib.all_errors as e:
            results.append({"ok": False, "error": str(e)})
    try:
        ftp.quit()
    except ftplib.all_errors:
        ftp.close()  # a refused store can leave its reply unread
    print(json.dumps(results, ensure_ascii=False))


if __name__ == "__main__":
    main()
