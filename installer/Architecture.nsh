; Whether this installer's programs suit the till: the zelkpos.dll their
; loader will meet is one they load (or there is none), as zelkpos-probe
; finds by the loader's rules; not beside an install of the other
; architecture, and not older than the version installed.

!include "x64.nsh"
!include "WordFunc.nsh"

!define EXIT_UNREADABLE 10 ; the zelkpos.dll the loader meets cannot be read now
!define EXIT_UNUSABLE 11   ; a zelkpos.dll neither installer's programs can use
!define EXIT_MISPLACED 12  ; a DLL in the other architecture's system folder

Var ProbeStatus    ; zelkpos-probe's status for this installer's programs
Var ProbeFound     ; the zelkpos.dll they would load, "" for none
Var FoundElsewhere ; 1 when that DLL is outside $INSTDIR: no stand-in then
Var ProbeKind      ; what the file the probe names is
Var ProbeFolder    ; a misplaced DLL: the system folder it belongs in
Var ProbeSuits     ; a misplaced DLL: "own" when it suits this installer once moved
Var ArchitectureStatus ; the status when ArchitectureProblem refuses

; NewerInstalled: $R9 <- the reason when the Apps entry names a newer
; version than this one, else "". Going back is uninstalling first.
Function NewerInstalled
  Push $0
  Push $1
  StrCpy $R9 ""
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "DisplayVersion"
  ${If} $0 != ""
    ${VersionCompare} "$0" "${VERSION}" $1
    ${If} $1 = 1
      StrCpy $R9 "더 새로운 ${APP} $0이(가) 설치되어 있어 ${VERSION}을(를) 설치하지 않았습니다. 아무것도 바꾸지 않았습니다. 이전 버전으로 돌아가려면 먼저 ${APP}을(를) 제거한 뒤 설치하십시오."
    ${EndIf}
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

; Probe: [arch] -> zelkpos-probe's status for that architecture's programs
; in $INSTDIR; $R8 <- the DLL it names, $R7 <- where it was found, and
; ProbeKind, ProbeFolder, ProbeSuits.
Function Probe
  Exch $0
  Push $1
  StrCpy $R8 ""
  StrCpy $R7 ""
  StrCpy $ProbeKind ""
  StrCpy $ProbeFolder ""
  StrCpy $ProbeSuits ""
  ${IfNot} ${FileExists} "$PLUGINSDIR\zelkpos-probe.exe"
    File "/oname=$PLUGINSDIR\zelkpos-probe.exe" "${SETUP}\zelkpos-probe.exe"
  ${EndIf}
  Delete "$PLUGINSDIR\probe.txt"
  ClearErrors
  ExecWait '"$PLUGINSDIR\zelkpos-probe.exe" $0 "$INSTDIR" "$PLUGINSDIR\probe.txt"' $0
  ${If} ${Errors}
    StrCpy $0 1
  ${EndIf}
  ClearErrors
  FileOpen $1 "$PLUGINSDIR\probe.txt" r
  ${IfNot} ${Errors}
    FileReadUTF16LE $1 $R8
    FileReadUTF16LE $1 $R7
    FileReadUTF16LE $1 $ProbeKind
    FileReadUTF16LE $1 $ProbeFolder
    FileReadUTF16LE $1 $ProbeSuits
    FileClose $1
    Push $R8
    Call TrimNewline
    Pop $R8
    Push $R7
    Call TrimNewline
    Pop $R7
    Push $ProbeKind
    Call TrimNewline
    Pop $ProbeKind
    Push $ProbeFolder
    Call TrimNewline
    Pop $ProbeFolder
    Push $ProbeSuits
    Call TrimNewline
    Pop $ProbeSuits
  ${EndIf}
  Pop $1
  Exch $0
FunctionEnd

; ArchitectureProblem: $R9 <- the reason this installer's programs would not
; suit the till, else "", and ArchitectureStatus <- the installer's status
; for it. zelkpos-probe judges the zelkpos.dll the programs' loader will
; meet, for both architectures' programs, and says what to do: install, take
; the other installer (only its programs load the DLL found), or neither
; (a DLL that cannot be read now, a file no program can use, a DLL in the
; other architecture's system folder). An install of the other architecture
; refuses too: the two would share the shortcut and the Apps entry's name.
; Sets ProbeFound and FoundElsewhere.
Function ArchitectureProblem
  Push $0
  StrCpy $R9 ""
  StrCpy $ArchitectureStatus ${EXIT_ARCH}
  ; the other architecture's Apps entry (the other registry view)
  StrCpy $0 ""
  !if ${ARCH} == "x86_64"
    SetRegView 32
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    SetRegView 64
  !else
    ${If} ${RunningX64}
      SetRegView 64
      ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
      SetRegView 32
    ${EndIf}
  !endif
  ${If} $0 != ""
    StrCpy $R9 "$0에 ${OTHER_BITS} ${APP}이(가) 설치되어 있습니다. 이 설치 프로그램은 ${BITS} 프로그램을 설치하며, 두 설치가 바로 가기와 앱 목록의 이름을 함께 쓸 수 없어 아무것도 바꾸지 않았습니다. ${OTHER_SETUP}(으)로 업그레이드하거나, 그 설치를 먼저 제거하십시오."
  ${EndIf}

  ${If} $R9 == ""
    Push ${ARCH}
    Call Probe
    Pop $ProbeStatus
    StrCpy $ProbeFound ""
    ${If} $ProbeStatus = 0
      StrCpy $ProbeFound $R8
    ${EndIf}
    StrCpy $FoundElsewhere 0
    ${If} $ProbeFound != ""
    ${AndIf} $ProbeFound != "$INSTDIR\zelkpos.dll"
      StrCpy $FoundElsewhere 1
    ${EndIf}
    ${If} $ProbeStatus = 0
      DetailPrint "프로그램이 불러올 zelkpos.dll: $R8 ($R7)"
    ${ElseIf} $ProbeStatus = 3
      ; none anywhere: the stand-in goes in
    ${ElseIf} $ProbeStatus = 8
      StrCpy $R9 "프로그램이 찾을 zelkpos.dll($R8, $R7)은 $ProbeKind이어서 ${OTHER_BITS} 프로그램만 불러올 수 있습니다. 이 설치 프로그램의 ${BITS} 프로그램은 그것을 불러올 수 없으므로 아무것도 바꾸지 않았습니다. ${OTHER_SETUP}(으)로 설치하십시오."
    ${ElseIf} $ProbeStatus = 10
      StrCpy $ArchitectureStatus ${EXIT_UNREADABLE}
      StrCpy $R9 "프로그램이 불러올 zelkpos.dll($R8, $R7)을 읽을 수 없어 확인하지 못했습니다: $ProbeKind. 아무것도 바꾸지 않았습니다. 이 DLL을 쓰는 프로그램(POS 프로그램)을 닫고, 설치 프로그램을 관리자 권한으로 다시 실행하십시오."
    ${ElseIf} $ProbeStatus = 11
      StrCpy $ArchitectureStatus ${EXIT_UNUSABLE}
      StrCpy $R9 "$R8($R7)은(는) 프로그램이 불러올 수 있는 zelkpos.dll이 아닙니다: $ProbeKind. 32비트(i686)와 64비트(x86_64) 어느 설치 프로그램의 프로그램도 이 파일을 쓸 수 없어 아무것도 바꾸지 않았습니다. 이 파일을 치우거나 공급사의 zelkpos.dll로 바꾼 뒤 다시 설치하십시오."
    ${ElseIf} $ProbeStatus = 12
      StrCpy $ArchitectureStatus ${EXIT_MISPLACED}
      StrCpy $0 "${OTHER_SETUP}"
      ${If} $ProbeSuits == "own"
        StrCpy $0 "이 설치 프로그램"
      ${EndIf}
      StrCpy $R9 "$R8은(는) $ProbeKind인데 다른 아키텍처의 시스템 폴더에 잘못 놓여 있어, 32비트 프로그램도 64비트 프로그램도 이 파일을 찾지 않습니다. 아무것도 바꾸지 않았습니다. 이 파일을 $ProbeFolder 또는 프로그램 폴더($INSTDIR)에 복사한 뒤 $0(으)로 설치하십시오."
    ${Else}
      StrCpy $ArchitectureStatus ${EXIT_UNREADABLE}
      StrCpy $R9 "이 컴퓨터의 zelkpos.dll을 확인하지 못해 아무것도 바꾸지 않았습니다(zelkpos-probe 상태 $ProbeStatus). 설치 프로그램을 관리자 권한으로 다시 실행하십시오."
    ${EndIf}
  ${EndIf}
  Pop $0
FunctionEnd
