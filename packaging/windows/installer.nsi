; The Windows installer of Tessaline, built by scripts/package-windows with
; Debian's makensis. It installs for all users of the computer (into Program
; Files, after Windows' administrator question) or just for the current user
; (into the user's own programs folder, no administrator needed), writes an
; uninstaller and an entry in "Apps" / "Programs and Features".
;
; Defined by the script on makensis' command line:
;   VERSION          the programs' version ("1.00")
;   VERSION_NUMERIC  the same with four numbers, as Windows' file details want it
;   FILES            an include with the macros TESSALINE_INSTALL_FILES and
;                    TESSALINE_REMOVE_FILES: the files of the package, one list
;                    (the window, tessaline.exe, among them)
;   OUTFILE          where the installer goes
;
; Silent use: setup.exe /S [/AllUsers | /CurrentUser] [/D=C:\folder] (/D= last,
; without quotes); uninstall.exe /S.

Unicode true
SetCompressor /SOLID lzma

!define PRODUCT "Tessaline"
!define UNINSTALLER "uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define PROGRAM "tessaline.exe"
; In the Start menu of everyone or of the installing user, by install mode.
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION_NUMERIC}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=1033 "LegalCopyright" "The ${PRODUCT} authors"

; "Highest": an administrator is asked to confirm and may choose either mode;
; anyone else installs just for themselves. The uninstaller comes from this
; same script, so it asks the same way.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
!define MULTIUSER_INSTALLMODE_FUNCTION KeepFolderFromCommandLine
; The uninstaller finds its own entry by its folder (un.onInit below).
!define MULTIUSER_NOUNINSTALL
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include "${FILES}"

!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Show README.txt (how to convert your songs)"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; The folder given with /D=, which choosing an install mode must not undo.
Var FolderFromCommandLine

Function .onInit
  StrCpy $FolderFromCommandLine $INSTDIR
  !insertmacro MULTIUSER_INIT
FunctionEnd

Function KeepFolderFromCommandLine
  ${If} $FolderFromCommandLine != ""
    StrCpy $INSTDIR $FolderFromCommandLine
  ${EndIf}
FunctionEnd

Section "Tessaline"
  SetOutPath "$INSTDIR"
  !insertmacro TESSALINE_INSTALL_FILES
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  ; The install mode chose the shell's context, so $SMPROGRAMS is the Start
  ; menu of all users or of this one.
  CreateShortCut "${SHORTCUT}" "$INSTDIR\${PROGRAM}" "" "$INSTDIR\${PROGRAM}" 0

  ; SHCTX is HKLM when installed for all users, HKCU when just for one.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "The ${PRODUCT} authors"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM},0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; The uninstaller removes the entry that names its own folder, in HKLM or
; HKCU, and so never the entry of another installation of Tessaline.
Var RemoveEntryFromMachine
Var RemoveEntryFromUser

Function un.onInit
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    StrCpy $RemoveEntryFromMachine 1
  ${EndIf}
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    StrCpy $RemoveEntryFromUser 1
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ; Only the files this installer put there: whatever else the folder holds
  ; (songs someone saved there, say) stays, and so does the folder then.
  !insertmacro TESSALINE_REMOVE_FILES
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"

  ; The shortcut lies in the Start menu of the installation's own mode.
  ${If} $RemoveEntryFromMachine == 1
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    SetShellVarContext all
    Delete "${SHORTCUT}"
  ${EndIf}
  ${If} $RemoveEntryFromUser == 1
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    SetShellVarContext current
    Delete "${SHORTCUT}"
  ${EndIf}
SectionEnd
