#!/usr/bin/python3
"""A run file's results file with its spectra per unit wavelength and its
spectrograms, read by h5py: over a spectrum broadened by soliton fission the
integral of /spectral_density/per_wavelength over wavelength is each trace's
energy (the Jacobian 2 pi c / lambda^2 applied once), and the .mat file holds
the same arrays."""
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

RUN = """[pulse]
t0_fs = 28.4
peak_power_w = 10000
wavelength_nm = 835
[fibre]
length_m = 0.02
betas_psk_per_km = [-11.830, 8.1038e-2]
gamma_per_w_km = 110
[grid]
samples = 4096
window_ps = 8
[output]
traces = 5
spectrogram_at_m = [0.01, 0.019]
spectrogram_gate = "gaussian"
spectrogram_gate_fwhm_fs = 25
spectral_density = "wavelength"
"""

zova_run = sys.argv[1]
with tempfile.TemporaryDirectory() as folder:
    run = os.path.join(folder, "run.toml")
    open(run, "w").write(RUN)
    for name in ("run.h5", "run.mat"):
        subprocess.run([zova_run, "--quiet", run, "-o", os.path.join(folder, name)], check=True)
    with h5py.File(os.path.join(folder, "run.h5"), "r") as f:
        density = f["/spectral_density/per_wavelength"]
        assert density.attrs["unit"] == b"pJ/nm (W ps/nm)", density.attrs["unit"]
        assert b"2 pi c / lambda^2" in density.attrs["jacobian"]
        per_wavelength = density[...]
        lam = f["/axes/wavelength"][...]
        w = f["/axes/frequency"][...]
        spectrum = f["/field/spectrum"][...]
        energy = f["/diagnostics/energy"][...]
        at = f["/spectrogram/at_1"]
        assert at.shape == (f["/spectrogram/delay"].shape[0], f["/spectrogram/frequency"].shape[0]), at.shape
        assert abs(at.attrs["distance"] - 0.02) < 1e-15 and at.attrs["asked_distance"] == 0.019
        assert at.attrs["gate"] == b"Gaussian of 25 fs FWHM", at.attrs["gate"]
        parameters = f["/parameters"].attrs
        assert parameters["spectral_density"] == b"wavelength" and parameters["spectrogram_gate"] == b"gaussian"
        assert abs(parameters["spectrogram_gate_fwhm"] - 0.025) < 1e-15
    lit = np.isfinite(lam)
    order = np.argsort(lam[lit])
    dw = w[1] - w[0]
    for r in range(per_wavelength.shape[0]):
        over_lambda = np.trapz(per_wavelength[r][lit][order], lam[lit][order])
        over_omega = np.sum(np.abs(spectrum[r]) ** 2) * dw / (2 * np.pi)
        assert abs(over_lambda / energy[r] - 1) < 1e-6, (r, over_lambda, energy[r])
        assert abs(over_omega / energy[r] - 1) < 1e-12, (r, over_omega, energy[r])
    # The output has broadened: the Jacobian changes over its spectrum.
    above = lam[lit][per_wavelength[-1][lit] > 1e-4 * per_wavelength[-1][lit].max()]
    assert (above.max() / above.min()) ** 2 > 1.5, (above.min(), above.max())
    with h5py.File(os.path.join(folder, "run.mat"), "r") as m:
        assert np.array_equal(m["/spectral_density/per_wavelength"][...].T, per_wavelength, equal_nan=True)
        assert m["/spectrogram/at_1"].shape[::-1] == at.shape
print("spectra per wavelength: ok")
