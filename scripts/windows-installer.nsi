; The Windows installer of kplconfig, made by scripts/windows.sh package:
;   makensis -DVERSION=1.0 -DDIST=<programs folder> -DOUTFILE=<setup.exe> -DICON=<kplconfig.ico>
; Installs for all users under Program Files; passwords and settings then live in the user's
; %APPDATA%\kplconfig, which the uninstaller leaves in place.
Unicode true
Target amd64-unicode
!include "MUI2.nsh"
!include "StrFunc.nsh"
${StrStr}
${UnStrRep}

Name "kplconfig ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\kplconfig"
InstallDirRegKey HKLM "Software\kplconfig" "InstallDir"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\kplconfig"
!define ENVIRONMENT_KEY "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\kplconfig.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"

LangString Name_Program ${LANG_ENGLISH} "kplconfig"
LangString Name_Program ${LANG_SIMPCHINESE} "kplconfig"
LangString Name_Demo ${LANG_ENGLISH} "kplconfig on the simulated controller"
LangString Name_Demo ${LANG_SIMPCHINESE} "kplconfig（模拟控制器）"
LangString Name_Manual ${LANG_ENGLISH} "kplconfig manual"
LangString Name_Manual ${LANG_SIMPCHINESE} "kplconfig 手册"
LangString Name_Uninstall ${LANG_ENGLISH} "Uninstall kplconfig"
LangString Name_Uninstall ${LANG_SIMPCHINESE} "卸载 kplconfig"
LangString Path_Too_Long ${LANG_ENGLISH} "The PATH is too long to change safely; kpl.exe was not added to it."
LangString Path_Too_Long ${LANG_SIMPCHINESE} "PATH 太长，无法安全修改；未把 kpl.exe 加入 PATH。"

Section "kplconfig" Section_Program
    SectionIn RO
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    File /r "${DIST}\*.*"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    WriteRegStr HKLM "Software\kplconfig" "InstallDir" "$INSTDIR"

    CreateDirectory "$SMPROGRAMS\kplconfig"
    CreateShortcut "$SMPROGRAMS\kplconfig\$(Name_Program).lnk" "$INSTDIR\kplconfig.exe"
    CreateShortcut "$SMPROGRAMS\kplconfig\$(Name_Demo).lnk" "$INSTDIR\kplconfig.exe" "--demo"
    CreateShortcut "$SMPROGRAMS\kplconfig\$(Name_Manual).lnk" "$INSTDIR\manual\index.html"
    CreateShortcut "$SMPROGRAMS\kplconfig\$(Name_Uninstall).lnk" "$INSTDIR\uninstall.exe"

    ; The .Kpl configuration files open in the tool.
    WriteRegStr HKLM "Software\Classes\.Kpl" "" "kplconfig.Kpl"
    WriteRegStr HKLM "Software\Classes\kplconfig.Kpl" "" "Controller configuration"
    WriteRegStr HKLM "Software\Classes\kplconfig.Kpl\DefaultIcon" "" "$INSTDIR\kplconfig.exe,0"
    WriteRegStr HKLM "Software\Classes\kplconfig.Kpl\shell\open\command" "" '"$INSTDIR\kplconfig.exe" "%1"'
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "kplconfig"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "kplconfig developers"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kplconfig.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Off unless the user ticks it.
Section /o "kpl.exe on the PATH" Section_Path
    ReadRegStr $0 HKLM "${ENVIRONMENT_KEY}" "Path"
    ${StrStr} $1 "$0;" "$INSTDIR;"
    StrCmp $1 "" 0 path_done
    ; A PATH near the length NSIS can hold would come back cut short: never write such a one.
    StrLen $2 $0
    IntCmp $2 ${NSIS_MAX_STRLEN} path_too_long 0 path_too_long
    IntOp $2 $2 + 300
    IntCmp $2 ${NSIS_MAX_STRLEN} 0 0 path_too_long
    StrCmp $0 "" 0 +3
    StrCpy $0 "$INSTDIR"
    Goto path_write
    StrCpy $0 "$0;$INSTDIR"
path_write:
    WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" $0
    WriteRegDWORD HKLM "Software\kplconfig" "OnPath" 1
    SendMessage ${HWND_BROADCAST} ${WM_WININICHANGE} 0 "STR:Environment" /TIMEOUT=5000
    Goto path_done
path_too_long:
    DetailPrint "$(Path_Too_Long)"
    IfSilent path_done
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(Path_Too_Long)"
path_done:
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    ReadRegDWORD $0 HKLM "Software\kplconfig" "OnPath"
    IntCmp $0 1 0 path_kept path_kept
    ReadRegStr $1 HKLM "${ENVIRONMENT_KEY}" "Path"
    StrLen $2 $1
    IntOp $2 $2 + 300
    IntCmp $2 ${NSIS_MAX_STRLEN} 0 0 path_kept
    ${UnStrRep} $1 "$1;" "$INSTDIR;" ""
    StrCpy $2 $1 1 -1
    StrCmp $2 ";" 0 +2
    StrCpy $1 $1 -1
    WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" $1
    SendMessage ${HWND_BROADCAST} ${WM_WININICHANGE} 0 "STR:Environment" /TIMEOUT=5000
path_kept:
    Delete "$SMPROGRAMS\kplconfig\*.lnk"
    RMDir "$SMPROGRAMS\kplconfig"
    DeleteRegKey HKLM "Software\Classes\kplconfig.Kpl"
    ReadRegStr $0 HKLM "Software\Classes\.Kpl" ""
    StrCmp $0 "kplconfig.Kpl" 0 +2
    DeleteRegKey HKLM "Software\Classes\.Kpl"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    DeleteRegKey HKLM "Software\kplconfig"
    ; Only what the installer put there: a portable data folder the user made stays.
    RMDir /r "$INSTDIR\plugins"
    RMDir /r "$INSTDIR\translations"
    RMDir /r "$INSTDIR\manual"
    Delete "$INSTDIR\*.exe"
    Delete "$INSTDIR\*.dll"
    Delete "$INSTDIR\qt.conf"
    Delete "$INSTDIR\README.txt"
    RMDir "$INSTDIR"
SectionEnd

Function .onInit
    SetRegView 64
    ; A silent install takes its language from the system, as the pages would.
FunctionEnd

Function un.onInit
    SetRegView 64
FunctionEnd
