# What the build takes part in beyond junctra itself, which needs nothing but a C++17
# compiler. Each part is a cache variable that is AUTO, ON or OFF:
#
#   JUNCTRA_TOOLS  the companion tools in tools/: CLI11, nlohmann-json, libcsv and
#                  libcrypto (OpenSSL, for the SHA-256 that names a sharded command's inputs)
#   JUNCTRA_TESTS  the test suite: GoogleTest and libpng
#
# AUTO (the default) builds a part when all its libraries are found and leaves it out,
# with one status line naming what is missing, when they are not; ON requires them and
# stops the configuration when one is missing; OFF looks for none. A library is hidden
# from this decision with -DCMAKE_DISABLE_FIND_PACKAGE_<Name>=ON (GTest, PNG, CLI11,
# nlohmann_json, CSV, OpenSSL).
#
# After the decision, JUNCTRA_TOOLS and JUNCTRA_TESTS are plain ON or OFF for the rest of
# the configuration (a normal variable hides the cache entry, which keeps AUTO), so every
# `if(JUNCTRA_TESTS)` below reads the outcome.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})

set(JUNCTRA_TOOLS AUTO CACHE STRING "Build the companion tools: AUTO, ON or OFF")
set(JUNCTRA_TESTS AUTO CACHE STRING "Build the test suite: AUTO, ON or OFF")
set_property(CACHE JUNCTRA_TOOLS PROPERTY STRINGS AUTO ON OFF)
set_property(CACHE JUNCTRA_TESTS PROPERTY STRINGS AUTO ON OFF)

# junctra_decide(VARIABLE WHAT PACKAGE...): sets VARIABLE to ON or OFF in the caller's
# scope from its setting and from which of the packages were found (<PACKAGE>_FOUND).
function(junctra_decide variable what)
  string(TOUPPER "${${variable}}" setting)
  if(setting STREQUAL "OFF" OR NOT setting)
    set(${variable} OFF PARENT_SCOPE)
    return()
  endif()
  set(missing)
  foreach(package IN LISTS ARGN)
    if(NOT ${package}_FOUND)
      list(APPEND missing ${package})
    endif()
  endforeach()
  if(NOT missing)
    set(${variable} ON PARENT_SCOPE)
    return()
  endif()
  list(JOIN missing ", " missing)
  if(setting STREQUAL "AUTO")
    message(STATUS "Not building ${what}: not found: ${missing} (scripts/install-deps)")
    set(${variable} OFF PARENT_SCOPE)
  else()
    message(FATAL_ERROR "${variable}=${${variable}} needs ${what}'s libraries; not found: "
                        "${missing} (scripts/install-deps installs them)")
  endif()
endfunction()

if(NOT JUNCTRA_TOOLS STREQUAL "OFF")
  find_package(CLI11 CONFIG QUIET)
  find_package(nlohmann_json CONFIG QUIET)
  find_package(CSV QUIET)
  find_package(OpenSSL QUIET COMPONENTS Crypto)
endif()
junctra_decide(JUNCTRA_TOOLS "the companion tools" CLI11 nlohmann_json CSV OpenSSL)

if(NOT JUNCTRA_TESTS STREQUAL "OFF")
  find_package(GTest QUIET)
  find_package(PNG QUIET)
endif()
junctra_decide(JUNCTRA_TESTS "the test suite" GTest PNG)
