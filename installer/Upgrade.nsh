; The install itself, all or nothing: the checks before anything is
; written, the earlier install moved aside, the new files written and
; checked, and the way back when any of it fails.

Var Phase          ; 0: nothing touched, 1: moving aside, 2: writing, 3: done
Var BackupSuffix   ; what the earlier files' names get while they are aside
Var Journal        ; the names moved aside, one a line, in $PLUGINSDIR
Var MadeFolder     ; 1 when this run made $INSTDIR
Var MadeFrom       ; the outermost folder on the way to it that it made
Var StandIn        ; 1 when this run puts the stand-in zelkpos.dll in
Var OldLocation    ; the Apps entry as it was: its folder, "" for none
Var OldVersion
Var OldUninstall   ; its uninstall commands as they were: an earlier release's
Var OldQuiet       ; name the uninstall.exe in its folder, with no kept copy
Var UninstallerFp  ; the fingerprint of this installer's uninstall.exe
Var InstalledBytes ; what the listed files take, for the Apps entry

; Adoptable: [name] [fingerprint] -> 1 when the file in $INSTDIR is ours
; to replace: recorded in the list with its content unchanged, or, where a
; list of ours is there at all, byte for byte the one this installer
; ships (a list cut short, or a run stopped by a power cut, loses no file).
Function Adoptable
  Exch $1 ; fingerprint
  Exch
  Exch $0 ; name
  Push $2
  Push $0
  Call Ours
  Pop $2
  ${If} $2 = 0
  ${AndIf} $1 != ""
  ${AndIf} ${FileExists} "$INSTDIR\${LIST}"
    Push "$INSTDIR\$0"
    Call Fingerprint
    Pop $2
    ${If} $2 == $1
      StrCpy $2 1
    ${Else}
      StrCpy $2 0
    ${EndIf}
  ${EndIf}
  StrCpy $0 $2
  Pop $2
  Exch
  Pop $1
  Exch $0
FunctionEnd

; WriteEntryLocation LOCATION: the Apps entry's values that name the
; folder. Its uninstall commands run the uninstaller kept in KEPT, which
; takes the folder from InstallLocation: they hold no folder of the till's,
; so cmd reads them the same whatever characters the folder has (& ^ %),
; and they work when the folder has been deleted by hand. A deployment tool
; runs QuietUninstallString (as cmd /c "<it>", or as it stands: it starts
; with cmd.exe) and takes its status: it runs a copy of the uninstaller
; from the temporary folder with _?= (last, unquoted), which returns only
; once the program is gone, with its real status; the kept uninstaller run
; as it is, as Settings > Apps runs UninstallString (and tools with /S
; appended), returns at once.
!macro WriteEntryLocation LOCATION
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "${LOCATION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"${KEPT_UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" 'cmd.exe /d /c copy /y "${KEPT_UNINSTALLER}" "%TEMP%\${APP}-uninstall.exe" >nul && "%TEMP%\${APP}-uninstall.exe" /S _?=${KEPT}'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "${LOCATION}\${APP}.exe,0"
!macroend

; OutermostMissing: [path] -> the outermost folder of the path, itself
; included, that is not there (the path when its parent is there).
Function OutermostMissing
  Exch $0
  Push $1
  ${Do}
    Push $0
    Call ParentFolder
    Pop $1
    ${IfThen} $1 == "" ${|} ${Break} ${|}
    ${IfThen} ${FileExists} "$1\*.*" ${|} ${Break} ${|}
    StrCpy $0 $1
  ${Loop}
  Pop $1
  Exch $0
FunctionEnd

; RemoveEmptyParents: [name] -> removes each folder of the name's path in
; $INSTDIR that is empty, deepest first.
Function RemoveEmptyParents
  Exch $0
  Push $1
  Push $2
  ${Do}
    StrLen $1 $0
    ${Do}
      IntOp $1 $1 - 1
      ${IfThen} $1 < 0 ${|} ${Break} ${|}
      StrCpy $2 $0 1 $1
      ${IfThen} $2 == "\" ${|} ${Break} ${|}
    ${Loop}
    ${IfThen} $1 <= 0 ${|} ${Break} ${|}
    StrCpy $0 $0 $1
    RMDir "$INSTDIR\$0"
  ${Loop}
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; CheckFolder: $R9 <- the first of the installer's names in $INSTDIR held by
; something that is not its own (a file changed since, another program's,
; a file where a folder of ours goes, a folder where a file goes), "" when
; none. zelkpos.dll is not among them: a vendor's one is kept.
!macro CheckFolderOnTheWay NAME
  ${If} $R9 == ""
  ${AndIf} ${FileExists} "$INSTDIR\${NAME}"
  ${AndIfNot} ${FileExists} "$INSTDIR\${NAME}\*.*"
    StrCpy $R9 "${NAME}"
  ${EndIf}
!macroend
!macro CheckName NAME FINGERPRINT SOURCE
  ${If} $R9 == ""
  ${AndIf} ${FileExists} "$INSTDIR\${NAME}"
    ${If} ${FileExists} "$INSTDIR\${NAME}\*.*"
      StrCpy $R9 "${NAME}"
    ${Else}
      Push "${NAME}"
      Push "${FINGERPRINT}"
      Call Adoptable
      Pop $0
      ${IfThen} $0 != 1 ${|} StrCpy $R9 "${NAME}" ${|}
    ${EndIf}
  ${EndIf}
!macroend
Function CheckFolder
  Push $0
  StrCpy $R9 ""
  Call ListState
  Pop $0
  ${IfThen} $0 == "foreign" ${|} StrCpy $R9 "${LIST}" ${|}
  !insertmacro ForEachFolder CheckFolderOnTheWay
  !insertmacro ForEachFile CheckName
  ; The uninstaller is made by this installer, not shipped: its fingerprint
  ; is that of one written aside.
  ${If} $UninstallerFp == ""
    WriteUninstaller "$PLUGINSDIR\uninstall.exe"
    Push "$PLUGINSDIR\uninstall.exe"
    Call Fingerprint
    Pop $UninstallerFp
  ${EndIf}
  !insertmacro CheckName "uninstall.exe" "$UninstallerFp" ""
  Pop $0
FunctionEnd

; FilesInUse: $R9 <- the first file of ours in $INSTDIR that a running
; program holds (any of the names this installer writes, the stand-in
; zelkpos.dll it would replace, and every file the list names), "" when
; none. A vendor's zelkpos.dll that another program has loaded is left as
; it is, and stops nothing.
!macro NameInUse NAME FINGERPRINT SOURCE
  ${If} $R9 == ""
    Push "$INSTDIR\${NAME}"
    Call InUse
    Pop $0
    ${IfThen} $0 = 1 ${|} StrCpy $R9 "${NAME}" ${|}
  ${EndIf}
!macroend
Function FilesInUse
  Push $0
  StrCpy $R9 ""
  !insertmacro ForEachFile NameInUse
  !insertmacro NameInUse "uninstall.exe" "" ""
  ${If} $R9 == ""
    Push "zelkpos.dll"
    Push "${STANDIN_FP}"
    Call Adoptable
    Pop $0
    ${If} $0 = 1
      !insertmacro NameInUse "zelkpos.dll" "" ""
    ${EndIf}
  ${EndIf}
  !insertmacro NameInUse "${LIST}" "" ""
  ${If} $R9 == ""
    Call RecordedInUse
  ${EndIf}
  Pop $0
FunctionEnd

; MoveAside: [name] -> moves $INSTDIR\name, when it is there, to its backup
; name and notes it in the journal; $R6 <- 1 when it cannot. Once one could
; not, the rest are not tried.
Function MoveAside
  Exch $0
  Push $1
  ${If} $R6 = 0
  ${AndIf} ${FileExists} "$INSTDIR\$0"
    ClearErrors
    Rename "$INSTDIR\$0" "$INSTDIR\$0$BackupSuffix"
    ${If} ${Errors}
      StrCpy $R6 1
    ${Else}
      FileOpen $1 $Journal a
      FileSeek $1 0 END
      FileWrite $1 "$0$\r$\n"
      FileClose $1
      ${If} ${Errors}
        ; unrecorded, it could not be brought back: undo it now
        Rename "$INSTDIR\$0$BackupSuffix" "$INSTDIR\$0"
        StrCpy $R6 1
      ${EndIf}
    ${EndIf}
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

!macro MoveAsideIfThere NAME FINGERPRINT SOURCE
  Push "${NAME}"
  Call MoveAside
!macroend

; MoveEarlierAside: the earlier install's own files (the list's unchanged
; ones, then those under the new names that CheckFolder found adoptable)
; and the list go to their backup names; $R6 <- 1 when one could not.
Function MoveEarlierAside
  Push $0
  Push $1
  Push $2
  StrCpy $R6 0
  ; The list's names first, read from a copy: the list itself moves too.
  Delete "$PLUGINSDIR\earlier.files"
  ; (a first install has none: copying it would show "copy failed")
  ${If} ${FileExists} "$INSTDIR\${LIST}"
    CopyFiles /SILENT "$INSTDIR\${LIST}" "$PLUGINSDIR\earlier.files"
  ${EndIf}
  ClearErrors
  FileOpen $0 "$PLUGINSDIR\earlier.files" r
  ${IfNot} ${Errors}
    ${Do}
      ClearErrors
      FileRead $0 $1
      ${IfThen} ${Errors} ${|} ${Break} ${|}
      Push $1
      Call TrimNewline
      Call ParseEntry
      ${If} $EntryName != ""
      ${AndIf} ${FileExists} "$INSTDIR\$EntryName"
        StrCpy $1 $EntryName
        Push $1
        Call Ours
        Pop $2
        ${If} $2 = 1
          Push $1
          Call MoveAside
        ${EndIf}
      ${EndIf}
    ${Loop}
    FileClose $0
  ${EndIf}
  !insertmacro ForEachFile MoveAsideIfThere
  !insertmacro MoveAsideIfThere "uninstall.exe" "" ""
  ${If} ${FileExists} "$INSTDIR\zelkpos.dll"
    Push "zelkpos.dll"
    Push "${STANDIN_FP}"
    Call Adoptable
    Pop $2
    ${If} $2 = 1
      !insertmacro MoveAsideIfThere "zelkpos.dll" "" ""
    ${EndIf}
  ${EndIf}
  !insertmacro MoveAsideIfThere "${LIST}" "" ""
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; InstallFile: writes one file under its own name; $R6 <- 1 when it
; cannot, and once one could not, the rest are not tried. (Testing the
; error flag clears it: each failure is kept in $R6.) SetOverwrite try: a
; file that cannot be written sets the error flag instead of asking.
!macro InstallFile NAME FINGERPRINT SOURCE
  ${If} $R6 = 0
    ClearErrors
    File "/oname=$INSTDIR\${NAME}" "${SOURCE}"
    ${IfThen} ${Errors} ${|} StrCpy $R6 1 ${|}
  ${EndIf}
!macroend
!macro MakeFolder NAME
  ${If} $R6 = 0
    CreateDirectory "$INSTDIR\${NAME}"
    ${IfNot} ${FileExists} "$INSTDIR\${NAME}\*.*"
      StrCpy $R6 1
    ${EndIf}
  ${EndIf}
!macroend

; RecordFile: one line of the new list, after checking that the file on the
; disk is the one shipped; $R7 <- 1 when it is not.
!macro RecordFile NAME FINGERPRINT SOURCE
  Push "$INSTDIR\${NAME}"
  Call Fingerprint
  Pop $1
  ${If} $1 == ""
  ${OrIf} $1 != "${FINGERPRINT}"
    DetailPrint "${NAME}: 쓴 내용이 설치 파일과 다릅니다"
    StrCpy $R7 1
  ${EndIf}
  FileWrite $0 "$1	${NAME}$\r$\n"
  StrCpy $1 $1 "" 9
  IntOp $InstalledBytes $InstalledBytes + $1
!macroend

; WriteList: the new SignPadTest.files; $R6 <- 1 when it could not be
; written whole, or a file is not what was shipped.
Function WriteList
  Push $0
  Push $1
  StrCpy $R7 0
  StrCpy $InstalledBytes 0
  ClearErrors
  FileOpen $0 "$INSTDIR\${LIST}" w
  ${If} ${Errors}
    StrCpy $R6 1
  ${Else}
    FileWrite $0 "${LIST_HEADER}$\r$\n"
    !insertmacro RecordFile "uninstall.exe" "$UninstallerFp" ""
    !insertmacro ForEachFile RecordFile
    ${If} $StandIn = 1
      !insertmacro RecordFile "zelkpos.dll" "${STANDIN_FP}" ""
    ${EndIf}
    FileWrite $0 "${LIST_END}$\r$\n"
    FileClose $0
    Call ListState
    Pop $1
    ${If} $1 != "whole"
    ${OrIf} $R7 = 1
      StrCpy $R6 1
    ${EndIf}
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

Function Upgrade
  System::Call 'kernel32::GetCurrentProcessId() i .r0'
  StrCpy $BackupSuffix ".${APP}-old-$0"
  StrCpy $Journal "$PLUGINSDIR\moved"
  Delete $Journal
  ReadRegStr $OldLocation HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $OldVersion HKLM "${UNINSTALL_KEY}" "DisplayVersion"
  ReadRegStr $OldUninstall HKLM "${UNINSTALL_KEY}" "UninstallString"
  ReadRegStr $OldQuiet HKLM "${UNINSTALL_KEY}" "QuietUninstallString"
  StrCpy $MadeFolder 0
  StrCpy $MadeFrom ""
  ${IfNot} ${FileExists} "$INSTDIR\*.*"
    StrCpy $MadeFolder 1
    Push $INSTDIR
    Call OutermostMissing
    Pop $MadeFrom
  ${EndIf}

  StrCpy $Phase 1
  StrCpy $R6 0
  CreateDirectory "$INSTDIR"
  ${IfNot} ${FileExists} "$INSTDIR\*.*"
    StrCpy $R6 1
  ${Else}
    Call MoveEarlierAside
  ${EndIf}
  ${If} $R6 = 1
    DetailPrint "이전 설치의 파일을 옮길 수 없습니다"
    Goto failed
  ${EndIf}

  StrCpy $Phase 2
  SetOutPath "$INSTDIR"
  SetOverwrite try
  !insertmacro ForEachFolder MakeFolder
  !insertmacro ForEachFile InstallFile
  StrCpy $StandIn 0
  ${If} $R6 = 0
    ${If} ${FileExists} "$INSTDIR\zelkpos.dll"
      DetailPrint "zelkpos.dll이 이미 있어 그대로 둡니다"
    ${ElseIf} $FoundElsewhere = 1
      DetailPrint "프로그램이 $ProbeFound을(를) 불러오므로 시험용 zelkpos.dll을 넣지 않습니다"
    ${Else}
      StrCpy $StandIn 1
      !insertmacro InstallFile "zelkpos.dll" "" "${STANDIN}"
    ${EndIf}
  ${EndIf}
  ${If} $R6 = 0
    ClearErrors
    WriteUninstaller "$INSTDIR\uninstall.exe"
    ${IfThen} ${Errors} ${|} StrCpy $R6 1 ${|}
  ${EndIf}
  ; The Apps entry's uninstaller, beside the earlier one until the end.
  ${If} $R6 = 0
    ClearErrors
    CreateDirectory "${KEPT}"
    WriteUninstaller "${KEPT_UNINSTALLER}.new"
    ${IfThen} ${Errors} ${|} StrCpy $R6 1 ${|}
  ${EndIf}
  ${If} $R6 = 0
    Call WriteList
  ${EndIf}
  ${If} $R6 = 0
    System::Call 'kernel32::MoveFileExW(w "${KEPT_UNINSTALLER}.new", w "${KEPT_UNINSTALLER}", i 9) i .r0'
    ${IfThen} $0 = 0 ${|} StrCpy $R6 1 ${|}
  ${EndIf}
  ${If} $R6 = 0
    ClearErrors
    CreateDirectory "$SMPROGRAMS\${APP}"
    SetOutPath "$INSTDIR" ; the shortcut's working directory
    CreateShortCut "$SMPROGRAMS\${APP}\${APP}.lnk" "$INSTDIR\${APP}.exe"
    CreateShortCut "$SMPROGRAMS\${APP}\Uninstall ${APP}.lnk" "$INSTDIR\uninstall.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${APP}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
    !insertmacro WriteEntryLocation "$INSTDIR"
    IntOp $0 $InstalledBytes + 1023
    IntOp $0 $0 / 1024
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ; What the uninstaller may remove on the way to the folder: only what
    ; the first install made (an upgrade keeps the first one's).
    ${If} $MadeFrom != ""
      WriteRegStr HKLM "${UNINSTALL_KEY}" "${MADE_FROM}" "$MadeFrom"
    ${EndIf}
    ${IfThen} ${Errors} ${|} StrCpy $R6 1 ${|}
    ; Not this process's current folder any more: an uninstall that comes
    ; next must be able to remove it, even while this process ends.
    SetOutPath "$TEMP"
  ${EndIf}
  ${If} $R6 = 1
    Goto failed
  ${EndIf}

  ; Done: the earlier files aside go for good.
  StrCpy $Phase 3
  ClearErrors
  FileOpen $0 $Journal r
  ${IfNot} ${Errors}
    ${Do}
      ClearErrors
      FileRead $0 $1
      ${IfThen} ${Errors} ${|} ${Break} ${|}
      Push $1
      Call TrimNewline
      Pop $1
      Delete "$INSTDIR\$1$BackupSuffix"
      ${If} ${FileExists} "$INSTDIR\$1$BackupSuffix"
        DetailPrint "$1$BackupSuffix: 지울 수 없어 남겨 둡니다"
      ${EndIf}
      Push $1
      Call RemoveEmptyParents
    ${Loop}
    FileClose $0
  ${EndIf}
  Return

failed:
  Call RollBack
  MessageBox MB_ICONSTOP "$INSTDIR에 파일을 쓰지 못했습니다(디스크가 가득 찼거나 폴더에 쓸 수 없습니다). 설치하지 않았고, 폴더는 설치 전 그대로입니다." /SD IDOK
  SetErrorLevel ${EXIT_WRITE}
  !insertmacro Leave
FunctionEnd

!macro DeleteNew NAME FINGERPRINT SOURCE
  Delete "$INSTDIR\${NAME}"
!macroend

; RollBack: what this run wrote goes and the earlier files come back, as
; the Phase says how far it got; the Apps entry and shortcuts as they were.
Function RollBack
  Push $0
  Push $1
  ${If} $Phase >= 2
    ; Everything under the new names is this run's: the earlier files
    ; there were moved aside first.
    !insertmacro ForEachFile DeleteNew
    Delete "$INSTDIR\uninstall.exe"
    ${If} $StandIn = 1
      Delete "$INSTDIR\zelkpos.dll"
    ${EndIf}
    Delete "$INSTDIR\${LIST}"
    Delete "${KEPT_UNINSTALLER}.new"
    ${If} $OldLocation == ""
      Delete "${KEPT_UNINSTALLER}"
      RMDir "${KEPT}"
      DeleteRegKey HKLM "${UNINSTALL_KEY}"
      Delete "$SMPROGRAMS\${APP}\${APP}.lnk"
      Delete "$SMPROGRAMS\${APP}\Uninstall ${APP}.lnk"
      RMDir "$SMPROGRAMS\${APP}"
    ${Else}
      WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "$OldVersion"
      !insertmacro WriteEntryLocation "$OldLocation"
      ; The commands that worked before this run, never ones naming a kept
      ; uninstaller this run did not get to put in place.
      ${If} $OldQuiet != ""
        WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" "$OldUninstall"
        WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" "$OldQuiet"
      ${EndIf}
      SetOutPath "$OldLocation"
      CreateShortCut "$SMPROGRAMS\${APP}\${APP}.lnk" "$OldLocation\${APP}.exe"
      CreateShortCut "$SMPROGRAMS\${APP}\Uninstall ${APP}.lnk" "$OldLocation\uninstall.exe"
    ${EndIf}
  ${EndIf}
  ${If} $Phase >= 1
    ClearErrors
    FileOpen $0 $Journal r
    ${IfNot} ${Errors}
      ${Do}
        ClearErrors
        FileRead $0 $1
        ${IfThen} ${Errors} ${|} ${Break} ${|}
        Push $1
        Call TrimNewline
        Pop $1
        Rename "$INSTDIR\$1$BackupSuffix" "$INSTDIR\$1"
      ${Loop}
      FileClose $0
    ${EndIf}
  ${EndIf}
  ${If} $Phase >= 2
    ; Not this process's current folder, which Windows would not remove.
    SetOutPath "$TEMP"
    !insertmacro RemoveFolders
    ${If} $MadeFolder = 1
      ; and every folder on the way this run made, up to the first that was there
      StrCpy $0 $INSTDIR
      ${Do}
        RMDir $0
        ${IfThen} $0 == $MadeFrom ${|} ${Break} ${|}
        Push $0
        Call ParentFolder
        Pop $0
        ${IfThen} $0 == "" ${|} ${Break} ${|}
      ${Loop}
    ${EndIf}
  ${EndIf}
  StrCpy $Phase 0
  Pop $1
  Pop $0
FunctionEnd
