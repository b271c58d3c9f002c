#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""One command's wall time with its output read through a pipe, as a script reads it (1 MB
blocks), five runs. PIPE_BYTES other than 0 widens the pipe first (F_SETPIPE_SZ), to show
what the pipe's size costs the command.

Usage: through_a_pipe.py PIPE_BYTES COMMAND [ARGUMENT ...]   (LANG is set to C.UTF-8)
"""
import fcntl
import os
import subprocess
import sys
import time

F_SETPIPE_SZ = 1031


def main():
    size, argv = int(sys.argv[1]), sys.argv[2:]
    times = []
    for _ in range(5):
        read_end, write_end = os.pipe()
        if size:
            fcntl.fcntl(write_end, F_SETPIPE_SZ, size)
        began = time.perf_counter()
        proc = subprocess.Popen(argv, stdout=write_end, env=dict(os.environ, LANG="C.UTF-8"))
        os.close(write_end)
        while os.read(read_end, 1 << 20):
            pass
        proc.wait()
        os.close(read_end)
        times.append(time.perf_counter() - began)
    print(size, " ".join("%.3f" % t for t in times))


if __name__ == "__main__":
    main()
