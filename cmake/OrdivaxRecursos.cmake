# Windows resources of an executable: icon group, version record and manifest, all taken from
# the project version. bJanela: the window (common controls 6 and per-monitor DPI awareness).
function(ordivax_recursos_windows alvo sArquivo sDescricao bJanela)
  if(NOT WIN32)
    return()
  endif()
  set(ORDIVAX_RC_ARQUIVO ${sArquivo})
  set(ORDIVAX_RC_DESCRICAO ${sDescricao})
  set(ORDIVAX_RC_ICONE ${PROJECT_SOURCE_DIR}/app/icones/ordivax.ico)
  set(ORDIVAX_MANIFESTO_NOME "Ordivax.${alvo}")
  set(ORDIVAX_RC_MANIFESTO ${CMAKE_CURRENT_BINARY_DIR}/${alvo}.manifest)
  if(bJanela)
    set(ORDIVAX_MANIFESTO_CONTROLES [=[  <dependency>
    <dependentAssembly>
      <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0"
                        processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>
    </dependentAssembly>
  </dependency>]=])
    set(ORDIVAX_MANIFESTO_DPI [=[      <dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">True/PM</dpiAware>
      <dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2, PerMonitor</dpiAwareness>]=])
  else()
    set(ORDIVAX_MANIFESTO_CONTROLES "")
    set(ORDIVAX_MANIFESTO_DPI "")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/app/ordivax.manifest.in ${ORDIVAX_RC_MANIFESTO} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/app/ordivax.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${alvo}.rc @ONLY)
  target_sources(${alvo} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${alvo}.rc)
endfunction()
