# velkor_agregar_modulo(<nombre> [VERSION a.b.c.d] <fuentes>...)
#
# Builds the module <nombre>.qmod from the sources: a shared library loaded by the launcher, with
# no "lib" prefix, only the contract's entry points exported, and, with VERSION, the version note
# the launcher shows (four numbers from 0 to 65535).
function(velkor_agregar_modulo nombre)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "VERSION" "")
  if(NOT arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "velkor_agregar_modulo(${nombre}): faltan las fuentes del módulo")
  endif()
  add_library(${nombre} MODULE ${arg_UNPARSED_ARGUMENTS})
  set_target_properties(${nombre} PROPERTIES PREFIX "" SUFFIX ".qmod")
  target_link_libraries(${nombre} PRIVATE VelkorQmod::Cabeceras)

  set(mapa "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/velkor_qmod.map")
  target_link_options(${nombre} PRIVATE "LINKER:--version-script=${mapa}" "LINKER:--no-undefined-version")
  set_property(TARGET ${nombre} APPEND PROPERTY LINK_DEPENDS "${mapa}")

  if(DEFINED arg_VERSION)
    _velkor_nota_version(${nombre} "${arg_VERSION}")
  endif()
endfunction()

# Adds a source that puts the version note into the module, in C when the project has C enabled,
# else in C++: the header serves both.
function(_velkor_nota_version nombre version)
  if(NOT version MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "velkor_agregar_modulo(${nombre}): VERSION \"${version}\" no tiene la forma a.b.c.d")
  endif()
  set(numeros ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4})
  foreach(numero IN LISTS numeros)
    if(numero GREATER 65535)
      message(FATAL_ERROR "velkor_agregar_modulo(${nombre}): VERSION \"${version}\": cada número va de 0 a 65535")
    endif()
    # The numbers go into C as they are written, where a leading zero makes them octal.
    if(numero MATCHES "^0[0-9]")
      message(FATAL_ERROR "velkor_agregar_modulo(${nombre}): VERSION \"${version}\": ningún número empieza por 0")
    endif()
  endforeach()
  list(JOIN numeros ", " argumentos)

  get_property(lenguajes GLOBAL PROPERTY ENABLED_LANGUAGES)
  if("C" IN_LIST lenguajes)
    set(extension c)
  else()
    set(extension cpp)
  endif()
  set(fuente "${CMAKE_CURRENT_BINARY_DIR}/${nombre}_nota_version.${extension}")
  file(CONFIGURE OUTPUT "${fuente}" CONTENT "#include <velkor/version.h>\nVELKOR_VERSION(${argumentos});\n")
  target_sources(${nombre} PRIVATE "${fuente}")
endfunction()
