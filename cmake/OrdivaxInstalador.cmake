# Run by CPack's External generator: builds the Windows installer from the staged files with
# makensis and our own script.
set(sSaida "${CPACK_PACKAGE_DIRECTORY}/Ordivax-${CPACK_PACKAGE_VERSION}-setup.exe")
file(GLOB_RECURSE arquivos "${CPACK_TEMPORARY_DIRECTORY}/*ordivax.exe")
list(GET arquivos 0 sExe)
get_filename_component(sOrigem "${sExe}" DIRECTORY)
execute_process(
  COMMAND "${CPACK_ORDIVAX_MAKENSIS}" -V2 -INPUTCHARSET UTF8
          "-DVERSAO=${CPACK_PACKAGE_VERSION}" "-DVERSAO_ARQUIVO=${CPACK_ORDIVAX_VERSAO_ARQUIVO}"
          "-DORIGEM=${sOrigem}" "-DICONE=${CPACK_ORDIVAX_ICONE}" "-DSAIDA=${sSaida}"
          "${CPACK_ORDIVAX_NSI}"
  RESULT_VARIABLE iResultado)
if(NOT iResultado EQUAL 0)
  message(FATAL_ERROR "makensis falhou (${iResultado})")
endif()
set(CPACK_EXTERNAL_BUILT_PACKAGES "${sSaida}")
