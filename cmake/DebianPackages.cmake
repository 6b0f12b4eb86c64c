# What the build takes from Debian 12, checked where it is needed: a missing
# piece stops the configure naming the package that holds it, and how to
# build without it where that is possible. (script/setup installs every
# package; README.md lists the ones a plain build needs.)

# Stops the configure: `what` is missing, and the Debian package `package`
# holds it. Further arguments are a sentence on how to do without it.
function(zova_missing what package)
  set(message "${what} was not found: install the Debian package ${package} (apt-get install ${package})")
  if(ARGN)
    string(JOIN " " without ${ARGN})
    string(APPEND message ". ${without}")
  endif()
  message(FATAL_ERROR "${message}")
endfunction()

# pkg-config itself, before the first module is looked up through it.
macro(zova_find_pkg_config)
  if(NOT PKG_CONFIG_FOUND)
    find_package(PkgConfig QUIET)
    if(NOT PKG_CONFIG_FOUND)
      zova_missing("pkg-config" pkg-config)
    endif()
  endif()
endmacro()

# The pkg-config module `module` as the imported target PkgConfig::<prefix>,
# from the Debian package `package`:
#   zova_pkg_config_module(prefix module package [GLOBAL] [how to do without])
macro(zova_pkg_config_module prefix module package)
  zova_find_pkg_config()
  set(zova_pkg_scope "")
  set(zova_pkg_without ${ARGN})
  if("GLOBAL" IN_LIST zova_pkg_without)
    set(zova_pkg_scope GLOBAL)
    list(REMOVE_ITEM zova_pkg_without GLOBAL)
  endif()
  pkg_check_modules(${prefix} QUIET IMPORTED_TARGET ${zova_pkg_scope} ${module})
  if(NOT ${prefix}_FOUND)
    zova_missing("${module} (pkg-config module)" ${package} ${zova_pkg_without})
  endif()
endmacro()
