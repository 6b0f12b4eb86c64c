#!/usr/bin/python3
"""-o FILE.mat as MATLAB and GNU Octave read it: Octave's load gives the
complex fields, axes, distances and parameters that the HDF5 results file of
the same run holds, bit for bit; h5py sees MATLAB's v7.3 form (the header
block, MATLAB_class, arrays first index fastest, complex as {real, imag})."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

try:
    import h5py
    import numpy as np
except ImportError as missing:
    print("skipped:", missing)
    sys.exit(77)

zova_run, examples = sys.argv[1], sys.argv[2]
octave = shutil.which("octave-cli")
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


# Octave's side of the recipe: what load gives, as doubles and text.
OCTAVE = r"""
s = load(getenv("ZOVA_MAT"));
f = fopen(getenv("ZOVA_VALUES"), "w");
A = s.field.time; S = s.field.spectrum;
fwrite(f, [size(A), size(S), numel(s.axes.time), numel(s.axes.distance)], "double");
fwrite(f, [real(A(:)); imag(A(:)); real(S(:)); imag(S(:))], "double");
fwrite(f, [s.axes.time(:); s.axes.frequency(:); s.axes.distance(:)], "double");
fwrite(f, [double(s.sample_count), double(s.trace_count), double(s.parameters.steps)], "double");
fclose(f);
t = fopen(getenv("ZOVA_TEXTS"), "w");
fprintf(t, "%s\n%s\n%s\n%d\n", char(s.parameters.method), char(s.axes.time_unit), char(s.field.content),
        iscomplex(A));
fclose(t);
"""


def compare(folder, name, arguments):
    h5, mat = os.path.join(folder, name + ".h5"), os.path.join(folder, name + ".mat")
    subprocess.run([zova_run, "--quiet"] + arguments + ["-o", h5], check=True)
    subprocess.run([zova_run, "--quiet"] + arguments + ["-o", mat], check=True)
    with h5py.File(h5, "r") as f:
        A, S = f["/field/time"][...], f["/field/spectrum"][...]
        t, w, z = f["/axes/time"][...], f["/axes/frequency"][...], f["/axes/distance"][...]
        steps, method = int(f["/parameters"].attrs["steps"]), f["/parameters"].attrs["method"]
        time_unit = f["/axes/time"].attrs["unit"]
        diagnostics = {k: v[...] for k, v in f["/diagnostics"].items() if v.size} if "diagnostics" in f else {}
        inputs = {k: v[()] for k, v in f["/inputs"].items()} if "inputs" in f else {}
    M, N = A.shape

    # The MATLAB form as HDF5 sees it.
    header = open(mat, "rb").read(128)
    check(header.startswith(b"MATLAB 7.3 MAT-file, "), name + ": header " + repr(header[:40]))
    check(header[124:128] == b"\x00\x02IM", name + ": version and endian " + repr(header[124:128]))
    with h5py.File(mat, "r") as m:
        check(m.userblock_size == 512, name + ": user block %d" % m.userblock_size)
        check(m["field"].attrs["MATLAB_class"] == b"struct", name + ": field is no struct")
        stored = m["field/time"]
        check(stored.attrs["MATLAB_class"] == b"double", name + ": field.time is not double")
        check(stored.dtype.names == ("real", "imag"), name + ": complex as %s" % (stored.dtype.names,))
        check(stored.shape == (N, M), name + ": stored %s for %d x %d" % (stored.shape, M, N))
        check(np.array_equal(stored["real"].T, A.real) and np.array_equal(stored["imag"].T, A.imag),
              name + ": field.time differs from /field/time")
        check(stored.fletcher32, name + ": no checksums")
        check(m["axes/time"].shape == (1, N), name + ": axes.time stored %s" % (m["axes/time"].shape,))
        # A run file's record: every series of /diagnostics and the text of every table.
        for key, values in diagnostics.items():
            check(key in m["diagnostics"] and np.array_equal(m["diagnostics"][key][...].ravel(), values.ravel()),
                  name + ": diagnostics." + key + " differs from /diagnostics/" + key)
        for key, text in inputs.items():
            stored = m["inputs/" + key][...].ravel().astype("<u2").tobytes().decode("utf-16-le") \
                if "inputs" in m and key in m["inputs"] else None
            check(stored == text.decode(), name + ": inputs." + key + " differs from /inputs/" + key)

    if octave is None:
        return
    values, texts = os.path.join(folder, name + ".bin"), os.path.join(folder, name + ".txt")
    env = dict(os.environ, ZOVA_MAT=mat, ZOVA_VALUES=values, ZOVA_TEXTS=texts)
    run = subprocess.run([octave, "--no-gui", "--quiet", "--norc", "--eval", OCTAVE],
                         capture_output=True, text=True, timeout=120, env=env)
    # Octave 7 says "ignoring const execution_exception" on some exits; the status tells.
    if run.returncode != 0:
        failures.append(name + ": octave: " + run.stderr)
        return
    raw = open(values, "rb").read()
    got = np.frombuffer(raw, dtype="<f8")
    shapes = got[:6]
    check(list(shapes) == [M, N, M, N, N, M], name + ": Octave sizes %s" % shapes)
    k = 6
    def take(count, order_shape=None):
        nonlocal k
        part = got[k:k + count]
        k += count
        return part.reshape(order_shape, order="F") if order_shape else part
    Ar, Ai, Sr, Si = (take(M * N, (M, N)) for _ in range(4))
    check(np.array_equal(Ar, A.real) and np.array_equal(Ai, A.imag), name + ": Octave's field.time differs")
    check(np.array_equal(Sr, S.real) and np.array_equal(Si, S.imag), name + ": Octave's field.spectrum differs")
    check(np.array_equal(take(N), t) and np.array_equal(take(N), w) and np.array_equal(take(M), z),
          name + ": Octave's axes differ")
    check(list(take(3)) == [N, M, steps], name + ": Octave's counts differ")
    lines = open(texts, encoding="utf-8").read().split("\n")
    check(lines[0] == method.decode() and lines[1] == time_unit.decode() and lines[3] == "1",
          name + ": Octave's texts %r" % lines[:4])


with tempfile.TemporaryDirectory() as folder:
    compare(folder, "parameters", ["--set", "samples=256", "--set", "steps=300", "--set", "traces=31"])
    compare(folder, "runfile", [os.path.join(examples, "spm-normal-dispersion.toml")])
    # A run file that names a table, whose text both files keep.
    with open(os.path.join(examples, "spm-normal-dispersion.toml")) as example:
        run = example.read().replace("loss_db_per_km = 1", 'loss_file = "loss.txt"')
    with open(os.path.join(folder, "tabled.toml"), "w") as tabled:
        tabled.write(run)
    with open(os.path.join(folder, "loss.txt"), "w") as loss:
        loss.write("# wavelength_nm loss_db_per_km\n800 1\n1400 1\n")
    compare(folder, "tabled", [os.path.join(folder, "tabled.toml")])

if failures:
    print("\n".join(failures))
    sys.exit(1)
if octave is None:
    print("skipped: octave-cli is not installed (Debian's package octave); the h5py half passed")
    sys.exit(77)
print("MATLAB file in Octave and h5py: ok")
