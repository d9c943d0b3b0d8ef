# What `cmake --install` puts where: the programs into the binary directory, their manual
# pages into the manual directories, the example intersection into the documentation
# directory. Included at the end of the top-level CMakeLists.txt, so that every program
# target is defined by the time these rules ask for it.
include(GNUInstallDirs)

set(JUNCTRA_PROGRAMS junctra)
# The companion tools, when the build has them (cmake/Features.cmake).
if(JUNCTRA_TOOLS)
  list(APPEND JUNCTRA_PROGRAMS junctra-check junctra-report junctra-scenario
       junctra-compare)
endif()
install(TARGETS ${JUNCTRA_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(JUNCTRA_EXAMPLES_DIR ${CMAKE_INSTALL_DOCDIR}/examples)
install(DIRECTORY examples/main-street DESTINATION ${JUNCTRA_EXAMPLES_DIR})

add_subdirectory(man)
add_subdirectory(packaging)
