; The install folder: /D= read by the installer itself, and the one rule of
; a folder it installs into.
;
; NSIS takes " /D=" to the end of the command line as the folder, but
; quietly empties a path it does not like, and would then install into the
; default folder: a mistyped folder must stop the install instead. NSIS
; also cuts " /D=..." off $CMDLINE, so the folder is read from the process's
; own command line.

!define DEFAULT_FOLDER_HINT "설치 폴더는 C:\${APP}처럼 드라이브 문자로 시작하는 전체 경로로, 명령줄 마지막에 따옴표 없이 /D=C:\${APP} 형식으로 주십시오."

; FolderProblem: [path] -> "" when the path can be the install folder, else
; the reason (a Korean message). It must be absolute with a drive letter
; ("X:\..."), not the drive's root, on a drive that exists, in Windows'
; own form (GetFullPathName gives it back unchanged: no "/", no "." or ".."
; part, no trailing dot or space, no device name), free of characters
; Windows refuses in names, and every part of it that exists a folder.
Function FolderProblem
  Exch $0
  Push $1
  Push $2
  Push $3
  StrCpy $3 ""
  StrCpy $1 $0 1 1
  StrCpy $2 $0 1 2
  ${If} $1 != ":"
  ${OrIf} $2 != "\"
    StrCpy $3 "$0: 드라이브 문자로 시작하는 전체 경로가 아닙니다. ${DEFAULT_FOLDER_HINT}"
  ${Else}
    StrCpy $1 $0 1
    Push $1
    Push "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
    Call CharIn
    Pop $1
    StrLen $2 $0
    ${If} $1 = 0
      StrCpy $3 "$0: 드라이브 문자로 시작하는 전체 경로가 아닙니다. ${DEFAULT_FOLDER_HINT}"
    ${ElseIf} $2 <= 3
      StrCpy $3 "$0: 드라이브의 맨 위 폴더에는 설치하지 않습니다. ${DEFAULT_FOLDER_HINT}"
    ${ElseIf} $2 > 200
      StrCpy $3 "$0: 경로가 너무 깁니다(200자까지). ${DEFAULT_FOLDER_HINT}"
    ${EndIf}
  ${EndIf}
  ${If} $3 == ""
    ; characters Windows refuses in a name, a ':' past the drive's
    StrCpy $2 3
    ${Do}
      StrCpy $1 $0 1 $2
      ${IfThen} $1 == "" ${|} ${Break} ${|}
      Push $1
      Push '<>:"/|?*$\t$\r$\n'
      Call CharIn
      Pop $1
      ${If} $1 = 1
        StrCpy $3 "$0: 폴더 이름에 쓸 수 없는 문자(< > : $\" / | ? * 따옴표, 탭)가 있습니다. ${DEFAULT_FOLDER_HINT}"
        ${Break}
      ${EndIf}
      IntOp $2 $2 + 1
    ${Loop}
  ${EndIf}
  ${If} $3 == ""
    System::Call 'kernel32::GetFullPathNameW(w r0, i ${NSIS_MAX_STRLEN}, w .r1, p 0) i .r2'
    ${If} $1 S!= $0
      StrCpy $3 "$0: Windows가 이 경로를 $1(으)로 바꾸어 읽습니다. ${DEFAULT_FOLDER_HINT}"
    ${EndIf}
  ${EndIf}
  ${If} $3 == ""
    StrCpy $1 $0 3
    System::Call 'kernel32::GetDriveTypeW(w r1) i .r2'
    ${If} $2 <= 1 ; DRIVE_UNKNOWN, DRIVE_NO_ROOT_DIR
      StrCpy $3 "$0: $1 드라이브가 없습니다."
    ${EndIf}
  ${EndIf}
  ${If} $3 == ""
    ; each part on the way that exists must be a folder
    StrCpy $2 3
    ${Do}
      IntOp $2 $2 + 1
      StrCpy $1 $0 1 $2
      ${If} $1 == "\"
      ${OrIf} $1 == ""
        StrCpy $1 $0 $2
        ${If} ${FileExists} "$1"
        ${AndIfNot} ${FileExists} "$1\*.*"
          StrCpy $3 "$0: $1은(는) 폴더가 아니라 파일입니다."
          ${Break}
        ${EndIf}
        StrCpy $1 $0 1 $2
        ${IfThen} $1 == "" ${|} ${Break} ${|}
      ${EndIf}
    ${Loop}
  ${EndIf}
  StrCpy $0 $3
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; ChooseFolder: $INSTDIR <- the folder of /D=; without one, where the
; program already is (the Apps entry's InstallLocation), so that an upgrade,
; silent or not, replaces that install instead of making a second one; else
; the default folder. A /D= that cannot be the folder, or one NSIS would
; not take as /D= (quoted, "/d="), ends the installer with EXIT_FOLDER, and
; so does an InstallLocation that can no longer be one (now a file, its
; drive gone): the install never goes elsewhere unasked.
; NSIS reads switches only before /D=, but a deployment tool may write
; them after it ("/D=C:\Till\X /S"): a "/" cannot be in a folder's name, so
; from the first " /" on the rest are switches, and a /S among them makes
; the run silent, as it would before /D=.
Function ChooseFolder
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  System::Call 'kernel32::GetCommandLineW() t .r0'
  StrLen $1 $CMDLINE
  StrCpy $2 $0 4 $1
  ${If} $2 S== " /D="
    ; Checked before it goes into $INSTDIR, where NSIS would quietly drop
    ; the characters it does not like.
    IntOp $1 $1 + 4
    StrCpy $0 $0 "" $1
    StrCpy $1 0
    ${Do}
      StrCpy $2 $0 2 $1
      ${IfThen} $2 == "" ${|} ${Break} ${|}
      ${If} $2 == " /"
        StrCpy $3 "$0 " "" $1
        StrCpy $0 $0 $1
        StrCpy $4 0
        ${Do}
          StrCpy $2 $3 4 $4
          ${IfThen} $2 == "" ${|} ${Break} ${|}
          ${If} $2 S== " /S "
            SetSilent silent
          ${EndIf}
          IntOp $4 $4 + 1
        ${Loop}
        ${Break}
      ${EndIf}
      IntOp $1 $1 + 1
    ${Loop}
    ; one trailing backslash is still the same folder
    StrCpy $2 $0 1 -1
    StrLen $3 $0
    ${If} $2 == "\"
    ${AndIf} $3 > 3
      StrCpy $0 $0 -1
    ${EndIf}
    Push $0
    Call FolderProblem
    Pop $1
    StrCpy $INSTDIR $0
  ${Else}
    ; a /D= NSIS did not take: its folder would silently be the default
    StrCpy $1 ""
    StrCpy $2 0
    ${Do}
      StrCpy $3 $0 3 $2
      ${IfThen} $3 == "" ${|} ${Break} ${|}
      ${If} $3 == "/D="
        StrCpy $1 "명령줄의 /D= 형식이 틀렸습니다: $0. ${DEFAULT_FOLDER_HINT}"
        ${Break}
      ${EndIf}
      IntOp $2 $2 + 1
    ${Loop}
    ReadEnvStr $0 SystemDrive
    StrCpy $INSTDIR "$0\${APP}"
    ${If} $1 == ""
      ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
      ${If} $0 != ""
        Push $0
        Call FolderProblem
        Pop $1
        ${If} $1 == ""
          StrCpy $INSTDIR $0
        ${Else}
          StrCpy $1 "$1 이 폴더는 앱 목록에 ${APP}이(가) 설치된 폴더로 적혀 있어, 다른 곳에 설치하지 않았습니다. 그 설치를 제거(설정 > 앱)한 뒤 다시 설치하십시오."
        ${EndIf}
      ${EndIf}
    ${EndIf}
  ${EndIf}
  ${If} $1 != ""
    MessageBox MB_ICONSTOP "$1" /SD IDOK
    SetErrorLevel ${EXIT_FOLDER}
    !insertmacro Leave
  ${EndIf}
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; InstalledElsewhere: $R9 <- the reason when the program is installed in
; another folder than $INSTDIR (the Apps entry's InstallLocation, with its
; list there), "" when not: a second copy would take the Apps entry and the
; shortcut, and leave the first one orphaned.
Function InstalledElsewhere
  Push $0
  Push $1
  Push $2
  StrCpy $R9 ""
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ; one trailing backslash is still the same folder
  StrCpy $1 $0 1 -1
  StrLen $2 $0
  ${If} $1 == "\"
  ${AndIf} $2 > 3
    StrCpy $0 $0 -1
  ${EndIf}
  ; compared as Windows compares names, whatever the case
  ${If} $0 != ""
  ${AndIf} $0 != $INSTDIR
  ${AndIf} ${FileExists} "$0\${LIST}"
    StrCpy $R9 "${APP}이(가) 이미 $0에 설치되어 있습니다. 두 곳에 설치하지 않으므로 $INSTDIR에는 아무것도 설치하지 않았습니다. 그 설치를 업그레이드하려면 /D= 없이 실행하고, 다른 폴더로 옮기려면 먼저 제거(설정 > 앱)한 뒤 새 폴더에 설치하십시오."
  ${EndIf}
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
