# Run by CPack on the staged files before it packs them: the folders are 0755 whatever the umask
# of whoever builds the packages, since their modes go into the package as they stand and a folder
# staged under umask 077 is one that only root can enter once installed.
# PermisosInstalacion.cmake does not reach all of them: CPack makes the staged prefix folder itself,
# before any install rule runs.
file(GLOB_RECURSE carpetas LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
list(FILTER carpetas EXCLUDE REGEX "/\\.\\.?$")
foreach(carpeta IN LISTS carpetas)
  if(IS_DIRECTORY "${carpeta}" AND NOT IS_SYMLINK "${carpeta}")
    file(CHMOD "${carpeta}" DIRECTORY_PERMISSIONS
         OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
