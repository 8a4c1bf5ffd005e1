# The packages' version: the program's, then the date and time (UTC) of the commit built, so that
# each build's packages are newer than an earlier commit's and apt takes them as an upgrade (with
# the program's version alone, apt kept the installed build as "already the newest"). The commit's
# time, not its place in the history, which a shallow clone does not know. A source tree without
# its history keeps the program's version. The changelog's date is the commit's, so that a build
# of the same commit makes the same packages.
set(ARVELO_VERSION_PAQUETES ${PROJECT_VERSION})
set(ARVELO_FECHA_CAMBIOS "Fri, 18 Dec 2026 20:00:00 +0000")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --absolute-git-dir
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE carpeta_git OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE sin_historia ERROR_QUIET)
endif()
if(GIT_FOUND AND sin_historia EQUAL 0)
  function(arvelo_git salida)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C TZ=UTC ${GIT_EXECUTABLE} ${ARGN}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE texto OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(${salida} ${texto} PARENT_SCOPE)
  endfunction()
  arvelo_git(momento log -1 --format=%cd --date=format-local:%Y%m%d.%H%M%S)
  arvelo_git(ARVELO_FECHA_CAMBIOS log -1 --format=%cd "--date=format-local:%a, %d %b %Y %H:%M:%S +0000")
  set(ARVELO_VERSION_PAQUETES ${PROJECT_VERSION}+${momento})
  # A commit or a checkout moves the reflog: the tree is configured again, so the version follows it.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${carpeta_git}/HEAD)
  if(EXISTS ${carpeta_git}/logs/HEAD)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${carpeta_git}/logs/HEAD)
  endif()
endif()
