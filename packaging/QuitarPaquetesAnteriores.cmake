# Run by CPack before it packs: the packages of earlier builds in the output folder go, so that the
# folder holds one version of each package and `apt install ./arvelo_*.deb` names this build's.
foreach(paquete arvelo velkor-bibliotecas-referencia arvelo-sdk arvelo-modulos-demo)
  file(GLOB anteriores "${CPACK_PACKAGE_DIRECTORY}/${paquete}_*.deb")
  foreach(anterior IN LISTS anteriores)
    # Compared as text: the version holds "+" and dots, which a pattern would read otherwise.
    get_filename_component(nombre "${anterior}" NAME)
    string(FIND "${nombre}" "${paquete}_${CPACK_PACKAGE_VERSION}_" inicio)
    if(NOT inicio EQUAL 0)
      file(REMOVE "${anterior}")
    endif()
  endforeach()
endforeach()
