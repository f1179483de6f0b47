; The uninstaller. Run as uninstall.exe, NSIS copies it to the temporary
; folder and returns at once, before anything is removed; a script that
; needs to wait for it and its status runs a copy itself with _?=FOLDER
; (docs/install-till.md). Run in place with _?=, it cannot remove its own
; file (NSIS keeps it open), which then stays in the list (status
; EXIT_WRITE). The copy kept in KEPT for the Apps entry, given _?=KEPT (or
; run as it is, which NSIS turns into that), uninstalls the folder the
; entry names; where that folder is gone, it removes the entry (EXIT_GONE).

Function un.onInit
  !insertmacro OwnPluginsDir
  !if ${ARCH} == "x86_64"
    SetRegView 64
  !endif
  InitPluginsDir
  ; The copy QuietUninstallString runs from the temporary folder goes when
  ; Windows next starts (MOVEFILE_DELAY_UNTIL_REBOOT).
  ${If} $EXEDIR == $TEMP
  ${AndIf} $EXEFILE == "${APP}-uninstall.exe"
    System::Call 'kernel32::MoveFileExW(w "$EXEPATH", p 0, i 4) i .r0'
  ${EndIf}
  ${If} $INSTDIR == "${KEPT}"
    ReadRegStr $INSTDIR HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $INSTDIR == ""
      MessageBox MB_ICONSTOP "앱 목록에 ${APP} 항목이 없어 아무것도 지우지 않았습니다." /SD IDOK
      SetErrorLevel ${EXIT_LIST}
      !insertmacro Leave
    ${EndIf}
  ${EndIf}
FunctionEnd

; RemoveMadeParents: [outermost] -> removes each folder above $INSTDIR, up
; to and with OUTERMOST (one of them, as the first install recorded it),
; while it is empty. Anything else is left alone.
Function un.RemoveMadeParents
  Exch $0
  Push $1
  Push $2
  Push $3
  StrLen $1 $0
  StrCpy $2 $INSTDIR $1
  ${If} $0 != ""
  ${AndIf} $2 == $0
    StrCpy $2 $INSTDIR 1 $1
    ${If} $2 == "\"
      StrCpy $1 $INSTDIR
      ${Do}
        Push $1
        Call un.ParentFolder
        Pop $1
        StrLen $2 $1
        StrLen $3 $0
        ${IfThen} $2 < $3 ${|} ${Break} ${|}
        RMDir $1
        ${IfThen} ${FileExists} "$1\*.*" ${|} ${Break} ${|}
      ${Loop}
    ${EndIf}
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; un.RemoveEmptyFolder: removes $INSTDIR when it is empty. Another process
; may still hold an empty folder for a moment (one that has just ended had
; it as its current folder, a virus scanner looks at what was deleted):
; an empty folder that will not go is tried again for a few seconds.
Function un.RemoveEmptyFolder
  Push $0
  Push $1
  Push $2
  StrCpy $2 0
  ${Do}
    RMDir "$INSTDIR"
    ${IfNot} ${FileExists} "$INSTDIR\*.*"
    ${OrIf} $2 >= 40
      ${Break}
    ${EndIf}
    ; anything in it but . and .. keeps it, and that is no reason to wait
    FindFirst $0 $1 "$INSTDIR\*.*"
    ${Do}
      ${If} $1 != "."
      ${AndIf} $1 != ".."
        ${Break}
      ${EndIf}
      FindNext $0 $1
    ${Loop}
    FindClose $0
    ${IfThen} $1 != "" ${|} ${Break} ${|}
    Sleep 250
    IntOp $2 $2 + 1
  ${Loop}
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; un.RemoveEntry: the Apps entry, the shortcuts, the kept uninstaller and
; the folders the first install made on the way to $INSTDIR, while empty.
Function un.RemoveEntry
  Push $0
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "${MADE_FROM}"
  Push $0
  Call un.RemoveMadeParents
  Delete "$SMPROGRAMS\${APP}\${APP}.lnk"
  Delete "$SMPROGRAMS\${APP}\Uninstall ${APP}.lnk"
  RMDir "$SMPROGRAMS\${APP}"
  ${If} $EXEPATH != "${KEPT_UNINSTALLER}"
    Delete "${KEPT_UNINSTALLER}"
    RMDir "${KEPT}"
  ${EndIf}
  ; last: while it is there, the uninstall can be run again
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Pop $0
FunctionEnd

; un.RemoveOwnFiles: deletes every file the list in $INSTDIR records that
; still has its recorded content; one that will not go is written with its
; line to $PLUGINSDIR\kept, $R8 <- how many, $R7 <- their names. A file that
; has changed since is no longer ours: it is kept and named.
Function un.RemoveOwnFiles
  Push $0
  Push $1
  Push $2
  Push $3
  StrCpy $R8 0
  StrCpy $R7 ""
  FileOpen $2 "$PLUGINSDIR\kept" w
  ClearErrors
  FileOpen $0 "$INSTDIR\${LIST}" r
  ${IfNot} ${Errors}
    ${Do}
      ClearErrors
      FileRead $0 $1
      ${IfThen} ${Errors} ${|} ${Break} ${|}
      Push $1
      Call un.TrimNewline
      Call un.ParseEntry
      ${If} $EntryName != ""
        StrCpy $1 $EntryName
        StrCpy $3 $EntryFp
        Push $1
        Call un.Ours
        Pop $EntryName
        ${If} $EntryName = 1
          Delete "$INSTDIR\$1"
          ${If} ${FileExists} "$INSTDIR\$1"
            FileWrite $2 "$3	$1$\r$\n"
            IntOp $R8 $R8 + 1
            StrCpy $R7 "$R7 $1"
            DetailPrint "$1: 지울 수 없어 남겨 둡니다"
          ${EndIf}
        ${ElseIf} ${FileExists} "$INSTDIR\$1"
          DetailPrint "$1: 설치한 뒤 바뀌어 남겨 둡니다"
        ${EndIf}
      ${EndIf}
    ${Loop}
    FileClose $0
  ${EndIf}
  FileClose $2
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; un.KeepList: SignPadTest.files <- only the files that stayed, written
; aside and then put in place in one step. Where that fails the list stays
; as it was: it names more than is left, which harms nothing.
Function un.KeepList
  Push $0
  Push $1
  ClearErrors
  FileOpen $0 "$INSTDIR\${LIST}.new" w
  ${IfNot} ${Errors}
    FileWrite $0 "${LIST_HEADER}$\r$\n"
    FileOpen $1 "$PLUGINSDIR\kept" r
    ${Do}
      ClearErrors
      FileRead $1 $EntryName
      ${IfThen} ${Errors} ${|} ${Break} ${|}
      FileWrite $0 $EntryName
    ${Loop}
    FileClose $1
    ClearErrors
    FileWrite $0 "${LIST_END}$\r$\n"
    FileClose $0
    ${IfNot} ${Errors}
      System::Call 'kernel32::MoveFileExW(w "$INSTDIR\${LIST}.new", w "$INSTDIR\${LIST}", i 9) i .r0'
    ${EndIf}
    Delete "$INSTDIR\${LIST}.new"
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

Function un.onUninstSuccess
  Delete $OwnTempFile
FunctionEnd

Function un.onUninstFailed
  Delete $OwnTempFile
FunctionEnd

Section "Uninstall"
  SetShellVarContext all
  Call un.TakeTurn
  ; The folder deleted by hand (or a file in its place): nothing of ours is
  ; left to remove but the Apps entry that names it, which would keep every
  ; installer refusing.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
  ${AndIfNot} ${FileExists} "$INSTDIR\*.*"
    Call un.RemoveEntry
    MessageBox MB_ICONINFORMATION "$INSTDIR 폴더가 없습니다(손으로 지운 것으로 보입니다). 앱 목록의 ${APP} 항목과 바로 가기를 지웠습니다." /SD IDOK
    SetErrorLevel ${EXIT_GONE}
    !insertmacro Leave
  ${EndIf}
  Call un.ListState
  Pop $0
  ${If} $0 != "whole"
    MessageBox MB_ICONSTOP "$INSTDIR\${LIST}(설치한 파일 목록)이 없거나 손상되어 끝까지 읽을 수 없습니다. 아무것도 지우지 않았습니다. 같은 폴더에 설치 프로그램을 다시 실행하면 목록이 새로 만들어지고, 그 뒤에 제거할 수 있습니다." /SD IDOK
    SetErrorLevel ${EXIT_LIST}
    !insertmacro Leave
  ${EndIf}
  StrCpy $R9 ""
  Call un.RecordedInUse
  ${If} $R9 != ""
    MessageBox MB_ICONSTOP "${MSG_RUNNING}" /SD IDOK
    SetErrorLevel ${EXIT_RUNNING}
    !insertmacro Leave
  ${EndIf}

  Call un.RemoveOwnFiles
  ${If} $R8 > 0
    Call un.KeepList
    MessageBox MB_ICONSTOP "다음 파일을 지우지 못해 남겨 두었습니다:$R7. 설치한 파일 목록과 앱 목록의 항목도 남겨 두었으니, 원인을 없앤 뒤 다시 제거하십시오." /SD IDOK
    SetErrorLevel ${EXIT_WRITE}
    !insertmacro Leave
  ${EndIf}
  Delete "$INSTDIR\${LIST}"
  !insertmacro RemoveFolders

  ; Only when empty: SignData, a vendor's DLL and other programs' files keep it.
  ; (Not this process's current folder, which Windows would not remove.)
  SetOutPath "$TEMP"
  Call un.RemoveEmptyFolder
  ; The Apps entry and the shortcuts go only when they are this folder's.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == ""
  ${OrIf} $0 == $INSTDIR
    Call un.RemoveEntry
  ${EndIf}
SectionEnd
