# Run by CPack before it packs: the packages of earlier builds in the output folder go, so that the
# folder holds one version of each package and `apt install ./arvelo_*.deb` names this build's.
foreach(paquete arvelo velkor-bibliotecas-referencia arvelo-sdk arvelo-modulos-demo)
  file(GLOB anteriores "${CPACK_PACKAGE_DIRECTORY}/${paquete}_*.deb")
  foreach(anterior IN LISTS anteriores)
    get_filename_component(nombre "${anterior}" NAME)
    if(NOT nombre MATCHES "^${paquete}_${CPACK_PACKAGE_VERSION}_[^_]+\\.deb$")
      file(REMOVE "${anterior}")
    endif()
  endforeach()
endforeach()
