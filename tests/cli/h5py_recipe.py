#!/usr/bin/python3
"""The manual's h5py recipe on a file zova-run wrote: |A|^2 over distance
agrees with the text table's intensities, the distances with the schedule."""
import os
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
with tempfile.TemporaryDirectory() as folder:
    common = [zova_run, "--quiet", "--set", "samples=256", "--set", "steps=300", "--set", "traces=31"]
    subprocess.run(common + ["-o", os.path.join(folder, "run.h5")], check=True)
    subprocess.run(common + ["-o", os.path.join(folder, "run.txt")], check=True)

    # --- the recipe, as the manual shows it ---
    with h5py.File(os.path.join(folder, "run.h5"), "r") as f:
        A = f["/field/time"][...]            # complex128, traces x samples
        z = f["/axes/distance"][...]         # metres
        t = f["/axes/time"][...]             # units of T0
        power = np.abs(A) ** 2               # |A|^2 over distance
        steps = int(f["/parameters"].attrs["steps"])
        distance = float(f["/parameters"].attrs["distance"])
    # ---

    assert A.dtype == np.complex128, A.dtype
    assert A.shape == (31, 256), A.shape
    lines = open(os.path.join(folder, "run.txt"), newline="").read().split("\n")
    text = np.array([[float(v) for v in lines[4 + r].split()] for r in range(31)])
    assert np.allclose(power, text, rtol=5e-6, atol=1e-300), np.max(np.abs(power - text))
    step = distance / steps
    schedule = np.array([np.trunc(r * (steps / 30.0)) * step for r in range(31)])
    assert np.array_equal(z, schedule), (z, schedule)
    assert t.shape == (256,)
print("h5py recipe: ok")
