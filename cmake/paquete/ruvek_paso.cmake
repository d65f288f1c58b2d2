# One build step of a game's terrain (the mesh, its check, its table), run by cmake -P.
#
#   cmake -DPASO=malla -DFUENTE=SOURCE -DCARPETA=DIR [-DX=N] -P ruvek_paso.cmake [-- IMPORTAR_OPTIONS...]
#   cmake -DPASO=revisar -DCARPETA=DIR [-DFUENTE=SOURCE] -P ruvek_paso.cmake
#   cmake -DPASO=tabla -DCARPETA=DIR -DNOMBRE=NAME [-DFIJO=ON [-DCOMPACTO=ON] [-DFRACCION=F] [-DUNIDAD=U]] -P ruvek_paso.cmake
#   cmake -DPASO=teselas -DFUENTE=SOURCE -DCARPETA=DIR -DNOMBRE=NAME [-DFIJO=ON [-DFRACCION=F] [-DUNIDAD=U]]
#         -P ruvek_paso.cmake [-- TESELAR_OPTIONS...]
#
# malla: DIR/malla.ply, the mesh text (SOURCE itself when it is one, else what ruvek-terreno
#   importar makes of it), and DIR/lado.txt, the -x ruvek needs: importar's JSON says it, or X
#   for a mesh text ("" when ruvek's estimate is right).
# revisar: DIR/revisado.json, revisar's JSON, written only when its verdict is CORRECTO; else
#   revisar's report and a failure, which stops the build (SOURCE only names the terrain there).
# tabla: DIR/NAME.c and DIR/NAME.h: ruvek's aABCD and a header with its grid, or with FIJO the
#   integer table and header of ruvek-terreno fijo, with COMPACTO its compact table (fijo
#   --compacto, which takes no -x: it does not follow ruvek's walk).
# teselas: DIR/mundo, the world ruvek-terreno teselar writes from SOURCE (NAME.h, NAME.c,
#   NAME_tablas.c, NAME.json and every tile's files), and DIR/NAME_teselas.c, which includes
#   every tile's C file: its name is known before the run, the tiles' only after it.
#
# The programs are RUVEK and RUVEK_TERRENO when given, else those installed beside this file,
# else the PATH's. Each step removes its outputs first, so that a failed one leaves none behind
# and the build runs it again. CMake 3.21 or later (string(JSON), file(COPY_FILE)).
cmake_minimum_required(VERSION 3.21)

# The reason on a line of its own, as it is, then the failure: from CMake 3.29 an exit status
# alone, before it CMake's error, which wraps its text and names this file.
function(fallar mensaje)
  message(NOTICE "ruvek: ${mensaje}")
  if(CMAKE_VERSION VERSION_GREATER_EQUAL 3.29)
    cmake_language(EXIT 1)
  endif()
  message(FATAL_ERROR "ruvek: the build step stops")
endfunction()

function(programa variable nombre)
  if(NOT ${variable})
    get_filename_component(bin "${CMAKE_CURRENT_LIST_DIR}/../../../bin" ABSOLUTE)
    find_program(${variable} NAMES ${nombre} HINTS "${bin}" NO_CACHE)
    if(NOT ${variable})
      fallar("${nombre} is not installed beside ${CMAKE_CURRENT_LIST_FILE} nor on the PATH")
    endif()
  endif()
  set(${variable} "${${variable}}" PARENT_SCOPE)
endfunction()

# A null device for ruvek's standard input: it reads a key only with -v, which is never given,
# and its end counts as a key, so that no step waits on a terminal.
if(CMAKE_HOST_WIN32)
  set(nulo NUL)
else()
  set(nulo /dev/null)
endif()

if(NOT CARPETA)
  fallar("no CARPETA given")
endif()
get_filename_component(CARPETA "${CARPETA}" ABSOLUTE)
file(MAKE_DIRECTORY "${CARPETA}")
set(malla "${CARPETA}/malla.ply")
set(lado_txt "${CARPETA}/lado.txt")

# The words after "--": importar's options, each as it was given.
set(opciones "")
set(tras_guion OFF)
math(EXPR ultimo "${CMAKE_ARGC} - 1")
foreach(i RANGE 1 ${ultimo})
  if(tras_guion)
    list(APPEND opciones "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(tras_guion ON)
  endif()
endforeach()

# ruvek-terreno run in CARPETA with the arguments after the first three, --json among them: its
# JSON in the variable salida when it says "escrito"; else what it may have left, quitar, is
# removed and the step fails with no_hizo and its exit status. The prose of a refusal and of
# the warnings is on standard error, meant for the user, and is shown as it is.
function(con_json salida quitar no_hizo)
  execute_process(COMMAND "${RUVEK_TERRENO}" ${ARGN}
                  WORKING_DIRECTORY "${CARPETA}" INPUT_FILE "${nulo}"
                  RESULT_VARIABLE estado OUTPUT_VARIABLE json ERROR_VARIABLE errores)
  string(STRIP "${errores}" errores)
  if(NOT errores STREQUAL "")
    message(NOTICE "${errores}")
  endif()
  string(JSON escrito ERROR_VARIABLE sin_json GET "${json}" estado)
  if(NOT estado EQUAL 0 OR sin_json OR NOT escrito STREQUAL "escrito")
    file(REMOVE_RECURSE "${quitar}")
    fallar("${no_hizo} (exit status ${estado})")
  endif()
  set(${salida} "${json}" PARENT_SCOPE)
endfunction()

# FUENTE made absolute; the step fails where it is not given or is not a file.
function(fuente_absoluta)
  if(NOT FUENTE)
    fallar("no FUENTE given")
  endif()
  get_filename_component(FUENTE "${FUENTE}" ABSOLUTE)
  if(NOT EXISTS "${FUENTE}" OR IS_DIRECTORY "${FUENTE}")
    fallar("the terrain ${FUENTE} is not there")
  endif()
  set(FUENTE "${FUENTE}" PARENT_SCOPE)
endfunction()

function(leer_lado)
  if(NOT EXISTS "${lado_txt}")
    fallar("${lado_txt} is missing: the mesh step has not run")
  endif()
  file(READ "${lado_txt}" x)
  string(STRIP "${x}" x)
  set(x "${x}" PARENT_SCOPE)
endfunction()

if("${PASO}" STREQUAL "malla")
  file(REMOVE "${malla}" "${lado_txt}" "${CARPETA}/importar.json")
  fuente_absoluta()
  # The tool's own mesh text is told by its counts' marker line; a Stanford PLY, which shares its
  # custom name ending, opens with the line "ply" and goes to importar like any other model.
  file(READ "${FUENTE}" inicio LIMIT 5 HEX)
  set(es_malla OFF)
  if(NOT inicio MATCHES "^706c79(0a|0d)")
    file(STRINGS "${FUENTE}" contadores REGEX "^# Numbers of" LIMIT_COUNT 1)
    if(contadores)
      set(es_malla ON)
    endif()
  endif()
  if(es_malla)
    if(opciones)
      fallar("${FUENTE} is already a mesh text: importar's options (${opciones}) do not apply")
    endif()
    file(COPY_FILE "${FUENTE}" "${malla}")
    # A copy may keep the source's time; the step's output must be newer than its input.
    file(TOUCH "${malla}")
    file(WRITE "${lado_txt}" "${X}\n")
    return()
  endif()
  if(NOT "${X}" STREQUAL "")
    fallar("X is ruvek's -x for a mesh text; for ${FUENTE} importar says the -x itself")
  endif()
  programa(RUVEK_TERRENO ruvek-terreno)
  con_json(json "${malla}" "ruvek-terreno importar did not import ${FUENTE}"
           importar "${FUENTE}" -o malla.ply --json ${opciones})
  file(WRITE "${CARPETA}/importar.json" "${json}")
  string(JSON tipo TYPE "${json}" siguiente)
  set(x "")
  if(tipo STREQUAL "OBJECT")
    string(JSON tipo TYPE "${json}" siguiente x)
    if(tipo STREQUAL "NUMBER")
      string(JSON x GET "${json}" siguiente x)
    endif()
  endif()
  string(JSON celdas_x GET "${json}" rejilla celdasX)
  string(JSON celdas_z GET "${json}" rejilla celdasZ)
  string(JSON lado GET "${json}" rejilla lado)
  if(x STREQUAL "")
    message(STATUS "ruvek: ${FUENTE}: ${celdas_x} x ${celdas_z} cells of side ${lado}")
  else()
    message(STATUS "ruvek: ${FUENTE}: ${celdas_x} x ${celdas_z} cells of side ${lado}, -x${x}")
  endif()
  file(WRITE "${lado_txt}" "${x}\n")

elseif("${PASO}" STREQUAL "revisar")
  set(revisado "${CARPETA}/revisado.json")
  file(REMOVE "${revisado}")
  leer_lado()
  set(con_x "")
  if(NOT x STREQUAL "")
    set(con_x -x "${x}")
  endif()
  programa(RUVEK_TERRENO ruvek-terreno)
  execute_process(COMMAND "${RUVEK_TERRENO}" revisar malla.ply ${con_x} --json
                  WORKING_DIRECTORY "${CARPETA}" INPUT_FILE "${nulo}"
                  RESULT_VARIABLE estado OUTPUT_VARIABLE json ERROR_VARIABLE errores)
  string(JSON correcto ERROR_VARIABLE sin_json GET "${json}" correcto)
  if(estado EQUAL 0 AND NOT sin_json AND correcto)
    file(WRITE "${revisado}" "${json}")
    return()
  endif()
  # The report as revisar words it for a reader: the same run without --json.
  execute_process(COMMAND "${RUVEK_TERRENO}" revisar malla.ply ${con_x}
                  WORKING_DIRECTORY "${CARPETA}" INPUT_FILE "${nulo}"
                  OUTPUT_VARIABLE informe ERROR_VARIABLE errores)
  message(NOTICE "${informe}${errores}")
  if("${FUENTE}" STREQUAL "")
    set(de "${malla}")
  else()
    set(de "${malla}, the mesh of ${FUENTE},")
  endif()
  fallar("ruvek-terreno revisar finds ${de} wrong (exit status ${estado}): the build stops")

elseif("${PASO}" STREQUAL "tabla")
  if(NOT "${NOMBRE}" MATCHES "^[A-Za-z0-9_-]+$")
    fallar("NOMBRE must be letters, digits, _ and - (it is '${NOMBRE}')")
  endif()
  set(revisado "${CARPETA}/revisado.json")
  set(tabla "${CARPETA}/${NOMBRE}.c")
  set(cabecera "${CARPETA}/${NOMBRE}.h")
  file(REMOVE "${tabla}" "${cabecera}")
  if(NOT EXISTS "${revisado}")
    fallar("${revisado} is missing: the mesh has not passed revisar")
  endif()
  leer_lado()
  if(FIJO)
    set(con_x "")
    if(COMPACTO)
      # The compact table holds the lattice itself, whatever side ruvek's walk would take.
      set(con_x --compacto)
    elseif(NOT x STREQUAL "")
      set(con_x -x "${x}")
    endif()
    set(mas "")
    if(NOT "${FRACCION}" STREQUAL "")
      list(APPEND mas --fraccion "${FRACCION}")
    endif()
    if(NOT "${UNIDAD}" STREQUAL "")
      list(APPEND mas --unidad "${UNIDAD}")
    endif()
    programa(RUVEK_TERRENO ruvek-terreno)
    execute_process(COMMAND "${RUVEK_TERRENO}" fijo malla.ply -o "${NOMBRE}.c" ${con_x} ${mas}
                    WORKING_DIRECTORY "${CARPETA}" INPUT_FILE "${nulo}"
                    RESULT_VARIABLE estado OUTPUT_VARIABLE salida ERROR_VARIABLE errores)
    if(NOT estado EQUAL 0)
      message(NOTICE "${salida}${errores}")
      file(REMOVE "${tabla}" "${cabecera}")
      fallar("ruvek-terreno fijo wrote no table from ${malla} (exit status ${estado})")
    endif()
    string(STRIP "${salida}" salida)
    message(STATUS "ruvek: ${salida}")
    return()
  endif()

  # ruvek lower-cases its arguments and finds an option in any argument holding its text, so it
  # is given names of its own, in lower case and without a dash, in its folder; the table takes
  # its name once ruvek has said Ok. The point in the temporary name keeps it from any NOMBRE.
  set(con_x "")
  if(NOT x STREQUAL "")
    set(con_x "-x${x}")
  endif()
  set(temporal "${CARPETA}/tabla.ruvek.c")
  file(REMOVE "${temporal}")
  programa(RUVEK ruvek)
  execute_process(COMMAND "${RUVEK}" -imalla.ply -otabla.ruvek.c ${con_x}
                  WORKING_DIRECTORY "${CARPETA}" INPUT_FILE "${nulo}"
                  RESULT_VARIABLE estado OUTPUT_VARIABLE salida ERROR_VARIABLE salida)
  # Its exit status is 0 over a failed lookup too: the last line says whether the file is right.
  if(NOT estado EQUAL 0 OR NOT salida MATCHES "creado Ok!" OR NOT EXISTS "${temporal}")
    message(NOTICE "${salida}")
    file(REMOVE "${temporal}")
    fallar("ruvek did not write the table of ${malla} (exit status ${estado})")
  endif()

  # The grid as revisar found it in the mesh, for AlturaSuelo: float literals of its numbers.
  file(READ "${revisado}" json)
  foreach(campo celdasX celdasZ lado origenX origenZ)
    string(JSON ${campo} GET "${json}" rejilla ${campo})
  endforeach()
  string(JSON filas GET "${json}" ruvek filasEscritas)
  foreach(campo lado origenX origenZ)
    if(${campo} MATCHES "^-?[0-9]+$")
      set(${campo} "${${campo}}.0f")
    else()
      set(${campo} "${${campo}}f")
    endif()
  endforeach()
  string(TOUPPER "${NOMBRE}" guarda)
  string(REPLACE "-" "_" guarda "${guarda}")
  file(WRITE "${cabecera}" "\
/* La rejilla de aABCD en ${NOMBRE}.c, tal como ruvek-terreno revisar la halla en su malla, para
 * AlturaSuelo (altura_suelo.h). */
#ifndef ABCD_${guarda}_H
#define ABCD_${guarda}_H

#include \"altura_suelo.h\"

#define ABCD_FILAS ${filas}
#define ABCD_CELDAS_X ${celdasX}
#define ABCD_CELDAS_Z ${celdasZ}
#define ABCD_LADO ${lado}
#define ABCD_ORIGEN_X ${origenX}
#define ABCD_ORIGEN_Z ${origenZ}
/* RejillaSuelo rejilla = ABCD_REJILLA; */
#define ABCD_REJILLA {ABCD_ORIGEN_X, ABCD_ORIGEN_Z, ABCD_LADO, ABCD_CELDAS_X, ABCD_CELDAS_Z}

#ifdef __cplusplus
extern \"C\" {
#endif
extern float aABCD[][4];
#ifdef __cplusplus
}
#endif

#endif
")
  file(RENAME "${temporal}" "${tabla}")
  message(STATUS "ruvek: ${tabla}: ${celdasX} x ${celdasZ} cells, aABCD of ${filas} rows")

elseif("${PASO}" STREQUAL "teselas")
  if(NOT "${NOMBRE}" MATCHES "^[a-z_][a-z0-9_]*$")
    fallar("NOMBRE of a world must be a C name in lower case (it is '${NOMBRE}')")
  endif()
  set(mundo "${CARPETA}/mundo")
  set(todas "${CARPETA}/${NOMBRE}_teselas.c")
  # teselar replaces a world of its own whole, but a failed run leaves the old one as it was:
  # gone first, so that the build never goes on with a stale world.
  file(REMOVE "${todas}" "${CARPETA}/teselar.json")
  file(REMOVE_RECURSE "${mundo}")
  fuente_absoluta()
  set(mas "")
  if(FIJO)
    list(APPEND mas --fijo)
    if(NOT "${FRACCION}" STREQUAL "")
      list(APPEND mas --fraccion "${FRACCION}")
    endif()
    if(NOT "${UNIDAD}" STREQUAL "")
      list(APPEND mas --unidad "${UNIDAD}")
    endif()
  endif()
  programa(RUVEK_TERRENO ruvek-terreno)
  programa(RUVEK ruvek)
  con_json(json "${mundo}" "ruvek-terreno teselar did not cut ${FUENTE} into tiles"
           teselar "${FUENTE}" -o mundo --nombre "${NOMBRE}" --ruvek "${RUVEK}" --json ${mas}
           ${opciones})
  file(WRITE "${CARPETA}/teselar.json" "${json}")
  string(JSON n LENGTH "${json}" teselas)
  math(EXPR ultima "${n} - 1")
  set(texto "/* Todas las teselas del mundo ${NOMBRE} (ruvek-terreno teselar) en una unidad de \
traduccion, para un\n * juego que las enlaza todas: su numero solo se sabe tras teselar. */\n")
  foreach(i RANGE ${ultima})
    string(JSON fuente_c GET "${json}" teselas ${i} fuente)
    string(APPEND texto "#include \"mundo/${fuente_c}\"\n")
  endforeach()
  file(WRITE "${todas}.tmp" "${texto}")
  file(RENAME "${todas}.tmp" "${todas}")
  string(JSON teselas_x GET "${json}" teselasX)
  string(JSON teselas_z GET "${json}" teselasZ)
  string(JSON celdas_x GET "${json}" rejilla celdasX)
  string(JSON celdas_z GET "${json}" rejilla celdasZ)
  string(JSON clase GET "${json}" clase)
  message(STATUS "ruvek: ${FUENTE}: ${celdas_x} x ${celdas_z} cells in ${teselas_x} x "
                 "${teselas_z} tiles, ${clase}")

else()
  fallar("PASO must be malla, revisar, tabla or teselas (it is '${PASO}')")
endif()
