# The Debian package, made by `cpack -G DEB` (see script/package):
# zova_1.0_amd64.deb, installing under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zova)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "ZOVA developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "simulator of short optical pulses in single-mode fibre")
set(CPACK_PACKAGE_DESCRIPTION
"ZOVA integrates the generalized nonlinear Schroedinger equation of a short
optical pulse along a single-mode optical fibre by the split-step Fourier
method, with second- and third-order dispersion, loss, the Kerr
nonlinearity, self-steepening and the intrapulse Raman term. It records the
pulse and its spectrum at evenly spaced distances and shows them as
profiles, waterfalls, colour maps and animations.

The package holds the desktop program zova and the headless runner
zova-run. zova-run runs parameter files in batch and parameter sweeps, and
TOML run files of the general fibre model used for supercontinuum work:
dispersion to any order or from tables, Raman responses, shot noise and
coherence, an adaptive fourth-order interaction-picture integrator. It
writes results tables and HDF5 results files, and draws the plot windows'
pictures and maps over wavelength and delay, in dB if asked, as PNG, SVG
or PDF.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debian ships stripped programs; the debug information stays in the build.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZOVA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries come from the linked binaries (dpkg-shlibdeps); what is only
# loaded at run time is named here: the fonts the dialogs and plots ask for.
# libqt6svg6, whose plugins draw the SVG window icon, comes from the link of
# the platform target; the package check insists on it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
# The Info menu hands the manual to the desktop's viewer through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "parallel")

# `cpack --config CPackSourceConfig.cmake` makes a source archive without
# build folders or the repository's history.
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/build[^/]*/" "\\.swp$")

include(CPack)
