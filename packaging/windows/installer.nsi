; The Windows installer of Tessaline, built by scripts/package-windows with
; Debian's makensis. It installs for all users of the computer (into Program
; Files, after Windows' administrator question) or just for the current user
; (into the user's own programs folder, no administrator needed), writes an
; uninstaller and an entry in "Apps" / "Programs and Features".
;
;
; The x86 and the x64 installer share a name, an uninstall entry, a folder and
; a Start menu shortcut: one of them is installed at a time in each mode, and
; installing replaces what is there of the other (see RemoveEarlierInstallation).
;
; Defined by the script on makensis' command line:
;   ARCH             x86 or x64, the programs' architecture
;   VERSION          the programs' version ("1.00")
;   VERSION_NUMERIC  the same with four numbers, as Windows' file details want it
;   FILES            an include with the macros TESSALINE_INSTALL_FILES and
;                    TESSALINE_REMOVE_FILES: the files of the package, one list
;                    (the window, tessaline.exe, among them), and
;                    TESSALINE_FIND_RUNNING_PROGRAM FOLDER over its programs
;   LICENSE          the licence, shown on its page before installing
;   OUTFILE          where the installer goes
;
; Silent use: setup.exe /S [/AllUsers | /CurrentUser] [/D=C:\folder] (/D= last,
; without quotes); uninstall.exe /S. Silently, the licence page is skipped
; and a running Tessaline ends the installer or uninstaller with the exit
; code 2 (RUNNING_EXIT_CODE), nothing changed.

!if "${ARCH}" == "x64"
  ; A 64-bit installer (32-bit Windows refuses it with its own message):
  ; it installs into the 64-bit Program Files and writes the registry's
  ; 64-bit view, as 64-bit programs are installed.
  Target amd64-unicode
  !define MULTIUSER_USE_PROGRAMFILES64
  !define REGISTRY_VIEW 64
!else if "${ARCH}" == "x86"
  Unicode true
  !define REGISTRY_VIEW default
!else
  !error "ARCH must be x86 or x64"
!endif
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

!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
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
  SetRegView ${REGISTRY_VIEW}
  StrCpy $FolderFromCommandLine $INSTDIR
  !insertmacro MULTIUSER_INIT
FunctionEnd

Function KeepFolderFromCommandLine
  ${If} $FolderFromCommandLine != ""
    StrCpy $INSTDIR $FolderFromCommandLine
  ${EndIf}
FunctionEnd

;-- A Tessaline that runs --------------------------------------------------
; A running program's file cannot be replaced or deleted: installing over it
; would stop half-way, after the earlier installation had gone, and
; uninstalling would leave it behind and say all went well. So both look
; before they change anything, and the user closes the program and retries,
; or cancels with everything left as it was.
!define RUNNING_EXIT_CODE 2

; $R9 := the program of FOLDER that runs now, else it stays as it was. Windows
; refuses to open a running program's file for writing (it is mapped as
; the process's image); opening it for writing writes nothing.
!macro FIND_RUNNING_PROGRAM FOLDER NAME
  ${If} ${FileExists} "${FOLDER}\${NAME}"
    ClearErrors
    FileOpen $R8 "${FOLDER}\${NAME}" a
    ${If} ${Errors}
      StrCpy $R9 "${FOLDER}\${NAME}"
    ${Else}
      FileClose $R8
    ${EndIf}
  ${EndIf}
!macroend

; Asks until no program of the folders runs: Retry looks again, Cancel (and
; a silent run at once) ends with RUNNING_EXIT_CODE. FOLDERS_MACRO puts the
; programs' folders through TESSALINE_FIND_RUNNING_PROGRAM.
!macro WAIT_FOR_CLOSED_PROGRAMS FOLDERS_MACRO
  ${Do}
    StrCpy $R9 ""
    !insertmacro ${FOLDERS_MACRO}
    ${If} $R9 == ""
      ${Break}
    ${EndIf}
    ${If} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Tessaline is running:$\r$\n$R9$\r$\n$\r$\nClose it, then click Retry. Cancel stops here and changes nothing." /SD IDCANCEL IDCANCEL`
      SetErrorLevel ${RUNNING_EXIT_CODE}
      Quit
    ${EndIf}
  ${Loop}
!macroend

; The installer: this folder and the folder of every earlier installation
; that installing removes (RemoveEarlierInstallation).
!macro INSTALLER_FOLDERS_OF_VIEW VIEW
  SetRegView ${VIEW}
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
    !insertmacro TESSALINE_FIND_RUNNING_PROGRAM "$0"
  ${EndIf}
!macroend
!macro INSTALLER_FOLDERS
  !insertmacro TESSALINE_FIND_RUNNING_PROGRAM "$INSTDIR"
  !insertmacro INSTALLER_FOLDERS_OF_VIEW 32
  !insertmacro INSTALLER_FOLDERS_OF_VIEW 64
  SetRegView ${REGISTRY_VIEW}
!macroend
!macro UNINSTALLER_FOLDERS
  !insertmacro TESSALINE_FIND_RUNNING_PROGRAM "$INSTDIR"
!macroend

;-- Replacing an earlier installation -----------------------------------------
; An installation of Tessaline in this mode's entry (HKLM for everyone, HKCU
; for one user), in the registry's view VIEW, is uninstalled first by its own
; uninstaller, whichever its architecture: the x86 one writes HKLM's 32-bit
; view, the x64 one the 64-bit view, and both the one HKCU entry. Otherwise
; switching between them would leave the other's files and entry behind, or
; let one installer take over the other's entry. An entry whose uninstaller
; is gone (its folder deleted by hand) names nothing: it goes.
!macro REMOVE_INSTALLATION_IN_VIEW VIEW
  SetRegView ${VIEW}
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
    ${If} ${FileExists} "$0\${UNINSTALLER}"
      ; _?= runs it in place and waits for it; it cannot remove itself and
      ; its folder then, so that is done here.
      ExecWait '"$0\${UNINSTALLER}" /S _?=$0' $1
      ; Its program started after the look above: it is left as it is.
      ${If} $1 != 0
        SetErrorLevel $1
        Quit
      ${EndIf}
      Delete "$0\${UNINSTALLER}"
      RMDir "$0"
    ${EndIf}
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  ${EndIf}
!macroend

Function RemoveEarlierInstallation
  ; On 32-bit Windows both views are the one registry.
  !insertmacro REMOVE_INSTALLATION_IN_VIEW 32
  !insertmacro REMOVE_INSTALLATION_IN_VIEW 64
  SetRegView ${REGISTRY_VIEW}
FunctionEnd

Section "Tessaline"
  !insertmacro WAIT_FOR_CLOSED_PROGRAMS INSTALLER_FOLDERS
  Call RemoveEarlierInstallation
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

; The uninstaller removes the entries that name its own folder, in HKLM (in
; either view) or HKCU, and so never the entry of another installation of
; Tessaline; with an entry goes the shortcut in that mode's Start menu.
!macro REMOVE_ENTRY_OF_THIS_FOLDER ROOT CONTEXT VIEW
  SetRegView ${VIEW}
  ReadRegStr $0 ${ROOT} "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    DeleteRegKey ${ROOT} "${UNINSTALL_KEY}"
    SetShellVarContext ${CONTEXT}
    Delete "${SHORTCUT}"
  ${EndIf}
!macroend

Section "Uninstall"
  !insertmacro WAIT_FOR_CLOSED_PROGRAMS UNINSTALLER_FOLDERS
  ; Only the files this installer put there: whatever else the folder holds
  ; (songs someone saved there, say) stays, and so does the folder then.
  !insertmacro TESSALINE_REMOVE_FILES
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"

  !insertmacro REMOVE_ENTRY_OF_THIS_FOLDER HKLM all 32
  !insertmacro REMOVE_ENTRY_OF_THIS_FOLDER HKLM all 64
  !insertmacro REMOVE_ENTRY_OF_THIS_FOLDER HKCU current ${REGISTRY_VIEW}
SectionEnd
