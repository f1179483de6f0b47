; Whether this installer's programs suit the till: of the architecture of
; the zelkpos.dll their loader will find, not beside an install of the
; other architecture, and not older than the version installed.

!include "x64.nsh"
!include "WordFunc.nsh"

Var ProbeStatus    ; zelkpos-probe's status for this installer's programs
Var ProbeFound     ; the zelkpos.dll they would load, "" for none
Var FoundElsewhere ; 1 when that DLL is outside $INSTDIR: no stand-in then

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
; in $INSTDIR; $R8 <- the DLL it names, $R7 <- where it was found.
Function Probe
  Exch $0
  Push $1
  StrCpy $R8 ""
  StrCpy $R7 ""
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
    FileClose $1
    Push $R8
    Call TrimNewline
    Pop $R8
    Push $R7
    Call TrimNewline
    Pop $R7
  ${EndIf}
  Pop $1
  Exch $0
FunctionEnd

; ArchitectureProblem: $R9 <- the reason this installer's programs would not
; suit the till, else "". The zelkpos.dll their loader would find must be of
; their architecture: one of the other architecture found first (which the
; loader passes by), or found only by the other architecture's programs
; (in SysWOW64, say, for a 64-bit installer), means the other installer.
; So does an install of the other architecture: the two would share the
; shortcut and the Apps entry's name. Sets ProbeFound and FoundElsewhere.
Function ArchitectureProblem
  Push $0
  StrCpy $R9 ""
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
    ${OrIf} $ProbeStatus = 4
      StrCpy $ProbeFound $R8
    ${EndIf}
    StrCpy $FoundElsewhere 0
    ${If} $ProbeFound != ""
    ${AndIf} $ProbeFound != "$INSTDIR\zelkpos.dll"
      StrCpy $FoundElsewhere 1
    ${EndIf}
    ${If} $ProbeStatus = 0
      DetailPrint "프로그램이 불러올 zelkpos.dll: $R8 ($R7)"
    ${ElseIf} $ProbeStatus = 4
      ; The programs cannot load it whatever their architecture:
      ; signpad-doctor names the fault once installed.
      DetailPrint "$R8 ($R7): 불러올 수 있는 DLL이 아닙니다. 설치한 뒤 signpad-doctor로 확인하십시오."
    ${ElseIf} $ProbeStatus = 2
      StrCpy $R9 "프로그램이 찾을 zelkpos.dll($R8, $R7)이 ${OTHER_BITS} DLL이어서, 이 설치 프로그램의 ${BITS} 프로그램은 그것을 불러올 수 없습니다. 아무것도 바꾸지 않았습니다. ${OTHER_SETUP}(으)로 설치하십시오."
    ${ElseIf} $ProbeStatus = 3
      ; None for our programs: does the other architecture's find one?
      ${If} ${RunningX64}
        Push ${OTHER_ARCH}
        Call Probe
        Pop $0
        ${If} $0 = 0
          StrCpy $R9 "이 컴퓨터의 zelkpos.dll($R8, $R7)은 ${OTHER_BITS} 프로그램만 찾아 불러올 수 있습니다. 이 설치 프로그램의 ${BITS} 프로그램은 그것을 찾지 못하고 대신 시험용 zelkpos.dll을 쓰게 되므로 아무것도 바꾸지 않았습니다. ${OTHER_SETUP}(으)로 설치하십시오."
        ${EndIf}
      ${EndIf}
    ${Else}
      StrCpy $R9 "이 컴퓨터의 zelkpos.dll을 확인하지 못해 아무것도 바꾸지 않았습니다(zelkpos-probe 상태 $ProbeStatus)."
    ${EndIf}
  ${EndIf}
  Pop $0
FunctionEnd
