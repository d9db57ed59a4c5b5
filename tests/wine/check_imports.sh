#!/bin/sh
# A module that needs any DLL beyond the system's fails in hosts that do
# not search the plug-in's folder: allow only system DLLs.
set -eu
objdump="$1"
module="$2"
allowed="KERNEL32.dll USER32.dll GDI32.dll COMDLG32.dll msvcrt.dll ADVAPI32.dll SHELL32.dll COMCTL32.dll"
status=0
# DLL names are not case-sensitive (the import libraries spell some in capitals).
allowed="$(echo "$allowed" | tr '[:lower:]' '[:upper:]')"
for dll in $("$objdump" -p "$module" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
    case " $allowed " in
        *" $(echo "$dll" | tr '[:lower:]' '[:upper:]') "*) ;;
        *) echo "$module imports $dll, which is not a system DLL"; status=1 ;;
    esac
done
[ $status -eq 0 ] && echo "$module imports only system DLLs"
exit $status
