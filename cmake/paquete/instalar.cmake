# What the install adds for a game's build (the consumers, the CMake package) and the Debian package of the whole install.
#
# The consumers' sources go to share/ruvek/consumidor, not into a library: a game builds them with
# its own compiler, often a console's cross compiler, for which a library of this host's would be
# of no use; so they are architecture-independent data. Their headers go to include/ruvek, the
# folder a C build puts on its include path: fijo's header includes "altura_suelo_fija.h" by
# that name (and the compact table's "altura_suelo_compacta.h"). The CMake package holds functions and paths alone, so it goes to share/ruvek/cmake,
# one of the folders find_package searches under a prefix, whatever the host's library folder.
include(CMakePackageConfigHelpers)

set(RUVEK_DESTINO_CABECERAS "${CMAKE_INSTALL_INCLUDEDIR}/ruvek")
set(RUVEK_DESTINO_CONSUMIDOR "${CMAKE_INSTALL_DATADIR}/ruvek/consumidor")
set(RUVEK_DESTINO_CMAKE "${CMAKE_INSTALL_DATADIR}/ruvek/cmake")

install(FILES examples/consumidor/altura_suelo.h examples/consumidor/altura_suelo_fija.h
              examples/consumidor/altura_suelo_compacta.h
        DESTINATION "${RUVEK_DESTINO_CABECERAS}")
install(FILES examples/consumidor/altura_suelo.c examples/consumidor/altura_suelo_fija.c
              examples/consumidor/altura_suelo_compacta.c
        DESTINATION "${RUVEK_DESTINO_CONSUMIDOR}")
# The consumer of a world of tiles (ruvek-terreno teselar), beside the two it calls.
install(FILES examples/consumidor/teselas.h DESTINATION "${RUVEK_DESTINO_CABECERAS}")
install(FILES examples/consumidor/teselas.c examples/consumidor/teselas_flotante.c
              examples/consumidor/teselas_fija.c
        DESTINATION "${RUVEK_DESTINO_CONSUMIDOR}")

configure_package_config_file(
  cmake/paquete/ruvekConfig.cmake.in "${PROJECT_BINARY_DIR}/paquete/ruvekConfig.cmake"
  INSTALL_DESTINATION "${RUVEK_DESTINO_CMAKE}"
  PATH_VARS RUVEK_DESTINO_CABECERAS RUVEK_DESTINO_CONSUMIDOR CMAKE_INSTALL_BINDIR)
write_basic_package_version_file(
  "${PROJECT_BINARY_DIR}/paquete/ruvekConfigVersion.cmake"
  VERSION "${PROJECT_VERSION}" COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES "${PROJECT_BINARY_DIR}/paquete/ruvekConfig.cmake"
              "${PROJECT_BINARY_DIR}/paquete/ruvekConfigVersion.cmake"
              cmake/paquete/ruvek_terreno.cmake cmake/paquete/ruvek_paso.cmake
        DESTINATION "${RUVEK_DESTINO_CMAKE}")

# The Debian package: `cpack -G DEB` in the build folder, or the package target, gives
# ruvek_VERSION_ARCH.deb with everything the install puts under /usr. Its dependencies are the
# shared libraries the programs link, found by dpkg-shlibdeps (dpkg-dev) on the files that
# `file` says are dynamically linked.
set(CPACK_PACKAGE_NAME ruvek)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "ruvek developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "height-field terrains into C tables of plane coefficients for a game without FPU")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
# The first line of the description is the summary; CPack puts it there.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
ruvek reads a height-field mesh in its own text format and writes a C source file with the
plane coefficients of every triangle, aABCD, in the order of the grid. ruvek-terreno imports
models, heightmaps and elevation rasters into that format, checks a mesh as ruvek orders it,
draws it and writes an integer fixed-point table for a console without floating point, per
triangle or, compact, per lattice point.
Also: the C consumers of both tables, a CMake package (find_package(ruvek), ruvek_terreno())
and the Blender add-on's zip.")
# What the build steps and the add-on run on, for whoever uses them; the programs need neither.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cmake, blender")
include(CPack)
