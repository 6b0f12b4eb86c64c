#!/usr/bin/python3
"""--from on results files made by h5py to point outside themselves or to
claim what they do not hold: each is refused by name, exit 2, nothing drawn,
no byte of another file read (the FIFO would stall the read for good)."""
import os
import shutil
import subprocess
import sys
import tempfile

try:
    import h5py
    import numpy as np
except ImportError as missing:
    print("skipped:", missing)
    sys.exit(77)

zova_run = sys.argv[1]
failures = []


def refuse(folder, name, change, message):
    path = os.path.join(folder, name)
    shutil.copy(os.path.join(folder, "base.h5"), path)
    with h5py.File(path, "r+") as f:
        change(f)
    out = os.path.join(folder, name + ".txt")
    run = subprocess.run([zova_run, "--quiet", "--from", path, "-o", out],
                         capture_output=True, text=True, timeout=60)
    if run.returncode != 2 or message not in run.stderr or os.path.exists(out):
        failures.append("%s: exit %d, %r" % (name, run.returncode, run.stderr))


def external_storage(target):
    def change(f):
        del f["/axes/time"]
        f.create_dataset("/axes/time", shape=(64,), dtype="<f8", external=[(target, 0, 64 * 8)])
    return change


def external_link(f):
    del f["/field/time"]
    f["/field/time"] = h5py.ExternalLink("other.h5", "/time")


def soft_link_out(f):
    f["/elsewhere"] = h5py.ExternalLink("other.h5", "/")
    del f["/axes/frequency"]
    f["/axes/frequency"] = h5py.SoftLink("/elsewhere/frequency")


def sparse_claim(f):
    # 16 samples x 4194304 traces in a file of kilobytes: no chunk written.
    f.attrs["sample_count"] = np.int64(16)
    f.attrs["trace_count"] = np.int64(4194304)
    for path in ("/field/time", "/field/spectrum", "/axes/distance"):
        del f[path]
    f.create_dataset("/axes/distance", shape=(4194304,), dtype="<f8", chunks=(4096,))
    for path in ("/field/time", "/field/spectrum"):
        f.create_dataset(path, shape=(4194304, 16), dtype=f["/axes/time"].dtype, chunks=(1, 16))


def one_chunk_of_five(f):
    dtype = f["/field/spectrum"].dtype
    del f["/field/spectrum"]
    table = f.create_dataset("/field/spectrum", shape=(5, 64), dtype=dtype, chunks=(1, 64))
    table[0] = f["/field/time"][0]


with tempfile.TemporaryDirectory() as folder:
    subprocess.run([zova_run, "--quiet", "--set", "samples=64", "--set", "steps=20", "--set", "traces=5",
                    "-o", os.path.join(folder, "base.h5")], check=True)
    with open(os.path.join(folder, "secret"), "wb") as secret:
        secret.write(os.urandom(64 * 8))
    os.mkfifo(os.path.join(folder, "fifo"))
    with h5py.File(os.path.join(folder, "other.h5"), "w") as other:
        other["time"] = np.zeros((5, 64))
        other["frequency"] = np.arange(64.0)
    stored_elsewhere = "keeps its values in other files (external storage): stored in a way this program does not read"
    refuse(folder, "secret.h5", external_storage(os.path.join(folder, "secret")), "/axes/time " + stored_elsewhere)
    refuse(folder, "relative.h5", external_storage("../secret"), stored_elsewhere)
    refuse(folder, "fifo.h5", external_storage(os.path.join(folder, "fifo")), stored_elsewhere)
    refuse(folder, "device.h5", external_storage("/dev/urandom"), stored_elsewhere)
    refuse(folder, "elink.h5", external_link, "/field/time is a link to another file")
    refuse(folder, "soft.h5", soft_link_out, "/axes/frequency is a soft link that leaves the file's own objects")
    refuse(folder, "sparse.h5", sparse_claim, "4194304 traces of 16 samples would take more memory than allowed")
    refuse(folder, "partial.h5", one_chunk_of_five, "/field/spectrum claims 5 chunks, but 1 are in the file")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("--from fixtures: ok")
