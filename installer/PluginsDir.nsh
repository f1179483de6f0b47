; A temporary folder ($PLUGINSDIR) of this run's own. NSIS names its
; folder after a temporary file that it deletes first: two installers
; started at the same moment can get the same name, and the first to end
; deletes the folder, its plugin and the probe under the other. Here the
; temporary file stays while the run lasts, which keeps the name taken,
; and the folder is named after it; NSIS still deletes the folder at the
; end, and Leave (or the end of the run) the file.

Var OwnTempFile

!macro OwnPluginsDir
  GetTempFileName $OwnTempFile
  CreateDirectory "$OwnTempFile.d"
  UnsafeStrCpy $PLUGINSDIR "$OwnTempFile.d"
!macroend

; Leave: ends the run here (its status set before).
!macro Leave
  Delete $OwnTempFile
  Quit
!macroend
