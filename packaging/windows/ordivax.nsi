; The Ordivax installer for 64-bit Windows: a per-user install into
; %LOCALAPPDATA%\Programs\Ordivax with no administrator prompt, Start-menu shortcuts, and an
; uninstaller listed among the system's installed programs. Pages in Portuguese whatever the
; system's language. Installing a newer version over an older one replaces it in place.
;
; Defines given by the build: VERSAO (1.0.0), VERSAO_ARQUIVO (1.0.0.0), ORIGEM (folder with
; ordivax.exe, ordivax-cli.exe and LEIA-ME.txt), ICONE (the .ico) and SAIDA (the setup.exe).

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!define PRODUTO "Ordivax"
!define CHAVE_DESINSTALAR "Software\Microsoft\Windows\CurrentVersion\Uninstall\Ordivax"
!define DESINSTALADOR "Desinstalar.exe"

Name "${PRODUTO}"
OutFile "${SAIDA}"
InstallDir "$LOCALAPPDATA\Programs\Ordivax"
; Where an earlier version was installed, the new one goes over it.
InstallDirRegKey HKCU "${CHAVE_DESINSTALAR}" "InstallLocation"
BrandingText "${PRODUTO} ${VERSAO}"

VIProductVersion "${VERSAO_ARQUIVO}"
VIFileVersion "${VERSAO_ARQUIVO}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUTO}"
VIAddVersionKey /LANG=0 "FileDescription" "Instalador do ${PRODUTO}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSAO_ARQUIVO}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSAO}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PRODUTO}"

!include "MUI2.nsh"

!define MUI_ICON "${ICONE}"
!define MUI_UNICON "${ICONE}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\ordivax.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\LEIA-ME.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; Portuguese only: the pages read the same on a Windows in any language.
!insertmacro MUI_LANGUAGE "PortugueseBR"

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "Ordivax" SecPrograma
  SectionIn RO
  SetOutPath "$INSTDIR"
  SetOverwrite on
  File "${ORIGEM}\ordivax.exe"
  File "${ORIGEM}\ordivax-cli.exe"
  File "${ORIGEM}\LEIA-ME.txt"
  WriteUninstaller "$INSTDIR\${DESINSTALADOR}"

  CreateDirectory "$SMPROGRAMS\Ordivax"
  CreateShortcut "$SMPROGRAMS\Ordivax\Ordivax.lnk" "$INSTDIR\ordivax.exe" "" "$INSTDIR\ordivax.exe" 0
  CreateShortcut "$SMPROGRAMS\Ordivax\Desinstalar Ordivax.lnk" "$INSTDIR\${DESINSTALADOR}" "" "$INSTDIR\${DESINSTALADOR}" 0

  WriteRegStr HKCU "${CHAVE_DESINSTALAR}" "DisplayName" "${PRODUTO}"
  WriteRegStr HKCU "${CHAVE_DESINSTALAR}" "DisplayVersion" "${VERSAO}"
  WriteRegStr HKCU "${CHAVE_DESINSTALAR}" "Publisher" "${PRODUTO}"
  WriteRegStr HKCU "${CHAVE_DESINSTALAR}" "DisplayIcon" "$INSTDIR\ordivax.exe"
  WriteRegStr HKCU "${CHAVE_DESINSTALAR}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${CHAVE_DESINSTALAR}" "UninstallString" '"$INSTDIR\${DESINSTALADOR}"'
  WriteRegStr HKCU "${CHAVE_DESINSTALAR}" "QuietUninstallString" '"$INSTDIR\${DESINSTALADOR}" /S'
  WriteRegDWORD HKCU "${CHAVE_DESINSTALAR}" "NoModify" 1
  WriteRegDWORD HKCU "${CHAVE_DESINSTALAR}" "NoRepair" 1
  WriteRegDWORD HKCU "${CHAVE_DESINSTALAR}" "EstimatedSize" 4096
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\ordivax.exe"
  Delete "$INSTDIR\ordivax-cli.exe"
  Delete "$INSTDIR\LEIA-ME.txt"
  Delete "$INSTDIR\${DESINSTALADOR}"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Ordivax\Ordivax.lnk"
  Delete "$SMPROGRAMS\Ordivax\Desinstalar Ordivax.lnk"
  RMDir "$SMPROGRAMS\Ordivax"
  DeleteRegKey HKCU "${CHAVE_DESINSTALAR}"
  ; The user's own settings (HKCU\Software\Ordivax) stay, as with any Windows program.
SectionEnd
