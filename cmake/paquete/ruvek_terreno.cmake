# ruvek_terreno() and ruvek_teselas(): a game target's terrain table, or world of tiles, as build steps and the consumers that read it.
#
#   ruvek_terreno(TARGET target SOURCE terrain
#                 [NAME name] [FIJO [COMPACTO] [FRACCION F] [UNIDAD U]]
#                 [LADO L] [CELDAS N] [IMPORT_OPTIONS option...] [X side] [DEPENDS file...])
#
# Steps, each run again when what it reads changes: the mesh (SOURCE copied when it is already
# the tool's mesh text, else ruvek-terreno importar with --lado L, --celdas N and
# IMPORT_OPTIONS), revisar's check (a wrong mesh stops the build with revisar's report), and
# the table: ruvek's aABCD in name.c with its grid in name.h, or with FIJO ruvek-terreno fijo's
# integer table in name.c and name.h (with COMPACTO its compact table, fijo --compacto's).
# The table, its header and the consumer (altura_suelo.c, altura_suelo_fija.c with FIJO,
# altura_suelo_compacta.c with COMPACTO) are added to the target, with the consumer's headers
# and the table's folder on its include path. X is ruvek's -x for a mesh text that is not square;
# an import's -x comes from importar's JSON. DEPENDS names other files the source reads (an
# OBJ's materials, a glTF's buffers). name is SOURCE's name without its extension unless given.
#
# The compact table takes no X, as fijo --compacto takes no -x.
#
#   ruvek_teselas(TARGET target SOURCE terrain
#                 [NAME name] [FIJO [FRACCION F] [UNIDAD U]] [CELDAS_POR_TESELA N]
#                 [LADO L] [CELDAS N] [IMPORT_OPTIONS option...] [DEPENDS file...])
#
# One step, run again when the source changes: ruvek-terreno teselar cuts SOURCE into tiles of
# CELDAS_POR_TESELA cells a side (158 when absent; importar's options as above, the source read
# whole), float tables or with FIJO integer ones, in the world folder ruvek_teselas/name/mundo,
# then writes ruvek_teselas/name/name_teselas.c, which includes every tile's C file: the tiles
# are known only once teselar has run, that file's name before. The world's index (name.c),
# its tables (name_tablas.c), that file and the world's consumers (teselas.c with
# teselas_flotante.c and altura_suelo.c, or with FIJO the integer world's) are added to the
# target, with the consumers' headers and the world folder (name.h) on its include path. name
# is SOURCE's name without its extension in lower case unless given, a C name in lower case.
#
# Call either in the folder that creates the target: the tables are generated files of that
# folder.

# What both functions check of a call, its arguments parsed into arg_*: nothing unknown, the
# target and the source given, the companion installed, C enabled, and fijo's options only with
# FIJO. funcion names the caller in the messages.
macro(_ruvek_comprobar_llamada funcion)
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${funcion}: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_TARGET OR NOT TARGET "${arg_TARGET}")
    message(FATAL_ERROR "${funcion}: TARGET must name a target made before (it is '${arg_TARGET}')")
  endif()
  if(NOT arg_SOURCE)
    message(FATAL_ERROR "${funcion}: SOURCE, the terrain file, is missing")
  endif()
  if(NOT TARGET ruvek::terreno)
    message(FATAL_ERROR "${funcion}: ruvek-terreno is not installed with this ruvek (${ruvek_DIR})")
  endif()
  get_property(lenguajes GLOBAL PROPERTY ENABLED_LANGUAGES)
  if(NOT "C" IN_LIST lenguajes)
    message(FATAL_ERROR "${funcion}: the tables and their consumers are C: enable it "
                        "(project(... LANGUAGES C ...) or enable_language(C))")
  endif()
  if(NOT arg_FIJO AND (DEFINED arg_FRACCION OR DEFINED arg_UNIDAD))
    message(FATAL_ERROR "${funcion}: FRACCION and UNIDAD are fijo's, for FIJO")
  endif()
endmacro()

# valor added to the target's list propiedad, or the configure stopped with the words given
# where the list holds it already: what a target may have once.
macro(_ruvek_una_vez propiedad valor)
  get_property(_ruvek_tenidos TARGET "${arg_TARGET}" PROPERTY ${propiedad})
  if("${valor}" IN_LIST _ruvek_tenidos)
    string(CONCAT _ruvek_mensaje ${ARGN})
    message(FATAL_ERROR "${_ruvek_mensaje}")
  endif()
  set_property(TARGET "${arg_TARGET}" APPEND PROPERTY ${propiedad} "${valor}")
endmacro()

function(ruvek_terreno)
  cmake_parse_arguments(PARSE_ARGV 0 arg "FIJO;COMPACTO"
                        "TARGET;SOURCE;NAME;LADO;CELDAS;X;FRACCION;UNIDAD" "IMPORT_OPTIONS;DEPENDS")
  _ruvek_comprobar_llamada(ruvek_terreno)
  if(arg_COMPACTO AND NOT arg_FIJO)
    message(FATAL_ERROR "ruvek_terreno: COMPACTO is the compact integer table: give FIJO too")
  endif()
  if(arg_COMPACTO AND DEFINED arg_X)
    message(FATAL_ERROR "ruvek_terreno: X is ruvek's -x, and the compact table does not follow "
                        "ruvek's walk (fijo --compacto takes no -x)")
  endif()
  if(DEFINED arg_X AND (DEFINED arg_LADO OR DEFINED arg_CELDAS OR arg_IMPORT_OPTIONS))
    message(FATAL_ERROR "ruvek_terreno: X is the -x of a mesh text, and LADO, CELDAS and "
                        "IMPORT_OPTIONS are importar's: importar says the -x of what it imports")
  endif()

  get_filename_component(fuente "${arg_SOURCE}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(DEFINED arg_NAME)
    set(nombre "${arg_NAME}")
  else()
    get_filename_component(nombre "${fuente}" NAME_WLE)
    string(REGEX REPLACE "[^A-Za-z0-9_-]" "_" nombre "${nombre}")
  endif()
  if(NOT nombre MATCHES "^[A-Za-z0-9_-]+$")
    message(FATAL_ERROR "ruvek_terreno: NAME must be letters, digits, _ and - (it is '${nombre}')")
  endif()

  # One table of each kind a target: its array and grid have the same names in every table of
  # that kind. The compact table's (alturasCompactas) are neither of the others'.
  if(arg_COMPACTO)
    set(clase compacto)
    set(consumidor "${RUVEK_CONSUMIDOR_DIR}/altura_suelo_compacta.c")
  elseif(arg_FIJO)
    set(clase fijo)
    set(consumidor "${RUVEK_CONSUMIDOR_DIR}/altura_suelo_fija.c")
  else()
    set(clase float)
    set(consumidor "${RUVEK_CONSUMIDOR_DIR}/altura_suelo.c")
  endif()
  _ruvek_una_vez(RUVEK_TABLAS ${clase} "ruvek_terreno: ${arg_TARGET} already has a ${clase} "
                "table, and a second one would define its array again: give the other terrain to "
                "another target")

  set(opciones ${arg_IMPORT_OPTIONS})
  if(DEFINED arg_LADO)
    list(APPEND opciones --lado "${arg_LADO}")
  endif()
  if(DEFINED arg_CELDAS)
    list(APPEND opciones --celdas "${arg_CELDAS}")
  endif()

  set(paso "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ruvek_paso.cmake")
  set(carpeta "${CMAKE_CURRENT_BINARY_DIR}/ruvek/${nombre}")
  set(terreno "$<TARGET_FILE:ruvek::terreno>")
  set(programas -DRUVEK_TERRENO=${terreno} -DRUVEK=$<TARGET_FILE:ruvek::ruvek>)
  add_custom_command(
    OUTPUT "${carpeta}/malla.ply" "${carpeta}/lado.txt"
    COMMAND "${CMAKE_COMMAND}" ${programas} -DPASO=malla "-DFUENTE=${fuente}"
            "-DCARPETA=${carpeta}" "-DX=${arg_X}" -P "${paso}" -- ${opciones}
    DEPENDS "${fuente}" ${arg_DEPENDS} "${paso}" "${terreno}"
    COMMENT "ruvek: the mesh of ${nombre} from ${arg_SOURCE}"
    VERBATIM)
  add_custom_command(
    OUTPUT "${carpeta}/revisado.json"
    COMMAND "${CMAKE_COMMAND}" ${programas} -DPASO=revisar "-DCARPETA=${carpeta}"
            "-DFUENTE=${fuente}" -P "${paso}"
    DEPENDS "${carpeta}/malla.ply" "${carpeta}/lado.txt" "${paso}" "${terreno}"
    COMMENT "ruvek: revisar checks the mesh of ${nombre}"
    VERBATIM)
  set(tabla "${carpeta}/${nombre}.c" "${carpeta}/${nombre}.h")
  set(compacto "")
  if(arg_COMPACTO)
    set(compacto " --compacto")
  endif()
  if(arg_FIJO)
    add_custom_command(
      OUTPUT ${tabla}
      COMMAND "${CMAKE_COMMAND}" ${programas} -DPASO=tabla "-DCARPETA=${carpeta}"
              "-DNOMBRE=${nombre}" -DFIJO=ON "-DCOMPACTO=${arg_COMPACTO}"
              "-DFRACCION=${arg_FRACCION}" "-DUNIDAD=${arg_UNIDAD}" -P "${paso}"
      DEPENDS "${carpeta}/revisado.json" "${carpeta}/malla.ply" "${carpeta}/lado.txt" "${paso}"
              "${terreno}"
      COMMENT "ruvek: ruvek-terreno fijo${compacto} writes ${nombre}.c"
      VERBATIM)
  else()
    add_custom_command(
      OUTPUT ${tabla}
      COMMAND "${CMAKE_COMMAND}" ${programas} -DPASO=tabla "-DCARPETA=${carpeta}"
              "-DNOMBRE=${nombre}" -P "${paso}"
      DEPENDS "${carpeta}/revisado.json" "${carpeta}/malla.ply" "${carpeta}/lado.txt" "${paso}"
              "$<TARGET_FILE:ruvek::ruvek>"
      COMMENT "ruvek: ruvek writes ${nombre}.c"
      VERBATIM)
  endif()

  # The consumer in float arithmetic without fused multiply-adds, as the tool's tests build it:
  # a compiler that fuses A*x + C*z + D gives other last bits than the console. The float table's
  # flat initializer makes gcc's -Wmissing-braces (in -Wall) quadratic: minutes on a large grid
  # for one warning.
  set(sin_fusion "$<$<C_COMPILER_ID:GNU,Clang,AppleClang>:-ffp-contract=off>")
  set_source_files_properties("${consumidor}" PROPERTIES LANGUAGE C COMPILE_OPTIONS "${sin_fusion}")
  set_source_files_properties(
    "${carpeta}/${nombre}.c" PROPERTIES LANGUAGE C
    COMPILE_OPTIONS "$<$<C_COMPILER_ID:GNU,Clang,AppleClang>:-Wno-missing-braces>")
  target_sources("${arg_TARGET}" PRIVATE ${tabla} "${consumidor}")
  # A library's users include the table's header too.
  get_target_property(tipo "${arg_TARGET}" TYPE)
  if(tipo STREQUAL "EXECUTABLE")
    set(alcance PRIVATE)
  else()
    set(alcance PUBLIC)
  endif()
  target_include_directories("${arg_TARGET}" ${alcance} "${RUVEK_INCLUDE_DIR}" "${carpeta}")
endfunction()

function(ruvek_teselas)
  # The consumers of each kind of world, in RUVEK_CONSUMIDOR_DIR.
  set(consumidores_flotante teselas.c teselas_flotante.c altura_suelo.c)
  set(consumidores_fijo teselas.c teselas_fija.c altura_suelo_compacta.c)

  cmake_parse_arguments(PARSE_ARGV 0 arg "FIJO"
                        "TARGET;SOURCE;NAME;LADO;CELDAS;CELDAS_POR_TESELA;FRACCION;UNIDAD"
                        "IMPORT_OPTIONS;DEPENDS")
  _ruvek_comprobar_llamada(ruvek_teselas)

  get_filename_component(fuente "${arg_SOURCE}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(DEFINED arg_NAME)
    set(nombre "${arg_NAME}")
  else()
    get_filename_component(nombre "${fuente}" NAME_WLE)
    string(TOLOWER "${nombre}" nombre)
    string(REGEX REPLACE "[^a-z0-9_]" "_" nombre "${nombre}")
    string(REGEX REPLACE "^([0-9])" "_\\1" nombre "${nombre}")
  endif()
  # teselar's rule: every C name of the world starts with it.
  if(NOT nombre MATCHES "^[a-z_][a-z0-9_]*$")
    message(FATAL_ERROR "ruvek_teselas: NAME must be a C name in lower case (it is '${nombre}')")
  endif()
  # Two worlds of one name would define the same index and tables.
  _ruvek_una_vez(RUVEK_MUNDOS ${nombre} "ruvek_teselas: ${arg_TARGET} already has a world named "
                "${nombre}: give the other one another NAME")

  set(opciones ${arg_IMPORT_OPTIONS})
  foreach(opcion LADO CELDAS CELDAS_POR_TESELA)
    if(DEFINED arg_${opcion})
      string(TOLOWER "${opcion}" larga)
      string(REPLACE "_" "-" larga "${larga}")
      list(APPEND opciones "--${larga}" "${arg_${opcion}}")
    endif()
  endforeach()
  if(arg_FIJO)
    set(consumidores ${consumidores_fijo})
  else()
    set(consumidores ${consumidores_flotante})
  endif()
  list(TRANSFORM consumidores PREPEND "${RUVEK_CONSUMIDOR_DIR}/")

  set(paso "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ruvek_paso.cmake")
  set(carpeta "${CMAKE_CURRENT_BINARY_DIR}/ruvek_teselas/${nombre}")
  set(mundo "${carpeta}/mundo")
  set(terreno "$<TARGET_FILE:ruvek::terreno>")
  set(salidas "${mundo}/${nombre}.h" "${mundo}/${nombre}.c" "${mundo}/${nombre}_tablas.c"
              "${carpeta}/${nombre}_teselas.c")
  add_custom_command(
    OUTPUT ${salidas} "${mundo}/${nombre}.json"
    COMMAND "${CMAKE_COMMAND}" -DRUVEK_TERRENO=${terreno} -DRUVEK=$<TARGET_FILE:ruvek::ruvek>
            -DPASO=teselas "-DFUENTE=${fuente}" "-DCARPETA=${carpeta}" "-DNOMBRE=${nombre}"
            "-DFIJO=${arg_FIJO}" "-DFRACCION=${arg_FRACCION}" "-DUNIDAD=${arg_UNIDAD}"
            -P "${paso}" -- ${opciones}
    DEPENDS "${fuente}" ${arg_DEPENDS} "${paso}" "${terreno}" "$<TARGET_FILE:ruvek::ruvek>"
    COMMENT "ruvek: ruvek-terreno teselar cuts ${arg_SOURCE} into the tiles of ${nombre}"
    VERBATIM)

  # As for ruvek_terreno(): the consumers without fused multiply-adds, the tables (aABCD's flat
  # initializers, every tile's in one file) without gcc's quadratic -Wmissing-braces.
  set(sin_fusion "$<$<C_COMPILER_ID:GNU,Clang,AppleClang>:-ffp-contract=off>")
  set_source_files_properties(${consumidores} PROPERTIES LANGUAGE C COMPILE_OPTIONS "${sin_fusion}")
  set_source_files_properties(
    "${mundo}/${nombre}.c" "${mundo}/${nombre}_tablas.c" "${carpeta}/${nombre}_teselas.c"
    PROPERTIES LANGUAGE C
    COMPILE_OPTIONS "$<$<C_COMPILER_ID:GNU,Clang,AppleClang>:-Wno-missing-braces>")
  target_sources("${arg_TARGET}" PRIVATE ${salidas} ${consumidores})
  get_target_property(tipo "${arg_TARGET}" TYPE)
  if(tipo STREQUAL "EXECUTABLE")
    set(alcance PRIVATE)
  else()
    set(alcance PUBLIC)
  endif()
  target_include_directories("${arg_TARGET}" ${alcance} "${RUVEK_INCLUDE_DIR}" "${mundo}")
endfunction()
