# Releases, built by "cmake --build --preset windows --target package" (a portable .zip and an
# NSIS installer) and "cmake --build --preset default --target package" (a .deb).
set(CPACK_PACKAGE_VENDOR "Ordivax")
set(CPACK_PACKAGE_CONTACT "Equipe Ordivax <contato@ordivax.com.br>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Organiza XMLs de NF-e e NFC-e pela chave de acesso")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)

if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/LEIA-ME.txt DESTINATION .)
  set(CPACK_PACKAGE_NAME "Ordivax")
  set(CPACK_PACKAGE_FILE_NAME "Ordivax-${PROJECT_VERSION}-win64")
  # Files at the root of the .zip: Windows' "Extract all" already makes a folder for them.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  # The installer comes from a script of ours (per-user, no administrator prompt), run on the
  # staged files by the External generator.
  find_program(ORDIVAX_MAKENSIS makensis REQUIRED)
  set(CPACK_GENERATOR "ZIP;External")
  set(CPACK_EXTERNAL_ENABLE_STAGING ON)
  set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/OrdivaxInstalador.cmake)
  set(CPACK_ORDIVAX_MAKENSIS ${ORDIVAX_MAKENSIS})
  set(CPACK_ORDIVAX_NSI ${PROJECT_SOURCE_DIR}/packaging/windows/ordivax.nsi)
  set(CPACK_ORDIVAX_ICONE ${PROJECT_SOURCE_DIR}/app/icones/ordivax.ico)
  set(CPACK_ORDIVAX_VERSAO_ARQUIVO ${ORDIVAX_VERSAO_ARQUIVO})
else()
  set(CPACK_GENERATOR "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
  set(CPACK_DEBIAN_PACKAGE_NAME "ordivax")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Qt's own texts (file dialogs, the fields' menus) in Brazilian Portuguese; no library links it.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "Copia cada XML de NF-e (modelo 55) ou NFC-e (modelo 65), e seus eventos,\ncuja chave de acesso é válida para destino/CNPJ/NFe ou NFCe/20AAMM.\nTraz a janela (ordivax) e a linha de comando (ordivax-cli).")
endif()
include(CPack)
