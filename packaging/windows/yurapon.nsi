; The ゆらぽん installer: puts the saver for this Windows where Windows lists
; screen savers, as yurapon.scr, and registers an uninstaller.
;   makensis -DVERSION=2.0 -DSCR32=yurapon.scr -DSCR64=yurapon64.scr
;            -DICON=yurapon.ico -DOUTFILE=yurapon-2.0-setup.exe yurapon.nsi
; Command line of the installer: /S installs silently; /CURRENT makes
; ゆらぽん the current screen saver (in a silent install too).
Unicode true
!include MUI2.nsh
!include x64.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define NAME "ゆらぽん"
!define PUBLISHER "Maker Name"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\yurapon"
!define SAVER_FILE "yurapon.scr"

Name "${NAME}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\yurapon"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
ShowInstDetails nevershow
ShowUninstDetails nevershow

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
; The finish page's check box makes ゆらぽん the current screen saver.
!define MUI_FINISHPAGE_SHOWREADME ""
!define MUI_FINISHPAGE_SHOWREADME_TEXT "$(MakeCurrentText)"
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION MakeCurrent
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; English first: a system in any language but Japanese gets English.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

LangString MakeCurrentText ${LANG_ENGLISH} "Make ${NAME} the current screen saver"
LangString MakeCurrentText ${LANG_JAPANESE} "${NAME} を現在のスクリーン セーバーにする"

VIProductVersion "${VERSION4}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${NAME}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${NAME} setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"

; Where Windows lists screen savers: the native System32.  A 32-bit
; installer on 64-bit Windows sees SysWOW64 as $SYSDIR, so redirection is
; turned off around every use of the folder.
Var SaverPath

Function .onInit
  ${If} ${RunningX64}
    SetRegView 64
    StrCpy $INSTDIR "$PROGRAMFILES64\yurapon"
  ${EndIf}
  StrCpy $SaverPath "$WINDIR\System32\${SAVER_FILE}"
FunctionEnd

Function MakeCurrent
  WriteRegStr HKCU "Control Panel\Desktop" "SCRNSAVE.EXE" "$SaverPath"
FunctionEnd

Section "Install"
  ${If} ${RunningX64}
    ${DisableX64FSRedirection}
    SetOutPath "$WINDIR\System32"
    File "/oname=${SAVER_FILE}" "${SCR64}"
    ${EnableX64FSRedirection}
  ${Else}
    SetOutPath "$WINDIR\System32"
    File "/oname=${SAVER_FILE}" "${SCR32}"
  ${EndIf}

  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\uninstall.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1

  ; /CURRENT asks for what the finish page's check box does.
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/CURRENT" $1
  ${IfNot} ${Errors}
    Call MakeCurrent
  ${EndIf}
SectionEnd

Function un.onInit
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
  StrCpy $SaverPath "$WINDIR\System32\${SAVER_FILE}"
FunctionEnd

; The user's settings in %APPDATA%\ゆらぽん stay: they are the user's.
Section "Uninstall"
  ${If} ${RunningX64}
    ${DisableX64FSRedirection}
    Delete "$SaverPath"
    ${EnableX64FSRedirection}
  ${Else}
    Delete "$SaverPath"
  ${EndIf}
  ReadRegStr $0 HKCU "Control Panel\Desktop" "SCRNSAVE.EXE"
  ${If} $0 == "$SaverPath"
    DeleteRegValue HKCU "Control Panel\Desktop" "SCRNSAVE.EXE"
  ${EndIf}
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
