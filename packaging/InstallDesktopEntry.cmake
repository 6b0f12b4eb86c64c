# Run by `cmake --install` and CPack: writes the desktop entry from its
# template (@ZOVA_DATA_PATH@, the data folder under the prefix of this
# install, for a template that names it), then installs it. The entry itself
# names no working folder: the desktop starts the program in the user's home.
#
# In: ZOVA_DESKTOP_TEMPLATE, ZOVA_DESKTOP_WORK_DIR, ZOVA_APPLICATIONS_DIR,
#     ZOVA_DATA_DIR (relative to the prefix, or absolute).
if(IS_ABSOLUTE "${ZOVA_DATA_DIR}")
  set(ZOVA_DATA_PATH "${ZOVA_DATA_DIR}")
else()
  set(ZOVA_DATA_PATH "${CMAKE_INSTALL_PREFIX}/${ZOVA_DATA_DIR}")
endif()

# One work folder per destination, so that installs running side by side
# (the tests install while CPack does) never share a half-written file.
string(MD5 destination "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
set(entry "${ZOVA_DESKTOP_WORK_DIR}/${destination}/zova.desktop")
configure_file("${ZOVA_DESKTOP_TEMPLATE}" "${entry}" @ONLY)

if(NOT IS_ABSOLUTE "${ZOVA_APPLICATIONS_DIR}")
  set(ZOVA_APPLICATIONS_DIR "${CMAKE_INSTALL_PREFIX}/${ZOVA_APPLICATIONS_DIR}")
endif()
# file(INSTALL) prefixes DESTDIR and records the file in the install manifest.
file(INSTALL DESTINATION "${ZOVA_APPLICATIONS_DIR}" TYPE FILE FILES "${entry}")
