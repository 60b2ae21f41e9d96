; The ゆらぽん installer: puts the saver for this Windows where Windows lists
; screen savers, as yurapon.scr, and registers an uninstaller.
;   makensis -DVERSION=2.0 -DSCR32=yurapon.scr -DSCR64=yurapon64.scr
;            -DICON=yurapon.ico -DPUBLISHER="Maker Name"
;            -DOUTFILE=yurapon-2.0-setup.exe yurapon.nsi
; Command line of the installer: /S installs silently; /CURRENT makes
; ゆらぽん the current screen saver (in a silent install too).
; A silent run's exit code: 0 done; 3010 done, but a saver file that was in
; use (its preview in the screen-saver settings, or the saver running) was
; moved aside and is deleted at the next restart; 2 nothing could be done
; to the saver file, so nothing was changed; 1 cancelled.
Unicode true
; Windows would otherwise stretch the installer's pages blurry above 100 %.
ManifestDPIAware true
BrandingText " "
!include MUI2.nsh
!include x64.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define NAME "ゆらぽん"
; PUBLISHER, the maker's name, comes from the About box's texts, where it
; lives alone.
!ifndef PUBLISHER
  !error "PUBLISHER must be given: make-packages takes it from about/maker_texts.h"
!endif
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\yurapon"
!define SAVER_FILE "yurapon.scr"
; ERROR_SUCCESS_REBOOT_REQUIRED, what Windows installers return when the
; work is done but a restart finishes it.
!define EXIT_RESTART_NEEDED 3010

; Where Windows lists screen savers: the native System32.  A 32-bit
; installer on 64-bit Windows sees SysWOW64 as $SYSDIR, so redirection is
; turned off around every use of the folder.
Var SaverPath
; Empty, or a line for the last page when the old saver goes at restart.
Var RestartNote
; Where the old saver was moved aside, or empty.
Var MovedSaver
; 1 while the new saver is being written to $SaverPath.
Var WritingSaver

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
; Nothing but the deletion of a moved-aside old saver waits for a restart,
; so the finish page says so and keeps its check box instead of offering
; to restart now.
!define MUI_FINISHPAGE_NOREBOOTSUPPORT
!define MUI_FINISHPAGE_TEXT "$(MUI_TEXT_FINISH_INFO_TEXT)$RestartNote"
; Room for the restart note below the standard text.
!define MUI_FINISHPAGE_TEXT_LARGE
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
; The confirmation page shows what goes: the saver in System32.
!define MUI_UNCONFIRMPAGE_TEXT_TOP "$(UninstallTop)"
!define MUI_UNCONFIRMPAGE_TEXT_LOCATION "$(UninstallLocation)"
!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.ShowSaverPath
!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_INSTFILESPAGE_FINISHHEADER_SUBTEXT "$(MUI_UNTEXT_FINISH_SUBTITLE)$RestartNote"
!insertmacro MUI_UNPAGE_INSTFILES

; English first: a system in any language but Japanese gets English.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

LangString MakeCurrentText ${LANG_ENGLISH} "Make ${NAME} the current screen saver"
LangString MakeCurrentText ${LANG_JAPANESE} "${NAME}を現在のスクリーン セーバーにする"
LangString UninstallTop ${LANG_ENGLISH} "${NAME} will be removed from this computer: the screen saver below and its uninstaller. Your settings stay. Click Uninstall to go on."
LangString UninstallTop ${LANG_JAPANESE} "このコンピューターから${NAME}（下のスクリーン セーバーのファイルとそのアンインストーラー）を削除します。設定は残ります。「アンインストール」をクリックしてください。"
LangString UninstallLocation ${LANG_ENGLISH} "Screen saver:"
; The label beside the path is narrow: "スクリーン セーバー:" is cut there
; above 96 DPI.
LangString UninstallLocation ${LANG_JAPANESE} "ファイル:"
LangString RestartNote ${LANG_ENGLISH} "The old screen saver file was in use; it is deleted when Windows restarts."
LangString RestartNote ${LANG_JAPANESE} "古いスクリーン セーバーのファイルは使用中だったため、Windows の再起動時に削除されます。"
LangString UnRestartNote ${LANG_ENGLISH} "The screen saver's file is in use; it is deleted when Windows restarts."
LangString UnRestartNote ${LANG_JAPANESE} "スクリーン セーバーのファイルは使用中のため、Windows の再起動時に削除されます。"
LangString SaverInUse ${LANG_ENGLISH} "$SaverPath is in use and cannot be changed. Close the screen saver settings and any running screen saver, then click Retry."
LangString SaverInUse ${LANG_JAPANESE} "$SaverPath は使用中のため変更できません。スクリーン セーバーの設定と実行中のスクリーン セーバーを閉じてから「再試行」をクリックしてください。"
LangString SaverNotWritten ${LANG_ENGLISH} "$SaverPath could not be written."
LangString SaverNotWritten ${LANG_JAPANESE} "$SaverPath を書き込めませんでした。"

VIProductVersion "${VERSION4}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${NAME}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${NAME} setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"


Function .onInit
  ${If} ${RunningX64}
    SetRegView 64
    StrCpy $INSTDIR "$PROGRAMFILES64\yurapon"
  ${EndIf}
  StrCpy $SaverPath "$WINDIR\System32\${SAVER_FILE}"
FunctionEnd

; As Windows' own dialog does: choosing a saver also turns screen saving on,
; and the timeout stays as it was.
!define SPI_SETSCREENSAVEACTIVE 17
!define SPIF_UPDATEINIFILE_SENDCHANGE 3
Function MakeCurrent
  WriteRegStr HKCU "Control Panel\Desktop" "SCRNSAVE.EXE" "$SaverPath"
  System::Call "user32::SystemParametersInfoW(i ${SPI_SETSCREENSAVEACTIVE}, i 1, p 0, i ${SPIF_UPDATEINIFILE_SENDCHANGE})"
FunctionEnd

; Frees the name $SaverPath, with file system redirection off.  The saver
; there is moved aside, to $MovedSaver, under a name no list of savers
; shows, so that it can come back if the new one cannot be written; a saver
; that is running (its preview in the screen-saver settings, or the saver
; itself) cannot be deleted, but it can be renamed.  When even that fails
; the user is asked to close it; a silent run gives up, having changed
; nothing.
!macro SAVER_FILE_FUNCTIONS UN
Function ${UN}FreeSaverPath
  StrCpy $MovedSaver ""
  retry:
  ${IfNot} ${FileExists} "$SaverPath"
    Return
  ${EndIf}
  StrCpy $0 1
  ${While} ${FileExists} "$SaverPath.old$0"
    IntOp $0 $0 + 1
  ${EndWhile}
  ClearErrors
  Rename "$SaverPath" "$SaverPath.old$0"
  ${IfNot} ${Errors}
  ${AndIfNot} ${FileExists} "$SaverPath"
    StrCpy $MovedSaver "$SaverPath.old$0"
    Return
  ${EndIf}
  MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(SaverInUse)" /SD IDCANCEL IDRETRY retry
  SetErrorLevel 2
  Abort "$(SaverInUse)"
FunctionEnd

; The saver moved aside goes now, or, while it runs, at the next restart.
Function ${UN}DeleteMovedSaverAtRestart
  ${If} $MovedSaver != ""
    Delete /REBOOTOK "$MovedSaver"
    ${If} ${RebootFlag}
      !if "${UN}" == "un."
        StrCpy $RestartNote " $(UnRestartNote)"
      !else
        StrCpy $RestartNote "$\r$\n$\r$\n$(RestartNote)"
      !endif
    ${EndIf}
  ${EndIf}
FunctionEnd
!macroend
!insertmacro SAVER_FILE_FUNCTIONS ""
!insertmacro SAVER_FILE_FUNCTIONS "un."

Section "Install"
  ${If} ${RunningX64}
    ${DisableX64FSRedirection}
  ${EndIf}
  Call FreeSaverPath
  SetOutPath "$WINDIR\System32"
  StrCpy $WritingSaver 1
  ClearErrors
  ${If} ${RunningX64}
    File "/oname=${SAVER_FILE}" "${SCR64}"
  ${Else}
    File "/oname=${SAVER_FILE}" "${SCR32}"
  ${EndIf}
  ${If} ${Errors}
  ${OrIfNot} ${FileExists} "$SaverPath"
    Call PutOldSaverBack
    MessageBox MB_OK|MB_ICONSTOP "$(SaverNotWritten)" /SD IDOK
    SetErrorLevel 2
    Abort "$(SaverNotWritten)"
  ${EndIf}
  StrCpy $WritingSaver ""
  Call DeleteMovedSaverAtRestart
  Push "$SaverPath"
  Call SizeOfFile
  Pop $7
  ${If} ${RunningX64}
    ${EnableX64FSRedirection}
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
  ; Apps shows the size in KB of what was installed: the saver and the
  ; uninstaller.
  Push "$INSTDIR\uninstall.exe"
  Call SizeOfFile
  Pop $8
  IntOp $7 $7 + $8
  IntOp $7 $7 + 1023
  IntOp $7 $7 / 1024
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $7

  ; /CURRENT asks for what the finish page's check box does.
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/CURRENT" $1
  ${IfNot} ${Errors}
    Call MakeCurrent
  ${EndIf}
SectionEnd

!define MOVEFILE_DELAY_UNTIL_REBOOT 4
Function un.onInit
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
  StrCpy $SaverPath "$WINDIR\System32\${SAVER_FILE}"
  ; uninstall.exe runs this as a copy in a folder of its own in %TEMP%,
  ; which nothing removes once the copy has ended.  The copy cannot remove
  ; the folder it runs from, so the system does at the next restart (only
  ; if it is empty then).  Nothing else waits for that restart, so the
  ; reboot flag stays as it is.
  ${GetParent} "$EXEDIR" $0
  ${GetFileName} "$EXEDIR" $1
  StrCpy $1 $1 4
  ${If} $0 == $TEMP
  ${AndIf} $1 == "~nsu"
    System::Call "kernel32::MoveFileExW(w '$EXEDIR', p 0, i ${MOVEFILE_DELAY_UNTIL_REBOOT})"
  ${EndIf}
FunctionEnd

; The size in bytes of the file named on the stack, in its place; 0 when it
; cannot be read.  (FileFunc's GetSize would print its findings, in
; English, on the progress page.)
Function SizeOfFile
  Exch $0
  Push $1
  ClearErrors
  FileOpen $1 "$0" r
  ${If} ${Errors}
    StrCpy $0 0
  ${Else}
    FileSeek $1 0 END $0
    FileClose $1
  ${EndIf}
  Pop $1
  Exch $0
FunctionEnd

; After a write of the new saver that failed: what part of it was written
; goes, and the old saver, if any, goes back to where it was.
Function PutOldSaverBack
  ${If} $WritingSaver != 1
    Return
  ${EndIf}
  StrCpy $WritingSaver ""
  ${If} ${RunningX64}
    ${DisableX64FSRedirection}
  ${EndIf}
  Delete "$SaverPath"
  ${If} $MovedSaver != ""
    Rename "$MovedSaver" "$SaverPath"
    StrCpy $MovedSaver ""
  ${EndIf}
  ${If} ${RunningX64}
    ${EnableX64FSRedirection}
  ${EndIf}
FunctionEnd

; A file the installer could not write ends the install here, past the
; section's own checks.
Function .onInstFailed
  Call PutOldSaverBack
FunctionEnd

Function .onInstSuccess
  ${If} ${RebootFlag}
    SetErrorLevel ${EXIT_RESTART_NEEDED}
  ${EndIf}
FunctionEnd

Function un.onUninstSuccess
  ${If} ${RebootFlag}
    SetErrorLevel ${EXIT_RESTART_NEEDED}
  ${EndIf}
FunctionEnd


Function un.ShowSaverPath
  SendMessage $mui.UnConfirmPage.Directory ${WM_SETTEXT} 0 "STR:$SaverPath"
FunctionEnd

; The user's settings in %APPDATA%\ゆらぽん stay: they are the user's.
Section "Uninstall"
  ${If} ${RunningX64}
    ${DisableX64FSRedirection}
  ${EndIf}
  ; Before anything else goes, so that a saver which stays in use keeps
  ; its uninstaller.
  Call un.FreeSaverPath
  Call un.DeleteMovedSaverAtRestart
  ${If} ${RunningX64}
    ${EnableX64FSRedirection}
  ${EndIf}
  ReadRegStr $0 HKCU "Control Panel\Desktop" "SCRNSAVE.EXE"
  ${If} $0 == "$SaverPath"
    DeleteRegValue HKCU "Control Panel\Desktop" "SCRNSAVE.EXE"
  ${EndIf}
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Call un.DeleteUninstaller
  RMDir "$INSTDIR"
SectionEnd

; This runs as a copy of uninstall.exe, which starts it and exits; the
; system refuses to delete an .exe that is still exiting, so the delete is
; tried again for a while.  Run in place (_?=), the uninstaller is the
; running program, which holds its own file open: it can only go at the
; restart.  Whenever it waits for the restart, so does the folder it is in.
Function un.DeleteUninstaller
  ${If} "$EXEPATH" != "$INSTDIR\uninstall.exe"
    ${For} $0 1 300
      Delete "$INSTDIR\uninstall.exe"
      ${IfNot} ${FileExists} "$INSTDIR\uninstall.exe"
        Return
      ${EndIf}
      Sleep 100
    ${Next}
  ${EndIf}
  Delete /REBOOTOK "$INSTDIR\uninstall.exe"
  RMDir /REBOOTOK "$INSTDIR"
FunctionEnd
