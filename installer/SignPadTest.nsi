; The till's installer: the program folder, a Start-menu shortcut and an
; uninstaller. The stand-in zelkpos.dll is put in only where no zelkpos.dll
; is there yet, and the uninstaller removes it only if it is still the one
; it installed: a vendor's DLL is never overwritten or removed. SignData,
; which the program makes in its folder, is left alone.
;
; makensis -DVERSION=1.0 -DARCH=x86_64|i686 -DFOLDER=<program folder>
;          -DFILES=<files.nsh> -DSTANDIN_SIZE=<bytes> -DOUTFILE=<setup.exe>
; FILES defines the macros InstallFiles and UninstallFiles (made by
; scripts/windows-installer.sh from the folder).

; The installer is of the program's own architecture: a 64-bit one for the
; 64-bit program, a 32-bit one for the 32-bit program.
!if ${ARCH} == "x86_64"
  Target amd64-unicode
!else
  Target x86-unicode
!endif
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!define APP "SignPadTest"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"
!include "${FILES}"

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
ShowInstDetails show

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  !if ${ARCH} == "x86_64"
    SetRegView 64
  !endif
  ; A folder the cashier's account can write into: the program makes
  ; SignData in its working directory, which the shortcut sets to this one.
  StrCmp $INSTDIR "" 0 +3
    ReadEnvStr $0 SystemDrive
    StrCpy $INSTDIR "$0\${APP}"
FunctionEnd

Section "Install"
  SetOutPath "$INSTDIR"
  !insertmacro InstallFiles
  IfFileExists "$INSTDIR\zelkpos.dll" vendor_dll
    File "${FOLDER}\zelkpos.dll"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "StandInInstalled" 1
    Goto dll_done
  vendor_dll:
    DetailPrint "zelkpos.dll is already there and is kept"
  dll_done:

  WriteUninstaller "$INSTDIR\uninstall.exe"
  SetShellVarContext all
  CreateDirectory "$SMPROGRAMS\${APP}"
  SetOutPath "$INSTDIR" ; the shortcut's working directory
  CreateShortCut "$SMPROGRAMS\${APP}\${APP}.lnk" "$INSTDIR\${APP}.exe"
  CreateShortCut "$SMPROGRAMS\${APP}\Uninstall ${APP}.lnk" "$INSTDIR\uninstall.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${APP}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
  !if ${ARCH} == "x86_64"
    SetRegView 64
  !endif
FunctionEnd

Section "Uninstall"
  !insertmacro UninstallFiles
  ; The stand-in goes only if this installer put it there and it has not
  ; been replaced since (a vendor's DLL copied over it differs in size).
  ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "StandInInstalled"
  StrCmp $0 1 0 keep_dll
  ClearErrors
  FileOpen $1 "$INSTDIR\zelkpos.dll" r
  IfErrors keep_dll
  FileSeek $1 0 END $2
  FileClose $1
  StrCmp $2 "${STANDIN_SIZE}" 0 keep_dll
  Delete "$INSTDIR\zelkpos.dll"
  keep_dll:

  Delete "$INSTDIR\uninstall.exe"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${APP}\${APP}.lnk"
  Delete "$SMPROGRAMS\${APP}\Uninstall ${APP}.lnk"
  RMDir "$SMPROGRAMS\${APP}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; Only when empty: SignData and a vendor's DLL keep the folder.
  RMDir "$INSTDIR"
SectionEnd
