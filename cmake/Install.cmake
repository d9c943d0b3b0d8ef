# What `cmake --install` puts where: the programs into the binary directory, their manual
# pages into the manual directories, the example intersection into the documentation
# directory. Included at the end of the top-level CMakeLists.txt, so that every program
# target is defined by the time these rules ask for it: the companion tools are installed
# when they are part of the build.
include(GNUInstallDirs)

set(JUNCTRA_PROGRAMS junctra)
foreach(tool IN ITEMS junctra-check junctra-report junctra-scenario junctra-compare)
  if(TARGET ${tool})
    list(APPEND JUNCTRA_PROGRAMS ${tool})
  endif()
endforeach()
install(TARGETS ${JUNCTRA_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(JUNCTRA_EXAMPLES_DIR ${CMAKE_INSTALL_DOCDIR}/examples)
install(DIRECTORY examples/main-street DESTINATION ${JUNCTRA_EXAMPLES_DIR})

add_subdirectory(man)
add_subdirectory(packaging)
