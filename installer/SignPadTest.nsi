; The till's installer: the program folder, a Start-menu shortcut and an
; uninstaller. It touches only its own files:
; - SignPadTest.files in the folder lists every file it put there with the
;   CRC-32 and size of its content as written ("CRC SIZE<tab>name"). The
;   installer and the uninstaller read them back from the disk through
;   Windows' own RtlComputeCrc32 (ntdll, via the System plugin): a file
;   whose content has changed since is no longer ours.
; - Before anything is written, every name it would write is checked: a
;   file under one of them that is not ours unchanged (another program's
;   libstdc++-6.dll, Qt6Core.dll ...) stops the install, with a message
;   and, silent, exit code 2.
; - An install over an earlier one removes the earlier one's own unchanged
;   files, then writes its own (an upgrade).
; - The stand-in zelkpos.dll is put in only where no zelkpos.dll is there
;   (or only our own stand-in): a vendor's DLL is kept, never overwritten.
; - The uninstaller removes exactly the listed files still unchanged, and
;   the folder only when empty: SignData, a vendor's DLL and another
;   program's files stay.
;
; makensis -DVERSION=1.0 -DARCH=x86_64|i686 -DFOLDER=<program folder>
;          -DFILES=<files.nsh> -DOUTFILE=<setup.exe> [-DSIGN=<command>]
; FILES defines the macros InstallFiles, ForEachFile and RemoveFolders
; (made by scripts/windows-installer.sh from the folder). SIGN, when given,
; signs the uninstaller as it is made (%1: the file).

Unicode true
; The installer is of the program's own architecture: a 64-bit one for the
; 64-bit program, a 32-bit one for the 32-bit program.
!if ${ARCH} == "x86_64"
  Target amd64-unicode
!else
  Target x86-unicode
!endif
SetCompressor /SOLID /FINAL lzma
SetCompressorDictSize 64
SetDatablockOptimize on
RequestExecutionLevel admin
!ifdef SIGN
  !uninstfinalize '${SIGN}'
!endif

!include "LogicLib.nsh"
!define APP "SignPadTest"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"
!define LIST "SignPadTest.files"
!define LIST_HEADER "SignPadTest installed files 1"
!include "${FILES}"

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
ShowInstDetails show

Page directory "" "" CheckFolderPage
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; Functions both the installer and the uninstaller use (un. for the latter).
!macro OwnFileFunctions UN
; Fingerprint: [path] -> "CRC SIZE" of the file's content, "" when it cannot
; be read.
Function ${UN}Fingerprint
  Exch $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  ClearErrors
  FileOpen $1 $0 r
  ${If} ${Errors}
    StrCpy $0 ""
  ${Else}
    FileSeek $1 0 END $5
    FileSeek $1 0 SET
    System::Alloc 65536
    Pop $2
    StrCpy $4 0
    ${Do}
      System::Call 'kernel32::ReadFile(p r1, p r2, i 65536, *i .r3, p 0) i .r0'
      ${If} $0 = 0
        StrCpy $4 ""
        ${Break}
      ${EndIf}
      ${IfThen} $3 = 0 ${|} ${Break} ${|}
      System::Call 'ntdll::RtlComputeCrc32(i r4, p r2, i r3) i .r4'
    ${Loop}
    System::Free $2
    FileClose $1
    ${If} $4 == ""
      StrCpy $0 ""
    ${Else}
      IntFmt $4 "%08X" $4
      StrCpy $0 "$4 $5"
    ${EndIf}
  ${EndIf}
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; Recorded: [name] -> the fingerprint the list in $INSTDIR holds for it, ""
; when it holds none (or there is no list of ours).
Function ${UN}Recorded
  Exch $0
  Push $1
  Push $2
  Push $3
  Push $4
  StrLen $3 $0
  IntOp $3 $3 + 1
  StrCpy $0 "	$0"
  ClearErrors
  FileOpen $1 "$INSTDIR\${LIST}" r
  ${If} ${Errors}
    StrCpy $0 ""
  ${Else}
    FileRead $1 $2
    Push $2
    Call ${UN}TrimNewline
    Pop $2
    ${If} $2 != "${LIST_HEADER}"
      StrCpy $2 ""
    ${Else}
      ${Do}
        ClearErrors
        FileRead $1 $2
        ${If} ${Errors}
          StrCpy $2 ""
          ${Break}
        ${EndIf}
        Push $2
        Call ${UN}TrimNewline
        Pop $2
        ; "CRC SIZE<tab>name": the line ends with the tab and the name
        ; (compared as Windows does, whatever the case).
        StrCpy $4 $2 "" -$3
        ${If} $4 == $0
          StrCpy $2 $2 -$3
          ${Break}
        ${EndIf}
      ${Loop}
    ${EndIf}
    FileClose $1
    StrCpy $0 $2
  ${EndIf}
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; Ours: [name] -> 1 when the file in $INSTDIR is one the list records and
; still has the recorded content, else 0.
Function ${UN}Ours
  Exch $0
  Push $1
  Push $0
  Call ${UN}Recorded
  Pop $1
  ${If} $1 == ""
    StrCpy $0 0
  ${Else}
    Push "$INSTDIR\$0"
    Call ${UN}Fingerprint
    Pop $0
    ${If} $0 == $1
      StrCpy $0 1
    ${Else}
      StrCpy $0 0
    ${EndIf}
  ${EndIf}
  Pop $1
  Exch $0
FunctionEnd

; RemoveOwnFiles: deletes every file the list in $INSTDIR records that still
; has its recorded content; keeps and names the others.
Function ${UN}RemoveOwnFiles
  Push $0
  Push $1
  Push $2
  Push $3
  ClearErrors
  FileOpen $0 "$INSTDIR\${LIST}" r
  ${IfNot} ${Errors}
    FileRead $0 $1
    Push $1
    Call ${UN}TrimNewline
    Pop $1
    ${If} $1 == "${LIST_HEADER}"
      ${Do}
        ClearErrors
        FileRead $0 $1
        ${IfThen} ${Errors} ${|} ${Break} ${|}
        Push $1
        Call ${UN}TrimNewline
        Pop $1
        ; The name follows the tab after "CRC SIZE".
        StrCpy $2 0
        ${Do}
          StrCpy $3 $1 1 $2
          ${IfThen} $3 == "" ${|} ${Break} ${|}
          IntOp $2 $2 + 1
          ${IfThen} $3 == "	" ${|} ${Break} ${|}
        ${Loop}
        ${IfThen} $3 != "	" ${|} ${Continue} ${|}
        StrCpy $3 $1 "" $2
        ; Nothing outside the folder, whatever the list says.
        Push $3
        Call ${UN}InsideName
        Pop $2
        ${IfThen} $2 != 1 ${|} ${Continue} ${|}
        Push $3
        Call ${UN}Ours
        Pop $2
        ${If} $2 = 1
          Delete "$INSTDIR\$3"
        ${ElseIf} ${FileExists} "$INSTDIR\$3"
          DetailPrint "$3 has changed since it was installed and is kept"
        ${EndIf}
      ${Loop}
    ${EndIf}
    FileClose $0
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; InsideName: [name] -> 1 for a relative name inside the folder (no drive,
; no leading slash, no ".." part), else 0.
Function ${UN}InsideName
  Exch $0
  Push $1
  Push $2
  StrCpy $1 $0 1
  ${If} $0 == ""
  ${OrIf} $1 == "\"
  ${OrIf} $1 == "/"
    StrCpy $0 0
  ${Else}
    StrCpy $0 "\$0\"
    StrCpy $2 0
    ${Do}
      StrCpy $1 $0 1 $2
      ${If} $1 == ""
        StrCpy $0 1
        ${Break}
      ${EndIf}
      StrCpy $1 $0 4 $2
      ${If} $1 == "\..\"
      ${OrIf} $1 == "/../"
      ${OrIf} $1 == "\../"
      ${OrIf} $1 == "/..\"
        StrCpy $0 0
        ${Break}
      ${EndIf}
      StrCpy $1 $0 1 $2
      ${If} $1 == ":"
        StrCpy $0 0
        ${Break}
      ${EndIf}
      IntOp $2 $2 + 1
    ${Loop}
  ${EndIf}
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

Function ${UN}TrimNewline
  Exch $0
  Push $1
  ${Do}
    StrCpy $1 $0 1 -1
    ${If} $1 == "$\r"
    ${OrIf} $1 == "$\n"
      StrCpy $0 $0 -1
    ${Else}
      ${Break}
    ${EndIf}
  ${Loop}
  Pop $1
  Exch $0
FunctionEnd
!macroend
!insertmacro OwnFileFunctions ""
!insertmacro OwnFileFunctions "un."

; CheckFolder: $R9 <- the first of the installer's names in $INSTDIR held by
; a file that is not its own unchanged, "" when none. zelkpos.dll is not
; among them: a vendor's one is kept.
!macro CheckName NAME
  ${If} $R9 == ""
  ${AndIf} ${FileExists} "$INSTDIR\${NAME}"
    Push "${NAME}"
    Call Ours
    Pop $0
    ${IfThen} $0 != 1 ${|} StrCpy $R9 "${NAME}" ${|}
  ${EndIf}
!macroend
Function CheckFolder
  Push $0
  Push $1
  StrCpy $R9 ""
  ${If} ${FileExists} "$INSTDIR\${LIST}"
    FileOpen $0 "$INSTDIR\${LIST}" r
    FileRead $0 $1
    FileClose $0
    Push $1
    Call TrimNewline
    Pop $1
    ${IfThen} $1 != "${LIST_HEADER}" ${|} StrCpy $R9 "${LIST}" ${|}
  ${EndIf}
  !insertmacro ForEachFile CheckName
  !insertmacro CheckName "uninstall.exe"
  Pop $1
  Pop $0
FunctionEnd

!define REFUSAL "$INSTDIR already holds $R9, which this installer did not put there (or which has changed since). It is not overwritten and nothing has been installed: choose another folder, or move that file away first."

Function CheckFolderPage
  Call CheckFolder
  ${If} $R9 != ""
    MessageBox MB_ICONSTOP "${REFUSAL}"
    Abort
  ${EndIf}
FunctionEnd

; RefuseOldWindows: Windows 7 SP1 is the oldest Windows the programs run on
; (tests/windows7_imports.sh keeps them so): on an older one nothing is
; installed, with a message, and, silent, exit code 2.
!include "WinVer.nsh"
!define OLD_WINDOWS "SignPadTest는 Windows 7 서비스 팩 1(SP1) 이상에서만 실행됩니다. 이 컴퓨터의 Windows가 그보다 오래되어 아무것도 설치하지 않았습니다. Windows를 업데이트한 뒤 다시 설치하십시오."
Function RefuseOldWindows
  ${If} ${AtLeastWin8}
  ${OrIf} ${AtLeastServicePack} 1
  ${AndIf} ${AtLeastWin7}
    Return
  ${EndIf}
  MessageBox MB_ICONSTOP "${OLD_WINDOWS}" /SD IDOK
  SetErrorLevel 2
  Quit
FunctionEnd

Function .onInit
  Call RefuseOldWindows
  !if ${ARCH} == "x86_64"
    SetRegView 64
  !endif
  ; A folder the cashier's account can write into: the program makes
  ; SignData in its working directory, which the shortcut sets to this one.
  StrCmp $INSTDIR "" 0 +3
    ReadEnvStr $0 SystemDrive
    StrCpy $INSTDIR "$0\${APP}"
FunctionEnd

!macro RecordName NAME
  Push "$INSTDIR\${NAME}"
  Call Fingerprint
  Pop $1
  FileWrite $0 "$1	${NAME}$\r$\n"
!macroend

Section "Install"
  ; The directory page checked it too; a silent install has no pages.
  Call CheckFolder
  ${If} $R9 != ""
    MessageBox MB_ICONSTOP "${REFUSAL}" /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  ; An earlier install of ours: its files go, the new ones come.
  Call RemoveOwnFiles

  SetOutPath "$INSTDIR"
  !insertmacro InstallFiles
  StrCpy $R8 0
  ${If} ${FileExists} "$INSTDIR\zelkpos.dll"
    DetailPrint "zelkpos.dll is already there and is kept"
  ${Else}
    File "${FOLDER}\zelkpos.dll"
    StrCpy $R8 1
  ${EndIf}
  WriteUninstaller "$INSTDIR\uninstall.exe"

  FileOpen $0 "$INSTDIR\${LIST}" w
  FileWrite $0 "${LIST_HEADER}$\r$\n"
  !insertmacro ForEachFile RecordName
  ${If} $R8 = 1
    !insertmacro RecordName "zelkpos.dll"
  ${EndIf}
  !insertmacro RecordName "uninstall.exe"
  FileClose $0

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
  ; The uninstaller runs from a copy in the temporary folder: its own file
  ; here goes like the others, if unchanged.
  Call un.RemoveOwnFiles
  Delete "$INSTDIR\${LIST}"
  !insertmacro RemoveFolders

  SetShellVarContext all
  Delete "$SMPROGRAMS\${APP}\${APP}.lnk"
  Delete "$SMPROGRAMS\${APP}\Uninstall ${APP}.lnk"
  RMDir "$SMPROGRAMS\${APP}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; Only when empty: SignData, a vendor's DLL and other programs' files keep it.
  RMDir "$INSTDIR"
SectionEnd
