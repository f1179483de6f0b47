; The till's installer: the program folder, a Start-menu shortcut and an
; uninstaller. It touches only its own files, and an install, an upgrade or
; an uninstall either completes or leaves the folder as it found it:
; - SignPadTest.files in the folder lists every file it put there with the
;   CRC-32 and size of its content as written ("CRC SIZE<tab>name"), between
;   a header line and an end line. The installer and the uninstaller read
;   them back from the disk through Windows' own RtlComputeCrc32 (ntdll, via
;   the System plugin): a file whose content has changed since is no longer
;   ours.
; - Before anything is written, every name it would write and every folder
;   on the way is checked: a file under one of them that is not ours
;   unchanged (another program's DLL, a plain file where a folder goes)
;   stops the install. A file of ours that is open in a running program
;   stops it too (a loaded image cannot be replaced or deleted).
; - An upgrade first moves the earlier install's own files aside under
;   backup names, then writes and checks its own; any failure (a disk that
;   is full, a folder that cannot be written, a cancel) deletes what it
;   wrote and moves the backups back.
; - The stand-in zelkpos.dll is put in only where no zelkpos.dll is there
;   (or only our own stand-in), and only where the programs' loader would
;   find none elsewhere either: a vendor's DLL is kept, never overwritten,
;   nor hidden behind a stand-in in the program's folder.
; - The uninstaller removes exactly the listed files still unchanged, and
;   the folder only when empty: SignData, a vendor's DLL and another
;   program's files stay. A file of ours it cannot remove stays in the
;   list, and the Apps entry with it. A list it cannot read whole (a BOM, no
;   header, cut short) is not acted on at all.
; - The programs' architecture must be that of the zelkpos.dll their loader
;   will find (zelkpos-probe, run before anything is written, follows the
;   doctor's search order); an install of the other architecture, which
;   would share the shortcut and the Apps entry's name, stops it too.
; - One install on the machine: /D= to another folder than the one the
;   program is installed in stops it (it would orphan the first copy).
; - The Apps entry runs a copy of the uninstaller kept outside the folder
;   (KEPT), which takes the folder from the entry: the commands a deployment
;   tool runs name no folder of the till's, whatever characters it has, and
;   still work when the folder has been deleted by hand.
; - One install or uninstall at a time on the machine: a second waits for
;   the first (a mutex), so two at once end as one whole install.
;
; Exit codes, silent or not (the dialogue also shows the reason):
!define EXIT_FOREIGN 2 ; a file or folder not ours under one of our names
!define EXIT_RUNNING 3 ; a program of ours in the folder is running
!define EXIT_FOLDER 4  ; /D= is not a folder this installer can use
!define EXIT_WRITE 5   ; install: a write failed, the earlier install is back;
                       ; uninstall: files of ours stayed (still listed)
!define EXIT_LIST 6    ; uninstall: no list, or one it cannot read whole
!define EXIT_OLDER 7   ; an older version over a newer one installed
!define EXIT_ARCH 8    ; the vendor's zelkpos.dll, or an install already
                       ; there, is of the other architecture
!define EXIT_BUSY 9    ; another install or uninstall ran on past the wait
!define EXIT_ELSEWHERE 13 ; installed in another folder than /D= names
!define EXIT_GONE 14   ; uninstall: the folder was gone; its Apps entry removed
;
; makensis -INPUTCHARSET UTF8 -DARCH=x86_64|i686
;          -DFILES=<files.nsh> -DOUTFILE=<setup.exe> [-DSIGN=<command>]
;          -DSETUP=<folder> -DSIZE_KB=<n>
; FILES (made by scripts/windows-installer.sh from the program folder)
; defines STANDIN (the stand-in zelkpos.dll) with its fingerprint
; STANDIN_FP, and the macros ForEachFile CALL (CALL NAME FINGERPRINT
; SOURCE for every other file), ForEachFolder CALL (parents first) and
; RemoveFolders. SIGN, when given, signs the uninstaller as it is made
; (%1: the file). SETUP holds what the installer carries but does not
; install (zelkpos-probe.exe; product.nsh with the build's VERSION,
; FILE_VERSION and COMPANY; the icon); SIZE_KB is what the folder's files
; take.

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
!addincludedir "${__FILEDIR__}"
!include "PluginsDir.nsh"
!define APP "SignPadTest"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"
!define LIST "SignPadTest.files"
!define LIST_HEADER "SignPadTest installed files 2"
; The earlier installers' list: the same lines, without the end line.
!define LIST_HEADER_1 "SignPadTest installed files 1"
!define LIST_END "end of list"
!include "${FILES}"
!include "${SETUP}\product.nsh"
!if ${ARCH} == "x86_64"
  !define BITS "64비트(x86_64)"
  !define OTHER_ARCH "i686"
  !define OTHER_BITS "32비트(i686)"
!else
  !define BITS "32비트(i686)"
  !define OTHER_ARCH "x86_64"
  !define OTHER_BITS "64비트(x86_64)"
!endif
!define OTHER_SETUP "${APP}-${VERSION}-${OTHER_ARCH}-setup.exe"
; Where the Apps entry's uninstaller is kept: a folder of the programs'
; Program Files, which only administrators may write.
!if ${ARCH} == "x86_64"
  !define KEPT "$PROGRAMFILES64\${APP}"
!else
  !define KEPT "$PROGRAMFILES32\${APP}"
!endif
!define KEPT_UNINSTALLER "${KEPT}\${APP}-uninstall.exe"
; The outermost folder on the way to the install folder that the first
; install made (the folder itself, or one of its parents), in the Apps entry.
!define MADE_FROM "SignPadTestFoldersMadeFrom"

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
Icon "${SETUP}\SignPadTest.ico"
UninstallIcon "${SETUP}\SignPadTest.ico"
ShowInstDetails show

Page directory "" "" CheckFolderPage
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles
; The pages in Korean, as every text of ours is.
LoadLanguageFile "${NSISDIR}\Contrib\Language files\Korean.nlf"

; The installer's version resource (the uninstaller is made from it and
; carries the same), with the fields of the programs' own.
VIProductVersion "${FILE_VERSION}"
VIFileVersion "${FILE_VERSION}"
VIAddVersionKey /LANG=${LANG_KOREAN} "ProductName" "${APP}"
VIAddVersionKey /LANG=${LANG_KOREAN} "CompanyName" "${COMPANY_TEXT}"
VIAddVersionKey /LANG=${LANG_KOREAN} "FileDescription" "${APP} ${VERSION} ${ARCH} 설치 및 제거"
VIAddVersionKey /LANG=${LANG_KOREAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_KOREAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_KOREAN} "LegalCopyright" "© ${COMPANY_TEXT}"

!define MSG_FOREIGN "$INSTDIR에 이 설치 프로그램이 넣지 않은(또는 그 뒤에 바뀐) $R9이(가) 있습니다. 덮어쓰지 않았고 아무것도 설치하지 않았습니다. 다른 폴더를 고르거나 그 파일을 먼저 옮기십시오."
!define MSG_RUNNING "$R9을(를) 프로그램이 쓰고 있습니다. ${APP} 프로그램을 모두 닫고 다시 실행하십시오. 아무것도 바꾸지 않았습니다."

; One entry of the list, read by ParseEntry.
Var EntryName
Var EntryFp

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

; CharIn: [set] [char] -> 1 when the character is one of the set's, else 0
; (case-sensitive).
Function ${UN}CharIn
  Exch $0 ; set
  Exch
  Exch $1 ; char
  Push $2
  Push $3
  StrCpy $3 0
  ${Do}
    StrCpy $2 $0 1 $3
    ${If} $2 == ""
      StrCpy $0 0
      ${Break}
    ${EndIf}
    ${If} $2 S== $1
      StrCpy $0 1
      ${Break}
    ${EndIf}
    IntOp $3 $3 + 1
  ${Loop}
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; ParseEntry: [line] -> sets EntryName and EntryFp from a list line
; "CRC SIZE<tab>name" (8 hex digits, a size in digits, a name inside the
; folder); both "" when the line is not one.
Function ${UN}ParseEntry
  Exch $0
  Push $1
  Push $2
  Push $3
  StrCpy $EntryName ""
  StrCpy $EntryFp ""
  StrCpy $1 0
  ${Do}
    StrCpy $2 $0 1 $1
    ${IfThen} $2 == "" ${|} ${Break} ${|}
    ${IfThen} $2 == "	" ${|} ${Break} ${|}
    IntOp $1 $1 + 1
  ${Loop}
  ${If} $2 == "	"
  ${AndIf} $1 >= 10
    StrCpy $3 $0 1 8
    ${If} $3 == " "
      StrCpy $3 1 ; well-formed so far
      StrCpy $2 0
      ${DoWhile} $2 < $1
        ${If} $2 <> 8
          StrCpy $3 $0 1 $2
          Push $3
          ${If} $2 < 8
            Push "0123456789ABCDEF"
          ${Else}
            Push "0123456789"
          ${EndIf}
          Call ${UN}CharIn
          Pop $3
          ${IfThen} $3 = 0 ${|} ${Break} ${|}
        ${EndIf}
        IntOp $2 $2 + 1
      ${Loop}
      ${If} $3 = 1
        IntOp $2 $1 + 1
        StrCpy $2 $0 "" $2
        Push $2
        Call ${UN}InsideName
        Pop $3
        ${If} $3 = 1
          StrCpy $EntryName $2
          StrCpy $EntryFp $0 $1
        ${EndIf}
      ${EndIf}
    ${EndIf}
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; ListState: -> "none" (no list), "whole" (read whole), "damaged" (a list of
; ours it cannot read whole: a BOM, the header gone, cut short, a line
; changed), "foreign" (a file of that name with nothing of a list in it).
Function ${UN}ListState
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  ${IfNot} ${FileExists} "$INSTDIR\${LIST}"
    StrCpy $0 "none"
  ${Else}
    ClearErrors
    FileOpen $1 "$INSTDIR\${LIST}" r
    ${If} ${Errors}
      StrCpy $0 "damaged"
    ${Else}
      ; $2: the line, $3: 2/1 the header's version, 0 none; $4: whole so
      ; far; $5: 1 recognisably ours, 2 after the end line
      StrCpy $4 1
      StrCpy $5 0
      ClearErrors
      FileRead $1 $2
      ${If} ${Errors}
        StrCpy $4 0 ; empty: cut short before its first line
        StrCpy $5 1
      ${EndIf}
      Push $2
      Call ${UN}TrimNewline
      Pop $2
      ${If} $2 S== "${LIST_HEADER}"
        StrCpy $3 2
        StrCpy $5 1
      ${ElseIf} $2 S== "${LIST_HEADER_1}"
        StrCpy $3 1
        StrCpy $5 1
      ${Else}
        StrCpy $3 0
        StrCpy $4 0
        Push $2
        Call ${UN}ParseEntry
        ${If} $EntryName != ""
          StrCpy $5 1
        ${EndIf}
        ; the header cut in the middle
        StrLen $0 $2
        StrCpy $0 "${LIST_HEADER}" $0
        ${If} $2 != ""
        ${AndIf} $0 S== $2
          StrCpy $5 1
        ${EndIf}
      ${EndIf}
      ${Do}
        ClearErrors
        FileRead $1 $2
        ${IfThen} ${Errors} ${|} ${Break} ${|}
        Push $2
        Call ${UN}TrimNewline
        Pop $2
        ${If} $5 = 2
          StrCpy $4 0 ; anything after the end line
        ${ElseIf} $3 = 2
        ${AndIf} $2 S== "${LIST_END}"
          StrCpy $5 2
        ${Else}
          Push $2
          Call ${UN}ParseEntry
          ${If} $EntryName == ""
            StrCpy $4 0
          ${Else}
            StrCpy $5 1
          ${EndIf}
        ${EndIf}
      ${Loop}
      FileClose $1
      ${If} $3 = 2
      ${AndIf} $5 != 2
        StrCpy $4 0 ; cut short before its end line
      ${EndIf}
      ${If} $4 = 1
        StrCpy $0 "whole"
      ${ElseIf} $5 >= 1
        StrCpy $0 "damaged"
      ${Else}
        StrCpy $0 "foreign"
      ${EndIf}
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
; when it holds none (or there is no list of ours). Every line that is an
; entry counts, whatever else the list holds.
Function ${UN}Recorded
  Exch $0
  Push $1
  Push $2
  Push $3
  StrCpy $3 ""
  ClearErrors
  FileOpen $1 "$INSTDIR\${LIST}" r
  ${IfNot} ${Errors}
    ${Do}
      ClearErrors
      FileRead $1 $2
      ${IfThen} ${Errors} ${|} ${Break} ${|}
      Push $2
      Call ${UN}TrimNewline
      Call ${UN}ParseEntry
      ; compared as Windows does, whatever the case
      ${If} $EntryName != ""
      ${AndIf} $EntryName == $0
        StrCpy $3 $EntryFp
        ${Break}
      ${EndIf}
    ${Loop}
    FileClose $1
  ${EndIf}
  StrCpy $0 $3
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

; InUse: [path] -> 1 when a running program holds the file: it cannot be
; opened for writing with no sharing. A loaded .exe or .dll refuses that on
; Windows (its image section) as under wine, and so does any file another
; process has open, whatever its sharing; renaming would not tell, since
; Windows lets a running program's file be renamed. A read-only file also
; refuses writing; it is left to the removal itself.
Function ${UN}InUse
  Exch $0
  Push $1
  Push $2
  ${If} ${FileExists} "$0"
    System::Call 'kernel32::CreateFileW(w r0, i 0xC0000000, i 0, p 0, i 3, i 0x80, p 0) p .r1 ?e'
    Pop $2
    ${If} $1 != -1
      System::Call 'kernel32::CloseHandle(p r1)'
      StrCpy $0 0
    ${ElseIf} $2 = 32 ; ERROR_SHARING_VIOLATION
    ${OrIf} $2 = 33 ; ERROR_LOCK_VIOLATION
      StrCpy $0 1
    ${Else}
      System::Call 'kernel32::GetFileAttributesW(w r0) i .r1'
      IntOp $1 $1 & 1 ; FILE_ATTRIBUTE_READONLY
      ${If} $2 = 5 ; ERROR_ACCESS_DENIED
      ${AndIf} $1 = 0
        ; A file nobody may write (its permissions, or immutable) refuses
        ; even its attributes with every sharing allowed; it is not in use,
        ; and its removal will fail on its own.
        System::Call 'kernel32::CreateFileW(w r0, i 0x100, i 7, p 0, i 3, i 0x80, p 0) p .r1 ?e'
        Pop $2
        ${If} $1 != -1
          System::Call 'kernel32::CloseHandle(p r1)'
          StrCpy $0 1
        ${Else}
          StrCpy $0 0
        ${EndIf}
      ${Else}
        StrCpy $0 0
      ${EndIf}
    ${EndIf}
  ${Else}
    StrCpy $0 0
  ${EndIf}
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; RecordedInUse: $R9 <- the first file the list records that a running
; program holds (the uninstaller's own running file aside), else unchanged.
Function ${UN}RecordedInUse
  Push $0
  Push $1
  Push $2
  ClearErrors
  FileOpen $0 "$INSTDIR\${LIST}" r
  ${IfNot} ${Errors}
    ${Do}
      ClearErrors
      FileRead $0 $1
      ${IfThen} ${Errors} ${|} ${Break} ${|}
      ${IfThen} $R9 != "" ${|} ${Break} ${|}
      Push $1
      Call ${UN}TrimNewline
      Call ${UN}ParseEntry
      ${If} $EntryName != ""
      ${AndIf} "$INSTDIR\$EntryName" != $EXEPATH
        Push "$INSTDIR\$EntryName"
        Call ${UN}InUse
        Pop $2
        ${IfThen} $2 = 1 ${|} StrCpy $R9 $EntryName ${|}
      ${EndIf}
    ${Loop}
    FileClose $0
  ${EndIf}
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

; ParentFolder: [path] -> the folder it is in, "" for a drive's root.
Function ${UN}ParentFolder
  Exch $0
  Push $1
  Push $2
  StrLen $1 $0
  ${Do}
    IntOp $1 $1 - 1
    ${If} $1 < 3
      StrCpy $0 ""
      ${Break}
    ${EndIf}
    StrCpy $2 $0 1 $1
    ${If} $2 == "\"
      StrCpy $0 $0 $1
      ${Break}
    ${EndIf}
  ${Loop}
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

!addincludedir "${__FILEDIR__}"
!include "FolderOption.nsh"
!include "Turn.nsh"
!include "Architecture.nsh"
!include "Upgrade.nsh"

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
  !insertmacro Leave
FunctionEnd

Function .onInit
  ; before the first plugin call
  !insertmacro OwnPluginsDir
  !if ${ARCH} == "x86_64"
    SetRegView 64
  !endif
  InitPluginsDir
  ; first, since it reads a /S written after /D=: no box may wait then
  Call ChooseFolder
  Call RefuseOldWindows
FunctionEnd

Function CheckFolderPage
  Push $INSTDIR
  Call FolderProblem
  Pop $R9
  ${If} $R9 != ""
    MessageBox MB_ICONSTOP "$R9"
    Abort
  ${EndIf}
  Call InstalledElsewhere
  ${If} $R9 != ""
    MessageBox MB_ICONSTOP "$R9"
    Abort
  ${EndIf}
  Call NewerInstalled
  ${If} $R9 != ""
    MessageBox MB_ICONSTOP "$R9"
    Abort
  ${EndIf}
  Call ArchitectureProblem
  ${If} $R9 != ""
    MessageBox MB_ICONSTOP "$R9"
    Abort
  ${EndIf}
  Call CheckFolder
  ${If} $R9 != ""
    MessageBox MB_ICONSTOP "${MSG_FOREIGN}"
    Abort
  ${EndIf}
  Call FilesInUse
  ${If} $R9 != ""
    MessageBox MB_ICONSTOP "${MSG_RUNNING}"
    Abort
  ${EndIf}
FunctionEnd

Section "Install"
  SetShellVarContext all
  ; What the folder's files take, for "Space required": they are written by
  ; a function, which NSIS does not count.
  AddSize ${SIZE_KB}
  ; Whatever another install or uninstall is doing ends first.
  Call TakeTurn
  ; The directory page checked these too; a silent install has no pages.
  Push $INSTDIR
  Call FolderProblem
  Pop $R9
  ${If} $R9 != ""
    MessageBox MB_ICONSTOP "$R9" /SD IDOK
    SetErrorLevel ${EXIT_FOLDER}
    !insertmacro Leave
  ${EndIf}
  Call InstalledElsewhere
  ${If} $R9 != ""
    MessageBox MB_ICONSTOP "$R9" /SD IDOK
    SetErrorLevel ${EXIT_ELSEWHERE}
    !insertmacro Leave
  ${EndIf}
  Call NewerInstalled
  ${If} $R9 != ""
    MessageBox MB_ICONSTOP "$R9" /SD IDOK
    SetErrorLevel ${EXIT_OLDER}
    !insertmacro Leave
  ${EndIf}
  Call ArchitectureProblem
  ${If} $R9 != ""
    MessageBox MB_ICONSTOP "$R9" /SD IDOK
    SetErrorLevel $ArchitectureStatus
    !insertmacro Leave
  ${EndIf}
  Call CheckFolder
  ${If} $R9 != ""
    MessageBox MB_ICONSTOP "${MSG_FOREIGN}" /SD IDOK
    SetErrorLevel ${EXIT_FOREIGN}
    !insertmacro Leave
  ${EndIf}
  Call FilesInUse
  ${If} $R9 != ""
    MessageBox MB_ICONSTOP "${MSG_RUNNING}" /SD IDOK
    SetErrorLevel ${EXIT_RUNNING}
    !insertmacro Leave
  ${EndIf}
  Call Upgrade
SectionEnd

; A write that failed inside NSIS itself (a disk that is full while a file
; is extracted) or the Cancel of its error box ends the section here.
Function .onInstFailed
  Call RollBack
  SetErrorLevel ${EXIT_WRITE}
  Delete $OwnTempFile
FunctionEnd

Function .onInstSuccess
  Delete $OwnTempFile
FunctionEnd

!include "Uninstall.nsh"
