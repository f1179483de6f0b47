; One install or uninstall of SignPadTest at a time on the machine. Two
; started at once (a deployment tool's retry, two of its jobs) would each
; move the other's files aside and write the Apps entry in turn; with a
; machine-wide mutex the second waits until the first has ended, then runs
; on what the first left (an upgrade over a whole install). The mutex is
; held until the process ends, when Windows lets it go even after a crash
; (the next one then sees it abandoned, and takes it all the same).

!define TURN_MUTEX "Global\SignPadTest-setup"
; How long the second waits, in milliseconds: far longer than an install
; takes; past it, it changes nothing and ends with EXIT_BUSY.
!define TURN_WAIT_MS 600000

!macro TurnFunction UN
Function ${UN}TakeTurn
  Push $0
  Push $1
  System::Call 'kernel32::CreateMutexW(p 0, i 0, w "${TURN_MUTEX}") p .r0'
  ${If} $0 P<> 0
    System::Call 'kernel32::WaitForSingleObject(p r0, i 0) i .r1'
    ${If} $1 = 258 ; WAIT_TIMEOUT
      DetailPrint "다른 ${APP} 설치 또는 제거가 끝나기를 기다립니다..."
      System::Call 'kernel32::WaitForSingleObject(p r0, i ${TURN_WAIT_MS}) i .r1'
    ${EndIf}
  ${Else}
    StrCpy $1 -1
  ${EndIf}
  ; WAIT_OBJECT_0, or WAIT_ABANDONED: the one before ended without letting go
  ${If} $1 <> 0
  ${AndIf} $1 <> 128
    MessageBox MB_ICONSTOP "다른 ${APP} 설치 또는 제거가 끝나지 않아 아무것도 바꾸지 않았습니다. 그것이 끝난 뒤 다시 실행하십시오." /SD IDOK
    SetErrorLevel ${EXIT_BUSY}
    !insertmacro Leave
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro TurnFunction ""
!insertmacro TurnFunction "un."
